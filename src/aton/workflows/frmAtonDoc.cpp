#include "aton/workflows/frmAtonDoc.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonSettings.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonDocSupport.h"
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

namespace {

const QString kNoConnection = QStringLiteral("No connetion to Aton services...");
const QString kBrokerTitle = QStringLiteral("kRV:");
const QString kNoLogicSessionTitle = QStringLiteral("No Logic session...");
const QString kNoLayoutSessionTitle = QStringLiteral("No Layout session...");
const QString kLogicRequired = QStringLiteral("This function requires a Logic session. Please launch and retry.");
const QString kLayoutRequired = QStringLiteral("This function requires a Layout session. Please launch and retry.");
const QString kNoApplicationTitle = QStringLiteral("No application active...");
const QString kMissingParameter = QStringLiteral("Missing parameter...");
const QString kReadonly = QStringLiteral("readonly");
const QString kDefaultStatusAttr = QStringLiteral("AtonStatusAttr");
const QString kRightSettings = QStringLiteral("PADS-Aton Settings");
const QString kRightNewPart = QStringLiteral("Create New Part (Aton)");
const QString kRightDebug = QStringLiteral("Debug Mode (Aton)");

QString Quoted(const QString& word) { return QLatin1Char('"') + word + QLatin1Char('"'); }

QString DateTimeText() { return QLocale().toString(Now(), QLocale::ShortFormat); }

QString DebugLogFile() { return UserDataFile(QStringLiteral("kRVDebugLog.txt")); }

// Deleted, or not there: a file that stays (held open, or a folder in its place) is busy.
bool FreeFile(const QString& path) { return DeleteFileIfExists(path) && !QFileInfo::exists(path); }

// The design's path without its last four characters (the extension of "board.sch").
QString DesignStem(const QString& path) { return path.left(qMax<qsizetype>(0, path.size() - 4)); }

QString ViewOnlyText(const QString& statusName)
{
    return QStringLiteral("Current file was opened as View-only.") + QLatin1Char('\n') +
           QStringLiteral("Click 'Yes' to reset View-only attribute '") + statusName +
           QStringLiteral("' then save on a new name and retry or 'No' to exit function");
}

} // namespace

frmAtonDoc::frmAtonDoc(const Services& services, AtonRun& run, QObject* parent)
    : Form(kAtonDocWindowName, parent), m_services(services), m_run(run)
{
    // The request chains answer through the run's handlers; a window that came first may have
    // attached its own for its kind, which stays.
    if (!m_run.AnswerHandler(QStringLiteral("RegisterDoc")))
        InstallAtonRequestHandlers(m_run);
    chkIncludeBom = true;
}

frmAtonDoc::~frmAtonDoc()
{
    if (!m_clientReleased)
        m_run.ReleaseAtonClient();
}

QString frmAtonDoc::MessageCopyFile() { return GetTempFolder() + QStringLiteral("/$$$qx.xml"); }
QString frmAtonDoc::MessageProbeFile() { return GetTempFolder() + QStringLiteral("/$$$qxtmp.xml"); }
QString frmAtonDoc::TestMessageFile() { return UserDataFile(QStringLiteral("atontestmessage.xml")); }

QString frmAtonDoc::ModuleFileName()
{
    const QString path = AtonSetting(QStringLiteral("padsupdatepath"));
    return path.isEmpty() ? QStringLiteral("the Aton interface module") : QFileInfo(path).fileName();
}

// ---- loading, activation, unloading

void frmAtonDoc::Form_Load()
{
    const QString folder = KorvaneExeFolder();
    if (GetRegSetting(QStringLiteral("krvpath")) != folder)
        SaveRegSetting(QStringLiteral("krvpath"), folder);
    m_run.NewAtonClient();
    chkManualBom = GetManualBomUpload();
    ApplyMenuRights();
    Caption = QStringLiteral("Document-Aton window, V ") + ProgramVersion();
    emit changed();
}

void frmAtonDoc::ApplyMenuRights()
{
    // An empty login name becomes the logon name; a right without a row is granted.
    const QHash<QString, bool> rights = ResolveMenuRights({kRightSettings, kRightNewPart, kRightDebug});
    mnuAtonSettingsVisible = rights.value(kRightSettings, false);
    cmdNewpartVisible = rights.value(kRightNewPart, false);
    chkDebugVisible = rights.value(kRightDebug, false);
    chkManualBomVisible = chkDebugVisible;
}

