#pragma once
// The start-up checks that an activation of the main window without a command line runs: the
// attribute crosstab query the back end must hold, the date of the Aton library export, whether
// the library paths of the PADS INI files and the back end agree, and whether the libraries of the
// running PADS Logic changed since they were loaded into the back end.
//
// Each check has its own switch (preference AtonLibStartupCheck, settings TrackLibPaths and
// Checklibdates) and shows its own boxes; a window it opens gets the main window as its caller.

namespace korvane {

class Form;
class MainWindowApi;
struct ShellLinks;

// Runs the checks in that order, refreshing the main window's counts once the crosstab query
// stands and its PADS status after the libraries were compared. A back end whose crosstab query is
// missing and cannot be made stops the checks there.
void RunStartupChecks(Form& main, MainWindowApi& mainApi, const ShellLinks& links);

} // namespace korvane
