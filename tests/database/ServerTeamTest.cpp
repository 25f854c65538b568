// A team on one server back end: the role that owns the tables and a member with the grants the
// README gives (rows read and written, sequences used, no schema change). The schema gate runs no
// statement that changes the schema when nothing is missing, so the member opens a current back
// end; a back end that needs an upgrade stops for the member with one box naming the address, the
// missing parts and the owner, and stays as it was. A session the server ends is connected again
// at the next command, and what it was writing is not kept. The tests skip without a test server.

#include "common/DebugLog.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/SchemaCheck.h"
#include "database/SchemaVersion.h"
#include "database/ServerBackend.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/TableRebuild.h"
#include "database/WriteLocks.h"

#include "support/CommandSteps.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TempServerDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

// The address of the test server's database `address` for another login role.
QString AddressAs(const QString& address, const QString& role)
{
    ServerAddress parts;
    EXPECT_TRUE(ParseServerAddress(address, parts));
    parts.user = role;
    return parts.Text();
}

class ServerTeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        ASSERT_FALSE(server.Address().isEmpty()) << server.ErrorText().toStdString();
        DbError err;
        ASSERT_TRUE(CreateServerBackEnd(server.Address(), &err)) << err.description.toStdString();
        owner = OpenBackendFile(server.Address(), &err);
        ASSERT_TRUE(owner.isOpen()) << err.description.toStdString();
        ownerRole = CurrentRole(owner);
        // The member, with the README's grants. Its password is the test login's (libpq reads it
        // from PGPASSWORD for every role), so the cluster's login rule lets it in.
        member = QStringLiteral("korvane_member_%1").arg(QCoreApplication::applicationPid());
        const QString password = qEnvironmentVariable("PGPASSWORD").replace(QLatin1Char('\''), QLatin1String("''"));
        Admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(member), true);
        Admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(member, password));
        Admin(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(member));
        Admin(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(member));
        memberAddress = AddressAs(server.Address(), member);
    }
    void TearDown() override
    {
        ReleaseSharedConnection();
        if (!member.isEmpty() && owner.isOpen()) {
            Admin(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(member), true);
            Admin(QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1").arg(member), true);
        }
        CloseDBConn(owner);
    }
    // The login role of a connection, asked as written (the statement rewriting would take the
    // function for a name).
    static QString CurrentRole(const QSqlDatabase& db)
    {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT current_user")) && q.next() ? q.value(0).toString() : QString();
    }
    // A statement of the owner's on the back end's database, sent as written.
    void Admin(const QString& sql, bool mayFail = false)
    {
        QSqlQuery q(owner);
        if (!q.exec(sql) && !mayFail)
            ADD_FAILURE() << sql.toStdString() << ": " << DbError::From(q.lastError()).description.toStdString();
    }
    QString Mark()
    {
        return QueryScalar(owner, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'AppVerChk'")).toString();
    }
    SchemaGateVerdict Check(const QString& address, bool upkeep = true)
    {
        bool daoOpened = false;
        return CheckBackEnd(address, daoOpened, upkeep);
    }

    test::TempServerDatabase server;
    QSqlDatabase owner;
    QString ownerRole;
    QString member;
    QString memberAddress;
};

// The owner's Set of a back end that needs nothing takes no lock, so it does not wait for a
// member's unload, which holds its library and every library shared; an old version mark is a row
// of the general tables, written under the general lock alone, beside the unload; only a part of
// the schema that is missing takes every library's lock, and that waits for the unload.
TEST_F(ServerTeam, TheOwnersSetTakesEveryLibrarysLockOnlyWhenTheSchemaLacksAPart)
{
    ASSERT_EQ(Check(server.Address()), SchemaGateVerdict::Accepted);
    DbError err;
    QSqlDatabase memberDb = OpenBackendFile(memberAddress, &err);
    ASSERT_TRUE(memberDb.isOpen()) << err.description.toStdString();
    auto unload = std::make_unique<SqlTransaction>(memberDb, WriteScope::LibraryChange(LibraryKind::PartTypes,
                                                                                       QStringLiteral("L1")));
    ASSERT_TRUE(unload->IsActive()) << unload->Error().description.toStdString();
    test::ScriptedMessageBox boxes;
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&] {
        EXPECT_TRUE(unload->Commit());
        unload.reset();
    });
    EXPECT_EQ(Check(server.Address()), SchemaGateVerdict::Accepted);
    EXPECT_EQ(notice.Waits(), 0);
    Admin(QStringLiteral("UPDATE \"QX_Preferences\" SET \"Value\" = '1.0' WHERE \"Setting\" = 'AppVerChk'"));
    EXPECT_EQ(Check(server.Address()), SchemaGateVerdict::Accepted);
    EXPECT_EQ(notice.Waits(), 0);
    EXPECT_EQ(Mark(), ProgramVersion());
    ASSERT_TRUE(unload);

    Admin(QStringLiteral("DROP INDEX \"Parttypes_QX_LogicFamily\""));
    EXPECT_EQ(Check(server.Address()), SchemaGateVerdict::Accepted);
    EXPECT_GE(notice.Waits(), 1);
    EXPECT_FALSE(unload);
    EXPECT_TRUE(IndexExists(owner, QStringLiteral("Parttypes_QX_LogicFamily")));
    EXPECT_EQ(boxes.Count(), 0);
    CloseDBConn(memberDb);
}

