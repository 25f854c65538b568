// A member whose network path goes silent while it waits for another user's write holds nothing
// for long: the server grants the member's queued lock when the other write commits, the member
// never hears it, and its session, idle inside its transaction, is ended by the server after the
// session's bound, its locks with it, so the owner's next write of the same library gets its
// turn. The member's Cancel shows its box within the figure the box states, counted from the click,
// whatever the path does: a cancel that cannot reach the server closes the connection and says its
// loss; a path that comes back tells the member that its write was not stored, and so does a path
// that goes away, with the driver's why in sentences. While the path is silent the notice stops
// naming the owner's load, which is long done. The member's path runs through a relay in the test
// that goes silent; the bounds are made shorter for the test. The tests skip without a test server.

#include "database/Backend.h"
#include "database/ServerRequest.h"
#include "database/ServerSession.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "database/WriteWait.h"

#include "support/CommandSteps.h"
#include "support/QtMessageCapture.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedWaitNotice.h"
#include "support/SilentRelay.h"
#include "support/TempServerDatabase.h"

#include <QElapsedTimer>
#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

// The bound of a session idle inside its transaction in these tests, and what a step may take
// beyond a bound on a busy machine (a correctness bound, not a measure of speed).
constexpr int kIdleBoundMs = 2500;
constexpr qint64 kLeewayMs = 5000;

class ServerSilentMember : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        QString error;
        server = test::TempServerDatabase::OfTheSchema(&error);
        ASSERT_TRUE(server) << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(NewRelay());
        SilenceBounds bounds = ServerSilenceBounds();
        bounds.idleInTransactionMs = kIdleBoundMs;
        previousBounds = SetServerSilenceBounds(bounds);
        owner = Open(server->Address());
        member = Open(relay->AddressThrough(server->Address()));
    }
    void TearDown() override
    {
        CloseDBConn(owner);
        CloseDBConn(member);
        relay.reset();
        SetServerSilenceBounds(previousBounds);
        test::EndTheCommand();
    }
    // The member's path to the server, a relay of its own.
    void NewRelay()
    {
        ServerAddress parts;
        ASSERT_TRUE(ParseServerAddress(server->Address(), parts));
        relay = std::make_unique<test::SilentRelay>(parts.host, parts.port);
        ASSERT_GT(relay->Port(), 0);
    }
    static QSqlDatabase Open(const QString& address)
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(address, &err);
        EXPECT_TRUE(db.isOpen()) << err.description.toStdString();
        return db;
    }
    static WriteScope Load() { return WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")); }
    qint64 Rows(const QString& name)
    {
        QSqlDatabase db = Open(server->Address());
        const qint64 n = QueryScalar(db, QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = :n"),
                                     {{QStringLiteral(":n"), name}})
                             .toLongLong();
        CloseDBConn(db);
        return n;
    }

    std::unique_ptr<test::TempServerDatabase> server;
    std::unique_ptr<test::SilentRelay> relay;
    SilenceBounds previousBounds;
    QSqlDatabase owner;
    QSqlDatabase member;
};

// The session is set up with the bounds: keepalives on the server's end, the bound of data not
// acknowledged, and the bound of a session idle inside a transaction.
TEST_F(ServerSilentMember, EverySessionBoundsItsSilence)
{
    const SilenceBounds& b = ServerSilenceBounds();
    const QString settings =
        QueryScalar(owner, QStringLiteral("SELECT concat_ws(' ', current_setting('idle_in_transaction_session_timeout'), "
                                          "current_setting('tcp_user_timeout'), current_setting('tcp_keepalives_idle'), "
                                          "current_setting('tcp_keepalives_interval'), current_setting('tcp_keepalives_count'))"))
            .toString();
    // As the server shows them: the bound of an idle session in milliseconds (the test's is no whole
    // number of seconds), the others as numbers of their own units.
    EXPECT_EQ(settings, QStringLiteral("%1ms %2 %3 %4 %5")
                            .arg(b.idleInTransactionMs)
                            .arg(b.unacknowledgedMs)
                            .arg(b.keepaliveIdleS)
                            .arg(b.keepaliveIntervalS)
                            .arg(b.keepaliveCount));
    // The client's end of the bounds, as libpq holds them for the connection: on a path through a
    // relay as on the direct one.
    for (const QSqlDatabase* db : {&owner, &member}) {
        const QMap<QString, QString> options = ServerConnectionOptions(*db);
        EXPECT_EQ(options.value(QStringLiteral("keepalives")), QStringLiteral("1"));
        EXPECT_EQ(options.value(QStringLiteral("keepalives_idle")), QString::number(b.keepaliveIdleS));
        EXPECT_EQ(options.value(QStringLiteral("keepalives_interval")), QString::number(b.keepaliveIntervalS));
        EXPECT_EQ(options.value(QStringLiteral("keepalives_count")), QString::number(b.keepaliveCount));
        EXPECT_EQ(options.value(QStringLiteral("tcp_user_timeout")), QString::number(b.unacknowledgedMs));
        EXPECT_EQ(options.value(QStringLiteral("connect_timeout")), QStringLiteral("10"));
    }
    // The figures the program ships with bound a silent session to tens of seconds.
    const SilenceBounds shipped;
    EXPECT_LE(shipped.idleInTransactionMs, 60000);
    EXPECT_LE(shipped.unacknowledgedMs, 60000);
    EXPECT_LE(shipped.keepaliveIdleS + shipped.keepaliveIntervalS * shipped.keepaliveCount, 60);
}

