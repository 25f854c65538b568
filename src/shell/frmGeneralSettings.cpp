#include "shell/frmGeneralSettings.h"

#include "aton/workflows/AtonModuleCheck.h"
#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/FileDialogs.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "database/Preferences.h"
#include "common/RegistrySettings.h"
#include "database/SchemaPrimitives.h"
#include "library/formats/RecalcAbsValues.h"
#include "shell/Main.h"
#include "variants/model/VariantManagerWindow.h"

namespace korvane {

namespace {

const QString kWindowName = QStringLiteral("frmGeneralSettings");
const QString kAtonCaption = QStringLiteral("PADS-Aton interface");
const QString kAtonMissingCaption = QStringLiteral("PADS-Aton interface module not installed");

// The General Settings frame; the window is this plus its borders and the tab strip.
constexpr qint32 kFrameWidth = 9600;
constexpr qint32 kFrameHeight = 7200;

} // namespace

frmGeneralSettings::frmGeneralSettings(IFileDialogs& dialogs, IInputBox& inputBox, QObject* parent)
    : Form(kWindowName, parent)
    , m_dialogs(&dialogs)
    , m_inputBox(&inputBox)
{
    chkUpdateLibdates = {QStringLiteral("Check library dates on load"), false, true, true,
                         &frmGeneralSettings::chkUpdateLibdates_Click};
    chkAutoupdateLibDB = {QStringLiteral("Auto update libraries in db on load"), false, true, true,
                          &frmGeneralSettings::chkAutoupdateLibDB_Click};
    chkTrackLibPaths = {QStringLiteral("Check Library paths on load"), false, true, true,
                        &frmGeneralSettings::chkTrackLibPaths_Click};
    chkUseVolumes = {QStringLiteral("Use Volumes"), false, true, true, &frmGeneralSettings::chkUseVolumes_Click};
    chkUseInventory = {QStringLiteral("Use Inventory"), false, true, true, &frmGeneralSettings::chkUseInventory_Click};
    chkUseRemapping = {QStringLiteral("Use Remapping"), false, true, true, &frmGeneralSettings::chkUseRemapping_Click};
    chkPADSAton = {kAtonCaption, false, true, true, &frmGeneralSettings::chkPADSAton_Click};
    chkCheckOnS = {QStringLiteral("Check Imported data expiration on startup"), false, true, true,
                   &frmGeneralSettings::chkCheckOnS_Click};
    chkDebugmode = {QStringLiteral("Debug mode"), false, true, true, &frmGeneralSettings::chkDebugmode_Click};
    chkShowAbsValFields = {QStringLiteral("DxMigration fields for numeric values"), false, true, true,
                           &frmGeneralSettings::chkShowAbsValFields_Click};
    chkDxTables = {QStringLiteral("Tables for DxDatabook"), false, false, true, nullptr};
    chkAttrTables = {QStringLiteral("Separate tables for attributes"), false, false, false, nullptr};
    prgRecalc.SetVisible(false);
    prgbar.SetVisible(false);
}

frmGeneralSettings* frmGeneralSettings::Instance(IFileDialogs& dialogs, IInputBox& inputBox)
{
    if (auto* loaded = qobject_cast<frmGeneralSettings*>(Windows().Find(kWindowName)))
        return loaded;
    auto* form = new frmGeneralSettings(dialogs, inputBox);
    Windows().Load(form);
    form->Form_Load();
    return form;
}

// ---- Opening and closing ----

void frmGeneralSettings::ShowWithCaller(Form* caller)
{
    frmCaller = caller;
    Show();
}

void frmGeneralSettings::ShowFromMain()
{
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Hide();
    ShowWithCaller(nullptr);
}

void frmGeneralSettings::ShowFromVariantManager(Form* variantManager) { ShowWithCaller(variantManager); }

void frmGeneralSettings::ShowFromIndexSelector(Form* indexSelector)
{
    frmCaller = indexSelector;
    SelectMainTableAttributesTab();
    Show();
}

void frmGeneralSettings::ShowFromDxSettings(Form* dxSettings)
{
    Show();
    TabStrip1 = 2;
    VisibleFrame = 2;
    SetCheck(chkShowAbsValFields, true);
    cmdRefresh_Click();
    frmCaller = dxSettings;
    emit changed();
}

void frmGeneralSettings::ShowCallerOrMain()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
    }
}

void frmGeneralSettings::cmdClose_Click()
{
    ShowCallerOrMain();
    Hide();
    emit changed();
}

void frmGeneralSettings::Form_Unload() { ShowCallerOrMain(); }

// ---- Load, activation, tabs ----

