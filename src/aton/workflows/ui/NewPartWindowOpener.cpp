/*
 * Registers a lambda that makes the new-part form and its view for one run, in the order load,
 * view, Form_Load.
 */
#include "aton/workflows/ui/NewPartWindowOpener.h"

#include "aton/broker/AtonWindows.h"
#include "aton/workflows/frmAddNewPartviaAton.h"
#include "aton/workflows/ui/frmAddNewPartviaAtonView.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane {

void RegisterNewPartWindowOpener(AtonRun& run)
{
    // The view deletes itself when the window is unloaded.
    SetWindowOpener(kAtonNewPartWindowName, [&run] {
        // The services are fetched at each opening, not at registration; the run is held by
        // reference.
        auto* form = new frmAddNewPartviaAton(AppServices(), run);
        Windows().Load(form);
        new frmAddNewPartviaAtonView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

} // namespace korvane
