// The main window: its load, its activation, the back-end list with the buttons beside it, the
// status boxes and the frame.
//
// Validating a file works on a connection of its own (shell/BackEndChoice.h), so a refused
// candidate or a dropped file never moves the shared connection away from the back end the window
// shows; only an accepted file that a handler makes current moves it.
//
// The command line is dispatched once per run. Every window that returns to the main window sets
// blnSkip and shows it, which activates it again; dispatching again there would reopen the window
// the user just closed (the variant manager of "VariantsLogic" would never let the user reach the
// main window). A run started with a command line stays one: the start-up checks never run in it.

#include "shell/Main.h"

#include "aton/workflows/AtonModuleCheck.h"
#include "browser/PartBrowserState.h"
#include "common/DebugLog.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/BackendSummary.h"
#include "database/ColumnChanges.h"
#include "database/Preferences.h"
#include "database/SchemaCheck.h"
#include "database/Users.h"
#include "database/SqlDialect.h"
#include "library/manage/LibManageServices.h"
#include "shell/BackEndChoice.h"
#include "shell/CommandLineModes.h"
#include "shell/MainMenuRights.h"
#include "shell/PadsStatus.h"
#include "shell/ServerCopy.h"
#include "shell/SizeCheck.h"
#include "shell/StartupChecks.h"
#include "pads/PadsRoot.h"
#include "pads/PadsSessionService.h"
#include "shell/openfolder.h"

#include <QLocale>

#include <utility>