void frmGeneralSettings::SetCheck(CheckBox& box, bool on)
{
    if (box.Value == on)
        return;
    box.Value = on;
    if (!m_loading && box.Click)
        (this->*box.Click)();
    emit changed();
}

void frmGeneralSettings::SetCheckQuiet(CheckBox& box, bool on)
{
    box.Value = on;
    emit changed();
}

void frmGeneralSettings::Form_Load()
{
    RunState& run = CurrentRun();
    m_loading = true;
    lstPaths.SetColumns({{QStringLiteral("Path"), kFrameWidth / 2}});
    lstFields.SetColumns({{QStringLiteral("Fieds in Application"), kFrameWidth / 3}});
    lstCollectedFields.SetColumns({{QStringLiteral("Fields to collect"), kFrameWidth / 3}});
    lstIgnored.SetColumns({{QStringLiteral("Ignored Attributes"), kFrameWidth / 3}});
    lstAttributes.SetColumns({{QStringLiteral("List attributes"), kFrameWidth / 3}});
    lstSearchAttributes.SetColumns({{Label5, kFrameWidth / 3}});

    TabStrip1 = 1;
    VisibleFrame = 1;
    Width = kFrameWidth + 2500;
    Height = kFrameHeight + 1500;

    // The per-user PADSAton value is written by nothing, so the box starts off.
    SetCheck(chkPADSAton, false);
    chkPADSAton.Enabled = true;
    if (IsAtonModulePathOK()) {
        chkPADSAton.Caption = kAtonCaption;
    } else {
        chkPADSAton.Caption = kAtonMissingCaption;
        if (GetRegBool(QStringLiteral("DebugMode"))) {
            run.blnAtonEnabled = true;
            SetCheck(chkPADSAton, true);
        }
    }

    InitLaunchScriptTables();

    run.blnUseVolumes = GetPrefBool(QStringLiteral("UseVolumes"));
    SetCheck(chkUseVolumes, run.blnUseVolumes);
    run.blnAttrTables = GetPrefBool(QStringLiteral("AttrTables"));
    run.blnDxTables = GetPrefBool(QStringLiteral("DxTables"));
    SetCheck(chkAttrTables, run.blnAttrTables);
    SetCheck(chkDxTables, run.blnDxTables);
    m_loading = false;
    emit changed();
}

void frmGeneralSettings::Form_Activate()
{
    RunState& run = CurrentRun();
    const bool moduleOK = IsAtonModulePathOK();
    run.blnAtonModuleOK = moduleOK;
    if (GetRegBool(QStringLiteral("DebugMode")) || moduleOK) {
        if (GetPrefValue(QStringLiteral("PADSAton")).startsWith(u'1')) {
            SetCheck(chkPADSAton, true);
            run.blnAtonEnabled = true;
            chkPADSAton.Caption = kAtonCaption;
        } else {
            chkPADSAton.Caption = moduleOK ? kAtonCaption : kAtonMissingCaption;
            SetCheck(chkPADSAton, false);
            run.blnAtonEnabled = false;
        }
    }

    run.blnUseInventory = GetPrefBool(QStringLiteral("UseInventory"));
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    SetCheckQuiet(chkUseInventory, run.blnUseInventory);
    SetCheckQuiet(chkUseRemapping, run.blnUseRemapping);

    SetCheck(chkAutoupdateLibDB, GetRegBool(QStringLiteral("AutoupdateLibDB")));
    SetCheck(chkUpdateLibdates, GetRegBool(QStringLiteral("Checklibdates")));
    SetCheck(chkDebugmode, GetRegBool(QStringLiteral("DebugMode")));

    m_fillingFilelist = true;
    txbFilelistLoc_Change(GetRegSetting(QStringLiteral("KrvFilelistLocation")));
    m_fillingFilelist = false;

    const bool trackPaths = GetRegBool(QStringLiteral("TrackLibPaths"));
    SetCheck(chkTrackLibPaths, trackPaths);
    run.blnTrackLibPaths = trackPaths;

    txtUrlAttribute = GetPrefValue(QStringLiteral("UrlAttributeName"));
    txtDecalUrlAttribute = GetPrefValue(QStringLiteral("DecalUrlAttributeName"));
    txtPtypeValueField = GetPrefValue(QStringLiteral("AbsValAttributeNm"));
    txbFldProjNm = GetPrefValue(QStringLiteral("ProjectNameField"));
    txbFldNmForProjectRevision = GetPrefValue(QStringLiteral("RevField"));
    txbDefaultRev = GetPrefValue(QStringLiteral("DefaultRev"));
    txbRemapAttribute = GetPrefValue(QStringLiteral("RemapAttribute"));
    txbLocalFolder = GetPrefValue(QStringLiteral("LocalFolder"));

    LoadIgnoredAttrs();
    LoadUrlPaths();
    LoadPadsFields();
    emit changed();
}

