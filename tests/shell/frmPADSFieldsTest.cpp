// The PADS Fields window through its headless class: activation, the Logic and Layout listings,
// choosing a row, Save, Delete, Close, unloading and the window's size.

#include "PadsFieldsFixture.h"

#include "common/ListHelpers.h"
#include "database/Preferences.h"
#include "support/UsersHand.h"

namespace korvane::test {
namespace {

// Runs the PADS Fields window against a PADS session that the test controls. An application has to
// be running before its option is clicked; the click fills the list, a row click copies name and
// value into txbF and txbV, and Save or Delete then changes the fields of the Logic design. The
// tests compare three things that must agree after such a step: the design's own fields, the
// visible rows and the records kept beside them. Rows are written as "name=value". Expected
// message boxes are queued before the call that raises them.
class PadsFieldsTest : public PadsFieldsFixture {};

TEST_F(PadsFieldsTest, ActivationEnablesTheRunningApplicationsAndListsNothing)
{
    Open();
    EXPECT_FALSE(fields->optAppEnabled[frmPADSFields::kLogic]);
    EXPECT_FALSE(fields->optAppEnabled[frmPADSFields::kLayout]);

    StartLogic();
    // The options are enabled during activation, so an application started while the window is
    // open shows up only after the window is hidden and shown again.
    fields->Hide();
    fields->Show();
    Settle();
    EXPECT_TRUE(fields->optAppEnabled[frmPADSFields::kLogic]);
    EXPECT_FALSE(fields->optAppEnabled[frmPADSFields::kLayout]);
    // Activation alone lists nothing, even with Logic running. The list is filled by choosing an
    // option or by Refresh.
    EXPECT_EQ(fields->lstFields.Count(), 0);
    EXPECT_FALSE(fields->blnListedLogic);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PadsFieldsTest, LogicListsTheDesignFields)
{
    StartLogic();
    Open();
    fields->optApp_Click(frmPADSFields::kLogic);
    EXPECT_TRUE(fields->blnListedLogic);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Title=Amplifier"), QStringLiteral("Revision=B")}));
    EXPECT_EQ(Records(), Rows());
    ASSERT_EQ(fields->lstFields.ColumnHeaders().size(), 2);
    EXPECT_EQ(fields->lstFields.ColumnHeaders()[0].Text, QStringLiteral("Field name"));
    EXPECT_EQ(fields->lstFields.ColumnHeaders()[1].Text, QStringLiteral("Field Contents"));
    EXPECT_EQ(fields->lstFields.ColumnHeaders()[0].Width, 1500);
    // After a listing the value column takes the width of the list less 1505, that is the 1500 of
    // the name column and 5 more. Form_Resize uses a different margin, checked at the end of these
    // tests.
    EXPECT_EQ(fields->lstFields.ColumnHeaders()[1].Width, fields->lstFieldsWidth - 1505);
}

TEST_F(PadsFieldsTest, LayoutListsDocumentAttributesOnlyWhenSavingToThePartTypeIsExactlyOne)
{
    StartLayout();
    auto doc = session.Layout()->ActiveDocument();
    const QStringList document = Attrs(doc->Attributes(), false);
    // The other possible source: the attributes of a component of the part type named in
    // AtonPtypNm, here the one at Item(1) of RES-10K.
    const QStringList holder = Attrs(doc->Parttypes()->Item(QStringLiteral("RES-10K"))->Components()->Item(1)->Attributes(), true);
    ASSERT_FALSE(document.isEmpty());
    ASSERT_FALSE(holder.isEmpty());
    // The two sources must differ, or the cases below could not tell which one was listed.
    ASSERT_NE(document, holder);
    Open();
    struct Case {
        // Only the exact text "1" selects the document's attributes; "-1" does not count as true
        // here and lists the part type's component. An unknown part type such as NOPE gives an
        // empty list without a message.
        const char* saveToPtype;
        const char* holderName;
        bool listsDocument;
    } cases[] = {{"1", "RES-10K", true}, {"-1", "RES-10K", false}, {"", "RES-10K", false},
                 {"0", "RES-10K", false}, {"0", "NOPE", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QString::fromLatin1(c.saveToPtype)));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QString::fromLatin1(c.holderName)));
        // The preferences are read at the click, so every case replaces the listing of the one
        // before in the same open window.
        fields->optApp_Click(frmPADSFields::kLayout);
        const QStringList expected = c.listsDocument                      ? document
                                     : qstrcmp(c.holderName, "NOPE") == 0 ? QStringList()
                                                                          : holder;
        EXPECT_EQ(Rows(), expected) << c.saveToPtype << " " << c.holderName;
        EXPECT_EQ(Records(), expected);
        EXPECT_FALSE(fields->blnListedLogic);
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PadsFieldsTest, RefreshWithoutLogicChosenListsLayout)
{
    StartLayout();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
    Open();
    // No option was clicked after opening. Refresh treats everything but a chosen Logic as Layout.
    fields->cmdRefresh_Click();
    EXPECT_EQ(Rows(), Attrs(session.Layout()->ActiveDocument()->Attributes(), false));
    EXPECT_FALSE(Rows().isEmpty());
}

