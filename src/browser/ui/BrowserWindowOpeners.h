#pragma once
// Registers the openers of the part editor "frmPartEditor" and the Datasheets window
// "frmDataSheets": each makes the window's logic and view with the run's services, loads it
// into the window registry and leaves it hidden for its opener to show.

namespace korvane {

class IPartBrowserState;

// `browser` is handed to the part editor (the part browser's result set it releases); null for a
// run without a part browser.
void RegisterBrowserWindowOpeners(IPartBrowserState* browser = nullptr);
void UnregisterBrowserWindowOpeners();

} // namespace korvane
