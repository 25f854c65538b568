// The Crosslinks and Crosslink Maintenance windows on a back end built in the test.

#include "conversions/linked_data/frmCrosslink.h"
#include "database/SqlDialect.h"

#include "browser/frmPartEditor.h"
#include "common/WindowOpeners.h"

#include "LinkedDataFixture.h"

namespace korvane {
namespace {

// Drives the two crosslink windows without their views: the tests call the click handlers directly
// and compare list texts, grid columns and the rows of tblIdxes afterwards. SetUp loads a new form
// into the registry and runs Form_Load, so a test begins with the lists filled. The handlers build
// on each other through the form's fields: a table click sets the table, a project then lists its
// part types, and picking a part type and a code fills the two boxes that Save pair stores. The
// second fixture does the same for the maintenance window, where picking a crosslink fills the
// boxes that Unpair reads.
class CrosslinkWindowTest : public test::LinkedDataFixture {
protected:
    frmCrosslink* form = nullptr;
    void SetUp() override
    {
        LinkedDataFixture::SetUp();
        form = new frmCrosslink(Services{});
        registry.Load(form);
        form->Form_Load();
    }
    // Finds the row by name in column 0, because the row number depends on the filter in force. A
    // name that is not listed gives -1.
    int ProjectRow(const QString& name)
    {
        return static_cast<int>(GridColumn(form->dgProjects, 0).indexOf(name));
    }
};

TEST_F(CrosslinkWindowTest, OpensWithTheTablesAndAllProjectsAndFiltersThem)
{
    EXPECT_EQ(Ours(Texts(form->lstL)), (QStringList{"Cap", "My ]Table", "Res"}));
    EXPECT_EQ(GridColumn(form->dgProjects, 0), (QStringList{"a%b", "ab1", "xab", "zz"}));
    EXPECT_TRUE(form->dgProjects.ColumnHidden(2));
    EXPECT_EQ(form->dgProjects.ColumnWidth(0), 5600);
    EXPECT_EQ(form->dgProjects.ColumnWidth(1), 1200);

    // The text may stand anywhere in the name: "ab1" has it at the start and "xab" at the end.
    // "a%b" drops out because its a and b are not adjacent.
    form->txbFilter = QStringLiteral("ab");
    form->cmdApplyfilter_Click();
    EXPECT_EQ(GridColumn(form->dgProjects, 0), (QStringList{"ab1", "xab"}));
    form->cmdRemoveFilter_Click();
    EXPECT_TRUE(form->txbFilter.isEmpty());
    EXPECT_EQ(form->dgProjects.Rows(), 4);
}

// "Close" unloads the window and brings back the window it was opened from.
TEST_F(CrosslinkWindowTest, CloseUnloadsTheWindowAndShowsItsCaller)
{
    Form* linked = registry.Load(new Form(QStringLiteral("frmLinkedData")));
    form->frmCaller = linked;
    form->Show();
    // Closing may delete the form, so it is watched through a QPointer. The check below accepts
    // both outcomes, a deleted form or one that is merely unloaded.
    QPointer<frmCrosslink> window(form);
    form->cmdClose_Click();
    EXPECT_TRUE(linked->Visible());
    EXPECT_TRUE(!window || !window->IsLoaded());
    EXPECT_EQ(registry.Find(QStringLiteral("frmCrosslink")), nullptr);

    // This window gets no caller, and closing it must still take it out of the registry.
    auto* maintenance = new frmCrosslinkMaintenance(Services{});
    registry.Load(maintenance);
    maintenance->Show();
    maintenance->cmdClose_Click();
    EXPECT_EQ(registry.Find(QStringLiteral("frmCrosslinkMaintenance")), nullptr);
    // The window is closed by now and the raw pointer may be dangling, so the fixture must not
    // keep it.
    form = nullptr;
}

TEST_F(CrosslinkWindowTest, ActivationSelectsTheHandedTableOnly)
{
    // A handed name that is not in the list must leave the selection empty.
    form->sTblNm = QStringLiteral("Nope");
    form->Form_Activate();
    EXPECT_TRUE(form->txbSelectedTable.isEmpty());
    // The same call with a listed name does what a click would: it shows the registration number 1
    // and the table's three rows.
    form->sTblNm = QStringLiteral("Res");
    form->Form_Activate();
    EXPECT_EQ(form->txbSelectedTable, QStringLiteral("Res"));
    EXPECT_EQ(form->lblTableNumber, QStringLiteral("1"));
    EXPECT_EQ(form->DataGrid1.Rows(), 3);
    EXPECT_EQ(form->lblCol, QStringLiteral("Click one of the titles to type filter"));
}

TEST_F(CrosslinkWindowTest, AProjectNeedsATableAndListsItsPartTypesWithoutCrosslink)
{
    // The missing table is reported, but the project clicked is still taken over into its box.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No table selected. Select one and retry."));
    form->dgProjects_SelChange(ProjectRow(QStringLiteral("ab1")));
    EXPECT_EQ(form->txbSelectedProject, QStringLiteral("ab1"));

    // Without registration: silent, no views.
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("My ]Table")));
    form->dgProjects_SelChange(ProjectRow(QStringLiteral("ab1")));
    EXPECT_EQ(CrosslinkViews(QString()), QStringList{});

