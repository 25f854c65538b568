// A server back end that goes away and comes back, for every connection the program opens on it
// (the shared one, a window's own, a reading one): the loss is said once, in one box naming the
// address, every later failure of the command carries that it has been said (so that no caller
// shows a box of its own after it, and none is empty), and the next command after the server is
// back finds each connection open again as it was opened, with nothing half written. The tests
// skip without a test server.

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/RowInsert.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include "support/CommandSteps.h"
#include "support/QtMessageCapture.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServerOutage.h"
#include "support/SilentRelay.h"
#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace korvane {
namespace {

// What the process writes on standard error while one lives (the driver's lines among it).
class StandardErrorToFile {
public:
    StandardErrorToFile()
    {
        if (!m_file.open())
            return;
        std::fflush(stderr);
        m_kept = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorToFile() { Lines(); }
    StandardErrorToFile(const StandardErrorToFile&) = delete;
    StandardErrorToFile& operator=(const StandardErrorToFile&) = delete;
    // What was written; standard error is its own again from now on.
    QString Lines()
    {
        if (m_kept >= 0) {
            std::fflush(stderr);
            dup2(m_kept, STDERR_FILENO);
            close(m_kept);
            m_kept = -1;
        }
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    QTemporaryFile m_file;
    int m_kept = -1;
};

class ServerConnectionLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        QString error;
        server = test::TempServerDatabase::OfTheSchema(&error);
        ASSERT_TRUE(server) << error.toStdString();
        address = server->Address();
        ASSERT_FALSE(address.isEmpty()) << server->ErrorText().toStdString();
        ASSERT_TRUE(SetCurrentBackEnd(address));
        DbError err;
        own = OpenBackendFile(address, &err);
        ASSERT_TRUE(own.isOpen()) << err.description.toStdString();
        reader = OpenBackendFileForReading(address, &err);
        ASSERT_TRUE(reader.isOpen()) << err.description.toStdString();
        outage = std::make_unique<test::ServerOutage>(address);
    }
    void TearDown() override
    {
        outage.reset();
        CloseDBConn(own);
        CloseDBConn(reader);
        ReleaseSharedConnection();
        test::EndTheCommand();
    }
    // The rows of tblDates named `name`, read on a connection of its own.
    qint64 Dates(const QString& name)
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(address, &err);
        EXPECT_TRUE(db.isOpen()) << err.description.toStdString();
        const qint64 n = QueryScalar(db, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = :n"),
                                     {{QStringLiteral(":n"), name}})
                             .toLongLong();
        CloseDBConn(db);
        return n;
    }
    static QVariantMap Named(const QString& name)
    {
        return {{QStringLiteral(":n"), name}};
    }
    static DbError Insert(const QSqlDatabase& db, const QString& name)
    {
        DbError err;
        RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES (:n, '2026-01-01T00:00:00')"), Named(name),
                     &err);
        return err;
    }

    // A session through a relay of its own (`through` its address) that has written "before".
    void OpenThroughRelay(std::unique_ptr<test::SilentRelay>& relay, QString& through, QSqlDatabase& db)
    {
        ServerAddress parts;
        ASSERT_TRUE(ParseServerAddress(address, parts));
        relay = std::make_unique<test::SilentRelay>(parts.host, parts.port);
        ASSERT_GT(relay->Port(), 0);
        through = relay->AddressThrough(address);
        DbError err;
        db = OpenBackendFile(through, &err);
        ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
        ASSERT_FALSE(Insert(db, QStringLiteral("before")).IsSet());
        test::EndTheCommand();
    }

    std::unique_ptr<test::TempServerDatabase> server;
    std::unique_ptr<test::ServerOutage> outage;
    QString address;
    QSqlDatabase own;
    QSqlDatabase reader;
};

