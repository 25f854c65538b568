// The General Settings lists: ignored attributes, datasheet folders, the design fields to collect
// and the project fields; first the list rules, then the window's tab.

#include "GeneralSettingsFixture.h"

#include "database/IgnoredAttributes.h"
#include "database/Preferences.h"
#include "support/RefusingTrigger.h"
#include "support/WriteLockProbe.h"
#include "pads/PadsFields.h"
#include "pads/sim/PadsSession.h"
#include "shell/GeneralSettingsLists.h"
#include "support/UsersHand.h"

namespace korvane::test {
namespace {

// Exercises the editing of name lists, first as rules on plain string lists with no window, then
// through the window's buttons, its list contents and the rows that end up in the back end. The
// window tests rest on the order shown by the first part: an empty list takes a selection as it
// comes, while a list with names is re-sorted by character code, capitals before small letters.
// Each window test opens the window first, because the helper that fills a simulated design also
// clicks a button on it. Answers to boxes and dialogs are queued before the click that asks for
// them.
TEST(CollectedFields, SelectionOrderIntoAnEmptyListElseOrdinalOrder)
{
    const struct {
        const char* what;
        QStringList current;
        QStringList selected;
        QStringList added;   // AddCollectedFields
        QStringList removed; // RemoveCollectedFields
    } cases[] = {
        {"empty list takes the selection as it is", {}, {"b", "A", "b"}, {"b", "A", "b"}, {}},
        {"new names appended, then sorted", {"B", "a"}, {"C", "a", "A"}, {"A", "B", "C", "a"}, {"B"}},
        {"nothing selected sorts all the same", {"b", "A"}, {}, {"A", "b"}, {"b", "A"}},
    };
    // Names are compared with case. In the second row "a" is already in {B, a} and is not added
    // twice, while "A" and "C" are new, which sorts to A, B, C, a. Removing the same selection
    // takes out "a" only, and "A" and "C" match nothing, so B remains.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AddCollectedFields(c.current, c.selected), c.added);
        EXPECT_EQ(RemoveCollectedFields(c.current, c.selected), c.removed);
    }
    EXPECT_EQ(AddCollectedField({}, QStringLiteral("x")), QStringList{QStringLiteral("x")});
    // A name that is already there adds nothing, yet the list is still sorted: {b, C} becomes {C,
    // b}.
    EXPECT_EQ(AddCollectedField({QStringLiteral("b"), QStringLiteral("C")}, QStringLiteral("b")),
              (QStringList{"C", "b"}));
    EXPECT_EQ(AddCollectedField({QStringLiteral("b")}, QStringLiteral("B")), (QStringList{"B", "b"}));
}

class ListsTest : public GeneralSettingsFixture {
public:
    int PadsFieldRows() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM QX_Preferences WHERE Setting = 'PadsField'")).toInt(); }
    // PADS Logic runs with an untitled design that has these fields, and the window reads them.
    void ReadFields(const QStringList& names)
    {
        PadsSession session;
        ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
        const std::shared_ptr<IPadsFields> fields = session.Logic()->ActiveDocument()->Fields();
        ASSERT_TRUE(fields);
        {
            // The hand lives in this inner block only, so it is gone before the window's click
            // reads the fields.
            const UsersHand hand;
            for (const QString& name : names)
                ASSERT_TRUE(fields->Add(name, QStringLiteral("x")).ok) << name.toStdString();
        }
        form->cmdReadFields_Click();
    }
};

TEST_F(ListsTest, IgnoredAttributesAreAddedOnceAndDeleted)
{
    Open();
    // The blanks around the typed name are dropped before it is stored, so the second entry, typed
    // without them, counts as the same name and the list keeps one row.
    input.Expect(QStringLiteral("  Tol* "), QStringLiteral("Ignored Attribute Name"));
    form->cmdAddIgnored_Click();
    input.Expect(QStringLiteral("Tol*"));
    form->cmdAddIgnored_Click();
    EXPECT_EQ(Texts(form->lstIgnored), QStringList{QStringLiteral("Tol*")});
    Select(form->lstIgnored, {QStringLiteral("Tol*")});
    form->cmdDelete_Click();
    EXPECT_TRUE(Texts(form->lstIgnored).isEmpty());
}

TEST_F(ListsTest, DatasheetFolderAddedTwiceGivesOneRowAndRenewsTheRunCopy)
{
    Open();
    for (int i = 0; i < 2; ++i) {
        dialogs.Expect(FileDialogKind::Folder, QStringLiteral("/data/sheets"));
        // Emptied before each click, so the second pass shows that the run's copy is filled again
        // even though the folder is already stored and gives no new row.
        CurrentRun().strUrlPaths.clear();
        form->cmdAddPath_Click();
        EXPECT_EQ(CurrentRun().strUrlPaths, QStringList{QStringLiteral("/data/sheets")});
    }
    EXPECT_EQ(dialogs.Last().title, QStringLiteral("Browse to datasheet folder."));
    EXPECT_EQ(Texts(form->lstPaths), QStringList{QStringLiteral("/data/sheets")});
    Select(form->lstPaths, {QStringLiteral("/data/sheets")});
    form->cmdDeletePath_Click();
    EXPECT_TRUE(CurrentRun().strUrlPaths.isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM QX_urlpaths")).toInt(), 0);
}

TEST_F(ListsTest, FieldsToCollectKeepTheSelectionOrderThenSortOrdinally)
{
    Open();
    ReadFields({QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("C"), QStringLiteral("Rev")});
    // The fields appear in the order the design holds them, unsorted.
    EXPECT_EQ(Texts(form->lstFields), (QStringList{"B", "a", "C", "Rev"}));
    Select(form->lstFields, {QStringLiteral("B"), QStringLiteral("a")});
    form->cmdAddToCollectedFieldsList_Click();
    EXPECT_EQ(form->CollectedFields, (QStringList{"B", "a"}));
    // Select also clears the rows it does not name, so B and a are no longer selected and C alone
    // is added; the list is not empty now, so C is sorted in between them.
    Select(form->lstFields, {QStringLiteral("C")});
    form->cmdAddToCollectedFieldsList_Click();
    EXPECT_EQ(form->CollectedFields, (QStringList{"B", "C", "a"}));
    input.Expect(QStringLiteral("b"), QStringLiteral("Type the name of field to be collected:"));
    form->cmdType_Click();
    EXPECT_EQ(Texts(form->lstCollectedFields), (QStringList{"B", "C", "a", "b"}));
    EXPECT_EQ(PadsFieldRows(), 4);

    // With two rows selected the project name takes the upper one: C stands in row 1 and a in row
    // 2.
    Select(form->lstCollectedFields, {QStringLiteral("C"), QStringLiteral("a")});
    form->cmdSetProjectNm_Click();
    EXPECT_EQ(GetPrefValue(QStringLiteral("ProjectNameField")), QStringLiteral("C"));

    // After closing and showing the window again, the project field and the four collected names
    // must still be there.
    form->cmdClose_Click();
    form->ShowFromMain();
    Settle();
    EXPECT_EQ(form->txbFldProjNm, QStringLiteral("C"));
    EXPECT_EQ(form->CollectedFields.size(), 4);
    for (int row = 0; row < form->lstCollectedFields.Count(); ++row)
        form->lstCollectedFields.SetSelected(row, true);
    form->cmdRemoveFromCollectedFieldsList_Click();
    EXPECT_TRUE(form->CollectedFields.isEmpty());
    EXPECT_EQ(PadsFieldRows(), 0);
}

TEST_F(ListsTest, AFieldListThatCannotBeStoredIsReportedWithTheBackEndFree)
{
    Open();
    // The trigger turns down only the insert of the value X into QX_Preferences, so the save fails
    // at a known row.
    ASSERT_TRUE(AddRefusingTrigger(adoConn(), {QStringLiteral("refuseX"), QStringLiteral("INSERT"), QStringLiteral("QX_Preferences"),
                                               QStringLiteral("refused"), QStringLiteral("Value"), QStringLiteral("X")}));
    input.Expect(QStringLiteral("X"), QStringLiteral("Type the name of field to be collected:"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("refused in function 'SavePadsFields'."));
    WriteLockProbeBox probe(backEnd);
    form->cmdType_Click();
    EXPECT_EQ(probe.Boxes(), 1);
    EXPECT_EQ(PadsFieldRows(), 0);
    EXPECT_EQ(form->CollectedFields, QStringList{QStringLiteral("X")}) << "the list shows what was asked for";
}

TEST_F(ListsTest, ReadFieldNamesMessages)
{
    Open();
    boxes.Expect(MsgAnswer::No, QStringLiteral("PADS Logic session required"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic session detected. Please open a schematic to see Logic fields."));
    form->cmdReadFields_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic running..."));

    // Queued before the helper, which does the click itself; with no names it starts Logic on a
    // design without added fields.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Current Logic document has no Fields."));
    ReadFields({});
    EXPECT_EQ(form->lstFields.Count(), 0);
}

} // namespace
} // namespace korvane::test
