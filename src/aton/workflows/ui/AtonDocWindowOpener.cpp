/*
 * Registers a lambda that builds the document form for the given run, loads it, attaches the view
 * and only then runs Form_Load, so the view already follows the form while Form_Load changes it.
 */
#include "aton/workflows/ui/AtonDocWindowOpener.h"

#include "aton/broker/AtonWindows.h"
#include "aton/workflows/frmAtonDoc.h"
#include "aton/workflows/ui/frmAtonDocView.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane {

void RegisterAtonDocWindowOpener(AtonRun& run)
{
    // The view deletes itself when the window is unloaded.
    SetWindowOpener(kAtonDocWindowName, [&run] {
        auto* form = new frmAtonDoc(AppServices(), run);
        Windows().Load(form);
        new frmAtonDocView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

} // namespace korvane
