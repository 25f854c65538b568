#pragma once
// The opener of the Aton document window "frmAtonDoc" (logic and view) for an Aton run.

namespace korvane {

class AtonRun;

// Registers the opener in the table in force; the run must outlive the windows it makes.
void RegisterAtonDocWindowOpener(AtonRun& run);

} // namespace korvane
