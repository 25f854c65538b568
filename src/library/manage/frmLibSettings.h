#pragma once
// The Library Paths window's logic, without its view (which comes with the window's editing): the
// library lists of this run, the logic families, the PADS INI file it reads, and the path check
// that compares the INI's library search list with the back end's copy. Its lists are its own
// members; one window per run is loaded by name through the window registry.

#include "common/WindowRegistry.h"
#include "library/manage/LibManageServices.h"
#include "library/manage/PadsIniWriter.h"
#include "pads/PadsLibraryList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

class frmLibSettings : public Form, public frmLibSettingsApi {
    Q_OBJECT
public:
    frmLibSettings();

    // ---- frmLibSettingsApi
    void SetFrmCaller(Form* caller) override { frmCaller = caller; }
    // The PADS folder (the running PADS program's, else the per-user PadsIniPath) and the
    // powerlogic.ini in it; lblStat and txbINI tell them.
    void SetINis() override;
    // Reloads the lists, shows them when `bDisp`, and compares the INI's library list with the
    // back end's (blnLibPathsOK and the status box); while UseReplicas is on the replication check
    // runs instead. False in every case: the caller shows the window and reads blnLibPathsOK.
    bool LoadChecks(bool bShowFromDB, const QString& strCaller, bool bDisp) override;
    void Show() override { Form::Show(); }

    // ---- the path check's steps
    // Reads the INI's lists when the file exists; else takes the path from a running PADS Logic,
    // else tells that there is no INI. The lists keep what they held in both latter cases.
    void ReadLibPathsFromIni(bool bDisp);
    // Position by position on the exact LibPath text; sets `identical` and blnLibPathsOK.
    void CompareLibPaths(const QList<LibraryRec>& a, const QList<LibraryRec>& b, bool& identical);
    // True when the logic families differ: DbLogFams against IniLogFams on the values after "=",
    // as multisets (order and keys ignored). An empty DbLogFams sets `dbListEmpty` and differs.
    bool CompareLogFams(bool& dbListEmpty) const;

    // Writes the list PadsLibSelect names, with the logic families and the Synchronize row, into
    // both PADS INI files (PadsIniWriter). `iPadslibSelect` tells which list the caller prepared;
    // the list written is always PadsLibSelect's.
    SaveToInisResult SaveToInis(const QString& strCaller, int iPadslibSelect);
    // The list PadsLibSelect names (an unknown number names none).
    const QList<LibraryRec>& ActiveList() const;

    // The replication check that replaces the path comparison while UseReplicas is on; until the
    // replication is built it is empty and the check only returns.
    std::function<bool(frmLibSettings&, const QString& strCaller, bool bDisp)> replicationCheck;

    // ---- the lists of this run
    QList<LibraryRec> IniLibArr;
    QList<LibraryRec> DbLibArr;
    QList<LibraryRec> ReplicaLibArr;
    QList<LibraryRec> RemappedLibArr;
    QList<LibraryRec> CurLibArr;
    int PadsLibSelect = 0;   // the list the INI writer writes: 0 Ini, 1 Db, 2 Replica, 3 Remapped, 4 Cur
    QStringList IniLogFams;
    QStringList DbLogFams;

    // ---- the INI file
    QString IniFilePath;
    QString IniFolder;
    QString IniLibDir;
    bool IniSynFound = false;
    int IniSynValue = 0;
    bool UseReplicas = false;  // the per-user setting as the last check read it

    // ---- what the window shows
    QString lblStat;
    QString txbINI;
    QString txbStatus;
    bool txbStatusBold = false;
    QStringList lstLib;
    bool optLibs = true;       // "Libraries"; false: "Logic Families"
    bool cmdAddEnabled = true;
    bool cmdRemoveEnabled = true;
    bool cmdUpEnabled = true;
    bool cmdDownEnabled = true;

private:
    void ShowSelectedData();
};

// Library management as the shell uses it: the Library Paths window loaded by name, and the
// replication, which does nothing yet.
class LibManageServices : public ILibManageServices {
public:
    void ReplicateNow(bool /*showMessages*/) override {}
    frmLibSettingsApi* frmLibSettings() override;
};

// Registers the opener of "frmLibSettings" (its logic, loaded and not shown).
void RegisterLibManageWindowOpeners();
void UnregisterLibManageWindowOpeners();

} // namespace korvane
