#include "shell/Main.h"

#include "aton/workflows/AtonModuleCheck.h"
#include "browser/PartBrowserState.h"
#include "common/DebugLog.h"
#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "database/RecordsetHelpers.h"
#include "database/Backend.h"
#include "database/ColumnChanges.h"
#include "database/Preferences.h"
#include "common/RegistrySettings.h"
#include "database/SchemaCheck.h"
#include "library/manage/LibManageServices.h"
#include "shell/BackEndFiles.h"
#include "shell/openfolder.h"

#include <QSqlQuery>

#include <stdexcept>

namespace korvane {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QChar kQuote = u'"';
} // namespace

Main::Main(IFileDialogs& dialogs, QObject* parent)
    : Form(QStringLiteral("Main"), parent), strProgramFolder(ProgramFolder()), menus(MainMenuBar()),
      m_dialogs(dialogs)
{
    lstBEDBs.SetColumns({{QString(), 5000}});
    lstBEDBs.SetLabelEdit(1);
    m_previousMain = SetMainWindow(this);
}

Main::~Main()
{
    if (MainWindow() == this)
        SetMainWindow(m_previousMain);
}

MainMenuItem& Main::Menu(const QString& name)
{
    for (MainMenuItem& item : menus)
        if (item.name == name)
            return item;
    throw std::out_of_range("no menu entry " + name.toStdString());
}

const MainMenuItem& Main::Menu(const QString& name) const { return const_cast<Main*>(this)->Menu(name); }

// ---- Start-up ----

bool Main::Form_Load()
{
    RunState& run = CurrentRun();
    run.blnLibLoadClosed = false;
    Caption = ProgramVersionText();
    const QString rememberedCaption = Caption;
    emit changed();

    UpdateFilelist();
    Backend::strCurDBPath = GetRegSetting(QStringLiteral("DefaultDB"));
    const QString path = Backend::strCurDBPath;

    bool connected = false;
    bool unconnectedRun = false;
    bool daoOpened = false;
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("Tip: If you are using the tool for the first time and don't have a backend database,") +
                   kCrLf + QStringLiteral("please select a location and type a new name in the next dialog."),
               MsgButtons::OK, QStringLiteral("Tip:"));
    } else if (FileExists(path)) {
        if (!SetDBConnACE12(path, QStringLiteral("Main-Load 1")) && !SetDBConnACE16(path, QStringLiteral("Main-Load 1"))) {
            const MsgAnswer answer = MsgBox(QStringLiteral("Could not establish adodb connection to database ") + path +
                                                QStringLiteral("'.") + kCrLf + QStringLiteral("Click 'Cancel' to exit."),
                                            MsgButtons::OKCancel);
            if (answer == MsgAnswer::Cancel) {
                cmdExit_Click();
                return false;
            }
            unconnectedRun = true;
        } else {
            bool upkeep = false; // only a back end older than the program is brought up to date
            if (checkDB(path, daoOpened, upkeep, QStringLiteral("Main Load"))) {
                if (SetDBConnACE12(path, QStringLiteral("Main-Load 2"))) {
                    strKnownDBs = ReadFileToArray(KnownDbListPath(), QStringLiteral("Main-Load"));
                    AddStrIfNew(path, strKnownDBs);
                    UpdateMainStatus(path);
                    connected = true;
                } else {
                    MsgBox(QStringLiteral("Problem to connect to the backend database ") + path + QStringLiteral("."));
                }
            }
        }
    } else {
        MsgBox(QStringLiteral("Database '") + path + QStringLiteral("' not available?."));
    }

    if (!unconnectedRun) {
        Caption = QStringLiteral("Connecting to ") + path + QStringLiteral("...");
        emit changed();
        while (!connected) {
            bool gaveUp = false;
            QString message;
            if (SelectBackEnd(daoOpened, gaveUp, message)) {
                connected = true;
                break;
            }
            if (!message.isEmpty())
                MsgBox(message);
            if (gaveUp) {
                cmdExit_Click();
                return false;
            }
            const MsgAnswer again = MsgBox(
                QStringLiteral("The file ") + kQuote + Backend::strCurDBPath + kQuote +
                    QStringLiteral(" does not appear to be a valid back end database.") + kCrLf + kCrLf +
                    QStringLiteral("Please click ") + kQuote + QStringLiteral("Yes") + kQuote +
                    QStringLiteral(" to type a new name or browse to another file (or click ") + kQuote +
                    QStringLiteral("No") + kQuote + QStringLiteral(" to exit application.)"),
                MsgButtons::YesNo, QStringLiteral("No database"));
            if (again == MsgAnswer::No) {
                cmdExit_Click();
                return false;
            }
        }

        Caption = rememberedCaption;
        if (FindPADSRoot() && FolderExists(run.strPadsRoot)) {
            txbPadsFolder = run.strPadsRoot;
            run.strLibExtension = LibExtensionForPadsRoot(run.strPadsRoot, run.strLibExtension);
        }
        run.blnAtonModuleOK = IsAtonModulePathOK();
        const bool debugMode = GetDebugMode();
        run.blnAtonEnabled = debugMode;
        MainMenuItem& atonSettings = Menu(QStringLiteral("mnuPadsAtonSettings"));
        if (!debugMode) {
            atonSettings.Enabled = false;
            atonSettings.Visible = false;
        } else if (run.blnAtonModuleOK) {
            atonSettings.Enabled = true;
            atonSettings.Visible = true;
        }
        run.blnUseLog = GetPrefBool(QStringLiteral("UseLog"));
        run.strAtonLogPath = DebugLogFilePath();
        if (GetRegBool(QStringLiteral("UseReplicas")) && LibManageServices())
            LibManageServices()->ReplicateNow(false);
    }

    if (!Minimized)
        ArrangeControls();
    emit changed();
    return true;
}

