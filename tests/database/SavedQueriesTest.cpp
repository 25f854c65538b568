/*
 * Tests the saved queries that a back end keeps as SQLite views: the two volume sums and the
 * crosstab of part type attributes. The fixture opens a fresh copy of the template; a test then
 * typically fills rows, calls the function that makes, refreshes or deletes a view, and reads the
 * outcome back through SQL. The volume tests run twice, on the template's views and on those the
 * upkeep made again, and expect equal sums. Where a call must change nothing, the schema is dumped
 * before and after and compared. One test uses the overloads that take no database and work on the
 * shared connection.
 */
#include "database/SavedQueries.h"

#include "SchemaTestFiles.h"
#include "database/UpkeepTables.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Exec;
using test::Scalar;

// Gives every test its own copy of the template, so rows and dropped views never reach another
// test. A fatal failure in SetUp keeps the test body from running on a database that was not
// opened.
class SavedQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = files.CopyOfTemplate();
        ASSERT_FALSE(path.isEmpty()) << "template back end missing";
        db = files.Open(path);
    }

    test::SchemaFiles files;
    QSqlDatabase db;
};

// The volume views of the template, and of an older back end that the upkeep gave them (with
// tblPartQtys): one definition, so the same results.
class VolumeViews : public SavedQueriesTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SavedQueriesTest::SetUp();
        if (!GetParam())
            return;
        // Both views go along with the table, so AddtblPartQtys has to make all three. The
        // presence checks that follow show that the views really came back before any sum is read
        // from them.
        Exec(db, QStringLiteral("DROP VIEW qryQtyVsubst"));
        Exec(db, QStringLiteral("DROP VIEW qryQtyProj"));
        Exec(db, QStringLiteral("DROP TABLE tblPartQtys"));
        ASSERT_TRUE(AddtblPartQtys(db));
        ASSERT_TRUE(IsQueryPresent(db, QStringLiteral("qryQtyVsubst")));
        ASSERT_TRUE(IsQueryPresent(db, QStringLiteral("qryQtyProj")));
    }
};

// Bool() yields false, then true, so each volume test is listed once as Template and once as
// Upgraded.
INSTANTIATE_TEST_SUITE_P(TemplateAndUpgraded, VolumeViews, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Upgraded" : "Template"; });

TEST(SavedQueries, TheVolumeViewsComeFromTheSchemaScript)
{
    // The text returned is the bare SELECT, without the CREATE VIEW in front of it.
    for (const char* view : {"qryQtyVsubst", "qryQtyProj"})
        EXPECT_TRUE(SchemaViewSql(QLatin1String(view)).startsWith(QStringLiteral("SELECT "))) << view;
    EXPECT_TRUE(SchemaViewSql(QStringLiteral("qryQtyVsubst")).contains(QStringLiteral("Installed <> 0")));
    // QString treats a null and an empty string as equal, so this holds for either answer to an
    // unknown name.
    EXPECT_EQ(SchemaViewSql(QStringLiteral("qryNothing")), QString());
}

TEST_P(VolumeViews, QtyVsubstSumsEveryInstalledRowOfASubstitute)
{
    Exec(db, QStringLiteral("INSERT INTO QX_MG_AVnames (avID, projID) VALUES (1, 10), (2, 10), (3, 11)"));
    // The quantity of variant 3 is large on purpose: were a row with Installed = 0 counted, SUB1
    // would show 112 instead of 12.
    Exec(db, QStringLiteral("INSERT INTO tblProjVarQtys (projID, avID, vQty) VALUES (10, 1, 5), (10, 2, 7), (11, 3, 100)"));
    // SUB1 is installed in variants 1 and 2 (one flag written by older data as -1) and not in 3.
    Exec(db, QStringLiteral("INSERT INTO QX_MG_AV_tbl (avnID, Substitute, Installed) VALUES "
                            "(1, 'SUB1', 1), (2, 'SUB1', -1), (3, 'SUB1', 0), (3, 'SUB2', 0)"));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Substitute, SumOfvQty FROM qryQtyVsubst ORDER BY Substitute")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SUB1"));
    // Variants 1 and 2 add up to 5 + 7 = 12. The flag -1 counts as installed because the view
    // tests for a value other than 0, not for 1.
    EXPECT_EQ(q.value(1).toInt(), 12);
    EXPECT_FALSE(q.next()) << "a substitute installed nowhere has no volume";
}

