#pragma once
// Moving a team onto a server from the main window: a back-end file copied into an empty database
// of a PostgreSQL server (database/ServerBackend.h does the copy and its check), with the
// window's progress bar and the boxes that say how it went.

#include <QString>

#include <functional>

namespace korvane {

class IProgress;

// Copies the back-end file `file` into the empty server database of the address the user typed
// (`typedAddress`), after asking. `progress` counts the tables; `showProgress` lets the window
// draw it after each step. Every outcome is said in a box that names the file and the address
// (never a password). The address in its canonical form when the copy arrived whole, else "".
QString CopyFileBackEndToServer(const QString& file, const QString& typedAddress, IProgress& progress,
                                const std::function<void()>& showProgress);

} // namespace korvane