QString Main::AskBackEndFile()
{
    QString folder = GetFolderFrPath(Backend::strCurDBPath);
    if (folder.isEmpty() || !FolderExists(folder))
        folder = UserDataFolder(); // a place where a new back end can be typed
    bool cancelled = false;
    return GetOpenFileNameDlg(folder,
                              QStringLiteral("Please browse and select the back end database or type a new database name."),
                              DlgFilter(QStringLiteral("Databases (*.mdb)"), QStringLiteral("*.mdb")), m_dialogs, false,
                              cancelled);
}

bool Main::SelectBackEnd(bool& daoOpened, bool& gaveUp, QString& message)
{
    gaveUp = false;
    message.clear();
    const QString chosen = AskBackEndFile();
    if (chosen.isEmpty()) {
        gaveUp = true;
        message = QStringLiteral("Database not found");
        return false;
    }
    QString path = WithMdbExtension(chosen);
    bool upkeep = true;
    if (FileExists(path)) {
        if (!checkDB(path, daoOpened, upkeep, QStringLiteral("LinkToDatabase"))) {
            gaveUp = true;
            message = QStringLiteral("No valid backend database selected.");
            return false;
        }
    } else {
        if (!CopyTemplateBackEnd(path, message)) {
            gaveUp = true;
            return false;
        }
        if (!checkDB(path, daoOpened, upkeep, QStringLiteral("LinkToDatabase")))
            return false;
    }
    if (!SetDBConnACE12(path, QStringLiteral("LinkToDatabase"))) {
        // The shared connection stays with the back end the window shows.
        if (!Backend::strCurDBPath.isEmpty() && FileExists(Backend::strCurDBPath))
            SetDBConnACE12(Backend::strCurDBPath, QStringLiteral("LinkToDatabase"));
        message = QStringLiteral("Could not connect to ") + kQuote + path + kQuote + QStringLiteral(".");
        return false;
    }
    // A failed field upgrade has shown its own warning; the file is connected and accepted, so it
    // becomes fully current rather than leaving the window, the list and DefaultDB on the old one.
    UpgradeBEFields(path);
    UpdateMainStatus(path);
    return true;
}

bool Main::CopyTemplateBackEnd(QString& path, QString& message)
{
    return korvane::CopyTemplateBackEnd(strProgramFolder, path, message);
}

QString Main::KnownDbListPath() const { return korvane::KnownDbListPath(); }

void Main::UpdateFilelist()
{
    strKnownDBs = ReadFileToArray(KnownDbListPath(), QStringLiteral("Main Load"));
    RefillKnownList();
}

void Main::RefillKnownList()
{
    FillListViewFromArray(lstBEDBs, strKnownDBs);
    ClearListViewSelection(lstBEDBs);
    emit changed();
}

bool Main::WriteKnownList() { return WriteArrayToFile(strKnownDBs, KnownDbListPath()); }

void Main::RemoveKnown(const QStringList& entries)
{
    bool anyLeft = false;
    strKnownDBs = ArrayAMinusArrayB(strKnownDBs, entries, anyLeft);
    RefillKnownList();
    WriteKnownList();
}

void Main::UpdateMainStatus(const QString& path)
{
    AddStrIfNew(path, strKnownDBs);
    RefillKnownList();
    txbCurDB = path;
    Backend::strCurDBPath = path;
    SetDBConnACE12(Backend::strCurDBPath, QStringLiteral("UpdateMainStatus"));
    SaveRegSetting(QStringLiteral("DefaultDB"), path);
    UpdDBstatus(QStringLiteral("updatemainstatus"));
    ReleasePartBrowserResultSet();
    SetDBStatus(Backend::strCurDBPath);
    emit changed();
}

void Main::ReleasePartBrowserResultSet()
{
    if (IPartBrowserState* browser = PartBrowserState(); browser && browser->blnIsActivated())
        browser->ReleaseAdoRs();
}

// ---- The frame ----

void Main::UpdDBstatus(const QString& sCaller)
{
    Q_UNUSED(sCaller);
    const qint32 parttypes = CountParttypes();
    const qint32 decals = CountDecals();
    QSqlQuery libs(adoConn());
    DbError err;
    if (!RunQuery(libs,
                  QStringLiteral("select distinct %1 from Parttypes order by %1 ")
                      .arg(QuoteIdent(QStringLiteral("QX_LIBRARY NAME"))),
                  {}, &err)) {
        MsgBox(QStringLiteral("Could not check item count in database, error: ") + QString::number(err.number) +
               QStringLiteral(", ") + err.description);
        return;
    }
    qint32 libCount = 0;
    while (libs.next())
        ++libCount;
    lngParttypeCount = parttypes;
    lngDecalCount = decals;
    txbParttypeCount = QString::number(parttypes);
    txbDecalCount = QString::number(decals);
    txbLibCount = QString::number(libCount);
    emit changed();
}

void Main::SetMenusForRun()
{
    RunState& run = CurrentRun();
    run.blnAtonEnabled = run.blnAtonModuleOK && GetPrefValue(QStringLiteral("PADSAton")).startsWith(u'1');
    ApplyMenuRights();
    emit changed();
}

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
    if (PartBrowserState())
        PartBrowserState()->ReleaseAdoRs();
    UnloadAllForms();
}

void Main::Form_Unload()
{
    if (PartBrowserState())
        PartBrowserState()->ReleaseAdoRs();
    ReleaseSharedConnection();
}

void Main::Unref(QPointer<Form>& frm)
{
    if (frm)
        Windows().Unload(frm);
    frm.clear();
}

} // namespace korvane