// Each connection, the shared one through adoConn() and a window's own through a copy of its
// handle, meets the server away: one box, titled and naming the address, and every failure says
// that it has been said, with a text. Once the server is back, each is open again at the next
// command: the reading one still reads only, and what the commands wrote while it was away is not there.
TEST_F(ServerConnectionLoss, EveryConnectionIsSaidLostOnceAndIsOpenAgainAfterTheServerIsBack)
{
    const QSqlDatabase ownCopy = own; // as a window or a prepared statement keeps it
    struct Step {
        const char* what;
        std::function<DbError()> run;
    };
    const QList<Step> steps{
        {"own write", [&] { return Insert(ownCopy, QStringLiteral("away")); }},
        {"shared write", [&] { return Insert(adoConn(), QStringLiteral("away")); }},
        {"reading",
         [&] {
             DbError err;
             QueryScalar(reader, QStringLiteral("SELECT count(*) FROM tblDates"), {}, nullptr, &err);
             return err;
         }},
        {"transaction",
         [&] {
             SqlTransaction tx(own);
             return tx.Error();
         }},
        {"column names",
         [&] {
             DbError err;
             QStringList names;
             EXPECT_FALSE(ColumnNames(adoConn(), QStringLiteral("tblDates"), names, &err));
             return err;
         }},
    };
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The connection to the back end '") + address + QStringLiteral("' was lost"));
    // The next command, the server still away, says once that it was not run.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The back end '") + address + QStringLiteral("' is not connected: "));
    ASSERT_TRUE(outage->Begin());
    for (int command = 0; command < 2; ++command) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            SCOPED_TRACE(command);
            const DbError err = step.run();
            EXPECT_TRUE(err.IsSet());
            EXPECT_TRUE(err.alreadySaid);
            EXPECT_FALSE(err.description.trimmed().isEmpty());
        }
        EXPECT_EQ(boxes.Count(), command + 1);
        // From the loss box on, the status line says that the back end is not connected.
        EXPECT_EQ(Backend::strDBStatus, UnconnectedStatusText(address));
        test::EndTheCommand();
    }
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown().first().title, QStringLiteral("Korvane: connection lost"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: not connected"));
    EXPECT_TRUE(boxes.Last().text.contains(QLatin1String("The command was not run."))) << boxes.Last().text.toStdString();
    EXPECT_EQ(boxes.Pending(), 0);

    ASSERT_TRUE(outage->End());
    test::EndTheCommand();
    EXPECT_FALSE(Insert(ownCopy, QStringLiteral("back")).IsSet());
    EXPECT_TRUE(own.isOpen());
    DbError err;
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("shared"), QDateTime(QDate(2026, 3, 2), QTime(8, 0)), &err))
        << err.description.toStdString();
    EXPECT_EQ(QueryScalar(reader, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = 'back'"), {}, nullptr, &err),
              QVariant(qint64(1)))
        << err.description.toStdString();
    const DbError readOnly = Insert(reader, QStringLiteral("reader"));
    EXPECT_TRUE(readOnly.description.contains(QLatin1String("read-only"))) << readOnly.description.toStdString();
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(Backend::strDBStatus, BackendStatusText(address));

    EXPECT_EQ(Dates(QStringLiteral("away")), 0);
    EXPECT_EQ(Dates(QStringLiteral("back")), 1);
    EXPECT_EQ(Dates(QStringLiteral("shared")), 1);
    EXPECT_EQ(Dates(QStringLiteral("reader")), 0);
    EXPECT_EQ(ConnectionFilePath(adoConn()), address);
    EXPECT_EQ(Backend::strCurDBPath, address);
}

// A transaction whose server goes away: its next statement says the loss once (the server is
// asked on a connection of its own, since the transaction's session cannot be replaced), the
// commit fails without a second box, and nothing of the transaction is kept.
TEST_F(ServerConnectionLoss, ATransactionWhoseServerGoesAwayIsSaidOnceAndKeepsNothing)
{
    test::ScriptedMessageBox boxes;
    {
        SqlTransaction tx(own);
        ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
        ASSERT_FALSE(Insert(own, QStringLiteral("first")).IsSet());
        boxes.Expect(MsgAnswer::OK, QStringLiteral("was lost"));
        ASSERT_TRUE(outage->Begin());
        const DbError second = Insert(own, QStringLiteral("second"));
        EXPECT_TRUE(second.alreadySaid);
        EXPECT_TRUE(second.connectionLost);
        DbError err;
        EXPECT_FALSE(tx.Commit(&err));
        EXPECT_TRUE(err.alreadySaid);
        EXPECT_FALSE(err.description.trimmed().isEmpty());
    }
    EXPECT_EQ(boxes.Count(), 1);
    ASSERT_TRUE(outage->End());
    test::EndTheCommand();
    SqlTransaction again(own);
    EXPECT_TRUE(again.IsActive()) << again.Error().description.toStdString();
    EXPECT_TRUE(again.Commit());
    EXPECT_EQ(Dates(QStringLiteral("first")), 0);
    EXPECT_EQ(Dates(QStringLiteral("second")), 0);
    EXPECT_EQ(boxes.Count(), 1);
}

