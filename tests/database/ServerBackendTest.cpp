// Back ends on a PostgreSQL server: addresses, the schema made from the template's script,
// case-blind texts, row order and keys as on a file, and the current back end named by address.
// The tests that need a server skip when the test command has not started one.

#include "common/DebugLog.h"
#include "common/RegistrySettings.h"
#include "database/Backend.h"
#include "database/SchemaCheck.h"
#include "database/ServerBackend.h"
#include "database/ServerSql.h"
#include "database/TableRebuild.h"
#include "database/TransactionRetry.h"
#include "database/SqlDialect.h"

#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTemporaryFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <unistd.h>

namespace korvane {
namespace {

TEST(ServerAddress, ReadsTheAddressFormsAndRefusesTheOthers)
{
    struct Case {
        const char* text;
        bool ok;
        const char* user;
        const char* host;
        int port;
        const char* database;
        const char* canonical;
    };
    const Case cases[] = {
        {"postgresql://db.example.com/korvane", true, "", "db.example.com", 0, "korvane", "postgresql://db.example.com/korvane"},
        {"  PostgreSQL://anna@db:5433/parts  ", true, "anna", "db", 5433, "parts", "postgresql://anna@db:5433/parts"},
        {"postgresql://localhost:5432/team%20db", true, "", "localhost", 5432, "team db", "postgresql://localhost:5432/team%20db"},
        {"postgresql://db.example.com/", false, "", "", 0, "", ""},
        {"postgresql:///korvane", false, "", "", 0, "", ""},
        {"postgresql://db/korvane?sslmode=disable", false, "", "", 0, "", ""},
        {"/home/anna/korvane.mdb", false, "", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ServerAddress a;
        QString why;
        EXPECT_EQ(ParseServerAddress(QString::fromUtf8(c.text), a, &why), c.ok);
        EXPECT_EQ(IsServerAddress(QString::fromUtf8(c.text)), QString::fromUtf8(c.text).contains(QLatin1String("://")));
        if (!c.ok) {
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        EXPECT_EQ(a.user, QString::fromUtf8(c.user));
        EXPECT_EQ(a.host, QString::fromUtf8(c.host));
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.database, QString::fromUtf8(c.database));
        EXPECT_EQ(a.Text(), QString::fromUtf8(c.canonical));
    }
}

TEST(ServerAddress, APasswordInTheAddressIsRefusedAndNeverRepeated)
{
    ServerAddress a;
    QString why;
    EXPECT_FALSE(ParseServerAddress(QStringLiteral("postgresql://anna:s3cret@db/korvane"), a, &why));
    EXPECT_FALSE(why.contains(QLatin1String("s3cret")));
    EXPECT_TRUE(why.contains(QLatin1String(".pgpass")));
    DbError err;
    QSqlDatabase db = OpenBackendFile(QStringLiteral("postgresql://anna:s3cret@db/korvane"), &err);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(err.description.contains(QLatin1String("s3cret")));
}

// What a user reads of a server's error: the message, its DETAIL and HINT, never the severity word,
// the statement the driver prepared with its caret, the CONTEXT or the SQLSTATE.
TEST(ServerErrorText, KeepsTheMessageDetailAndHintOnly)
{
    struct Case {
        const char* text;
        const char* code;
        const char* expected;
    } const cases[] = {
        {"ERROR:  relation \"Nope\" does not exist\nLINE 1: PREPARE qpsqlpstmt_bb AS DELETE FROM \"Nope\"\n"
         "                                            ^\n(42P01)",
         "42P01", "relation \"Nope\" does not exist"},
        {"ERROR:  refused\nCONTEXT:  PL/pgSQL function t_refuses() line 1 at RAISE\n(P0001)", "P0001", "refused"},
        {"ERROR:  duplicate key value\nDETAIL:  Key (a)=(1) already exists.\nHINT:  Use another.\n(23505)", "23505",
         "duplicate key value\nDETAIL:  Key (a)=(1) already exists.\nHINT:  Use another."},
        {"no such table: Nope", "1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerErrorText(QString::fromUtf8(c.text), QString::fromLatin1(c.code)).toStdString(), c.expected) << c.text;
}

class ServerBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        ASSERT_FALSE(server.Address().isEmpty()) << server.ErrorText().toStdString();
    }
    void TearDown() override
    {
        CloseDBConn(db);
    }
    // Makes the schema in the server's database and opens a connection of its own on it.
    void MakeSchema()
    {
        DbError err;
        ASSERT_TRUE(CreateServerBackEnd(server.Address(), &err)) << err.description.toStdString();
        db = OpenBackendFile(server.Address(), &err);
        ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
    }

    test::TempServerDatabase server;
    QSqlDatabase db;
};

TEST_F(ServerBackend, TheSchemaScriptMakesTheTablesColumnsAndDeclarationsOfTheTemplate)
{
    MakeSchema();
    test::TempBackend file;
    ASSERT_TRUE(file.IsValid()) << file.ErrorText().toStdString();
    EXPECT_EQ(EngineOf(db), BackendEngine::PostgreSql);
    EXPECT_EQ(EngineOf(file.Db()), BackendEngine::Sqlite);
    const QStringList tables = SchemaObjectNames(file.Db(), QStringLiteral("table"));
    ASSERT_FALSE(tables.isEmpty());
    EXPECT_EQ(SchemaObjectNames(db, QStringLiteral("table")), tables);
    EXPECT_EQ(SchemaObjectNames(db, QStringLiteral("view")), SchemaObjectNames(file.Db(), QStringLiteral("view")));
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        QStringList fileColumns;
        QStringList serverColumns;
        ASSERT_TRUE(ColumnNames(file.Db(), table, fileColumns));
        ASSERT_TRUE(ColumnNames(db, table, serverColumns));
        EXPECT_EQ(serverColumns, fileColumns);
        for (const QString& column : fileColumns)
            EXPECT_EQ(DeclaredColumnType(db, table.toLower(), column.toUpper()), DeclaredColumnType(file.Db(), table, column))
                << column.toStdString();
    }
}

TEST_F(ServerBackend, AnotherCreateOnAFilledDatabaseIsRefusedAndChangesNothing)
{
    MakeSchema();
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('keep', '2026-01-01T00:00:00')")));
    DbError err;
    EXPECT_FALSE(CreateServerBackEnd(server.Address(), &err));
    EXPECT_TRUE(err.description.contains(server.Address())) << err.description.toStdString();
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM tblDates")).toInt(), 1);
}

TEST_F(ServerBackend, TextsCompareAndSortWithoutCaseAsOnAFile)
{
    MakeSchema();
    for (const char* v : {"beta", "Alpha", "ALPHA", "gamma"})
        ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('S', :v)"),
                                 {{QStringLiteral(":v"), QString::fromLatin1(v)}}));
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Value = 'alpha'")).toInt(), 2);
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM qx_preferences WHERE `VALUE` LIKE 'AL%'")).toInt(), 2);
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE %1")
                                  .arg(CaseExactEquals(db, QStringLiteral("Value"), QStringLiteral("'Alpha'"))))
                  .toInt(),
              1);
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE %1")
                                  .arg(CaseBlindEquals(db, QStringLiteral("substr(Value, 1, 3)"), QStringLiteral("'GAM'"))))
                  .toInt(),
              1);
    // The first row is the lowest rowid; a counter key is read back from the insert.
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Value = 'ALPHA' ORDER BY rowid LIMIT 1"))
                  .toString(),
              QStringLiteral("Alpha"));
    QSqlQuery q(db);
    ASSERT_TRUE(RunQuery(q, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, ValBln) VALUES ('T', 'x', :b)"),
                         {{QStringLiteral(":b"), true}}));
    const qint64 id = q.lastInsertId().toLongLong();
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT Setting FROM QX_Preferences WHERE ID = :id"), {{QStringLiteral(":id"), id}})
                  .toString(),
              QStringLiteral("T"));
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT rowid FROM QX_Preferences WHERE ID = :id"), {{QStringLiteral(":id"), id}})
                  .toLongLong(),
              id);
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT ValBln FROM QX_Preferences WHERE ID = :id"), {{QStringLiteral(":id"), id}})
                  .toInt(),
              1);
}

