/*
 * Runs the DxDatabook migration window: it loads the stored settings into the run's shared state,
 * fills the map grid and turns the step buttons on or off by what exists on disk. Form_Load has to
 * come first, since the map folder, the map file paths and the target path that other handlers use
 * are set there. A setting handler updates its control first, then the preference and last the
 * run's state, so a refused or failed save leaves the state as it was. Views learn of new control
 * values through the changed signal.
 */
#include "dxmigration/frmDxSettings.h"

#include "common/DebugLog.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/WindowOpeners.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "common/ExcelSheets.h"
#include "dxmigration/DxMigrationWindows.h"
#include "dxmigration/DxNames.h"
#include "dxmigration/DxRenameTable.h"
#include "dxmigration/DxTargetDb.h"
#include "dxmigration/IllegalChars.h"
#include "library/manage/LibCompare.h"
#include "pads/PadsSessionService.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {

namespace {

// Evaluated during static initialization, so ProgramVersion() must not depend on anything that is
// set up later at run time.
const QString kTitle = QStringLiteral("DxDatabook migration tool ") + ProgramVersion();
const QString kMapFolderCaption = QStringLiteral("Map file folder: ");

// Sets only the name, caption and position. Enabled, Visible, Value and Italic keep the defaults
// of DxControl until the constructor or the load changes them.
void Init(DxControl& c, const char* name, const QString& caption, int left, int top, int width, int height)
{
    c.Name = QString::fromLatin1(name);
    c.Caption = caption;
    c.Left = left;
    c.Top = top;
    c.Width = width;
    c.Height = height;
}

} // namespace

// The trailing slashes go first so that exactly one stands between the two parts: "/work/proj//"
// with "DXlibs" gives "/work/proj/DXlibs/". The size test keeps a lone "/" from being cut to
// nothing. Callers append file names directly, so the final slash must stay.
QString MapFolderOf(const QString& projectFolder, const QString& subFolder)
{
    QString f = ToLocalPath(projectFolder);
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f + QLatin1Char('/') + subFolder + QLatin1Char('/');
}

// Works from the subfolder in force now, while sMapFolder keeps the folder that the last load
// built. After an edit of the subfolder the two can differ until the window loads again.
QString frmDxSettings::LogicMapFolder()
{
    IPadsSession& pads = m_services.pads ? *m_services.pads : PadsSessionInForce();
    const auto logic = pads.Logic();
    return logic ? MapFolderOf(logic->DefaultFilePath(), m_state.sSubFolder) : QString();
}