// Sessions the server ended while it stays up (a restart, an administrator): a read and a write
// outside a transaction reach the new session unseen; a transaction's write that meets the ended
// session fails, and the loss is said in the one loss box with the server's reason (the command
// adds nothing: the error says that it has been said), nothing of the transaction is kept, and the
// next command's statement is written on a new session.
TEST_F(ServerConnectionLoss, ASessionTheServerEndedIsOpenAgainUnseenAndATransactionItCutIsSaidInTheLossBox)
{
    test::ScriptedMessageBox boxes;
    const test::QtMessageCapture messages;
    const QVariant before = QueryScalar(own, QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(outage->EndSessions());
    DbError err;
    EXPECT_EQ(QueryScalar(own, QStringLiteral("SELECT count(*) FROM tblDates"), {}, nullptr, &err), QVariant(qint64(0)))
        << err.description.toStdString();
    EXPECT_FALSE(err.IsSet());
    EXPECT_NE(QueryScalar(own, QStringLiteral("SELECT pg_backend_pid()")), before);
    ASSERT_TRUE(outage->EndSessions());
    EXPECT_FALSE(Insert(own, QStringLiteral("single")).IsSet());

    {
        SqlTransaction tx(own);
        ASSERT_TRUE(tx.IsActive());
        ASSERT_FALSE(Insert(own, QStringLiteral("cut")).IsSet());
        // Ended by an administrator (pg_terminate_backend), which the server says before it closes.
        boxes.Expect(MsgAnswer::OK, QStringLiteral("was lost: the server ended the session: an administrator ended it, or "
                                                   "the server is shutting down."));
        ASSERT_TRUE(outage->EndSessions());
        const DbError cut = Insert(own, QStringLiteral("cut"));
        EXPECT_EQ(cut.Kind(), DbFailureKind::Loss);
        EXPECT_TRUE(cut.alreadySaid);
        EXPECT_TRUE(cut.description.contains(address)) << cut.description.toStdString();
        EXPECT_FALSE(tx.Commit(&err));
        EXPECT_FALSE(err.description.trimmed().isEmpty());
        EXPECT_TRUE(err.alreadySaid);
    }
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
    EXPECT_TRUE(boxes.Last().text.contains(address)) << boxes.Last().text.toStdString();
    EXPECT_TRUE(boxes.Last().text.contains(QLatin1String("not kept"))) << boxes.Last().text.toStdString();
    // The rest of the command writes nothing more; the next command connects again.
    EXPECT_TRUE(Insert(own, QStringLiteral("after the loss")).alreadySaid);
    test::EndTheCommand();
    EXPECT_FALSE(Insert(own, QStringLiteral("next")).IsSet());
    // The shared connection's transaction begins on the new session.
    ASSERT_TRUE(outage->EndSessions());
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("shared"), QDateTime(QDate(2026, 3, 2), QTime(8, 0)), &err))
        << err.description.toStdString();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(messages.Containing(QStringLiteral("database not open")), QStringList());
    EXPECT_EQ(Dates(QStringLiteral("single")), 1);
    EXPECT_EQ(Dates(QStringLiteral("cut")), 0);
    EXPECT_EQ(Dates(QStringLiteral("after the loss")), 0);
    EXPECT_EQ(Dates(QStringLiteral("next")), 1);
    EXPECT_EQ(Dates(QStringLiteral("shared")), 1);
}

