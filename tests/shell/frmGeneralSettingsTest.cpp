// The General Settings window: its options and their stores, load and activation, the PADS-Aton
// box, the known-database list location, Recalc, the variant manager size and Close.

#include "GeneralSettingsFixture.h"

#include "common/Folders.h"
#include "database/SchemaPrimitives.h"
#include "variants/model/VariantManagerWindow.h"
#include "support/ScriptedUiServices.h"

namespace korvane::test {
namespace {

// Drives the General Settings window by calling its event handlers directly, then reads back the
// registry settings, the preferences, the shared CurrentRun() flags, the main window's menus and
// the message boxes. Settings that the load or the activation must see are written before the
// window is opened. Loading and activation are separate steps: Instance() gives a loaded window,
// and ShowFromMain() followed by Settle() activates it. An answer or a dialog result is queued
// with Expect() before the handler that asks for it, because the handler uses it during the call.
class GeneralSettingsTest : public GeneralSettingsFixture {};

TEST_F(GeneralSettingsTest, EachOptionIsStoredWhenItChangesAndShownAgainAtActivation)
{
    Open();
    using Box = frmGeneralSettings::CheckBox frmGeneralSettings::*;
    // The field pref picks the store to read back: true reads the preference, false the registry
    // setting. The stored texts differ by option: the registry options here use "True"/"False",
    // except AutoupdateLibDB with "-1"/"0", and the preferences use "1"/"0". A changed spelling
    // fails here even if it still means the same.
    const struct {
        Box box;
        bool pref;
        const char* key;
        const char* on;
        const char* off;
    } cases[] = {
        {&frmGeneralSettings::chkUpdateLibdates, false, "Checklibdates", "True", "False"},
        {&frmGeneralSettings::chkAutoupdateLibDB, false, "AutoupdateLibDB", "-1", "0"},
        {&frmGeneralSettings::chkTrackLibPaths, false, "TrackLibPaths", "True", "False"},
        {&frmGeneralSettings::chkCheckOnS, false, "QxExCheck", "True", "False"},
        {&frmGeneralSettings::chkDebugmode, false, "DebugMode", "True", "False"},
        {&frmGeneralSettings::chkUseVolumes, true, "UseVolumes", "1", "0"},
        {&frmGeneralSettings::chkUseInventory, true, "UseInventory", "1", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        const auto stored = [&] { return c.pref ? GetPrefValue(key) : GetRegSetting(key); };
        // The box goes on, off and on again, so that both stored texts are seen. The last step
        // leaves every option on, which the run flags and the second activation below rely on.
        form->SetCheck(form->*c.box, true);
        EXPECT_EQ(stored(), QString::fromLatin1(c.on));
        form->SetCheck(form->*c.box, false);
        EXPECT_EQ(stored(), QString::fromLatin1(c.off));
        form->SetCheck(form->*c.box, true);
    }
    const RunState& run = CurrentRun();
    EXPECT_TRUE(run.blnChecklibdates && run.blnTrackLibPaths && run.blnDebug && run.blnUseVolumes && run.blnUseInventory);
    // This flag runs opposite to its box: with chkTrackLibPaths ticked the library path check is
    // not ignored.
    EXPECT_FALSE(run.blnIgnoreLibPathCheck);

    // Closing only hides the window, so the second showing activates the same object again. The
    // boxes must still be on, and AutoupdateLibDB must still read "-1", not another spelling of
    // true.
    form->cmdClose_Click();
    form->ShowFromMain();
    Settle();
    EXPECT_TRUE(form->chkUseInventory.Value);
    EXPECT_TRUE(form->chkAutoupdateLibDB.Value);
    EXPECT_EQ(GetRegSetting(QStringLiteral("AutoupdateLibDB")), QStringLiteral("-1"));
}

TEST_F(GeneralSettingsTest, TheFieldListsAreHeadedByWhatTheyHold)
{
    Open();
    EXPECT_EQ(form->lstFields.ColumnHeaders().value(0).Text, QStringLiteral("Fields in Application"));
    EXPECT_EQ(form->lstCollectedFields.ColumnHeaders().value(0).Text, QStringLiteral("Fields to collect"));
}

TEST_F(GeneralSettingsTest, TextBoxesStoreAsTypedOrOnLossOfFocus)
{
    Open();
    // These two boxes write their preference on each change, with no loss of focus needed.
    form->txbLocalFolder_Change(QStringLiteral("/data/x"));
    form->txbRemapAttribute_Change(QStringLiteral("Old PN"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("LocalFolder")), QStringLiteral("/data/x"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("RemapAttribute")), QStringLiteral("Old PN"));
    form->txtUrlAttribute_Change(QStringLiteral("Datasheet"));
    // A change alone leaves this preference unset. Only the LostFocus handler writes it, and it
    // also copies the text to CurrentRun(), where the rest of the run reads it.
    EXPECT_EQ(GetPrefValue(QStringLiteral("UrlAttributeName")), QString());
    form->txtUrlAttribute_LostFocus();
    EXPECT_EQ(GetPrefValue(QStringLiteral("UrlAttributeName")), QStringLiteral("Datasheet"));
    EXPECT_EQ(CurrentRun().strUrlAttributeName, QStringLiteral("Datasheet"));
    form->txtPtypeValueField_Change(QStringLiteral("Value"));
    form->txtPtypeValueField_LostFocus();
    EXPECT_EQ(GetPrefValue(QStringLiteral("AbsValAttributeNm")), QStringLiteral("Value"));
}

TEST_F(GeneralSettingsTest, LoadRunsNoChangeStepsAndActivationSetsInventoryAndRemappingQuietly)
{
    SetPrefBool(QStringLiteral("UseVolumes"), true);
    SetPrefBool(QStringLiteral("UseInventory"), true);
    SetPrefBool(QStringLiteral("UseRemapping"), true); // its change steps would ask "Add a parameter?"
    SaveRegSetting(QStringLiteral("TrackLibPaths"), QStringLiteral("True"));
    // Starts at the opposite of the expected result. It can only end up false if the change steps
    // of chkTrackLibPaths ran, since nothing else in this test touches it.
    CurrentRun().blnIgnoreLibPathCheck = true;
    Open();
    EXPECT_TRUE(form->chkUseVolumes.Value);
    EXPECT_TRUE(form->chkUseInventory.Value);
    EXPECT_TRUE(form->chkUseRemapping.Value);
    EXPECT_TRUE(CurrentRun().blnUseRemapping);
    EXPECT_TRUE(form->chkTrackLibPaths.Value);
    EXPECT_FALSE(CurrentRun().blnIgnoreLibPathCheck) << "the first activation ran the box's change steps";
}

TEST_F(GeneralSettingsTest, UseRemappingAsksAndAddsTheRemappedColumn)
{
    Open();
    // The question comes up inside SetCheck, so its answer must be waiting already. On Yes the
    // Remapped column is added to QX_MG_parts_table, besides the preference being stored.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Do you want to save Remapped parameter to loaded part data?"));
    form->SetCheck(form->chkUseRemapping, true);
    EXPECT_EQ(GetPrefValue(QStringLiteral("UseRemapping")), QStringLiteral("1"));
    EXPECT_TRUE(FieldExists(QStringLiteral("QX_MG_parts_table"), QStringLiteral("Remapped")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Add a parameter?"));
}

TEST_F(GeneralSettingsTest, AtonInDebugModeWithoutModuleEndsOff)
{
    // With DebugMode on, the load ticks the Aton box although the stored preference is "0". The
    // module check fails, so the activation has to undo that tick.
    SaveRegBool(QStringLiteral("DebugMode"), true);
    SetPrefValue(QStringLiteral("PADSAton"), QStringLiteral("0"));
    aton.ok = false;
    // The window is loaded but not shown yet, which lets the test see the state between load and
    // activation.
    form = Instance();
    EXPECT_TRUE(form->chkPADSAton.Value) << "the load turns the box on";
    form->ShowFromMain();
    Settle();
    EXPECT_FALSE(form->chkPADSAton.Value);
    // The caption keeps its normal text in this case. The "module not installed" caption belongs
    // to the case further down, where the preference is "1" and the window has no module check.
    EXPECT_EQ(form->chkPADSAton.Caption, QStringLiteral("PADS-Aton interface"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("PADSAton")), QStringLiteral("0"));
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuAtonDocLogic")).Enabled);
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuCreateNewAtonPart")).Enabled);
    EXPECT_FALSE(CurrentRun().blnAtonEnabled);
}

TEST_F(GeneralSettingsTest, AtonWithModuleTicksOffAndOn)
{
    aton.ok = true;
    SetPrefValue(QStringLiteral("PADSAton"), QStringLiteral("1"));
    Open();
    EXPECT_TRUE(form->chkPADSAton.Value);
    form->SetCheck(form->chkPADSAton, false);
    EXPECT_EQ(GetPrefValue(QStringLiteral("PADSAton")), QStringLiteral("0"));
    // Unticking stores "0" and disables the menu entry, but blnAtonEnabled stays true. Code that
    // wants to know whether the user switched the interface off has to look at the preference, not
    // at this flag.
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuPadsAtonSettings")).Enabled);
    EXPECT_TRUE(CurrentRun().blnAtonEnabled);
    form->SetCheck(form->chkPADSAton, true);
    EXPECT_EQ(GetPrefValue(QStringLiteral("PADSAton")), QStringLiteral("1"));
    EXPECT_TRUE(main->Menu(QStringLiteral("mnuPadsAtonSettings")).Enabled);
    EXPECT_TRUE(CurrentRun().blnAtonEnabled);
}

TEST_F(GeneralSettingsTest, TheAtonModuleIsTheOneTheWindowWasMadeWith)
{
    // The run's check says the module is there; the window was made without one.
    aton.ok = true;
    SetPrefValue(QStringLiteral("PADSAton"), QStringLiteral("1"));
    // An empty ShellLinks gives the window no module check of its own. The fixture's check would
    // answer yes, so zero calls to it prove that the window did not reach past the links it was
    // given.
    form = frmGeneralSettings::Instance(Bundle(), ShellLinks{});
    form->ShowFromMain();
    Settle();
    EXPECT_EQ(aton.calls, 0);
    EXPECT_FALSE(form->chkPADSAton.Value);
    EXPECT_EQ(form->chkPADSAton.Caption, QStringLiteral("PADS-Aton interface module not installed"));
    EXPECT_FALSE(CurrentRun().blnAtonModuleOK);
}

TEST_F(GeneralSettingsTest, AtonTickedWithoutModuleShowsNotInstalled)
{
    Open();
    // Changed after the window is open, so it is the tick itself that finds the module missing.
    // The stored padsupdatepath is then quoted in the message, and both the box and the preference
    // go back to off.
    aton.ok = false;
    SaveRegSetting(QStringLiteral("padsupdatepath"), QStringLiteral("/opt/aton/atonpads"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("'/opt/aton/atonpads' was not detected"));
    form->SetCheck(form->chkPADSAton, true);
    EXPECT_FALSE(form->chkPADSAton.Value);
    EXPECT_TRUE(boxes.Last().title.startsWith(QStringLiteral("Aton interface not installed... ")));
    EXPECT_EQ(GetPrefValue(QStringLiteral("PADSAton")), QStringLiteral("0"));
}

TEST_F(GeneralSettingsTest, FileListLocation)
{
    Open();
    const QString folder = Path(QStringLiteral("lists"));
    QDir().mkpath(folder);

    // Typing a path only brings up the check button. The path is tested and stored when that
    // button is clicked.
    form->txbFilelistLoc_Change(folder + QStringLiteral("/nowhere"));
    EXPECT_TRUE(form->cmdCheckfilelistVisible);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Path \"") + folder + QStringLiteral("/nowhere\" does not exist."));
    form->cmdCheckfilelist_Click();
    // A folder that does not exist is not stored: the setting holds the test's own directory, not
    // the typed path.
    EXPECT_EQ(GetRegSetting(QStringLiteral("KrvFilelistLocation")), dir.path());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Path not found"));

    form->txbFilelistLoc_Change(folder);
    form->cmdCheckfilelist_Click();
    EXPECT_EQ(GetRegSetting(QStringLiteral("KrvFilelistLocation")), folder);
    EXPECT_FALSE(form->cmdCheckfilelistVisible);

    // No folder comes back from the dialog, as after Cancel, and the window then offers a reset.
    // Yes clears the setting, and the main window falls back to krvfilelist.txt among the user's
    // data files.
    dialogs.Expect(FileDialogKind::Folder, std::nullopt);
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Do you want to reset Filelist location?"));
    form->cmdBrowseFileList_Click();
    EXPECT_EQ(GetRegSetting(QStringLiteral("KrvFilelistLocation")), QString());
    EXPECT_EQ(main->KnownDbListPath(), UserDataFile(QStringLiteral("krvfilelist.txt")));

    // A folder picked in the dialog is stored at once and shown in the text box, with no click on
    // the check button.
    dialogs.Expect(FileDialogKind::Folder, folder);
    form->cmdBrowseFileList_Click();
    EXPECT_EQ(GetRegSetting(QStringLiteral("KrvFilelistLocation")), folder);
    EXPECT_EQ(form->txbFilelistLoc, folder);
    EXPECT_FALSE(form->cmdCheckfilelistVisible);
}

TEST_F(GeneralSettingsTest, RecalcWithoutAttributeOnlyShowsNoDefinition)
{
    Open();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Attribute defined for calculating search values."));
    form->cmdRecalc_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No definition..."));
    EXPECT_FALSE(form->prgRecalc.Visible());
}

TEST_F(GeneralSettingsTest, RecalcReportsTheCount)
{
    SetPrefValue(QStringLiteral("AbsValAttributeNm"), QStringLiteral("Value"));
    // The attribute row belongs to the part type through ID_Parttype = QX_ID, and its
    // AttributeName must match the AbsValAttributeNm preference for the part to be counted.
    Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_LogicFamily) VALUES (1, 'R1K', 'RES')"));
    Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Value', '1k')"));
    Open();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Values extracted for 1 parts."));
    form->cmdRecalc_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));

