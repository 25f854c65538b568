#pragma once
// Connects IsKeyDownOrToggled to the keyboard state that Qt reports. The program calls it once
// after the QApplication is made.

namespace korvane {

void InstallQtKeyState();

} // namespace korvane
