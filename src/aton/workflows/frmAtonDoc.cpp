/*
 * Runs the Aton document window: loading, activation, the design panel, clicks and command words.
 * Form_Load sets up the client and the rights. Form_Activate then rereads the settings, picks the
 * application, refreshes the panel and, last, acts on a command word not yet handled. Showstatus
 * branches on intApp (1 Logic, 2 Layout), which the option handlers keep in step with the two
 * option buttons. Clicks arrive in Click by control name and run from a table of handlers, with
 * session errors caught in one place. The broker client belongs to the run; Client() and
 * m_clientReleased track whether this window still has to release it.
 */
#include "aton/workflows/frmAtonDoc.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonSettings.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonDocSupport.h"
#include "aton/workflows/AtonDocTexts.h"
#include "aton/workflows/AtonMessageChecks.h"
#include "aton/workflows/AtonRequests.h"
#include "aton/workflows/frmAtonSetup.h"
#include "common/Clock.h"
#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "database/MenuRights.h"
#include "database/Preferences.h"
#include "pads/ComponentAttrValues.h"
#include "pads/DesignFieldOps.h"
#include "pads/PadsMacroFile.h"
#include "pads/PadsSessions.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTimer>

namespace korvane {

using namespace atondoc;

// Construction attaches the answer handlers but asks for no client; that happens in Form_Load or
// at the first call of Client(). The run is held by reference, so it has to outlive the window.
frmAtonDoc::frmAtonDoc(const Services& services, AtonRun& run, QObject* parent)
    : Form(kAtonDocWindowName, parent), m_services(services), m_run(run)
{
    // The request chains answer through the run's handlers; a window that came first may have
    // attached its own for its kind, which stays.
    if (!m_run.AnswerHandler(QStringLiteral("RegisterDoc")))
        InstallAtonRequestHandlers(m_run);
    chkIncludeBom = true;
}

// Closing and unloading release the client themselves and set the flag. Client() clears it again,
// so a client fetched after an unload is still released here.
frmAtonDoc::~frmAtonDoc()
{
    if (!m_clientReleased)
        m_run.ReleaseAtonClient();
}

// The copy and the probe are two separate files in the temp folder: UpdateAtonFields tests the
// probe and writes the message to the copy.
QString frmAtonDoc::MessageCopyFile() { return GetTempFolder() + QStringLiteral("/$$$qx.xml"); }
QString frmAtonDoc::MessageProbeFile() { return GetTempFolder() + QStringLiteral("/$$$qxtmp.xml"); }
QString frmAtonDoc::TestMessageFile() { return UserDataFile(QStringLiteral("atontestmessage.xml")); }

// Gives the message boxes a name to show: a setting of "C:/aton/module.exe" yields "module.exe",
// and an empty setting yields a general phrase so that the sentence still reads.
QString frmAtonDoc::ModuleFileName()
{
    const QString path = AtonSetting(QStringLiteral("padsupdatepath"));
    return path.isEmpty() ? QStringLiteral("the Aton interface module") : QFileInfo(path).fileName();
}

// ---- loading, activation, unloading

void frmAtonDoc::Form_Load()
{
    // The registry is written only when the stored folder differs, for instance after the program
    // was moved.
    const QString folder = KorvaneExeFolder();
    if (GetRegSetting(QStringLiteral("krvpath")) != folder)
        SaveRegSetting(QStringLiteral("krvpath"), folder);
    m_run.NewAtonClient();
    chkManualBom = GetManualBomUpload();
    ApplyMenuRights();
    Caption = QStringLiteral("Document-Aton window, V ") + ProgramVersion();
    emit changed();
}

// Each lookup falls back to false, so a right missing from the result hides its control. The
// manual BOM box has no right of its own and follows the debug right. Form_Activate later sets the
// debug box and the new-part button again from the debug mode.
void frmAtonDoc::ApplyMenuRights()
{
    // An empty login name becomes the logon name; a right without a row is granted.
    const QHash<QString, bool> rights = ResolveMenuRights({kRightSettings, kRightNewPart, kRightDebug});
    mnuAtonSettingsVisible = rights.value(kRightSettings, false);
    cmdNewpartVisible = rights.value(kRightNewPart, false);
    chkDebugVisible = rights.value(kRightDebug, false);
    chkManualBomVisible = chkDebugVisible;
}

// The order matters. Showstatus needs the application from ChooseApplication and the attribute
// name from ReadStatusAttrName, and a command word can start a request, so the base URL and the
// log path are put into the run before it.
void frmAtonDoc::Form_Activate()
{
    RunState& run = CurrentRun();
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    CheckModulePath();
    CheckBomFolder();
    ChooseApplication();
    ReadStatusAttrName();
    // The stored debug mode decides here, not the box on the window. Outside debug mode the BOM
    // box is hidden and ticked again, so a tick cleared earlier cannot stay cleared where the user
    // no longer sees it.
    if (GetDebugMode()) {
        run.blnDebug = true;
        chkDebug = true;
        chkDebugVisible = true;
        chkIncludeBomVisible = true;
        cmdManualBomVisible = true;
        cmdNewpartVisible = true;
    } else {
        chkDebug = false;
        chkDebugVisible = false;
        run.blnDebug = false;
        chkIncludeBomVisible = false;
        chkIncludeBom = true;
        cmdManualBomVisible = false;
        cmdNewpartVisible = false;
    }
    // Despite the name of the setting, its value is used as the whole base URL, not as a port
    // added to the default. The default applies only when the setting is empty.
    const QString port = AtonSetting(QStringLiteral("AtonBrokerIPPort"));
    run.strAtonBaseURL = port.isEmpty() ? kAtonDefaultBaseURL : port;
    run.strAtonLogPath = DebugLogFile();
    Showstatus();
    // Last, because the word may run a whole operation, which should find the panel and the run's
    // settings up to date.
    HandleCommandWord();
}

// Only informs the user: the path goes into the run even when it is empty or its file is missing,
// and activation continues either way.
void frmAtonDoc::CheckModulePath()
{
    const QString path = AtonSetting(QStringLiteral("padsupdatepath"));
    CurrentRun().strAtonModulePath = path;
    const QString name = ModuleFileName();
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("The path to ") + name + QStringLiteral(" file not found. Please install and launch ") + name +
               QStringLiteral(" once and retry."));
    } else if (!FileExists(path)) {
        MsgBox(QStringLiteral("The file ") + name + QStringLiteral(" file was not found from:") + QLatin1Char('\n') + path +
               QLatin1Char('.') + QLatin1Char('\n') + QStringLiteral("Please install and launch ") + name +
               QStringLiteral(" once and retry."));
    }
}

