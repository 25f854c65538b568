#pragma once
// Registers how the windows that exist in this build and that the main window opens by name are
// made with their views: the Login window, the Users and Groups window, the General Settings
// window and the PADS Fields window. Each is made with the program's service bundle
// (AppServices()); `links` are the later subsystems the General Settings window is made with.

#include "shell/ShellLinks.h"

namespace korvane {

void RegisterShellWindowOpeners(const ShellLinks& links = {});
// Removes them again (tests).
void UnregisterShellWindowOpeners();

} // namespace korvane
