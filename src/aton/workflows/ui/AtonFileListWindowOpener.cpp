/*
 * Registers a lambda that makes the library file window for one run: form first, then its view,
 * then Form_Load.
 */
#include "aton/workflows/ui/AtonFileListWindowOpener.h"

#include "aton/workflows/frmAtonFileList.h"
#include "aton/workflows/ui/frmAtonFileListView.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"

namespace korvane {

void RegisterAtonFileListWindowOpener(AtonRun& run)
{
    // The view deletes itself when the window is unloaded.
    SetWindowOpener(kAtonFileListWindowName, [&run] {
        auto* form = new frmAtonFileList(AppServices(), run);
        Windows().Load(form);
        new frmAtonFileListView(form);
        form->Form_Load();
        // The cast makes the lambda return the common Form pointer rather than the concrete type.
        return static_cast<Form*>(form);
    });
}

} // namespace korvane