void frmAtonDoc::Form_Activate()
{
    RunState& run = CurrentRun();
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    CheckModulePath();
    CheckBomFolder();
    ChooseApplication();
    ReadStatusAttrName();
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
    const QString port = AtonSetting(QStringLiteral("AtonBrokerIPPort"));
    run.strAtonBaseURL = port.isEmpty() ? kAtonDefaultBaseURL : port;
    run.strAtonLogPath = DebugLogFile();
    Showstatus();
    HandleCommandWord();
}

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

void frmAtonDoc::cmdClose_Click()
{
    ShowMainWindow();
    m_run.ReleaseAtonClient();
    m_clientReleased = true;
    Windows().Unload(this);
}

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

void frmAtonDoc::ShowMainWindow()
{
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
}

void frmAtonDoc::mnuMain_Click()
{
    if (MainWindowApi* main = MainWindow())
        main->blnSkip = true;
    Hide();
    if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
}

void frmAtonDoc::mnuAtonSettings_Click()
{
    Form* settings = LoadWindow(kAtonSetupWindowName);
    if (!settings)
        return;
    settings->frmCaller = this;
    settings->Show();
    Hide();
}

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

QString frmAtonDoc::LayoutPanelValue(ILayoutApplication& app, const QString& name, QString& holderRefdes)
{
    if (AtonValuesInDesignAttributes())
        return GetLayoutDocAttr(app, name);
    bool found = false;
    return ReadFromPtypeObj(app, AtonSetting(QStringLiteral("AtonPtypNm")), name, found, holderRefdes);
}

void frmAtonDoc::Showstatus()
{
    txbDocNm.clear();
    const QString statusName = m_statusAttrNm.isEmpty() ? kDefaultStatusAttr : m_statusAttrNm;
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
        const auto components = document ? document->Components() : nullptr;
        name = document ? document->FullName() : QString();
        lblDesignStatusVisible = true;
        lblDesignStatus = statusLine(components ? components->Count() : 0, GetLogicDocField(app.get(), statusName));
        docId = GetLogicDocField(app.get(), QStringLiteral("doc_id"));
        itemCode = GetLogicDocField(app.get(), QStringLiteral("item_code"));
        itemId = GetLogicDocField(app.get(), QStringLiteral("item_id"));
        docRev = GetLogicDocField(app.get(), QStringLiteral("doc_rev"));
        itemVer = GetLogicDocField(app.get(), QStringLiteral("item_ver"));
        if (itemVer.isEmpty())
            itemVer = GetLogicDocField(app.get(), QStringLiteral("item_version"));
        docCode = GetLogicDocField(app.get(), QStringLiteral("doc_code"));
        chkIncludeBomVisible = true;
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
    m_clientReleased = false;
    return m_run.EnsureAtonClient();
}

bool frmAtonDoc::EnsureAtonClient() { return Client() != nullptr; }

bool frmAtonDoc::NoClientBox()
{
    MsgBox(kNoConnection, MsgButtons::OK, kBrokerTitle);
    return false;
}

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
    SetManualBomUpload(ticked);
    cmdManualBomVisible = ticked;
    emit changed();
}

// ---- the buttons as the view reports them

bool frmAtonDoc::RunButton(const QString& operation, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const AtonSessionError& e) {
        MsgBox(QStringLiteral("Error ") + QString::number(e.number) + QLatin1Char(' ') + e.description +
               QStringLiteral(" in function '") + operation + QStringLiteral("'."));
    }
    return true;
}

