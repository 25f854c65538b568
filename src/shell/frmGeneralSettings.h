#pragma once
// The General Settings window: the options of the start-up checks, the library loaders, the part
// browser, project loading, the PADS-Aton interface and the PADS launch scripts. Every change is
// stored at once; Close only hides the window, so its lists and modes survive until it is opened
// again. Four tabs: 1 "General Settings", 2 "Main table Attributes And DxDatabook", 3 "Field
// Settings", 4 "Launch scripts".
//
// Check boxes follow one rule: SetCheck changes a box and, unless the window is loading, runs the
// box's change steps before it returns, whoever set it (the user through the view, or the
// window's own code).

#include "common/ListModels.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "database/SqlHelpers.h"
#include "shell/LaunchScripts.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

class frmGeneralSettings : public Form {
    Q_OBJECT
public:
    using ClickStep = void (frmGeneralSettings::*)();
    struct CheckBox {
        QString Caption;
        bool Value = false;
        bool Enabled = true;
        bool Visible = true;
        ClickStep Click = nullptr; // the change steps
    };

    static constexpr int kVariantMgWidth = 11415;
    static constexpr int kVariantMgHeight = 9105;

    explicit frmGeneralSettings(IFileDialogs& dialogs, IInputBox& inputBox, QObject* parent = nullptr);

    // ---- Opening, by the four callers ----
    // The loaded window, or a new one loaded into the registry (its load steps run).
    static frmGeneralSettings* Instance(IFileDialogs& dialogs, IInputBox& inputBox);
    // Main menu "General Settings": hides the main window, shows this one; frmCaller stays unset.
    void ShowFromMain();
    // Variant manager menu "General Settings".
    void ShowFromVariantManager(Form* variantManager);
    // Index selector button "General Settings": the main-table tab.
    void ShowFromIndexSelector(Form* indexSelector);
    // DxDatabook settings menu "Select number type fields": the numeric-value-field mode.
    void ShowFromDxSettings(Form* dxSettings);

    void SetDialogs(IFileDialogs& dialogs) { m_dialogs = &dialogs; }
    void SetInputBox(IInputBox& inputBox) { m_inputBox = &inputBox; }

    // ---- The window ----
    QString Caption() const { return QStringLiteral("General Settings"); }
    qint32 Width = 0;  // twips
    qint32 Height = 0;
    bool Loading() const { return m_loading; }
    // The tab strip and the frame shown (1..4, as the tabs).
    int TabStrip1 = 1;
    int VisibleFrame = 1;

    void Form_Load();
    void Form_Activate() override;
    void TabStrip1_Click(int tab);
    // Close hides the window; unloading by the frame chooses the window to show the same way.
    void cmdClose_Click();
    void Form_Unload() override;

    // Changes a box; runs its change steps when its state changed and the window is not loading.
    void SetCheck(CheckBox& box, bool on);

    // ---- "General Settings" tab ----
    CheckBox chkUpdateLibdates;
    CheckBox chkAutoupdateLibDB;
    CheckBox chkTrackLibPaths;
    CheckBox chkUseVolumes;
    CheckBox chkUseInventory;
    CheckBox chkUseRemapping;
    CheckBox chkPADSAton;
    CheckBox chkCheckOnS;
    CheckBox chkDebugmode;
    QString txbLocalFolder;
    QString txtPtypeValueField;
    QString txbRemapAttribute;
    QString txbFilelistLoc;
    QString txtUrlAttribute;
    QString txtDecalUrlAttribute;
    bool cmdCheckfilelistVisible = false;
    ProgressState prgRecalc;

    void chkUpdateLibdates_Click();
    void chkAutoupdateLibDB_Click();
    void chkTrackLibPaths_Click();
    void chkUseVolumes_Click();
    void chkUseInventory_Click();
    void chkUseRemapping_Click();
    void chkPADSAton_Click();
    void chkCheckOnS_Click();
    void chkDebugmode_Click();
    // Typing in the boxes; the "_LostFocus" handlers store the boxes that store on loss of focus.
    void txbLocalFolder_Change(const QString& text);
    void txbRemapAttribute_Change(const QString& text);
    void txbFilelistLoc_Change(const QString& text);
    void txtPtypeValueField_Change(const QString& text) { txtPtypeValueField = text; }
    void txtUrlAttribute_Change(const QString& text) { txtUrlAttribute = text; }
    void txtDecalUrlAttribute_Change(const QString& text) { txtDecalUrlAttribute = text; }
    void txtPtypeValueField_LostFocus();
    void txtUrlAttribute_LostFocus();
    void txtDecalUrlAttribute_LostFocus();
    void cmdBrowseFileList_Click();
    void cmdCheckfilelist_Click();
    void cmdRecalc_Click();
    void cmdResetVMsize_Click();