namespace korvane {

namespace {

const QChar kQuote = u'"';
const QString kCrLf = QStringLiteral("\r\n");

QString Quoted(const QString& text) { return kQuote + text + kQuote; }

// The dialogs of a bundle without any: every dialog is cancelled.
class NoFileDialogs : public IFileDialogs {
    std::optional<QString> ShowOpenFileName(const QString&, const QString&, const QList<FileFilter>&, bool) override
    {
        return std::nullopt;
    }
    std::optional<QString> ShowSaveFileName(const QString&, const QString&, const QList<FileFilter>&, const QString&,
                                            const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> ShowFolderPicker(const QString&, const QString&) override { return std::nullopt; }
};

} // namespace

Main::Main(const Services& services, const ShellLinks& links, QObject* parent)
    : Form(QStringLiteral("Main"), parent), strProgramFolder(ProgramFolder()), menus(MainMenuBar()),
      m_services(services), m_links(links)
{
    lstBEDBs.SetColumns({{QString(), 5000}});
    lstBEDBs.SetLabelEdit(1);
    prgCopy.SetVisible(false);
    m_previousMain = SetMainWindow(this);
    IPadsSession& pads = m_services.pads ? *m_services.pads : PadsSessionInForce();
    m_padsWatch = pads.Watch([this] { PadsSession_Change(); });
}

Main::~Main()
{
    if (MainWindow() == this)
        SetMainWindow(m_previousMain);
}

IFileDialogs& Main::Dialogs() const
{
    static NoFileDialogs none;
    return m_services.fileDialogs ? *m_services.fileDialogs : none;
}

bool Main::IsAtonModuleOK() const { return m_links.atonModule && m_links.atonModule->IsAtonModulePathOK(); }

MainMenuItem& Main::Menu(const QString& name) { return MenuItem(menus, name); }

const MainMenuItem& Main::Menu(const QString& name) const { return const_cast<Main*>(this)->Menu(name); }

// ---- Start-up ----

bool Main::Form_Load()
{
    CurrentRun().blnLibLoadClosed = false;
    Caption = ProgramVersionText();
    const QString rememberedCaption = Caption;
    emit changed();

    UpdateFilelist();
    // A back end named on the command line is this run's; otherwise the last run's. A server
    // address is used and shown in its canonical form, never with a password written into it.
    Backend::strCurDBPath = strCommandLineBackEnd.isEmpty() ? ShownBackendName(GetRegSetting(QStringLiteral("DefaultDB")))
                                                            : strCommandLineBackEnd;
    const QString path = Backend::strCurDBPath;

    bool daoOpened = false;
    const DefaultBackEndOpen opened = OpenDefaultBackEnd(path, daoOpened);
    if (opened == DefaultBackEndOpen::EndRun) {
        cmdExit_Click();
        return false;
    }
    // The user chose to go on without it: the box said why, and the activation that follows the
    // load does not ask again; the status line says that nothing is connected.
    m_unconnectedAccepted = opened == DefaultBackEndOpen::Unconnected;
    if (m_unconnectedAccepted)
        lblDBStatus = UnconnectedStatusText(path);
    if (opened == DefaultBackEndOpen::Connected) {
        knownDBs.Read(QStringLiteral("Main-Load"));
        knownDBs.Add(path);
        UpdateMainStatus(path);
    }
    if (opened != DefaultBackEndOpen::Unconnected) {
        Caption = QStringLiteral("Connecting to ") + path + QStringLiteral("...");
        emit changed();
        if (opened != DefaultBackEndOpen::Connected && !ConnectThroughDialog(daoOpened))
            return false;
        Caption = rememberedCaption;
        ReadRunSettings();
    }

    if (!Minimized)
        ArrangeControls();
    m_loaded = true;
    emit changed();
    return true;
}

bool Main::ConnectThroughDialog(bool& daoOpened)
{
    for (;;) {
        bool gaveUp = false;
        QString message;
        if (SelectBackEnd(daoOpened, gaveUp, message))
            return true;
        if (gaveUp) {
            if (!message.isEmpty())
                MsgBox(message);
            cmdExit_Click();
            return false;
        }
        // What the pass found wrong is said in the question's box, once.
        if (!AskForAnotherBackEnd(message)) {
            cmdExit_Click();
            return false;
        }
    }
}

void Main::ReadRunSettings()
{
    RunState& run = CurrentRun();
    if (FindPADSRoot() && FolderExists(run.strPadsRoot)) {
        txbPadsFolder = run.strPadsRoot;
        run.strLibExtension = LibExtensionForPadsRoot(run.strPadsRoot, run.strLibExtension);
    }
    // Without a word from the PADS folder, the session's PADS version gives it.
    if (run.strLibExtension.isEmpty())
        run.strLibExtension = LibExtensionForSession(run.strLibExtension);
    run.blnAtonModuleOK = IsAtonModuleOK();
    const bool debugMode = GetDebugMode();
    run.blnAtonEnabled = debugMode;
    ShowAtonSettingsEntry(debugMode, run.blnAtonModuleOK);
    run.blnUseLog = GetPrefBool(QStringLiteral("UseLog"));
    run.strAtonLogPath = DebugLogFilePath();
    if (GetRegBool(QStringLiteral("UseReplicas")) && m_links.libManage)
        m_links.libManage->ReplicateNow(false);
}

void Main::ShowAtonSettingsEntry(bool atonOn, bool allowed)
{
    MainMenuItem& atonSettings = Menu(QStringLiteral("mnuPadsAtonSettings"));
    if (!atonOn) {
        atonSettings.Enabled = false;
        atonSettings.Visible = false;
    } else if (allowed) {
        atonSettings.Enabled = true;
        atonSettings.Visible = true;
    }
}

bool Main::SelectBackEnd(bool& daoOpened, bool& gaveUp, QString& message)
{
    // New asks for a new back end, and so does the first start's tip (no back end yet): a new name
    // is their answer. Elsewhere a name that names no back end is asked about first.
    const bool newRequested = m_newRequested || (!m_loaded && Backend::strCurDBPath.isEmpty());
    const BackEndPick pick = PickBackEnd(Dialogs(), strProgramFolder, daoOpened, txbServerAddress, newRequested);
    gaveUp = pick.gaveUp;
    message = pick.message;
    if (!pick.accepted)
        return false;
    // A failed field upgrade has shown its own warning; the file is connected and current, so the
    // window shows it rather than the old one.
    UpgradeBEFields(pick.path);
    ShowCurrentBackEnd();
    return true;
}

void Main::UpdateFilelist()
{
    knownDBs.Read(QStringLiteral("Main Load"));
    RefillKnownList();
}

void Main::RefillKnownList()
{
    knownDBs.FillList(lstBEDBs);
    emit changed();
}

void Main::RemoveKnown(const QStringList& entries)
{
    knownDBs.Remove(entries);
    RefillKnownList();
}

bool Main::UpdateMainStatus(const QString& path)
{
    if (!MakeBackEndCurrent(path, QStringLiteral("UpdateMainStatus")))
        return false;
    ShowCurrentBackEnd();
    return true;
}

void Main::ShowCurrentBackEnd()
{
    const QString path = Backend::strCurDBPath;
    // A back end the user made current joins the list file, and the one before it (which the
    // load put on the list) stays there: the next run finds both.
    if (knownDBs.Add(path) && m_loaded)
        knownDBs.Write();
    RefillKnownList();
    FollowCurrentBackEnd(QStringLiteral("updatemainstatus"));
}

void Main::FollowCurrentBackEnd(const QString& caller)
{
    txbCurDB = Backend::strCurDBPath;
    lblDBStatus = Backend::strDBStatus;
    UpdDBstatus(caller);
    // The login's group and its rights are the new back end's: a back end connected after a start
    // without one shows the entries its rights allow, one that allows less hides them. During the
    // load the activation that follows reads them.
    if (m_loaded) {
        if (!UserState::strCurUser.isEmpty())
            UserState::strCurGroup = GetCurrentUserGroup();
        SetMenusForRun();
        ShowLogin();
    }
    ReleasePartBrowserResultSet();
    emit changed();
}

void Main::ShowBackEndStatus()
{
    lblDBStatus = Backend::strDBStatus;
    emit changed();
}

void Main::ShowLogin()
{
    lblLoginstat = QStringLiteral("'") + GetWindowsUserName() + QStringLiteral("' logged in as '") +
                   UserState::strCurUser + QStringLiteral("'. Member of '") + UserState::strCurGroup +
                   QStringLiteral("'.");
}

void Main::ReleasePartBrowserResultSet()
{
    if (m_links.partBrowser && m_links.partBrowser->blnIsActivated())
        m_links.partBrowser->ReleaseAdoRs();
}

// ---- Activation ----

void Main::ShowLatestLoadedDesign()
{
    QString designFile;
    QDateTime fileDate;
    blnLatestProjectVisible = GetLatestLoadedDesign(designFile, fileDate);
    if (blnLatestProjectVisible) {
        txbLatestProject = designFile;
        txbLatestProjectDate = QLocale().toString(fileDate, QLocale::ShortFormat);
    }
}

bool Main::ConnectCurrentBackEnd(const QString& tag12, const QString& tag16, bool& unconnectedSaid)
{
    DbError why;
    if (ReconnectCurrentBackEnd(tag12, tag16, &why)) {
        // A back end the run went on without is connected now: the status line says so.
        if (lblDBStatus == UnconnectedStatusText(Backend::strCurDBPath)) {
            SetDBStatus(Backend::strCurDBPath);
            lblDBStatus = Backend::strDBStatus;
        }
        return true;
    }
    lblDBStatus = UnconnectedStatusText(Backend::strCurDBPath);
    // A server whose loss this command has told already is not asked about again.
    if (unconnectedSaid || why.alreadySaid) {
        unconnectedSaid = true;
        return false;
    }
    unconnectedSaid = GoOnUnconnected(Backend::strCurDBPath, why);
    return false;
}

void Main::Form_Activate()
{
    RunState& run = CurrentRun();
    try {
        run.blnCmdLineRun = false;
        const bool hasCommandLine = !strCommandLine.isEmpty();
        run.blnAtonModuleOK = IsAtonModuleOK();

        // A back end that cannot be connected is asked about once per activation, and not in the
        // one that follows a load whose user chose to go on without it.
        bool unconnectedSaid = std::exchange(m_unconnectedAccepted, false);
        if (!hasCommandLine) {
            if (ConnectCurrentBackEnd(QStringLiteral("Main-Activate 1"), QStringLiteral("Main-Activate 1"), unconnectedSaid)) {
                ShowLatestLoadedDesign();
            } else if (!unconnectedSaid) {
                cmdExit_Click();
                return;
            }
            ShowAtonSettingsEntry(run.blnAtonEnabled, GetDebugMode() || run.blnAtonModuleOK);
        }

        const CommandText command = SplitDebugSuffix(strCommandLine);
        strCommandText = command.text;
        run.blnDebug = command.debug;
        if (GetDebugMode())
            run.strDebugLogPath = DebugLogFilePath();

        if (!ConnectCurrentBackEnd(QStringLiteral("Main-Activate 3"), QStringLiteral("Main-Activate 64"), unconnectedSaid) &&
            !unconnectedSaid) {
            cmdExit_Click();
            return;
        }

        SetMenusForRun();
        ShowLogin();
        run.blnTrackLibPaths = GetRegBool(QStringLiteral("TrackLibPaths"));
        if (blnSkip)
            strCommandText.clear();
        // PADS may have been started or closed since the window was last active.
        if (!hasCommandLine)
            ShowPadsStatusTexts();
        emit changed();

        if (hasCommandLine) {
            if (!m_commandDispatched && !blnSkip) {
                m_commandDispatched = true;
                run.blnCmdLineRun = true;
                DispatchCommandLine(strCommandText, *this, *this, m_links.aton);
            }
        } else if (SharedConnectionOnCurrent()) {
            // Without a back end there is nothing to check: its failure has been said.
            RunStartupChecks(*this, *this, m_links);
        }
        emit changed();
    } catch (const std::exception& e) {
        // The port's own failures carry no error number; 0 keeps the message's shape.
        MsgBox(QStringLiteral("Error 0 ") + QString::fromLocal8Bit(e.what()) +
               QStringLiteral(", activating form 'Main'."));
    }
}

// ---- The back-end list and the status boxes ----

void Main::OpenLibPathsWindow(const QString& caller, bool bDisp, bool disableCloseOnFail)
{
    frmLibSettingsApi* window = m_links.libManage ? m_links.libManage->frmLibSettings() : nullptr;
    if (!window)
        return;
    window->SetFrmCaller(this);
    window->bShowFromDB = true;
    window->optDB = true;
    if (!window->LoadChecks(true, caller, bDisp)) {
        if (disableCloseOnFail)
            window->cmdCloseEnabled = false;
        window->Show();
    }
}

void Main::cmdSelect_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstBEDBs, selected) || selected.isEmpty())
        return;
    const QString candidate = selected.first();
    // A server that does not answer is not gone: the check below says so and the list keeps it.
    if (!IsServerAddress(candidate) && !BackEndExists(candidate)) {
        const MsgAnswer answer =
            MsgBox(QStringLiteral("File ") + Quoted(candidate) + QStringLiteral(" does not exist. Click ") +
                       Quoted(QStringLiteral("OK")) + QStringLiteral(" to remove from list?"),
                   MsgButtons::OKCancel, QStringLiteral("kRV: File not found..."));
        // OK removes the entry; Cancel keeps it and ends here: checking a file that is not there
        // could only ask the same question again.
        if (answer == MsgAnswer::OK)
            RemoveKnown(selected);
        return;
    }
    bool daoOpened = false;
    bool upkeep = true;
    const SchemaGateVerdict verdict = CheckBackEnd(candidate, daoOpened, upkeep);
    // An upgrade only the owner may run, a server that does not answer, a login without rights:
    // the check's one box said why; the back end stays current and listed.
    if (GateToldWhy(verdict))
        return;
    if (verdict == SchemaGateVerdict::Accepted) {
        // The window follows only a back end that could be connected; otherwise everything stays
        // with the one it shows.
        if (!MakeBackEndCurrent(candidate, QStringLiteral("cmdSelect"), true)) {
            MsgBox(QStringLiteral("Could not connect to ") + Quoted(candidate) + QStringLiteral("."));
            return;
        }
        FollowCurrentBackEnd(QStringLiteral("select"));
        RunState& run = CurrentRun();
        run.blnTrackLibPaths = GetRegBool(QStringLiteral("TrackLibPaths"));
        // Shown with its Close button enabled: the user chose this back end on purpose.
        if (run.blnTrackLibPaths)
            OpenLibPathsWindow(QStringLiteral("Main, select db"), false, false);
        emit changed();
        return;
    }
    const MsgAnswer remove =
        MsgBox(QStringLiteral("The database ") + Quoted(candidate) +
                   QStringLiteral(" does not look like a proper back end database. Please try another database or "
                                  "create a new one.") +
                   kCrLf + QStringLiteral("Do you want to remove it from the list?"),
               MsgButtons::YesNo, QStringLiteral("No valid BE database..."));
    if (remove != MsgAnswer::Yes)
        return;
    QStringList now;
    GetSelFrListViewPlain(lstBEDBs, now);
    RemoveKnown(now);
}

