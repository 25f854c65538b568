// The Part Browser Settings window: family lists, field lists stored at once, the numeric-value
// attribute, the check for searched attributes, and the way back to the caller.

#include "browser/PartBrowserSettingsFixture.h"

#include "common/Folders.h"
#include "common/RegistrySettings.h"
#include "library/formats/AbsValueSettings.h"

#include <QFile>

namespace korvane::test {
namespace {

using Settings = PartBrowserSettingsTest;

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("100;200");
}

TEST_F(Settings, FirstActivationWritesTheFourDefaultRowsAndShowsThem)
{
    // With the default rows gone, the activation has to write its own list. The other tests keep
    // the fixture's three default rows, so there it writes none.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM tblBrowserPrefs WHERE LogicFamily = 'default'")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('UseVolumes', '-1')")));
    Activate();
    // Each entry reads table/field/order, with the order counted from 0.
    EXPECT_EQ(Rows(QStringLiteral("default")), (QStringList{"Parttypes/Parttype/0", "Parttypes/Decal/1",
                                                            "Parttypes/Library/2", "Parttypes/LogicFamily/3"}));
    EXPECT_EQ(form->strCurrentLF, QStringLiteral("default"));
    // In these texts a trailing "*" stands for a ticked row and a trailing "<" for a selected one,
    // so the freshly written default rows are neither.
    EXPECT_EQ(Texts(form->lstSelectedFields),
              (QStringList{"Parttypes/Parttype", "Parttypes/Decal", "Parttypes/Library", "Parttypes/LogicFamily"}));
    EXPECT_EQ(Texts(form->lstLFSs), (QStringList{"CAP", "RES"}));
    EXPECT_EQ(Texts(form->lstLFs), (QStringList{"UND"}));
    EXPECT_TRUE(CurrentRun().blnUseVolumes);
    EXPECT_EQ(Texts(form->lstFields).last(), QStringLiteral("tblPartQtys/Qty*")) << "the volume entry stays marked";
    EXPECT_EQ(Texts(form->lstFields).first(), QStringLiteral("Parttypes/Timest"));
    EXPECT_EQ(form->lblFields, QStringLiteral("Available fields: default"));
    EXPECT_EQ(form->lblSelectedAttr, QStringLiteral("default:"));
    EXPECT_EQ(form->txbSearch, QStringLiteral("Value"));

    // Another activation reads the rows again and writes nothing.
    const QStringList ids = RowIds(QStringLiteral("default"));
    // Moves the window off the default family, so that the check below proves that activation sets
    // it back rather than finding it unchanged.
    form->strCurrentLF = QStringLiteral("RES");
    Activate();
    // Rows with equal content but new ids would mean the list had been deleted and written again,
    // which a comparison of the texts alone could not show.
    EXPECT_EQ(RowIds(QStringLiteral("default")), ids);
    EXPECT_EQ(form->strCurrentLF, QStringLiteral("default"));
}

TEST_F(Settings, ChoosingAFamilyShowsItsRowsOrTheDefaultList)
{
    Activate();
    Select(form->lstLFSs, QStringLiteral("CAP"));
    form->lstLFSs_Click();
    EXPECT_EQ(Texts(form->lstSelectedFields),
              (QStringList{"Parttypes/Parttype*", "QX_Attributes/Tolerance*", "QX_Attributes/Voltage*"}));
    EXPECT_EQ(form->lblA, QStringLiteral("CAP"));
    EXPECT_EQ(form->lblSelflds, QStringLiteral("CAP fields:"));
    EXPECT_EQ(form->lblFields, QStringLiteral("Available fields: CAP"));
    EXPECT_EQ(form->lblSelectedAttr, QStringLiteral("CAP:"));
    EXPECT_EQ(form->txbSearch, QStringLiteral("Cap_Value")) << "the family's own numeric-value attribute";

    // UND has no rows of its own, so the window falls back twice: to the default family's list and
    // to the general attribute "Value".
    Select(form->lstLFs, QStringLiteral("UND"));
    form->lstLFs_KeyUp();
    EXPECT_EQ(form->lblSelflds, QStringLiteral("Default fields:"));
    EXPECT_EQ(Texts(form->lstSelectedFields),
              (QStringList{"Parttypes/Parttype*", "Parttypes/Decal*", "QX_Attributes/Voltage*"}));
    EXPECT_EQ(form->txbSearch, QStringLiteral("Value"));
}

TEST_F(Settings, AddingAFamilyGivesItTheShownListPlusTheSelectedFields)
{
    Activate();
    Select(form->lstLFs, QStringLiteral("UND"));
    form->cmdAddLF_Click();
    EXPECT_TRUE(Rows(QStringLiteral("UND")).isEmpty()) << "no field selected: no rows";
    // The missing "<" shows that the refused click also dropped the selection in the family list,
    // which is why UND is selected again before the second try.
    EXPECT_EQ(Texts(form->lstLFs), (QStringList{"UND"}));

    Select(form->lstLFs, QStringLiteral("UND"));
    Select(form->lstFields, QStringLiteral("QX_Attributes"), QStringLiteral("Tolerance"));
    form->cmdAddLF_Click();
    // The three default fields shown for UND become its own rows 0 to 2, and the selected
    // Tolerance is appended as row 3. The default family's list serves as the starting point of
    // the new one.
    EXPECT_EQ(Rows(QStringLiteral("UND")), (QStringList{"Parttypes/Parttype/0", "Parttypes/Decal/1",
                                                        "QX_Attributes/Voltage/2", "QX_Attributes/Tolerance/3"}));
    // A family stands in exactly one of the two lists: once it has rows it moves from lstLFs to
    // lstLFSs, where it is left selected so that its fields can be edited straight away.
    EXPECT_EQ(Texts(form->lstLFSs), (QStringList{"CAP", "RES", "UND<"}));
    EXPECT_TRUE(Texts(form->lstLFs).isEmpty());
    EXPECT_EQ(form->lblSelflds, QStringLiteral("UND fields:"));
}

TEST_F(Settings, UpDownAndRemoveStoreTheListAtOnce)
{
    Activate();
    Select(form->lstLFSs, QStringLiteral("RES"));
    form->lstLFSs_Click();
    // The ids are kept because a move that changes nothing leaves the same texts either way; only
    // unchanged ids show that no store took place.
    QStringList ids = RowIds(QStringLiteral("RES"));

    Select(form->lstSelectedFields, QStringLiteral("Parttypes"), QStringLiteral("Parttype"));
    form->cmdUp_Click();
    EXPECT_EQ(RowIds(QStringLiteral("RES")), ids) << "Up on the first field stores nothing";

    form->cmdDown_Click();
    // RES began as Parttype, value, Tolerance. Down swaps the first two and the orders are stored
    // again as 0, 1, 2, without a separate save step.
    EXPECT_EQ(Rows(QStringLiteral("RES")), (QStringList{"Parttypes/value/0", "Parttypes/Parttype/1",
                                                        "QX_Attributes/Tolerance/2"}));
    EXPECT_EQ(Texts(form->lstSelectedFields), (QStringList{"Parttypes/value", "Parttypes/Parttype<", "QX_Attributes/Tolerance"}));

    // Select adds to the selection, and the moved field is still selected at its new row 1. Left
    // so, the next Down would meet two selected fields and be refused instead of testing the end
    // of the list.
    form->lstSelectedFields.SetSelected(1, false);
    Select(form->lstSelectedFields, QStringLiteral("QX_Attributes"), QStringLiteral("Tolerance"));
    ids = RowIds(QStringLiteral("RES"));
    form->cmdDown_Click();
    EXPECT_EQ(RowIds(QStringLiteral("RES")), ids) << "Down on the last field stores nothing";

    // Tolerance is still selected from the step before, so this makes two selected fields. Up and
    // Down accept just one.
    Select(form->lstSelectedFields, QStringLiteral("Parttypes"), QStringLiteral("value"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Please select just one item and retry."));
    form->cmdUp_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Too many selected..."));
    EXPECT_EQ(RowIds(QStringLiteral("RES")), ids);

    // Removing every field deletes the family's rows; it then has no settings.
    for (int row = 0; row < form->lstSelectedFields.Count(); ++row)
        form->lstSelectedFields.SetSelected(row, true);
    form->cmdRemove_Click();
    EXPECT_TRUE(Rows(QStringLiteral("RES")).isEmpty());
    EXPECT_TRUE(Texts(form->lstSelectedFields).isEmpty());
    // Removing the fields changes the stored rows; the family lists are rebuilt here, and RES, now
    // without rows, is listed among the families that have no settings.
    form->RefreshLFLists();
    EXPECT_EQ(Texts(form->lstLFs), (QStringList{"RES", "UND"}));
}

TEST_F(Settings, RemovingAFamilysSettingsDeletesItsRowsAndWidthsAndReturnsToDefault)
{
    Activate();
    Touch(UserDataFile(QStringLiteral("RES.whs")));
    // The file of a second family is the control: only the removed family's widths may go.
    Touch(UserDataFile(QStringLiteral("CAP.whs")));
    Select(form->lstLFSs, QStringLiteral("RES"));
    form->lstLFSs_Click();
    form->cmdRemoveLFs_Click();
    EXPECT_TRUE(Rows(QStringLiteral("RES")).isEmpty());
    EXPECT_FALSE(QFile::exists(UserDataFile(QStringLiteral("RES.whs"))));
    EXPECT_TRUE(QFile::exists(UserDataFile(QStringLiteral("CAP.whs"))));
    EXPECT_EQ(form->strCurrentLF, QStringLiteral("default"));
    // This caption has no colon, unlike "Default fields:", which is shown on choosing a family
    // without rows.
    EXPECT_EQ(form->lblSelflds, QStringLiteral("Default fields"));
    EXPECT_EQ(Texts(form->lstSelectedFields).first(), QStringLiteral("Parttypes/Parttype<"));
    EXPECT_EQ(Texts(form->lstLFs), (QStringList{"RES", "UND"}));

    // A following change is the default list's, never the removed family's again.
    form->lstSelectedFields.SetSelected(0, false);
    // Decal is second in the default list, so Up has to store it as order 0 under 'default'. If
    // the window still held RES as its current family, this change would bring back the rows just
    // deleted.
    Select(form->lstSelectedFields, QStringLiteral("Parttypes"), QStringLiteral("Decal"));
    form->cmdUp_Click();
    EXPECT_TRUE(Rows(QStringLiteral("RES")).isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("default")).first(), QStringLiteral("Parttypes/Decal/0"));
}

TEST_F(Settings, DefaultsForDefaultDeleteItsRowsAndFileUntilTheNextActivation)
{
    Activate();
    Touch(UserDataFile(QStringLiteral("default.whs")));
    form->cmdDefaults_Click();
    EXPECT_TRUE(Rows(QStringLiteral("default")).isEmpty());
    EXPECT_FALSE(QFile::exists(UserDataFile(QStringLiteral("default.whs"))));
    EXPECT_EQ(form->strCurrentLF, QStringLiteral("default"));
    EXPECT_TRUE(Texts(form->lstSelectedFields).isEmpty()) << "the default rows are read again: none";
    // With an empty list nothing can be selected or moved, and the buttons must not store a new
    // list in place of the deleted one.
    form->cmdUp_Click();
    form->cmdDown_Click();
    EXPECT_TRUE(Rows(QStringLiteral("default")).isEmpty()) << "a following Up or Down writes nothing";
    Activate();
    // Four rows are the built-in list written when none is stored; the fixture's own default list,
    // deleted above, had three.
    EXPECT_EQ(Rows(QStringLiteral("default")).size(), 4);
}

TEST_F(Settings, AFamilyThatNamesAPathDeletesNoFileButItsRows)
{
    // The row is inserted directly, since the family name is itself the test: joined to the user
    // data folder it would lead to a file one level above it.
    ASSERT_TRUE(backend.Exec(QStringLiteral(
        "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES ('../x', 'Parttypes', 'Decal', 0)")));
    const QString outside = UserDataFile(QStringLiteral("../x.whs"));
    Touch(outside);
    form->DeleteLFSettings(QStringLiteral("../x"));
    // These checks are EXPECT and not ASSERT so that a failure still reaches the removal below;
    // the file lies outside the user data folder and would otherwise be left behind.
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(Rows(QStringLiteral("../x")).isEmpty());
    QFile::remove(outside);
}

TEST_F(Settings, AnOverlongFamilyIsRefusedWithItsErrorAndNothingStored)
{
    // The name has eleven characters. A part type has to carry it, because the window offers for
    // adding the families found among the part types.
    ASSERT_TRUE(backend.Exec(QStringLiteral(
        "INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily) VALUES ('X1', 'ABCDEFGHIJK')")));
    Activate();
    Select(form->lstLFs, QStringLiteral("ABCDEFGHIJK"));
    Select(form->lstFields, QStringLiteral("QX_Attributes"), QStringLiteral("Tolerance"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'AddSelectedFields'."));
    form->cmdAddLF_Click();
    EXPECT_TRUE(Rows(QStringLiteral("ABCDEFGHIJK")).isEmpty());
    // No pending answer means that the expected error box did appear; the empty rows alone would
    // also fit a click that did nothing.
    EXPECT_EQ(services.boxes.Pending(), 0);
}

// The available fields offer no tick: a "Search" mark stored a row that no part of the program
// reads. A field reaches the working list by its row and ">", as before.
TEST_F(Settings, TheAvailableFieldsOfferNoTickThatDoesNothing)
{
    Activate();
    EXPECT_FALSE(form->lstFields.Checkboxes());
    QStringList headers;
    for (const ListViewColumn& column : form->lstFields.ColumnHeaders())
        headers << column.Text;
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Table"), QStringLiteral("Field")}));
    Select(form->lstFields, QStringLiteral("QX_Attributes"), QStringLiteral("Tolerance"));
    form->cmdAdd_Click();
    // The test looks for the added field anywhere in the list, so it does not depend on the
    // position at which cmdAdd puts it.
    bool added = false;
    for (const ListViewItem& item : form->lstSelectedFields.Items())
        added = added || (item.Text == QStringLiteral("QX_Attributes") && item.ListSubItems.value(0) == QStringLiteral("Tolerance"));
    EXPECT_TRUE(added);
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Preferences WHERE Setting LIKE "
                                                       "'QX_PartFinderFields:%'"))
                  .toInt(),
              0);
}

TEST_F(Settings, SetForSearchValueStoresTheFamilysAttributeOrRemovesIt)
{
    Activate();
    // An empty attribute is refused with a prompt before anything is stored.
    form->txbSearch.clear();
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Select a PADS attribute containing value and retry."));
    form->cmdSetSearchValue_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No field selected..."));

    form->strCurrentLF = QStringLiteral("RES");
    form->txbSearch = QStringLiteral("Res_Value");
    form->cmdSetSearchValue_Click();
    bool found = false;
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("RES"), found), QStringLiteral("Res_Value"));

    form->strCurrentLF = QStringLiteral("CAP");
    // The comparison with the general attribute "Value" ignores letter case. CAP had its own
    // "Cap_Value" before; choosing the general one removes that entry instead of storing a copy,
    // so the lookup falls back to "Value".
    form->txbSearch = QStringLiteral("VALUE");
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("The selected attribute is the same as general default. No "
                                                        "need to define by Logic Family."));
    form->cmdSetSearchValue_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("General value attribute selected..."));
    EXPECT_TRUE(form->txbSearch.isEmpty());
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("CAP"), found), QStringLiteral("Value")) << "back to the general one";
}