TEST_P(VolumeViews, QtyProjKeepsOnlyPositiveSums)
{
    Exec(db, QStringLiteral("INSERT INTO QX_MG_parts_table (DesignProjectID, Parttype) VALUES "
                            "(1, 'R1K'), (1, 'R1K'), (2, 'R1K'), (2, 'C10N'), (3, 'L1U')"));
    // R1K gets 3 + 3 from its two rows in project 1 and 4 from project 2, which makes 10. L1U gets
    // only the 0 of project 3, so its sum is not positive and it must drop out.
    Exec(db, QStringLiteral("INSERT INTO tblProjQtys (projID, Qty) VALUES (1, 3), (2, 4), (3, 0)"));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Parttype, SumOfQty FROM qryQtyProj ORDER BY Parttype")));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    // One row per placed part: R1K sits twice in project 1 and once in project 2.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("C10N=4"), QStringLiteral("R1K=10")}));
}

TEST_F(SavedQueriesTest, CrosstabHoldsTheLastValuePerName)
{
    // The order of these rows matters, since the last value of a name wins: part type 1 ends with
    // Tol 1% after 5%, and with Value 2k after 1k.
    Exec(db, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES "
                            "(1, 'Tol', '5%'), (1, 'Value', '1k'), (1, 'TOL', '1%'), (2, 'tol', '10%'), "
                            "(2, 'Rated \"V\" max', '50'), (1, 'Value', '2k')"));
    Exec(db, QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (3, 'NOATTRS')"));
    // The view's columns are fixed when it is made, so it is added after the rows that supply the
    // names.
    ASSERT_TRUE(AddAttrsCrosstabQuery(db));

    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM qryAttrsCrosstab ORDER BY ID_Parttype")));
    const QSqlRecord rec = q.record();
    ASSERT_EQ(rec.count(), 4) << "ID_Parttype plus one column per name, Tol and TOL being one";
    EXPECT_EQ(rec.fieldName(0), QStringLiteral("ID_Parttype"));
    // (Qt drops double quotes from result column names; the view's own column keeps them.)
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT name FROM pragma_table_info('qryAttrsCrosstab') WHERE cid = 1"))
                  .toString()
                  .toStdString(),
              "Rated \"V\" max");
    // Compared in lower case because the data spells the name Tol, TOL and tol, and the test does
    // not prescribe which spelling heads the column.
    EXPECT_EQ(rec.fieldName(2).toLower(), QStringLiteral("tol"));
    EXPECT_EQ(rec.fieldName(3), QStringLiteral("Value"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // Part type 1 has no row for this name; the cell is Null, and the part type still keeps its
    // row.
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("1%"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2k"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("50"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("10%"));
    EXPECT_FALSE(q.next()) << "a part type without attributes has no row";

    // The column can be named in a statement of its own.
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT \"Rated \"\"V\"\" max\" FROM qryAttrsCrosstab WHERE ID_Parttype = 2"))
                  .toString(),
              QStringLiteral("50"));
}

TEST_F(SavedQueriesTest, CrosstabFollowsNewNamesOnlyWhenRefreshed)
{
    Exec(db, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'A', 'x')"));
    ASSERT_TRUE(RefreshAttrsCrosstab(db));
    const QString before = test::SchemaDump(db);
    ASSERT_TRUE(RefreshAttrsCrosstab(db));
    EXPECT_EQ(test::SchemaDump(db), before) << "unchanged names leave the view alone";

    Exec(db, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'B', 'y')"));
    QSqlQuery q(db);
    // The view still has the columns of the last refresh, so a name stored since then is an
    // unknown column and the statement fails.
    EXPECT_FALSE(q.exec(QStringLiteral("SELECT B FROM qryAttrsCrosstab")));
    ASSERT_TRUE(RefreshAttrsCrosstab(db));
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT B FROM qryAttrsCrosstab")).toString(), QStringLiteral("y"));
}