// Runs at each activation, so a folder corrected in the settings window enables the document
// buttons on return without reloading this window.
void frmAtonDoc::CheckBomFolder()
{
    const QString folder = AtonSetting(QStringLiteral("AtonXMLinFolder"));
    if (folder.isEmpty()) {
        EnableDocButtons(false);
        MsgBox(QStringLiteral("A Folder for Aton BOM not defined. Please open Aton Settings, check and retry."));
    } else if (FolderExists(folder)) {
        EnableDocButtons(true);
    } else {
        EnableDocButtons(false);
        MsgBox(QStringLiteral("Folder '") + folder +
               QStringLiteral("' for Aton BOM does not exist. Please check Aton Settings and retry."));
    }
}

// An application already chosen is kept: 1 means Logic and any other nonzero value is shown as
// Layout. Only with intApp at 0 are the sessions probed, Logic first, so Logic wins when both run.
// With neither running, intApp stays 0 and the option buttons keep their state.
void frmAtonDoc::ChooseApplication()
{
    if (intApp == 1) {
        optLogic = true;
        optLayout = false;
        chkIncludeBomVisible = true;
        chkIncludeBom = true;
    } else if (intApp != 0) {
        optLogic = false;
        optLayout = true;
        chkIncludeBomVisible = false;
    } else if (IsLogicRunning()) {
        intApp = 1;
        chkIncludeBom = true;
        optLogic = true;
        optLayout = false;
    } else if (IsLayoutRunning()) {
        intApp = 2;
        chkIncludeBomVisible = false;
        optLogic = false;
        optLayout = true;
    }
}

// An empty setting is filled with the default and stored, so code that reads the setting directly
// finds the same name as m_statusAttrNm.
void frmAtonDoc::ReadStatusAttrName()
{
    m_statusAttrNm = AtonSetting(QStringLiteral("AtonStatusAttrNm"));
    if (m_statusAttrNm.isEmpty()) {
        m_statusAttrNm = kDefaultStatusAttr;
        SetAtonSetting(QStringLiteral("AtonStatusAttrNm"), m_statusAttrNm);
    }
}