    // Over several part types the bar moves while the values are extracted.
    for (int id = 2; id <= 6; ++id) {
        // Adds ids 2 to 6, for example R2K with the value 2k. With the first part that makes the 6
        // in the next report.
        Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_LogicFamily) VALUES (:id, :name, 'RES')"),
             {{QStringLiteral(":id"), id}, {QStringLiteral(":name"), QStringLiteral("R%1K").arg(id)}});
        Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (:id, 'Value', :value)"),
             {{QStringLiteral(":id"), id}, {QStringLiteral(":value"), QStringLiteral("%1k").arg(id)}});
    }
    // The watch has to exist before the click, because the bar is hidden again by the time the
    // handler returns.
    test::ProgressWatch bar(form->prgRecalc);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Values extracted for 6 parts."));
    form->cmdRecalc_Click();
    EXPECT_TRUE(bar.Moved()) << bar.Values().size();
    EXPECT_FALSE(form->prgRecalc.Visible());
}

// A minimal variant manager window, registered under the name frmVariantManager, that records the
// size it is given. The zeros it starts with show whether SetWindowSize was called at all.
class FakeVariantManager : public Form, public IVariantManagerWindow {
public:
    FakeVariantManager() : Form(QStringLiteral("frmVariantManager")) {}
    qint32 w = 0, h = 0;
    void SetWindowSize(qint32 width, qint32 height) override
    {
        w = width;
        h = height;
    }
};

