#pragma once
// Choosing another back-end file when the current one cannot be used.

namespace korvane {

class IFileDialogs;

// Lets the user choose a back-end file and runs the whole upkeep on it. An accepted file becomes
// the current back end (SetCurrentBackEnd: shared connection, strCurDBPath, status text and
// DefaultDB together) and the main window is asked to show it. False when cancelled, refused or
// not connectable, with nothing changed: the previous back end stays connected.
bool OpenBEdatabase(IFileDialogs& owner);

} // namespace korvane