frmDxSettings::frmDxSettings(const Services& services, DxMigrationState& state, QObject* parent)
    : Form(QStringLiteral("frmDxSettings"), parent), m_services(services), m_state(state)
{
    Caption = QStringLiteral("DxDatabook migration");
    // Positions are twips for the default window of 9600 by 8000. ResizeControls later
    // recalculates the left edge of the right-hand column, so a control added there also needs an
    // entry in its list.
    Init(txbDxDB, "txbDxDB", QString(), 120, 120, 5400, 285);
    txbDxDB.ToolTip = QStringLiteral("Click will open the target database in msaccess.");
    Init(cmdNewDB, "cmdNewDB", QStringLiteral("Browse"), 5640, 90, 900, 345);
    Init(cmdReset, "cmdReset", QStringLiteral("Reset"), 6600, 90, 900, 345);
    Init(cmdOffgrid, "cmdOffgrid", QStringLiteral("Offgid?"), 7560, 90, 900, 345);
    Init(Label6, "Label6", kMapFolderCaption, 120, 480, 6000, 255);
    Init(lblStatus, "lblStatus", QString(), 120, 780, 6000, 255);
    Init(lblStat2, "lblStat2", QString(), 7300, 5400, 2200, 255);
    Init(txbSubfolder, "txbSubfolder", QString(), 2400, 1080, 1800, 285);
    Init(txbPcbDecalLib, "txbPcbDecalLib", QString(), 2400, 1440, 1800, 285);
    Init(chkTextfile, "chkTextfile", QStringLiteral("Text/Excel"), 4400, 1080, 1200, 255);
    Init(cmdToExcel, "cmdToExcel", QStringLiteral("To Text"), 5640, 1080, 900, 315);
    Init(cmdFromExcel, "cmdFromExcel", QStringLiteral("Fr Text"), 5640, 1440, 900, 315);
    Init(chkTest, "chkTest", QStringLiteral("Test"), 7300, 2640, 1000, 255);
    Init(chkOnlyUsed, "chkOnlyUsed", QStringLiteral("Only used decals"), 7300, 2900, 2000, 255);
    Init(chkNetlistFlow, "chkNetlistFlow", QStringLiteral("Netlist flow"), 7300, 3160, 1150, 255);
    Init(chkPro, "chkPro", QStringLiteral("Pro"), 8500, 3160, 700, 255);
    Init(chkLegalizePtypename, "chkLegalizePtypename", QStringLiteral("Legalize Ptypename in PADSlib"), 7300, 3420, 2100, 420);
    Init(cmdListAttributenames, "cmdListAttributenames", QStringLiteral("Attribute name listing"), 7300, 1920, 2100, 315);
    Init(cmdCheckLegalSideattrs, "cmdCheckLegalSideattrs", QStringLiteral("Check attributenames"), 7300, 2280, 2100, 315);
    Init(cmdCheckDecalAvailabilityCurDB, "cmdCheckDecalAvailabilityCurDB",
         QStringLiteral("Check decal availability, collect and find new names"), 7300, 3900, 2100, 555);
    cmdCheckDecalAvailabilityCurDB.ToolTip =
        QStringLiteral("Reads Logic libs from ascii, reads item names and finds new names, saves for later use");
    Init(cmdOrgLibs, "cmdOrgLibs", QStringLiteral("Organize Logic libraries"), 7300, 4500, 2100, 315);
    Init(cmdUpdateNow, "cmdUpdateNow", QStringLiteral("Update Now (databook)"), 7300, 4860, 2100, 315);
    Init(cmdCheckMissingDecals, "cmdCheckMissingDecals", QStringLiteral("Check for missing decals from results"), 7300, 5700, 2100, 555);
    Init(cmdClose, "cmdClose", QStringLiteral("Close"), 7300, 6360, 2100, 345);
    Init(chkDxActive, "chkDxActive", QStringLiteral("Active"), 4400, 1440, 900, 255);
    // Hidden from the user, yet its value is still read at the load and stored by its click
    // handler.
    chkDxActive.Visible = false;
    Init(ProgressBar1, "ProgressBar1", QString(), 120, 7200, 6000, 195);
    ProgressBar1.Visible = false;
    ProgressBar1State.SetVisible(false);

    const auto menu = [this](const char* m, const char* name, const char* caption) {
        Menus << DxMenuEntry{QString::fromLatin1(m), QString::fromLatin1(name), QString::fromLatin1(caption)};
    };
    menu("File", "mnuBackToMain", "Back to Main");
    menu("Tools", "mnuCheckNames", "Check names");
    menu("Tools", "mnuRemoveObsolete", "Remove obsolete definitions");
    menu("Tools", "mnuReloadLFs", "Reload Logic Families from library");
    menu("Tools", "mnuCreateRenameTable", "Create rename table for Parttype names");
    menu("Settings", "mnuSelectNumberFields", "Select number type fields");
    menu("Settings", "mnuIllegalChars", "Illegal Chars");

    // The model reports a failed write of a grid edit by signal, since it has no message box of
    // its own here. With this window as the context object, the connection ends when the window is
    // destroyed.
    connect(&DG, &DxMapGridModel::writeFailed, this, [this](const QString& message) { Box(message); });
}

// Hands out pointers to the window's own members, so they are valid only as long as the window
// lives. Control() searches this list, and a new control that is not added here cannot be found by
// name.
QList<DxControl*> frmDxSettings::Controls()
{
    return {&txbDxDB, &cmdNewDB, &cmdReset, &cmdOffgrid, &Label6, &lblStatus, &lblStat2, &txbSubfolder,
            &txbPcbDecalLib, &chkTextfile, &cmdToExcel, &cmdFromExcel, &chkTest, &chkOnlyUsed, &chkNetlistFlow,
            &chkPro, &chkLegalizePtypename, &cmdListAttributenames, &cmdCheckLegalSideattrs,
            &cmdCheckDecalAvailabilityCurDB, &cmdOrgLibs, &cmdUpdateNow, &cmdCheckMissingDecals, &cmdClose,
            &chkDxActive, &ProgressBar1};
}