    form->lstL_Click(RowOf(form->lstL, QStringLiteral("Res")));
    form->dgProjects_SelChange(ProjectRow(QStringLiteral("ab1")));
    // A registered table gets two views of its own, and the part types without a crosslink are
    // listed from there.
    EXPECT_EQ(CrosslinkViews(QStringLiteral("Res")).size(), 2);
    EXPECT_EQ(GridColumn(form->dgNonLinkedParttypes, 0), (QStringList{"C-1U", "R_1"}));
    EXPECT_EQ(form->dgNonLinkedParttypes.ColumnWidth(0), 7200);
    // The tick lists the part types anew at once, without another click on the project: C-2U comes
    // in place of C-1U and R_1.
    form->chkVariants_Click(true);
    EXPECT_EQ(GridColumn(form->dgNonLinkedParttypes, 0), QStringList{"C-2U"});
}

TEST_F(CrosslinkWindowTest, ExternalFilterNeedsATitleAndMatchesItsText)
{
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("Res")));
    // With no column title clicked yet there is nothing to filter on, so the click ends at the
    // box.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Please select column to filter and retry."));
    form->cmdSetExtFilter_Click();
    // Column indexes count from 0, so 2 is the third column, Ohm.
    form->DataGrid1_HeadClick(2);
    EXPECT_EQ(form->lblCol, QStringLiteral("Selected column Ohm"));
    form->txbExtFilter = QStringLiteral("4k");
    form->cmdSetExtFilter_Click();
    EXPECT_EQ(GridColumn(form->DataGrid1, 1), (QStringList{"PN3", "pn4"}));
    // The row index counts within the filtered rows: row 1 is "pn4" here, while without the filter
    // it is "PN3".
    form->DataGrid1_RowColChange(1);
    EXPECT_EQ(form->txbSelectedCode, QStringLiteral("pn4"));
    // Removing the filter also forgets the chosen column, which is why the next filter click asks
    // for one again.
    form->cmdRemoveExtFilter_Click();
    EXPECT_EQ(form->DataGrid1.Rows(), 3);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Please select column to filter and retry."));
    form->cmdSetExtFilter_Click();
}

TEST_F(CrosslinkWindowTest, SavePairStoresThePairAndTheTypeLeavesTheList)
{
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("Res")));
    form->dgProjects_SelChange(ProjectRow(QStringLiteral("ab1")));
    // The list holds C-1U and R_1 at this point, so row 1 is R_1.
    form->dgNonLinkedParttypes_RowColChange(1);
    EXPECT_EQ(form->txbSelectedParttype, QStringLiteral("R_1"));
    form->DataGrid1_RowColChange(1);
    form->cmdPair_Click();
    // The two columns are joined into one text: registration number 1 of Res, then the code PN3.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT idnmID || exIDstr FROM tblIdxes WHERE ptypFld = 'R_1'")).toString(), QStringLiteral("1PN3"));
    // Read as a LIKE pattern, R_1 would match RX1 too. The single row of RX1 must therefore still
    // be there after the pair is stored.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblIdxes WHERE ptypFld = 'RX1'")).toInt(), 1);
    EXPECT_EQ(GridColumn(form->dgNonLinkedParttypes, 0), QStringList{"C-1U"});
    EXPECT_TRUE(form->txbSelectedCode.isEmpty() && form->txbSelectedParttype.isEmpty());

    // One box empty: nothing written, the boxes emptied.
    form->txbSelectedParttype = QStringLiteral("C-1U");
    form->cmdPair_Click();
    // Three pairs come with the fixture and one was stored above. A fifth row would mean that the
    // half-filled pair was written.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblIdxes")).toInt(), 4);
    EXPECT_TRUE(form->txbSelectedParttype.isEmpty());

    // A table without registration pairs under 0.
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("My ]Table")));
    form->txbSelectedCode = QStringLiteral("K");
    form->txbSelectedParttype = QStringLiteral("C-1U");
    form->cmdPair_Click();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT idnmID FROM tblIdxes WHERE exIDstr = 'K'")).toInt(), 0);
}