TEST_F(GeneralSettingsTest, ResetVariantManagerSize)
{
    Open();
    form->cmdResetVMsize_Click();
    // With no variant manager loaded, the default size goes into the stored width and height.
    EXPECT_EQ(GetVariantMgW(), 11415);
    EXPECT_EQ(GetVariantMgH(), 9105);

    // A marker value: with the window loaded the reset resizes that window and must leave the
    // stored width alone, so it still reads 1 at the end.
    SetVariantMgW(1);
    auto* vm = new FakeVariantManager;
    registry->Load(vm);
    vm->Show();
    form->cmdResetVMsize_Click();
    EXPECT_EQ(vm->w, 11415);
    EXPECT_EQ(vm->h, 9105);
    EXPECT_EQ(GetVariantMgW(), 1);
}

TEST_F(GeneralSettingsTest, CloseShowsTheCallerOrTheMainWindowAndKeepsTheState)
{
    Open();
    EXPECT_FALSE(main->Visible());
    // A value set only on the object. It is still there after Close because the window is hidden
    // rather than unloaded, and the next Instance() returns the same object.
    form->blnNumericMode = true;
    form->cmdClose_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->IsLoaded());

    auto* selector = new Form(QStringLiteral("frmIndexSelector"));
    registry->Load(selector);
    frmGeneralSettings* again = Instance();
    EXPECT_EQ(again, form);
    EXPECT_TRUE(again->blnNumericMode);
    // Close showed the main window above. It is hidden again so that the last check can tell
    // whether the second Close went to the new caller instead.
    main->Hide();
    again->ShowFromIndexSelector(selector);
    Settle();
    EXPECT_EQ(again->VisibleFrame, 2);
    again->cmdClose_Click();
    EXPECT_TRUE(selector->Visible());
    EXPECT_FALSE(main->Visible());
}

} // namespace
} // namespace korvane::test