namespace {

// Each control's handler and the procedure name its errors are logged under.
const QHash<QString, QPair<frmAtonDoc::ClickHandler, const char*>>& ClickHandlers()
{
    using Handler = frmAtonDoc::ClickHandler;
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

// ---- register

bool frmAtonDoc::GetPrevRegInfo(bool logic, QStringList& lines)
{
    lines.clear();
    QString code, version, docCode, docRev;
    if (logic) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app))
            return false;
        code = GetLogicDocField(app.get(), QStringLiteral("item_code"));
        version = GetLogicDocField(app.get(), QStringLiteral("item_ver"));
        if (version.isEmpty())
            version = GetLogicDocField(app.get(), QStringLiteral("item_version"));
        docCode = GetLogicDocField(app.get(), QStringLiteral("doc_code"));
        docRev = GetLogicDocField(app.get(), QStringLiteral("doc_rev"));
    } else {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app))
            return false;
        if (AtonValuesInDesignAttributes()) {
            code = GetLayoutDocAttr(*app, QStringLiteral("item_code"));
            version = GetLayoutDocAttr(*app, QStringLiteral("item_ver"));
            if (version.isEmpty())
                version = GetLayoutDocAttr(*app, QStringLiteral("item_version"));
            docCode = GetLayoutDocAttr(*app, QStringLiteral("doc_code"));
            docRev = GetLayoutDocAttr(*app, QStringLiteral("doc_rev"));
        } else {
            // The holder part type without a component carries nothing.
            const QString holder = AtonSetting(QStringLiteral("AtonPtypNm"));
            bool found = false;
            code = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("item_code"), found);
            if (!found)
                return false;
            version = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("item_ver"), found);
            if (version.isEmpty())
                version = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("item_version"), found);
            docCode = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("doc_code"), found);
            docRev = GetPtypeFirstCompAttr(*app, holder, QStringLiteral("doc_rev"), found);
        }
    }
    if (!code.isEmpty())
        lines << QStringLiteral("Item code: ") + code;
    if (!version.isEmpty())
        lines << QStringLiteral("Item version: ") + version;
    if (!docCode.isEmpty())
        lines << QStringLiteral("Document code: ") + docCode;
    if (!docRev.isEmpty())
        lines << QStringLiteral("Document revision: ") + docRev;
    return !lines.isEmpty();
}

void frmAtonDoc::cmdRegisterDoc_Click()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    if (m_itemIdFldNm.isEmpty()) {
        m_itemIdFldNm = AtonSetting(QStringLiteral("AtonItemIdFldNm"));
        if (m_itemIdFldNm.isEmpty())
            m_itemIdFldNm = QStringLiteral("item_id");
    }
    if (chkDebug) {
        RunState& run = CurrentRun();
        run.blnDebug = true;
        run.strAtonLogPath = DebugLogFile();
        if (!FreeFile(run.strAtonLogPath)) {
            MsgBox(QStringLiteral("log file busy, pls check and retry."), MsgButtons::OK,
                   QStringLiteral("could not occupy log.txt..."));
            return;
        }
        AppendToLog(QStringLiteral("Register doc log ") + DateTimeText(), run.strAtonLogPath);
    }
    QStringList lines;
    QString gap;
    if (optLogic) {
        intApp = 1;
        chkIncludeBomVisible = true;
        chkIncludeBom = true;
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            MsgBox(QStringLiteral("No Logic session?"), MsgButtons::OK, kNoApplicationTitle);
            return;
        }
        if (!SaveLogicDoc(*app)) {
            MsgBox(QStringLiteral("Failed to save Logic file, please check and retry."));
            return;
        }
        GetPrevRegInfo(true, lines);
        gap = QStringLiteral("\n\n");
    } else {
        intApp = 2;
        chkIncludeBomVisible = false;
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            MsgBox(QStringLiteral("No Layout session?"), MsgButtons::OK, kNoApplicationTitle);
            return;
        }
        if (!SaveLayoutDoc(*app)) {
            MsgBox(QStringLiteral("Could not save Layout file. Please save manually and retry."));
            return;
        }
        GetPrevRegInfo(false, lines);
        gap = QStringLiteral("\n");
    }
    if (!lines.isEmpty()) {
        const MsgAnswer answer =
            MsgBox(QStringLiteral("Previous registration information detected:") + gap + lines.join(QLatin1Char('\n')) + gap +
                       QStringLiteral("Click ") + Quoted(QStringLiteral("Yes")) + QStringLiteral(" to register anyway."),
                   MsgButtons::YesNo, QStringLiteral("Document already registered?"));
        if (answer != MsgAnswer::Yes)
            return;
    }
    SetStat(QStringLiteral("Connecting to Aton..."));
    AtonRequests(*Client()).RegisterPadsDocument(intApp);
    Showstatus();
}

