/*
 * Replaces a window opener with one that calls the former and sets a callback on the browser it
 * returns.
 */
#include "variants/model/manager/ProjectBrowserLinks.h"

#include "common/WindowOpeners.h"
#include "projects/frmProjectBrowser.h"
#include "variants/model/basSubstChecks.h"

namespace korvane {

void LinkProjectBrowserToVariants()
{
    const QString name = QStringLiteral("frmProjectBrowser");
    const WindowOpener inner = Openers().Get(name);
    if (!inner)
        return;
    // `inner` is captured by value because the lambda outlives this call.
    SetWindowOpener(name, [inner]() -> Form* {
        Form* form = inner();
        if (auto* browser = dynamic_cast<frmProjectBrowser*>(form))
            browser->checkSubstAttrsAllProjects = [] { CheckSubstAttrsAllProjects(); };
        return form;
    });
}

} // namespace korvane
