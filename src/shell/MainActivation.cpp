// The main window's activation: the login line, the connection, the menu state, and then either
// the command line that a PADS launch script or the Aton system passed, or the start-up checks.
//
// The command line is dispatched once per run. Every window that returns to the main window sets
// blnSkip and shows it, which activates it again; dispatching again there would reopen the window
// the user just closed (the variant manager of "VariantsLogic" would never let the user reach the
// main window). A run started with a command line stays one: the start-up checks never run in it.

#include "shell/Main.h"

#include "aton/workflows/AtonDocOpen.h"
#include "aton/workflows/AtonModuleCheck.h"
#include "browser/PartBrowserOpen.h"
#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/RecordsetHelpers.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "common/RegistrySettings.h"
#include "database/SavedQueries.h"
#include "database/Users.h"
#include "library/manage/LibLoadOpen.h"
#include "library/manage/LibManageServices.h"
#include "pads/PadsSessions.h"
#include "reports/ReportWindowsOpen.h"
#include "variants/model/VariantManagerOpen.h"

#include <QFileInfo>
#include <QLocale>

#include <stdexcept>

namespace korvane {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// Matched with exact case at the very end of the command line. Form_Activate cuts these four
// characters and the one separator before them.
const QString kDebugSuffix = QStringLiteral("True");

// Compares absolute paths as text, so a relative and a full spelling of one path match. An empty
// path matches nothing, not even another empty one, so an unset back end is not taken for one that
// is already open.
bool SameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
} // namespace

// Drops the program's own name and joins the rest with single spaces: program, "PartBrowser",
// "True" gives "PartBrowser True". With no arguments the result is empty, which Form_Activate
// takes as a run without a command line.
QString Main::CommandLineFromArguments(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ');
}

// True means that the activation may go on, which includes the user's OK to going on unconnected.
// False is returned after Cancel, when cmdExit_Click has already run, so the caller must stop at
// once.
bool Main::ReconnectSharedConnection(const QString& tag12, const QString& tag16)
{
    // Reopening would invalidate the queries and models that open windows hold on the connection.
    if (adoConn().isOpen() && SameFile(ConnectionFilePath(adoConn()), Backend::strCurDBPath))
        return true;
    // The two providers are tried in order. The short-circuit leaves ACE16 untouched once ACE12
    // has connected.
    if (SetDBConnACE12(Backend::strCurDBPath, tag12) || SetDBConnACE16(Backend::strCurDBPath, tag16))
        return true;
    const MsgAnswer answer = MsgBox(QStringLiteral("Could not establish adodb connection to database ") +
                                        Backend::strCurDBPath + QStringLiteral("'.") + kCrLf +
                                        QStringLiteral("Click 'Cancel' to exit."),
                                    MsgButtons::OKCancel);
    if (answer == MsgAnswer::Cancel) {
        cmdExit_Click();
        return false;
    }
    return true;
}

// When no design is found the two texts keep their old values; the visible flag alone tells the
// view not to show them.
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

