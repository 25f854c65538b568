// The Library Paths window's own handlers: loading and activation, the option groups, the status
// texts, "Save to DB", "Save to .ini", the browse button, closing, and the editing of the list.

#include "library/manage/frmLibSettings.h"

#include "common/DesktopService.h"
#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/KeyState.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/UnsavedEdits.h"
#include "database/BackendCodePage.h"
#include "database/Preferences.h"
#include "database/Users.h"
#include "library/manage/IniLibList.h"
#include "library/manage/LibPathEdit.h"
#include "library/manage/PadsRestart.h"
#include "library/manage/basReplication.h"
#include "pads/PadsRoot.h"
#include "pads/PadsSessions.h"

namespace korvane {

namespace {

// Shown after an add, a removal or a move, together with PadsLibSelect = 4, which marks the
// working list as edited by hand.
const QString kFixedList = QStringLiteral("Showing fixed list. Save to PADS, database or both");

// The Yes/No question of "Save to .ini" when PADS runs; empty when neither application runs.
QString RunningQuestion(const PadsRunningState& state)
{
    const QString tail = QStringLiteral(" (leave this message box open) and click Yes to continue, or No to interrupt.");
    // The case of both applications comes first. Tested later, it would be hidden by the Logic
    // case and the user would be told to close one application of the two.
    if (state.logicRunning && state.layoutRunning)
        return QStringLiteral("Logic and Layout are running, please close both") + tail;
    if (state.logicRunning)
        return QStringLiteral("Logic is running, please close") + tail;
    if (state.layoutRunning)
        return QStringLiteral("Layout is running, please close") + tail;
    // The empty text is the signal on which cmdSave_Click skips the question and goes straight on.
    return {};
}

} // namespace

// Sets the options from the registry but reads no list. blnLoading stays true until Form_Activate
// ends, so an option handler run in between sets its option without asking, reading or comparing
// anything.
void frmLibSettings::Form_Load()
{
    blnLoading = true;
    // A set flag selects the PADS side: optDB and bShowFromDB both take its negation.
    const bool fromPads = GetRegBool(QStringLiteral("ShowPathsFrDB"));
    optDB = !fromPads;
    bShowFromDB = !fromPads;
    optLibs = true;
    chkUseReplication = GetRegBool(QStringLiteral("UseReplicas"));
    chkNoMessage = GetRegBool(QStringLiteral("NoRepMessage"));
    txbSyncFolder = GetRegSetting(QStringLiteral("TWSyncFolder"));
    // A user name that is already known is kept; the name from the environment fills in for an
    // empty one.
    if (UserState::strCurUser.isEmpty())
        UserState::strCurUser = GetEnvUserName();
    // Running the resize code with the present size applies the minimum sizes and works out the
    // positions of the controls before the first drawing.
    Form_Resize(Width, Height);
}

// Reads the registry settings again and reloads the lists on each activation, so values changed
// while another window was in front are picked up here.
void frmLibSettings::Form_Activate()
{
    SetINis();
    ExcludedReplicas = GetMyExcludedReplicas();
    lstMonitorlibs = ExcludedReplicas;
    chkUseReplication = GetRegBool(QStringLiteral("UseReplicas"));
    chkNoMessage = GetRegBool(QStringLiteral("NoRepMessage"));
    txbSyncFolder = GetRegSetting(QStringLiteral("TWSyncFolder"));
    LoadChecks(bShowFromDB, QStringLiteral("Load"), true);
    // Cleared after LoadChecks has run. From here on the option handlers treat a click as the
    // user's and may ask about unsaved edits.
    blnLoading = false;
    emit changed();
}

// Hands control back to the window that opened this one. When that window is no longer valid, all
// forms are unloaded instead.
void frmLibSettings::Form_Unload()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        // Forgotten once shown, so a second unload does not bring back the same caller.
        frmCaller = nullptr;
    } else {
        UnloadAllForms();
    }
}