// A back end with the whole schema opens for the member, by Set (the whole upkeep) and at start-up,
// without a box; the member then stores and reads rows through the shared connection.
TEST_F(ServerTeam, ABackEndThatNeedsNothingOpensForAMemberWhoLoadsEditsAndStores)
{
    const QStringList tablesBefore = SchemaObjectNames(owner, QStringLiteral("table"));
    test::ScriptedMessageBox boxes;
    for (bool upkeep : {true, false}) {
        SCOPED_TRACE(upkeep);
        EXPECT_EQ(Check(memberAddress, upkeep), SchemaGateVerdict::Accepted);
    }
    EXPECT_EQ(boxes.Count(), 0);
    // The member wrote the rows of the check (the version mark), nothing of the schema.
    EXPECT_EQ(Mark(), ProgramVersion());
    EXPECT_EQ(SchemaObjectNames(owner, QStringLiteral("table")), tablesBefore);

    ASSERT_TRUE(SetCurrentBackEnd(memberAddress));
    EXPECT_EQ(CurrentRole(adoConn()), member);
    DbError err;
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("LibLoad"), QDateTime(QDate(2026, 3, 1), QTime(12, 0)), &err))
        << err.description.toStdString();
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('R0805')"), {}, &err))
        << err.description.toStdString();
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET QX_PTypeName = 'R0603' WHERE QX_PTypeName = 'R0805'"),
                             {}, &err))
        << err.description.toStdString();
    EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = 'R0603'")).toInt(), 1);
    EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT dte FROM tblDates WHERE dteNm = 'LibLoad'")).toString(),
              QStringLiteral("2026-03-01T12:00:00"));
    EXPECT_EQ(Backend::strDBStatus, BackendStatusText(memberAddress));
}