void frmAtonDoc::RegisterDoc()
{
    m_itemCodeFldNm = AtonSetting(QStringLiteral("AtonItemCodeFldNm"));
    if (m_itemCodeFldNm.isEmpty()) {
        MsgBox(QStringLiteral("Parameter 'item_code' missing from Aton settings. Please check and retry."), MsgButtons::OK,
               kMissingParameter);
        return;
    }
    // For "RegLogicDoc" this runs before the first activation: the name is read (and an empty
    // setting given its default) here too, so the registration's own check finds it.
    ReadStatusAttrName();
    const QString statusName = m_statusAttrNm;
    const auto viewOnly = [&statusName] {
        return MsgBox(ViewOnlyText(statusName), MsgButtons::YesNo, QStringLiteral("Warning - View only file")) ==
               MsgAnswer::Yes;
    };
    const auto saveFailed = [] {
        MsgBox(QStringLiteral("Failed to save current file. Please check if the file is read-only."), MsgButtons::OK,
               QStringLiteral("Save failed?"));
    };
    if (intApp == 1) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            MsgBox(kLogicRequired, MsgButtons::OK, kNoLogicSessionTitle);
            EndCommandWordRun();
            return;
        }
        // The schematic registered is the one open now; one opened meanwhile gets nothing.
        const DesignWrites writes = WriteIntoOpenDesign(PadsDesignApp::Logic);
        if (GetLogicDocField(app.get(), statusName) == kReadonly) {
            if (viewOnly() && SetDesignField(*app, statusName, QString()))
                SetStat(QStringLiteral("Completed."));
            return;
        }
        if (!SaveLogicDoc(*app)) {
            saveFailed();
            return;
        }
        const QString code = GetLogicDocField(app.get(), m_itemCodeFldNm);
        if (!code.isEmpty()) {
            txbItemCode = code;
            emit changed();
            if (MsgBox(QStringLiteral("The document is already registered (item code:") + code + QLatin1Char('.') +
                           QLatin1Char('\n') + QStringLiteral("Register as new?"),
                       MsgButtons::OKCancel) == MsgAnswer::Cancel)
                return;
        }
    } else if (intApp == 2) {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            MsgBox(kLayoutRequired, MsgButtons::OK, kNoLayoutSessionTitle);
            EndCommandWordRun();
            return;
        }
        // The board registered is the one open now; one opened meanwhile gets nothing.
        const DesignWrites writes = WriteIntoOpenDesign(PadsDesignApp::Layout);
        const QString holder = AtonSetting(QStringLiteral("AtonPtypNm")).toUpper();
        if (holder.isEmpty()) {
            MsgBox(QStringLiteral("Parameter 'Parttype name to save design parameters' missing from Aton settings. Please "
                                  "check and retry."),
                   MsgButtons::OK, kMissingParameter);
            return;
        }
        QString holderRefdes;
        if (LayoutPanelValue(*app, statusName, holderRefdes) == kReadonly) {
            if (viewOnly() && SaveAtonIdsToLayout(*app, statusName, QString()))
                SetStat(QStringLiteral("Completed."));
            return;
        }
        if (!SaveLayoutDoc(*app)) {
            saveFailed();
            return;
        }
        bool holderPlaced = false;
        const QString code = AtonValuesInDesignAttributes()
                                 ? GetLayoutDocAttr(*app, m_itemCodeFldNm)
                                 : GetPtypeFirstCompAttr(*app, holder, m_itemCodeFldNm, holderPlaced);
        if (!code.isEmpty()) {
            txbItemCode = code;
            emit changed();
            if (MsgBox(QStringLiteral("Item code '") + code + QStringLiteral("' found from the current file.") +
                           QStringLiteral("You are supposed to release the doc. Click Cancel or OK to register as new."),
                       MsgButtons::OKCancel) == MsgAnswer::Cancel)
                return;
        }
        if (AtonSetting(QStringLiteral("AtonSaveToPtype")) == QLatin1String("2") && !holderPlaced &&
            !IsItemInLibraryPCB(*app, holder)) {
            MsgBox(QStringLiteral("Title block item ") + Quoted(holder) +
                       QStringLiteral(" not found in current Layout libraries. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("Title block part missing from library..."));
            return;
        }
    } else {
        MsgBox(QStringLiteral("No application parameter?"));
        EndCommandWordRun();
        return;
    }
    SetStat(QStringLiteral("connecting..."));
    AtonRequests(*Client()).RegisterPadsDocument(intApp);
}

