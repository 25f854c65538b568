#pragma once
// The migration window frmDxSettings ("DxDatabook migration"): the one place the DxDatabook
// migration is run from. It holds the migration settings of the back end, the target databook,
// the map file folder and the logic-family-to-Dx-table map in its grid, and starts every step
// from its buttons and menus. The window's controls are a small state model (DxControl) that the
// view mirrors; the map's and the settings' statements live in DxMapRows, IllegalChars and the
// preferences store. The steps' handlers are added by their own units; here their buttons and
// menu entries stand with their captions and states.

#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "dxmigration/DxMapGridModel.h"
#include "dxmigration/DxMigrationState.h"
#include "library/manage/LibCompare.h"
#include "pads/PadsApplications.h"

#include <QList>
#include <memory>
#include <QString>
#include <QStringList>

namespace korvane {

// The map file folder: "<Logic project folder>/<subfolder>/", written with "/".
QString MapFolderOf(const QString& projectFolder, const QString& subFolder);

// One control of the window as the view draws it; positions in twips (0: the view's own).
struct DxControl {
    QString Name;
    QString Caption; // caption, or the text of a text box or label
    bool Enabled = true;
    bool Visible = true;
    bool Value = false; // check boxes
    bool Italic = false; // a finished step's button
    QString ToolTip;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// One entry of the window's menus.
struct DxMenuEntry {
    QString Menu;
    QString Name;
    QString Caption;
    bool Enabled = true;
};

class frmDxSettings : public Form {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 8400;  // twips
    static constexpr int kMinHeight = 7100;

    frmDxSettings(const Services& services, DxMigrationState& state, QObject* parent = nullptr);

    DxMigrationState& State() { return m_state; }
    // Keeps the run's migration state alive as long as the window, when its opener owns it.
    std::shared_ptr<DxMigrationState> StateOwner;
    QString Caption;
    int Width = 9600;  // twips
    int Height = 8000;

    // The controls of the window.
    DxControl txbDxDB, cmdNewDB, cmdReset, cmdOffgrid, Label6, lblStatus, lblStat2, txbSubfolder,
        txbPcbDecalLib, chkTextfile, cmdToExcel, cmdFromExcel, chkTest, chkOnlyUsed, chkNetlistFlow, chkPro,
        chkLegalizePtypename, cmdListAttributenames, cmdCheckLegalSideattrs, cmdCheckDecalAvailabilityCurDB,
        cmdOrgLibs, cmdUpdateNow, cmdCheckMissingDecals, cmdClose, chkDxActive, ProgressBar1;
    ProgressState prg, prg2, ProgressBar1State;
    // The grid DG and its size (twips).
    DxMapGridModel DG;
    int DGWidth = 0;
    int DGHeight = 0;
    QList<DxMenuEntry> Menus;

    QList<DxControl*> Controls();
    DxControl* Control(const QString& name);

    bool blnLoading = false;
    QString sMapFolder;           // the map file folder as the load built it, with a final "/"
    QStringList sDxTables;        // the Dx table of each grid row

    // ---- Load and layout ----
    void Form_Load();
    void Form_Unload() override;
    // Sets the window's size (twips) and runs the resize event.
    void Resize(int width, int height);
    void ResizeControls();

    // ---- Settings ----
    void txbPcbDecalLib_Change(const QString& text);
    void txbSubfolder_Change(const QString& text);
    void chkDxActive_Click(bool checked);
    void chkPro_Click(bool checked);
    void chkNetlistFlow_Click(bool checked);
    void chkTextfile_Click(bool checked);
    void chkOnlyUsed_Click(bool checked) { chkOnlyUsed.Value = checked; }
    void chkLegalizePtypename_Click(bool checked) { chkLegalizePtypename.Value = checked; }
    void chkTest_Click(bool checked) { chkTest.Value = checked; }
    // blnIntegratedFlow from "Netlist flow", as each operation that uses it sets it first.
    void SetIntegratedFlow();
    // A value that can stand as one folder or library name: not empty, not "." or "..", without
    // "/", "\" or NUL.
    static bool IsSafeName(const QString& name);

    // ---- Target databook ----
    void cmdNewDB_Click();
    void SelectTargetDB();
    void txbDxDB_Click();
    void Label6_Click();

    // ---- Map data, menus and closing ----
    void cmdReset_Click();
    void mnuSelectNumberFields_Click();
    void mnuIllegalChars_Click();
    void cmdClose_Click();
    void mnuBackToMain_Click() { cmdClose_Click(); }
    // Tools "Create rename table for Parttype names".
    void mnuCreateRenameTable_Click();

    // ---- Name checks and the map exchange (frmDxSettingsChecks.cpp) ----
    void mnuCheckNames_Click() { CheckTableNames(); }
    void CheckTableNames();
    void cmdCheckLegalSideattrs_Click();
    void cmdListAttributenames_Click();
    void cmdToExcel_Click();
    void cmdFromExcel_Click();
    // "Update Now (databook)" (frmDxSettingsUpdate.cpp).
    void cmdUpdateNow_Click();
    // "Check decal availability, collect and find new names" (frmDxSettingsAvailability.cpp).
    void cmdCheckDecalAvailabilityCurDB_Click();
    // "Check for missing decals from results" (frmDxSettingsUpdate.cpp).
    void cmdCheckMissingDecals_Click();
    // "Organize Logic libraries" (frmDxSettingsOrganize.cpp).
    void cmdOrgLibs_Click();
    // "Offgid?": the off-grid pin check of the CAE decals (frmDxSettingsOrganize.cpp).
    void cmdOffgrid_Click();

    // ---- The map (logic-family to Dx-table) ----
    bool ShowLFss();
    void ShowMapGrid();
    void FormatMapGrid();
    void RemoveObsoleteDxdbRows();
    void mnuRemoveObsolete_Click() { RemoveObsoleteDxdbRows(); }
    void mnuReloadLFs_Click() { ShowLFss(); }
    // A click in the grid: `column` -1 is the row header (the grid's negative current column).
    void DG_Click(int row, int column);
    void ShowLFsInPartBrowser(const QStringList& families);

private:
    MsgAnswer Box(const QString& text, MsgButtons buttons = MsgButtons::OK, const QString& title = QString());
    void LoadSteps();
    void SaveSetting(const QString& key, const QString& text, QString& runValue, const QString& invalidText);
    void Changed() { emit changed(); }
    // The map file folder of the running PADS Logic ("<project folder>/<subfolder>/"); empty when
    // Logic does not run.
    QString LogicMapFolder();
    void FinishImport(qsizetype count);
    // The source libraries: "<system folder>/powerlogic.ini" when it exists, else the session's
    // list; false after the "No Logic ini file?" box when neither can be read.
    bool ReadSourceLibraries(ILogicApplication& logic, QList<LibFileRec>& libraries);
    void CharacterScan();
    // The logic-family map a step works from; false after the box that says why there is none:
    // no logic family at all, or families whose Dx Table nobody typed in the grid yet.
    bool ReadFamilyMapForStep(QList<RenameRec>& families);

    Services m_services;
    DxMigrationState& m_state;
};

} // namespace korvane