TEST_F(ServerBackend, ATableMadeAtRunTimeAndAColumnTypeChangeKeepRowsAndDeclarations)
{
    MakeSchema();
    ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE `Run Time` (lID %1, `Part Name` %2, Qty INTEGER)")
                                     .arg(CounterKeyDeclaration(db), CaseBlindTextDeclaration(db, 50))));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO `run time` (`part name`, qty) VALUES ('R1', 3)")));
    QStringList columns;
    ASSERT_TRUE(ColumnNames(db, QStringLiteral("RUN TIME"), columns));
    EXPECT_EQ(columns, (QStringList{QStringLiteral("lID"), QStringLiteral("Part Name"), QStringLiteral("Qty")}));
    EXPECT_EQ(DeclaredColumnType(db, QStringLiteral("Run Time"), QStringLiteral("Part Name")), QStringLiteral("VARCHAR(50)"));
    DbError err;
    bool rebuilt = false;
    ASSERT_TRUE(ChangeColumnType(db, QStringLiteral("Run Time"), QStringLiteral("Part Name"), QStringLiteral("TEXT"), &err, &rebuilt))
        << err.description.toStdString();
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(DeclaredColumnType(db, QStringLiteral("Run Time"), QStringLiteral("Part Name")), QStringLiteral("TEXT"));
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM `Run Time` WHERE `Part Name` = 'r1'")).toInt(), 1);
    ASSERT_TRUE(RunStatement(db, QStringLiteral("ALTER TABLE `Run Time` ADD COLUMN Note VARCHAR(20) COLLATE NOCASE")));
    EXPECT_EQ(DeclaredColumnType(db, QStringLiteral("Run Time"), QStringLiteral("note")), QStringLiteral("VARCHAR(20)"));
}