// A back end that lacks parts of the schema stops for the member with one box naming the address,
// what is missing and the role that owns the tables; nothing of it changes. The owner's check
// then adds exactly that, and the member opens it without a box.
TEST_F(ServerTeam, AnUpgradeTheMemberMayNotRunIsSaidOnceAndTheOwnerRunsIt)
{
    Admin(QStringLiteral("DROP INDEX \"Parttypes_QX_LogicFamily\""));
    Admin(QStringLiteral("DROP TABLE \"tblLogs\""));
    Admin(QStringLiteral("ALTER TABLE \"tblIdxes\" DROP COLUMN \"ptypFld\""));
    Admin(QStringLiteral("INSERT INTO \"QX_Preferences\" (\"Setting\", \"Value\") VALUES ('AppVerChk', '9.7.60')"));
    const QStringList tablesBefore = SchemaObjectNames(owner, QStringLiteral("table"));

    struct Case {
        bool upkeep; // Set runs the whole upkeep, the start-up only for an older mark
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.upkeep);
        test::ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("needs an upgrade"));
        EXPECT_EQ(Check(memberAddress, c.upkeep), SchemaGateVerdict::NeedsOwner);
        ASSERT_EQ(boxes.Count(), 1);
        const QString text = boxes.Last().text;
        for (const QString& part : {memberAddress, QStringLiteral("index 'Parttypes_QX_LogicFamily'"),
                                    QStringLiteral("table 'tblLogs'"), QStringLiteral("column 'tblIdxes.ptypFld'"),
                                    QStringLiteral("'") + ownerRole + QStringLiteral("'"),
                                    QStringLiteral("'") + member + QStringLiteral("'")})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
        // Nothing ran: the back end is as it was.
        EXPECT_FALSE(IndexExists(owner, QStringLiteral("Parttypes_QX_LogicFamily")));
        EXPECT_EQ(SchemaObjectNames(owner, QStringLiteral("table")), tablesBefore);
        EXPECT_EQ(Mark(), QStringLiteral("9.7.60"));
    }

    {
        test::ScriptedMessageBox boxes;
        EXPECT_EQ(Check(server.Address()), SchemaGateVerdict::Accepted);
        EXPECT_EQ(boxes.Count(), 0);
    }
    EXPECT_TRUE(IndexExists(owner, QStringLiteral("Parttypes_QX_LogicFamily")));
    EXPECT_EQ(SchemaObjectType(owner, QStringLiteral("tblLogs")), QStringLiteral("table"));
    QStringList columns;
    ASSERT_TRUE(ColumnNames(owner, QStringLiteral("tblIdxes"), columns));
    EXPECT_TRUE(columns.contains(QStringLiteral("ptypFld"), Qt::CaseInsensitive));
    EXPECT_EQ(Mark(), ProgramVersion());

    // The table the owner added is the owner's; the member needs the README's grant on it again.
    Admin(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(member));
    Admin(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(member));
    test::ScriptedMessageBox boxes;
    EXPECT_EQ(Check(memberAddress), SchemaGateVerdict::Accepted);
    EXPECT_EQ(boxes.Count(), 0);
}