TEST_F(Settings, RecalcReportsTheCountAndTheRecalculationsLines)
{
    Activate();
    recalcMessages = {QStringLiteral("R1: bad value"), QStringLiteral("R2: bad value")};
    form->strCurrentLF = QStringLiteral("RES");
    form->txbSearch = QStringLiteral("Ohms");
    services.boxes.Expect(MsgAnswer::OK);
    form->cmdRecalc_Click();
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Values extracted for logic family 'RES', using attribute 'Ohms'. 7  parts processed.\r\n"
                             "R1: bad value\r\nR2: bad value"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Report:"));
    // Without messages the report must end after the count, with no empty line following.
    recalcMessages.clear();
    form->strCurrentLF = QStringLiteral("default");
    services.boxes.Expect(MsgAnswer::OK);
    form->cmdRecalc_Click();
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Values extracted for 'default', using attribute 'Ohms'. 7  parts processed."));
    form->strCurrentLF.clear();
    services.boxes.Expect(MsgAnswer::OK);
    form->cmdRecalc_Click();
    // The calls of all three clicks have been collected in order. The first part is 0 for a single
    // family and 1 for all of them: RES gives 0, while 'default' and an empty family both give 1.
    // The last part is 0 only in the call without a family.
    EXPECT_EQ(recalcCalls, (QStringList{"0|Ohms|RES|1", "1|Ohms|default|1", "1|Ohms||0"}))
        << "family B form with the progress shown; all families for default and for no family";
    EXPECT_FALSE(form->Prg.Visible());
}

