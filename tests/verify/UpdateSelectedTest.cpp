// "Update Selected" of the attribute window on the fixture design open in the simulated PADS Logic:
// the refusals, the choice of parts (the question and the selection dialog), the writes, the result
// set afterwards, a refused write, and candidates rebuilt from the current result set.

#include "verify/frmDesignVerifyAttrs.h"

#include "VerifyWindowFixture.h"
#include "common/WindowOpeners.h"
#include "pads/PadsSessions.h"
#include "verify/engine/AttrCompare.h"
#include "verify/engine/VerifyRunState.h"
#include "verify/frmSelectDialog.h"

namespace korvane {
namespace {

using namespace test;

// Drives the attribute window's update command with result rows made by hand instead of by a
// verification run. Pair and Row build the rows, SetUp stores them in the shared VerifyRun() set
// and has the form list the differing names, SelectName clicks one, and cmdUpdateSelected_Click
// writes the library's value into the candidate parts. The outcome is read back from the design,
// from the rows left in the set and from the message boxes. A test that brings new names into the
// set must call ShowDifferingAttributes again before SelectName can find them.
AttrPairRec Pair(const char* name, const char* design, const char* library, int state)
{
    AttrPairRec p;
    // A side that lacks the attribute keeps both name and value empty. The rows below use state 1
    // with two values, 2 for the design alone and 3 for the library alone.
    if (state != kPairSecondOnly) {
        p.First.Name = QString::fromUtf8(name);
        p.First.Value = QString::fromUtf8(design);
    }
    if (state != kPairFirstOnly) {
        p.Second.Name = QString::fromUtf8(name);
        p.Second.Value = QString::fromUtf8(library);
    }
    p.State = state;
    return p;
}

// PairCount is stored apart from the list, so a test that appends a pair must raise it too.
// SecondName stays empty, which sets a part's row apart from the substitute row built in
// SubstituteRowsAreNoCandidates.
CompareResultRec Row(const char* name, QList<AttrPairRec> pairs)
{
    CompareResultRec r;
    r.FirstName = QString::fromUtf8(name);
    r.FirstKey = QStringLiteral("RES-0805");
    r.Pairs = pairs;
    r.PairCount = pairs.size();
    r.AnyDifference = true;
    return r;
}

// Walks the list itself and not Count, so an emptied row that is still in the list shows up here
// until the set is compacted.
QStringList RowNames()
{
    QStringList names;
    for (const CompareResultRec& r : VerifyRun().VerifyResults.Results)
        names << r.FirstName;
    return names;
}

class UpdateSelectedTest : public VerifyWindowFixture {
protected:
    frmDesignVerifyAttrs* form = nullptr;
    // What the scripted dialog does when it is shown: an option to click (-1 none), then Ok or Cancel.
    int dialogClick = -1;
    bool dialogOk = true;
    int dialogShown = -1; // the option it showed selected
    // Counts the modal runs, which shows that the dialog was really asked and not passed over.
    int dialogUses = 0;

