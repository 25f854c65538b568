#pragma once
// The opener of the PADS-Aton settings window "frmAtonSetup" (logic and view).

namespace korvane {

// Registers the opener in the table in force.
void RegisterAtonSetupWindowOpener();

} // namespace korvane