TEST_F(ServerBackend, TheCurrentBackEndIsNamedByItsAddressAndARefusedLoginNamesIt)
{
    MakeSchema();
    ASSERT_TRUE(SetCurrentBackEnd(server.Address()));
    EXPECT_EQ(Backend::strCurDBPath, server.Address());
    EXPECT_EQ(Backend::strDBStatus, ProgramVersionText() + QStringLiteral(" connected to ") + server.Address());
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), server.Address());
    QDateTime when = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("AtonLibUpd"), when));
    QDateTime read;
    ASSERT_TRUE(GetDateFrTblDates(QStringLiteral("atonlibupd"), read));
    EXPECT_EQ(read, when);

    ServerAddress wrong;
    ASSERT_TRUE(ParseServerAddress(server.Address(), wrong));
    wrong.user = QStringLiteral("nobody_korvane");
    DbError err;
    QSqlDatabase refused = OpenBackendFile(wrong.Text(), &err);
    EXPECT_FALSE(refused.isOpen());
    EXPECT_TRUE(err.description.contains(wrong.Text())) << err.description.toStdString();
    EXPECT_FALSE(SetCurrentBackEnd(wrong.Text()));
    EXPECT_EQ(Backend::strCurDBPath, server.Address());
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), server.Address());
}

TEST_F(ServerBackend, TheCopyCommandMovesAFileBackEndWithEqualCountsHashesAndCounters)
{
    test::TempBackend file;
    ASSERT_TRUE(file.IsValid()) << file.ErrorText().toStdString();
    ASSERT_TRUE(file.ExecScript(QStringLiteral(
        "INSERT INTO QX_Preferences (Setting, Value, ValInt) VALUES ('A', 'One', 1);"
        "INSERT INTO QX_Preferences (Setting, Value, ValInt) VALUES ('B', NULL, 2);"
        "DELETE FROM QX_Preferences WHERE Setting = 'B';"
        "INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) VALUES (7, 'Second');"
        "INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) VALUES (7, 'first');"
        "CREATE TABLE `Linked Parts` (exID INTEGER PRIMARY KEY AUTOINCREMENT, `Part No` TEXT COLLATE NOCASE, Price DOUBLE);"
        "INSERT INTO `Linked Parts` (`Part No`, Price) VALUES ('R-1', 0.25);")));
    const qint64 lastKey = QueryScalar(file.Db(), QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'QX_Preferences'")).toLongLong();
    ASSERT_EQ(lastKey, 2);
    ReleaseSharedConnection();

    QList<CopiedTable> tables;
    QStringList progress;
    DbError err;
    ASSERT_TRUE(CopyBackEndToServer(file.Path(), server.Address(),
                                    [&](int, int, const QString& t) { progress << t; }, &tables, &err))
        << err.description.toStdString();
    ASSERT_FALSE(tables.isEmpty());
    for (const CopiedTable& t : tables)
        EXPECT_TRUE(t.Equal()) << t.name.toStdString();
    EXPECT_TRUE(progress.contains(QStringLiteral("Linked Parts")));

    db = OpenBackendFile(server.Address(), &err);
    ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
    // The copy leaves the server its statistics of every table, which it plans searches by.
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM pg_stat_user_tables WHERE last_analyze IS NULL "
                                             "AND schemaname = current_schema()"))
                  .toInt(),
              0);
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT IgnoredAttr FROM QX_IgnoredAttributes ORDER BY rowid LIMIT 1")).toString(),
              QStringLiteral("Second"));
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT Price FROM `linked parts` WHERE `part no` = 'r-1'")).toDouble(), 0.25);
    // The counter goes on past the deleted row's ID, as the file's would.
    QSqlQuery q(db);
    ASSERT_TRUE(RunQuery(q, QStringLiteral("INSERT INTO QX_Preferences (Setting) VALUES ('C')")));
    EXPECT_GT(q.lastInsertId().toLongLong(), lastKey);

    // A second copy into the filled database is refused and leaves it as it is.
    EXPECT_FALSE(CopyBackEndToServer(file.Path(), server.Address(), {}, nullptr, &err));
    EXPECT_TRUE(err.description.contains(server.Address())) << err.description.toStdString();
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM QX_Preferences")).toInt(), 2);
}