// A command that goes on after the loss box (a caller that shows its own error, a success text)
// says nothing more: its notices are not shown, its questions are; the next command's are.
TEST_F(ServerConnectionLoss, TheRestOfTheCommandAfterTheLossBoxShowsNoNoticeButAsksItsQuestions)
{
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::No);
    ASSERT_TRUE(outage->Begin());
    const DbError err = Insert(adoConn(), QStringLiteral("away"));
    ASSERT_EQ(boxes.Count(), 1);
    MsgBox(QStringLiteral("Error %1 %2").arg(err.number).arg(err.description)); // a caller not told of the flag
    MsgBox(QStringLiteral("Library loaded."));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(MsgBox(QStringLiteral("Go on?"), MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(boxes.Count(), 2);
    test::EndTheCommand();
    MsgBox(QStringLiteral("The next command's notice."));
    EXPECT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("The next command's notice."));

    // A later command that meets the server still away says once that it was not run, and nothing
    // of its own after that (no "Error ... in function" of a caller).
    EXPECT_TRUE(Insert(adoConn(), QStringLiteral("still away")).alreadySaid);
    EXPECT_EQ(boxes.Count(), 4);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: not connected"));
    MsgBox(QStringLiteral("Error 0 The back-end connection is not open. in function 'ProjectExists'."));
    EXPECT_TRUE(Insert(adoConn(), QStringLiteral("still away")).alreadySaid);
    EXPECT_EQ(boxes.Count(), 4);
    test::EndTheCommand();
    ASSERT_TRUE(outage->End());
    MsgBox(QStringLiteral("A command after the server is back."));
    EXPECT_EQ(boxes.Count(), 5);
}

// Two outages in a row: the loss of each is said in its own box, whichever way the connection came
// back in between (opened again by the next statement, or a new connection as a Set of the same back
// end makes it), and the status line follows each: not connected, connected, not connected.
TEST_F(ServerConnectionLoss, EachOfTwoOutagesInARowIsSaidInItsOwnBox)
{
    const struct {
        const char* road;
        std::function<void()> back;
    } roads[] = {
        {"the next statement opens it again", [] { EXPECT_FALSE(Insert(adoConn(), QStringLiteral("back")).IsSet()); }},
        {"a new connection", [this] { ASSERT_TRUE(SetCurrentBackEnd(address)); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        test::ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        for (int outageNo = 1; outageNo <= 2; ++outageNo) {
            SCOPED_TRACE(outageNo);
            ASSERT_TRUE(outage->Begin());
            EXPECT_TRUE(Insert(adoConn(), QStringLiteral("away")).alreadySaid);
            ASSERT_EQ(boxes.Count(), outageNo);
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
            EXPECT_TRUE(boxes.Last().text.contains(address)) << boxes.Last().text.toStdString();
            EXPECT_EQ(Backend::strDBStatus, UnconnectedStatusText(address));
            test::EndTheCommand();
            ASSERT_TRUE(outage->End());
            road.back();
            EXPECT_EQ(Backend::strDBStatus, BackendStatusText(address));
            EXPECT_EQ(boxes.Count(), outageNo);
            test::EndTheCommand();
        }
    }
    EXPECT_EQ(Dates(QStringLiteral("away")), 0);
}

// A session the server ends inside a transaction of ours is not replaced before the transaction
// ends: the statement that meets it fails (its loss said once), so does every later one of the
// transaction (a new session would write them on their own), and so does the commit; nothing of it
// is stored.
TEST_F(ServerConnectionLoss, ASessionEndedInsideATransactionIsNotReplacedBeforeTheTransactionEnds)
{
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    {
        SqlTransaction tx(own);
        ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
        ASSERT_TRUE(outage->EndSessions());
        const DbError first = Insert(own, QStringLiteral("first"));
        EXPECT_TRUE(first.connectionLost);
        const DbError second = Insert(own, QStringLiteral("second"));
        EXPECT_TRUE(second.IsSet());
        DbError err;
        EXPECT_FALSE(tx.Commit(&err));
        EXPECT_FALSE(err.description.trimmed().isEmpty());
    }
    EXPECT_EQ(Dates(QStringLiteral("first")), 0);
    EXPECT_EQ(Dates(QStringLiteral("second")), 0);
    EXPECT_EQ(boxes.Count(), 1);
    // Once it has ended, the next command's statement is written on a new session.
    test::EndTheCommand();
    EXPECT_FALSE(Insert(own, QStringLiteral("after")).IsSet());
    EXPECT_EQ(Dates(QStringLiteral("after")), 1);
}

// A session that ends while the back end commits: whether the work was kept cannot be known, and
// the loss box says so instead of "not kept". (A deferred trigger ends the session at the commit.)
TEST_F(ServerConnectionLoss, ALossWhileCommittingSaysTheWorkMayHaveBeenKept)
{
    for (const char* sql :
         {"CREATE FUNCTION korvane_cut_at_commit() RETURNS trigger AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
          "RETURN NULL; END $$ LANGUAGE plpgsql",
          "CREATE CONSTRAINT TRIGGER korvane_cut AFTER INSERT ON \"tblDates\" DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
          "WHEN (NEW.\"dteNm\" = 'at commit') EXECUTE FUNCTION korvane_cut_at_commit()"}) {
        QSqlQuery q(own);
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
    }
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("was lost"));
    DbError err;
    {
        SqlTransaction tx(own);
        ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
        ASSERT_FALSE(Insert(own, QStringLiteral("at commit")).IsSet());
        EXPECT_FALSE(tx.Commit(&err));
    }
    EXPECT_TRUE(err.connectionLost);
    EXPECT_TRUE(err.alreadySaid);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains(QLatin1String("is not known"))) << boxes.Last().text.toStdString();
    EXPECT_FALSE(boxes.Last().text.contains(QLatin1String("is not kept"))) << boxes.Last().text.toStdString();
}