void frmAtonDoc::HandleCommandWord()
{
    // One hand-over, one run of its word: an activation on return from another window finds the
    // word handled. A different word is a new hand-over.
    if (m_wordHandled && sKomentorivi == m_handledWord)
        return;
    // Marked before the operation starts, so an activation that arrives while it is still running,
    // after a message box for instance, does not start it a second time. For example, "LogicDoc"
    // followed by "RelLogicDoc" runs both, while "LogicDoc" on two activations in a row runs once.
    m_wordHandled = true;
    m_handledWord = sKomentorivi;
    const QString& word = sKomentorivi;
    if (word == QLatin1String("LogicDoc"))
        cmdOpenDoc_Click();
    else if (word == QLatin1String("OpenMainLogic"))
        OpenMainDocWindow();
    else if (word == QLatin1String("RegLayoutDoc"))
        RegisterDoc();
    else if (word == QLatin1String("RelLogicDoc") || word == QLatin1String("RelLayoutDoc"))
        cmdRelDoc_Click();
    // "RegLogicDoc": the main window called RegisterDoc, which sent the registration.
}

// The main window is shown first, so that the user has a window left once this one is unloaded.
// The flag keeps the destructor from releasing the client again.
void frmAtonDoc::cmdClose_Click()
{
    ShowMainWindow();
    m_run.ReleaseAtonClient();
    m_clientReleased = true;
    Windows().Unload(this);
}

// A command-line run has no window to go back to, so the program ends here and the caller is not
// shown. Otherwise the caller comes back, provided it still exists, and is then forgotten so that
// a second unload does not show it again.
void frmAtonDoc::Form_Unload()
{
    m_run.ReleaseAtonClient();
    m_clientReleased = true;
    if (CurrentRun().blnCmdLineRun) {
        ExitProgram();
        return;
    }
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller.clear();
    }
}

void frmAtonDoc::cmdExit_Click()
{
    ExitProgram();
}

// Does nothing when the main window is not loaded; it is looked up, not created.
void frmAtonDoc::ShowMainWindow()
{
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
}

void frmAtonDoc::mnuMain_Click()
{
    // Set before the main window is shown, so that whatever showing it triggers already sees the
    // flag. This window is only hidden: its client and the handled command word stay.
    if (MainWindowApi* main = MainWindow())
        main->blnSkip = true;
    Hide();
    if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
}

// If the settings window cannot be loaded, this one stays visible; hiding first would leave the
// user without a window. The caller is set before Show so that the settings window knows where to
// return.
void frmAtonDoc::mnuAtonSettings_Click()
{
    Form* settings = LoadWindow(kAtonSetupWindowName);
    if (!settings)
        return;
    settings->frmCaller = this;
    settings->Show();
    Hide();
}

// A fields window already on screen is left alone, with the caller it has. Unlike the settings and
// new-part windows, it opens beside this window, which stays visible.
void frmAtonDoc::mnuFields_Click()
{
    const QString name = QStringLiteral("frmPADSFields");
    if (Form* open = Windows().Find(name); open && open->Visible())
        return;
    if (Form* fields = LoadWindow(name)) {
        fields->frmCaller = this;
        fields->Show();
    }
}

void frmAtonDoc::cmdNewpart_Click()
{
    Form* newPart = LoadWindow(kAtonNewPartWindowName);
    if (!newPart)
        return;
    newPart->frmCaller = this;
    newPart->Show();
    Hide();
}

// ---- the run's end on a failure path

void frmAtonDoc::EndCommandWordRun()
{
    // Without the mark this does nothing, so operations may call it on a failure path whether a
    // button or a command word started them. The mark is read when the lambda runs, not when it is
    // made. The timer has this window as its context, so a window destroyed first drops the
    // pending call.
    const auto end = [] {
        if (!CurrentRun().blnEndWhenDone)
            return;
        ExitProgram();
    };
    // A shown window was handed its word before the main window marked the run ("RegLogicDoc":
    // its registration runs with the mark still clear), or works for a button: the mark is read
    // now. A hidden window works for a word the main window marks once the operation it called
    // has returned, so the mark is read when control is back in the event loop.
    if (Visible())
        end();
    else
        QTimer::singleShot(0, this, end);
}

// ---- status and design panel

void frmAtonDoc::SetStat(const QString& sStatus)
{
    lblStatus = sStatus;
    emit changed();
}