void Main::cmdBrowse_Click()
{
    const QString path = BrowseBackEnd(Dialogs(), strProgramFolder, txbServerAddress);
    if (path.isEmpty())
        return;
    knownDBs.AddSorted(path);
    RefillKnownList();
    knownDBs.Write();
    SelectListItemByText(lstBEDBs, path);
    cmdSelect_Click();
}

bool Main::SelectBackEndOrSayWhy(bool& daoOpened, bool& gaveUp)
{
    QString message;
    if (SelectBackEnd(daoOpened, gaveUp, message))
        return true;
    if (!message.isEmpty())
        MsgBox(message);
    return false;
}

void Main::cmdNewDB_Click()
{
    bool daoOpened = false;
    bool gaveUp = false;
    m_newRequested = true;
    const bool made = SelectBackEndOrSayWhy(daoOpened, gaveUp);
    m_newRequested = false;
    if (!made)
        return;
    knownDBs.Write();
    RegisterLoginInBackEnd();
}

void Main::mnuOpenDatabase_Click()
{
    bool daoOpened = false;
    bool gaveUp = false;
    if (!SelectBackEndOrSayWhy(daoOpened, gaveUp))
        return;
    if (CurrentRun().blnTrackLibPaths)
        OpenLibPathsWindow(QStringLiteral("Main, menu"), true, true);
}

