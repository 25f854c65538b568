#pragma once
// What other windows use of the main window "Main". The shell's main window implements it; a
// window reaches it through MainWindow().

#include <QPointer>
#include <QString>

namespace korvane {

class Form;

class MainWindowApi {
public:
    virtual ~MainWindowApi() = default;

    // Set by every window that shows the main window again when it closes; never reset.
    bool blnSkip = false;
    // A command-line mode word opened the current window; those windows reset it.
    bool blnFrCmdline = false;
    // Set by windows that fall back to showing the main window because they had no valid caller.
    bool blnFrApp = false;

    // Releases the part browser's result set and the back-end handles, then unloads every window.
    virtual void cmdExit_Click() = 0;
    // Refreshes the back-end counts; sCaller only names the caller.
    virtual void UpdDBstatus(const QString& sCaller) = 0;
    // Refreshes the PADS status boxes and the Aton menu.
    virtual void UpdPADSstatus() = 0;
    // Rereads the known back-end list.
    virtual void UpdateFilelist() = 0;
    // Another window made another file the current back end (Backend::strCurDBPath): the main
    // window shows it (its box, its known list, the counts). Nothing by default.
    virtual void ShowCurrentBackEnd() {}
    // The back end's status text changed (database/Backend.h): a server's connection was lost or
    // is open again. The main window shows it on its status line. Nothing by default.
    virtual void ShowBackEndStatus() {}
    // Unloads the given window and clears the caller's reference to it.
    virtual void Unref(QPointer<Form>& frm) = 0;
};

namespace detail {
inline MainWindowApi* g_mainWindow = nullptr;
}

// The main window of the run; nullptr until the shell made it.
inline MainWindowApi* MainWindow() { return detail::g_mainWindow; }
// Installs the main window (or a test's) and returns the one it replaces.
inline MainWindowApi* SetMainWindow(MainWindowApi* main)
{
    MainWindowApi* old = detail::g_mainWindow;
    detail::g_mainWindow = main;
    return old;
}

// Ends the program as Exit does: through the main window's Exit when there is one, else by
// unloading every window.
void ExitProgram();

} // namespace korvane
