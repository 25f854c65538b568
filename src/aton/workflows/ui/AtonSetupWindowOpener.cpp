/*
 * Registers a lambda that makes the settings window; it captures no run, because this form is
 * built from the services alone, and it attaches the view before Form_Load runs.
 */
#include "aton/workflows/ui/AtonSetupWindowOpener.h"

#include "aton/workflows/frmAtonSetup.h"
#include "aton/workflows/ui/frmAtonSetupView.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane {

void RegisterAtonSetupWindowOpener()
{
    // The view deletes itself when the window is unloaded.
    SetWindowOpener(kAtonSetupWindowName, [] {
        auto* form = new frmAtonSetup(AppServices());
        Windows().Load(form);
        new frmAtonSetupView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

} // namespace korvane
