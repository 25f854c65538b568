#pragma once
// The openers of the migration windows: "frmDxSettings" (the migration window, loaded afresh at
// each opening) and "frmDxMigrSettings" (the illegal characters), each its logic made with the
// run's services and its view, loaded and not shown. The openers own the run-wide migration state
// and hand it to both windows.

namespace korvane {

void RegisterDxMigrationWindowOpeners();
void UnregisterDxMigrationWindowOpeners();

} // namespace korvane