DxControl* frmDxSettings::Control(const QString& name)
{
    // The comparison is exact and case-sensitive; a caller must expect null for an unknown name.
    for (DxControl* c : Controls())
        if (c->Name == name)
            return c;
    return nullptr;
}

MsgAnswer frmDxSettings::Box(const QString& text, MsgButtons buttons, const QString& title)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

// ---- Load and layout ----

void frmDxSettings::Form_Load()
{
    // While this is set, SaveSetting and chkDxActive_Click store nothing. Without it, a view that
    // passes the loaded texts back as changes would write them to the preferences again. LoadSteps
    // has several early returns, which is why the flag is handled around it and not inside.
    blnLoading = true;
    LoadSteps();
    // Whichever way the load ended, the settings boxes save from here on.
    blnLoading = false;
    Changed();
}

void frmDxSettings::LoadSteps()
{
    lblStat2.Caption.clear();
    Caption = kTitle;

    SetDecalCharDefaults(m_state);
    SetGateCharDefaults(m_state);
    SetPtypeCharDefaults(m_state);
    SetAttrCharList(m_state);

    // Not a stored setting: each load ticks it again, whatever the user chose before.
    chkLegalizePtypename.Value = true;
    cmdNewDB.Enabled = true;
    cmdNewDB.Caption = QStringLiteral("Browse");
    cmdOrgLibs.Enabled = true;
    cmdUpdateNow.Enabled = true;

    chkDxActive.Value = GetPrefBool(QStringLiteral("DxActive"));

    // The stored path stays in the run's state even when the file is missing; only the text box
    // gets the "Not found: " prefix. Code that needs the path must therefore read sDxDBFile and
    // never the caption.
    m_state.sDxDBFile = GetPrefValue(QStringLiteral("DxDBFilename"));
    if (FileExists(m_state.sDxDBFile)) {
        txbDxDB.Caption = m_state.sDxDBFile;
    } else {
        txbDxDB.Caption = QStringLiteral("Not found: ") + m_state.sDxDBFile;
        cmdOrgLibs.Enabled = false;
        cmdUpdateNow.Enabled = false;
    }

    // On a first run the preference is empty. The default is then stored as well as used, so the
    // preference and the run's state name the same library.
    QString decalLib = GetPrefValue(QStringLiteral("PcbDecalLibName"));
    if (decalLib.isEmpty()) {
        decalLib = QStringLiteral("Decals");
        SetPrefValue(QStringLiteral("PcbDecalLibName"), decalLib);
    }
    m_state.sPcbDecalLib = decalLib;
    txbPcbDecalLib.Caption = decalLib;

    // Must be settled before the map folder is built further down, because that path takes its
    // last part from sSubFolder.
    QString subFolder = GetPrefValue(QStringLiteral("DxMigrSubFolder"));
    if (subFolder.isEmpty()) {
        subFolder = QStringLiteral("DXlibs");
        SetPrefValue(QStringLiteral("DxMigrSubFolder"), subFolder);
    }
    m_state.sSubFolder = subFolder;
    txbSubfolder.Caption = subFolder;

    cmdNewDB.Enabled = true;
    cmdUpdateNow.Enabled = true;

    // Both calls come before the test for Logic, so the map can be seen and edited even when Logic
    // does not run. The families are reloaded first so that the grid reads the map after that
    // step.
    ShowLFss();
    ShowMapGrid();

    // A session supplied with the services has precedence over the one in force. The reference
    // avoids a copy, which the abstract session type would not allow.
    IPadsSession& padsSession = m_services.pads ? *m_services.pads : PadsSessionInForce();
    const auto logic = padsSession.Logic();
    if (!logic) {
        // The box waits for an answer, so the view is told first and can show the values loaded so
        // far behind the message.
        Changed();
        Box(QStringLiteral("You need Logic to run this function. Please launch and retry."));
        return;
    }

    // The folder and the three paths are fixed here for the run. A later change of the subfolder
    // reaches them only at the next load.
    sMapFolder = MapFolderOf(logic->DefaultFilePath(), m_state.sSubFolder);
    m_state.sDecalMapFile = sMapFolder + QStringLiteral("$$$decalstbl.txt");
    m_state.sGateMapFile = sMapFolder + QStringLiteral("$$$gatestbl.txt");
    m_state.sPtypeMapFile = sMapFolder + QStringLiteral("$$$ptypestbl.txt");
    Label6.Caption = kMapFolderCaption + sMapFolder;

    QList<LibFileRec> libraries;
    // The load needs only the result, as a test that the session's library list can be read; the
    // list itself is not used further here.
    if (!ReadLibListFrSession(*logic, QString(), libraries)) {
        cmdOrgLibs.Enabled = false;
        Changed();
        Box(QStringLiteral("Could not find PowerLogic.ini from Logic's system path. Please contact Varnholt."),
            MsgButtons::OK, QStringLiteral("No Logic ini file?"));
        return;
    }

    cmdOrgLibs.Enabled = true;
    cmdUpdateNow.Enabled = true;
    // The buttons go off only when all three files are missing. One is enough to keep them on:
    // with just the gates file present, the status reads "Map files found."
    if (!FileExists(m_state.sDecalMapFile) && !FileExists(m_state.sGateMapFile) && !FileExists(m_state.sPtypeMapFile)) {
        cmdOrgLibs.Enabled = false;
        cmdUpdateNow.Enabled = false;
        lblStatus.Caption = QStringLiteral("No map files found.");
    } else {
        lblStatus.Caption = QStringLiteral("Map files found.");
    }
}