// ---- release

bool frmAtonDoc::MakeReleasePdf(ILogicApplication& app, const QString& designPath, krvAtonsvr& client)
{
    if (CreatePdfOfDesign(app))
        return true;
    const MsgAnswer answer =
        MsgBox(QStringLiteral("Failed to generate PDF from file ") + designPath + QLatin1Char('.') + QLatin1Char('\n') +
                   QStringLiteral("Click ") + Quoted(QStringLiteral("Ok")) + QStringLiteral(" to continue or ") +
                   Quoted(QStringLiteral("Cancel")) + QStringLiteral(" to interrupt."),
               MsgButtons::OKCancel, QStringLiteral("Problem:"));
    if (answer == MsgAnswer::Cancel)
        return false;
    client.bPDF = false;
    return true;
}

void frmAtonDoc::DropOldReleaseFiles(const QString& designPath, krvAtonsvr& client)
{
    // A PDF or zip older than the design just saved belongs to an earlier state of it.
    const QDateTime saved = QFileInfo(designPath).lastModified();
    const auto old = [&saved](const QString& file) {
        return FileExists(file) && QFileInfo(file).lastModified() < saved;
    };
    QStringList notes;
    if (client.bPDF && old(client.sPdfNm)) {
        client.bPDF = false;
        AtonDebugFlagLine(QStringLiteral("PDF file '") + client.sPdfNm + QStringLiteral("' not detected."));
        notes << QStringLiteral("Old PDF not sent.");
    }
    if (client.bAsciiZip && old(client.sAsciiZipname)) {
        client.bAsciiZip = false;
        AtonDebugFlagLine(QStringLiteral("Zip file '") + client.sAsciiZipname + QStringLiteral("' not detected."));
        notes << QStringLiteral("Old zip not sent.");
    }
    if (!notes.isEmpty())
        SetStat(notes.join(QLatin1Char(' ')));
}

void frmAtonDoc::cmdRelDoc_Click()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    krvAtonsvr& client = *Client();
    const QString modulePath = AtonSetting(QStringLiteral("padsupdatepath"));
    CurrentRun().strAtonModulePath = modulePath;
    if (!FileExists(modulePath)) {
        const QString name = ModuleFileName();
        MsgBox(QStringLiteral("The path to ") + name + QStringLiteral(" file not found. Please install and launch ") + name +
               QStringLiteral(" once and retry.") + QLatin1Char('\n') + QStringLiteral("Cannot complete Release."));
    }
    if (optLogic) {
        intApp = 1;
        client.bPDF = GetPrefBool(QStringLiteral("AtonGeneratePDF"));
        client.bAsciiZip = GetPrefBool(QStringLiteral("AtonGenerateAscii"));
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            MsgBox(QStringLiteral("No Logic session?"), MsgButtons::OK, kNoApplicationTitle);
            return;
        }
        if (!SaveLogicDoc(*app)) {
            MsgBox(QStringLiteral("Failed to save Logic file, please check and retry."));
            return;
        }
        const QString design = ActiveDocumentFullName(*app);
        if (client.bPDF) {
            client.sPdfNm = DesignStem(design) + QStringLiteral(".pdf");
            AtonDebugModeLine(QStringLiteral("About to upload PDF file name '") + client.sPdfNm + QStringLiteral("'."));
            // The release sends the PDF of the design as just saved.
            if (!MakeReleasePdf(*app, design, client)) {
                EndCommandWordRun();
                return;
            }
        }
        if (client.bAsciiZip) {
            client.sAsciiZipname = DesignStem(design) + QStringLiteral(".zip");
            AtonDebugModeLine(QStringLiteral("About to upload ZIP file name '") + client.sAsciiZipname + QStringLiteral("'."));
        }
        DropOldReleaseFiles(design, client);
        if (chkTestpdf)
            AtonRequests(client).ReleaseDocN(1, true);
    } else {
        intApp = 2;
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            MsgBox(QStringLiteral("No Layout session?"), MsgButtons::OK, kNoApplicationTitle);
            return;
        }
        if (!SaveLayoutDoc(*app)) {
            MsgBox(QStringLiteral("Could not save Layout file. Please save manually and retry."));
            return;
        }
        // The PDF and zip options stay as a Logic release left them on the shared client; the
        // files they name are older than the board just saved and do not go with this release.
        DropOldReleaseFiles(ActiveDocumentFullName(*app), client);
    }
    AtonRequests requests(client);
    if (!requests.ResetLoadFolder())
        return;
    AtonDebugFlagLine(QStringLiteral("About to release layout..."));
    if (intApp == 1) {
        requests.ReleaseDocN(1, chkIncludeBom);
    } else {
        requests.ReleaseDocN(2, false);
        AtonDebugFlagLine(QStringLiteral("Release layout completed."));
    }
}

