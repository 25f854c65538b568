#pragma once
// Registers the openers of the part browser's windows in the window registry
// (common/WindowOpeners.h): the part editor "frmPartEditor", the Datasheets window "frmDataSheets",
// the settings window "frmPartBrowserSettings" and the decal browser "frmDecalFinder". Each makes the window's logic and view with the
// run's services, loads it into the window registry and leaves it hidden for its opener to show.
// The program registers them at start-up.

namespace korvane {

class IPartBrowserState;

// `browser` is handed to the part editor (the part browser's result set it releases); null for a
// run without a part browser.
void RegisterBrowserWindowOpeners(IPartBrowserState* browser = nullptr);
void UnregisterBrowserWindowOpeners();

} // namespace korvane