// Values live either in the board's own attributes or on a component of the holder part type, and
// this method hides the difference from the panel. The found flag is not passed on: callers see
// only the value.
QString frmAtonDoc::LayoutPanelValue(ILayoutApplication& app, const QString& name, QString& holderRefdes)
{
    if (AtonValuesInDesignAttributes())
        return GetLayoutDocAttr(app, name);
    bool found = false;
    return ReadFromPtypeObj(app, AtonSetting(QStringLiteral("AtonPtypNm")), name, found, holderRefdes);
}

void frmAtonDoc::Showstatus()
{
    // Cleared before attaching to a session, so that no design name is left standing when the
    // session turns out to be gone.
    txbDocNm.clear();
    // The main window can reach this method through optLogic_Click or optLayout_Click before the
    // first activation has read the name, hence the default.
    const QString statusName = m_statusAttrNm.isEmpty() ? kDefaultStatusAttr : m_statusAttrNm;
    // Only the exact read-only value counts as read only; an empty or any other status is edit
    // mode. With 42 components the line reads "42 parts, Read Only." or "42 parts, Edit mode.".
    const auto statusLine = [](qsizetype count, const QString& status) {
        return QString::number(count) +
               (status == kReadonly ? QStringLiteral(" parts, Read Only.") : QStringLiteral(" parts, Edit mode."));
    };
    QString name, docId, docCode, docRev, itemCode, itemId, itemVer;
    if (intApp == 1) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            lblDesignStatus = QStringLiteral("No Logic session.");
            chkIncludeBomVisible = false;
            emit changed();
            return;
        }
        const auto document = app->ActiveDocument();
        // With no design open the document is null: the name stays empty and the count becomes 0.
        const auto components = document ? document->Components() : nullptr;
        name = document ? document->FullName() : QString();
        lblDesignStatusVisible = true;
        lblDesignStatus = statusLine(components ? components->Count() : 0, GetLogicDocField(app.get(), statusName));
        docId = GetLogicDocField(app.get(), QStringLiteral("doc_id"));
        itemCode = GetLogicDocField(app.get(), QStringLiteral("item_code"));
        itemId = GetLogicDocField(app.get(), QStringLiteral("item_id"));
        docRev = GetLogicDocField(app.get(), QStringLiteral("doc_rev"));
        // The version may be stored under either of two names; the longer one is read only when
        // the first gives nothing. The Layout branch and GetPrevRegInfo follow the same order.
        itemVer = GetLogicDocField(app.get(), QStringLiteral("item_ver"));
        if (itemVer.isEmpty())
            itemVer = GetLogicDocField(app.get(), QStringLiteral("item_version"));
        docCode = GetLogicDocField(app.get(), QStringLiteral("doc_code"));
        chkIncludeBomVisible = true;
        // Each refresh of a Logic design ticks the box again, so a cleared tick lasts until the
        // next Showstatus.
        chkIncludeBom = true;
    } else if (intApp == 2) {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            emit changed();
            return;
        }
        const auto document = app->ActiveDocument();
        const auto components = document ? document->Components() : nullptr;
        name = document ? document->FullName() : QString();
        lblDesignStatusVisible = true;
        chkIncludeBomVisible = false;
        // Starts empty at each refresh and serves this one series of reads, so a component found
        // on another board is never carried over.
        QString holder;
        docId = LayoutPanelValue(*app, QStringLiteral("doc_id"), holder);
        docCode = LayoutPanelValue(*app, QStringLiteral("doc_code"), holder);
        docRev = LayoutPanelValue(*app, QStringLiteral("doc_rev"), holder);
        itemCode = LayoutPanelValue(*app, QStringLiteral("item_code"), holder);
        itemId = LayoutPanelValue(*app, QStringLiteral("item_id"), holder);
        itemVer = LayoutPanelValue(*app, QStringLiteral("item_ver"), holder);
        if (itemVer.isEmpty())
            itemVer = LayoutPanelValue(*app, QStringLiteral("item_version"), holder);
        lblDesignStatus = statusLine(components ? components->Count() : 0, LayoutPanelValue(*app, statusName, holder));
    }
    // With intApp neither 1 nor 2 the local values are all still empty, and these assignments
    // blank the boxes.
    txbDocNm = name;
    txbDocID = docId;
    txbDocCode = docCode;
    txbDocRev = docRev;
    txbItemCode = itemCode;
    txbItemID = itemId;
    txbItemVer = itemVer;
    emit changed();
}