void frmAtonDoc::cmdManualBom_Click()
{
    if (!EnsureAtonClient()) {
        MsgBox(QStringLiteral("No connection to Aton services..."), MsgButtons::OK, kBrokerTitle);
        return;
    }
    AtonRequests(*Client()).LoadBomCommand();
}

void frmAtonDoc::cmdPDFtoAton_Click()
{
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app)) {
        MsgBox(QStringLiteral("no logic?"));
        return;
    }
    const QString pdf = DesignStem(ActiveDocumentFullName(*app)) + QStringLiteral(".pdf");
    if (!FileExists(pdf)) {
        MsgBox(QStringLiteral("PDF file '") + pdf + QStringLiteral("' not found?"));
        return;
    }
    // The import request is prepared only: the release sends the PDF.
    const QString url = BuildPdfImportUrl(*Client(), pdf, GetLogicDocField(app.get(), QStringLiteral("doc_id")));
    AtonDebugModeLine(QStringLiteral("PDF import prepared, not sent: ") + url);
}

void frmAtonDoc::cmdTest_Click()
{
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app)) {
        MsgBox(QStringLiteral("no logic?"));
        return;
    }
    if (!GetPrefBool(QStringLiteral("AtonGeneratePDF")))
        return;
    if (CreatePdfOfDesign(*app))
        return;
    MsgBox(QStringLiteral("Failed to generate PDF from file ") + ActiveDocumentFullName(*app) + QLatin1Char('.') +
               QLatin1Char('\n') + QStringLiteral("Click ") + Quoted(QStringLiteral("Ok")) +
               QStringLiteral(" to continue or ") + Quoted(QStringLiteral("Cancel")) + QStringLiteral(" to interrupt."),
           MsgButtons::OKCancel, QStringLiteral("Problem:"));
}

void frmAtonDoc::cmdRelLogItem_Click()
{
    intApp = optLogic ? 1 : 2;
    ReleaseItem();
}

void frmAtonDoc::ReleaseItem()
{
    MsgBox(QStringLiteral("not in use"));
    const struct {
        const char* key;
        const char* word;
    } names[] = {{"AtonItemIdFldNm", "item_id"}, {"AtonItemVerFldNm", "item_ver"}, {"AtonItemCodeFldNm", "item_code"}};
    QString itemIdName;
    for (const auto& n : names) {
        const QString value = AtonSetting(QString::fromLatin1(n.key));
        if (value.isEmpty()) {
            MsgBox(QStringLiteral("Parameter '") + QString::fromLatin1(n.word) +
                       QStringLiteral("' field name missing from Aton settings. Please check and retry."),
                   MsgButtons::OK, kMissingParameter);
            return;
        }
        if (itemIdName.isEmpty())
            itemIdName = value;
    }
    QString itemId;
    if (intApp == 1) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            MsgBox(kLogicRequired);
            EndCommandWordRun();
            return;
        }
        itemId = GetLogicDocField(app.get(), itemIdName);
    } else if (intApp == 2) {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            MsgBox(kLayoutRequired);
            EndCommandWordRun();
            return;
        }
        if (AtonSetting(QStringLiteral("AtonPtypNm")).isEmpty()) {
            MsgBox(QStringLiteral("Parameter 'Parttype name' for design parameters' missing from Aton settings. Please "
                                  "check and retry."));
            return;
        }
        itemId = ReadPmFrLayout(app.get(), itemIdName);
    } else {
        MsgBox(QStringLiteral("No application parameter?"));
        EndCommandWordRun();
        return;
    }
    if (itemId.isEmpty()) {
        MsgBox(QStringLiteral("No Item_ID?"));
        return;
    }
    SetStat(QStringLiteral("connecting..."));
    if (intApp == 1) {
        txbItemCode.clear();
        txbDocID = itemId;
        emit changed();
    }
}

