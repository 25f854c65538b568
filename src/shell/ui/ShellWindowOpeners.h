#pragma once
// Registers how the windows that exist in this build and that the main window opens by name are
// made with their views: the Login window and the Users and Groups window.

namespace korvane {

void RegisterShellWindowOpeners();
// Removes them again (tests).
void UnregisterShellWindowOpeners();

} // namespace korvane