    void SetUp() override
    {
        VerifyWindowFixture::SetUp();
        OpenLogicDesign();
        // The form opens the dialog by this name. The opener supplies a real frmSelectDialog whose
        // modal loop is replaced by a script, so the call returns at once instead of waiting for a
        // user.
        SetWindowOpener("frmSelectDialog", [this] {
            auto* dialog = new frmSelectDialog;
            registry.Load(dialog);
            dialog->RunModal = [this, dialog] {
                ++dialogUses;
                // Read before the scripted click, because the click would change the option the
                // dialog came up with.
                dialogShown = dialog->SelectedOption;
                if (dialogClick >= 0)
                    dialog->Option1_Click(dialogClick);
                if (dialogOk)
                    dialog->cmdOK_Click();
                else
                    dialog->cmdCancel_Click();
            };
            return static_cast<Form*>(dialog);
        });
        form = new frmDesignVerifyAttrs(AppServices());
        registry.Load(form);
        form->Form_Load();
        form->Show();
        CompareResultSet& set = VerifyRun().VerifyResults;
        // "Value" has two candidates, R1 and R2; "Power", "Pitch.Row" and "Height" have one each.
        // The design values in the rows need not match the open design: R1 really holds 10k there,
        // not 5k.
        set.Results = {Row("R1", {Pair("Value", "5k", "10k", 1), Pair("Power", "1W", "0.125W", 1)}),
                       Row("R2", {Pair("Value", "1k", "10k", 1)}),
                       Row("R3", {Pair("Pitch.Row", "2.54mm", "", 2)}),
                       Row("R5", {Pair("Height", "", "0.6mm", 3)})};
        set.Count = set.Results.size();
        set.FirstWord = "Logic";
        set.SecondWord = "Library";
        form->ShowDifferingAttributes();
    }
    void TearDown() override
    {
        // The opener's lambda captures this fixture, so it is taken out before the fixture goes
        // away.
        SetWindowOpener("frmSelectDialog", {});
        VerifyWindowFixture::TearDown();
    }
    // Clicks the name in the "Differing attributes" list.
    void SelectName(const QString& name)
    {
        // CellText counts rows from 0 and vbG_CellClick from 1: a name found at r = 2 is clicked
        // as row 3, column 1, the names column.
        for (int r = 0; r < form->vbG.Rows(); ++r)
            if (form->vbG.CellText(r, 0) == name) {
                form->vbG_CellClick(r + 1, 1);
                return;
            }
        // This failure does not end the test, which goes on with whatever was selected before.
        ADD_FAILURE() << "no grid row " << name.toStdString();
    }
    QString Design(const QString& refDes, const QString& name)
    {
        std::shared_ptr<ILogicApplication> app;
        EXPECT_TRUE(GetLogicAppObject(app));
        const auto attr = app->ActiveDocument()->Components()->Item(refDes)->Attributes()->Item(name);
        return attr ? attr->Value() : QStringLiteral("<none>");
    }
};

TEST_F(UpdateSelectedTest, TheRefusals)
{
    boxes.AnswerAll(MsgAnswer::OK);
    // Clicked rows start at 1, so 0 stands for no selection.
    form->vbGSelRow = 0;
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Last().text, "Please select an attribute to update and retry.");
    EXPECT_EQ(boxes.Last().title, "No attribute selected...");

    CurrentRun().blnUseRemapping = true;
    // Written in capitals on purpose: the reserved name must be recognised as the grid's "Value"
    // whatever its letter case.
    CurrentRun().strRemapAttribute = "VALUE";
    SelectName("Value");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Last().text, "Selected attribute is reserved for Remapping. Cannot delete.");
    EXPECT_EQ(boxes.Last().title, "Reserved attribute");
    EXPECT_EQ(VerifyRun().VerifyResults.Results[1].PairCount, 1) << "nothing written";

    CurrentRun().blnUseRemapping = false;
    form->ShowPartDifferences("R1", true);
    form->vbG_CellClick(1, 2); // a value cell: no part differs in "5k"
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Last().text, "Nothing selected for update.");
    EXPECT_EQ(boxes.Last().title, "No selection...");

    Stop(PadsApp::Logic);
    // The list is built from the result set, so a name can still be selected with Logic stopped;
    // it is the update that needs the session.
    form->ShowDifferingAttributes();
    SelectName("Height");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Last().text, "No Logic session detected. Please check and retry.");
    EXPECT_EQ(boxes.Last().title, "No Logic?");
    EXPECT_EQ(VerifyRun().VerifyResults.Count, 4) << "nothing counts as done";
}

