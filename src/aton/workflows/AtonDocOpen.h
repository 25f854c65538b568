#pragma once
// The Aton document window frmAtonDoc as the shell drives it, and the Aton services of the
// start-up and the command line. The window registers under "frmAtonDoc"; the new-part window
// "frmAddNewPartviaAton" and the file list "frmAtonFileList" are opened by name alone
// (common/WindowOpeners.h). The Aton services are handed to the windows that use them when they
// are made; without them the library date check has nothing to report and no BOM is checked.

#include <QString>

namespace korvane {

class frmAtonDocApi {
public:
    virtual ~frmAtonDocApi() = default;
    QString sKomentorivi; // the command text handed on; the window's activation acts on its word
    int intApp = 0;       // 1 Logic, 2 Layout

    // Choose the Logic or the Layout option, with what a click on it does.
    virtual void optLogic_Click() = 0;
    virtual void optLayout_Click() = 0;
    virtual void RegisterDoc() = 0;
    virtual void OpenMainDocWindow() = 0;
    virtual void OpenItemMainwindow() = 0;
    virtual void cmdOpenDoc_Click() = 0;
    virtual void cmdOpenComponentMainInformation_Click() = 0;
    // Applies an Aton command message to the open Logic design's fields.
    virtual void UpdateAtonFields(const QString& strCmd, bool blnTest) = 0;
};

class IAtonServices {
public:
    virtual ~IAtonServices() = default;
    // True when the stored date of the last Aton library update equals the date of the newest
    // ".xml" file of the export folder (AtonLibraryExportFile); otherwise false with the reason.
    virtual bool CheckAtonLibFileDate(QString& reason) = 0;
    // The project BOM check for a command line beginning "BOM".
    virtual void ShowProjectItemCodes(const QString& commandText) = 0;
};

} // namespace korvane