// A copy made by the role that owns the database, no superuser, gathers the statistics of the
// tables it copied by name: the server's own catalogue, which only a superuser may analyse, is left
// alone, and no warning about it is printed.
TEST_F(ServerBackend, TheCopyAnalysesTheTablesItCopiedByNameWithoutAWarningAboutTheCatalogue)
{
    DbError err;
    QSqlDatabase admin = OpenBackendFile(server.Address(), &err);
    ASSERT_TRUE(admin.isOpen()) << err.description.toStdString();
    const auto adminRun = [&admin](const QString& sql) {
        QSqlQuery q(admin);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << DbError::From(q.lastError()).description.toStdString();
    };
    ServerAddress address;
    ASSERT_TRUE(ParseServerAddress(server.Address(), address));
    const QString role = QStringLiteral("korvane_copier_%1").arg(QCoreApplication::applicationPid());
    const QString password = qEnvironmentVariable("PGPASSWORD").replace(QLatin1Char('\''), QLatin1String("''"));
    QSqlQuery(admin).exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    adminRun(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
    adminRun(QStringLiteral("ALTER DATABASE \"%1\" OWNER TO %2").arg(address.database, role));
    address.user = role;

    test::TempBackend file;
    ASSERT_TRUE(file.IsValid()) << file.ErrorText().toStdString();
    ReleaseSharedConnection();
    QTemporaryFile printed;
    ASSERT_TRUE(printed.open());
    std::fflush(stderr);
    const int kept = dup(STDERR_FILENO);
    dup2(printed.handle(), STDERR_FILENO);
    const bool copied = CopyBackEndToServer(file.Path(), address.Text(), {}, nullptr, &err);
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    close(kept);
    ASSERT_TRUE(copied) << err.description.toStdString();
    printed.seek(0);
    const QString warnings = QString::fromUtf8(printed.readAll());
    EXPECT_FALSE(warnings.contains(QLatin1String("analyze"), Qt::CaseInsensitive)) << warnings.toStdString();
    EXPECT_EQ(QueryScalar(admin, QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = "
                                                "current_schema()::regnamespace AND relkind = 'r' AND reltuples < 0"))
                  .toInt(),
              0)
        << "every copied table has its statistics";

    adminRun(QStringLiteral("REASSIGN OWNED BY %1 TO current_user").arg(role));
    adminRun(QStringLiteral("ALTER DATABASE \"%1\" OWNER TO current_user").arg(address.database));
    CloseDBConn(admin);
    QSqlDatabase cleanup = OpenBackendFile(test::TempServerDatabase::AdminAddress(), &err);
    QSqlQuery(cleanup).exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    CloseDBConn(cleanup);
}