void Main::mnuCopyToServer_Click()
{
    QStringList selected;
    const QString file = GetSelFrListViewPlain(lstBEDBs, selected) && !selected.isEmpty() ? selected.first()
                                                                                         : Backend::strCurDBPath;
    const QString address = CopyFileBackEndToServer(file, txbServerAddress, prgCopy, [this] { emit changed(); });
    if (address.isEmpty())
        return;
    knownDBs.AddSorted(address);
    RefillKnownList();
    knownDBs.Write();
    SelectListItemByText(lstBEDBs, address);
    emit changed();
}

void Main::lstBEDBs_KeyUp(int keyCode)
{
    if (keyCode != kKeyDelete)
        return;
    QStringList selected;
    if (!GetSelFrListViewPlain(lstBEDBs, selected) || selected.isEmpty())
        return;
    RemoveKnown(selected);
}

void Main::lstBEDBs_OLEDragDrop(const QStringList& files)
{
    QStringList refused;
    for (const QString& file : SortOutBackEnds(files, refused))
        knownDBs.Add(file);
    RefillKnownList();
    knownDBs.Write();
    ReportRefusedBackEnds(refused);
}

void Main::txbCurDB_Click()
{
    const QString path = txbCurDB;
    // A database on a server is no file a desktop program could open.
    if (IsServerAddress(path))
        return;
    const MsgAnswer answer = MsgBox(QStringLiteral("Open the file '") + path +
                                        QStringLiteral(" with the windows app associated to the extension?"),
                                    MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes && m_services.desktop)
        OpenWithDefaultProgramOrSay(m_services.desktop, path);
}

