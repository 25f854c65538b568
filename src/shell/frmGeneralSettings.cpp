// The window's state and handlers: opening and closing, load and activation, the tabs and the
// Aton interface module's check. The rest of the "General Settings" tab is in
// frmGeneralSettingsOptions.cpp, the lists of the "Field Settings" tab in
// frmGeneralSettingsFieldLists.cpp, the "Launch scripts" tab in frmGeneralSettingsScripts.cpp and
// the "Main table Attributes And DxDatabook" tab in frmGeneralSettingsMainTable.cpp.

#include "shell/frmGeneralSettings.h"

#include "aton/workflows/AtonModuleCheck.h"
#include "common/CodePage.h"
#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/Preferences.h"
#include "shell/Main.h"

namespace korvane {

namespace {

const QString kWindowName = QStringLiteral("frmGeneralSettings");
const QString kAtonCaption = QStringLiteral("PADS-Aton interface");
const QString kAtonMissingCaption = QStringLiteral("PADS-Aton interface module not installed");

// The General Settings frame; the window is this plus its borders and the tab strip.
constexpr qint32 kFrameWidth = 9600;
constexpr qint32 kFrameHeight = 7200;

} // namespace

frmGeneralSettings::frmGeneralSettings(const Services& services, const ShellLinks& links, QObject* parent)
    : Form(kWindowName, parent)
    , m_services(services)
    , m_links(links)
{
    // The values follow the order of the CheckBox members: Caption, Value, Enabled, Visible,
    // Click. Filling them directly runs no change steps; those run only through SetCheck.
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
    // These two boxes only show what the run uses: they are disabled and have no change steps, so
    // SetCheck just sets the value and signals it. The second is also hidden until tab 1 is
    // clicked in a debug run.
    chkDxTables = {QStringLiteral("Tables for DxDatabook"), false, false, true, nullptr};
    chkAttrTables = {QStringLiteral("Separate tables for attributes"), false, false, false, nullptr};
    prgRecalc.SetVisible(false);
    prgbar.SetVisible(false);
}

// The arguments count only when the window is made here; a window already loaded keeps the
// services and links it was built with. A new one enters the registry before its load steps run.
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

// Passing no caller also clears one left from an earlier opening, so Close falls through to the
// main window hidden here.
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

// SetCheck runs the change steps only if the box was off, so cmdRefresh_Click follows for the case
// where the mode was still on from an earlier opening. The caller is stored last; whatever runs
// during Show still sees the former frmCaller.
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

// IsFormValid covers a caller that is gone by now; the main window is shown in its place. The
// caller is forgotten once shown, so a later close without a new caller leads to the main window.
// With neither window there, nothing is shown.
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
    // An unchanged value ends here, without change steps or signal. This also bounds the recursion
    // when a change step sets its own box, as chkPADSAton_Click does.
    if (box.Value == on)
        return;
    box.Value = on;
    // The new value must be in the box before this call, because the change steps read it from
    // there.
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
    // Keeps SetCheck from running change steps during the load. Otherwise ticking chkPADSAton in
    // debug mode without the module would call chkPADSAton_Click, which unticks it again and shows
    // a message box.
    m_loading = true;
    lstPaths.SetColumns({{QStringLiteral("Path"), kFrameWidth / 2}});
    lstFields.SetColumns({{QStringLiteral("Fields in Application"), kFrameWidth / 3}});
    lstCollectedFields.SetColumns({{QStringLiteral("Fields to collect"), kFrameWidth / 3}});
    lstIgnored.SetColumns({{QStringLiteral("Ignored Attributes"), kFrameWidth / 3}});
    lstAttributes.SetColumns({{QStringLiteral("List attributes"), kFrameWidth / 3}});
    lstSearchAttributes.SetColumns({{Label5, kFrameWidth / 3}});

    TabStrip1 = 1;
    VisibleFrame = 1;
    // In twips: 9600 + 2500 = 12100 wide and 7200 + 1500 = 8700 high.
    Width = kFrameWidth + 2500;
    Height = kFrameHeight + 1500;

    // The per-user PADSAton value is written by nothing, so the box starts off.
    SetCheck(chkPADSAton, false);
    chkPADSAton.Enabled = true;
    if (AtonModulePathOK()) {
        chkPADSAton.Caption = kAtonCaption;
    } else {
        chkPADSAton.Caption = kAtonMissingCaption;
        // Debug mode ticks the box even without the module. If the stored preference is 1,
        // Form_Activate then finds the box already on and its SetCheck does nothing.
        if (GetRegBool(QStringLiteral("DebugMode"))) {
            run.blnAtonEnabled = true;
            SetCheck(chkPADSAton, true);
        }
    }