TEST_F(Settings, ShowProjectsIsStoredPerUser)
{
    // The click handler stores the choice at once, even though the window has not been activated
    // yet; activation below only reads it back into the check box.
    form->chkShowProjects_Click(CheckValue::Checked);
    EXPECT_TRUE(GetShowProjects());
    form->chkShowProjects_Click(CheckValue::Unchecked);
    EXPECT_FALSE(GetShowProjects());
    Activate();
    EXPECT_EQ(form->chkShowProjects, CheckValue::Unchecked);
}

TEST_F(Settings, CheckReloadsTheListsAfterAMove)
{
    Activate();
    Select(form->lstLFSs, QStringLiteral("CAP"));
    form->lstLFSs_Click();
    services.boxes.Expect(MsgAnswer::Yes, QStringLiteral("Do you want to modify the tables now?"));
    form->cmdCheck_Click();
    EXPECT_EQ(services.boxes.Count(), 1) << "the move succeeded: no further box";
    // Tolerance and Voltage were listed under QX_Attributes. The move puts them into Parttypes,
    // and the stored rows of CAP must name the new table, or the list would point to fields no
    // longer found there.
    EXPECT_EQ(Texts(form->lstSelectedFields),
              (QStringList{"Parttypes/Parttype*", "Parttypes/Tolerance*", "Parttypes/Voltage*"}));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("All searched fields are in the Main table (Parttypes). No need to rearrange."));
    form->cmdCheck_Click();
}