bool Main::SelectListItemByText(ListViewModel& list, const QString& text)
{
    for (int row = 0; row < list.Count(); ++row) {
        if (list.Item(row).Text == text) {
            list.SetSelected(row, true);
            return true;
        }
    }
    return false;
}

void Main::UpdPADSstatus()
{
    const bool aton = CurrentRun().blnAtonEnabled || GetPrefValue(QStringLiteral("PADSAton")).startsWith(u'1');
    for (const char* name : {"mnuAtonDocLogic", "mnuPadsAtonSettings", "mnuAton"})
        Menu(QString::fromLatin1(name)).Visible = aton;
    ShowPadsStatusTexts();
    emit changed();
}

void Main::ShowPadsStatusTexts()
{
    const PadsStatusTexts status = ReadPadsStatus();
    txbLogicStatus = status.logic;
    txbLayoutstatus = status.layout;
    txbPadsFolder = status.folder;
}

void Main::PadsSession_Change()
{
    if (!Visible())
        return;
    const PadsStatusTexts status = ReadPadsStatus();
    if (status.logic == txbLogicStatus && status.layout == txbLayoutstatus && status.folder == txbPadsFolder)
        return;
    txbLogicStatus = status.logic;
    txbLayoutstatus = status.layout;
    txbPadsFolder = status.folder;
    emit changed();
}