// An optional step that fails on the server (a lookup index over a column the table has lost) is
// rolled back alone: it is logged once, naming its own index, and the steps after it (a design
// path widened) and the version mark land, with no box naming an innocent table.
TEST_F(ServerTeam, AnOptionalUpkeepStepThatFailsNamesItselfOnlyAndTheRestLands)
{
    Admin(QStringLiteral("DROP INDEX \"Decals_QX_LIBRARY NAME\""));
    Admin(QStringLiteral("ALTER TABLE \"Decals\" DROP COLUMN \"QX_LIBRARY NAME\""));
    Admin(QStringLiteral("DROP TABLE \"tblLogs\""));
    ASSERT_TRUE(ChangeColumnType(owner, QStringLiteral("QX_MG_design_table"), QStringLiteral("DesignPath"),
                                 QStringLiteral("VARCHAR(50)")));
    Admin(QStringLiteral("INSERT INTO \"QX_Preferences\" (\"Setting\", \"Value\") VALUES ('AppVerChk', '9.7.62')"));
    QTemporaryDir logDir;
    CurrentRun().blnDebug = true;
    CurrentRun().strDebugLogPath = logDir.filePath(QStringLiteral("debug.txt"));

    test::ScriptedMessageBox boxes;
    EXPECT_EQ(Check(server.Address()), SchemaGateVerdict::Accepted);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(SchemaObjectType(owner, QStringLiteral("tblLogs")), QStringLiteral("table"));
    EXPECT_TRUE(ColumnTypeIs(owner, QStringLiteral("QX_MG_design_table"), QStringLiteral("DesignPath"),
                             QStringLiteral("VARCHAR(255)")));
    EXPECT_FALSE(IndexExists(owner, QStringLiteral("Decals_QX_LIBRARY NAME")));
    EXPECT_EQ(Mark(), ProgramVersion());
    QFile log(CurrentRun().strDebugLogPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList failed = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n")).filter(QStringLiteral("failed"));
    ASSERT_EQ(failed.size(), 1) << failed.join(u'|').toStdString();
    EXPECT_TRUE(failed.first().startsWith(
        QStringLiteral("adding a lookup index failed: CREATE INDEX IF NOT EXISTS \"Decals_QX_LIBRARY NAME\"")))
        << failed.first().toStdString();
}

// The rights of the login are read for every table a missing step changes, not only for the
// settings table: a login that owns the settings, every other table and may create tables, but not
// the table a missing part goes into (a column, a design path's width), gets the one box naming that
// part and the table's owner, and nothing is changed: the part is still missing and the mark stays.
TEST_F(ServerTeam, AnUpgradeNeedsTheOwnerOfEveryTableItChanges)
{
    const struct {
        const char* table;
        const char* part;
        std::function<bool(const QSqlDatabase&)> takeAway;
        std::function<bool(const QSqlDatabase&)> stillMissing;
    } cases[] = {
        {"tblIdxes", "column 'tblIdxes.ptypFld'",
         [](const QSqlDatabase& db) { return RunStatement(db, QStringLiteral("ALTER TABLE tblIdxes DROP COLUMN ptypFld")); },
         [](const QSqlDatabase& db) {
             QStringList columns;
             EXPECT_TRUE(ColumnNames(db, QStringLiteral("tblIdxes"), columns));
             return !columns.contains(QStringLiteral("ptypFld"), Qt::CaseInsensitive);
         }},
        {"QX_MG_design_table", "the type of 'QX_MG_design_table.DesignPath' (VARCHAR(255))",
         [](const QSqlDatabase& db) {
             return ChangeColumnType(db, QStringLiteral("QX_MG_design_table"), QStringLiteral("DesignPath"),
                                     QStringLiteral("VARCHAR(50)"));
         },
         [](const QSqlDatabase& db) {
             return !ColumnTypeIs(db, QStringLiteral("QX_MG_design_table"), QStringLiteral("DesignPath"),
                                  QStringLiteral("VARCHAR(255)"));
         }},
    };
    Admin(QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(member));
    Admin(QStringLiteral("INSERT INTO \"QX_Preferences\" (\"Setting\", \"Value\") VALUES ('AppVerChk', '9.7.60')"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Admin(QStringLiteral("DO $$ DECLARE t record; BEGIN FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = "
                             "'public' AND tablename <> '%1' LOOP EXECUTE format('ALTER TABLE %I OWNER TO %I', "
                             "t.tablename, '%2'); END LOOP; END $$")
                  .arg(QLatin1String(c.table), member));
        ASSERT_TRUE(c.takeAway(owner));
        ASSERT_TRUE(c.stillMissing(owner));

        test::ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("needs an upgrade"));
        EXPECT_EQ(Check(memberAddress), SchemaGateVerdict::NeedsOwner);
        ASSERT_EQ(boxes.Count(), 1);
        const QString text = boxes.Last().text;
        for (const QString& part : {QString::fromLatin1(c.part),
                                    QStringLiteral("The role '") + ownerRole + QStringLiteral("', which owns")})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
        ForgetServerCatalogue(owner.driver());
        EXPECT_TRUE(c.stillMissing(owner));
        EXPECT_EQ(Mark(), QStringLiteral("9.7.60"));
        // The tables go back to their owner, which takes the member's grants on them along: given again.
        Admin(QStringLiteral("REASSIGN OWNED BY %1 TO %2").arg(member, ownerRole));
        Admin(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(member));
    }
    Admin(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1").arg(member));
}

// The server ends the shared connection's session (as a restart or an administrator does): the
// statement that was running fails with nothing of its transaction kept, its loss said in the one
// loss box, and the next command finds the connection open again on the same address, without
// another box.
TEST_F(ServerTeam, ASessionTheServerEndedIsOpenAgainAtTheNextCommandWithNothingHalfWritten)
{
    ASSERT_TRUE(SetCurrentBackEnd(memberAddress));
    const QVariant pid = QueryScalar(adoConn(), QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.isValid());

    test::ScriptedMessageBox boxes;
    // The loss is said once, in the one loss box, with the server's reason.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("was lost: the server ended the session"));
    {
        SqlTransaction tx(adoConn());
        ASSERT_TRUE(tx.IsActive());
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('half', 'x')")));
        Admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.toLongLong()));
        DbError err;
        EXPECT_FALSE(RunStatement(adoConn(), QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('half', 'y')"), {}, &err));
        EXPECT_FALSE(tx.Commit(&err));
    }
    EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = 'half'")).toInt(), 0);

    // The next command: the shared connection is open again, on the same address and role.
    test::EndTheCommand();
    EXPECT_TRUE(adoConn().isOpen());
    EXPECT_EQ(ConnectionFilePath(adoConn()), memberAddress);
    EXPECT_NE(QueryScalar(adoConn(), QStringLiteral("SELECT pg_backend_pid()")), pid);
    DbError err;
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("after"), QDateTime(QDate(2026, 3, 2), QTime(8, 0)), &err))
        << err.description.toStdString();
    EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = 'after'")).toInt(), 1);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Backend::strCurDBPath, memberAddress);
}

