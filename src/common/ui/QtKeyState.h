#pragma once
// Puts the keyboard state that Qt reports into the service bundle. The program calls it once
// after the QApplication is made.

namespace korvane {

void InstallQtKeyState();

} // namespace korvane
