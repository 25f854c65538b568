// The statements behind the part browser's windows, on a back end of their own: the projects
// that use a part type, the pick list's values, the volume report and find by any attribute.

#include "browser/basPartFinderData.h"

#include "database/SqlHelpers.h"
#include "support/TempBackend.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Starts each test with three part types: X and Y of family RES in libA, Z of family CAP in libB.
// X has two attributes, Z one and Y none, and the expected lists below are built on this.
class PartFinderData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_LogicFamily, QX_DECAL, \"QX_LIBRARY NAME\") VALUES"
            " (1, 'X', 'RES', 'SO8', 'libA'), (2, 'Y', 'RES', 'SO8:DIP8', 'libA'), (3, 'Z', 'CAP', '', 'libB');"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES"
            " (1, 'Maker', 'Acme'), (1, 'Note', 'acme spare'), (3, 'Maker', 'Other');")));
    }
    // Runs a statement with its bound values and returns one column as texts, in the order of the
    // result.
    QStringList Rows(const RecordSource& source, int column = 0) const
    {
        QSqlQuery query(backend.Db());
        DbError err;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. After a failed query next() gives false, so the caller gets
        // an empty list.
        EXPECT_TRUE(RunQuery(query, source.sql, source.values, &err)) << err.description.toStdString();
        QStringList rows;
        while (query.next())
            rows << query.value(column).toString();
        return rows;
    }
    test::TempBackend backend;
};

TEST_F(PartFinderData, AssociatedProjectsAreTheVersionsPlacingOrSubstitutingThePartTypeOnce)
{
    // P1 places X twice; P2 names X as a substitute of its part; P3 does both; P4 has a deviation
    // naming X but no parts; P5 uses Y only.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO QX_MG_design_table (ID, DesignProject_name, DesignVersion) VALUES"
        " (1, 'P1', 'A'), (2, 'P2', 'A'), (3, 'P3', 'B'), (4, 'P4', 'A'), (5, 'P5', 'A');"
        "INSERT INTO QX_MG_parts_table (ID, DesignProjectID, RefDes, Parttype) VALUES"
        " (10, 1, 'R1', 'X'), (11, 1, 'R2', 'X'), (12, 2, 'R1', 'Y'), (13, 3, 'R1', 'X'), (14, 3, 'R2', 'Y'),"
        " (15, 5, 'R1', 'Y');"
        "INSERT INTO QX_MG_AV_tbl (PartId, avnID, Substitute, DesID) VALUES"
        " (12, 1, 'X', 2), (14, 1, 'x', 3), (99, 1, 'X', 4);")));
    // P1 has two parts of type X but is listed once, and so is P3, which is reached both by its
    // part R1 and by the substitute for its part R2. P4's deviation names part 99, which has no
    // row in the parts table, so it leads to no project.
    const RecordSource source = AssocProjectsSource(QStringLiteral("X"));
    EXPECT_EQ(Rows(source), (QStringList{"P1", "P2", "P3"}));
    // The third column carries the ID of the design row, which tells versions apart.
    EXPECT_EQ(Rows(source, 2), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(source.sql.contains(QStringLiteral(":ptype"))) << "the part type is bound, never pasted";
    // The apostrophe must not break the statement: Rows would report an error, so the empty list
    // means that the query ran and found nothing.
    EXPECT_EQ(Rows(AssocProjectsSource(QStringLiteral("O'Brien"))), QStringList());
}