// The index definitions of a table as the server keeps them, by name.
QStringList IndexDefinitions(const QSqlDatabase& db, const QString& index)
{
    QStringList defs;
    QSqlQuery q(db);
    if (RunQuery(q, QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() AND indexname = :n"),
                 {{QStringLiteral(":n"), index}}))
        while (q.next())
            defs << q.value(0).toString();
    return defs;
}

TEST_F(ServerBackend, TheSchemaGateBringsABackEndMarkedAtAnOlderVersionToWhatTheTemplateHas)
{
    MakeSchema();
    test::TempServerDatabase referenceServer;
    ASSERT_FALSE(referenceServer.Address().isEmpty()) << referenceServer.ErrorText().toStdString();
    DbError err;
    ASSERT_TRUE(CreateServerBackEnd(referenceServer.Address(), &err)) << err.description.toStdString();
    QSqlDatabase ref = OpenBackendFile(referenceServer.Address(), &err);
    ASSERT_TRUE(ref.isOpen()) << err.description.toStdString();

    const char* const indexes[] = {"QX_Parttypes_Gates_GateLine", "tblIdxes_idnmID", "QX_MG_Project_log_table_ProjectID",
                                   "tblProjVarQtys_avID", "Decals_QX_LIBRARY NAME", "tblAttrList_AttrNm"};
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AppVerChk', '9.7.62')")));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblProjVarQtys (projID, avID, vQty) VALUES (1, 7, 3)")));
    for (const char* index : indexes) {
        ASSERT_TRUE(IndexExists(db, QLatin1String(index))) << index;
        ASSERT_TRUE(RunStatement(db, QStringLiteral("DROP INDEX %1").arg(QuoteIdent(QLatin1String(index))))) << index;
    }
    CloseDBConn(db);

    bool daoOpened = false;
    bool upkeep = false;
    ASSERT_TRUE(checkDB(server.Address(), daoOpened, upkeep));
    EXPECT_TRUE(daoOpened);
    EXPECT_TRUE(upkeep);

    db = OpenBackendFile(server.Address(), &err);
    ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
    for (const char* index : indexes) {
        EXPECT_FALSE(IndexDefinitions(db, QLatin1String(index)).isEmpty()) << index;
        EXPECT_EQ(IndexDefinitions(db, QLatin1String(index)), IndexDefinitions(ref, QLatin1String(index))) << index;
    }
    const QStringList tables = SchemaObjectNames(ref, QStringLiteral("table"));
    EXPECT_EQ(SchemaObjectNames(db, QStringLiteral("table")), tables);
    EXPECT_EQ(SchemaObjectNames(db, QStringLiteral("view")), SchemaObjectNames(ref, QStringLiteral("view")));
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        QStringList columns;
        QStringList refColumns;
        ASSERT_TRUE(ColumnNames(db, table, columns));
        ASSERT_TRUE(ColumnNames(ref, table, refColumns));
        EXPECT_EQ(columns, refColumns);
        for (const QString& column : refColumns)
            EXPECT_EQ(DeclaredColumnType(db, table, column), DeclaredColumnType(ref, table, column)) << column.toStdString();
    }
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT vQty FROM tblProjVarQtys WHERE avID = 7")).toInt(), 3);
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'AppVerChk'")).toString(),
              ProgramVersion());

    // The next start finds nothing to do.
    upkeep = false;
    ASSERT_TRUE(checkDB(server.Address(), daoOpened, upkeep));
    EXPECT_FALSE(upkeep);
    CloseDBConn(ref);
}


