// The window's state and handlers: opening and closing, load and activation, the "General
// Settings" tab, the lists of the "Field Settings" tab and the "Launch scripts" tab. The
// "Main table Attributes And DxDatabook" tab is in frmGeneralSettingsMainTable.cpp.

#include "shell/frmGeneralSettings.h"

#include "aton/workflows/AtonModuleCheck.h"
#include "browser/UrlPaths.h"
#include "common/CodePage.h"
#include "common/DebugLog.h"
#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/BackendCodePage.h"
#include "database/IgnoreLists.h"
#include "database/IgnoredAttributes.h"
#include "database/Preferences.h"
#include "database/SchemaPrimitives.h"
#include "library/formats/RecalcAbsValues.h"
#include "pads/LogicDesignFields.h"
#include "pads/PadsSessions.h"
#include "shell/GeneralSettingsLists.h"
#include "shell/Main.h"
#include "pads/PadsIniMacros.h"
#include "shell/openfolder.h"
#include "variants/model/VariantManagerWindow.h"

namespace korvane {

namespace {

const QString kWindowName = QStringLiteral("frmGeneralSettings");
const QString kAtonCaption = QStringLiteral("PADS-Aton interface");
const QString kAtonMissingCaption = QStringLiteral("PADS-Aton interface module not installed");
const QString kIniPathKey = QStringLiteral("PadsIniPath");
const QString kNoIniFolder = QStringLiteral("Could not define the location of PADS ini files. Please launch Logic and retry.");

// The General Settings frame; the window is this plus its borders and the tab strip.
constexpr qint32 kFrameWidth = 9600;
constexpr qint32 kFrameHeight = 7200;

void ReportDbError(const DbError& err, const char* function)
{
    MsgBox(QStringLiteral("Error ") + QString::number(err.number) + u' ' + err.description +
           QStringLiteral(" in function '") + QLatin1String(function) + QStringLiteral("'."));
}

QStringList Selected(const ListViewModel& list)
{
    QStringList texts;
    GetSelFrListViewPlain(list, texts);
    return texts;
}

} // namespace

frmGeneralSettings::frmGeneralSettings(const Services& services, const ShellLinks& links, QObject* parent)
    : Form(kWindowName, parent)
    , m_services(services)
    , m_links(links)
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

frmGeneralSettings* frmGeneralSettings::Instance(const Services& services, const ShellLinks& links)
{
    if (auto* loaded = qobject_cast<frmGeneralSettings*>(Windows().Find(kWindowName)))
        return loaded;
    auto* form = new frmGeneralSettings(services, links);
    Windows().Load(form);
    form->Form_Load();
    return form;
}

bool frmGeneralSettings::AtonModulePathOK() const
{
    return m_links.atonModule && m_links.atonModule->IsAtonModulePathOK();
}

QString frmGeneralSettings::AskInputBox(const QString& prompt, const QString& title)
{
    // Without an input box the question counts as cancelled.
    return m_services.inputBox ? m_services.inputBox->InputBox(prompt, title, QString()) : QString();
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
    if (AtonModulePathOK()) {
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
    const bool moduleOK = AtonModulePathOK();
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

    cboAnsiCodePageList = AnsiCodePageNames();
    cboAnsiCodePage = UserAnsiCodePage();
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
    run.blnAtonModuleOK = AtonModulePathOK();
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

void frmGeneralSettings::cboAnsiCodePage_Click(const QString& codePage)
{
    const QString page = CanonicalCodePage(codePage);
    if (page.isEmpty() || page == cboAnsiCodePage)
        return;
    SetUserAnsiCodePage(page);
    // The current back end's text follows, or the setting goes back to the back end's page.
    OfferCodePageChange();
    cboAnsiCodePage = UserAnsiCodePage();
    emit changed();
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
    const QString chosen = m_services.fileDialogs ? BrowseForFolder(start, *m_services.fileDialogs) : QString();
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

// ---- Ignored attributes ----

void frmGeneralSettings::LoadIgnoredAttrs()
{
    lstIgnored.Clear();
    DbError err;
    const QStringList entries = ReadIgnoredAttrs(kGlobalIgnoreList, &err);
    if (err.IsSet()) {
        ReportDbError(err, "LoadIgnoredAttrs");
        return;
    }
    for (const QString& entry : entries)
        lstIgnored.Add(entry);
    emit changed();
}

void frmGeneralSettings::cmdAddIgnored_Click()
{
    const QString name = AskInputBox(QStringLiteral("Ignored Attribute Name"), QString()).trimmed();
    if (name.isEmpty())
        return;
    DbError err;
    if (!SetIgnoredAttr(name, kGlobalIgnoreList, &err))
        ReportDbError(err, "cmdAddIgnored_Click");
    LoadIgnoredAttrs();
}

void frmGeneralSettings::cmdDelete_Click()
{
    for (const QString& entry : Selected(lstIgnored)) {
        DbError err;
        if (!DeleteIgnoredAttr(entry, kGlobalIgnoreList, &err)) {
            ReportDbError(err, "cmdDelete_Click");
            break;
        }
    }
    LoadIgnoredAttrs();
}

// ---- Datasheet folders ----

void frmGeneralSettings::LoadUrlPaths()
{
    lstPaths.Clear();
    DbError err;
    const QStringList folders = GetUrlPaths(&err);
    if (err.IsSet()) {
        ReportDbError(err, "LoadUrlPaths");
        return;
    }
    for (const QString& folder : folders)
        lstPaths.Add(folder);
    emit changed();
}

void frmGeneralSettings::cmdAddPath_Click()
{
    const QString folder = m_services.fileDialogs
        ? PickFolderDlg(*m_services.fileDialogs, QStringLiteral("Browse to datasheet folder.")).trimmed()
        : QString();
    if (folder.isEmpty())
        return;
    DbError err;
    if (!AddUrlPath(folder, &err))
        ReportDbError(err, "AddUrlPath");
    LoadUrlPaths();
    CurrentRun().strUrlPaths = GetUrlPaths();
}

void frmGeneralSettings::cmdDeletePath_Click()
{
    for (const QString& folder : Selected(lstPaths)) {
        DbError err;
        if (!DeleteUrlPath(folder, &err)) {
            ReportDbError(err, "DeleteUrlPath");
            break;
        }
    }
    LoadUrlPaths();
    CurrentRun().strUrlPaths = GetUrlPaths();
}

// ---- Fields to collect ----

void frmGeneralSettings::SetCollectedFields(const QStringList& list)
{
    CollectedFields = list;
    FillListViewFromArray(lstCollectedFields, CollectedFields);
    ClearListViewSelection(lstCollectedFields);
    emit changed();
}

void frmGeneralSettings::LoadPadsFields()
{
    DbError err;
    const QStringList list = ReadPadsFields(&err);
    if (err.IsSet())
        ReportDbError(err, "LoadPadsFields");
    SetCollectedFields(list);
}

void frmGeneralSettings::cmdReadFields_Click()
{
    lstFields.Clear();
    emit changed();
    QStringList names;
    if (!RequireLogicSession(QString(), QString()) || !GetActiveLogicFieldNames(names)) {
        MsgBox(QStringLiteral("No Logic session detected. Please open a schematic to see Logic fields."),
               MsgButtons::OK, QStringLiteral("No Logic running..."));
        return;
    }
    if (names.isEmpty()) {
        MsgBox(QStringLiteral("Current Logic document has no Fields."));
        return;
    }
    for (const QString& name : names)
        lstFields.Add(name);
    emit changed();
}

void frmGeneralSettings::cmdAddToCollectedFieldsList_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstFields, selected))
        return;
    const QStringList list = AddCollectedFields(CollectedFields, selected);
    DbError err;
    if (!SavePadsFields(list, &err))
        ReportDbError(err, "SavePadsFields");
    SetCollectedFields(list);
}

void frmGeneralSettings::cmdRemoveFromCollectedFieldsList_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstCollectedFields, selected))
        return;
    const QStringList list = RemoveCollectedFields(CollectedFields, selected);
    SetCollectedFields(list);
    DbError err;
    if (!SavePadsFields(list, &err))
        ReportDbError(err, "SavePadsFields");
}

