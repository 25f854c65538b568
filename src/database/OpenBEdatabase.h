#pragma once
// Choosing another back-end file when the current one cannot be used.

namespace korvane {

class IFileDialogs;

// Lets the user choose a back-end file and runs the whole upkeep on it. An accepted file becomes
// the current back end (shared connection, strCurDBPath), its status text is set and it is
// stored as DefaultDB. False when cancelled or refused, with nothing changed.
bool OpenBEdatabase(IFileDialogs& owner);

} // namespace korvane