TEST_F(ServerBackend, AConflictRunsTheTransactionOnceMoreAndASecondIsTheFailingStepsErrorWithNothingKept)
{
    MakeSchema();
    struct Case {
        const char* state;
        int runs;
    };
    // A serialization failure and a deadlock run the work again; any other failure does not.
    for (const Case& c : {Case{"40001", 2}, Case{"40P01", 2}, Case{"23505", 1}}) {
        SCOPED_TRACE(c.state);
        int runs = 0;
        DbError err;
        const bool ok = RunTransaction(
            db,
            [&](DbError* e) {
                ++runs;
                if (!RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('kept?', '2026-01-01T00:00:00')"),
                                  {}, e))
                    return false;
                // The failure as the server reports it.
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("DO $$BEGIN RAISE EXCEPTION 'the step failed' USING ERRCODE = '%1'; END$$")
                               .arg(QLatin1String(c.state))))
                    return true;
                *e = DbError::From(q.lastError());
                return false;
            },
            &err);
        EXPECT_FALSE(ok);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(err.description.contains(QLatin1String("the step failed"))) << err.description.toStdString();
        EXPECT_FALSE(SqlTransaction::InTransaction(db));
        EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM tblDates")).toInt(), 0);
    }
    // The connection takes the next write.
    EXPECT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('next', '2026-01-01T00:00:00')")));
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM tblDates")).toInt(), 1);
}