void frmAtonDoc::cmdBOM_Click()
{
    intApp = optLogic ? 1 : 2;
    MsgBox(QStringLiteral("not in use"));
}

// ---- the command-line message

void frmAtonDoc::UpdateAtonFields(const QString& strCmd, bool blnTest)
{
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
    WriteArrayToFile({text}, MessageCopyFile());
    QStringList fieldNames = GetPrefList(kAtonFieldsToUpdateKey);
    QList<NameValueRec> pairs;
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

// ---- the open views

void frmAtonDoc::WatchViewAnswer()
{
    // A view word works on the hidden window; a button's view never ends the run.
    krvAtonsvr* client = m_run.objAtonClient();
    if (!client || Visible())
        return;
    m_endAfterViewAnswer = true;
    connect(client, &krvAtonsvr::answerDispatched, this, &frmAtonDoc::OnAnswerDispatched, Qt::UniqueConnection);
}

void frmAtonDoc::OnAnswerDispatched(const QString& kind)
{
    if (kind != QLatin1String("OpenMain") || !m_endAfterViewAnswer)
        return;
    m_endAfterViewAnswer = false;
    // After a time-out the client ends the run itself.
    const auto* client = qobject_cast<krvAtonsvr*>(sender());
    if (client && IsTimedOutAnswer(client->XMLDOM))
        return;
    EndCommandWordRun();
}

bool frmAtonDoc::ReadChosenDesignValue(const QString& name, QString& value)
{
    if (intApp == 1) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            MsgBox(kLogicRequired, MsgButtons::OK, kNoLogicSessionTitle);
            EndCommandWordRun();
            return false;
        }
        value = GetLogicDocField(app.get(), name);
        return true;
    }
    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutApp(app)) {
        MsgBox(kLayoutRequired, MsgButtons::OK, kNoLayoutSessionTitle);
        EndCommandWordRun();
        return false;
    }
    value = ReadPmFrLayout(app.get(), name);
    return true;
}

void frmAtonDoc::OpenItemMainwindow()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    m_itemIdFldNm = AtonSetting(QStringLiteral("AtonItemIdFldNm"));
    QString itemId;
    if (!ReadChosenDesignValue(m_itemIdFldNm, itemId))
        return;
    if (itemId.isEmpty() &&
        MsgBox(QStringLiteral("No item_id field value found from current document. Click ") + Quoted(QStringLiteral("Ok")) +
                   QStringLiteral(" to open general view."),
               MsgButtons::OKCancel, QStringLiteral("No Doc ID?")) == MsgAnswer::Cancel) {
        EndCommandWordRun();
        return;
    }
    AtonRequests(*Client()).OpenMainWindow(itemId);
    WatchViewAnswer();
}

void frmAtonDoc::OpenMainDocWindow()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    QString idName = AtonSetting(QStringLiteral("AtonDocIDFldNm"));
    if (idName.isEmpty())
        idName = QStringLiteral("doc_id");
    QString docId;
    const bool logic = intApp == 1;
    if (!ReadChosenDesignValue(idName, docId))
        return;
    if (docId.isEmpty() &&
        MsgBox((logic ? QStringLiteral("No doc_id field value found from current Logic document. Click ")
                      : QStringLiteral("No doc_id field value found from current Layout document. Click ")) +
                   Quoted(QStringLiteral("Ok")) + QStringLiteral(" to open general view."),
               MsgButtons::OKCancel, QStringLiteral("No Doc ID?")) == MsgAnswer::Cancel) {
        EndCommandWordRun();
        return;
    }
    AtonRequests(*Client()).OpenMainWindowDoc(docId);
    WatchViewAnswer();
}

void frmAtonDoc::cmdOpenMain_Click()
{
    CurrentRun().blnEndWhenDone = false;
    OpenMainDocWindow();
}

void frmAtonDoc::cmdOpenItemMain_Click()
{
    CurrentRun().blnEndWhenDone = false;
    OpenItemMainwindow();
}