TEST_F(Settings, CloseFromThePartBrowserReloadsItsRecordsAndShowsTheMainWindowToo)
{
    auto* browser = new FakePartFinder;
    registry.Load(browser);
    // The caller decides where Close leads. Here it is the part browser, which must have its
    // records read again to show changed field lists.
    form->frmCaller = browser;
    form->Show();
    form->cmdClose_Click();
    EXPECT_EQ(browser->recordsReloaded, 1);
    EXPECT_FALSE(browser->visibleAtReload) << "the records are read before the browser shows";
    EXPECT_TRUE(browser->Visible());
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(form->IsLoaded());
}

TEST_F(Settings, TheMenusGoToTheMainWindowAndThePartBrowser)
{
    auto* browser = new FakePartFinder;
    registry.Load(browser);
    form->Show();
    // Cleared first, so that the value found after the click can only have been set by the menu.
    main->blnSkip = false;
    form->mnuMain_Click();
    EXPECT_TRUE(main->blnSkip);
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(form->Visible());
    // The first menu hid the window, so it has to be shown again for the second menu's hiding to
    // be seen.
    form->Show();
    form->mnuPartBrowser_Click();
    EXPECT_TRUE(browser->Visible());
    EXPECT_EQ(browser->loads, 1);
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->IsLoaded()) << "the menus only hide the window";
}