TEST_F(PartFinderData, ThePickListQueriesFixedColumnsByTheirGridNamesAndTimestAsItsField)
{
    // Only Timest is translated. The other names pass through unchanged, including Maker, which is
    // not one of the fixed columns.
    const struct {
        const char* browser;
        const char* queried;
    } cases[] = {
        {"Parttype", "Parttype"}, {"Decal", "Decal"},   {"LogicFamily", "LogicFamily"},
        {"Library", "Library"},   {"Timest", "QX_TimeStamp"}, {"Maker", "Maker"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickListColumn(QLatin1String(c.browser)), QLatin1String(c.queried)) << c.browser;

    // The grid's statement has a bound value of its own. The pick list is drawn from this
    // statement, so :f has to be handed on with it, and Z, being of family CAP, adds no empty
    // decal to the list.
    const RecordSource grid{QStringLiteral("SELECT QX_ID, QX_PTypeName AS Parttype, QX_DECAL AS Decal FROM Parttypes"
                                           " WHERE QX_LogicFamily = :f ORDER BY Parttype"),
                            {{QStringLiteral(":f"), QStringLiteral("RES")}}};
    RecordSource pick;
    ASSERT_TRUE(PickListSource(grid, QStringLiteral("Decal"), pick));
    // Sorted before the comparison, so the test does not depend on the order of the pick list.
    QStringList decals = Rows(pick);
    decals.sort();
    EXPECT_EQ(decals, (QStringList{"SO8", "SO8:DIP8"}));
    // "Timest" is asked for as QX_TimeStamp, which the grid's statement does not give.
    ASSERT_TRUE(PickListSource(grid, QStringLiteral("Timest"), pick));
    // PickListSource does not check the column against the grid's statement: it returned true
    // above, and the error only appears when the statement is run.
    QSqlQuery query(backend.Db());
    EXPECT_FALSE(RunQuery(query, pick.sql, pick.values));
}

TEST_F(PartFinderData, TheVolumeReportListsThePartTypesWithAVolumeAboveZero)
{
    ASSERT_TRUE(backend.ExecScript(QStringLiteral("INSERT INTO tblPartQtys (pTyp, Qty) VALUES ('X', 5), ('Y', 0), ('Z', 7)")));
    // The left join keeps part types without a quantity row, whose Vol would be NULL. Here all
    // three have one, and Y with its 0 is the row to be left out.
    const RecordSource grid{QStringLiteral("SELECT Parttypes.QX_ID, QX_PTypeName AS Parttype, tblPartQtys.Qty AS Vol FROM Parttypes"
                                           " LEFT JOIN tblPartQtys ON Parttypes.QX_PTypeName = tblPartQtys.pTyp ORDER BY Parttype"),
                            {}};
    // The table is a list of columns, not of rows. Each inner list starts with the header and goes
    // on with one value per reported part type, so two part types give three entries.
    QList<QStringList> table;
    int count = -1;
    ASSERT_TRUE(VolumeReportTable(backend.Db(), grid, table, count));
    EXPECT_EQ(count, 2);
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[0], (QStringList{"", "", ""})) << "the QX_ID column stays empty";
    EXPECT_EQ(table[1], (QStringList{"Parttype", "X", "Z"}));
    EXPECT_EQ(table[2], (QStringList{"Vol", "5", "7"}));

    // A result without Vol (after find by any attribute) counts none: the header row alone.
    ASSERT_TRUE(VolumeReportTable(backend.Db(), {QStringLiteral("SELECT QX_ID, QX_PTypeName AS Parttype FROM Parttypes"), {}},
                                  table, count));
    // Each column shrinks to its header entry, and the one for QX_ID is empty even there.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(table, (QList<QStringList>{{""}, {"Parttype"}}));
}