// ---- The size check ----

void Main::cmdTst_Click() { RunSizeCheck(m_links.partBrowser); }

// ---- The frame ----

void Main::UpdDBstatus(const QString& sCaller)
{
    Q_UNUSED(sCaller);
    BackendCounts counts;
    DbError err;
    if (!ReadBackendCounts(counts, &err)) {
        MsgBox(QStringLiteral("Could not check item count in database, error: ") + QString::number(err.number) +
               QStringLiteral(", ") + err.description);
        return;
    }
    lngParttypeCount = counts.parttypes;
    lngDecalCount = counts.decals;
    txbParttypeCount = QString::number(counts.parttypes);
    txbDecalCount = QString::number(counts.decals);
    txbLibCount = QString::number(counts.libraries);
    emit changed();
}

void Main::SetMenusForRun()
{
    RunState& run = CurrentRun();
    run.blnAtonEnabled = run.blnAtonModuleOK && GetPrefValue(QStringLiteral("PADSAton")).startsWith(u'1');
    ApplyMenuRights();
    emit changed();
}

void Main::ApplyMenuRights() { korvane::ApplyMenuRights(menus); }

void Main::ArrangeControls()
{
    if (blnCompact)
        return;
    // Each correction of the size arranges again, as the resize it causes would.
    if (Height < kMinHeight)
        Height = kMinHeight;
    if (Width < kMinWidth)
        Width = kMinWidth;
    lngNormalHeight = Height;
}

void Main::Form_Resize(qint32 width, qint32 height)
{
    Width = width;
    Height = height;
    if (!Minimized)
        ArrangeControls();
    emit changed();
}

void Main::mnuResize_Click()
{
    MainMenuItem& toggle = Menu(QStringLiteral("mnuResize"));
    if (!blnCompact) {
        lngNormalHeight = Height;
        blnCompact = true;
        Height = kCompactHeight;
        toggle.caption = QStringLiteral("+>>");
        SetWindowTopmost(this, true, 0, 0);
    } else {
        blnCompact = false;
        Height = lngNormalHeight > 0 ? lngNormalHeight : kRestoreHeight;
        toggle.caption = QStringLiteral("<<-");
        SetWindowTopmost(this, false, 0, 0);
    }
    emit changed();
}

void Main::cmdExit_Click()
{
    // Nothing is released before the user has decided about the windows' unsaved edits: Cancel
    // leaves the part browser with its result set.
    if (!Windows().MayEndRun())
        return;
    if (m_links.partBrowser)
        m_links.partBrowser->ReleaseAdoRs();
    UnloadAllForms(true);
}

void Main::Form_Unload()
{
    if (m_links.partBrowser)
        m_links.partBrowser->ReleaseAdoRs();
    ReleaseSharedConnection();
}

void Main::Unref(QPointer<Form>& frm)
{
    if (frm)
        Windows().Unload(frm);
    frm.clear();
}

} // namespace korvane