// A server that does not answer when the lost connection is opened again: the loss is said once,
// naming the address (never a password), however many statements the command runs; the command
// after the server is back finds it open again.
TEST_F(ServerTeam, ALostServerThatDoesNotAnswerIsSaidOnceNamingTheAddress)
{
    // A database of its own, renamed away while nobody is on it, stands for a server that is down.
    test::TempServerDatabase other;
    ASSERT_FALSE(other.Address().isEmpty()) << other.ErrorText().toStdString();
    DbError err;
    ASSERT_TRUE(CreateServerBackEnd(other.Address(), &err)) << err.description.toStdString();
    ASSERT_TRUE(SetCurrentBackEnd(other.Address()));
    ServerAddress parts;
    ASSERT_TRUE(ParseServerAddress(other.Address(), parts));
    const QVariant pid = QueryScalar(adoConn(), QStringLiteral("SELECT pg_backend_pid()"));
    QSqlDatabase admin = OpenBackendFile(test::TempServerDatabase::AdminAddress(), &err);
    ASSERT_TRUE(admin.isOpen()) << err.description.toStdString();
    const auto adminRun = [&admin](const QString& sql) {
        QSqlQuery q(admin);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << DbError::From(q.lastError()).description.toStdString();
    };
    adminRun(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.toLongLong()));
    adminRun(QStringLiteral("ALTER DATABASE %1 RENAME TO %1_away").arg(parts.database));

    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The connection to the back end '") + other.Address() +
                                    QStringLiteral("' was lost"));
    // The first statement meets the dropped session; the command's later ones find it lost.
    RunStatement(adoConn(), QStringLiteral("SELECT 1"));
    for (int statement = 0; statement < 5; ++statement)
        EXPECT_FALSE(RunStatement(adoConn(), QStringLiteral("SELECT 1")));
    test::EndTheCommand();
    // The next command, still away: the loss is not said again, the command says it was not run.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The back end '") + other.Address() + QStringLiteral("' is not connected"));
    EXPECT_FALSE(RunStatement(adoConn(), QStringLiteral("SELECT 1")));
    EXPECT_FALSE(RunStatement(adoConn(), QStringLiteral("SELECT 1")));
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Pending(), 0);

    adminRun(QStringLiteral("ALTER DATABASE %1_away RENAME TO %1").arg(parts.database));
    test::EndTheCommand();
    EXPECT_TRUE(RunStatement(adoConn(), QStringLiteral("SELECT 1")));
    EXPECT_EQ(ConnectionFilePath(adoConn()), other.Address());
    EXPECT_EQ(boxes.Count(), 2);
    ReleaseSharedConnection();
    CloseDBConn(admin);
}

} // namespace
} // namespace korvane