TEST_F(PadsFieldsTest, AMissingApplicationIsAskedFor)
{
    Open();
    struct Case {
        int option;
        const char* text;
        const char* title;
    } cases[] = {{frmPADSFields::kLogic, "No Logic session?", "kRV: Logic session required..."},
                 {frmPADSFields::kLayout, "No Layout session?", "kRV: Layout session required..."},
                 {-1, "No Layout session?", "kRV: Layout session required..."}};
    // An option of -1 stands for Refresh with nothing chosen, which asks for Layout just as the
    // Layout option does.
    for (const Case& c : cases) {
        boxes.Expect(MsgAnswer::OK);
        if (c.option < 0) {
            fields->optApp = -1;
            fields->cmdRefresh_Click();
        } else {
            fields->optApp_Click(c.option);
        }
        EXPECT_EQ(boxes.Last().text, QString::fromLatin1(c.text));
        EXPECT_EQ(boxes.Last().title, QString::fromLatin1(c.title));
        EXPECT_EQ(fields->lstFields.Count(), 0);
    }
}

TEST_F(PadsFieldsTest, ChoosingARowFillsFieldAndValue)
{
    StartLogic();
    Open();
    fields->optApp_Click(frmPADSFields::kLogic);
    fields->lstFields_Click(1);
    // The handlers take rows counted from 0, while intSelIdx counts from 1: a click on row 1 gives
    // 2, and a key on row 0 gives 1.
    EXPECT_EQ(fields->intSelIdx, 2);
    EXPECT_EQ(fields->txbF, QStringLiteral("Revision"));
    EXPECT_EQ(fields->txbV, QStringLiteral("B"));
    fields->lstFields_KeyUp(0);
    EXPECT_EQ(fields->intSelIdx, 1);
    EXPECT_EQ(fields->txbF, QStringLiteral("Title"));
    // No row: nothing changes.
    fields->lstFields_Click(-1);
    // Row 5 is past the end of the two rows. Like -1 it leaves the selection and both text boxes
    // as they were.
    fields->lstFields_KeyUp(5);
    EXPECT_EQ(fields->intSelIdx, 1);
    EXPECT_EQ(fields->txbV, QStringLiteral("Amplifier"));
}

// The list shows what Save wrote, in the row of the field written: a field the design had shows its
// new value in its own row, a new field gets a row of its own, and the row chosen before keeps its
// field (a name typed over it wrote that field, not the chosen one).
TEST_F(PadsFieldsTest, SaveShowsTheFieldWrittenInItsOwnRow)
{
    StartLogic();
    Open();
    fields->optApp_Click(frmPADSFields::kLogic);
    // The cases build on each other: the design left by one Save is the start of the next, so
    // their order matters. The row clicked and the row written are kept apart to show that the
    // typed name decides the target.
    struct Save {
        const char* what;
        int chosen;            // the row clicked first (from 0); -1 none
        const char* field;
        const char* value;
        QStringList design;    // the design's fields afterwards
        QStringList rows;      // the list afterwards
        int selected;          // intSelIdx afterwards
    } const saves[] = {
        {"a field of the design, no row chosen", -1, "Title", "Preamp",
         {"Title=Preamp", "Revision=B"}, {"Title=Preamp", "Revision=B"}, 1},
        {"a new field typed over the chosen row", 1, "TESTF", "X1",
         {"Title=Preamp", "Revision=B", "TESTF=X1"}, {"Title=Preamp", "Revision=B", "TESTF=X1"}, 3},
        {"a field in other letter case over another row", 0, "revision", "C",
         {"Title=Preamp", "Revision=C", "TESTF=X1"}, {"Title=Preamp", "Revision=C", "TESTF=X1"}, 2},
    };
    // In the second case row 1 (Revision) is clicked and TESTF typed over it: Revision keeps B and
    // TESTF becomes the third row. In the third case "revision" finds Revision despite the letter
    // case, the stored spelling stays, and the selection moves from the first row to the second.
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        if (save.chosen >= 0)
            fields->lstFields_Click(save.chosen);
        fields->txbF_Change(QLatin1String(save.field));
        fields->txbV_Change(QLatin1String(save.value));
        // Typed text counts as unsaved until Save has written it, and a successful Save must clear
        // it again.
        EXPECT_FALSE(fields->UnsavedEdits().isEmpty());
        fields->cmdSave_Click();
        EXPECT_EQ(LogicFields(), save.design);
        EXPECT_EQ(Rows(), save.rows);
        EXPECT_EQ(Records(), Rows());
        EXPECT_EQ(fields->intSelIdx, save.selected);
        QStringList selected;
        GetSelFrListViewPlain(fields->lstFields, selected);
        // The position from 1 is turned back into a list row from 0. Exactly one row may be
        // selected, otherwise a following Delete would take more than the field just saved.
        EXPECT_EQ(selected, QStringList{fields->lstFields.Item(save.selected - 1).Text}) << "the row written is selected";
        EXPECT_TRUE(fields->UnsavedEdits().isEmpty()) << fields->UnsavedEdits().toStdString();
    }

    // A field PADS refuses: its box, and the rows stay as the design is.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error '5'  "));
    fields->txbF_Change(QStringLiteral("Bad\"Name"));
    fields->cmdSave_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem in field update..."));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Title=Preamp"), QStringLiteral("Revision=C"), QStringLiteral("TESTF=X1")}));
    // After a refusal the typed name still counts as unsaved, so the input is not silently
    // dropped.
    EXPECT_TRUE(fields->UnsavedEdits().contains(QStringLiteral("typed for the field \"Bad\"Name\"")));
}