// ---- helpers

krvAtonsvr* frmAtonDoc::Client()
{
    // Whoever fetches the client makes this window responsible for it again, so the flag is
    // cleared and the destructor will release it.
    m_clientReleased = false;
    return m_run.EnsureAtonClient();
}

bool frmAtonDoc::EnsureAtonClient() { return Client() != nullptr; }

bool frmAtonDoc::NoClientBox()
{
    MsgBox(kNoConnection, MsgButtons::OK, kBrokerTitle);
    return false;
}

// strParVal is overwritten in either case; false means that the setting is empty, and the caller
// then holds an empty string.
bool frmAtonDoc::GetPrefWcheck(const QString& strPar, QString& strParVal)
{
    strParVal = AtonSetting(strPar);
    return !strParVal.isEmpty();
}

QString frmAtonDoc::URLEncode(const QString& txt) { return Client()->URLEncode(txt); }

QString frmAtonDoc::ReadPmFrLayout(ILayoutApplication* app, const QString& strANm)
{
    return AtonRequests(*Client()).ReadPmFrLayout(app, strANm);
}

// The read goes through a request object built on the shared client, so even a plain panel refresh
// of a Logic design fetches the client.
QString frmAtonDoc::GetLogicDocField(ILogicApplication* app, const QString& name)
{
    return AtonRequests(*Client()).ReadPmFrLogic(app, name);
}

void frmAtonDoc::EnableDocButtons(bool enabled)
{
    docButtonsEnabled = enabled;
    emit changed();
}

// The design saved is the one the user has open: what goes to Aton is what PADS shows.
bool frmAtonDoc::SaveLogicDoc(ILogicApplication& app)
{
    const auto document = app.ActiveDocument();
    const DesignWrites writes(PadsDesignApp::Logic, document ? document->FullName() : QString());
    // No open document gives false just as a failed save does, so callers need one message for
    // both. The writes object lives until the return and so covers the save.
    return document && document->SaveNoLock().ok;
}

bool frmAtonDoc::SaveLayoutDoc(ILayoutApplication& app)
{
    const auto document = app.ActiveDocument();
    const DesignWrites writes(PadsDesignApp::Layout, document ? document->FullName() : QString());
    return document && document->SaveNoLock().ok;
}

// ---- options and check boxes

void frmAtonDoc::optLogic_Click()
{
    // The three values change together because the operations differ in what they read:
    // cmdRegisterDoc_Click and cmdRelDoc_Click go by optLogic, RegisterDoc and Showstatus by
    // intApp.
    optLogic = true;
    optLayout = false;
    intApp = 1;
    Showstatus();
}

void frmAtonDoc::optLayout_Click()
{
    optLogic = false;
    optLayout = true;
    intApp = 2;
    Showstatus();
}

void frmAtonDoc::chkDebug_Click(bool ticked)
{
    // The tick goes to the window, to the run and to the stored mode. Without the stored mode the
    // next activation, which sets the box from GetDebugMode, would undo it.
    chkDebug = ticked;
    CurrentRun().blnDebug = ticked;
    SetDebugMode(ticked);
    chkManualBomVisible = ticked;
    cmdManualBomVisible = ticked;
    emit changed();
}

void frmAtonDoc::chkManualBom_Click(bool ticked)
{
    chkManualBom = ticked;
    // Stored so that Form_Load can restore the tick when the window is loaded next.
    SetManualBomUpload(ticked);
    cmdManualBomVisible = ticked;
    emit changed();
}

// ---- the buttons as the view reports them

bool frmAtonDoc::RunButton(const QString& operation, const std::function<void()>& handler)
{
    // Only session errors are turned into a message box; other exceptions pass through to the
    // caller.
    try {
        handler();
    } catch (const AtonSessionError& e) {
        MsgBox(QStringLiteral("Error ") + QString::number(e.number) + QLatin1Char(' ') + e.description +
               QStringLiteral(" in function '") + operation + QStringLiteral("'."));
    }
    // True also after a reported error: the result says that the control was known, not that its
    // operation succeeded.
    return true;
}