// Takes over a size that meets both minimums and derives the control positions from it. A size
// that is too small has one dimension raised, and the positions keep their earlier values.
void frmLibSettings::Form_Resize(int width, int height)
{
    if (height < kMinHeight) {
        Height = kMinHeight;
        Width = width;
    } else if (width < kMinWidth) {
        Height = height;
        Width = kMinWidth;
    } else {
        Width = width;
        Height = height;
        // The offsets count back from the right edge. A width of 9000, where it meets the minimum,
        // gives framesLeft 6900, buttonsLeft 7300 and lstLibWidth 6600.
        framesLeft = Width - 2100;
        buttonsLeft = Width - 1700;
        lstLibWidth = Width - 2400;
    }
    emit changed();
}

// Switches to the database's list, which is already in memory, without reading it again.
void frmLibSettings::optDB_Click()
{
    if (!blnLoading && !MayReplaceWorkingList(QStringLiteral("the library list of the database"))) {
        // Nothing has changed in the form when the user refuses, but the radio button on screen
        // may have moved. The signal lets the view set it back from optDB.
        emit changed();
        return;
    }
    optDB = true;
    if (blnLoading)
        return;
    ShowSelectedData();
    // Later reloads pass this to LoadChecks, so the choice of the database outlasts a save.
    bShowFromDB = true;
    emit changed();
}

// Switches to the settings file's list. It goes through LoadChecks, where optDB_Click shows the
// lists already held, and it leaves bShowFromDB as it was.
void frmLibSettings::optPADS_Click()
{
    if (!blnLoading && !MayReplaceWorkingList(QStringLiteral("the library list of the PADS settings file"))) {
        emit changed();
        return;
    }
    optDB = false;
    // The old comparison text is dropped first, so it does not stand beside the newly chosen
    // source.
    txbStatus.clear();
    txbStatusBold = false;
    if (!blnLoading)
        LoadChecks(true, QStringLiteral("optPADS_Click"), true);
    emit changed();
}

void frmLibSettings::optLibs_Click()
{
    optLibs = true;
    if (!blnLoading)
        LoadChecks(optDB, QStringLiteral("optLibs"), true);
    emit changed();
}

// The families of both sides are already held in memory, so showing them needs no reload.
// ShowSelectedData also switches the edit buttons off for them.
void frmLibSettings::optLFAM_Click()
{
    optLibs = false;
    if (!blnLoading)
        ShowSelectedData();
    emit changed();
}

// Replaces the visible rows and leaves CurLibArr alone. The selection is a list of row numbers,
// which would point at other libraries after a refill, so it is dropped. A caller that wants a row
// selected sets it afterwards, as MoveSelected does.
void frmLibSettings::ShowLibList(const QList<LibraryRec>& list)
{
    lstLib.clear();
    for (const LibraryRec& rec : list)
        lstLib << rec.LibPath;
    lstLibSelected.clear();
}

void frmLibSettings::ShowTextList(const QStringList& lines)
{
    lstLib = lines;
    lstLibSelected.clear();
}

void frmLibSettings::EnableEditButtons(bool on)
{
    cmdAddEnabled = cmdRemoveEnabled = cmdUpEnabled = cmdDownEnabled = on;
}

// Shows one of the four lists held, chosen by optLibs and optDB, with the matching status text.
// The families branch leaves PadsLibSelect alone, so a library list edited by hand still counts as
// unsaved while families are on screen.
void frmLibSettings::ShowSelectedData()
{
    if (!optLibs) {
        ShowTextList(optDB ? DbLogFams : IniLogFams);
        EnableEditButtons(false);
        txbStatus = GetCompareStatus(false);
    } else {
        // 1 stands for the database's list, 0 for the settings file's and 4 for one edited by
        // hand. Writing 1 or 0 here ends the edited state, which is why optDB_Click asks the user
        // beforehand.
        PadsLibSelect = optDB ? 1 : 0;
        ShowLibList(optDB ? DbLibArr : IniLibArr);
        EnableEditButtons(true);
        txbStatus = GetCompareStatus(true);
    }
    txbStatusBold = false;
    emit changed();
}

