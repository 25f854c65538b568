#pragma once
// The opener of the library file window "frmAtonFileList" (logic and view).

namespace korvane {

class AtonRun;

// Registers the opener in the table in force, for that Aton run.
void RegisterAtonFileListWindowOpener(AtonRun& run);

} // namespace korvane