TEST_F(Settings, TheResizeRuleKeepsTheSmallestSizeInTwips)
{
    // A size below the minimum is laid out as 12800 by 4800, which gives a list width of (12800 -
    // 6500) / 2 = 3150.
    form->Form_Resize(100, 100);
    EXPECT_EQ(form->Layout().width, 12800);
    EXPECT_EQ(form->Layout().height, 4800);
    EXPECT_EQ(form->Layout().listWidth, 3150);
    EXPECT_EQ(form->Layout().listHeight, 3000);
    form->Form_Resize(16501, 9000);
    // The odd width gives 5000.5. Halves go up to 5001; cutting off, or rounding to the even
    // number, would give 5000.
    EXPECT_EQ(form->Layout().listWidth, 5001) << "(16501 - 6500) / 2 rounded";
    // The two column widths add up to 4761, which is 240 less than the list width of 5001.
    EXPECT_EQ(form->Layout().fieldColumnWidths[0], 1880);
    EXPECT_EQ(form->Layout().fieldColumnWidths[1], 2881);
    EXPECT_EQ(form->Layout().selectedFieldsLeft, 9551);
    EXPECT_EQ(form->Layout().fieldButtonsLeft, 8551);
    EXPECT_EQ(form->Layout().rightButtonsLeft, 14901);
    EXPECT_EQ(form->Layout().closeTop, 7400);
    EXPECT_EQ(form->Layout().frameLeft, 14751);
    EXPECT_EQ(form->lstFields.ColumnHeaders().at(1).Width, 2881);
}