// Names an empty side before comparing, since an empty list would otherwise just be reported as
// different. With 12 paths in the ini file and none in the database the text is "No lib paths in
// DB."
QString frmLibSettings::GetCompareStatus(bool libraries)
{
    if (libraries) {
        if (IniLibArr.isEmpty() && DbLibArr.isEmpty())
            return QStringLiteral("No lib paths in the current ini file and in DB.");
        if (IniLibArr.isEmpty())
            return QStringLiteral("No lib paths in the current ini file.");
        if (DbLibArr.isEmpty())
            return QStringLiteral("No lib paths in DB.");
        bool identical = false;
        CompareLibPaths(IniLibArr, DbLibArr, identical);
        return identical ? QStringLiteral("Library lists are identical") : QStringLiteral("Library lists are different");
    }
    if (IniLogFams.isEmpty() && DbLogFams.isEmpty())
        return QStringLiteral("No Logic Families in the current ini file and in DB.");
    if (IniLogFams.isEmpty())
        return QStringLiteral("No Logic Families in the current ini file.");
    if (DbLogFams.isEmpty())
        return QStringLiteral("No Logic Families in DB.");
    bool dbEmpty = false;
    // CompareLogFams answers true when the lists differ, the reverse of the identical flag used
    // for libraries above. The dbEmpty result is not needed, because empty lists have been dealt
    // with by now.
    return CompareLogFams(dbEmpty) ? QStringLiteral("Logic family  lists are different")
                                   : QStringLiteral("Logic family lists are identical");
}

// Shared by "Save to DB" and SaveUnsavedEdits. On failure it has already shown its message, so
// callers just stop when it returns false.
bool frmLibSettings::StoreWorkingListInDB()
{
    // The INI's lists go in only in the code page the back end records; the back end's own paths
    // shown again are no file's.
    const FileTextScope fileText(optDB ? FileTextPage() : IniTextPage);
    // An empty working list is refused, so this method cannot wipe the stored list by writing
    // nothing over it.
    if (CurLibArr.isEmpty()) {
        MsgBox(QStringLiteral("No current paths"));
        return false;
    }
    QStringList paths;
    for (const LibraryRec& rec : CurLibArr)
        paths << rec.LibPath;
    DbError err;
    if (!SetPrefList(QStringLiteral("librarypaths"), paths, &err)) {
        MsgBox(BoxTextOf(err, QStringLiteral("Error %1 %2 in function cmdSaveToDB_Click").arg(err.number).arg(err.description)));
        return false;
    }
    return true;
}

// An edit counts as unsaved when the list was changed by hand and its paths now match neither the
// database's list nor the settings file's.
bool frmLibSettings::WorkingListUnsaved() const
{
    if (PadsLibSelect != 4)
        return false;
    // Reduces the records to their paths, so differences in other fields do not count as edits.
    const auto paths = [](const QList<LibraryRec>& list) {
        QStringList out;
        for (const LibraryRec& rec : list)
            out << rec.LibPath;
        return out;
    };
    const QStringList edited = paths(CurLibArr);
    // The order matters in this comparison. With A, B stored on both sides, B, A is unsaved, and
    // moving A back up makes the list count as saved again.
    return edited != paths(DbLibArr) && edited != paths(IniLibArr);
}

// The gate before a list is replaced: true means go on, false means keep the edits and change
// nothing. Callers ask before they touch their own state, so a refusal needs no undoing.
bool frmLibSettings::MayReplaceWorkingList(const QString& incoming)
{
    if (!WorkingListUnsaved())
        return true;
    if (!AskBeforeReplacing(this, incoming))
        return false;
    // Stored or given up: the list edited is no longer the working list, which the list shown
    // next replaces.
    CurLibArr = DbLibArr;
    // With the mark of a hand edit gone, WorkingListUnsaved is false and the same edits are not
    // asked about twice.
    PadsLibSelect = 1;
    return true;
}

// Describes the pending edits in words, or returns an empty text when there are none. The
// differences are counted against the database's list, because that is where the offered save puts
// them.
QString frmLibSettings::UnsavedEdits() const
{
    if (!WorkingListUnsaved())
        return {};
    QStringList stored;
    for (const LibraryRec& rec : DbLibArr)
        stored << rec.LibPath;
    QStringList edited;
    for (const LibraryRec& rec : CurLibArr)
        edited << rec.LibPath;
    // With A, B, C stored and A, C, D edited, this yields: added "D"; removed "B".
    QStringList changes;
    QStringList added;
    for (const QString& path : edited)
        if (!stored.contains(path))
            added << QLatin1Char('"') + path + QLatin1Char('"');
    QStringList removed;
    for (const QString& path : stored)
        if (!edited.contains(path))
            removed << QLatin1Char('"') + path + QLatin1Char('"');
    if (!added.isEmpty())
        changes << QStringLiteral("added ") + added.join(QStringLiteral(", "));
    if (!removed.isEmpty())
        changes << QStringLiteral("removed ") + removed.join(QStringLiteral(", "));
    // The tests above look at membership alone. A list that is unsaved and yet has nothing added
    // or removed holds the same paths in another order.
    if (added.isEmpty() && removed.isEmpty())
        changes << QStringLiteral("the order changed");
    return QStringLiteral("The Library Paths window holds a library list of %1 libraries edited and saved neither "
                          "to PADS nor to the database (against the database's list: %2). Save stores it in the "
                          "database, as \"Save to DB\" does.")
        .arg(CurLibArr.size())
        .arg(changes.join(QStringLiteral("; ")));
}