    // ---- Lists and design fields ----
    ListViewModel lstIgnored;
    ListViewModel lstPaths;
    ListViewModel lstFields;
    ListViewModel lstCollectedFields;
    QStringList CollectedFields; // the fields to collect, mirrored by lstCollectedFields
    QString txbFldProjNm;
    QString txbFldNmForProjectRevision;
    QString txbDefaultRev; // shown only: nothing stores it

    void cmdAddIgnored_Click();
    void cmdDelete_Click();
    void cmdAddPath_Click();
    void cmdDeletePath_Click();
    void cmdReadFields_Click();
    void cmdAddToCollectedFieldsList_Click();
    void cmdRemoveFromCollectedFieldsList_Click();
    void cmdType_Click();
    void cmdSetProjectNm_Click();
    void cmdSetProjectRevFldNm_Click();
    void txbDefaultRev_Change(const QString& text) { txbDefaultRev = text; }

    void LoadIgnoredAttrs();
    void LoadUrlPaths();
    bool AddUrlPath(const QString& folder);
    bool DeleteUrlPath(const QString& folder);
    void LoadPadsFields();
    bool SavePadsFields(const QStringList& list);

    // ---- "Main table Attributes And DxDatabook" tab ----
    ListViewModel lstAttributes;
    ListViewModel lstSearchAttributes;
    QString Label5 = QStringLiteral("Main table attributes");
    QStringList AttrList;      // left list in main-table mode
    QStringList MainTableList; // right list in main-table mode
    bool blnNumericMode = false;
    QStringList NumericList;
    QStringList AllAttrsList;
    QStringList RemainingList;
    CheckBox chkShowAbsValFields;
    CheckBox chkDxTables;
    CheckBox chkAttrTables;
    ProgressState prgbar;

    void SelectMainTableAttributesTab();
    void cmdRefresh_Click();
    void cmdAddSearchAttribute_Click();
    void cmdRemoveSearchAttribute_Click();
    void cmdSet_Click();
    void chkShowAbsValFields_Click();

    void FillAttrNameList();
    void FillMainTableAttrList();
    // Each runs inside the caller's transaction on `db`; false with `err` on a database failure.
    bool MoveAttrsToMainTable(const QSqlDatabase& db, const QStringList& names, IProgress* progress,
                              DbError* err = nullptr);
    bool MoveAttrsFromMainTable(const QSqlDatabase& db, const QStringList& names, IProgress* progress,
                                DbError* err = nullptr);
    bool RemoveFieldsFrTable(const QSqlDatabase& db, const QString& table, const QStringList& names,
                             DbError* err = nullptr);
    qint32 GetItemCount();
    bool CollectAllAttrs(QStringList& list);
    void ShowAbsValFields(bool takeList, const QStringList& list);
    void ShowInListBox(const QStringList& list, ListViewModel& view);
    bool SaveCurrentAbsAttrs();

    // ---- "Launch scripts" tab ----
    QList<LaunchScriptRec> LogicScripts;  // check boxes chkKRV, by index
    QList<LaunchScriptRec> LayoutScripts; // check boxes chkPCBLayout, by index
    QList<bool> chkKRV;
    QList<bool> chkPCBLayout;
    QStringList chkKRVCaptions;
    QStringList chkPCBLayoutCaptions;
    QString txbINIpath;
    bool cmdEraseInipathVisible = false;

    void InitLaunchScriptTables();
    void ReadScriptChecks();
    bool AnyLogicScriptSelected() const;
    bool AnyLayoutScriptSelected() const;
    void RefreshIniPath();
    void SetLogicScriptCheck(int index, bool on);
    void SetLayoutScriptCheck(int index, bool on);
    void cmdAllLogic_Click();
    void cmdNoneLogic_Click();
    void cmdAllLayout_Click();
    void cmdNoneLayout_Click();
    void cmdRefreshInipath_Click() { RefreshIniPath(); }
    void cmdEraseInipath_Click();
    void cmdAddScriptsToPads_Click();
    // The script folders, in the per-user data folder.
    static QString LogicScriptFolder();
    static QString LayoutScriptFolder();
    // The INI file `name` in the INI folder as stored (either separator, doubled ones too).
    static QString IniFileInFolder(const QString& folder, const QString& name);

private:
    void ShowWithCaller(Form* caller);
    void ShowCallerOrMain();
    void SetAtonMenus(bool enabled);
    void SetCheckQuiet(CheckBox& box, bool on);
    bool RunMainTableSet(const QStringList& toAdd, const QStringList& toRemove, DbError& err);
    void SetCollectedFields(const QStringList& list);

    IFileDialogs* m_dialogs;
    IInputBox* m_inputBox;
    bool m_loading = false;
    bool m_fillingFilelist = false;
};

} // namespace korvane
