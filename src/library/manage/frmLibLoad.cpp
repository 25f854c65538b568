/*
 * Compares the libraries known to PADS with those held in the back end, and loads, updates or
 * unloads the ones the user picks. The centre is updX: it reads both sides, settles which PADS
 * application answers, and splits the result into PadsOnly, InBoth and DbOnly. The load, update
 * and unload commands work on the names selected in the lists it filled and call it again once
 * their work is done. Because updX empties those selections when it displays, a command copies its
 * names first. The option setters share blnSuppressEvents, which keeps values set by code from
 * being stored or from starting another comparison.
 */
#include "library/manage/frmLibLoad.h"

#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/Services.h"
#include "common/TextFiles.h"
#include "common/Wait.h"
#include "common/WindowOpeners.h"
#include "database/Backend.h"
#include "database/IgnoreLists.h"
#include "database/IgnoredAttributes.h"
#include "database/Preferences.h"
#include "database/Users.h"
#include "database/PartTableServices.h"
#include "library/manage/IniLibList.h"
#include "library/manage/LibLoad.h"
#include "pads/PadsSessions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <optional>

namespace korvane {

namespace {

const QString kWindowName = QStringLiteral("frmLibLoad");
const QString kSuppressedLF = QStringLiteral("SuppressedLF");
// Doubles as a marker: updX clears lblStatus after a good read only if it still shows this text,
// so other status messages survive the comparison.
const QString kLibListUnread =
    QStringLiteral("The back end's libraries could not be read: click 'Read Library list' once it is connected.");

QStringList Names(const QList<LibFileRec>& list)
{
    QStringList names;
    for (const LibFileRec& rec : list)
        names << rec.LibName;
    return names;
}

// The run's own log path wins once it is set; cmdLoadLibs_Click stores the result there, so later
// calls find that path.
QString LogPath()
{
    return CurrentRun().strDebugLogPath.isEmpty() ? DebugLogFilePath() : CurrentRun().strDebugLogPath;
}

} // namespace

// The part table services are kept as a reference and must outlive the window. The part browser
// may be null and is tested before use.
frmLibLoad::frmLibLoad(IPartTableServices& parts, ILibLoadPartBrowser* partBrowser)
    : Form(kWindowName), m_parts(parts), m_partBrowser(partBrowser)
{
}

// Sets the starting state without comparing anything. Events are still suppressed when it returns;
// Form_Activate allows them again after it has filled the boxes and lists.
void frmLibLoad::Form_Load()
{
    if (UserState::strCurUser.isEmpty())
        UserState::strCurUser = GetWindowsUserName();
    blnSuppressEvents = true;
    optLogic = true;
    ApplyButtonRule();
    CheckPADSRootEnv();
}

void frmLibLoad::Form_Activate()
{
    // The boxes are shown from the settings: nothing is stored while they are set, at every
    // activation.
    blnSuppressEvents = true;
    // The setting is text: the exact value "-1", which SetAutoupdate writes for on, ticks the box,
    // while "0" leaves it clear.
    chkAutoupdateLibDB = GetRegSetting(QStringLiteral("AutoupdateLibDB")) == QStringLiteral("-1");
    CurrentRun().blnAttrTables = GetPrefBool(QStringLiteral("AttrTables"));
    SetTrackLibPaths(GetRegBool(QStringLiteral("TrackLibPaths")));
    SetMakeBackup(GetRegBool(QStringLiteral("MakeBackup")));
    SetUseFullPath(GetRegBool(QStringLiteral("UseFullLibPath")));
    updX(optDecal, optLogic, true);
    updIgnFam();
    // Has to come after the setters: with events allowed they would write the values just read
    // back to the settings, and SetTrackLibPaths would also reset blnIgnoreLibPathCheck.
    blnSuppressEvents = false;
}

void frmLibLoad::Form_Unload()
{
    // The caller is shown again only while it is still a valid window. The pointer is then
    // dropped, and blnLibLoadClosed is set as in cmdClose_Click.
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
        CurrentRun().blnLibLoadClosed = true;
    } else {
        // Opened by nothing that still stands: closing it ends the run.
        UnloadAllForms();
    }
}