// Reloads after a successful store. A failed one leaves the edited list in the window and returns
// false, so the edits can be saved again.
bool frmLibSettings::SaveUnsavedEdits()
{
    if (!StoreWorkingListInDB())
        return false;
    LoadChecks(bShowFromDB, QStringLiteral("ExecDbCheck"), true);
    return true;
}

void frmLibSettings::cmdSaveToDB_Click()
{
    // Taken before the reload, so the decision below rests on the view the user had when clicking.
    const bool remembered = bShowFromDB;
    if (optLibs) {
        if (!StoreWorkingListInDB())
            return;
    } else {
        // The families saved are the settings file's, whichever side is on screen, so the code
        // page is that file's too. StoreWorkingListInDB has to choose between two.
        const FileTextScope fileText(IniTextPage);
        DbError err;
        if (!SetPrefList(QStringLiteral("logicfamilies"), IniLogFams, &err)) {
            MsgBox(BoxTextOf(err, QStringLiteral("Error %1 %2 in function cmdSaveToDB_Click").arg(err.number).arg(err.description)));
            return;
        }
    }
    LoadChecks(bShowFromDB, QStringLiteral("ExecDbCheck"), true);
    // Selecting "Database" again shows the database view, as its click does.
    if (remembered && !optDB)
        optDB_Click();
    // Reached after a successful store alone, since both failing branches return earlier.
    MsgBox(QStringLiteral("Save to DB completed."));
    emit changed();
}

