#pragma once
// What the main window uses of library management: the replication of library files and the
// library-paths window frmLibSettings, which compares the PADS INI paths with the back end's.
// The program hands the implementation to the windows that use it when it makes them; none stands
// for a build without library management.

#include <QString>

namespace korvane {

class Form;

// The library-paths window as its openers drive it.
class frmLibSettingsApi {
public:
    virtual ~frmLibSettingsApi() = default;

    bool bShowFromDB = false;     // show the back end's lists
    bool optDB = false;           // the "Database" option
    bool blnLibPathsOK = false;   // the paths of the INI file and the back end agree
    bool cmdCloseEnabled = true;  // the Close button; disabled while the paths must be fixed

    // The window to show again when this one closes.
    virtual void SetFrmCaller(Form* caller) = 0;
    // Finds the PADS INI file the paths are compared with.
    virtual void SetINis() = 0;
    // Compares the paths; false when the user must look at the window.
    virtual bool LoadChecks(bool bShowFromDB, const QString& strCaller, bool bDisp) = 0;
    virtual void Show() = 0;
};

class ILibManageServices {
public:
    virtual ~ILibManageServices() = default;
    // Copies newer library files to the replication folder.
    virtual void ReplicateNow(bool showMessages) = 0;
    // The library-paths window, loaded on demand; nullptr when it cannot be had.
    virtual frmLibSettingsApi* frmLibSettings() = 0;
};

} // namespace korvane