// Runs in a fixed order: connection, command text and debug state, connection again through
// ReconnectSharedConnection, menus and login line, then the dispatch or the checks. It can run
// many times in one run, so each step must bear repeating. A std::exception from any step ends in
// the message box below, and the steps after it are skipped.
void Main::Form_Activate()
{
    RunState& run = CurrentRun();
    try {
        // Cleared at every activation and set again just before the dispatch, so a later
        // activation of the same run leaves it false.
        run.blnCmdLineRun = false;
        // Taken from strCommandLine, not from strCommandText, which is emptied once blnSkip is
        // set. That keeps a command-line run out of the start-up checks after its window has
        // closed.
        const bool hasCommandLine = !strCommandLine.isEmpty();
        run.blnAtonModuleOK = IsAtonModulePathOK();

        if (!hasCommandLine) {
            // A connection already open on the current back end is kept as it is, and the latest
            // design is read through it without opening anything.
            const bool wasOpen = adoConn().isOpen() && SameFile(ConnectionFilePath(adoConn()), Backend::strCurDBPath);
            if (wasOpen || SetDBConnACE12(Backend::strCurDBPath, QStringLiteral("Main-Activate 1"))) {
                ShowLatestLoadedDesign();
            } else if (!SetDBConnACE16(Backend::strCurDBPath, QStringLiteral("Main-Activate 1"))) {
                const MsgAnswer answer = MsgBox(QStringLiteral("Could not establish adodb connection to database ") +
                                                    Backend::strCurDBPath + QStringLiteral("'.") + kCrLf +
                                                    QStringLiteral("Click 'Cancel' to exit."),
                                                MsgButtons::OKCancel);
                if (answer == MsgAnswer::Cancel) {
                    cmdExit_Click();
                    return;
                }
            }
            MainMenuItem& atonSettings = Menu(QStringLiteral("mnuPadsAtonSettings"));
            // Three outcomes: without Aton the entry is hidden; with Aton and either debug mode or
            // a good module path it is shown; with Aton and neither of these it keeps the state it
            // had.
            if (!run.blnAtonEnabled) {
                atonSettings.Enabled = false;
                atonSettings.Visible = false;
            } else if (GetDebugMode() || run.blnAtonModuleOK) {
                atonSettings.Enabled = true;
                atonSettings.Visible = true;
            }
        }

        // The debug suffix is cut before the mode word is compared, so "PartBrowser True" still
        // opens the part browser.
        strCommandText = strCommandLine;
        // "PartBrowser True" has 16 characters and loses 5, the suffix and its space, leaving
        // "PartBrowser". A bare "True" has 4, so the lower bound applies and the text becomes
        // empty; it still counts as a run with a command line.
        if (strCommandLine.endsWith(kDebugSuffix)) {
            run.blnDebug = true;
            strCommandText.chop(qMin<qsizetype>(kDebugSuffix.size() + 1, strCommandText.size()));
        } else {
            run.blnDebug = false;
        }
        if (GetDebugMode())
            run.strDebugLogPath = DebugLogFilePath();

        if (!ReconnectSharedConnection(QStringLiteral("Main-Activate 3"), QStringLiteral("Main-Activate 64")))
            return;

        // Comes after the connection, since the group's menu rights are read from the back end.
        SetMenusForRun();
        lblLoginstat = QStringLiteral("'") + GetWindowsUserName() + QStringLiteral("' logged in as '") +
                       UserState::strCurUser + QStringLiteral("'. Member of '") + UserState::strCurGroup +
                       QStringLiteral("'.");
        run.blnTrackLibPaths = GetRegBool(QStringLiteral("TrackLibPaths"));
        // blnSkip marks a return from another window: the text is emptied so that no window opened
        // later is handed the old command.
        if (blnSkip)
            strCommandText.clear();
        // Lets the view draw the login line and the menus before the steps below, which may open
        // windows or wait in message boxes. The second signal below covers what those steps
        // changed.
        emit changed();

        if (hasCommandLine) {
            if (!m_commandDispatched && !blnSkip) {
                // Set before the dispatch, not after it: the dispatch hides this window and shows
                // others, and an activation arriving meanwhile must not dispatch a second time. A
                // dispatch that throws is not repeated either.
                m_commandDispatched = true;
                run.blnCmdLineRun = true;
                DispatchCommandLine();
            }
        } else {
            RunStartupChecks();
        }
        emit changed();
    } catch (const std::exception& e) {
        // The port's own failures carry no error number; 0 keeps the message's shape.
        MsgBox(QStringLiteral("Error 0 ") + QString::fromLocal8Bit(e.what()) +
               QStringLiteral(", activating form 'Main'."));
    }
}

