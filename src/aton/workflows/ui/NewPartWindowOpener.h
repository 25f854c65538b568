#pragma once
// The run's Aton state for the Aton windows and the openers of the new-part window
// "frmAddNewPartviaAton" and the settings window "frmAtonSetup" (logic and view). The program makes one for the run; it must outlive
// the windows.

#include "aton/broker/AtonRun.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/ui/AtonDocWindowOpener.h"
#include "aton/workflows/ui/AtonFileListWindowOpener.h"
#include "aton/workflows/ui/AtonSetupWindowOpener.h"
#include "common/Services.h"

namespace korvane {

// Registers the opener of the new-part window for that Aton run.
void RegisterNewPartWindowOpener(AtonRun& run);

class AtonWindowOpeners {
public:
    explicit AtonWindowOpeners(const Services& services) : m_run(services)
    {
        RegisterNewPartWindowOpener(m_run);
        RegisterAtonSetupWindowOpener();
        RegisterAtonDocWindowOpener(m_run);
        RegisterAtonFileListWindowOpener(m_run);
    }
    AtonRun& run() { return m_run; }

private:
    AtonRun m_run;
};

} // namespace korvane
