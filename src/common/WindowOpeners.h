#pragma once
// How windows of other subsystems are loaded by name. A window's owner registers an opener that
// makes the window (logic and view) and registers it in the window registry without showing it;
// whoever opens the window looks it up by its name ("frmPartFinder"), sets its members and shows
// it. A name without an opener stands for a window that this build does not have.
//
// The table of openers is a service of the bundle (common/Services.h): the program fills the
// run's table, a test may put one of its own in force.

#include <QHash>
#include <QString>

#include <functional>

namespace korvane {

class Form;

// Makes the window and returns it, loaded or not (LoadWindow loads it); nullptr when it cannot.
using WindowOpener = std::function<Form*()>;

class WindowOpeners {
public:
    // Registers the opener of that window name and returns the one it replaces; an empty opener
    // removes it.
    WindowOpener Set(const QString& name, WindowOpener opener);
    bool Has(const QString& name) const { return m_openers.contains(name); }
    WindowOpener Get(const QString& name) const { return m_openers.value(name); }

private:
    QHash<QString, WindowOpener> m_openers;
};

// The bundle's table, or the run's own when the bundle has none.
WindowOpeners& Openers();

// Registers the opener in the table in force and returns the one it replaces.
WindowOpener SetWindowOpener(const QString& name, WindowOpener opener);
// True when a window of that name is loaded or can be loaded.
bool CanLoadWindow(const QString& name);
// The first loaded window of that name, else one made now by its opener and loaded (not shown);
// nullptr when there is neither.
Form* LoadWindow(const QString& name);

} // namespace korvane