// Null when the window cannot be loaded, so callers test the result before using it. The miss is
// logged in a debug run and is otherwise silent.
Form* Main::TargetWindow(const QString& name)
{
    if (Form* form = LoadWindow(name))
        return form;
    RunState& run = CurrentRun();
    // Either the command line's suffix or the general debug mode turns logging on. The suffix
    // alone leaves strDebugLogPath unset here, hence the fallback to the default path.
    if (run.blnDebug || GetDebugMode())
        AppendToLog(QStringLiteral("Main: window '") + name + QStringLiteral("' is not available in this build."),
                    run.strDebugLogPath.isEmpty() ? DebugLogFilePath() : run.strDebugLogPath);
    return nullptr;
}

// Answers without loading the window when it exists, so the dispatch can decide before it hides
// the main window.
bool Main::TargetAvailable(const QString& name)
{
    if (CanLoadWindow(name))
        return true;
    TargetWindow(name); // writes the debug-log line
    return false;
}

// Apart from the "BOM" prefix, mode words must match whole and with exact case. Each recognised
// word returns from its own branch, so the length test at the end sees just the text that no
// branch took.
void Main::DispatchCommandLine()
{
    RunState& run = CurrentRun();
    // A reference, not a copy: it follows any change made to strCommandText while the dispatch
    // runs.
    const QString& word = strCommandText;
    if (word.startsWith(QStringLiteral("BOM"))) {
        if (IAtonServices* aton = AtonServices())
            aton->ShowProjectItemCodes(word);
        return;
    }

    // A mode word whose window this build lacks leaves the main window as it is, so that the run
    // never goes on without a visible window.
    const auto hideFor = [this](const QString& name, bool fromCmdline) -> Form* {
        // Tested before blnFrCmdline is set and before Hide, so a refusal changes nothing.
        if (!TargetAvailable(name))
            return nullptr;
        if (fromCmdline)
            blnFrCmdline = true;
        Hide();
        return TargetWindow(name);
    };

    if (word == QLatin1String("ReportsLogic") || word == QLatin1String("ReportsLayout")) {
        if (Form* writer = hideFor(QStringLiteral("frmReportWriter"), true)) {
            // The application is chosen before Show, so the writer appears with it already set. A
            // window without this interface is still shown.
            if (auto* api = dynamic_cast<frmReportWriterApi*>(writer)) {
                if (word == QLatin1String("ReportsLogic"))
                    api->optLogic_Click();
                else
                    api->optLayout_Click();
            }
            writer->Show();
            // Set inside the branch, so a window that could not be opened leaves the flag as it
            // was.
            run.blnEndWhenDone = true;
        }
        return;
    }
    if (word == QLatin1String("PartBrowser")) {
        if (Form* browser = hideFor(QStringLiteral("frmPartFinder"), true)) {
            if (auto* api = dynamic_cast<frmPartFinderApi*>(browser))
                api->blnSortAsc = true;
            browser->Show();
            run.blnEndWhenDone = true;
        }
        return;
    }
    if (word == QLatin1String("VariantsLogic") || word == QLatin1String("VariantsLayout")) {
        // Unlike the other modes, the window is shown first and loaded afterwards, and
        // blnEndWhenDone is left alone because the user may go back to the main window from here.
        if (Form* manager = hideFor(QStringLiteral("frmVariantManager"), true)) {
            manager->Show();
            if (auto* api = dynamic_cast<frmVariantManagerApi*>(manager))
                api->CallLoadData(word == QLatin1String("VariantsLogic") ? QStringLiteral("Logic")
                                                                         : QStringLiteral("Layout"));
            manager->SetFocus();
        }
        return;
    }
    if (word == QLatin1String("Verify") || word == QLatin1String("NewPart")) {
        const QString name = word == QLatin1String("Verify") ? QStringLiteral("frmDesignVerifyNew")
                                                              : QStringLiteral("frmAddNewPartviaAton");
        if (Form* window = hideFor(name, true)) {
            window->Show();
            run.blnEndWhenDone = true;
        }
        return;
    }

    // The document window's words. Shown: the command text and the application are set before
    // the window shows, because showing it runs its own activation, which acts on them.
    enum class App { Logic, Layout };
    // The call made on the document window last, after the application is set and after Show where
    // the word asks for it.
    enum class Then { Nothing, RegisterDoc, OpenMainDocWindow, OpenItemMainwindow, OpenDoc, ComponentInfo };
    struct DocWord {
        const char* word;
        bool shown;
        bool handsText;
        App app;
        Then then;
    };
    // One row per word; the words differ and are compared whole, so row order does not matter.
    // "RegLogicDoc" hands over the text, picks Logic with intApp 1, shows the window, then calls
    // RegisterDoc. "OpenLayoutDoc" picks Layout with intApp 2 and calls cmdOpenDoc_Click without a
    // Show here.
    static const DocWord docWords[] = {
        {"LogicDoc", true, true, App::Logic, Then::Nothing},
        {"RegLogicDoc", true, true, App::Logic, Then::RegisterDoc},
        {"RelLogicDoc", true, true, App::Logic, Then::Nothing},
        {"OpenMainLogic", false, false, App::Logic, Then::OpenMainDocWindow},
        {"OpenLayoutDoc", false, false, App::Layout, Then::OpenDoc},
        {"OpenMainLayout", false, false, App::Layout, Then::OpenMainDocWindow},
        {"OpenMainItemLogic", false, false, App::Logic, Then::OpenItemMainwindow},
        {"ComponentMainInformationLo", false, false, App::Logic, Then::ComponentInfo},
        {"OpenMainItemLayout", false, false, App::Layout, Then::OpenItemMainwindow},
        {"RegLayoutDoc", true, true, App::Layout, Then::Nothing},
        // Loaded without being shown or told the word, it would leave the run with no visible
        // window: it opens like "RegLayoutDoc", for the document window acts on it.
        {"RelLayoutDoc", true, true, App::Layout, Then::Nothing},
    };
    for (const DocWord& entry : docWords) {
        if (word != QLatin1String(entry.word))
            continue;
        // Passing false leaves blnFrCmdline untouched for the document window; the main window is
        // still hidden.
        Form* doc = hideFor(QStringLiteral("frmAtonDoc"), false);
        if (!doc)
            return;
        auto* api = dynamic_cast<frmAtonDocApi*>(doc);
        if (api) {
            if (entry.handsText)
                api->sKomentorivi = strCommandText;
            if (entry.app == App::Logic) {
                api->optLogic_Click();
                api->intApp = 1;
            } else {
                api->optLayout_Click();
                api->intApp = 2;
            }
        }
        if (entry.shown)
            doc->Show();
        if (api) {
            switch (entry.then) {
            case Then::Nothing: break;
            case Then::RegisterDoc: api->RegisterDoc(); break;
            case Then::OpenMainDocWindow: api->OpenMainDocWindow(); break;
            case Then::OpenItemMainwindow: api->OpenItemMainwindow(); break;
            case Then::OpenDoc: api->cmdOpenDoc_Click(); break;
            case Then::ComponentInfo: api->cmdOpenComponentMainInformation_Click(); break;
            }
        }
        run.blnEndWhenDone = true;
        return;
    }

    // Anything else longer than 30 characters is an Aton command message for the open design.
    if (word.size() > 30) {
        // The length is that of the text after the debug suffix is cut, and exactly 30 characters
        // is still too short. The main window stays visible, and shorter unknown text is ignored.
        // A window that is missing gives a null cast and is passed over.
        if (auto* api = dynamic_cast<frmAtonDocApi*>(TargetWindow(QStringLiteral("frmAtonDoc"))))
            api->UpdateAtonFields(strCommandText, false);
    }
}

