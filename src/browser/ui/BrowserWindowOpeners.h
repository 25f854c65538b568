#pragma once
// The openers of the part browser's windows in the window registry (common/WindowOpeners.h):
// "frmPartBrowserSettings" so far. The program registers them at start-up.

namespace korvane {

void RegisterBrowserWindowOpeners();
void UnregisterBrowserWindowOpeners();

} // namespace korvane
