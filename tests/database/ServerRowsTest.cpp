// Rows on a server as on a file: the next key the back end gives follows the largest stored, also
// after an INSERT wrote keys itself, and is never one given before (AUTOINCREMENT on a file, the
// counter moved on on a server); "*" and "t.*" give a table's columns without the row order column;
// a view's repeated column names are numbered as the file engine numbers them.

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Runs the steps on `db`; each step's statement, then the key a row added without one gets.
void ExpectKeysPastTheWrittenOnes(const QSqlDatabase& db)
{
    ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE Keyed (ID %1, Nm %2)")
                                     .arg(CounterKeyDeclaration(db), CaseBlindTextDeclaration(db, 20))));
    struct Step {
        const char* sql;
        qint64 next;   // the key of the row added after it
    };
    const Step steps[] = {
        {"INSERT INTO Keyed (Nm) VALUES ('given')", 2},
        {"INSERT INTO Keyed (ID, Nm) VALUES (5, 'listed')", 6},
        {"INSERT INTO keyed VALUES (9, 'no list')", 10},
        {"INSERT INTO Keyed (`id`, Nm) VALUES (3, 'lower')", 11},
        {"DELETE FROM Keyed WHERE ID = 11", 12},
        {"INSERT INTO Keyed (Nm, ID) SELECT 'copied', ID + 20 FROM Keyed WHERE ID = 9", 30},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sql);
        ASSERT_TRUE(RunStatement(db, QString::fromLatin1(step.sql)));
        ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Keyed (Nm) VALUES ('next')")));
        EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT max(ID) FROM Keyed")).toLongLong(), step.next);
    }
}

// The column names a statement gives on `db`.
QStringList ResultColumns(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(RunQuery(q, sql)) << sql.toStdString();
    QStringList names;
    for (int c = 0; c < q.record().count(); ++c)
        names << q.record().fieldName(c);
    return names;
}

void ExpectStarsWithoutTheRowOrderColumn(const QSqlDatabase& db)
{
    ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE StarParts (ID %1, PN %2, Qty INTEGER)")
                                     .arg(CounterKeyDeclaration(db), CaseBlindTextDeclaration(db, 20))));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE `Star Res` (PN %1, Ohms %2)")
                                     .arg(CaseBlindTextDeclaration(db, 20), DoubleDeclaration(db))));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO StarParts (PN, Qty) VALUES ('R1', 2)")));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO `Star Res` (PN, Ohms) VALUES ('r1', 100)")));
    const QStringList parts{QStringLiteral("ID"), QStringLiteral("PN"), QStringLiteral("Qty")};
    const QStringList res{QStringLiteral("PN"), QStringLiteral("Ohms")};
    struct Case {
        const char* sql;
        QStringList columns;
    };
    const Case cases[] = {
        {"SELECT * FROM StarParts", parts},
        {"SELECT DISTINCT * FROM starparts WHERE Qty > 0 ORDER BY ID", parts},
        {"SELECT StarParts.*, `Star Res`.* FROM StarParts LEFT JOIN `Star Res` ON StarParts.PN = `Star Res`.PN", parts + res},
        {"SELECT p.*, r.Ohms FROM StarParts AS p INNER JOIN `Star Res` r ON p.PN = r.PN", parts + QStringList{"Ohms"}},
        {"SELECT count(*) AS n FROM StarParts", {QStringLiteral("n")}},
        {"SELECT Qty * 2 AS twice FROM StarParts", {QStringLiteral("twice")}},
        {"SELECT * FROM StarParts WHERE PN IN (SELECT PN FROM `Star Res` WHERE Ohms > 0) ORDER BY ID", parts},
        // Aliases keep their spelling, also where a column of another table is spelt otherwise.
        {"SELECT PN AS pn, Qty AS ohms FROM StarParts ORDER BY OHMS", {QStringLiteral("pn"), QStringLiteral("ohms")}},
        {"SELECT Qty AS ohms, count(*) AS N FROM StarParts GROUP BY ohms", {QStringLiteral("ohms"), QStringLiteral("N")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ResultColumns(db, QString::fromLatin1(c.sql)), c.columns);
    }
    // A view over both tables, and a copy of every row of a table into another.
    ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE VIEW qryBoth AS SELECT StarParts.*, `Star Res`.Ohms FROM StarParts "
                                                "LEFT JOIN `Star Res` ON StarParts.PN = `Star Res`.PN")));
    EXPECT_EQ(ResultColumns(db, QStringLiteral("SELECT * FROM qryBoth")), parts + QStringList{"Ohms"});
    ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE Copied (PN %1, Ohms %2)")
                                     .arg(CaseBlindTextDeclaration(db, 20), DoubleDeclaration(db))));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Copied SELECT * FROM `Star Res`")));
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT Ohms FROM Copied WHERE PN = 'R1'")).toDouble(), 100.0);
}