TEST_F(PartFinderData, FindByAnyAttributeListsEachPartTypeOnceInNameOrder)
{
    // The added column is what makes this a search of user columns: it is not one of the built-in
    // columns, and the search must find it in the table by itself.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "ALTER TABLE Parttypes ADD COLUMN Supplier VARCHAR(50);"
        "UPDATE Parttypes SET Supplier = 'ACME direct' WHERE QX_ID IN (1, 2);")));
    // The text is looked for anywhere in a value and without regard to case. "acme" meets X three
    // times, in Maker, Note and Supplier, yet X is listed once.
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"acme", {"X", "Y"}},   // X in an attribute and a user column, Y in the user column alone
        {"Other", {"Z"}},       // an attribute value alone
        {"spare", {"X"}},       // found twice in X's attributes, listed once
        {"", {"X", "Y", "Z"}},  // an empty text finds every part type
        {"O'Brien", {}},        // an apostrophe is a text like any other
    };
    for (const auto& c : cases) {
        QStringList names;
        DbError err;
        ASSERT_TRUE(FindPtypesByAnyAttribute(backend.Db(), QLatin1String(c.text), names, &err)) << err.description.toStdString();
        EXPECT_EQ(names, c.names) << c.text;
    }
}

TEST_F(PartFinderData, WithoutUserColumnsTheAttributeValuesAloneAreSearched)
{
    QStringList names;
    // The same text found X and Y in the test above. Without the Supplier column only X's
    // attributes are left to match.
    ASSERT_TRUE(FindPtypesByAnyAttribute(backend.Db(), QStringLiteral("acme"), names));
    EXPECT_EQ(names, (QStringList{"X"}));
    // No columns give an empty condition, not a bare WHERE. With columns, each name is quoted with
    // backticks and all comparisons share the one bound value :v.
    EXPECT_TRUE(BuildUserFieldCondition({}, QStringLiteral("acme")).isEmpty());
    EXPECT_EQ(BuildUserFieldCondition({QStringLiteral("A"), QStringLiteral("B__C")}, QStringLiteral("v")),
              QStringLiteral("WHERE `A` LIKE '%' || :v || '%' OR `B__C` LIKE '%' || :v || '%'"));
}

TEST_F(PartFinderData, TheBrowserStatementTakesEveryFamilysParttypesColumnsOnce)
{
    // Without preference rows: the four fixed columns.
    EXPECT_EQ(BuildBrowserColumnList(backend.Db()),
              QStringLiteral("Parttypes.QX_ID , Parttypes.QX_PTypeName AS Parttype , Parttypes.QX_DECAL AS Decal , "
                             "Parttypes.QX_LogicFamily AS LogicFamily , Parttypes.`QX_LIBRARY NAME` AS Library"));
    // The rows cover each way a preference can drop out: Parttype is named by two families, Maker
    // belongs to another table and Nothere is no column of Parttypes.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES"
        " ('default', 'Parttypes', 'Parttype', 0), ('default', 'Parttypes', 'Decal', 1),"
        " ('RES', 'Parttypes', 'Parttype', 0), ('RES', 'QX_Attributes', 'Maker', 1), ('RES', 'Parttypes', 'Library', 2),"
        " ('CAP', 'Parttypes', 'Nothere', 3)")));
    // The columns are gathered over the families: Parttype and Decal from the default rows, then
    // Library from RES, whose own Parttype is already there. QX_ID leads the list without having a
    // preference row.
    EXPECT_EQ(BuildBrowserColumnList(backend.Db()),
              QStringLiteral("Parttypes.QX_ID , Parttypes.`QX_PTypeName` AS `Parttype` , Parttypes.`QX_DECAL` AS `Decal` , "
                             "Parttypes.`QX_LIBRARY NAME` AS `Library`"));
    const RecordSource source = BrowserStatementForNames(backend.Db(), {QStringLiteral("Z"), QStringLiteral("X")});
    // Column 1 is Parttype, since QX_ID always comes first. The order of the names is not tested,
    // hence the sort.
    QStringList names = Rows(source, 1);
    names.sort();
    EXPECT_EQ(names, (QStringList{"X", "Z"}));
    // The name is matched without regard to case, and an unknown part type gives an empty library.
    EXPECT_EQ(GetLibraryOfPtype(backend.Db(), QStringLiteral("z")), QStringLiteral("libB"));
    EXPECT_EQ(GetLibraryOfPtype(backend.Db(), QStringLiteral("none")), QString());
}

} // namespace
} // namespace korvane
