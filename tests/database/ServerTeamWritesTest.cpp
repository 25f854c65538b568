// A team on one server back end: a failed statement inside a transaction, writers one at a time,
// names another connection changed, and the texts users type answered as a file answers them.
// Each test makes a back end of its own on the test server and skips without one.

#include "database/Backend.h"
#include "database/SavedQueries.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/TableRebuild.h"

#include "database/ServerWriterRace.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/QtMessageCapture.h"
#include "support/TempServerDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class ServerTeamWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        QString error;
        server = test::TempServerDatabase::OfTheSchema(&error);
        ASSERT_TRUE(server) << error.toStdString();
        ASSERT_FALSE(server->Address().isEmpty()) << server->ErrorText().toStdString();
        a = Open();
        b = Open();
    }
    void TearDown() override
    {
        CloseDBConn(a);
        CloseDBConn(b);
        ReleaseSharedConnection();
    }
    QSqlDatabase Open()
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(server->Address(), &err);
        EXPECT_TRUE(db.isOpen()) << err.description.toStdString();
        return db;
    }
    static qint64 Count(const QSqlDatabase& db, const QString& sql)
    {
        DbError err;
        const QVariant v = QueryScalar(db, sql, {}, nullptr, &err);
        EXPECT_FALSE(err.IsSet()) << sql.toStdString() << ": " << err.description.toStdString();
        return v.toLongLong();
    }

    std::unique_ptr<test::TempServerDatabase> server;
    QSqlDatabase a;
    QSqlDatabase b;
};

