/*
 * Drives the window that lists where a part type is used, calling its handlers directly and
 * reading its public fields. ShowAssocProjects fills one grid with the versions that place the
 * part type and another with those that substitute it; a row change in either grid then fills the
 * selection boxes and the designator grid. The project button hands the chosen version to the
 * project browser loaded in the same registry. Order matters: a new search leaves the boxes and
 * designators alone until the next row change.
 */
#include "projects/frmAssociatedProjects.h"

#include "PartUseFixture.h"
#include "projects/frmProjectBrowser.h"

namespace korvane {
namespace {

class frmAssociatedProjectsTest : public test::PartUseFixture {
protected:
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    frmAssociatedProjects* form = nullptr;

    void SetUp() override
    {
        PartUseFixture::SetUp();
        // The private registry becomes current before the form is created, and TearDown unloads
        // the form before putting the old one back, so the global pointer never outlives this
        // member.
        previous = SetWindowRegistry(&registry);
        form = new frmAssociatedProjects(Services{});
        registry.Load(form);
        form->Show();
    }
    void TearDown() override
    {
        registry.Unload(form);
        SetWindowRegistry(previous);
        PartUseFixture::TearDown();
    }
    static QStringList Column(const QueryTable& table, int column)
    {
        QStringList out;
        // QList::value gives an invalid QVariant for a column out of range, so a missing column
        // shows up as empty texts in the comparison instead of a crash.
        for (const QVariantList& row : table.rows)
            out << row.value(column).toString();
        return out;
    }
};

TEST_F(frmAssociatedProjectsTest, BothGridsAndTheDesignatorsOfAChosenVersion)
{
    AssociatedProjectsApi* api = form;
    api->SetTxbPart("MISS-A");
    api->ShowAssocProjects("MISS-A");
    EXPECT_EQ(form->txbPart, "MISS-A");
    EXPECT_EQ(form->PartType(), "MISS-A");
    EXPECT_EQ(Column(form->DG, 0), (QStringList{"P1", "P2"}));
    EXPECT_EQ(form->DGWidths.value(2), 0);
    EXPECT_EQ(Column(form->DGSubst, 0), QStringList{"P3"});
    // mid(3) runs to the end of the list, so this also fixes the number of widths at five, the
    // last two being zero.
    EXPECT_EQ(form->DGSubstWidths.mid(3), (QList<int>{0, 0}));
    EXPECT_EQ(form->lngSelProjID, 0) << "two versions place it: none is chosen";

    form->DG_RowColChange(0);
    EXPECT_EQ(form->txbSelProj, "P1");
    EXPECT_EQ(form->txbProjID, QString::number(ids["P1"]));
    EXPECT_EQ(Column(form->DGParts, 0), (QStringList{"R1", "R2"}));
    // Both grids share one selection: choosing here replaces P1 and its designators with P3 and
    // R7.
    form->DGSubst_RowColChange(0);
    EXPECT_EQ(form->txbSelProj, "P3");
    EXPECT_EQ(form->lngSelProjID, ids["P3"]);
    EXPECT_EQ(Column(form->DGParts, 0), QStringList{"R7"});
}

TEST_F(frmAssociatedProjectsTest, SubstitutesRepeatPerEntry)
{
    form->ShowAssocProjects("SUBZ");
    EXPECT_TRUE(form->DG.rows.isEmpty());
    EXPECT_EQ(Column(form->DGSubst, 2), (QStringList{"V1", "V2", "V1", "V1"}));
    EXPECT_EQ(form->SubstRows, 4);
    // The designators belong to the whole version, not to the variant of the chosen row: R1
    // appears twice because two entries substitute it, though the row chosen is a V1 row.
    form->DGSubst_RowColChange(2);
    EXPECT_EQ(Column(form->DGParts, 0), (QStringList{"R1", "R1", "R2", "R3"}));

    form->ShowAssocProjects("NOBODY");
    EXPECT_TRUE(form->DG.rows.isEmpty());
    EXPECT_TRUE(form->DGSubst.rows.isEmpty());
    EXPECT_EQ(Column(form->DGParts, 0), (QStringList{"R1", "R1", "R2", "R3"})) << "kept until the next row change";
}

TEST_F(frmAssociatedProjectsTest, OneVersionIsChosenAtOnceAndTheProjectButtonListsIt)
{
    auto* browser = new frmProjectBrowser(Services{});
    registry.Load(browser);
    form->cmdOpenProject_Click();
    EXPECT_FALSE(browser->Visible()) << "no version chosen: nothing";

    // A second revision of P2 that does not place the part type.
    test::DesignSet set;
    ProjectHeaderRec h = Header("P2", "2");
    qint32 other = 0;
    ASSERT_EQ(SaveDesignVersion(h, set.parts, set.variants, false, other), VersionSave::Saved);

    form->ShowAssocProjects("RES-1K");
    ASSERT_EQ(form->DG.rows.size(), 1);
    // A single hit sets the chosen ID without a click, unlike the two versions of MISS-A, which
    // leave it at 0.
    EXPECT_EQ(form->lngSelProjID, other);
    EXPECT_TRUE(form->txbSelProj.isEmpty()) << "the boxes change only on a row change";
    form->DG_RowColChange(0);
    form->cmdOpenProject_Click();
    EXPECT_TRUE(browser->Visible());
    EXPECT_EQ(Column(browser->DGProj, 0), QStringList{"P2"});
    EXPECT_EQ(Column(browser->DGRev, 0), (QStringList{"2", "1"})) << "every revision, newest first";
    EXPECT_EQ(browser->txbPID, QString::number(other));
}

TEST_F(frmAssociatedProjectsTest, ResizingKeepsTheMinimum)
{
    form->Form_Resize(7000, 5000);
    EXPECT_EQ(form->FormWidth, 8000);
    form->Form_Resize(9000, 2000);
    EXPECT_EQ(form->FormHeight, 3000);
    // Above the minimum the layout follows the size: both grids are 5000 wide, the second starts
    // at 6000 and so ends at 11000, and the designators begin 200 further on.
    form->Form_Resize(12800, 6600);
    EXPECT_EQ(form->DGWidth, 5000);
    EXPECT_EQ(form->GridHeight, 5000);
    EXPECT_EQ(form->DGSubstLeft, 6000);
    EXPECT_EQ(form->DGSubstWidth, 5000);
    EXPECT_EQ(form->cmdOpenProjectLeft, 11400);
    EXPECT_EQ(form->DGPartsLeft, 11200);
}

} // namespace
} // namespace korvane