TEST_F(UpdateSelectedTest, OneCandidateIsWrittenWithoutAQuestion)
{
    SelectName("Height");
    // R1 has no "Height" row. With R5 as the one candidate, the last selected part plays no role.
    form->txtLastSelected = "R1";
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Design("R5", "Height"), "0.6mm") << "a missing attribute is added";
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R2", "R3"})) << "the emptied row is dropped";

    // A design attribute the library lacks gets an empty value.
    SelectName("Pitch.Row");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(Design("R3", "Pitch.Row"), "");
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R2"}));
    // With R5 and R3 gone, "Value" and "Power" are left; the first name is listed again together
    // with its parts, R1 and R2.
    EXPECT_EQ(form->vbG.CellText(0, 0), "Value") << "the names list is shown again";
    EXPECT_EQ(Texts(form->lstParts), (QStringList{"R1", "R2"}));
}

TEST_F(UpdateSelectedTest, SeveralCandidatesWithoutALastPartAreAskedFor)
{
    SelectName("Value");
    // txtLastSelected is empty here, so there is no single part to offer and a plain question
    // takes the place of the selection dialog.
    boxes.Expect(MsgAnswer::Cancel, "Update attribute \"Value\" to 2 parts at once?");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Last().title, "Update multiple parts...");
    EXPECT_EQ(Design("R1", "Value"), "10k") << "the design's own value stays";
    EXPECT_EQ(VerifyRun().VerifyResults.Count, 4);

    boxes.Expect(MsgAnswer::OK);
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(Design("R1", "Value"), "10k");
    EXPECT_EQ(Design("R2", "Value"), "10k");
    // R2 loses its one pair and its row with it, while R1 stays because "Power" still differs.
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R3", "R5"}));
    ASSERT_EQ(VerifyRun().VerifyResults.Results[0].PairCount, 1);
    EXPECT_EQ(VerifyRun().VerifyResults.Results[0].Pairs[0].First.Name, "Power");
}

TEST_F(UpdateSelectedTest, TheSelectionDialogChoosesAllOrJustTheLastPart)
{
    // Gives "Power" a second candidate; with R1 alone it would be written without the dialog. The
    // grid needs no refresh, as R1 already put the name there.
    VerifyRun().VerifyResults.Results[1].Pairs.append(Pair("Power", "2W", "0.125W", 1));
    VerifyRun().VerifyResults.Results[1].PairCount = 2;
    form->txtLastSelected = "R2";
    // "Cancel" as option, then as button: nothing.
    SelectName("Power");
    // Option 2 confirmed with Ok must act like the Cancel button, which the second use presses
    // without choosing an option.
    dialogClick = 2;
    form->cmdUpdateSelected_Click();
    dialogClick = -1;
    dialogOk = false;
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(form->iSel, -1);
    EXPECT_EQ(VerifyRun().VerifyResults.Results[0].PairCount, 2);

    // "Update just" writes only R2 and is shown selected at the next use.
    dialogOk = true;
    dialogClick = 1;
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(Design("R2", "Power"), "0.125W");
    EXPECT_EQ(Design("R1", "Power"), "<none>");
    // Nothing is clicked this time, so Ok confirms the option the dialog remembers, 1, and again
    // only R2 is written.
    dialogClick = -1;
    SelectName("Value");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(dialogShown, 1);
    EXPECT_EQ(Design("R2", "Value"), "10k");
    EXPECT_EQ(Design("R1", "Value"), "10k");
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R3", "R5"})) << "R1 keeps its other differences";
    // Two cancelled uses and two confirmed ones make four.
    EXPECT_EQ(dialogUses, 4);
    EXPECT_EQ(registry.Find("frmSelectDialog"), nullptr) << "the dialog lives for one use";
}

TEST_F(UpdateSelectedTest, OkWithoutAClickAtTheFirstUseUpdatesAll)
{
    form->txtLastSelected = "R2";
    SelectName("Value");
    form->cmdUpdateSelected_Click();
    // Option 0, all parts, is selected when nothing has been chosen before.
    EXPECT_EQ(dialogShown, 0);
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R3", "R5"}));

    // A last part that is not a candidate: nothing is written.
    VerifyRun().VerifyResults.Results[0].Pairs[0] = Pair("Power", "1W", "0.5W", 1);
    // The update left R1, R3 and R5. A new R2 row gives "Power" two candidates again, so the
    // dialog is asked, and its last part R9 is neither of them.
    VerifyRun().VerifyResults.Results.append(Row("R2", {Pair("Power", "3W", "0.5W", 1)}));
    VerifyRun().VerifyResults.Count = VerifyRun().VerifyResults.Results.size();
    form->ShowDifferingAttributes();
    form->txtLastSelected = "R9";
    SelectName("Power");
    dialogClick = 1;
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(Design("R1", "Power"), "<none>");
    EXPECT_EQ(VerifyRun().VerifyResults.Results.last().PairCount, 1);
}