// Runs at every activation of a run without a command line. The order matters: a missing query
// that cannot be created ends the checks before the counts are read, and the library update at the
// end depends on the path check before it.
void Main::RunStartupChecks()
{
    RunState& run = CurrentRun();
    if (!TestOpenSql(QStringLiteral("qryAttrsCrosstab")) && !AddAttrsCrosstabQuery()) {
        MsgBox(QStringLiteral("Could not create crosstab query for PADS attributes. Make sure that you have exclusive "
                              "access to the backend database and retry."),
               MsgButtons::OK, QStringLiteral("Query missing from BE..."));
        return;
    }
    UpdDBstatus(QStringLiteral("formActivate"));

    if (GetPrefValue(QStringLiteral("AtonLibStartupCheck")) == QLatin1String("1")) {
        QString reason;
        // Without the Aton services the check is passed over silently. `reason` is filled by the
        // failed check and opens the question put to the user.
        if (IAtonServices* aton = AtonServices(); aton && !aton->CheckAtonLibFileDate(reason)) {
            const MsgAnswer answer =
                MsgBox(reason + QStringLiteral(" (message from startup checks). Click Yes to open the Aton Doc "
                                               "dialog or No to pass."),
                       MsgButtons::YesNo, QStringLiteral("Aton Lib update request"));
            if (answer == MsgAnswer::Yes) {
                if (Form* doc = TargetWindow(QStringLiteral("frmAtonDoc")))
                    doc->Show();
            }
        }
    }

    ILibManageServices* libs = LibManageServices();
    frmLibSettingsApi* paths = libs ? libs->frmLibSettings() : nullptr;
    run.blnTrackLibPaths = GetRegBool(QStringLiteral("TrackLibPaths"));
    // Needs tracking switched on, no request to ignore the check, and a library settings window to
    // do it. The caller and the database options are set before LoadChecks, and blnLibPathsOK is
    // read after it.
    if (run.blnTrackLibPaths && !run.blnIgnoreLibPathCheck && paths) {
        paths->SetFrmCaller(this);
        paths->bShowFromDB = true;
        paths->optDB = true;
        paths->SetINis();
        paths->LoadChecks(true, QStringLiteral("Main, activate"), true);
        if (!paths->blnLibPathsOK) {
            // Set before Show, so the window opens with Close disabled while the paths are not in
            // order.
            paths->cmdCloseEnabled = false;
            paths->Show();
        }
    }

    run.blnChecklibdates = GetRegBool(QStringLiteral("Checklibdates"));
    // False also when there is no settings window. With tracking on, that stops the library update
    // below; with tracking off, the path result plays no part.
    const bool pathsOK = paths && paths->blnLibPathsOK;
    if (!run.blnChecklibdates || (run.blnTrackLibPaths && !pathsOK))
        return;
    std::shared_ptr<ILogicApplication> logic;
    // Serves here as a test that Logic is running; the object it hands back is not used further.
    if (!GetLogicApp(logic)) {
        MsgBox(QStringLiteral("Automatic db update setting selected but Logic not running. DB update skipped."),
               MsgButtons::OK, QStringLiteral("No Logic..."));
        return;
    }
    Form* libLoad = TargetWindow(QStringLiteral("frmLibLoad"));
    // Casting a null window gives null, so this one test covers both a missing window and one
    // without the interface.
    auto* api = dynamic_cast<frmLibLoadApi*>(libLoad);
    if (!api)
        return;
    api->updX(false, true, false);
    UpdPADSstatus();
    // updX runs first, and the flags are read after it. The window opens when libraries have
    // changed and the user has not already closed it in this run, which would otherwise bring it
    // back at each activation.
    if (run.blnLibsChanged && !run.blnLibLoadClosed) {
        libLoad->frmCaller = this;
        libLoad->Show();
        // The setting is compared as text, and "-1" is the value that turns automatic updating on.
        // The update also needs blnPadsSessionLibs, and it starts after the window is shown.
        if (GetRegSetting(QStringLiteral("AutoupdateLibDB")) == QLatin1String("-1") && run.blnPadsSessionLibs)
            api->UpdateChangedLibs();
    }
}

} // namespace korvane