TEST_F(ServerBackend, ATransactionBrokenByADeadlockWithAnotherUserRunsOnceMoreAndTheLaterSaveWins)
{
    MakeSchema();
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('one', '-'), ('two', '-')")));
    ServerAddress parts;
    ASSERT_TRUE(ParseServerAddress(server.Address(), parts));
    QSemaphore otherHoldsTwo;
    QSemaphore weHoldOne;
    bool otherOpened = false;
    bool otherWroteOne = false;
    bool otherCommitted = false;
    // The other user, on a connection of its own in a thread of its own: it changes row "two"
    // and then row "one", while this transaction changes "one" and then "two".
    std::thread other([&] {
        {
            QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other-user"));
            b.setHostName(parts.host);
            if (parts.port > 0)
                b.setPort(parts.port);
            b.setUserName(parts.user);
            b.setDatabaseName(parts.database);
            otherOpened = b.open();
            QSqlQuery q(b);
            q.exec(QStringLiteral("BEGIN"));
            q.exec(QStringLiteral("UPDATE \"QX_Preferences\" SET \"Value\" = 'other' WHERE \"Setting\" = 'two'"));
            otherHoldsTwo.release();
            if (weHoldOne.tryAcquire(1, 10000)) {
                // This transaction waits for "two" first, so its deadlock check runs first and the
                // server breaks it, not the other user's.
                QThread::msleep(300);
                otherWroteOne = q.exec(QStringLiteral("UPDATE \"QX_Preferences\" SET \"Value\" = 'other' WHERE \"Setting\" = 'one'"));
            }
            otherCommitted = q.exec(QStringLiteral("COMMIT"));
            b.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-user"));
    });
    const quint64 conflictsBefore = ConflictFailuresSeen();
    int runs = 0;
    DbError err;
    const bool ok = RunTransaction(
        db,
        [&](DbError* e) {
            ++runs;
            if (!RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET Value = 'ours' WHERE Setting = 'one'"), {}, e))
                return false;
            if (runs == 1) {
                weHoldOne.release();
                if (!otherHoldsTwo.tryAcquire(1, 10000)) {
                    *e = DbError::Refused(QStringLiteral("the other user never wrote"));
                    return false;
                }
            }
            return RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET Value = 'ours' WHERE Setting = 'two'"), {}, e);
        },
        &err);
    other.join();
    ASSERT_TRUE(otherOpened);
    EXPECT_TRUE(ok) << err.description.toStdString();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ConflictFailuresSeen(), conflictsBefore + 1);
    EXPECT_TRUE(otherWroteOne);
    EXPECT_TRUE(otherCommitted);
    // Both saves reached the back end; this one, run again after the other's, came last.
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Value = 'ours'")).toInt(), 2);
}

TEST_F(ServerBackend, AnOpenReadTransactionNeverBlocksAWriteOfAnotherConnectionOnEitherEngine)
{
    MakeSchema();
    test::TempBackend file(test::TempBackend::SchemaScriptPath(), QStringLiteral("backend.mdb"), false);
    ASSERT_TRUE(file.IsValid()) << file.ErrorText().toStdString();
    for (const QString& backEnd : {file.Path(), server.Address()}) {
        SCOPED_TRACE(backEnd.toStdString());
        DbError err;
        QSqlDatabase reader = OpenBackendFile(backEnd, &err);
        QSqlDatabase writer = OpenBackendFile(backEnd, &err);
        ASSERT_TRUE(reader.isOpen() && writer.isOpen()) << err.description.toStdString();
        ASSERT_TRUE(RunStatement(writer, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('a', '2026-01-01T00:00:00'), "
                                                        "('b', '2026-01-02T00:00:00')")));
        {
            // A read transaction as a long report holds it: begun, its rows half read.
            QSqlQuery begin(reader);
            ASSERT_TRUE(begin.exec(QStringLiteral("BEGIN")));
            QSqlQuery rows(reader);
            ASSERT_TRUE(RunQuery(rows, QStringLiteral("SELECT dteNm FROM tblDates ORDER BY dteNm")));
            ASSERT_TRUE(rows.next());   // the read stays open, half read

            SqlTransaction write(writer);
            ASSERT_TRUE(write.IsActive()) << write.Error().description.toStdString();
            ASSERT_TRUE(RunStatement(writer, QStringLiteral("UPDATE tblDates SET dte = '2026-02-01T00:00:00' WHERE dteNm = 'a'")));
            ASSERT_TRUE(RunStatement(writer, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('c', '2026-01-03T00:00:00')")));
            EXPECT_TRUE(write.Commit(&err)) << err.description.toStdString();
            EXPECT_TRUE(rows.next());
            rows.finish();
            EXPECT_TRUE(begin.exec(QStringLiteral("COMMIT")));
        }
        EXPECT_EQ(QueryScalar(reader, QStringLiteral("SELECT count(*) FROM tblDates")).toInt(), 3);
        CloseDBConn(reader);
        CloseDBConn(writer);
    }
}


TEST_F(ServerBackend, GroupConcatJoinsTextsAndNumbersAsOnAFile)
{
    MakeSchema();
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES ('A'), ('B'), ('B')")));
    const struct {
        const char* expr;
        const char* joined;
    } cases[] = {
        {"group_concat(GroupName)", "A,B,B"},
        {"group_concat(GroupName, ' | ')", "A | B | B"},
        {"group_concat(DISTINCT GroupName)", "A,B"},
        {"group_concat(gID - gID + 1)", "1,1,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        DbError err;
        const QVariant joined =
            QueryScalar(db, QStringLiteral("SELECT %1 FROM (SELECT * FROM tblGroups ORDER BY gID) AS g").arg(QLatin1String(c.expr)),
                        {}, nullptr, &err);
        EXPECT_EQ(joined.toString(), QLatin1String(c.joined)) << err.description.toStdString();
    }
}

} // namespace
} // namespace korvane