// Another window is shown before this one is hidden: the caller if its reference still holds,
// otherwise the main window if it is registered.
void frmDxSettings::Form_Unload()
{
    if (IsFormRefValid(frmCaller)) {
        frmCaller->Show();
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
    }
    Hide();
}

void frmDxSettings::Resize(int width, int height)
{
    Width = width;
    Height = height;
    ResizeControls();
}

void frmDxSettings::ResizeControls()
{
    // Resize stores the corrected size and comes back here, so the layout below runs once, in the
    // innermost call. A request for 5000 by 3000 becomes 8400 by 3000, then 8400 by 7100, and is
    // then laid out. The return keeps the outer calls from repeating the work.
    if (Width < kMinWidth) {
        // The new size raises the resize event again.
        Resize(kMinWidth, Height);
        return;
    }
    if (Height < kMinHeight) {
        Resize(Width, kMinHeight);
        return;
    }
    // The right-hand column keeps a fixed distance from the window's edge. The default width of
    // 9600 gives 7300, the constructor's own value, and the minimum of 8400 gives 6100. chkPro
    // sits 1200 further right because it shares a row with chkNetlistFlow.
    const int left = Width - 2300;
    for (DxControl* c : {&cmdClose, &cmdUpdateNow, &cmdCheckDecalAvailabilityCurDB, &cmdCheckLegalSideattrs, &lblStat2,
                         &chkTest, &chkOnlyUsed, &chkNetlistFlow, &cmdOrgLibs, &cmdListAttributenames,
                         &cmdCheckMissingDecals, &chkLegalizePtypename})
        c->Left = left;
    chkPro.Left = left + 1200;
    // The grid takes what the right-hand column leaves: 6900 wide and 5000 high at the default
    // size. Only the table column stretches, here to 3400. The minimum size keeps it positive, at
    // 2200.
    DGWidth = Width - 2700;
    DGHeight = Height - 3000;
    DG.SetColumnWidth(DxMapGridModel::ColCount, 600);
    DG.SetColumnWidth(DxMapGridModel::ColFamily, 1000);
    DG.SetColumnWidth(DxMapGridModel::ColTable, DGWidth - 3500);
    DG.SetColumnWidth(DxMapGridModel::ColAbs, 1000);
    Changed();
}

// ---- Settings ----

