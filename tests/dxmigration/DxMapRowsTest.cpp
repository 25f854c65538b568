// The logic-family-to-Dx-table map rows: the reload with its counts, the removal of obsolete
// rows, the family-to-table list, the family condition and the grid's rows and edits.

#include "dxmigration/DxMapGridModel.h"
#include "dxmigration/DxMapRows.h"

#include "DxFixture.h"
#include "support/RefusingTrigger.h"

#include "database/Backend.h"

namespace korvane {
namespace {

using test::DxFixture;

// Table and count stay variants so that the tests can tell a Null table from an empty one and a
// Null count from 0.
struct Row {
    QString family;
    QVariant table;
    QVariant count;
};

// The read is checked here as well, so a failed read is reported as such and not taken for an
// empty map.
QList<Row> MapRows()
{
    QList<DxMapRow> rows;
    EXPECT_TRUE(ReadDxMapRows(rows));
    QList<Row> out;
    for (const DxMapRow& r : rows)
        out << Row{r.Family, r.Table, r.Count};
    return out;
}

class DxMapRowsTest : public DxFixture {};

TEST_F(DxMapRowsTest, FirstReloadAddsOneRowPerFamilyWithItsCountAndTheSecondAddsNothing)
{
    AddPartTypes({{QStringLiteral("RES"), 3}, {QStringLiteral("CAP"), 2}});
    // Both passes expect the same result, so the second reload may neither add a row again nor add
    // to the counts. The part types go in as RES and CAP, yet CAP comes first, as rows are read in
    // family order.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(ReloadLogicFamilies());
        const QList<Row> rows = MapRows();
        ASSERT_EQ(rows.size(), 2) << "pass " << pass;
        EXPECT_EQ(rows[0].family, QStringLiteral("CAP"));
        EXPECT_EQ(rows[0].count.toLongLong(), 2);
        EXPECT_TRUE(rows[0].table.isNull());
        EXPECT_EQ(rows[1].family, QStringLiteral("RES"));
        EXPECT_EQ(rows[1].count.toLongLong(), 3);
    }
    DxMapGridModel grid;
    ASSERT_TRUE(grid.Reload());
    // A row added by the reload has its flag stored as off. A Null flag would give an empty cell
    // instead of N.
    EXPECT_EQ(grid.Text(0, DxMapGridModel::ColAbs), QStringLiteral("N"));
}

// Whether a family already has a row is decided by exact spelling, so "cap" does not stand for CAP
// and a second row is added. Counting ignores letter case, so both rows get 4.
TEST_F(DxMapRowsTest, LowerCaseRowGetsAnUpperCaseTwinAndBothCountEveryPartTypeOfTheFamily)
{
    AddMapRow(QStringLiteral("cap"), QStringLiteral("Capacitors"));
    AddPartTypes({{QStringLiteral("CAP"), 4}});
    ASSERT_TRUE(ReloadLogicFamilies());
    const QList<Row> rows = MapRows();
    ASSERT_EQ(rows.size(), 2);
    QStringList families{rows[0].family, rows[1].family};
    // Sorted by the test, because the order of two families that differ only in letter case is not
    // something to rely on.
    families.sort(Qt::CaseSensitive);
    EXPECT_EQ(families, (QStringList{QStringLiteral("CAP"), QStringLiteral("cap")}));
    EXPECT_EQ(rows[0].count.toLongLong(), 4);
    EXPECT_EQ(rows[1].count.toLongLong(), 4);
}

TEST_F(DxMapRowsTest, NullAndEmptyFamiliesAreOneEmptyFamilyThatStays)
{
    // Two part types have a Null family and one has an empty text, which makes a count of 3 for
    // the single empty family. In SQL a Null equals nothing, not even another Null, so a plain
    // comparison would find no row for it and add one at every reload.
    AddPartTypes({{QString(), 2}, {QStringLiteral(""), 1}, {QStringLiteral("RES"), 1}});
    ASSERT_TRUE(ReloadLogicFamilies());
    ASSERT_TRUE(ReloadLogicFamilies());
    QList<Row> rows = MapRows();
    ASSERT_EQ(rows.size(), 2) << "one row for the empty name, not added again";
    EXPECT_EQ(rows[0].family, QString());
    EXPECT_EQ(rows[0].count.toLongLong(), 3) << "Null and empty families counted alike";
    ASSERT_TRUE(RemoveObsoleteDxdbRows());
    EXPECT_EQ(MapRows().size(), 2) << "the empty family has part types and is not obsolete";
}

TEST_F(DxMapRowsTest, RemoveObsoleteDeletesRowsOfCountZeroAndBringsBackFamiliesWithPartTypes)
{
    AddMapRow(QStringLiteral("OLD"), QStringLiteral("Olds"));
    AddMapRow(QStringLiteral("NOCOUNT"), QStringLiteral("T"), false, QVariant());
    AddPartTypes({{QStringLiteral("RES"), 2}});
    ASSERT_TRUE(ReloadLogicFamilies());
    // Set to Null only after the reload and straight in the table, so the removal meets a row
    // without a count. Such a row is not obsolete, because a Null is not 0.
    Exec(QStringLiteral("UPDATE QX_Preferences SET ValInt = NULL WHERE SetV = 'NOCOUNT'"));
    Exec(QStringLiteral("UPDATE QX_Preferences SET Value = 'Resistors' WHERE SetV = 'RES'"));
    // RES is given count 0 although it has two part types. The removal goes by the stored count,
    // so the row is deleted together with its table "Resistors". The reload then adds RES again
    // with count 2 and no table.
    Exec(QStringLiteral("UPDATE QX_Preferences SET ValInt = 0 WHERE SetV = 'RES'"));
    ASSERT_TRUE(RemoveObsoleteDxdbRows());
    const QList<Row> rows = MapRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].family, QStringLiteral("NOCOUNT")) << "a Null count is not 0";
    EXPECT_EQ(rows[1].family, QStringLiteral("RES"));
    EXPECT_TRUE(rows[1].table.isNull()) << "back without a table";
    EXPECT_EQ(rows[1].count.toLongLong(), 2);
}