// Writes the list to the PADS settings files. The questions come first, so a No to either of them
// leaves files and window as they were.
void frmLibSettings::cmdSave_Click()
{
    // 0 means the list shown came from the ini file, so saving would write back what was read.
    if (PadsLibSelect == 0
        && MsgBox(QStringLiteral("Active data is already from the ini file. Are you sure you want to rewrite ini file?"),
                  MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    PadsRunningState running;
    IsPADSRunning(running);
    const QString question = RunningQuestion(running);
    if (!question.isEmpty()
        && MsgBox(question, MsgButtons::YesNo, QStringLiteral("Application running...")) != MsgAnswer::Yes)
        return;
    bool keepRows = false;
    QStringList written;
    if (optLibs) {
        // A list edited by hand is passed on with the selector 3, and any other with 0.
        const SaveToInisResult result = SaveToInis(QStringLiteral("cmdSave"), PadsLibSelect == 4 ? 3 : 0);
        // Cancelled at the question of libraries leaving a file: nothing was written, nothing more is said.
        if (result.cancelled)
            return;
        if (!result.text.isEmpty())
            MsgBox(result.text);
        // A save that wrote nothing leaves the user's rows in the window, to be saved again.
        keepRows = !result.written;
        written = result.files;
    } else {
        MsgBox(QStringLiteral("save logic families not implemented"));
    }
    cmdCloseEnabled = true;
    // Gets the state read before the question, when the applications the user was asked to close
    // were still open.
    LaunchPADS(running);
    if (!keepRows)
        LoadChecks(bShowFromDB, QStringLiteral("cmdSave"), true);
    // Both PADS Logic's and PADS Layout's settings files took the list: the window says which.
    if (written.size() == 2) {
        // Put in front after the reload, so the file names stand before the newest status text.
        txbStatus = QStringLiteral("Saved into both PADS settings files: ") + written.at(0) + QStringLiteral(" and ")
                    + written.at(1) + QStringLiteral(". ") + txbStatus;
        txbStatusBold = false;
    }
    emit changed();
}

void frmLibSettings::cmdBrowse_Click()
{
    if (IsKeyDownOrToggled(16) && !txbINI.isEmpty() && FileExists(txbINI)) {
        if (IDesktopService* desktop = DesktopService())
            OpenWithDefaultProgramOrSay(desktop, txbINI);
        return;
    }
    // Checked before the question about unsaved edits, so nobody is asked to give them up for a
    // dialog that cannot open.
    if (!m_services.fileDialogs)
        return;
    if (!MayReplaceWorkingList(QStringLiteral("the library list of the settings file picked"))) {
        emit changed();
        return;
    }
    const QString start = CurrentRun().strPadsRoot.isEmpty() ? UserDataFolder() : CurrentRun().strPadsRoot;
    bool cancelled = false;
    const QString chosen = GetOpenFileNameDlg(
        start, QStringLiteral("Pick the powerlogic.ini or powerpcb.ini. Tip: under 200XPADS\\SDD_HOME\\Programs"),
        DlgFilter(QStringLiteral("*.ini"), QStringLiteral("*.ini")), *m_services.fileDialogs, false, cancelled);
    if (cancelled || chosen.isEmpty())
        return;
    // The folder of the picked file is kept in the registry as well. It must be set before
    // GetVersion, which looks for powerlogic.ini in it.
    IniFolder = GetFolderFrPath(chosen);
    txbINI = IniFolder;
    SaveRegSetting(QStringLiteral("TWiniLoc"), IniFolder);
    GetVersion(QStringLiteral("cmdBrowse"));
    const QStringList lines = ReadFileToArray(chosen, QStringLiteral("cmdBrowse"));
    // The code page is worked out from the same lines the lists are parsed from. Later saves to
    // the database use it as the page of these paths.
    IniTextPage = PageOfFileText(chosen, lines.join(u'\n'));
    IniLibArr = GetLibPFrINI(lines, QStringLiteral("cmdBrowse"), true, false, IniSynFound, IniSynValue);
    QString libDir;
    IniLogFams = GetLogFamFrINI(lines, QStringLiteral("cmdBrowse"), libDir);
    IniLibDir = PickIniValue(lines, QStringLiteral("LibDir"));
    ShowLibList(IniLibArr);
    emit changed();
}

// Fills the sync folder box: the registry's folder if it exists on disk, otherwise the LibDir
// entry of powerlogic.ini in IniFolder.
void frmLibSettings::GetVersion(const QString& strCaller)
{
    const QString sync = GetRegSetting(QStringLiteral("TWSyncFolder"));
    if (!sync.isEmpty() && FolderExists(sync))
        txbSyncFolder = sync;
    else
        txbSyncFolder = GetDirFrIni(JoinPath(IniFolder, QStringLiteral("powerlogic.ini")), QStringLiteral("LibDir"),
                                    strCaller + QStringLiteral(",GetVersion"));
}

// Returns the value of the first line that contains the key followed by an equals sign, matched
// with case. "LibDir=C:\Libs" gives "C:\Libs", with any spaces kept. A missing file or key gives
// an empty text.
QString frmLibSettings::GetDirFrIni(const QString& iniPath, const QString& key, const QString& strCaller)
{
    if (!FileExists(iniPath))
        return {};
    const QString needle = key + QLatin1Char('=');
    for (const QString& line : ReadFileToArray(iniPath, strCaller + QStringLiteral(",GetDFrIni"))) {
        const qsizetype at = line.indexOf(needle);
        if (at >= 0)
            return line.mid(line.indexOf(u'=') + 1);
    }
    return {};
}

// Hides the window without unloading it, so its lists and options stay in memory.
void frmLibSettings::cmdClose_Click()
{
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
    Hide();
}

void frmLibSettings::cmdIgnoreAndClose_Click()
{
    // The flag is kept in the run's state, outside this window, and closing then goes the usual
    // way.
    CurrentRun().blnIgnoreLibPathCheck = true;
    cmdClose_Click();
}

// ---- editing

void frmLibSettings::cmdAdd_Click()
{
    // The dialog starts in the folder of the last addition, or in the ini file's library folder
    // when none is remembered.
    QString start = GetRegSetting(QStringLiteral("TWLibLoc"));
    if (start.isEmpty())
        start = IniLibDir;
    RunState& run = CurrentRun();
    QString version = PadsRun().blnPadsRootEnvExists ? qEnvironmentVariable("PADS_ROOT") : GetRegSetting(QStringLiteral("PadsIniPath"));
    // Has to come before the branches below, which choose the dialog and its file filter by the
    // library extension.
    SetstrLibExtensionByVersion(version);
    if (!m_services.fileDialogs)
        return;
    QStringList answer;
    if (run.strLibExtension == QLatin1String("9")) {
        bool cancelled = false;
        answer = SplitFileDlgResult(GetOpenFileNameDlg(start, QStringLiteral("Select Libraries..."),
                                                       DlgFilter(QStringLiteral("Libraries (*.pt9)"), QStringLiteral("*.pt9")),
                                                       *m_services.fileDialogs, true, cancelled));
    } else if (run.strLibExtension == QLatin1String("07")) {
        answer = GetOpenFileNamesDlg(start, QStringLiteral("Select Library..."),
                                     DlgFilter(QStringLiteral("Libraries (*.pt07)"), QStringLiteral("*.pt07")),
                                     *m_services.fileDialogs, true);
    } else {
        answer = GetOpenFileNamesDlg(start, QStringLiteral("Select Library..."),
                                     DlgFilter(QStringLiteral("Libraries (*.*)"), QStringLiteral("*.*")),
                                     *m_services.fileDialogs, true);
    }
    QString folder;
    const QList<LibraryRec> entries = LibEntriesFromDialog(answer, folder);
    // Covers a cancelled dialog too: with no entries the list, its mark and the remembered folder
    // stay unchanged.
    if (entries.isEmpty())
        return;
    SaveRegSetting(QStringLiteral("TWLibLoc"), folder);
    // The place of insertion follows from the selected rows, the list's length and optAfter, so it
    // must be worked out before ShowLibList clears the selection.
    const QString dropped = InsertLibs(entries, CurLibArr,
                                       InsertIndex(lstLibSelected, static_cast<int>(CurLibArr.size()), optAfter),
                                       QStringLiteral("cmdAdd"));
    ShowLibList(CurLibArr);
    PadsLibSelect = 4;
    txbStatus = kFixedList;
    txbStatusBold = false;
    emit changed();
    // Said last, when the window already shows the list without the dropped files.
    if (!dropped.isEmpty())
        MsgBox(QStringLiteral("Duplicate library filenames not allowed, dropped ") + dropped);
}

// Takes the selected rows out of the working list in memory. The files and the database keep them
// until a save.
void frmLibSettings::cmdRemove_Click()
{
    RemoveFrPadsLib(lstLibSelected, CurLibArr, QStringLiteral("cmdRemove"));
    ShowLibList(CurLibArr);
    PadsLibSelect = 4;
    txbStatus = kFixedList;
    txbStatusBold = false;
    emit changed();
}

void frmLibSettings::cmdUp_Click() { MoveSelected(true, QStringLiteral("cmdUp")); }

void frmLibSettings::cmdDown_Click() { MoveSelected(false, QStringLiteral("cmdDown")); }

// Moves one library by one place for both arrow buttons. More than one selected row, or none, is
// answered with a message and changes nothing.
void frmLibSettings::MoveSelected(bool up, const QString& /*strCaller*/)
{
    if (lstLibSelected.size() > 1) {
        MsgBox(QStringLiteral("Please select only one lib to move"));
        return;
    }
    if (lstLibSelected.isEmpty()) {
        MsgBox(QStringLiteral("Please select a lib from the list"));
        return;
    }
    // The move acts on the list shown, the working list, so earlier Add and Remove edits stay.
    int row = lstLibSelected.first();
    // When nothing could be moved the list is not marked as edited, so no question about unsaved
    // edits follows from it.
    if (!MoveInList(CurLibArr, row, up))
        return;
    ShowLibList(CurLibArr);
    // ShowLibList has just cleared the selection. Selecting the row's new place lets repeated
    // clicks carry the same library on: row 3 moved up is then selected as row 2.
    lstLibSelected = {row};
    PadsLibSelect = 4;
    txbStatus = kFixedList;
    txbStatusBold = false;
    emit changed();
}

} // namespace korvane
