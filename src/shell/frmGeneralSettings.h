#pragma once
// The General Settings window: the options of the start-up checks, the library loaders, the part
// browser, project loading, the PADS-Aton interface and the PADS launch scripts. Every change is
// stored at once; Close only hides the window, so its lists and modes survive until it is opened
// again. Four tabs: 1 "General Settings", 2 "Main table Attributes And DxDatabook", 3 "Field
// Settings", 4 "Launch scripts".
//
// The window holds the state and the handlers; what it changes lives in units of its own: the
// main-table moves in library/formats/PartTypeColumns, the back-end lists in
// shell/GeneralSettingsLists, the launch scripts and their installation in shell/LaunchScripts, the
// registration in pads/PadsIniMacros.
//
// Check boxes follow one rule: SetCheck changes a box and, unless the window is loading, runs the
// box's change steps before it returns, whoever set it (the user through the view, or the
// window's own code).

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "conversions/IndexSelectorApi.h"
#include "dxmigration/DxMigrationWindows.h"
#include "shell/LaunchScripts.h"
#include "shell/ShellLinks.h"
#include "variants/model/GeneralSettingsWindow.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class frmGeneralSettings : public Form, public IGeneralSettingsMainTable, public IDxNumberTypeFields,
                           public IGeneralSettingsWindow {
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

    // The folder and file dialogs and the input boxes are asked through `services`; `links` tells
    // whether the Aton interface module is there.
    explicit frmGeneralSettings(const Services& services, const ShellLinks& links = {}, QObject* parent = nullptr);

    // ---- Opening, by the four callers ----
    // The loaded window, or a new one made with these services and loaded into the registry (its
    // load steps run).
    static frmGeneralSettings* Instance(const Services& services, const ShellLinks& links = {});
    // Main menu "General Settings": hides the main window, shows this one; frmCaller stays unset.
    void ShowFromMain();
    // Variant manager menu "General Settings".
    void ShowFromVariantManager(Form* variantManager) override;
    // Index selector button "General Settings": the main-table tab.
    void ShowFromIndexSelector(Form* indexSelector);
    // DxDatabook settings menu "Select number type fields": the numeric-value-field mode.
    void ShowFromDxSettings(Form* dxSettings) override;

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
    // "ANSI code page": the code page of the 8-bit files without one in their header (per user,
    // common/CodePage); the list offers every page the program converts.
    QStringList cboAnsiCodePageList;
    QString cboAnsiCodePage;
    void cboAnsiCodePage_Click(const QString& codePage);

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
    void LoadPadsFields();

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

    void SelectMainTableAttributesTab() override;
    void cmdRefresh_Click();
    void cmdAddSearchAttribute_Click();
    void cmdRemoveSearchAttribute_Click();
    void cmdSet_Click();
    void chkShowAbsValFields_Click();

    void FillAttrNameList();
    void FillMainTableAttrList();
    // The number of part types of the current back end; -1 without any.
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

private:
    void ShowWithCaller(Form* caller);
    void ShowCallerOrMain();
    void SetAtonMenus(bool enabled);
    void SetCheckQuiet(CheckBox& box, bool on);
    // The Aton module check the window was made with; no check reads as no module.
    bool AtonModulePathOK() const;
    void SetCollectedFields(const QStringList& list);
    QString AskInputBox(const QString& prompt, const QString& title);

    Services m_services;
    ShellLinks m_links;
    bool m_loading = false;
    bool m_fillingFilelist = false;
};

} // namespace korvane