    InitLaunchScriptTables();

    // These three flags are read once per load; the inventory and remapping flags are read again
    // by each Form_Activate.
    run.blnUseVolumes = GetPrefBool(QStringLiteral("UseVolumes"));
    SetCheck(chkUseVolumes, run.blnUseVolumes);
    run.blnAttrTables = GetPrefBool(QStringLiteral("AttrTables"));
    run.blnDxTables = GetPrefBool(QStringLiteral("DxTables"));
    SetCheck(chkAttrTables, run.blnAttrTables);
    SetCheck(chkDxTables, run.blnDxTables);
    m_loading = false;
    emit changed();
}

// Takes over what was stored since the window was last active. m_loading is off here, so SetCheck
// runs the change steps of a box that differs: with Checklibdates stored as true, the first
// activation turns the box on and calls chkUpdateLibdates_Click, while the next finds it on and
// calls nothing.
void frmGeneralSettings::Form_Activate()
{
    RunState& run = CurrentRun();
    const bool moduleOK = AtonModulePathOK();
    run.blnAtonModuleOK = moduleOK;
    // With neither debug mode nor the module, the box, its caption and blnAtonEnabled stay as they
    // were. An empty preference reads as off.
    if (GetRegBool(QStringLiteral("DebugMode")) || moduleOK) {
        if (GetPrefValue(QStringLiteral("PADSAton")).startsWith(u'1')) {
            SetCheck(chkPADSAton, true);
            run.blnAtonEnabled = true;
            chkPADSAton.Caption = kAtonCaption;
        } else {
            chkPADSAton.Caption = moduleOK ? kAtonCaption : kAtonMissingCaption;
            SetCheck(chkPADSAton, false);
            // This has to follow SetCheck: if the box was on, chkPADSAton_Click runs inside that
            // call and leaves blnAtonEnabled true.
            run.blnAtonEnabled = false;
        }
    }

    run.blnUseInventory = GetPrefBool(QStringLiteral("UseInventory"));
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    // The quiet form is used because the values come straight from the preferences; the boxes
    // follow them without running their change steps.
    SetCheckQuiet(chkUseInventory, run.blnUseInventory);
    SetCheckQuiet(chkUseRemapping, run.blnUseRemapping);

    SetCheck(chkAutoupdateLibDB, GetRegBool(QStringLiteral("AutoupdateLibDB")));
    SetCheck(chkUpdateLibdates, GetRegBool(QStringLiteral("Checklibdates")));
    SetCheck(chkDebugmode, GetRegBool(QStringLiteral("DebugMode")));

    // Marks the text as coming from the stored setting and not from typing. The flag must be
    // cleared right after the call, or later typing would count as such a fill.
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
    // Moves between the main-table lists that were never Set do not outlast a Close: the tab
    // shown again shows what is stored (another tab reads its lists when it is chosen).
    if (VisibleFrame == 2)
        cmdRefresh_Click();
    emit changed();
}

// Tab 3 needs no step of its own, since Form_Activate has already read the field lists. The
// debug-only controls are switched on here and not off again.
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
        // Both modes use the same two list boxes, so blnNumericMode decides which lists go into
        // them.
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

// ---- The Aton interface module ----

void frmGeneralSettings::chkPADSAton_Click()
{
    RunState& run = CurrentRun();
    run.blnAtonModuleOK = AtonModulePathOK();
    if (chkPADSAton.Value && !run.blnAtonModuleOK) {
        chkPADSAton.Caption = kAtonMissingCaption;
        // Turning the box off runs this handler a second time, inside the call. With Value now
        // false that run passes the test above, stores 0 and disables the menus before the message
        // appears.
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

// Does nothing while the main window is not loaded. The signal is sent from the main window
// because it is its menus that changed.
void frmGeneralSettings::SetAtonMenus(bool enabled)
{
    auto* main = qobject_cast<Main*>(Windows().Find(QStringLiteral("Main")));
    if (!main)
        return;
    for (const char* name : {"mnuAtonDocLogic", "mnuPadsAtonSettings", "mnuCreateNewAtonPart"})
        main->Menu(QString::fromLatin1(name)).Enabled = enabled;
    emit main->changed();
}

} // namespace korvane