// A loss says what the command had stored: after a write it committed (the loss met on a read that
// follows), that write is kept and the rest was not done; inside a later transaction, that one is not
// kept and the one before is; before anything was stored, that nothing was. The back end holds what
// the box says.
TEST_F(ServerConnectionLoss, ALossSaysWhatTheCommandHadStoredBeforeIt)
{
    struct Case {
        const char* name;
        bool storedBefore;
        bool inTransaction;
        bool readOnly; // the transaction is the reading connection's, its session read-only
        const char* says;
        const char* saysNot;
    } const cases[] = {
        {"a read after a commit", true, false, false,
         "What the command stored before the connection was lost is kept; what it had still to do was not done.",
         "is not kept"},
        {"a transaction after a commit", true, true, false,
         "What the command was writing when it was lost is not kept. What it had stored before is kept.", "had stored nothing"},
        {"a read before anything was stored", false, false, false,
         "The command had stored nothing when it was lost, and what it had still to do was not done.", "is kept"},
        // A read-only transaction was said as "what the command was writing".
        {"a read-only transaction after a commit", true, true, true,
         "What the command stored before the connection was lost is kept; what it had still to do was not done.",
         "writing"},
        {"a read-only transaction before anything was stored", false, true, true,
         "The command had stored nothing when it was lost, and what it had still to do was not done.", "writing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EndTheCommand();
        // Connected again, this command stores its first write (or only reads).
        DbError err;
        const QString name = QString::fromLatin1(c.name);
        if (c.storedBefore)
            ASSERT_FALSE(Insert(own, name).IsSet());
        else
            ASSERT_TRUE(QueryScalar(own, QStringLiteral("SELECT count(*) FROM tblDates"), {}, nullptr, &err).isValid())
                << err.description.toStdString();
        test::ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        std::optional<SqlTransaction> tx;
        if (c.inTransaction) {
            tx.emplace(c.readOnly ? reader : own);
            ASSERT_TRUE(tx->IsActive());
        }
        ASSERT_TRUE(outage->Begin());
        if (c.inTransaction && c.readOnly) {
            QueryScalar(reader, QStringLiteral("SELECT count(*) FROM tblDates"), {}, nullptr, &err);
            EXPECT_TRUE(err.alreadySaid);
            tx.reset();
        } else if (c.inTransaction) {
            EXPECT_TRUE(Insert(own, name + QStringLiteral(" cut")).alreadySaid);
            tx.reset();
        } else {
            QueryScalar(own, QStringLiteral("SELECT count(*) FROM tblDates"), {}, nullptr, &err);
            EXPECT_TRUE(err.alreadySaid);
        }
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().text.contains(QLatin1String(c.says))) << boxes.Last().text.toStdString();
        EXPECT_FALSE(boxes.Last().text.contains(QLatin1String(c.saysNot))) << boxes.Last().text.toStdString();
        ASSERT_TRUE(outage->End());
        EXPECT_EQ(Dates(name), c.storedBefore ? 1 : 0);
        EXPECT_EQ(Dates(name + QStringLiteral(" cut")), 0);
    }
}

