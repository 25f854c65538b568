#pragma once
// The library sync window's logic, without its view: the PADS libraries set beside the back end's
// in three lists (only in PADS, in both with "Changed", only in the back end) for one data type
// and one PADS application, and the commands that load, update and unload them, the ignored logic
// families and the sync options. No SQL here: the loaders and lookups are LibLoad and LibCompare.
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "library/manage/LibCompare.h"
#include "library/manage/LibLoadOpen.h"
#include "library/manage/LibLoadPartBrowser.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class IPartTableServices;

class frmLibLoad : public Form, public frmLibLoadApi {
    Q_OBJECT
public:
    explicit frmLibLoad(IPartTableServices& parts, ILibLoadPartBrowser* partBrowser = nullptr);

    // ---- frmLibLoadApi
    void updX(bool blnDec, bool blnLogic, bool bDisp) override;
    void UpdateChangedLibs() override;

    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;

    // ---- options (the setters run their handlers unless events are suppressed)
    void SetOptLogic(bool logic);   // true "PADS Logic", false "PADS Layout"
    void SetOptDecal(bool decal);   // true "PCB Decal", false "Parttype"
    void ApplyButtonRule();
    void cmdReadLibList_Click();
    void mnuMain_Click();
    void mnuPartBrowser_Click();

    // ---- commands
    void cmdLoadLibs_Click();
    void cmdUpdateN_Click();
    void cmdUnload_Click();
    void cmdClose_Click();

    // ---- library file maintenance (frmLibLoadMaint.cpp)
    void cmdRebuildLibs_Click();
    void cmdCheckLibSizes_Click();
    void cmdExplore_Click();
    void cmdExport_Click();
    // Opens the duplicate item check with this window as its caller and hides this window.
    void cmdOpenChkDups_Click();
    // The names of the in-both list in list order; false when it is empty.
    bool GetInBothLibNames(QStringList& names) const;
    // The library names of `names` updated for the window's application and kind; the loaded ones
    // go to `loaded`.
    void UpdateSelectedLibraries(const QStringList& names, QStringList& report, bool& duplicates,
                                 QStringList& addedDecals, QStringList* loaded = nullptr);

    // ---- ignored logic families
    void updIgnFam();
    void cmdAddFam_Click();
    void cmdDelIgnFam_Click();

    // ---- option check boxes
    void SetAutoupdate(bool on);
    void SetMakeBackup(bool on);
    void SetTrackLibPaths(bool on);
    void SetUseFullPath(bool on);
    void SetDebug(bool on);

    // ---- state
    QList<LibFileRec> PadsOnly;  // lstPcbLibListV
    QList<LibFileRec> InBoth;    // lstQXLibsV
    QList<LibFileRec> DbOnly;    // lstOnlyInKRVV
    // What the list views show (filled with bDisp) and their selections.
    QStringList lstPcbLibListV, lstOnlyInKRVV, lstIgnFam;
    QList<QStringList> lstQXLibsV;  // name, "Changed" or ""
    QStringList selPcbLibListV, selQXLibsV, selOnlyInKRVV, selIgnFam;
    bool optLogic = true;
    bool optDecal = false;
    QString lblstat, lblPadsINI, lblBackupfolder, lblStatus;
    bool lblBackupfolderVisible = false;
    bool cmdLoadLibsEnabled = true, cmdUpdateNEnabled = true, cmdRebuildLibsEnabled = true;
    bool chkAutoupdateLibDB = false, chkMakeBackup = false, chkTrackLibPaths = false, chkUseFullPath = false,
         chkDebug = false;
    bool blnSuppressEvents = false;
    bool blnDebug = false;
    QStringList debugLines;
    ProgressState prgbar;

private:
    void RefreshAfter(const QString& caller);
    // The back end's libraries could not be read (`err`): the three lists are emptied, never built
    // from what was read, and the status line and a box say so.
    void ShowLibListUnread(const DbError& err);
    IPartTableServices& m_parts;
    ILibLoadPartBrowser* m_partBrowser;
};

} // namespace korvane
