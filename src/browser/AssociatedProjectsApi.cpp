/*
 * Loads the where-used window by name and drives it through AssociatedProjectsApi.
 */
#include "browser/AssociatedProjectsApi.h"

#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane {

void ShowAffectedProjects(const QString& partType)
{
    if (partType.isEmpty())
        return;
    Form* window = LoadWindow(QStringLiteral("frmAssociatedProjects"));
    // Null when the window is null or lacks this interface; nothing is shown then.
    auto* api = dynamic_cast<AssociatedProjectsApi*>(window);
    if (!window || !api)
        return;
    api->SetTxbPart(QString());
    api->SetTxbPart(partType);
    window->Show();
    api->ShowAssocProjects(partType);
    window->SetFocus();
}

} // namespace korvane