namespace {

// Each control's handler and the procedure name its errors are logged under.
const QHash<QString, QPair<frmAtonDoc::ClickHandler, const char*>>& ClickHandlers()
{
    using Handler = frmAtonDoc::ClickHandler;
    // Built once, at the first click or lookup. Handlers here take no argument, so the check
    // boxes, whose handlers need the ticked state, are absent and Click returns false for their
    // names. For example, "cmdRelLogItem" runs cmdRelLogItem_Click and reports errors under
    // "ReleaseItem".
    static const QHash<QString, QPair<Handler, const char*>> handlers{
        {QStringLiteral("optLogic"), {&frmAtonDoc::optLogic_Click, "optLogic_Click"}},
        {QStringLiteral("optLayout"), {&frmAtonDoc::optLayout_Click, "optLayout_Click"}},
        {QStringLiteral("cmdRefresh"), {&frmAtonDoc::cmdRefresh_Click, "cmdRefresh_Click"}},
        {QStringLiteral("cmdOpenDoc"), {&frmAtonDoc::cmdOpenDoc_Click, "cmdOpenDoc_Click"}},
        {QStringLiteral("cmdRegisterDoc"), {&frmAtonDoc::cmdRegisterDoc_Click, "cmdRegisterDoc_Click"}},
        {QStringLiteral("cmdRelDoc"), {&frmAtonDoc::cmdRelDoc_Click, "cmdRelDoc_Click"}},
        {QStringLiteral("cmdManualBom"), {&frmAtonDoc::cmdManualBom_Click, "cmdManualBom_Click"}},
        {QStringLiteral("cmdOpenComponentMainInformation"),
         {&frmAtonDoc::cmdOpenComponentMainInformation_Click, "cmdOpenComponentMainInformation_Click"}},
        {QStringLiteral("cmdOpenMain"), {&frmAtonDoc::cmdOpenMain_Click, "OpenMainDocWindow"}},
        {QStringLiteral("cmdOpenItemMain"), {&frmAtonDoc::cmdOpenItemMain_Click, "OpenItemMainwindow"}},
        {QStringLiteral("cmdNewpart"), {&frmAtonDoc::cmdNewpart_Click, "cmdNewpart_Click"}},
        {QStringLiteral("cmdTest"), {&frmAtonDoc::cmdTest_Click, "cmdTest_Click"}},
        {QStringLiteral("cmdPDFtoAton"), {&frmAtonDoc::cmdPDFtoAton_Click, "cmdPDFtoAton_Click"}},
        {QStringLiteral("cmdClose"), {&frmAtonDoc::cmdClose_Click, "cmdClose_Click"}},
        {QStringLiteral("cmdExit"), {&frmAtonDoc::cmdExit_Click, "cmdExit_Click"}},
        {QStringLiteral("cmdRelLogItem"), {&frmAtonDoc::cmdRelLogItem_Click, "ReleaseItem"}},
        {QStringLiteral("cmdBOM"), {&frmAtonDoc::cmdBOM_Click, "cmdBOM_Click"}},
        {QStringLiteral("cmdTestRelDoc"), {&frmAtonDoc::cmdTestRelDoc_Click, "UpdateAtonFields"}},
        {QStringLiteral("mnuMain"), {&frmAtonDoc::mnuMain_Click, "mnuMain_Click"}},
        {QStringLiteral("mnuAtonSettings"), {&frmAtonDoc::mnuAtonSettings_Click, "mnuAtonSettings_Click"}},
        {QStringLiteral("mnuFields"), {&frmAtonDoc::mnuFields_Click, "mnuFields_Click"}},
        {QStringLiteral("cmdRequestLibdata"), {&frmAtonDoc::cmdRequestLibdata_Click, "cmdRequestLibdata_Click"}},
        {QStringLiteral("cmdUpdatePADSlib"), {&frmAtonDoc::cmdUpdatePADSlib_Click, "cmdUpdatePADSlib_Click"}},
        {QStringLiteral("cmdUpdateLibrary"), {&frmAtonDoc::cmdUpdateLibrary_Click, "cmdUpdateLibrary_Click"}},
        {QStringLiteral("optLoadDataFrAton"), {&frmAtonDoc::optLoadDataFrAton_Click, "optLoadDataFrAton_Click"}},
        {QStringLiteral("optUpdatePadsLibrary"),
         {&frmAtonDoc::optUpdatePadsLibrary_Click, "optUpdatePadsLibrary_Click"}},
    };
    return handlers;
}

} // namespace

frmAtonDoc::ClickHandler frmAtonDoc::HandlerOf(const QString& control)
{
    // An unknown name yields a default pair, whose member pointer is null. Callers must test for
    // that before calling through it.
    return ClickHandlers().value(control).first;
}