TEST_F(DxMapRowsTest, AFailedReloadLeavesEveryCountAndRemoveObsoleteKeepsTheRows)
{
    // The first reload stores 2 and 3 before the trigger exists; with the trigger in place the 3
    // could not have been written.
    AddPartTypes({{QStringLiteral("CAP"), 2}, {QStringLiteral("RES"), 3}});
    ASSERT_TRUE(ReloadLogicFamilies());
    // RES's count of 3 is refused; the zeroing before it and CAP's count of 2 are not.
    ASSERT_TRUE(test::AddRefusingTrigger(be.Db(), {QStringLiteral("refuse_res"), QStringLiteral("UPDATE OF ValInt"),
                                             QStringLiteral("QX_Preferences"), QStringLiteral("count refused"),
                                             QStringLiteral("ValInt"), 3}));
    // Receives the name of the step that failed and the database's own error text.
    DxMapFailure failure;
    EXPECT_FALSE(ReloadLogicFamilies(&failure));
    EXPECT_EQ(failure.function, QStringLiteral("UpdateCompCountsByLF"));
    EXPECT_TRUE(failure.error.description.contains(QStringLiteral("count refused")));
    QList<Row> rows = MapRows();
    ASSERT_EQ(rows.size(), 2);
    // The counts are those of the first reload. Had the zeroing stayed, both rows would look
    // obsolete and the next removal would delete them with their tables.
    EXPECT_EQ(rows[0].count.toLongLong(), 2);
    EXPECT_EQ(rows[1].count.toLongLong(), 3) << "the zeroing went with the failure";
    // The removal reports the failure too, and both rows are still there.
    EXPECT_FALSE(RemoveObsoleteDxdbRows());
    EXPECT_EQ(MapRows().size(), 2);
}

TEST_F(DxMapRowsTest, AnEmptyBackEndReloadsWithoutRows)
{
    // Having no families is a success with an empty map, not a failure.
    EXPECT_TRUE(ReloadLogicFamilies());
    EXPECT_TRUE(MapRows().isEmpty());
}

TEST_F(DxMapRowsTest, FamilyToTableListHoldsTheMappedFamiliesInFamilyOrder)
{
    QList<RenameRec> list;
    // RES has no table and stays out of the list throughout. While it is the only row the list is
    // empty, which the function reports as false.
    AddMapRow(QStringLiteral("RES"));
    EXPECT_FALSE(ReadLogicFamilyMap(list)) << "no row has a table";
    AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"));
    AddMapRow(QStringLiteral("ELCAP"), QStringLiteral("Capacitors"));
    ASSERT_TRUE(ReadLogicFamilyMap(list));
    ASSERT_EQ(list.size(), 2);
    // The record type is shared with renaming: here LibName holds the family and NewName the
    // table, while the old name and the flag keep their empty values.
    EXPECT_EQ(list[0].LibName, QStringLiteral("CAP"));
    EXPECT_EQ(list[0].NewName, QStringLiteral("Capacitors"));
    EXPECT_EQ(list[0].OldName, QString());
    EXPECT_EQ(list[0].Flag, 0);
    EXPECT_EQ(list[1].LibName, QStringLiteral("ELCAP"));
    // CAP and ELCAP share a table, which is named once. Records without a table, as in the next
    // line, add no name.
    EXPECT_EQ(CollectDxTableNames(list), QStringList{QStringLiteral("Capacitors")});
    EXPECT_TRUE(CollectDxTableNames({RenameRec{}, RenameRec{}}).isEmpty());
    // One table in any case, under the first spelling.
    RenameRec res{QString(), QStringLiteral("Resistors")};
    RenameRec lower{QString(), QStringLiteral("resistors")};
    // The names come in the order they first appear, not sorted, so Resistors stands before
    // Capacitors. The later "resistors" is the same table and adds nothing.
    EXPECT_EQ(CollectDxTableNames({res, list[0], lower}), (QStringList{"Resistors", "Capacitors"}));
}