// Load, update and rebuild go together: enabled for Logic, disabled for Layout. updX may change
// the load button afterwards, enabling it for a displayed Logic list and disabling it when neither
// application runs.
void frmLibLoad::ApplyButtonRule()
{
    cmdLoadLibsEnabled = optLogic;
    cmdUpdateNEnabled = optLogic;
    cmdRebuildLibsEnabled = optLogic;
    emit changed();
}

// The option is a preference: updX sets optLogic again from the application it finds. Asking for
// Layout while only Logic runs therefore ends with optLogic true and the three buttons enabled.
void frmLibLoad::SetOptLogic(bool logic)
{
    optLogic = logic;
    if (blnSuppressEvents)
        return;
    if (!logic)
        ApplyButtonRule();
    updX(optDecal, optLogic, true);
}

// The kind decides both which back end list updX reads and which library extension it looks for,
// so a change needs a full comparison.
void frmLibLoad::SetOptDecal(bool decal)
{
    optDecal = decal;
    if (blnSuppressEvents)
        return;
    updX(optDecal, optLogic, true);
}

void frmLibLoad::cmdReadLibList_Click() { updX(optDecal, optLogic, true); }

void frmLibLoad::ShowLibListUnread(const DbError& err)
{
    // A list built from a failed read would show every library as only in PADS, for loading again.
    PadsOnly.clear();
    InBoth.clear();
    DbOnly.clear();
    lstPcbLibListV.clear();
    lstQXLibsV.clear();
    lstOnlyInKRVV.clear();
    selPcbLibListV.clear();
    selQXLibsV.clear();
    selOnlyInKRVV.clear();
    CurrentRun().blnLibsChanged = false;
    lblStatus = kLibListUnread;
    emit changed();
    // After a lost connection's box the command says nothing more (common/MessageBox.h).
    MsgBox(QStringLiteral("The libraries of the back end '%1' could not be read: %2")
                   .arg(ShownBackendName(Backend::strCurDBPath), err.description) +
               QStringLiteral("\r\nThe lists stay empty until 'Read Library list' reads them again."),
           MsgButtons::OK, QStringLiteral("Korvane: library list"));
}