// The library's row "Höhe" is missing in every part; PADS takes it for the "HÖHE" that R1 (right)
// and R2 hold, so writing it put the row's 6MM into their "HÖHE".
TEST_F(UpdateSelectedTest, AValueNeverGoesIntoAnotherAttributeThatPadsTakesForItsName)
{
    OpenDesignWithOneHeightTwoSpellings();
    CompareResultSet& set = VerifyRun().VerifyResults;
    // All three rows lack "Höhe" on the design side, but R3 alone holds no attribute that PADS
    // would take for it.
    set.Results = {Row("R1", {Pair("Höhe", "", "6MM", 3)}),
                   Row("R2", {Pair("HÖHE", "9MM", "5MM", 1), Pair("Höhe", "", "6MM", 3)}),
                   Row("R3", {Pair("Höhe", "", "6MM", 3)})};
    set.Count = 3;
    form->ShowDifferingAttributes();
    const QString left = "PADS takes these attributes of the parts for \"Höhe\" (it does not tell letter case apart); "
                         "their values are left as they are:\r\n\r\nR1: \"HÖHE\"\r\nR2: \"HÖHE\"\r\n\r\n";

    SelectName("Höhe");
    // The boxes are expected in the order they appear: the question counts all three candidates,
    // and the next box names the two that will be left out.
    boxes.Expect(MsgAnswer::OK, "Update attribute \"Höhe\" to 3 parts at once?");
    boxes.Expect(MsgAnswer::Cancel, left + "Click \"OK\" to update the others.");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Last().title, "One attribute in PADS");
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified) << "Cancel writes nothing";
    EXPECT_EQ(set.Count, 3);

    boxes.Expect(MsgAnswer::OK, "Update attribute \"Höhe\" to 3 parts at once?");
    boxes.Expect(MsgAnswer::OK, left + "Click \"OK\" to update the others.");
    form->cmdUpdateSelected_Click();
    // The complete list of lines is compared, so a "Höhe" added beside "HÖHE" would show as well
    // as a changed value.
    EXPECT_EQ(SavedAttrLines("R1"), (QStringList{"\"Value\" 10k", "\"PCB DECAL\" R0805", "\"HÖHE\" 5MM"}));
    EXPECT_TRUE(SavedAttrLines("R2").contains("\"HÖHE\" 9MM"));
    EXPECT_TRUE(SavedAttrLines("R3").contains("\"Höhe\" 6MM"));
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R2"})) << "the parts left keep their difference";
    EXPECT_EQ(set.Results[1].PairCount, 2);

    // Just R1: nothing to write, and it says so.
    form->ShowDifferingAttributes();
    SelectName("Höhe");
    form->txtLastSelected = "R1";
    dialogClick = 1;
    boxes.Expect(MsgAnswer::OK, "PADS takes these attributes of the parts for \"Höhe\" (it does not tell letter case "
                                "apart); their values are left as they are:\r\n\r\nR1: \"HÖHE\"\r\n\r\nNothing was "
                                "written.");
    // Taken before the click to prove that exactly one more box appears, without a second
    // question.
    const int shown = boxes.Count();
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Count(), shown + 1);
    EXPECT_EQ(SavedAttrLines("R1"), (QStringList{"\"Value\" 10k", "\"PCB DECAL\" R0805", "\"HÖHE\" 5MM"}));
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R2"}));

    // The name the parts hold is written into them.
    dialogClick = -1;
    form->txtLastSelected.clear();
    form->ShowDifferingAttributes();
    // SelectName compares letter case, so the two spellings are separate grid rows. "HÖHE" has R2
    // as its one candidate and is written without a question, 9MM becoming 5MM.
    SelectName("HÖHE");
    form->cmdUpdateSelected_Click();
    EXPECT_TRUE(SavedAttrLines("R2").contains("\"HÖHE\" 5MM"));
}