bool frmAtonDoc::Click(const QString& control)
{
    using Handler = ClickHandler;
    const auto& handlers = ClickHandlers();
    const auto it = handlers.constFind(control);
    if (it == handlers.constEnd())
        return false;
    const Handler handler = it->first;
    return RunButton(QString::fromLatin1(it->second), [this, handler] { (this->*handler)(); });
}

// ---- the command-line message

void frmAtonDoc::UpdateAtonFields(const QString& strCmd, bool blnTest)
{
    // Tested before the message is read or a field touched, so a busy temp file stops the update
    // with the design unchanged.
    const QString probe = MessageProbeFile();
    if (!FreeFile(probe)) {
        MsgBox(QStringLiteral("Temp file ") + probe + QStringLiteral(" busy. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Temp file failed"));
        EndCommandWordRun();
        return;
    }
    QString message = strCmd;
    if (blnTest)
        message = FileExists(TestMessageFile()) ? ReadTextFileToArray(TestMessageFile()).join(QLatin1Char('\n')) : QString();
    const bool allFields = AtonSwitch(QStringLiteral("AtonDesignAllFields"));
    const QString text = StripBeforeXmlDecl(message);
    // Written before parsing, because the parser is given the name of this file along with the
    // text.
    WriteArrayToFile({text}, MessageCopyFile());
    QStringList fieldNames = GetPrefList(kAtonFieldsToUpdateKey);
    QList<NameValueRec> pairs;
    // A message without usable pairs ends quietly, before a Logic session is required.
    if (ParseAttributesMessage(text, MessageCopyFile(), pairs, fieldNames, allFields) <= 0 || pairs.isEmpty())
        return;
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app))
        throw AtonSessionError(PadsStatus::NoDocument, QStringLiteral("PADS Logic is not running"));
    const auto document = app->ActiveDocument();
    if (!document)
        throw AtonSessionError(PadsStatus::NoDocument, QStringLiteral("No design is open in PADS Logic"));
    const QString documentName = document->Name();
    const DesignWrites writes(PadsDesignApp::Logic, document->FullName());
    // Fields are written one at a time and the first failure stops the loop without undoing
    // earlier ones. With three pairs and a failure on the second, the first keeps its new value
    // and the third is not tried. The design is not saved here.
    for (const NameValueRec& pair : pairs) {
        if (pair.Name.isEmpty())
            continue;
        if (!SetDesignField(*app, pair.Name, pair.Value)) {
            MsgBox(QStringLiteral("Failed to update field '") + pair.Name + QStringLiteral(" in schematic '") + documentName +
                       QStringLiteral("'. Action interrupted."),
                   MsgButtons::OK, QStringLiteral("Field update problem..."));
            EndCommandWordRun();
            return;
        }
    }
}

void frmAtonDoc::cmdTestRelDoc_Click() { UpdateAtonFields(QString(), true); }

// ---- the hidden library frame

void frmAtonDoc::cmdRequestLibdata_Click()
{
    SetStat(QStringLiteral("Requesting data..."));
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    MsgBox(QStringLiteral("use other window..."));
}

void frmAtonDoc::cmdUpdatePADSlib_Click()
{
    // The comparison moved to the library file window; the box's state is all that is read.
    AtonDebugModeLine(QStringLiteral("Compare Aton Data, update ") + (chkUpdate ? QStringLiteral("on") : QStringLiteral("off")));
}

void frmAtonDoc::chkUpdate_Click(bool ticked)
{
    chkUpdate = ticked;
    chkUpdateCaption = ticked ? QStringLiteral("Update PADS library") : QStringLiteral("Compare PADS library");
    emit changed();
}

void frmAtonDoc::cmdUpdateLibrary_Click()
{
    EnsureAtonClient();
    PrgVisible = false;
    emit changed();
}

void frmAtonDoc::optLoadDataFrAton_Click()
{
    // The two option handlers keep one flag true and the other false; before the first click both
    // are false. The button caption follows the choice.
    optLoadDataFrAton = true;
    optUpdatePadsLibrary = false;
    cmdUpdateLibraryCaption = QStringLiteral("Request data From Aton");
    emit changed();
}

void frmAtonDoc::optUpdatePadsLibrary_Click()
{
    optUpdatePadsLibrary = true;
    optLoadDataFrAton = false;
    cmdUpdateLibraryCaption = QStringLiteral("Update PADS lib");
    emit changed();
}

} // namespace korvane