TEST_F(PadsFieldsTest, SaveAndDeleteInLayoutModeChangeNothing)
{
    // Both applications run, so a write that went to Logic by mistake would succeed and show up in
    // the checks below.
    StartLogic();
    StartLayout();
    // The board has an attribute of the same name as a Logic field.
    {
        const UsersHand hand;
        ASSERT_TRUE(session.Layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("Title"), QStringLiteral("Board")).ok);
    }
    // Makes the Layout option list the document's attributes, among them the Title added above.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
    Open();
    fields->optApp_Click(frmPADSFields::kLayout);
    const QStringList rows = Rows();
    // indexOf gives -1 when the row is missing. The next check stops the test then, before that
    // number is used as a row.
    const int title = int(rows.indexOf(QStringLiteral("Title=Board")));
    ASSERT_GE(title, 0) << rows.join(u'|').toStdString();
    fields->lstFields_Click(title);
    fields->txbV_Change(QStringLiteral("changed"));
    fields->cmdSave_Click();
    // Whatever would be asked is answered Yes: nothing may be asked, nothing deleted.
    boxes.AnswerAll(MsgAnswer::Yes);
    fields->lstFields.SetSelected(title, true);
    fields->cmdDelete_Click();
    // Title still reads Amplifier: neither the changed text nor the deletion reached the Logic
    // field that shares its name with the board's attribute.
    EXPECT_EQ(LogicFields(), (QStringList{QStringLiteral("Title=Amplifier"), QStringLiteral("Revision=B")}));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PadsFieldsTest, DeleteAsksAndOnYesRemovesTheFieldsFromDesignAndList)
{
    StartLogic();
    {
        const UsersHand hand;
        ASSERT_TRUE(session.Logic()->ActiveDocument()->Fields()->Add(QStringLiteral("Project"), QStringLiteral("KV-1")).ok);
    }
    Open();
    fields->optApp_Click(frmPADSFields::kLogic);
    // The first and last of three rows, with one left between them. Removing rows from the list
    // must not shift the wrong one out, so exactly Revision has to remain.
    fields->lstFields.SetSelected(0, true);
    fields->lstFields.SetSelected(2, true);

    boxes.Expect(MsgAnswer::No);
    fields->cmdDelete_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Delete 2 fields from current design?"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Deleting Fields..."));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(LogicFields().size(), 3);
    EXPECT_EQ(Rows().size(), 3);

    // Selected anew, so that the second round does not depend on what the refused Delete did to
    // the selection.
    fields->lstFields.SetSelected(0, true);
    fields->lstFields.SetSelected(2, true);
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Delete 2 fields from current design?"));
    fields->cmdDelete_Click();
    EXPECT_EQ(LogicFields(), QStringList{QStringLiteral("Revision=B")});
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Revision=B")});
    EXPECT_EQ(Records(), Rows());

    // Nothing selected: nothing asked.
    fields->cmdDelete_Click();
    // The two boxes are the No and the Yes above; the last click added none.
    EXPECT_EQ(boxes.Count(), 2);
}

