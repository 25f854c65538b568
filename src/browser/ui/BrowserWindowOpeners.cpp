#include "browser/ui/BrowserWindowOpeners.h"

#include "browser/frmPartBrowserSettings.h"
#include "browser/ui/frmPartBrowserSettingsView.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane {

void RegisterBrowserWindowOpeners()
{
    // Loaded, not shown: the opener shows it, and the window protocol runs its activation. The
    // view deletes itself when the window is unloaded.
    SetWindowOpener(QStringLiteral("frmPartBrowserSettings"), [] {
        auto* form = new frmPartBrowserSettings(AppServices());
        Windows().Load(form);
        new frmPartBrowserSettingsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

void UnregisterBrowserWindowOpeners()
{
    SetWindowOpener(QStringLiteral("frmPartBrowserSettings"), {});
}

} // namespace korvane
