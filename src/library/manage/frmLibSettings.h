#pragma once
// The Library Paths window's logic (its view is ui/frmLibSettingsView): the library lists of this
// run, the logic families, the PADS INI file it reads, the path check that compares the INI's
// library search list with the back end's copy, the editing of the list, its saving into PADS and
// into the back end, and the replication of the libraries into a local sync folder. Its lists are
// its own members; one window per run is loaded by name through the window registry.

#include "common/CodePage.h"
#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "library/manage/LibManageServices.h"
#include "library/manage/PadsIniWriter.h"
#include "pads/PadsLibraryList.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>


namespace korvane {

class frmLibSettings : public Form, public frmLibSettingsApi {
    Q_OBJECT
public:
    // Loads the window (Form_Load) with the services it asks the user through.
    explicit frmLibSettings(const Services& services = AppServices());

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

    // ---- loading, options, status (the window itself)
    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;
    // Applies the minimum size, else places the frames, the buttons and the list by the width.
    void Form_Resize(int width, int height);
    void optDB_Click();
    void optPADS_Click();
    void optLibs_Click();
    void optLFAM_Click();
    void ShowLibList(const QList<LibraryRec>& list);
    void ShowTextList(const QStringList& lines);
    void EnableEditButtons(bool on);
    // Shows what the two option groups select; CurLibArr stays as it is.
    void ShowSelectedData();
    QString GetCompareStatus(bool libraries);
    void cmdSaveToDB_Click();
    void cmdSave_Click();

    // The working list edited (Add, Remove, Up, Down) and stored neither in the back end nor in
    // the PADS settings file: an unsaved edit, named against the back end's list. Save stores it
    // in the back end as "Save to DB" does.
    bool WorkingListUnsaved() const;
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;
    // Before the window's own choice of another list (Database, PADS, Browse) replaces an edited
    // working list: asked about (AskBeforeReplacing); true, the edits stored or given up, when the
    // choice may go on.
    bool MayReplaceWorkingList(const QString& incoming);
    void cmdBrowse_Click();
    // Shows TWSyncFolder when it is an existing folder, else the LibDir of IniFolder's powerlogic.ini.
    void GetVersion(const QString& strCaller);
    // The text after the first "=" of the first line holding key + "="; "" without one.
    static QString GetDirFrIni(const QString& iniPath, const QString& key, const QString& strCaller);
    void cmdClose_Click();
    void cmdIgnoreAndClose_Click();

    // ---- editing the working list
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void lstLib_Select(const QList<int>& rows) { lstLibSelected = rows; }

    // ---- replication
    // One replication run. The path question it may ask (through the check) is its own: Cancel
    // ends the run with nothing copied or written; after Yes the files are copied first and only
    // the libraries whose files then lie in the sync folder are switched in the INI files.
    void ReplicateNow(bool bDisp);
    // True when every library of the replication list lies in the sync folder; else asks whether
    // to point the INI at it (answer: Yes, No or Cancel; code 3 after Yes or No).
    bool CheckLibPathsForReplication(const QString& iniPath, QString& status, int& code, MsgAnswer& answer);
    void UseReplication();
    void chkUseReplication_Click(bool ticked);
    void chkNoMessage_Click(bool ticked);
    void cmdBrowseToLocalSyncFolder_Click();
    void cmdAddtoExcludelist_Click();
    void cmdClearExcludes_Click();
    void cmdReplicateNow_Click() { ReplicateNow(true); }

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
    FileTextPage IniTextPage;  // the code page its lists were read in, for "Save to DB"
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
    bool optAfter = false;     // "After selected"; false: "Before selected"
    QList<int> lstLibSelected; // the selected rows of the list, ascending
    bool blnLoading = false;

    // ---- the replication group
    bool chkUseReplication = false;
    bool chkNoMessage = false;
    QString txbSyncFolder;
    QStringList ExcludedReplicas;  // the window's excluded list
    QStringList lstMonitorlibs;

    // ---- the size (twips) and what Form_Resize placed
    static constexpr int kMinWidth = 8685;
    static constexpr int kMinHeight = 10185;
    int Width = 8505;
    int Height = 9675;
    int framesLeft = 0;
    int buttonsLeft = 0;
    int lstLibWidth = 0;

private:
    // Step 6 of the check: the list of the chosen source becomes the working list, unless the
    // working list holds edits stored nowhere.
    void ShowCheckedData();
    // The working list's paths as "librarypaths" in the back end; false, said in a box, when not.
    bool StoreWorkingListInDB();
    // Reads the INI's lists (libraries, logic families, Synchronize row, code page) from IniFilePath;
    // false, the lists as they were, when the file is not there. `noteMissing` shows the box of
    // library files not found (a read back after a write the user chose shows none).
    bool ReadIniLists(bool noteMissing);
    // The replication branch of the check.
    void LoadChecksReplication(const QString& strCaller, bool bDisp);
    // A run; `pathsDecided` when the user has already answered Yes to the path question, so the
    // run asks it no more and switches the paths after its copy.
    void RunReplication(bool bDisp, bool pathsDecided, bool showSaveText);
    // Writes RemappedLibArr into both INI files for the libraries whose files lie in the sync
    // folder (none of `failedLibs`), keeping every other library's path, and says which ones kept
    // theirs. True when the files were written.
    bool SwitchToReplicas(const QString& strCaller, const QSet<QString>& failedLibs, bool showSaveText);
    void MoveSelected(bool up, const QString& strCaller);

    // What the path question asked inside a run decided for that run.
    enum class RunPaths { Unasked, Cancelled, SwitchAfterCopy };

    Services m_services;
    int m_replicateDepth = 0;
    RunPaths m_runPaths = RunPaths::Unasked;
    QList<LibraryRec> m_remapSource;  // the INI records RemappedLibArr was made from, row by row
};

// Library management as the shell uses it: the Library Paths window loaded by name, and the
// replication run through it (loaded hidden when it is not loaded yet).
class LibManageServices : public ILibManageServices {
public:
    void ReplicateNow(bool showMessages) override;
    frmLibSettingsApi* frmLibSettings() override;
};

// Registers the opener of "frmLibSettings" (its logic, loaded and not shown).
void RegisterLibManageWindowOpeners();
void UnregisterLibManageWindowOpeners();

} // namespace korvane