TEST_F(SavedQueriesTest, ACrosstabBeyondTheColumnLimitSaysSoAndKeepsTheNamesThatFit)
{
    // 101 names too many. The recursive query numbers them A0001, A0002 and so on, all on one part
    // type, each with its own number in its value (v1, v2).
    const int total = kMaxCrosstabNames + 101;
    Exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                            "SELECT 1, printf('A%04d', i), 'v' || i FROM n")
                 .arg(total));
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The back end holds %1 attribute names, more than the %2 columns")
                                    .arg(total)
                                    .arg(kMaxCrosstabNames));
    ASSERT_TRUE(RefreshAttrsCrosstab(db));
    EXPECT_EQ(boxes.Count(), 1);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM qryAttrsCrosstab")));
    EXPECT_EQ(q.record().count(), kMaxCrosstabColumns);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("A0001")).toString(), QStringLiteral("v1"));
    // Ends the pending read, so the next refresh runs with no result of this connection still open
    // on the view.
    q.finish();
    // Said once; a reader that wants a name left out builds its own crosstab of it.
    ASSERT_TRUE(RefreshAttrsCrosstab(db));
    EXPECT_EQ(boxes.Count(), 1);
    // Padded to four digits like the printf in the insert, or the name would not match. This
    // highest name is among those left out of the view, yet a crosstab asked for it by name finds
    // its value.
    const QString last = QStringLiteral("A%1").arg(total, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(Scalar(db, QStringLiteral("SELECT %1 FROM (%2)").arg(last, AttrsCrosstabSql(db, {last}))).toString(),
              QStringLiteral("v%1").arg(total));
}

TEST_F(SavedQueriesTest, QueryOperationsOnPresentAndAbsentNames)
{
    const QString before = test::SchemaDump(db);
    EXPECT_TRUE(AddQtyQueries(db));
    EXPECT_EQ(test::SchemaDump(db), before) << "both views are there already";

    // Deleting a query that is not there counts as success and leaves the schema alone.
    EXPECT_TRUE(DeleteQueryDef(db, QStringLiteral("qryNotThere")));
    EXPECT_EQ(test::SchemaDump(db), before);

    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Function AddQuery, "));
    // A name already in use is refused with one box; the existing view is not replaced.
    EXPECT_FALSE(AddQuery(db, QStringLiteral("qryQtyProj"), QStringLiteral("SELECT 1")));
    EXPECT_EQ(boxes.Count(), 1);

    EXPECT_TRUE(DeleteQueryDef(db, QStringLiteral("qryQtyProj")));
    EXPECT_FALSE(IsQueryPresent(db, QStringLiteral("qryQtyProj")));
    EXPECT_TRUE(AddQtyQueries(db));
    // Equal dumps mean that the re-added view has the same text, not merely the same name.
    EXPECT_EQ(test::SchemaDump(db), before) << "re-added with the template's own text";
}

TEST(SavedQueries, SharedConnectionFormsWorkOnTheCurrentBackEnd)
{
    test::TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (4, 'IC4')"));
    be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (4, 'Pkg', 'SO8')"));
    ASSERT_TRUE(AddAttrsCrosstabQuery());
    EXPECT_EQ(Scalar(be.Db(), QStringLiteral("SELECT Pkg FROM qryAttrsCrosstab WHERE ID_Parttype = 4")).toString(),
              QStringLiteral("SO8"));
    EXPECT_TRUE(DeleteQueryDef(QString::fromLatin1(kQryAttrsCrosstab)));
    EXPECT_FALSE(IsQueryPresent(be.Db(), QString::fromLatin1(kQryAttrsCrosstab)));
}

TEST_F(SavedQueriesTest, DeleteQueryDefNeverDropsATable)
{
    EXPECT_FALSE(DeleteQueryDef(db, QStringLiteral("tblGroups")));
    // IsQueryPresent answers true for a table as well, which is what lets it show here that the
    // table survived.
    EXPECT_TRUE(IsQueryPresent(db, QStringLiteral("tblGroups")));
}

} // namespace
} // namespace korvane