TEST_F(UpdateSelectedTest, ARefusedWriteStopsWithOneMessage)
{
    CompareResultSet& set = VerifyRun().VerifyResults;
    // Every row has its own library value, 1k to 5k, so the design shows which parts were reached.
    // The write is refused at ZZ9, the third of five.
    set.Results = {Row("R1", {Pair("Value", "5k", "1k", 1)}), Row("R2", {Pair("Value", "5k", "2k", 1)}),
                   Row("ZZ9", {Pair("Value", "5k", "3k", 1)}), Row("R3", {Pair("Value", "5k", "4k", 1)}),
                   Row("R5", {Pair("Value", "5k", "5k", 1)})};
    set.Count = 5;
    form->ShowDifferingAttributes();
    SelectName("Value");
    boxes.Expect(MsgAnswer::OK, "5 parts at once?");
    boxes.Expect(MsgAnswer::OK, "Failed to update attribute 'Value'.");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().title, "Failed...");
    EXPECT_EQ(Design("R1", "Value"), "1k");
    EXPECT_EQ(Design("R2", "Value"), "2k");
    // R3 comes after the refused part and keeps the design's 22k instead of getting 4k.
    EXPECT_EQ(Design("R3", "Value"), "22k");
    EXPECT_EQ(set.Count, 5) << "no compaction";
    // Pairs are removed as each part is written, so R1 and R2 are empty but still in the set,
    // while R3 keeps its pair.
    EXPECT_EQ(set.Results[0].PairCount, 0);
    EXPECT_EQ(set.Results[1].PairCount, 0);
    EXPECT_EQ(set.Results[3].PairCount, 1);
}

TEST_F(UpdateSelectedTest, CandidatesComeFromTheCurrentResults)
{
    // The grid was clicked on "Height" (R5 in row 3) before an update compacted the set.
    SelectName("Height");
    SelectName("Pitch.Row");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R2", "R5"}));
    // Selected without a new click: the candidates are rebuilt, R5 now sits in row 2.
    for (int r = 0; r < form->vbG.Rows(); ++r)
        if (form->vbG.CellText(r, 0) == "Height") {
            // Sets the selection fields directly, without vbG_CellClick, so the click handler gets
            // no chance to collect the candidates again.
            form->vbGSelRow = r + 1;
            form->vbGSelCol = 1;
        }
    // An outdated index: three rows are left, numbered 0 to 2, so 3 lies past the end. Using it
    // instead of searching the set again would miss R5.
    form->iAttrPartRows = {3};
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(Design("R5", "Height"), "0.6mm");
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R2"}));
}

TEST_F(UpdateSelectedTest, RemovingAPairCountsWhatIsKept)
{
    CompareResultSet& set = VerifyRun().VerifyResults;
    // The design has the name twice; another attribute's single pair stays.
    set.Results = {Row("R1", {Pair("Value", "1", "2", 1), Pair("Value", "3", "2", 1), Pair("Power", "1", "2", 1)}),
                   Row("R2", {Pair("Power", "1", "2", 1)})};
    set.Count = 2;
    // Starts as true so that the false expected below has to come from the call.
    bool emptied = true;
    // Removes both "Value" pairs in one call, taking R1 from three pairs to one.
    form->RemoveAttrFrResult(0, "Value", emptied);
    EXPECT_FALSE(emptied);
    EXPECT_EQ(set.Results[0].PairCount, 1);
    EXPECT_EQ(set.Results[0].Pairs.size(), 1);
    form->RemoveAttrFrResult(1, "Value", emptied);
    EXPECT_FALSE(emptied) << "a one-pair row of another attribute stays";
    EXPECT_EQ(set.Results[1].PairCount, 1);
    // Emptying a row does not take it out of the set; it keeps its place, and the indexes stay
    // valid, until CompactVerifyResults drops it.
    form->RemoveAttrFrResult(1, "Power", emptied);
    EXPECT_TRUE(emptied);
    form->CompactVerifyResults();
    EXPECT_EQ(RowNames(), QStringList{"R1"});
    EXPECT_EQ(form->GetLibValueFrResult(0, "Power"), "2");
    EXPECT_EQ(form->GetLibValueFrResult(0, "Nope"), "");
}

