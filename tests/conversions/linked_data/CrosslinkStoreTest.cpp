// The statements of the crosslink windows: the two views per table, the grids, pairing and
// unpairing with exact comparisons.

#include "conversions/linked_data/CrosslinkStore.h"
#include "database/SqlDialect.h"

#include "LinkedDataFixture.h"

namespace korvane {
namespace {

using CrosslinkStoreTest = test::LinkedDataFixture;

// The four projects were inserted as zz, xab, ab1, a%b, so the sorted result shows that the load
// orders them by name. The text may stand anywhere in the name: "ab" finds "ab1" and "xab" but not
// "a%b". Taken as a wildcard, "%" would return all four.
TEST_F(CrosslinkStoreTest, ProjectFilterMatchesItsTextLiterally)
{
    ResultGridModel grid;
    ASSERT_TRUE(LoadProjects(grid, QString()));
    EXPECT_EQ(GridColumn(grid, 0), (QStringList{"a%b", "ab1", "xab", "zz"}));
    ASSERT_TRUE(LoadProjects(grid, QStringLiteral("ab")));
    EXPECT_EQ(GridColumn(grid, 0), (QStringList{"ab1", "xab"}));
    ASSERT_TRUE(LoadProjects(grid, QStringLiteral("%")));
    EXPECT_EQ(GridColumn(grid, 0), QStringList{"a%b"});
}

TEST_F(CrosslinkStoreTest, ViewsAreCreatedOnceAndReplacedWhenTheirTableNumberDiffers)
{
    // The name holds a blank and a bracket, so it works only if it is quoted wherever it is built
    // into a statement.
    const QString t = QStringLiteral("My ]Table");
    ASSERT_TRUE(EnsureCrosslinkViews(t, 1));
    const QStringList views = SchemaObjectNames(backend.Db(), QStringLiteral("view"));
    EXPECT_TRUE(views.contains(QStringLiteral("qry_vnd_link_My ]Table"))) << views.join(u',').toStdString();
    EXPECT_TRUE(views.contains(QStringLiteral("qry_vnd_variantlink_My ]Table"))) << views.join(u',').toStdString();
    ASSERT_TRUE(EnsureCrosslinkViews(t, 2));
    // Each value is the part type followed by the table number: "RX12" is RX1 and 2. Both rows of
    // number 2 appear, so the view made for number 1 has been replaced.
    EXPECT_EQ(Column(QStringLiteral("SELECT ptypFld || idnmID FROM `qry_vnd_link_My ]Table`")), (QStringList{"R-10K2", "RX12"}));
}

// Project 3 uses R-10K, C-1U twice and R_1. R-10K is crosslinked under number 1 and drops out, and
// C-1U is listed once. Among the substitutes the empty name and R-10K drop out, and U-X belongs to
// project 1, which leaves C-2U.
TEST_F(CrosslinkStoreTest, PartTypesWithoutCrosslinkInTheTableOrSubstitutesWithoutAny)
{
    ASSERT_TRUE(EnsureCrosslinkViews(QStringLiteral("Res"), 1));
    ResultGridModel grid;
    ASSERT_TRUE(LoadNonLinkedParttypes(grid, QStringLiteral("Res"), 3, false));
    EXPECT_EQ(GridColumn(grid, 0), (QStringList{"C-1U", "R_1"}));
    ASSERT_TRUE(LoadNonLinkedParttypes(grid, QStringLiteral("Res"), 3, true));
    EXPECT_EQ(GridColumn(grid, 0), QStringList{"C-2U"});
}

// Column 0 is exID, so the codes are read from column 1. "4k" finds both 4k7 and 4K99 because case
// is ignored. As a pattern, "_" would match all rows. A column name that the table does not have
// makes the load fail instead of becoming part of the condition.
TEST_F(CrosslinkStoreTest, ExternalRowsFilterLiterallyAndMatchCodesExactly)
{
    ResultGridModel grid;
    ASSERT_TRUE(LoadExternalRows(grid, QStringLiteral("Res"), QStringLiteral("Ohm"), QStringLiteral("4k")));
    EXPECT_EQ(GridColumn(grid, 1), (QStringList{"PN3", "pn4"}));
    ASSERT_TRUE(LoadExternalRows(grid, QStringLiteral("Res"), QStringLiteral("Ohm"), QStringLiteral("_")));
    EXPECT_EQ(grid.Rows(), 0);
    EXPECT_FALSE(LoadExternalRows(grid, QStringLiteral("Res"), QStringLiteral("x) OR (1"), QStringLiteral("a")));
    ASSERT_TRUE(LoadExternalRowsForCode(grid, QStringLiteral("Res"), QStringLiteral("PN"), QStringLiteral("PN4")));
    EXPECT_EQ(GridColumn(grid, 1), QStringList{"pn4"});
    ASSERT_TRUE(LoadExternalRowsForCode(grid, QStringLiteral("Res"), QStringLiteral("PN"), QStringLiteral("PN_")));
    EXPECT_EQ(grid.Rows(), 0);
}

TEST_F(CrosslinkStoreTest, SavePairRewritesOnlyTheExactPair)
{
    // "R_1" is no pattern: the pair "RX1" stays and a row of its own is added.
    ASSERT_TRUE(SavePair(2, QStringLiteral("R_1"), QStringLiteral("X_")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblIdxes WHERE ptypFld = 'RX1' AND exIDstr = 'X2'")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblIdxes WHERE ptypFld = 'R_1'")).toInt(), 1);
    // The same pair in other case counts as the existing one: the row is rewritten with the new
    // spelling and the total stays at 4, the three rows of the fixture plus the one added above.
    ASSERT_TRUE(SavePair(2, QStringLiteral("r_1"), QStringLiteral("x_")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblIdxes")).toInt(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ptypFld FROM tblIdxes WHERE exIDstr = 'x_'")).toString(), QStringLiteral("r_1"));
}

TEST_F(CrosslinkStoreTest, UnpairRemovesTheRowOfTheChosenTableOnly)
{
    // Unpair takes the external code before the part type, the reverse of SavePair; all are plain
    // strings, so the compiler does not notice a swap. The same pair exists under numbers 1 and 2,
    // and only the row of number 2 may go.
    ASSERT_TRUE(Unpair(2, QStringLiteral("X1"), QStringLiteral("R-10K")));
    EXPECT_EQ(Column(QStringLiteral("SELECT idnmID FROM tblIdxes WHERE exIDstr = 'X1' ORDER BY ID")), QStringList{"1"});
    ResultGridModel grid;
    ASSERT_TRUE(LoadCrosslinks(grid, 1));
    EXPECT_EQ(grid.Rows(), 1);
}

} // namespace
} // namespace korvane