void frmGeneralSettings::cmdType_Click()
{
    const QString name =
        AskInputBox(QStringLiteral("Type the name of field to be collected:"), QStringLiteral("Enter name..."));
    if (name.isEmpty())
        return;
    const QStringList list = AddCollectedField(CollectedFields, name);
    DbError err;
    if (!SavePadsFields(list, &err))
        ReportDbError(err, "SavePadsFields");
    SetCollectedFields(list);
}

void frmGeneralSettings::cmdSetProjectNm_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstCollectedFields, selected))
        return;
    txbFldProjNm = selected.first();
    SetPrefValue(QStringLiteral("ProjectNameField"), txbFldProjNm);
    emit changed();
}

void frmGeneralSettings::cmdSetProjectRevFldNm_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstCollectedFields, selected))
        return;
    txbFldNmForProjectRevision = selected.first();
    SetPrefValue(QStringLiteral("RevField"), txbFldNmForProjectRevision);
    emit changed();
}

// ---- "Launch scripts" tab ----

void frmGeneralSettings::InitLaunchScriptTables()
{
    LogicScripts = LogicLaunchScripts();
    LayoutScripts = LayoutLaunchScripts();
    chkKRVCaptions = {QStringLiteral("KRV Main"), QStringLiteral("Part Browser"), QStringLiteral("Verify"),
                      QStringLiteral("Variants"), QStringLiteral("Bills of Materials")};
    chkPCBLayoutCaptions = {QStringLiteral("KRV Main"), QStringLiteral("Part Browser"), QStringLiteral("Verify"),
                            QStringLiteral("Bills of Materials")};
    chkKRV = QList<bool>(LogicScripts.size(), true);
    chkPCBLayout = QList<bool>(LayoutScripts.size(), true);
    emit changed();
}