// A session the server ended (an administrator) whose connection the server then refuses to open
// again (here the database is gone; a server out of lock space says "out of shared memory"): the
// read prepared on it, which would run once more on a new session, is said lost with both, why the
// session ended and what the server answered to the new connection, not the ending alone as if
// nothing had been refused.
TEST_F(ServerConnectionLoss, AConnectionRefusedAgainIsSaidWithWhatTheServerAnswered)
{
    ServerAddress parts;
    ASSERT_TRUE(ParseServerAddress(address, parts));
    const struct {
        const char* what;
        QSqlDatabase* db;
    } cases[] = {
        {"a window's own connection", &own},
        {"a reading connection", &reader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::EndTheCommand();
        test::ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        ASSERT_TRUE(outage->Begin());
        DbError err;
        QSqlQuery pq(*c.db);
        PrepareQuery(pq, QStringLiteral("SELECT count(*) FROM tblDates"), &err);
        EXPECT_TRUE(err.alreadySaid);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
        EXPECT_TRUE(boxes.Last().text.startsWith(
            QStringLiteral("The connection to the back end '") + address +
            QStringLiteral("' was lost: the server ended the session: an administrator ended it, or the server is "
                           "shutting down. Connecting again, the server refused: database \"") +
            parts.database + QStringLiteral("\" does not exist\r\nThe command had stored nothing")))
            << boxes.Last().text.toStdString();
        test::EndTheCommand();
        ASSERT_TRUE(outage->End());
        EXPECT_TRUE(QueryScalar(*c.db, QStringLiteral("SELECT count(*) FROM tblDates"), {}, nullptr, &err).isValid())
            << err.description.toStdString();
        EXPECT_EQ(boxes.Count(), 1);
    }
}

// A session the server ended whose connection then finds no server at all (the path to it gone: the
// host refuses the connection, as a host not reached or a connect timeout leaves none either): the
// box says that no server answered, with the driver's why, never that the server refused.
TEST_F(ServerConnectionLoss, AConnectionThatFindsNoServerAgainIsSaidSo)
{
    std::unique_ptr<test::SilentRelay> relay;
    QString through;
    QSqlDatabase db;
    ASSERT_NO_FATAL_FAILURE(OpenThroughRelay(relay, through, db));
    DbError err;

    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    ASSERT_TRUE(outage->EndSessions());
    // The relay passes the server's last words on before it goes, and with it the only way there.
    QThread::msleep(300);
    relay.reset();
    QSqlQuery pq(db);
    PrepareQuery(pq, QStringLiteral("SELECT count(*) FROM tblDates"), &err);
    EXPECT_TRUE(err.alreadySaid);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
    const QString text = boxes.Last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The connection to the back end '") + through +
                                QStringLiteral("' was lost: the server ended the session: an administrator ended it, or "
                                               "the server is shutting down. Connecting again, no server answered: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("failed: Connection refused"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("the server refused"))) << text.toStdString();
    test::EndTheCommand();
    CloseDBConn(db);
    EXPECT_EQ(Dates(QStringLiteral("before")), 1);
}

// A session whose only way to the server vanished without a word from the server (the relay it ran
// through gone): the read that meets it and finds no server connecting again, and the next command
// that finds it still gone, say that no server answered, with the driver's why in sentences, and
// name the back end once, not again with the driver's raw lines (a tab before its hint).
TEST_F(ServerConnectionLoss, AWayToTheServerThatVanishedWithoutAWordIsSaidAsNoServerAnswering)
{
    std::unique_ptr<test::SilentRelay> relay;
    QString through;
    QSqlDatabase db;
    ASSERT_NO_FATAL_FAILURE(OpenThroughRelay(relay, through, db));
    DbError err;

    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    const QString why = QStringLiteral("no server answered: connection to server at \"127.0.0.1\", port %1 failed: "
                                       "Connection refused. Is the server running on that host and accepting TCP/IP "
                                       "connections?")
                            .arg(relay->Port());
    relay.reset();
    EXPECT_FALSE(QueryScalar(db, QStringLiteral("SELECT count(*) FROM tblDates"), {}, nullptr, &err).isValid());
    EXPECT_TRUE(err.alreadySaid);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("The connection to the back end '") + through + QStringLiteral("' was lost: ") +
                                     why +
                                     QStringLiteral("\r\nThe command had stored nothing when it was lost, and what it had "
                                                    "still to do was not done. Korvane connects again at the next "
                                                    "command once the server answers."));
    test::EndTheCommand();

    EXPECT_TRUE(Insert(db, QStringLiteral("after")).alreadySaid);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: not connected"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("The back end '") + through + QStringLiteral("' is not connected: ") + why +
                                     QStringLiteral("\r\nThe command was not run. Korvane connects again at the next "
                                                    "command once the server answers."));
    test::EndTheCommand();
    CloseDBConn(db);
    EXPECT_EQ(Dates(QStringLiteral("before")), 1);
    EXPECT_EQ(Dates(QStringLiteral("after")), 0);
}