TEST_F(UpdateSelectedTest, EveryRowEmptiedEmptiesTheSet)
{
    CompareResultSet& set = VerifyRun().VerifyResults;
    set.Results = {Row("R1", {Pair("Height", "", "0.6mm", 3)})};
    set.Count = 1;
    form->ShowDifferingAttributes();
    SelectName("Height");
    // "Height" has one candidate and raises no question; the answer is for the box that appears
    // when the list is shown again with nothing left.
    boxes.AnswerAll(MsgAnswer::OK);
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(set.Count, 0);
    EXPECT_EQ(boxes.Last().text, "No differences in attributes to show.");
}

TEST_F(UpdateSelectedTest, TheRunsDecalListEntryIsNeverWrittenIntoAPart)
{
    // R2's decal differs; its "DECAL" attribute is the user's own and equal on both sides.
    AttrPairRec decal;
    // The run's own decal entry and the user's "DECAL" differ only in letter case, so writing the
    // entry by name would land in the user's attribute.
    decal.First = DecalListEntry("R0603");
    decal.Second = DecalListEntry("R0805");
    decal.State = kPairDiffers;
    VerifyRun().VerifyResults.Results[1].Pairs = {decal, Pair("DECAL", "size 0805", "size 0805", 0)};
    VerifyRun().VerifyResults.Results[1].PairCount = 2;
    form->ShowDifferingAttributes();
    const QString before = Design("R2", "DECAL");
    SelectName("Decal");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(Design("R2", "DECAL"), before) << "the user's attribute keeps its value";
    // Logic finds the same attribute under either spelling, so equal values here also show that
    // the other spelling reached nothing new.
    EXPECT_EQ(Design("R2", "Decal"), before);
    EXPECT_EQ(VerifyRun().VerifyResults.Results[1].PairCount, 2) << "the difference stays shown";
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

TEST_F(UpdateSelectedTest, SubstituteRowsAreNoCandidates)
{
    // A substitute row of the same attribute ("R1:B" against the substitute part type) sits between
    // the parts: only the parts are written, and the result set is compacted.
    CompareResultSet& set = VerifyRun().VerifyResults;
    CompareResultRec substitute = Row("R1:B", {Pair("Value", "47k", "22k", 1)});
    // Marks the row as compared with a part type. Its name "R1:B" is no part of the design, so
    // treating it as a candidate would make the question count three parts and the write fail.
    substitute.SecondName = QStringLiteral("Parttype");
    set.Results.insert(1, substitute);
    set.Count = set.Results.size();
    form->ShowDifferingAttributes();
    SelectName("Value");
    boxes.Expect(MsgAnswer::OK, "Update attribute \"Value\" to 2 parts at once?");
    form->cmdUpdateSelected_Click();
    EXPECT_EQ(boxes.Count(), 1) << "no failure";
    EXPECT_EQ(Design("R1", "Value"), "10k");
    EXPECT_EQ(Design("R2", "Value"), "10k");
    EXPECT_EQ(RowNames(), (QStringList{"R1", "R1:B", "R3", "R5"})) << "compacted; the substitute row stays";
    // R2's row is gone, but the substitute still sits at index 1 behind R1, with its pair
    // untouched.
    ASSERT_EQ(set.Results[1].PairCount, 1);
    EXPECT_EQ(set.Results[1].Pairs[0].First.Value, "47k");
}

} // namespace
} // namespace korvane