void frmGeneralSettings::ReadScriptChecks()
{
    for (qsizetype i = 0; i < LogicScripts.size(); ++i)
        LogicScripts[i].Selected = chkKRV.value(i);
    for (qsizetype i = 0; i < LayoutScripts.size(); ++i)
        LayoutScripts[i].Selected = chkPCBLayout.value(i);
}

void frmGeneralSettings::SetLogicScriptCheck(int index, bool on)
{
    if (index >= 0 && index < chkKRV.size())
        chkKRV[index] = on;
    emit changed();
}

void frmGeneralSettings::SetLayoutScriptCheck(int index, bool on)
{
    if (index >= 0 && index < chkPCBLayout.size())
        chkPCBLayout[index] = on;
    emit changed();
}

void frmGeneralSettings::cmdAllLogic_Click()
{
    chkKRV.fill(true);
    emit changed();
}

void frmGeneralSettings::cmdNoneLogic_Click()
{
    chkKRV.fill(false);
    emit changed();
}

void frmGeneralSettings::cmdAllLayout_Click()
{
    chkPCBLayout.fill(true);
    emit changed();
}

void frmGeneralSettings::cmdNoneLayout_Click()
{
    chkPCBLayout.fill(false);
    emit changed();
}

void frmGeneralSettings::RefreshIniPath()
{
    QString folder = GetRegSetting(kIniPathKey);
    if (!FolderExists(folder)) {
        folder.clear();
        SaveRegSetting(kIniPathKey, QString());
    }
    if (folder.isEmpty()) {
        QString program;
        std::shared_ptr<ILogicApplication> logic;
        std::shared_ptr<ILayoutApplication> layout;
        if (GetLogicApp(logic)) {
            program = logic->FullName();
        } else if (GetLayoutApp(layout)) {
            program = layout->FullName();
        } else {
            MsgBox(kNoIniFolder, MsgButtons::OK, ProgramVersionText());
            return;
        }
        folder = PickPathFromFullFilename(program);
        SaveRegSetting(kIniPathKey, folder);
    }
    txbINIpath = folder;
    emit changed();
}

void frmGeneralSettings::cmdEraseInipath_Click()
{
    SaveRegSetting(kIniPathKey, QString());
    txbINIpath.clear();
    emit changed();
}

void frmGeneralSettings::cmdAddScriptsToPads_Click()
{
    QString folder = GetRegSetting(kIniPathKey);
    if (folder.isEmpty()) {
        std::shared_ptr<ILogicApplication> logic;
        if (!GetLogicApp(logic)) {
            MsgBox(kNoIniFolder, MsgButtons::OK, ProgramVersionText());
            return;
        }
        folder = logic->DefaultSystemPath();
        SaveRegSetting(kIniPathKey, folder);
        txbINIpath = folder;
        emit changed();
    }
    ReadScriptChecks();
    // The message says of each script what became of it: registered, there already or failed.
    // A missing script folder has said so already and nothing was installed.
    QList<ScriptOutcome> outcomes;
    if (InstallLaunchScripts(LogicScripts, LayoutScripts, folder, QStringLiteral("cmdAddScriptsToPads"), &outcomes) ||
        !outcomes.isEmpty())
        MsgBox(LaunchScriptsReport(outcomes), MsgButtons::OK, ProgramVersionText());
}

} // namespace korvane