// A code picked in one table's rows stayed in "Selected ext code" when another table was clicked,
// and Save pair stored it as a code of that table; the part types listed stayed those without a
// crosslink in the table before.
TEST_F(CrosslinkWindowTest, AnotherTableDropsTheCodePickedInTheTableBefore)
{
    // Links C-1U under number 2, which is Cap. Both part types are then open for Res but only R_1
    // is for Cap, so the list shows whether it followed the table click.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblIdxes (idnmID, exIDstr, ptypFld) VALUES (2, 'PN2', 'C-1U')")));
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("Res")));
    form->dgProjects_SelChange(ProjectRow(QStringLiteral("ab1")));
    EXPECT_EQ(GridColumn(form->dgNonLinkedParttypes, 0), (QStringList{"C-1U", "R_1"}));
    form->DataGrid1_RowColChange(1);
    ASSERT_EQ(form->txbSelectedCode, QStringLiteral("PN3"));
    // A part type is picked as well, so both boxes are filled when the table changes.
    form->dgNonLinkedParttypes_RowColChange(1);

    form->lstL_Click(RowOf(form->lstL, QStringLiteral("Cap")));
    EXPECT_TRUE(form->txbSelectedCode.isEmpty());
    EXPECT_EQ(GridColumn(form->dgNonLinkedParttypes, 0), QStringList{"R_1"});
    // Counted just before the click, so the comparison does not depend on how many pairs the
    // fixture brings.
    const int pairs = Scalar(QStringLiteral("SELECT count(*) FROM tblIdxes")).toInt();
    form->cmdPair_Click();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblIdxes")).toInt(), pairs);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblIdxes WHERE exIDstr = 'PN3'")).toInt(), 0);
}

TEST_F(CrosslinkWindowTest, ShowAllAttributesOpensThePartEditorOnThePickedType)
{
    WindowOpeners openers;
    WindowOpeners* previous = AppServices().openers;
    AppServices().openers = &openers;
    frmPartEditor* editor = nullptr;
    // The lambda stores the editor in the test's own variable, so a null pointer means that the
    // window was never asked for.
    openers.Set(QStringLiteral("frmPartEditor"), [&] {
        editor = new frmPartEditor(AppServices());
        registry.Load(editor);
        return static_cast<Form*>(editor);
    });
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("Res")));
    form->dgProjects_SelChange(ProjectRow(QStringLiteral("ab1")));
    form->dgNonLinkedParttypes_RowColChange(0);
    // With the box unticked, moving to a row only picks the part type.
    EXPECT_EQ(editor, nullptr);
    form->chkActivatePartEditor = true;
    form->dgNonLinkedParttypes_RowColChange(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->frmCaller.data(), form);
    // Row 0 is C-1U, and the editor is handed the QX_ID of that part type rather than its name.
    EXPECT_EQ(editor->lngPtypeID, Scalar(QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = 'C-1U'")).toLongLong());
    // The openers object is local to this test, so the shared pointer has to go back before it is
    // destroyed.
    AppServices().openers = previous;
}

// Gives each test its own maintenance window, loaded and filled by Form_Load, with no pair picked
// yet.
class CrosslinkMaintenanceTest : public test::LinkedDataFixture {
protected:
    frmCrosslinkMaintenance* form = nullptr;
    void SetUp() override
    {
        LinkedDataFixture::SetUp();
        form = new frmCrosslinkMaintenance(Services{});
        registry.Load(form);
        form->Form_Load();
    }
};

TEST_F(CrosslinkMaintenanceTest, ShowsCrosslinksAndTheRowsOfAPairAndUnpairsInTheTableOnly)
{
    form->lstL_Click(RowOf(form->lstL, QStringLiteral("My ]Table"))); // no registration: nothing
    EXPECT_EQ(form->dgCrosslinks.Rows(), 0);
    EXPECT_EQ(form->DataGrid1.Rows(), 0);

    // The table click above listed no pairs, so there is nothing to unpair and the handler has to
    // ask for one.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Select a pair and retry."));
    form->cmdUnpair_Click();

    form->lstL_Click(RowOf(form->lstL, QStringLiteral("Cap"))); // tID 2
    EXPECT_EQ(form->dgCrosslinks.Rows(), 2);
    EXPECT_EQ(form->DataGrid1.Rows(), 2);
    // Picking a pair also narrows the lower grid to the rows of its code: of the two rows of Cap
    // only the one with "2u" remains.
    form->dgCrosslinks_SelChange(0);
    EXPECT_EQ(form->txbSelectedCode, QStringLiteral("X1"));
    EXPECT_EQ(form->txbSelectedParttype, QStringLiteral("R-10K"));
    EXPECT_EQ(GridColumn(form->DataGrid1, 2), QStringList{"2u"});

    form->cmdUnpair_Click();
    EXPECT_EQ(form->dgCrosslinks.Rows(), 1);
    EXPECT_TRUE(form->txbSelectedCode.isEmpty() && form->txbSelectedParttype.isEmpty());
    // The code X1 is linked under table 1 and table 2. Unpairing in Cap must delete by table
    // number as well as by code, so the row of table 1 stays.
    EXPECT_EQ(Column(QStringLiteral("SELECT idnmID FROM tblIdxes WHERE exIDstr = 'X1'")), QStringList{"1"});

    // Typed text chooses nothing.
    form->txbSelectedCode = QStringLiteral("X2");
    form->txbSelectedParttype = QStringLiteral("RX1");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Select a pair and retry."));
    form->cmdUnpair_Click();
    // Three pairs less the one unpaired above leaves two, so the typed pair removed nothing.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblIdxes")).toInt(), 2);
}

} // namespace
} // namespace korvane
