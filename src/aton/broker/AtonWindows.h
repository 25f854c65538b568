#pragma once
// What the broker client uses of the Aton windows. The windows implement these beside their Form
// and register under "frmAtonDoc", "frmAddNewPartviaAton" and "frmAtonFileList"; the client finds
// them through the window registry and never loads one: a status for a window that is not loaded
// is dropped.

#include "common/WindowRegistry.h"

#include <QString>
#include <QStringList>

namespace korvane {

inline const QString kAtonDocWindowName = QStringLiteral("frmAtonDoc");
inline const QString kAtonNewPartWindowName = QStringLiteral("frmAddNewPartviaAton");
inline const QString kAtonFileListWindowName = QStringLiteral("frmAtonFileList");

// The Aton document window.
class IAtonDocWindow {
public:
    virtual ~IAtonDocWindow() = default;
    // Shows the text in the status label lblStatus.
    virtual void SetStat(const QString& text) = 0;
    // Refreshes the design panel.
    virtual void Showstatus() = 0;

    bool optLogic = false;
    bool optLayout = false;
    bool chkIncludeBom = false;
    QString txbDocNm;
    QString txbDocID;
    QString txbItemID;
    QString txbItemVer;
    QString txbDocRev;
    QString txbDocCode;
    QString txbItemCode;
};

// The new-part window.
class IAtonNewPartWindow {
public:
    virtual ~IAtonNewPartWindow() = default;
    virtual void SetStatus(const QString& text) = 0;
    // Copy the run's attribute list into list A (technical attributes) or list B (item attributes).
    virtual void SetPAttrsA() = 0;
    virtual void SetPAttrsB() = 0;
    virtual void CreateAndOpenPartInLogicPartEditor(const QString& strLibNm) = 0;

    QString lblStat;
    int nPa = 0; // attributes in list A
    int nPb = 0; // attributes in list B
};

// The library file window.
class IAtonFileListWindow {
public:
    virtual ~IAtonFileListWindow() = default;
    // Rereads the list of library files of the export folder.
    virtual void Getlist() = 0;
    // Reads the named files of the folder, compares them with the library and updates it.
    virtual void UpdateLibFrAton(bool blnUpdatePADSlib, const QStringList& files, const QString& folder,
                                 bool blnDebug, bool bUpdatelist, bool bLoop) = 0;
    // Show a text in the status label and in the block label (lblBlockstat); a window redraws.
    virtual void SetUpdLibStat(const QString& text) { lblStatus = text; }
    virtual void SetBlockStat(const QString& text) { lblBlockstat = text; }

    QString lblStatus;
    QString lblBlockstat;
};

// The loaded window of that name as the interface, or nullptr (also when the window is loaded but
// does not implement it). Never loads anything.
template <class Api>
Api* FindAtonWindow(const QString& name)
{
    return dynamic_cast<Api*>(Windows().Find(name));
}

} // namespace korvane