// A view whose select list names a column twice (a star over each of two tables that share a
// column name) is made, with the repeated names numbered as the file engine numbers them.
void ExpectRepeatedViewColumnsNumbered(const QSqlDatabase& db)
{
    const QString text = CaseBlindTextDeclaration(db, 20);
    for (const char* table : {"Res", "Cap", "Ind"})
        ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE %1 (exID %2, PN %3, %1Val %3)")
                                         .arg(QString::fromLatin1(table), CounterKeyDeclaration(db), text)));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Res (PN, ResVal) VALUES ('R1', '10k')")));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Cap (PN, CapVal) VALUES ('r1', '1u')")));
    struct Case {
        const char* select;
        QStringList columns;
    };
    const Case cases[] = {
        {"SELECT Res.*, Cap.*, `Ind`.* FROM ((Res LEFT JOIN Cap ON Res.PN = Cap.PN) LEFT JOIN Ind ON Res.PN = Ind.PN)",
         {"exID", "PN", "ResVal", "exID:1", "PN:1", "CapVal", "exID:2", "PN:2", "IndVal"}},
        {"SELECT r.ResVal AS Val, c.CapVal AS val, r.PN AS \"Val:1\", c.PN Val FROM Res r LEFT JOIN Cap c ON r.PN = c.PN",
         {"Val", "val:1", "Val:2", "Val:3"}},
        {"SELECT Res.PN, Cap.CapVal FROM Res LEFT JOIN Cap ON Res.PN = Cap.PN", {"PN", "CapVal"}},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        const QString view = QStringLiteral("qryView%1").arg(++made);
        ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE VIEW %1 AS %2").arg(view, QString::fromLatin1(c.select))));
        EXPECT_EQ(ResultColumns(db, QStringLiteral("SELECT * FROM ") + view), c.columns);
    }
    // The rows are read through the numbered names.
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT CapVal FROM qryView1 WHERE `PN:1` = 'R1'")).toString(), QStringLiteral("1u"));
}

// Runs `check` on a back end made on the test server; skipped when the test command started none.
void OnANewServerBackEnd(void (*check)(const QSqlDatabase&))
{
    if (test::TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    test::TempServerDatabase server;
    ASSERT_FALSE(server.Address().isEmpty()) << server.ErrorText().toStdString();
    DbError err;
    QSqlDatabase db = CreateBackendFile(server.Address(), &err);
    ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
    check(db);
    CloseDBConn(db);
}

TEST(ServerStars, AStarGivesTheColumnsOfTheTableWithoutTheRowOrderColumnOnTheTestBackEnd)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    ExpectStarsWithoutTheRowOrderColumn(backend.Db());
}

TEST(ServerStars, AStarGivesTheColumnsOfTheTableWithoutTheRowOrderColumnOnAServer)
{
    OnANewServerBackEnd(ExpectStarsWithoutTheRowOrderColumn);
}

TEST(ServerViewColumns, ARepeatedColumnNameOfAViewIsNumberedOnTheTestBackEnd)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    ExpectRepeatedViewColumnsNumbered(backend.Db());
}

TEST(ServerViewColumns, ARepeatedColumnNameOfAViewIsNumberedOnAServer)
{
    OnANewServerBackEnd(ExpectRepeatedViewColumnsNumbered);
}

TEST(ServerCounterKeys, ANewRowIsNumberedPastTheKeysAnInsertWroteItselfOnTheTestBackEnd)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    ExpectKeysPastTheWrittenOnes(backend.Db());
}

TEST(ServerCounterKeys, ANewRowIsNumberedPastTheKeysAnInsertWroteItselfOnAServer)
{
    OnANewServerBackEnd(ExpectKeysPastTheWrittenOnes);
}

} // namespace
} // namespace korvane