// The member waits for the owner's load of L1; its path goes silent once its lock request is with
// the server; the owner's load commits, and the server grants the member's lock unheard. The
// owner's next write of L1 gets its turn within the bound of the member's idle session. Then the
// member either cancels while the path is silent, once its notice no longer names the owner's load
// (the cancel cannot reach the server: the connection is closed and its loss said, the box within
// the figure it states of the click) or its path comes back (the member hears, in the one loss box,
// that the server ended its session after the bound without an answer, and that its write was not
// stored) or goes away without a word from the server (the member hears the driver's why, that
// the server closed the connection, in sentences on one line, not its three lines with their
// breaks). None leaves a line of the driver about a connection that is not open on standard error.
TEST_F(ServerSilentMember, TheOwnerGetsItsTurnAndTheMemberHearsItsWriteWasNotStored)
{
    enum class Path { Cancelled, Back, Gone };
    struct Case {
        const char* name;
        Path path;
    } const cases[] = {
        {"the member cancels while its path is silent", Path::Cancelled},
        {"the member's path comes back", Path::Back},
        {"the member's path goes away", Path::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool cancel = c.path == Path::Cancelled;
        if (!relay) {
            ASSERT_NO_FATAL_FAILURE(NewRelay());
            CloseDBConn(member);
        }
        relay->Resume();
        if (!member.isOpen()) {
            CloseDBConn(member);
            member = Open(relay->AddressThrough(server->Address()));
        }
        auto load = std::make_unique<SqlTransaction>(owner, Load());
        ASSERT_TRUE(load->IsActive()) << load->Error().description.toStdString();
        test::ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("was lost"));
        const test::QtMessageCapture messages;
        test::ScriptedWaitNotice notice;
        qint64 ownerWaited = -1;
        notice.OnFirstWait([&] {
            relay->GoSilent();
            EXPECT_TRUE(load->Commit());
            load.reset();
            // The server's grant of the member's lock goes with the path.
            if (c.path == Path::Gone)
                relay.reset();
            QElapsedTimer waited;
            waited.start();
            {
                SqlTransaction next(owner, Load());
                EXPECT_TRUE(next.IsActive()) << next.Error().description.toStdString();
                EXPECT_TRUE(RunStatement(owner, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) "
                                                               "VALUES (:n, 'L1')"),
                                         {{QStringLiteral(":n"), QString::fromLatin1(c.name)}}));
                EXPECT_TRUE(next.Commit());
            }
            ownerWaited = waited.elapsed();
            // The member cancels once its notice no longer names the owner's load, which is done:
            // the server it asks who holds the lock does not answer on the silent path.
            if (cancel)
                notice.CancelWhenShown(QStringLiteral("Another user is writing to the library 'L1'."));
            else if (c.path == Path::Back)
                relay->Resume();
        });
        DbError err;
        qint64 clickToBox = -1;
        {
            SqlTransaction mine(member, Load());
            // Its box has been shown by now.
            clickToBox = notice.SinceTheClick();
            EXPECT_FALSE(mine.IsActive());
            err = mine.Error();
        }
        EXPECT_GE(ownerWaited, 0);
        EXPECT_LT(ownerWaited, kIdleBoundMs + kLeewayMs);
        EXPECT_EQ(Rows(QString::fromLatin1(c.name)), 1);
        EXPECT_TRUE(err.connectionLost) << err.description.toStdString();
        EXPECT_EQ(err.Kind(), DbFailureKind::Loss);
        EXPECT_EQ(err.cancelled, cancel) << err.description.toStdString();
        // Said once, in the one loss box; the command's error adds nothing of its own.
        EXPECT_TRUE(err.alreadySaid);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
        EXPECT_TRUE(boxes.Last().text.contains(QLatin1String("not kept"))) << boxes.Last().text.toStdString();
        EXPECT_FALSE(boxes.Last().text.contains(QLatin1String("()"))) << boxes.Last().text.toStdString();
        if (cancel) {
            // The box states the bound the user meets, from the click on Cancel to the box.
            EXPECT_GE(clickToBox, 0);
            EXPECT_LE(clickToBox, kCancelBoundMs);
            EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("within %1 seconds").arg(kCancelBoundMs / 1000)))
                << boxes.Last().text.toStdString();
            ASSERT_GE(notice.Texts().size(), 2);
            EXPECT_TRUE(notice.Texts().first().contains(QLatin1String("is loading the library 'L1'")))
                << notice.Texts().first().toStdString();
        } else if (c.path == Path::Back) {
            // The server's reason, in words: it ended the session that sat in its transaction
            // without an answer for the session's bound.
            EXPECT_TRUE(boxes.Last().text.contains(
                QLatin1String("was lost: the server ended the session after 2.5 seconds without an answer.")))
                << boxes.Last().text.toStdString();
        } else {
            // No reason from the server: the driver's, its lines one sentence after the other, and
            // only the box's own break before what became of the write.
            const QString text = boxes.Last().text;
            EXPECT_TRUE(text.contains(QLatin1String("was lost: server closed the connection unexpectedly. This probably "
                                                    "means the server terminated abnormally before or while processing "
                                                    "the request.\r\nWhat the command was writing")))
                << text.toStdString();
            EXPECT_EQ(text.count(QLatin1Char('\n')), 1) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1Char('\t'))) << text.toStdString();
        }
        EXPECT_EQ(messages.Containing(QStringLiteral("database not open")), QStringList());
        EXPECT_FALSE(member.isOpen());
        EXPECT_FALSE(SqlTransaction::InTransaction(member));
        test::EndTheCommand();
    }
}

} // namespace
} // namespace korvane