// A statement that fails inside a transaction ends it on a server: the commit says so and nothing
// of the transaction is stored. A statement whose failure is expected runs in a savepoint of its own
// and leaves the transaction whole.
TEST_F(ServerTeamWrites, ACommitAfterAFailedStatementFailsAndAProbeInASavepointKeepsTheTransaction)
{
    struct Case {
        const char* name;
        bool probeInSavepoint;
        bool committed;
    } const cases[] = {{"passed over", false, false}, {"in a savepoint", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString setting = QString::fromLatin1(c.name);
        DbError err;
        {
            SqlTransaction tx(a);
            ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
            ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:s, 'one')"),
                                     {{QStringLiteral(":s"), setting}}));
            const QString missing = QStringLiteral("SELECT * FROM NoSuchTable LIMIT 0");
            EXPECT_FALSE(c.probeInSavepoint ? TryStatement(a, missing) : RunStatement(a, missing));
            EXPECT_EQ(IsQueryPresent(a, QStringLiteral("qryNoSuchQuery")), false);
            RunStatement(a, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:s, 'two')"),
                         {{QStringLiteral(":s"), setting}});
            EXPECT_EQ(tx.Commit(&err), c.committed);
        }
        if (!c.committed)
            EXPECT_TRUE(err.description.contains(QLatin1String("rolled back"))) << err.description.toStdString();
        EXPECT_FALSE(SqlTransaction::InTransaction(a));
        EXPECT_EQ(Count(b, QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = '%1'").arg(setting)),
                  c.committed ? 2 : 0);
        // The connection goes on: the next transaction commits.
        SqlTransaction next(a);
        ASSERT_TRUE(RunStatement(a, QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :s"), {{QStringLiteral(":s"), setting}}));
        EXPECT_TRUE(next.Commit());
    }
}

// The failure of a statement is the one error its transaction meets on the server: what runs after
// it until the transaction ends (the DEALLOCATE of a statement let go of, a read) is not refused as
// well, each one more error in the server's log, and the commit still stores nothing of the
// transaction, saying what failed.
TEST_F(ServerTeamWrites, AFailedStatementIsTheOneErrorItsTransactionMeets)
{
    test::QtMessageCapture messages;
    DbError err;
    {
        SqlTransaction tx(a);
        ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
        ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('one error', 'x')")));
        {
            QSqlQuery prepared(a);
            ASSERT_TRUE(PrepareQuery(prepared, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :s")));
            EXPECT_FALSE(RunStatement(a, QStringLiteral("UPDATE NoSuchTable SET x = 1")));
        }
        EXPECT_EQ(Count(a, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = 'none'")), 0);
        EXPECT_FALSE(tx.Commit(&err));
    }
    EXPECT_EQ(messages.Containing(QStringLiteral("Unable to free statement")), QStringList());
    EXPECT_TRUE(err.description.startsWith(QLatin1String("The transaction was rolled back after a failed statement; "
                                                         "nothing of it was stored: ")))
        << err.description.toStdString();
    EXPECT_TRUE(err.description.contains(QLatin1String("nosuchtable"), Qt::CaseInsensitive)) << err.description.toStdString();
    EXPECT_EQ(Count(b, QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = 'one error'")), 0);
}

// Writers one at a time: another user's transaction that has read and not yet written holds the
// writer lock, so a read-then-write step of ours waits for its commit and sees its row.
TEST_F(ServerTeamWrites, AStoredDateWaitsForAnotherWriterAndLeavesOneRowOfTheName)
{
    ASSERT_TRUE(SetCurrentBackEnd(server->Address()));
    test::ServerWriterRace other(
        server->Address(), {QStringLiteral("UPDATE \"tblDates\" SET dte = '2026-01-01 00:00:00' WHERE \"dteNm\" = 'TeamDate'")},
        {QStringLiteral("INSERT INTO \"tblDates\" (\"dteNm\", dte) VALUES ('TeamDate', '2026-01-01 00:00:00')")});
    ASSERT_TRUE(other.WaitUntilItHoldsTheLock()) << other.Join().toStdString();
    const QDateTime mine(QDate(2026, 2, 3), QTime(4, 5, 6));
    DbError err;
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("teamdate"), mine, &err)) << err.description.toStdString();
    EXPECT_EQ(other.Join(), QString());
    EXPECT_EQ(Count(b, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = 'TeamDate'")), 1);
    QDateTime read;
    ASSERT_TRUE(GetDateFrTblDates(QStringLiteral("TeamDate"), read));
    EXPECT_EQ(read, mine);
}

// A writer that cannot get the lock within the busy time says so and begins nothing.
TEST_F(ServerTeamWrites, ASecondWriterOfTheSameProgramWaitsAndIsRefusedWhileTheFirstHoldsTheLock)
{
    SqlTransaction first(a);
    ASSERT_TRUE(first.IsActive());
    SqlTransaction second(b);
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(second.Error().description.contains(QLatin1String("Another user is writing"))) << second.Error().description.toStdString();
    EXPECT_FALSE(SqlTransaction::InTransaction(b));
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('lock', 'a')")));
    EXPECT_TRUE(first.Commit());
    SqlTransaction third(b);
    EXPECT_TRUE(third.IsActive());
    EXPECT_EQ(Count(b, QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = 'lock'")), 1);
}

// The names of another connection's declarations are seen at the next statement: a column added
// is in a star and in ColumnNames, a table added is found in any letter case, a column dropped
// leaves them.
TEST_F(ServerTeamWrites, NamesAnotherConnectionChangedAreSeenAtTheNextStatement)
{
    QStringList before;
    ASSERT_TRUE(ColumnNames(a, QStringLiteral("tblDates"), before));
    ASSERT_TRUE(RunStatement(b, QStringLiteral("ALTER TABLE tblDates ADD COLUMN `Team Note` VARCHAR(20) COLLATE NOCASE")));
    ASSERT_TRUE(RunStatement(b, QStringLiteral("CREATE TABLE `Team Table` (tID %1, Name VARCHAR(20))").arg(CounterKeyDeclaration(b))));
    QStringList after;
    ASSERT_TRUE(ColumnNames(a, QStringLiteral("tblDates"), after));
    EXPECT_EQ(after, before + QStringList{QStringLiteral("Team Note")});
    QSqlQuery q(a);
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT * FROM tblDates")));
    EXPECT_EQ(q.record().indexOf(QStringLiteral("Team Note")), before.size());
    EXPECT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO `TEAM TABLE` (name) VALUES ('x')")));
    // Inside a transaction the names are looked at once, when it begins.
    {
        SqlTransaction tx(a);
        EXPECT_EQ(Count(a, QStringLiteral("SELECT count(*) FROM `team table`")), 1);
        EXPECT_TRUE(tx.Commit());
    }
    ASSERT_TRUE(RunStatement(b, QStringLiteral("ALTER TABLE tblDates DROP COLUMN `Team Note`")));
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT * FROM tblDates")));
    EXPECT_EQ(q.record().indexOf(QStringLiteral("Team Note")), -1);
    ASSERT_TRUE(ColumnNames(a, QStringLiteral("tblDates"), after));
    EXPECT_EQ(after, before);
}

// A catalogue read that fails (here in a transaction the server has ended: a statement failed
// there that did not go through the statement layer, which would have rolled it back) is not kept
// as the names of the back end: the next statement reads them again.
TEST_F(ServerTeamWrites, AFailedCatalogueReadIsReadAgainByTheNextStatement)
{
    {
        SqlTransaction tx(a);
        QSqlQuery failing(a);
        EXPECT_FALSE(failing.exec(QStringLiteral("SELECT * FROM NoSuchTable")));
        ForgetServerCatalogue(a.driver());
        EXPECT_FALSE(RunStatement(a, QStringLiteral("SELECT count(*) FROM qx_preferences")));
    }
    EXPECT_EQ(Count(a, QStringLiteral("SELECT count(*) FROM qx_preferences WHERE setting = 'none'")), 0);
}

// ---- texts users type, answered alike on a file and on a server ------------------------------

void ExpectTypedTextsAnsweredAlike(const QSqlDatabase& db)
{
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_Abs_value) VALUES ('R\\1', 1.5)")));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_Abs_value) VALUES ('C_2%', 25)")));
    for (const char* name : {"Length", "Count", "Max"})
        ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                    "SELECT QX_ID, '%1', 'abc' FROM Parttypes")
                                         .arg(QString::fromLatin1(name))));
    ASSERT_TRUE(RefreshAttrsCrosstab(db));
    struct Case {
        const char* sql;
        const char* value;   // bound as :v
        qint64 count;
    } const cases[] = {
        // A function whose name is also a column's.
        {"SELECT count(*) FROM qryAttrsCrosstab WHERE length(Length) = 3 AND Count = 'abc' AND Max = 'abc'", "", 2},
        {"SELECT length(max(Max)) + count(Count) FROM qryAttrsCrosstab", "", 5},
        {"SELECT count(*) FROM qryAttrsCrosstab WHERE length(`Count`) = length(:v)", "xyz", 2},
        // LIKE on a number column compares its text.
        {"SELECT count(*) FROM Parttypes WHERE QX_Abs_value LIKE :v", "%1.5%", 1},
        {"SELECT count(*) FROM Parttypes WHERE Parttypes.QX_Abs_value NOT LIKE :v", "2%", 1},
        // A backslash is a character like any other; LIKE has no escape without ESCAPE.
        {"SELECT count(*) FROM Parttypes WHERE QX_PTypeName LIKE :v", "%\\", 0},
        {"SELECT count(*) FROM Parttypes WHERE QX_PTypeName LIKE :v", "r\\%", 1},
        {"SELECT count(*) FROM Parttypes WHERE QX_PTypeName LIKE :v ESCAPE '!'", "C!_2!%", 1},
        {"SELECT count(*) FROM Parttypes WHERE (QX_PTypeName LIKE :v OR QX_PTypeName LIKE 'c%') AND QX_ID > 0", "r%", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        DbError err;
        const QVariant n = QueryScalar(db, QString::fromLatin1(c.sql), {{QStringLiteral(":v"), QString::fromLatin1(c.value)}},
                                       nullptr, &err);
        EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
        EXPECT_EQ(n.toLongLong(), c.count);
    }
}

TEST(ServerTypedTexts, AreAnsweredAsOnAFileOnTheTestBackEnd)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    ExpectTypedTextsAnsweredAlike(backend.Db());
}

TEST_F(ServerTeamWrites, TypedTextsAreAnsweredAsOnAFile)
{
    ExpectTypedTextsAnsweredAlike(a);
}

// A text written into a number column: a blank text is Null, a number its number, other text is
// refused naming the column (a file stores any text); a file's columns are never strict.
TEST_F(ServerTeamWrites, ANumberColumnTakesNullForABlankTextAndRefusesOtherText)
{
    EXPECT_TRUE(IsStrictNumberColumn(a, QStringLiteral("parttypes"), QStringLiteral("qx_abs_value")));
    EXPECT_FALSE(IsStrictNumberColumn(a, QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName")));
    test::TempBackend file;
    ASSERT_TRUE(file.IsValid());
    EXPECT_FALSE(IsStrictNumberColumn(file.Db(), QStringLiteral("Parttypes"), QStringLiteral("QX_Abs_value")));
    struct Case {
        const char* text;
        bool ok;
        QVariant value;
    } const cases[] = {
        {"", true, QVariant()},     {"  ", true, QVariant()}, {" 1.5e3 ", true, QStringLiteral("1.5e3")},
        {"-2", true, QStringLiteral("-2")}, {"10k", false, QVariant()}, {"inf", false, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QVariant value = QStringLiteral("untouched");
        DbError err;
        EXPECT_EQ(NumberColumnValue(QStringLiteral("Parttypes"), QStringLiteral("QX_Abs_value"),
                                    StrictNumberColumn(a, QStringLiteral("Parttypes"), QStringLiteral("QX_Abs_value")),
                                    QString::fromLatin1(c.text), &value, &err),
                  c.ok);
        if (!c.ok) {
            EXPECT_TRUE(err.description.contains(QLatin1String("'QX_Abs_value'"))) << err.description.toStdString();
            continue;
        }
        EXPECT_EQ(value, c.value);
        ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_Abs_value) VALUES ('N', :v)"),
                                 {{QStringLiteral(":v"), value}}));
    }
    EXPECT_EQ(Count(b, QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_Abs_value IS NULL")), 2);
    EXPECT_EQ(Count(b, QStringLiteral("SELECT sum(QX_Abs_value) FROM Parttypes")), 1498);
}

// A column's change to a number type: blank texts become Null; a text that is no number refuses
// the change, naming it, and the column and its values stay as they were.
TEST_F(ServerTeamWrites, AChangeToANumberTypeRefusesATextThatIsNoNumberAndKeepsTheColumn)
{
    ASSERT_TRUE(RunStatement(a, QStringLiteral("CREATE TABLE Values1 (vID %1, V VARCHAR(20))").arg(CounterKeyDeclaration(a))));
    for (const char* v : {"12", "", " ", "10k"})
        ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Values1 (V) VALUES (:v)"), {{QStringLiteral(":v"), QString::fromLatin1(v)}}));
    DbError err;
    EXPECT_FALSE(ChangeColumnType(a, QStringLiteral("values1"), QStringLiteral("v"), QStringLiteral("INTEGER"), &err));
    EXPECT_TRUE(err.description.contains(QLatin1String("'10k'"))) << err.description.toStdString();
    EXPECT_EQ(DeclaredColumnType(b, QStringLiteral("Values1"), QStringLiteral("V")), QStringLiteral("VARCHAR(20)"));
    EXPECT_EQ(Count(b, QStringLiteral("SELECT count(*) FROM Values1 WHERE V = '10k' OR V = '12' OR V = '' OR V = ' '")), 4);
    ASSERT_TRUE(RunStatement(a, QStringLiteral("DELETE FROM Values1 WHERE V = '10k'")));
    ASSERT_TRUE(ChangeColumnType(a, QStringLiteral("Values1"), QStringLiteral("V"), QStringLiteral("INTEGER"), &err))
        << err.description.toStdString();
    EXPECT_EQ(Count(b, QStringLiteral("SELECT count(*) FROM Values1 WHERE V IS NULL")), 2);
    EXPECT_EQ(Count(b, QStringLiteral("SELECT sum(V) FROM Values1")), 12);
}

// A name longer than a server keeps is refused before anything is sent; the crosstab leaves such
// names out, and holds at most the columns a server's view can, saying both.
TEST_F(ServerTeamWrites, LongNamesAreRefusedAndTheCrosstabKeepsToTheServersLimits)
{
    const QString longName = QString(60, u'N') + QStringLiteral("\u00e9\u00e9");   // 64 bytes
    DbError err;
    EXPECT_FALSE(RunStatement(a, QStringLiteral("CREATE TABLE `%1` (x INTEGER)").arg(longName), {}, &err));
    EXPECT_TRUE(err.description.contains(QLatin1String("63 bytes"))) << err.description.toStdString();
    EXPECT_EQ(SchemaObjectType(b, longName.left(61)), QString());
    EXPECT_EQ(SchemaObjectType(b, longName), QString());

    const int limit = MaxCrosstabNames(a);
    EXPECT_EQ(limit, kServerMaxColumns - 1);
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('P')")));
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                               "SELECT (SELECT max(QX_ID) FROM Parttypes), 'A' || substr(CAST(10000 + i AS TEXT), 2), 'v' "
                                               "FROM generate_series(1, :n) AS g(i)"),
                             {{QStringLiteral(":n"), limit + 10}}));
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                               "VALUES ((SELECT max(QX_ID) FROM Parttypes), :n, 'long')"),
                             {{QStringLiteral(":n"), longName}}));
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("more than the %1 columns").arg(limit));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("'%1'").arg(longName));
    ASSERT_TRUE(RefreshAttrsCrosstab(a));
    EXPECT_EQ(boxes.Count(), 2);
    QStringList columns;
    ASSERT_TRUE(ColumnNames(b, QStringLiteral("qryAttrsCrosstab"), columns));
    EXPECT_EQ(columns.size(), kServerMaxColumns);
    EXPECT_EQ(columns.value(1), QStringLiteral("A0001"));
}

} // namespace
} // namespace korvane