bool frmDxSettings::IsSafeName(const QString& name)
{
    // Dots are refused only when they are the whole name: "v1.2" and "a..b" pass, while "../x"
    // fails because of its slash.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// runValue is a reference into the run's state and is assigned last, after the preference was
// stored. If "a/b" is typed, the text box keeps it, but the preference and the state hold the
// former name.
void frmDxSettings::SaveSetting(const QString& key, const QString& text, QString& runValue, const QString& invalidText)
{
    if (blnLoading)
        return;
    // The value becomes a folder or a library file name: one name, never a path.
    if (!IsSafeName(text)) {
        Box(invalidText, MsgButtons::OK, QStringLiteral("Invalid name..."));
        return;
    }
    DbError err;
    if (!SetPrefValue(key, text, &err)) {
        // Description and key are filled in by one arg call, so a "%3" inside the error text is
        // not mistaken for the key's placeholder.
        Box(QStringLiteral("Error %1 %2 in function 'SetPrefValue', storing '%3'.").arg(err.number).arg(err.description, key));
        return;
    }
    runValue = text;
}

void frmDxSettings::txbPcbDecalLib_Change(const QString& text)
{
    txbPcbDecalLib.Caption = text;
    SaveSetting(QStringLiteral("PcbDecalLibName"), text, m_state.sPcbDecalLib,
                QStringLiteral("Please enter a valid library name for pcb decals"));
}

void frmDxSettings::txbSubfolder_Change(const QString& text)
{
    txbSubfolder.Caption = text;
    SaveSetting(QStringLiteral("DxMigrSubFolder"), text, m_state.sSubFolder,
                QStringLiteral("Please enter a valid subfolder name (one folder name, without \"/\" or \"\\\")"));
}

void frmDxSettings::chkDxActive_Click(bool checked)
{
    chkDxActive.Value = checked;
    if (!blnLoading)
        SetPrefBool(QStringLiteral("DxActive"), checked);
}

// Pro and netlist flow exclude each other in this direction only: ticking Pro clears netlist flow,
// but ticking netlist flow leaves Pro alone. blnIntegratedFlow does not follow here; it changes at
// the next SetIntegratedFlow.
void frmDxSettings::chkPro_Click(bool checked)
{
    chkPro.Value = checked;
    m_state.blnPro = checked;
    if (checked)
        chkNetlistFlow.Value = false;
    Changed();
}

void frmDxSettings::chkNetlistFlow_Click(bool checked)
{
    chkNetlistFlow.Value = checked;
    Changed();
}

// Unticked means text files, ticked means Excel; the two exchange buttons show the choice in their
// captions.
void frmDxSettings::chkTextfile_Click(bool checked)
{
    chkTextfile.Value = checked;
    cmdFromExcel.Caption = checked ? QStringLiteral("Fr Excel") : QStringLiteral("Fr Text");
    cmdToExcel.Caption = checked ? QStringLiteral("To Excel") : QStringLiteral("To Text");
    Changed();
}

void frmDxSettings::SetIntegratedFlow() { m_state.blnIntegratedFlow = !chkNetlistFlow.Value; }

// ---- Target databook ----

void frmDxSettings::cmdNewDB_Click()
{
    SetIntegratedFlow();
    SelectTargetDB();
    Changed();
}

// Each early return leaves the former target in force, because the preference, the state and the
// text box change only at the end.
void frmDxSettings::SelectTargetDB()
{
    if (!m_services.fileDialogs)
        return;
    // Browsing starts beside the back end. If none is open or its folder is gone, the user data
    // folder stands in.
    QString folder = QFileInfo(Backend::strCurDBPath).absolutePath();
    if (Backend::strCurDBPath.isEmpty() || !FolderExists(folder))
        folder = UserDataFolder();
    const auto answer = m_services.fileDialogs->OpenFileName(
        folder, QStringLiteral("Please browse and select the back end database or type a new database name."),
        {FileFilter{QStringLiteral("Databases (*.mdb)"), QStringLiteral("*.mdb")}}, false);
    if (!answer || answer->isEmpty())
        return;
    // The extension is settled before the comparison and the existence test, so both look at the
    // very path that will be stored.
    const QString path = WithMdbExtension(ToLocalPath(*answer));

    // The update creates and rewrites tables in its target: never in the back end itself.
    if (IsSameFile(path, Backend::strCurDBPath)) {
        Box(QStringLiteral("'%1' is the back-end database in use. The back-end database cannot be the target database.").arg(path),
            MsgButtons::OK, QStringLiteral("Failed..."));
        return;
    }
    // Only a name without a file creates a database; an existing file is taken as it is.
    if (!FileExists(path)) {
        DbError err;
        if (!CreateTargetDB(path, &err)) {
            Box(QStringLiteral("Could not create the database '%1': %2").arg(path, err.description), MsgButtons::OK,
                QStringLiteral("Failed..."));
            return;
        }
    }
    DbError err;
    // The preference is stored before the run's state changes. If that fails, the old target stays
    // in use, although a database just created remains on disk.
    if (!SetPrefValue(QStringLiteral("DxDBFilename"), path, &err)) {
        Box(QStringLiteral("Error %1, %2 in selecting a db file.").arg(err.number).arg(err.description));
        return;
    }
    m_state.sDxDBFile = path;
    txbDxDB.Caption = path;
    cmdUpdateNow.Enabled = true;
}

void frmDxSettings::txbDxDB_Click()
{
    if (m_services.desktop && FileExists(m_state.sDxDBFile))
        OpenWithDefaultProgramOrSay(m_services.desktop, m_state.sDxDBFile);
}

void frmDxSettings::Label6_Click()
{
    // The map folder is empty until a load has found Logic running; the home folder opens instead.
    if (m_services.desktop)
        OpenWithDefaultProgramOrSay(m_services.desktop, sMapFolder.isEmpty() ? QDir::homePath() : sMapFolder);
}

// ---- Map data, menus and closing ----

void frmDxSettings::cmdReset_Click()
{
    // Italic marks a finished step, so clearing it shows these three as still to be done.
    for (DxControl* c : {&cmdCheckDecalAvailabilityCurDB, &cmdOrgLibs, &cmdUpdateNow})
        c->Italic = false;
    cmdOrgLibs.Enabled = false;
    cmdUpdateNow.Enabled = false;
    // The maps in memory and the files are cleared together. A file left behind would make the
    // next load report map files and enable the buttons again.
    m_state.ResetNameMaps();
    DeleteFileIfExists(m_state.sDecalMapFile);
    DeleteFileIfExists(m_state.sGateMapFile);
    DeleteFileIfExists(m_state.sPtypeMapFile);
    lblStatus.Caption = QStringLiteral("No map data");
    SetIntegratedFlow();
    Changed();
}

void frmDxSettings::mnuSelectNumberFields_Click()
{
    // The cast yields null both for a null window and for one without this interface, so a single
    // test covers both.
    if (auto* settings = dynamic_cast<IDxNumberTypeFields*>(LoadWindow(QStringLiteral("frmGeneralSettings"))))
        settings->ShowFromDxSettings(this);
}

void frmDxSettings::mnuIllegalChars_Click()
{
    if (Form* chars = LoadWindow(QStringLiteral("frmDxMigrSettings")))
        chars->Show();
}

void frmDxSettings::cmdClose_Click()
{
    if (IsFormRefValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
    }
    // Stays the last statement: no member is used once the window has been handed over for
    // unloading.
    Windows().Unload(this);
}

void frmDxSettings::mnuCreateRenameTable_Click()
{
    DxNameMap table;
    DbError err;
    if (!ReadRenameTableRows(table, &err)) {
        Box(QStringLiteral("Error in function 'mnuCreateRenameTable_': %1 %2").arg(err.number).arg(err.description));
        return;
    }
    if (table.IsEmpty()) {
        Box(QStringLiteral("No ptypes? Exiting sub."));
        return;
    }
    // Works with the part type characters as the last load left them in the run's state, so edits
    // in the illegal characters window do not count before the next load.
    FindLegalnamesForParttypes(table, m_state.PtypeChars);
    const QString written = ArrayToExcelSheet(RenameTableColumns(table), table.Count());
    if (written.isEmpty())
        Box(QStringLiteral("%1 parts. The workbook could not be written.").arg(table.Count()));
    else
        Box(QStringLiteral("%1 parts. Data ready in excel. Save to desired location.").arg(table.Count()));
}

// ---- The map ----

bool frmDxSettings::ShowLFss()
{
    DxMapFailure failure;
    if (ReloadLogicFamilies(&failure))
        return true;
    // A failure while counting components is reported under its own function name; all others
    // appear under ShowLFss.
    if (failure.function == QLatin1String("UpdateCompCountsByLF"))
        Box(QStringLiteral("Error %1 %2 in function 'UpdateCompCountsByLF'.").arg(failure.error.number).arg(failure.error.description));
    else
        Box(QStringLiteral("kRV: error %1 %2 in function 'ShowLFss'.").arg(failure.error.number).arg(failure.error.description));
    return false;
}

void frmDxSettings::ShowMapGrid()
{
    DbError err;
    if (!DG.Reload(&err)) {
        Box(QStringLiteral("Error %1 %2 in function 'ShowMapGrid'.").arg(err.number).arg(err.description));
        return;
    }
    if (!DG.MapRows().isEmpty()) {
        sDxTables.clear();
        // Entry i belongs to grid row i as it was read. A row without a table adds an empty
        // string, which keeps the positions in step.
        for (const DxMapRow& row : DG.MapRows())
            sDxTables << row.Table.toString();
    }
    FormatMapGrid();
    Changed();
}

// Fixed widths after a reload; ResizeControls replaces the 800 of the table column with the width
// the grid can spare.
void frmDxSettings::FormatMapGrid()
{
    DG.SetColumnWidth(DxMapGridModel::ColCount, 600);
    DG.SetColumnWidth(DxMapGridModel::ColTable, 800);
    DG.SetColumnWidth(DxMapGridModel::ColFamily, 1000);
    DG.SetColumnWidth(DxMapGridModel::ColAbs, 1000);
}

void frmDxSettings::RemoveObsoleteDxdbRows()
{
    DxMapFailure failure;
    // The namespace must be written out: inside the class the plain name finds this method, which
    // takes no argument, and the call would not compile.
    if (!korvane::RemoveObsoleteDxdbRows(&failure)) {
        Box(QStringLiteral("Error %1 %2 in function '%3'.").arg(failure.error.number).arg(failure.error.description, failure.function));
        return;
    }
    ShowMapGrid();
}

void frmDxSettings::DG_Click(int row, int column)
{
    // The Dx table the row shows now: an edit in the grid since the last reload counts.
    if (column >= 0 || row < 0 || row >= DG.MapRows().size())
        return;
    QStringList families;
    DbError err;
    // False has two meanings: with the error set the query failed and a box says so, without it
    // there is nothing to show and the click ends silently.
    if (!GetLfSByTbl(DG.MapRows().at(row).Table.toString(), families, &err)) {
        if (err.IsSet())
            Box(QStringLiteral("Error %1 %2 in function 'GetLfSByTbl'.").arg(err.number).arg(err.description));
        return;
    }
    ShowLFsInPartBrowser(families);
}

// An empty list clears the browser's filters. With families, the browser must already be loaded,
// otherwise the click does nothing.
void frmDxSettings::ShowLFsInPartBrowser(const QStringList& families)
{
    // Declared ahead of the finder pointers and at function level, because they may point to an
    // object it owns and must not outlive it.
    std::unique_ptr<IPartFinderFilters> owned;
    if (families.isEmpty()) {
        if (IPartFinderFilters* finder = PartFinderFilters(owned))
            finder->cmdClearF_Click();
        return;
    }
    if (!isFormLoaded(QStringLiteral("frmPartFinder")))
        return;
    IPartFinderFilters* finder = PartFinderFilters(owned);
    if (!finder) {
        Box(QStringLiteral("Error 91 The part browser offers no filters in function 'GetLfSByTbl'."));
        return;
    }
    // Old filters go first, or they would mix with the new ones. OR mode must be on before
    // families are added: for "RES" and "CAP" a part matches either, whereas both conditions
    // together would match none. It is switched off only after the filters were applied and
    // listed, so later filters do not inherit it.
    finder->EraseColFilters();
    finder->SetOrMode(true);
    for (const QString& family : families) {
        finder->SetSelectedColumn(QStringLiteral("LogicFamily"));
        finder->SetFilt(family);
    }
    finder->cmdApply_Click();
    finder->ShowFilterList();
    finder->SetOrMode(false);
}

} // namespace korvane