// Save and Delete wrote the fields into whichever schematic PADS Logic had open by then.
TEST_F(PadsFieldsTest, SaveAndDeleteWriteIntoTheListedSchematicOnly)
{
    StartLogic();
    Open();
    fields->optApp_Click(frmPADSFields::kLogic);
    const QString listed = Path(QStringLiteral("amp.sch"));
    const QString other = Path(QStringLiteral("other.sch"));
    // The other schematic is a copy with the same fields, so the contents cannot tell the two
    // apart. Only the document's path can.
    ASSERT_TRUE(QFile::copy(listed, other));
    // Opened after the listing, which leaves the rows belonging to a schematic that is no longer
    // the open one.
    ASSERT_TRUE(session.Logic()->OpenDocument(other).ok);
    const QString refusal = QStringLiteral("The fields listed are those of \"") + listed +
                            QStringLiteral("\", but PADS Logic has \"") + other +
                            QStringLiteral("\" open. Nothing was written. Please click 'Refresh' and retry.");
    fields->txbF_Change(QStringLiteral("Title"));
    fields->txbV_Change(QStringLiteral("Preamp"));
    boxes.Expect(MsgAnswer::OK, refusal);
    fields->cmdSave_Click();
    fields->lstFields.SetSelected(0, true);
    // Delete asks its question first and notices the other schematic only after the Yes, so two
    // boxes are queued in that order. Save raises the refusal alone.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Delete 1 fields")).Expect(MsgAnswer::OK, refusal);
    fields->cmdDelete_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Another design open?"));
    // Read from the schematic now open, which must be as it was on disk; the Modified flag below
    // confirms that nothing was written and then undone.
    EXPECT_EQ(LogicFields(), (QStringList{QStringLiteral("Title=Amplifier"), QStringLiteral("Revision=B")}));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Title=Amplifier"), QStringLiteral("Revision=B")}));
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);

    // Listed again, the open schematic is written.
    fields->cmdRefresh_Click();
    // Nothing is typed again: Title and Preamp are still in the text boxes from before, and the
    // refresh has tied the list to the open schematic.
    fields->cmdSave_Click();
    EXPECT_EQ(LogicFields(), (QStringList{QStringLiteral("Title=Preamp"), QStringLiteral("Revision=B")}));
}

TEST_F(PadsFieldsTest, DeleteWithLogicGoneRemovesNothing)
{
    StartLogic();
    Open();
    fields->optApp_Click(frmPADSFields::kLogic);
    fields->lstFields.SetSelected(0, true);
    // Logic ends between the listing and the deletion. The question is still asked, but rows and
    // records stay because no field was removed from a design.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    boxes.Expect(MsgAnswer::Yes);
    fields->cmdDelete_Click();
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Title=Amplifier"), QStringLiteral("Revision=B")}));
    EXPECT_EQ(Records(), Rows());
}

TEST_F(PadsFieldsTest, CloseHidesTheWindowAndShowsTheCaller)
{
    Open();
    EXPECT_FALSE(main->Visible());
    fields->cmdClose_Click();
    EXPECT_FALSE(fields->Visible());
    EXPECT_TRUE(fields->IsLoaded());
    EXPECT_TRUE(main->Visible());
}

TEST_F(PadsFieldsTest, UnloadingShowsTheCallerOrEndsTheRun)
{
    Open();
    registry->Unload(fields);
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(registry->RunEnded());

    Open();
    // Without a caller there is no window to return to, so unloading ends the run instead of
    // leaving it with nothing on screen.
    fields->frmCaller = nullptr;
    registry->Unload(fields);
    EXPECT_TRUE(registry->RunEnded());
}

TEST_F(PadsFieldsTest, ExitEndsTheRun)
{
    Open();
    EXPECT_FALSE(fields->cmdExitVisible);
    // The button is hidden, but its handler still works when called directly. Unlike Close it also
    // unloads the main window.
    fields->cmdExit_Click();
    EXPECT_TRUE(registry->RunEnded());
    EXPECT_FALSE(main->IsLoaded());
}

TEST_F(PadsFieldsTest, ASizeBelowTheMinimumSnapsBack)
{
    Load();
    // Width and height are held to their minimum of 6465 by 7740 separately: 6000 by 9000 becomes
    // 6465 by 9000.
    struct Case {
        qint32 width, height;
        qint32 expectWidth, expectHeight;
    } cases[] = {{1000, 1000, 6465, 7740}, {6000, 9000, 6465, 9000}, {9000, 9000, 9000, 9000}};
    for (const Case& c : cases) {
        fields->Form_Resize(c.width, c.height);
        EXPECT_EQ(fields->Width, c.expectWidth);
        EXPECT_EQ(fields->Height, c.expectHeight);
        // The controls follow the corrected size, not the one asked for. At the minimum the list
        // is 4465 wide and 5540 high, and its value column 2665 wide.
        EXPECT_EQ(fields->lstFieldsWidth, c.expectWidth - 2000);
        EXPECT_EQ(fields->lstFieldsHeight, c.expectHeight - 2200);
        EXPECT_EQ(fields->txbWidth, c.expectWidth - 2200);
        EXPECT_EQ(fields->cmdLeft, c.expectWidth - 1480);
        EXPECT_EQ(fields->lstFields.ColumnHeaders()[1].Width, c.expectWidth - 2000 - 1800);
    }
}

} // namespace
} // namespace korvane::test