// Compares for one kind (blnDec) and one preferred application (blnLogic), in a fixed order: back
// end list, ini folder, application, PADS list, split. With bDisp false the three record lists are
// renewed but the list views and selections stay, which is how UpdateChangedLibs uses it. The
// returns after the back end has been read leave the three record lists as they were.
void frmLibLoad::updX(bool blnDec, bool blnLogic, bool bDisp)
{
    RunState& run = CurrentRun();
    DbError listErr;
    // The returned list alone does not tell an empty back end from a failed read, so the error is
    // tested before anything is compared.
    const QList<LibFileRec> dbList = ReadLibListFrDB(blnDec, &listErr);
    if (listErr.IsSet()) {
        ShowLibListUnread(listErr);
        return;
    }
    if (lblStatus == kLibListUnread)
        lblStatus.clear();

    // The folder of the PADS INI files.
    QString iniFolder;
    // With PADS_ROOT set to C:\PADS the ini folder becomes C:\PADS\Programs. An empty or unset
    // variable clears the flag for the run, and the folder must then come from Logic below.
    if (PadsRun().blnPadsRootEnvExists) {
        const QString root = qEnvironmentVariable("PADS_ROOT");
        if (root.isEmpty())
            PadsRun().blnPadsRootEnvExists = false;
        else
            iniFolder = JoinPath(root, QStringLiteral("Programs"));
    }
    std::shared_ptr<ILogicApplication> logic;
    std::shared_ptr<ILayoutApplication> layout;
    const bool logicRuns = GetLogicApp(logic);
    // Without PADS_ROOT the location is learned from a running Logic: the folder of its FullName
    // is used and stored as PadsIniPath. Logic is then preferred, whatever the caller asked for.
    if (!PadsRun().blnPadsRootEnvExists) {
        if (!logicRuns) {
            MsgBox(QStringLiteral("Could not define the location of PADS ini files and determine current PADS "
                                  "libraries. Please launch Logic and retry."),
                   MsgButtons::OK, QStringLiteral("PADS Library definitions?"));
            return;
        }
        iniFolder = QFileInfo(logic->FullName()).absolutePath();
        SaveRegSetting(QStringLiteral("PadsIniPath"), iniFolder);
        blnLogic = true;
    }

    // The application.
    const bool layoutRuns = GetLayoutAppObject(layout);
    // The preferred application is taken if it runs, otherwise the other one, otherwise none. For
    // example, blnLogic true with only Layout running gives App::Layout.
    enum class App { Logic, Layout, None } app = App::None;
    if (blnLogic)
        app = logicRuns ? App::Logic : (layoutRuns ? App::Layout : App::None);
    else
        app = layoutRuns ? App::Layout : (logicRuns ? App::Logic : App::None);
    if (app != App::None) {
        // optLogic is set to the application found, not the one asked for. The rollback restores
        // the earlier flag instead of setting it to false, because Form_Activate calls this with
        // events already suppressed and needs them to stay so.
        QScopedValueRollback<bool> quiet(blnSuppressEvents, true);
        optLogic = app == App::Logic;
        ApplyButtonRule();
    }

    // With a run extension of "9", part types give ".pt9" and decals ".pd9".
    const QString extension =
        (blnDec ? QStringLiteral(".pd") : QStringLiteral(".pt")) + run.strLibExtension;
    QList<LibFileRec> padsList;
    QString iniPath;
    bool synFound = false;
    int synValue = 0;
    if (app == App::Logic) {
        iniPath = JoinPath(logic->DefaultSystemPath(), QStringLiteral("powerlogic.ini"));
        if (QFileInfo::exists(iniPath)) {
            padsList = ReadLibListFrIni(iniPath, true, blnDec, synFound, synValue);
        } else {
            // The session is asked only when the ini file does not exist. The emptied path then
            // makes the ini label blank, as the list did not come from a file.
            iniPath.clear();
            if (!ReadLibListFrSession(*logic, extension, padsList)) {
                MsgBox(QStringLiteral("Could not find PowerLogic.ini from Logic's system path. Please contact Varnholt."),
                       MsgButtons::OK, QStringLiteral("No Logic ini file?"));
                return;
            }
        }
        // The version is judged from the library paths just read. A mismatch only warns, and the
        // comparison goes on.
        QStringList paths;
        for (const LibFileRec& rec : padsList)
            paths << rec.PathOrStatus;
        if (!IsPt9Library(paths))
            MsgBox(QStringLiteral("Warning! The current Logic session doesn't look like 2007 or 9.x version. This "
                                  "Korvane might not work correctly due to data format differences."));
        if (bDisp) {
            lblstat = QStringLiteral("PADS Logic active");
            cmdLoadLibsEnabled = true;
        }
        run.blnPadsSessionLibs = true;
    } else if (app == App::Layout) {
        if (!CheckPadsVerByLayout(*layout))
            MsgBox(QStringLiteral("Warning! The current Layout session system folder doesn't look like 2007 or 9 "
                                  "version. Korvane might not work properly due to format differences."));
        // The order is the reverse of Logic's: the session is asked first and powerpcb.ini is read
        // only if that fails. When the session answers, iniPath stays empty and so does the label.
        if (!ListAppLibraries(*layout, extension, padsList)) {
            MsgBox(QStringLiteral("Could not read Library list from active Layout session, trying to read ini file "
                                  "instead."),
                   MsgButtons::OK, QStringLiteral("Library list read failure..."));
            iniPath = JoinPath(layout->DefaultSystemPath(), QStringLiteral("powerpcb.ini"));
            if (!QFileInfo::exists(iniPath)) {
                MsgBox(QStringLiteral("Could not find Powerpcb.ini from Layout's system path. Please contact Varnholt."),
                       MsgButtons::OK, QStringLiteral("No Layout ini file?"));
                return;
            }
            padsList = ReadLibListFrIni(iniPath, false, blnDec, synFound, synValue);
        }
        if (bDisp)
            lblstat = QStringLiteral("PADS Layout active");
        run.blnPadsSessionLibs = true;
    } else {
        // With neither application running the ini file is the only source left. Loading is
        // disabled because cmdLoadLibs_Click needs a session.
        run.blnPadsSessionLibs = false;
        iniPath = JoinPath(iniFolder, optLogic ? QStringLiteral("powerlogic.ini") : QStringLiteral("powerpcb.ini"));
        // Told whatever bDisp says.
        lblPadsINI = iniPath;
        lblstat = QStringLiteral("PADS not active");
        cmdLoadLibsEnabled = false;
        padsList = ReadLibListFrIni(iniPath, blnLogic, blnDec, synFound, synValue);
    }
    if (bDisp)
        lblPadsINI = iniPath;

    run.blnLibsChanged = false;
    if (dbList.isEmpty()) {
        PadsOnly = padsList;
        InBoth.clear();
        DbOnly.clear();
    } else {
        // Example: a back end with A and B beside a PADS list with B and C gives DbOnly A,
        // PadsOnly C and InBoth B. In InBoth, PathOrStatus holds the status ("Changed" or empty),
        // while in the PADS list it holds the path.
        DbOnly = GetLibsNotIn(dbList, padsList);
        PadsOnly = GetLibsNotIn(padsList, dbList);
        InBoth = GetLibsInBoth(dbList, padsList);
    }
    if (bDisp) {
        lstPcbLibListV = Names(PadsOnly);
        lstOnlyInKRVV = Names(DbOnly);
        lstQXLibsV.clear();
        for (const LibFileRec& rec : InBoth)
            lstQXLibsV << QStringList{rec.LibName, rec.PathOrStatus};
        // A name selected before may now stand in another list or in none, so the three selections
        // start empty.
        selPcbLibListV.clear();
        selQXLibsV.clear();
        selOnlyInKRVV.clear();
    }
    emit changed();
}