TEST(FieldListHelpers, EntriesAreTheSameFieldWhenFieldAndTableAreEqual)
{
    using W = frmPartBrowserSettings;
    const FieldList a{{"A", "T", "", 0}, {"B", "T", "", 0}, {"C", "U", "", 0}};
    // Entries count as equal by field and table only. B/T is taken out although its Kind differs,
    // and C/U stays because the other list has C in table T, so A and C remain.
    EXPECT_EQ(W::GetFieldsNotIn(a, {{"B", "T", "", -1}, {"C", "T", "", 0}}).size(), 2);
    EXPECT_TRUE(W::GetFieldsNotIn({}, a).isEmpty());
    EXPECT_EQ(W::GetFieldsNotIn(a, {}).size(), 3);

    FieldList list;
    W::AddFieldEntryIfNew({"A", "T", "", 0}, list);
    EXPECT_EQ(list.first().Kind, 0) << "into an empty list unchanged";
    // An entry added to a list that already has entries gets Kind -1, whereas the first one kept
    // its 0. The second A/T is a duplicate and is dropped.
    W::AddFieldEntryIfNew({"B", "T", "", 0}, list);
    W::AddFieldEntryIfNew({"A", "T", "", 0}, list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.last().Kind, -1);

    // The result is the field's new position counted from 1, or 0 if nothing moved. B goes up from
    // second to first and gives 1; up again gives 0; down gives 2; the unknown Z gives 0.
    EXPECT_EQ(W::SwapFieldWithNeighbour({"B", "T", "", 0}, list, true), 1);
    EXPECT_EQ(list.first().Item1, QStringLiteral("B"));
    EXPECT_EQ(W::SwapFieldWithNeighbour({"B", "T", "", 0}, list, true), 0);
    EXPECT_EQ(W::SwapFieldWithNeighbour({"B", "T", "", 0}, list, false), 2);
    EXPECT_EQ(W::SwapFieldWithNeighbour({"Z", "T", "", 0}, list, false), 0);
    W::RemoveFieldEntry({"A", "T", "", 0}, list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().Item1, QStringLiteral("B"));

    ListViewModel lv;
    // Filling strips the square brackets from both names for display and ticks the row for Kind
    // -1.
    W::FillFieldListView(lv, {{"[QX_DECAL]", "[Parttypes]", "", -1}});
    EXPECT_EQ(lv.Item(0).Text, QStringLiteral("Parttypes"));
    EXPECT_EQ(lv.Item(0).ListSubItems.value(0), QStringLiteral("QX_DECAL"));
    EXPECT_TRUE(lv.Item(0).Checked);
    const FieldList shown{{"[X]", "T", "", -1}, {"Y", "T", "", 0}};
    // Unlike the fill above, this replaces the rows with the names' brackets kept and no tick for
    // Kind -1. The last argument is the row to select, counted from 0.
    W::ShowFieldEntries(lv, shown, 1);
    EXPECT_EQ(lv.Item(0).ListSubItems.value(0), QStringLiteral("[X]"));
    EXPECT_FALSE(lv.Item(0).Checked);
    EXPECT_TRUE(lv.Item(1).Selected);
    // The selected rows are looked up by position in the list passed in, so it must be the same
    // list, in the same order, that filled the view.
    const FieldList selected = W::GetSelFieldsFrListView(lv, shown);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().Item1, QStringLiteral("Y"));
    EXPECT_EQ(selected.first().Item2, QStringLiteral("T"));

    // A field shows as PADS and General Settings name it; the window keeps and stores the name
    // as the back end holds it.
    const FieldList stored{{"Geometry__Height", "Parttypes", "", -1}, {"Part__No", "[Parttypes]", "", 0}};
    W::FillFieldListView(lv, stored);
    EXPECT_EQ(lv.Item(0).ListSubItems.value(0), QStringLiteral("Geometry.Height"));
    EXPECT_EQ(lv.Item(1).ListSubItems.value(0), QStringLiteral("Part.No"));
    W::ShowFieldEntries(lv, stored, 0);
    EXPECT_EQ(lv.Item(0).ListSubItems.value(0), QStringLiteral("Geometry.Height"));
    // The view shows "Geometry.Height", but the entry returned carries the stored
    // "Geometry__Height", which the database needs. Its Kind comes back as 0 although the stored
    // entry has -1.
    const FieldList picked = W::GetSelFieldsFrListView(lv, stored);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().Item1, QStringLiteral("Geometry__Height"));
    EXPECT_EQ(picked.first().Item2, QStringLiteral("Parttypes"));
    EXPECT_EQ(picked.first().Kind, 0);
}

} // namespace
} // namespace korvane::test