TEST_F(DxMapRowsTest, FamilyConditionBindsTheFamilyAndTakesNullAndEmptyForTheEmptyOne)
{
    AddPartTypes({{QStringLiteral("CAP"), 2}, {QString(), 1}, {QStringLiteral(""), 2}, {QStringLiteral("O'Hara"), 1}});
    // The counts follow from the part types above: "cap" finds the two of CAP, and an empty family
    // finds one Null and two empty ones, 3 in all. The last text looks like SQL but is compared as
    // a plain value, so it matches no family.
    const struct {
        QString family;
        int count;
    } cases[] = {{QStringLiteral("CAP"), 2}, {QStringLiteral("cap"), 2}, {QString(), 3}, {QStringLiteral("O'Hara"), 1},
                 {QStringLiteral("x' OR 1=1 --"), 0}};
    for (const auto& c : cases) {
        // The condition holds only the placeholder; the value is put into this map, which has to
        // go along with the query.
        QVariantMap values;
        const QString condition = LogicFamilyCondition(c.family, QStringLiteral("QX_LogicFamily"), QStringLiteral(":f"), values);
        // Any text contains the empty string, so for the empty family the check looks for a
        // question mark instead.
        EXPECT_FALSE(condition.contains(c.family.isEmpty() ? QStringLiteral("?") : c.family)) << "never pasted";
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT COUNT(*) FROM Parttypes WHERE ") + condition, values).toInt(), c.count)
            << c.family.toStdString();
    }
}

TEST_F(DxMapRowsTest, GridEditsWriteTheRowAtOnceAndShowAbsValueAsYesOrNo)
{
    AddMapRow(QStringLiteral("CAP"), QVariant(), false, 2);
    AddMapRow(QStringLiteral("RES"), QStringLiteral("Resistors"), true, 3);
    DxMapGridModel grid;
    ASSERT_TRUE(grid.Reload());
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Count"));
    EXPECT_EQ(grid.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Abs value"));
    EXPECT_EQ(grid.Text(1, DxMapGridModel::ColAbs), QStringLiteral("Y"));
    EXPECT_EQ(DxMapGridModel::AbsText(QVariant()), QString()) << "a Null flag is an empty cell";
    // Count and family identify and describe the row, so their cells are not editable, and setData
    // refuses the count as well.
    EXPECT_FALSE(grid.flags(grid.index(0, DxMapGridModel::ColCount)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.flags(grid.index(0, DxMapGridModel::ColFamily)) & Qt::ItemIsEditable);

    EXPECT_TRUE(grid.setData(grid.index(0, DxMapGridModel::ColTable), QStringLiteral("Capacitors")));
    // A small y is accepted and shown as Y later. "maybe" is neither yes nor no, so it is refused
    // and the N set just before stays.
    EXPECT_TRUE(grid.setData(grid.index(0, DxMapGridModel::ColAbs), QStringLiteral("y")));
    EXPECT_TRUE(grid.setData(grid.index(1, DxMapGridModel::ColAbs), QStringLiteral("N")));
    EXPECT_FALSE(grid.setData(grid.index(1, DxMapGridModel::ColAbs), QStringLiteral("maybe")));
    EXPECT_FALSE(grid.setData(grid.index(1, DxMapGridModel::ColCount), 9));

    // A second model reads the rows from the database, so the values below were stored by the
    // edits and are not just held in the first model.
    DxMapGridModel again;
    ASSERT_TRUE(again.Reload());
    EXPECT_EQ(again.Text(0, DxMapGridModel::ColTable), QStringLiteral("Capacitors"));
    EXPECT_EQ(again.Text(0, DxMapGridModel::ColAbs), QStringLiteral("Y"));
    EXPECT_EQ(again.Text(1, DxMapGridModel::ColAbs), QStringLiteral("N"));
    EXPECT_EQ(again.Text(1, DxMapGridModel::ColCount), QStringLiteral("3"));
}

TEST_F(DxMapRowsTest, FamiliesOfATableAreFoundByTheTable)
{
    AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"));
    AddMapRow(QStringLiteral("ELCAP"), QStringLiteral("Capacitors"), true);
    AddMapRow(QStringLiteral("RES"), QStringLiteral("Resistors"));
    QStringList families;
    ASSERT_TRUE(GetLfSByTbl(QStringLiteral("Capacitors"), families));
    // The test sorts the families itself, so it does not depend on the order in which they are
    // found.
    families.sort();
    EXPECT_EQ(families, (QStringList{QStringLiteral("CAP"), QStringLiteral("ELCAP")}));
    // A table that no family uses gives false.
    EXPECT_FALSE(GetLfSByTbl(QStringLiteral("Nothing"), families));
}

} // namespace
} // namespace korvane