void frmGeneralSettings::TabStrip1_Click(int tab)
{
    TabStrip1 = tab;
    VisibleFrame = tab;
    switch (tab) {
    case 1:
        if (CurrentRun().blnDebug)
            chkAttrTables.Visible = true;
        break;
    case 2:
        if (blnNumericMode) {
            chkShowAbsValFields_Click();
        } else {
            FillAttrNameList();
            FillMainTableAttrList();
        }
        break;
    case 4:
        if (CurrentRun().blnDebug)
            cmdEraseInipathVisible = true;
        RefreshIniPath();
        break;
    default:
        break;
    }
    emit changed();
}

// ---- Change steps of the "General Settings" tab ----

void frmGeneralSettings::chkUpdateLibdates_Click()
{
    SaveRegBool(QStringLiteral("Checklibdates"), chkUpdateLibdates.Value);
    CurrentRun().blnChecklibdates = chkUpdateLibdates.Value;
}

void frmGeneralSettings::chkAutoupdateLibDB_Click()
{
    SaveRegSetting(QStringLiteral("AutoupdateLibDB"), chkAutoupdateLibDB.Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

void frmGeneralSettings::chkTrackLibPaths_Click()
{
    RunState& run = CurrentRun();
    SaveRegBool(QStringLiteral("TrackLibPaths"), chkTrackLibPaths.Value);
    run.blnTrackLibPaths = chkTrackLibPaths.Value;
    // Turning the check on makes the main window run it again at its next activation.
    run.blnIgnoreLibPathCheck = !chkTrackLibPaths.Value;
}

void frmGeneralSettings::chkUseVolumes_Click()
{
    SetPrefBool(QStringLiteral("UseVolumes"), chkUseVolumes.Value);
    CurrentRun().blnUseVolumes = chkUseVolumes.Value;
}

void frmGeneralSettings::chkUseInventory_Click()
{
    SetPrefBool(QStringLiteral("UseInventory"), chkUseInventory.Value);
    CurrentRun().blnUseInventory = chkUseInventory.Value;
}

void frmGeneralSettings::chkUseRemapping_Click()
{
    const bool on = chkUseRemapping.Value;
    CurrentRun().blnUseRemapping = on;
    SetPrefBool(QStringLiteral("UseRemapping"), on);
    if (!on)
        return;
    if (MsgBox(QStringLiteral("Do you want to save Remapped parameter to loaded part data?"), MsgButtons::YesNo,
               QStringLiteral("Add a parameter?"), MsgIcon::Question) != MsgAnswer::Yes)
        return;
    if (!CheckAndAddFieldDao(QStringLiteral("QX_MG_parts_table"), QStringLiteral("Remapped"), dbBoolean, true, 0))
        MsgBox(QStringLiteral("Failed to add parameter to loaded projects parts table.\nYou might not have exclusive "
                              "access to the database."),
               MsgButtons::OK, QStringLiteral("Fail?"));
}

void frmGeneralSettings::chkPADSAton_Click()
{
    RunState& run = CurrentRun();
    run.blnAtonModuleOK = IsAtonModulePathOK();
    if (chkPADSAton.Value && !run.blnAtonModuleOK) {
        chkPADSAton.Caption = kAtonMissingCaption;
        SetCheck(chkPADSAton, false);
        const QString module = GetRegSetting(QStringLiteral("padsupdatepath"));
        const QString what = module.isEmpty() ? QStringLiteral("The Aton interface module")
                                              : QStringLiteral("The Aton interface module '") + module + u'\'';
        MsgBox(what + QStringLiteral(" was not detected.\nPlease install it from its separate installation "
                                     "package, launch it once and close it before retrying."),
               MsgButtons::OK, QStringLiteral("Aton interface not installed... ") + ProgramVersionText(),
               MsgIcon::Exclamation);
        return;
    }
    SetPrefValue(QStringLiteral("PADSAton"), chkPADSAton.Value ? QStringLiteral("1") : QStringLiteral("0"));
    chkPADSAton.Caption = kAtonCaption;
    SetAtonMenus(chkPADSAton.Value);
    run.blnAtonEnabled = true;
}

void frmGeneralSettings::SetAtonMenus(bool enabled)
{
    auto* main = qobject_cast<Main*>(Windows().Find(QStringLiteral("Main")));
    if (!main)
        return;
    for (const char* name : {"mnuAtonDocLogic", "mnuPadsAtonSettings", "mnuCreateNewAtonPart"})
        main->Menu(QString::fromLatin1(name)).Enabled = enabled;
    emit main->changed();
}

void frmGeneralSettings::chkCheckOnS_Click() { SaveRegBool(QStringLiteral("QxExCheck"), chkCheckOnS.Value); }

void frmGeneralSettings::chkDebugmode_Click()
{
    CurrentRun().blnDebug = chkDebugmode.Value;
    SetDebugMode(chkDebugmode.Value);
}

void frmGeneralSettings::txbLocalFolder_Change(const QString& text)
{
    txbLocalFolder = text;
    SetPrefValue(QStringLiteral("LocalFolder"), text);
}

void frmGeneralSettings::txbRemapAttribute_Change(const QString& text)
{
    txbRemapAttribute = text;
    SetPrefValue(QStringLiteral("RemapAttribute"), text);
}

void frmGeneralSettings::txbFilelistLoc_Change(const QString& text)
{
    txbFilelistLoc = text;
    if (!m_fillingFilelist)
        cmdCheckfilelistVisible = true;
    emit changed();
}

void frmGeneralSettings::txtPtypeValueField_LostFocus()
{
    SetPrefValue(QStringLiteral("AbsValAttributeNm"), txtPtypeValueField);
}

void frmGeneralSettings::txtUrlAttribute_LostFocus()
{
    SetPrefValue(QStringLiteral("UrlAttributeName"), txtUrlAttribute);
    CurrentRun().strUrlAttributeName = txtUrlAttribute;
}

void frmGeneralSettings::txtDecalUrlAttribute_LostFocus()
{
    SetPrefValue(QStringLiteral("DecalUrlAttributeName"), txtDecalUrlAttribute);
}

// ---- The known-database list location ----

void frmGeneralSettings::cmdBrowseFileList_Click()
{
    QString start = GetRegSetting(QStringLiteral("KrvFilelistLocation"));
    if (start.isEmpty() || !FolderExists(start))
        start = UserDataFolder();
    const QString chosen = BrowseForFolder(start, *m_dialogs);
    if (chosen.isEmpty() &&
        MsgBox(QStringLiteral("Do you want to reset Filelist location?"), MsgButtons::YesNo,
               QStringLiteral("Cancelled"), MsgIcon::Question) != MsgAnswer::Yes) {
        cmdCheckfilelistVisible = false;
        emit changed();
        return;
    }
    SaveRegSetting(QStringLiteral("KrvFilelistLocation"), chosen);
    if (MainWindowApi* main = MainWindow())
        main->UpdateFilelist();
    m_fillingFilelist = true;
    txbFilelistLoc_Change(chosen);
    m_fillingFilelist = false;
    cmdCheckfilelistVisible = false;
    emit changed();
}

void frmGeneralSettings::cmdCheckfilelist_Click()
{
    if (FolderExists(txbFilelistLoc)) {
        SaveRegSetting(QStringLiteral("KrvFilelistLocation"), txbFilelistLoc);
        if (MainWindowApi* main = MainWindow())
            main->UpdateFilelist();
    } else {
        MsgBox(QStringLiteral("Path \"") + txbFilelistLoc + QStringLiteral("\" does not exist. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Path not found"));
    }
    cmdCheckfilelistVisible = false;
    emit changed();
}

// ---- Other buttons ----

void frmGeneralSettings::cmdRecalc_Click()
{
    if (txtPtypeValueField.isEmpty()) {
        MsgBox(QStringLiteral("No Attribute defined for calculating search values. Please check and retry."),
               MsgButtons::OK, QStringLiteral("No definition..."));
        return;
    }
    prgRecalc.SetVisible(true);
    emit changed();
    QStringList messages;
    const int count = RecalcAbsValues(true, QString(), QString(), &prgRecalc, messages);
    prgRecalc.SetVisible(false);
    emit changed();
    QString text = QStringLiteral("Values extracted for ") + QString::number(count) + QStringLiteral(" parts.");
    if (!messages.isEmpty())
        text += u'\n' + messages.join(u'\n');
    MsgBox(text, MsgButtons::OK, QStringLiteral("Report:"));
}

void frmGeneralSettings::cmdResetVMsize_Click()
{
    if (isFormLoaded(QStringLiteral("frmVariantManager"))) {
        if (auto* vm = dynamic_cast<IVariantManagerWindow*>(Windows().Find(QStringLiteral("frmVariantManager")))) {
            vm->SetWindowSize(kVariantMgWidth, kVariantMgHeight);
            return;
        }
    }
    SetVariantMgW(kVariantMgWidth);
    SetVariantMgH(kVariantMgHeight);
}

} // namespace korvane
