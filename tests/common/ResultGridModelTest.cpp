// The read-only result model of a statement: the whole result fetched, a failure keeping what it
// held, widths, selection and the one editable column.

#include "common/ResultGridModel.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The fixture opens a new in-memory SQLite database for each test, so edits and failed queries in
// one test can't reach the next.
class ResultGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection has its own name, so Qt's default connection is left alone. TearDown
        // needs the same name to remove it.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("result-grid"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT, qty INTEGER)")));
        // The recursion stops at 300, giving the rows 1/P1 to 300/P300 with qty Null throughout.
        ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                          "INSERT INTO t SELECT i, 'P' || i, NULL FROM n")));
    }
    void TearDown() override
    {
        db.close();
        // Qt warns when a connection is removed while a handle to it still exists, so the member
        // is overwritten with an empty one before removeDatabase.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("result-grid"));
    }
    QSqlDatabase db;
};

TEST_F(ResultGrid, TheWholeResultIsFetchedAndAFailureKeepsTheOldOne)
{
    ResultGridModel model;
    ASSERT_TRUE(model.Load(db, QStringLiteral("SELECT id, name AS Parttype, qty FROM t WHERE id > :min ORDER BY id"),
                           {{QStringLiteral(":min"), 10}}));
    // Ids 11 to 300 make 290 rows, more than the 256 that Qt's QSqlQueryModel reads at a time, so
    // a partial fetch would show here.
    EXPECT_EQ(model.Rows(), 290);
    EXPECT_EQ(model.ColumnNames(), (QStringList{"id", "Parttype", "qty"}));
    EXPECT_EQ(model.Text(0, 1), QStringLiteral("P11"));
    EXPECT_EQ(model.Text(0, 2), QString()) << "Null shows empty";
    EXPECT_EQ(model.RecordSourceValues().value(QStringLiteral(":min")).toInt(), 10);
    QString error;
    EXPECT_FALSE(model.Load(db, QStringLiteral("SELECT nothere FROM t"), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no such column")));
    EXPECT_EQ(model.Rows(), 290);

    model.SetColumnWidth(0, 0);
    model.SetColumnWidth(2, 900);
    EXPECT_TRUE(model.ColumnHidden(0));
    EXPECT_EQ(model.ColumnWidth(1), ResultGridModel::kDefaultWidth);
    EXPECT_EQ(model.ColumnWidth(2), 900);

    model.SetRowSelected(5, true);
    model.SetRowSelected(2, true);
    // The rows were selected as 5 then 2, but they come back in ascending order.
    EXPECT_EQ(model.SelectedRows(), (QList<int>{2, 5}));
    model.SetCurrentCell(2, 1);
    EXPECT_EQ(model.CurrentRow(), 2);

    EXPECT_FALSE(model.SetValue(0, 2, 7)) << "no column is editable yet";
    model.SetEditableColumn(2);
    EXPECT_TRUE(model.SetValue(0, 2, 7));
    // Setting column 2 editable opens that column alone; the name column still refuses a value.
    EXPECT_FALSE(model.SetValue(0, 1, QStringLiteral("x")));
    EXPECT_EQ(model.Value(0, 2).toInt(), 7);
}

TEST_F(ResultGrid, AQueryItsCallerRanIsTakenWholeAndOneThatDidNotRunKeepsTheOldResult)
{
    ResultGridModel model;
    const QString sql = QStringLiteral("SELECT name, id FROM t WHERE id <= :max ORDER BY id DESC");
    QSqlQuery ran(db);
    // A forward-only query can't be stepped backwards, so its rows have to be taken in one forward
    // pass.
    ran.setForwardOnly(true);
    ASSERT_TRUE(ran.prepare(sql));
    ran.bindValue(QStringLiteral(":max"), 3);
    ASSERT_TRUE(ran.exec());
    ASSERT_TRUE(model.TakeResult(ran, sql, {{QStringLiteral(":max"), 3}}));
    EXPECT_EQ(model.Rows(), 3);
    EXPECT_EQ(model.ColumnNames(), (QStringList{"name", "id"}));
    EXPECT_EQ(model.Text(0, 0), QStringLiteral("P3"));
    EXPECT_EQ(model.RecordSource(), sql);
    EXPECT_EQ(model.RecordSourceValues().value(QStringLiteral(":max")).toInt(), 3);

    QSqlQuery failed(db);
    EXPECT_FALSE(failed.exec(QStringLiteral("SELECT nothere FROM t")));
    QString error;
    EXPECT_FALSE(model.TakeResult(failed, QStringLiteral("SELECT nothere FROM t"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // This query has no statement at all, unlike the one above whose statement failed. Both are
    // refused, and rows and record source stay those of the first result.
    QSqlQuery neverRun(db);
    EXPECT_FALSE(model.TakeResult(neverRun, QStringLiteral("SELECT id FROM t"), {}, &error));
    EXPECT_EQ(model.Rows(), 3);
    EXPECT_EQ(model.RecordSource(), sql);
}

} // namespace
} // namespace korvane