// The caller's name is just passed on to the main window's status update; without a main window
// nothing happens.
void frmLibLoad::RefreshAfter(const QString& caller)
{
    if (MainWindow())
        MainWindow()->UpdDBstatus(caller);
}

// Loads the libraries selected in the only-in-PADS list as the kind that optDecal names. With
// nothing selected the loading is skipped, but the log is still started afresh and the lists are
// compared again.
void frmLibLoad::cmdLoadLibs_Click()
{
    const QString log = LogPath();
    CurrentRun().strDebugLogPath = log;
    // Each load starts a new log. If the old one cannot be deleted, the command stops before a
    // library is touched.
    if (!DeleteFileIfExists(log)) {
        MsgBox(QStringLiteral("log file busy, pls check and retry."), MsgButtons::OK,
               QStringLiteral("could not occupy log.txt..."));
        return;
    }
    AppendToLog(QStringLiteral("Create  log ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                log);
    blnDebug = false;
    chkDebug = false;
    const QStringList names = selPcbLibListV;
    if (!names.isEmpty()) {
        // The application may have been closed since the lists were filled, so the session is
        // tested again before loading.
        if (optLogic ? !IsLogicRunning() : !IsLayoutRunning()) {
            if (optLogic)
                MsgBox(QStringLiteral("No Logic session, cannot access library."), MsgButtons::OK,
                       QStringLiteral("No Logic?"));
            else
                MsgBox(QStringLiteral("No Layout session, cannot access library."), MsgButtons::OK,
                       QStringLiteral("No Layout?"));
            return;
        }
        QStringList report, added;
        bool duplicates = false;
        // The loaders report through this: the progress bar, a callback that puts a text into
        // lblStatus and signals the change, and the debug lines. It points into this window, so it
        // must not outlive it.
        LibLoadUi ui{&prgbar, [this](const QString& t) { lblStatus = t; emit changed(); }, blnDebug, &debugLines};
        if (!optDecal)
            LoadSelectedPtypeLibs(names, report, optLogic, duplicates, nullptr, ui);
        else
            report = LoadSelectedDecalLibs(optLogic, names, true, false, duplicates, added, nullptr, ui);
        CurrentRun().blnPadsSessionLibs = true;
        // A false answer ends the command here, without the refresh and the new comparison below.
        if (!ShowLoadReport(report, duplicates, optDecal, added))
            return;
    }
    lblStatus.clear();
    // The browser is not refreshed here: one that has been activated is told to do it at its next
    // activation.
    if (m_partBrowser && m_partBrowser->blnIsActivated())
        m_partBrowser->SetRefreshOnActivate(true);
    RefreshAfter(QStringLiteral("cmdLoadlibs"));
    WaitMilliseconds(400);
    updX(optDecal, optLogic, true);
}

// Shared by cmdUpdateN_Click and UpdateChangedLibs. Without a session of the window's application
// it says so and returns with the report and the loaded names untouched, so to the caller it looks
// as if there was nothing to update.
void frmLibLoad::UpdateSelectedLibraries(const QStringList& names, QStringList& report, bool& duplicates,
                                         QStringList& addedDecals, QStringList* loaded)
{
    if (optLogic ? !IsLogicRunning() : !IsLayoutRunning()) {
        if (optLogic)
            MsgBox(QStringLiteral("Logic not active. Please check and retry"), MsgButtons::OK, QStringLiteral("No Logic?"));
        else
            MsgBox(QStringLiteral("Layout not active. Please check and retry"), MsgButtons::OK,
                   QStringLiteral("No Layout?"));
        return;
    }
    LibLoadUi ui{&prgbar, [this](const QString& t) { lblStatus = t; emit changed(); }, blnDebug, &debugLines};
    // The decal loader gets true as its fourth argument where cmdLoadLibs_Click passes false: the
    // libraries handed in here are already in the back end.
    if (!optDecal)
        LoadSelectedPtypeLibs(names, report, optLogic, duplicates, loaded, ui);
    else
        report = LoadSelectedDecalLibs(optLogic, names, true, true, duplicates, addedDecals, loaded, ui);
}

// Updates the libraries selected in the in-both list, whether or not their rows say "Changed". The
// report box comes after the comparison, so the lists behind it are already renewed.
void frmLibLoad::cmdUpdateN_Click()
{
    const QStringList names = selQXLibsV;
    if (names.isEmpty())
        return;
    QStringList report, added;
    bool duplicates = false;
    UpdateSelectedLibraries(names, report, duplicates, added);
    if (blnDebug) {
        debugLines << QStringLiteral("cmdUpdateN: UpdateSelectedLibraries completed");
        WriteArrayToFile(debugLines, LogPath());
    }
    WaitMilliseconds(500);
    // Cleared before the comparison, which says in it when the back end's list could not be read.
    lblStatus.clear();
    updX(optDecal, optLogic, true);
    MsgBox(report.isEmpty() ? QStringLiteral("Nothing to update.") : report.join(QStringLiteral("\r\n")),
           MsgButtons::OK, QStringLiteral("Report:"));
    if (blnDebug) {
        debugLines << QStringLiteral("cmdUpdateN");
        WriteArrayToFile(debugLines, LogPath());
    }
    emit changed();
}

// Unloads the libraries selected in the two lists that name back end libraries. Those selected in
// the only-in-PADS list are left out, as the back end does not hold them.
void frmLibLoad::cmdUnload_Click()
{
    prgbar.SetValue(0);
    QStringList names = selQXLibsV + selOnlyInKRVV;
    const int kind = optDecal ? kLibKindDecals : kLibKindPartTypes;
    // The values of part types held in the back end only may exist nowhere else: the user is asked
    // about each library holding any before anything is removed. No keeps that library whole (and
    // is said once the others are gone); Cancel unloads none, as a cancelled command leaves
    // everything as it was.
    UnloadWord word;
    // Only part types are asked about; decal libraries go without this question. Afterwards word
    // holds the names to unload, those kept whole, and what to drop for a library.
    if (kind == kLibKindPartTypes && !names.isEmpty()) {
        if (!AskBeforeUnloadingBackEndOnly(names, word))
            return;
        names = word.unload;
    }
    for (const QString& name : std::as_const(names)) {
        lblStatus = QStringLiteral("Removing ") + name + QStringLiteral("...");
        emit changed();
        // A name without an entry in word.drop, as with decal libraries, gets a
        // default-constructed value here.
        UnloadLibrary(name, kind, m_parts, &prgbar, word.drop.value(name));
        lblStatus.clear();
    }
    // A library kept at its question is said once the others are gone.
    if (const QString kept = KeptWholeText(word.kept); !kept.isEmpty()) {
        emit changed();
        MsgBox(kept, MsgButtons::OK, QStringLiteral("Back end only..."));
    }
    // Reached with an empty selection too, so the click then simply compares the lists again.
    updX(optDecal, optLogic, true);
    RefreshAfter(QStringLiteral("cmdUnload"));
}

void frmLibLoad::cmdClose_Click()
{
    CurrentRun().blnLibLoadClosed = true;
    // The cast gives null both when there is no main window and when it is not a Form, so one test
    // covers both cases.
    if (auto* main = dynamic_cast<Form*>(MainWindow()))
        main->Show();
    Hide();
}

void frmLibLoad::mnuMain_Click() { cmdClose_Click(); }

// This window is hidden last: if the browser cannot be loaded, the method returns early and leaves
// it on screen.
void frmLibLoad::mnuPartBrowser_Click()
{
    Form* browser = LoadWindow(QStringLiteral("frmPartFinder"));
    if (!browser)
        return;
    if (m_partBrowser)
        m_partBrowser->SetNoEnd(true);
    browser->frmCaller = this;
    browser->Show();
    Hide();
}

// Takes part types first, then decals: compares without display, picks the in-both libraries
// marked "Changed" and updates those. A kind without changed libraries is passed over, and the
// closing box appears only if something was loaded.
void frmLibLoad::UpdateChangedLibs()
{
    SetAutoupdate(true);
    QStringList report;
    for (const bool decals : {false, true}) {
        {
            QScopedValueRollback<bool> quiet(blnSuppressEvents, true);
            // UpdateSelectedLibraries takes the kind from optDecal and has no parameter for it, so
            // the option must match the kind compared here.
            optDecal = decals;
        }
        updX(decals, optLogic, false);
        QStringList changedNames;
        for (const LibFileRec& rec : InBoth)
            if (rec.PathOrStatus == QStringLiteral("Changed"))
                changedNames << rec.LibName;
        if (changedNames.isEmpty())
            continue;
        QStringList lines, added, loaded;
        bool duplicates = false;
        UpdateSelectedLibraries(changedNames, lines, duplicates, added, &loaded);
        // Only names that really loaded are reported, with their kind in front, such as "Parttype:
        // ABC".
        for (const QString& name : loaded)
            report << (decals ? QStringLiteral("Decal: ") : QStringLiteral("Parttype: ")) + name;
    }
    RefreshAfter(QStringLiteral("Library load"));
    Hide();
    if (auto* main = dynamic_cast<Form*>(MainWindow()))
        main->Show();
    if (!report.isEmpty())
        MsgBox(QStringLiteral("Updated libraries:\r\n") + report.join(QStringLiteral("\r\n")), MsgButtons::OK,
               QStringLiteral("Autoupdate Report:"));
    emit changed();
}

// The list is cleared before the read, so after an error it is empty and does not keep old
// families.
void frmLibLoad::updIgnFam()
{
    lstIgnFam.clear();
    DbError err;
    QStringList families = GetIgnoredAttrs(kSuppressedLF, &err);
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'updIgnFam'.").arg(err.number).arg(err.description));
        return;
    }
    // In Qt a null string equals an empty one, so this removes both and no blank row is shown.
    families.removeAll(QString());
    std::sort(families.begin(), families.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    lstIgnFam = families;
    selIgnFam.clear();
    emit changed();
}

void frmLibLoad::cmdAddFam_Click()
{
    IInputBox* input = AppServices().inputBox;
    // Cancel adds nothing and says nothing; an answer of another length, blank included, is refused.
    const std::optional<QString> typed =
        input ? input->InputBoxOrCancel(QStringLiteral("Type ignored Logic Family, 3 characters, will convert to upper "
                                                       "case automatically:"),
                                        QStringLiteral("New"), QString())
              : std::nullopt;
    if (!typed)
        return;
    const QString answer = typed->toUpper();
    // Counted on the upper-cased answer, which is what gets stored: "als" becomes "ALS" and
    // passes, "al" is refused. Nothing trims the answer, so spaces count as characters.
    if (answer.size() != 3) {
        MsgBox(QStringLiteral("Wrong number of characters, expecting 3. Please retry"), MsgButtons::OK,
               QStringLiteral("Illegal Logic Family name:"));
        return;
    }
    DbError err;
    if (!SetIgnoredAttr(answer, kSuppressedLF, &err))
        MsgBox(QStringLiteral("Error %1 %2 when adding logic family to ignored list.").arg(err.number).arg(err.description));
    // Read again even when storing failed, so the list shows what the back end holds and not what
    // was typed.
    updIgnFam();
}

void frmLibLoad::cmdDelIgnFam_Click()
{
    const QStringList families = selIgnFam;
    if (families.isEmpty())
        return;
    for (const QString& family : families) {
        DbError err;
        if (!DeleteIgnoredAttrAll(family, kSuppressedLF, &err)) {
            MsgBox(QStringLiteral("Error %1 %2 when removing logic family from ignored list.")
                       .arg(err.number)
                       .arg(err.description));
            // The first failure ends the loop. Families removed before it stay removed, and the
            // new read below shows which are left.
            break;
        }
    }
    updIgnFam();
}

void frmLibLoad::SetAutoupdate(bool on)
{
    chkAutoupdateLibDB = on;
    if (!blnSuppressEvents)
        SaveRegSetting(QStringLiteral("AutoupdateLibDB"), on ? QStringLiteral("-1") : QStringLiteral("0"));
}

// Suppressed events hold back the saving but not the label, so Form_Activate can use this setter
// to show the folder as well.
void frmLibLoad::SetMakeBackup(bool on)
{
    chkMakeBackup = on;
    if (!blnSuppressEvents)
        SaveRegBool(QStringLiteral("MakeBackup"), on);
    if (!on) {
        lblBackupfolderVisible = false;
        emit changed();
        return;
    }
    QString folder = GetPrefValue(QStringLiteral("backuprootfolder"));
    std::shared_ptr<ILogicApplication> logic;
    // The preference wins. Only when it is empty and Logic runs is the library folder taken from
    // Logic's ini; with neither, the label shows empty quotes.
    if (folder.isEmpty() && GetLogicApp(logic))
        folder = GetLibDirFromLogicIni(*logic);
    lblBackupfolder = QStringLiteral("Backup root folder= \"") + folder + QStringLiteral("\".");
    lblBackupfolderVisible = true;
    emit changed();
}

// A change by the user also resets blnIgnoreLibPathCheck for the run. Filling the box from the
// settings must not do that, hence the early return.
void frmLibLoad::SetTrackLibPaths(bool on)
{
    chkTrackLibPaths = on;
    if (blnSuppressEvents)
        return;
    SaveRegBool(QStringLiteral("TrackLibPaths"), on);
    CurrentRun().blnIgnoreLibPathCheck = false;
}

void frmLibLoad::SetUseFullPath(bool on)
{
    chkUseFullPath = on;
    if (!blnSuppressEvents)
        SaveRegBool(QStringLiteral("UseFullLibPath"), on);
}

// Not stored in the settings, and cmdLoadLibs_Click switches it off again. cmdUpdateN_Click writes
// the collected lines to the log while it is on.
void frmLibLoad::SetDebug(bool on)
{
    chkDebug = on;
    blnDebug = on;
}

} // namespace korvane