// A read prepared for running later (PrepareQuery, as the library window's first read of an Unload)
// on a session the server ended while it sat idle is prepared once more on a new session, unseen,
// as every other read outside a transaction; and no statement of the session gone is freed on a
// connection gone (the driver's "Unable to free statement" lines on standard error).
TEST_F(ServerConnectionLoss, AReadPreparedOnASessionTheServerEndedIsPreparedAgainUnseen)
{
    test::ScriptedMessageBox boxes;
    StandardErrorToFile printed;
    ASSERT_FALSE(Insert(own, QStringLiteral("held")).IsSet());
    test::EndTheCommand();
    {
        QSqlQuery before(own);
        ASSERT_TRUE(PrepareQuery(before, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = :n")));
        ASSERT_TRUE(outage->EndSessions());
        QSqlQuery q(own);
        DbError err;
        ASSERT_TRUE(PrepareQuery(q, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = :n"), &err))
            << err.description.toStdString();
        q.bindValue(QStringLiteral(":n"), QStringLiteral("held"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toLongLong(), 1);
    }
    EXPECT_EQ(boxes.Count(), 0);
    test::EndTheCommand();
    // A loss that is said: the statements prepared on the session gone are let go of silently.
    boxes.AnswerAll(MsgAnswer::OK);
    {
        QSqlQuery prepared(own);
        ASSERT_TRUE(PrepareQuery(prepared, QStringLiteral("SELECT count(*) FROM tblDates")));
        ASSERT_TRUE(outage->Begin());
        EXPECT_TRUE(Insert(own, QStringLiteral("away")).alreadySaid);
    }
    EXPECT_EQ(boxes.Count(), 1);
    ASSERT_TRUE(outage->End());
    test::EndTheCommand();
    {
        QSqlQuery again(own);
        EXPECT_TRUE(PrepareQuery(again, QStringLiteral("SELECT count(*) FROM tblDates")));
    }
    const QString lines = printed.Lines();
    EXPECT_FALSE(lines.contains(QLatin1String("Unable to free statement"))) << lines.toStdString();
}

// A row insert prepared once and run per row (the loads' road) and a statement prepared for
// running later say a lost connection as every statement does (in the one loss box), and a
// statement the server side refuses before it is sent says why: no "Error 1 " without a text.
TEST_F(ServerConnectionLoss, PreparedInsertsAndStatementsSayWhyTheyFailed)
{
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("was lost"));
    {
        SqlTransaction tx(own);
        ASSERT_TRUE(tx.IsActive());
        RowInsert insert(own);
        DbError err;
        ASSERT_TRUE(insert.Prepare(QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES (:n, :d)"), &err))
            << err.description.toStdString();
        insert.BindText(0, QStringLiteral("row"));
        insert.BindText(1, QStringLiteral("2026-01-01T00:00:00"));
        ASSERT_TRUE(insert.Exec(&err)) << err.description.toStdString();
        ASSERT_TRUE(outage->EndSessions());
        EXPECT_FALSE(insert.Exec(&err));
        EXPECT_TRUE(err.connectionLost);
        EXPECT_TRUE(err.alreadySaid);
        EXPECT_TRUE(err.description.contains(address)) << err.description.toStdString();
    }
    EXPECT_EQ(Dates(QStringLiteral("row")), 0);
    EXPECT_EQ(boxes.Count(), 1);
    test::EndTheCommand();

    const QString overlong(70, u'x');
    QSqlQuery q(own);
    DbError err;
    EXPECT_FALSE(PrepareQuery(q, QStringLiteral("SELECT %1 FROM tblDates").arg(overlong), &err));
    EXPECT_TRUE(err.description.contains(QLatin1String("longer than the 63 bytes"))) << err.description.toStdString();
    // A prepared write runs in a transaction (one prepared outside would commit by itself).
    SqlTransaction tx(own);
    RowInsert refused(own);
    EXPECT_FALSE(refused.Prepare(QStringLiteral("INSERT INTO %1 (a) VALUES (:a)").arg(overlong), &err));
    EXPECT_TRUE(err.description.contains(QLatin1String("longer than the 63 bytes"))) << err.description.toStdString();
    EXPECT_EQ(boxes.Count(), 1);
}

} // namespace
} // namespace korvane