void frmAtonDoc::cmdOpenComponentMainInformation_Click()
{
    // Every stop here ends the run of the command word that opened the view on the hidden window;
    // the button of a shown window only stops, as the other view buttons do.
    const bool wordRun = !Visible();
    if (!EnsureAtonClient()) {
        NoClientBox();
        if (wordRun)
            EndCommandWordRun();
        return;
    }
    QString name, code, version;
    const auto stop = [this, wordRun](const QString& text, const QString& title) {
        MsgBox(text, MsgButtons::OK, title);
        if (wordRun)
            EndCommandWordRun();
    };
    if (optLogic) {
        if (!RequireLogicSession(QString(), QString())) {
            stop(QStringLiteral("No Logic session detected. Please open schematic, select a part and retry."),
                 kNoLogicSessionTitle);
            return;
        }
        std::shared_ptr<ILogicApplication> app;
        const auto document = GetLogicApp(app) ? app->ActiveDocument() : nullptr;
        if (!document)
            throw AtonSessionError(PadsStatus::NoDocument, QStringLiteral("No design is open in PADS Logic"));
        const auto selected = document->GetObjects(LogicObjectComponent, QString(), true);
        if (selected.isEmpty()) {
            stop(QStringLiteral("No parts selected in Logic. Please select one and try again."),
                 QStringLiteral("No selection..."));
            return;
        }
        ILogicComponent& component = *selected.first();
        name = component.Name();
        GetCompAttrValueLogic(QStringLiteral("item_code"), component, code);
        GetCompAttrValueLogic(QStringLiteral("item_ver"), component, version);
        if (version.isEmpty())
            GetCompAttrValueLogic(QStringLiteral("item_version"), component, version);
    } else {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            stop(QStringLiteral("No Layout session detected. Please open Layout, select a part and retry."),
                 kNoLayoutSessionTitle);
            return;
        }
        const auto document = app->ActiveDocument();
        if (!document)
            throw AtonSessionError(PadsStatus::NoDocument, QStringLiteral("No design is open in PADS Layout"));
        const auto selected = document->GetObjects(LayoutObjectComponent, QString(), true);
        if (selected.isEmpty()) {
            stop(QStringLiteral("No parts selected in Layout. Please select one and try again."),
                 QStringLiteral("No selection..."));
            return;
        }
        ILayoutComponent& component = *selected.first();
        name = component.Name();
        GetCompAttrValueLayout(QStringLiteral("item_code"), component, code);
        GetCompAttrValueLayout(QStringLiteral("item_ver"), component, version);
        if (version.isEmpty())
            GetCompAttrValueLayout(QStringLiteral("item_version"), component, version);
    }
    if (code.isEmpty()) {
        stop(QStringLiteral("No item_code found for ") + name + QLatin1Char('.'), QStringLiteral("No code?"));
        return;
    }
    if (version.isEmpty()) {
        stop(QStringLiteral("No item_ver found for ") + name + QLatin1Char('.'), QStringLiteral("No ver?"));
        return;
    }
    SetStat(QStringLiteral("connecting..."));
    AtonRequests(*Client()).OpenMain(code, version);
    WatchViewAnswer();
}

void frmAtonDoc::cmdOpenDoc_Click()
{
    if (!EnsureAtonClient()) {
        NoClientBox();
        return;
    }
    intApp = optLogic ? 1 : 2;
    QString name = AtonSetting(QStringLiteral("AtonItemCodeFldNm"));
    if (name.isEmpty()) {
        if (MsgBox(QStringLiteral("Parameter 'item_code' missing from Aton settings. Click Ok to use 'item_code' or Cancel "
                                  "to interrupt."),
                   MsgButtons::OKCancel, kMissingParameter) == MsgAnswer::Cancel) {
            // The hidden window of "OpenLayoutDoc" has nothing left on screen: the run ends.
            if (!Visible())
                EndCommandWordRun();
            return;
        }
        name = QStringLiteral("item_code");
        SetAtonSetting(QStringLiteral("AtonItemCodeFldNm"), name);
    }
    m_itemCodeFldNm = name;
    if (CurrentRun().blnCmdLineRun)
        AtonDebugModeLine(QStringLiteral("cmdOpendoc from command line ") + DateTimeText());
    AtonRequests(*Client()).OpenDocN();
}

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
