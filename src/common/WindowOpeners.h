#pragma once
// How windows of other subsystems are loaded by name. A window's owner registers an opener that
// makes the window (logic and view) and registers it in the window registry without showing it;
// whoever opens the window looks it up by its name ("frmPartFinder"), sets its members and shows
// it. A name without an opener stands for a window that this build does not have.

#include <QString>

#include <functional>

namespace korvane {

class Form;

// Makes the window and returns it, loaded or not (LoadWindow loads it); nullptr when it cannot.
using WindowOpener = std::function<Form*()>;

// Registers the opener of that window name and returns the one it replaces; an empty opener
// removes it.
WindowOpener SetWindowOpener(const QString& name, WindowOpener opener);
// True when a window of that name is loaded or can be loaded.
bool CanLoadWindow(const QString& name);
// The first loaded window of that name, else one made now by its opener and loaded (not shown);
// nullptr when there is neither.
Form* LoadWindow(const QString& name);

} // namespace korvane
