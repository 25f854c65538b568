// The PostgreSQL releases a server back end runs on: an older server is refused when a connection
// is opened on it, naming both versions, before anything is read from or written to it. The
// server's own version is stood in for by the seam of the tests; the server cases skip without a
// test server.

#include "database/Backend.h"
#include "database/ServerRequest.h"
#include "database/ServerSession.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include "support/CommandSteps.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServerOutage.h"
#include "support/TempServerDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

TEST(ServerVersion, ReleasesAreNamedAsPostgreSqlNamesThemAndOlderOnesAreRefused)
{
    const struct {
        int number;
        const char* shown;
        bool refused;
    } cases[] = {
        {90624, "9.6.24", true},
        {130023, "13.23", true},
        {140020, "14.20", true},
        {150000, "15.0", false},
        {150015, "15.15", false},
        {180001, "18.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ServerVersionText(c.number), QString::fromLatin1(c.shown));
        const QString refusal = ServerVersionRefusal(c.number);
        EXPECT_EQ(refusal.isEmpty(), !c.refused);
        if (c.refused) {
            EXPECT_EQ(refusal, QStringLiteral("the server runs PostgreSQL %1, and Korvane needs PostgreSQL 15 or later. "
                                              "Nothing has been changed.")
                                   .arg(QLatin1String(c.shown)));
        }
    }
}

// Every road that opens a connection on a server refuses an older one with the versions: opening
// the back end, making it current (the connection, the current back end and DefaultDB stay as they
// were) and making a new back end in an empty database (no extension, no table is made).
TEST(ServerVersion, AnOlderServerIsRefusedBeforeAnythingIsWritten)
{
    if (test::TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    test::TempServerDatabase empty;
    ASSERT_FALSE(empty.Address().isEmpty()) << empty.ErrorText().toStdString();
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(empty.Address(), &err);
        ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
        EXPECT_GE(ServerVersionNum(db), kOldestServerVersionNum) << "the test server itself is supported";
        CloseDBConn(db);
    }
    const QString address = BackendName(empty.Address());
    const QString refusal = QStringLiteral("Could not connect to the back end '%1': the server runs PostgreSQL 14.20, and "
                                           "Korvane needs PostgreSQL 15 or later. Nothing has been changed.")
                                .arg(address);
    const QString current = Backend::strCurDBPath;
    {
        const ServerVersionStandIn older(140020);
        DbError opened;
        EXPECT_FALSE(OpenBackendFile(empty.Address(), &opened).isOpen());
        EXPECT_EQ(opened.description, refusal);
        DbError made;
        EXPECT_FALSE(CreateBackendFile(empty.Address(), &made).isOpen());
        EXPECT_EQ(made.description, refusal);
        DbError probed;
        EXPECT_FALSE(CanConnectBackendFile(empty.Address(), &probed));
        EXPECT_EQ(probed.description, refusal);
        EXPECT_FALSE(SetCurrentBackEnd(empty.Address()));
        EXPECT_EQ(Backend::strCurDBPath, current);
    }
    DbError err;
    QSqlDatabase db = OpenBackendFile(empty.Address(), &err);
    ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT (SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace), "
                                      "(SELECT count(*) FROM pg_extension WHERE extname = 'citext')"))
                && q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 0);
    EXPECT_EQ(q.value(1).toLongLong(), 0);
    q.finish();
    CloseDBConn(db);
}

// A connection opened again after the server ended its session is checked as at its first open:
// the server that answers now (a restored or moved one, here stood in for) is refused with both
// versions in the one loss box, before its session is set up; the command after the right server
// answers again connects and runs.
TEST(ServerVersion, AConnectionOpenedAgainAfterALossIsCheckedAsAtItsFirstOpen)
{
    if (test::TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    QString error;
    const std::unique_ptr<test::TempServerDatabase> server = test::TempServerDatabase::OfTheSchema(&error);
    ASSERT_TRUE(server) << error.toStdString();
    ASSERT_TRUE(SetCurrentBackEnd(server->Address()));
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    test::ServerOutage outage(server->Address());
    ASSERT_TRUE(outage.EndSessions());
    test::EndTheCommand();
    {
        const ServerVersionStandIn older(140020);
        DbError err;
        EXPECT_FALSE(RunStatement(adoConn(), QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('older', 'x')"), {},
                                  &err));
        EXPECT_TRUE(err.alreadySaid) << err.description.toStdString();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
        EXPECT_TRUE(boxes.Last().text.contains(QLatin1String("the server runs PostgreSQL 14.20, and Korvane needs "
                                                             "PostgreSQL 15 or later")))
            << boxes.Last().text.toStdString();
        EXPECT_FALSE(adoConn().isOpen());
    }
    test::EndTheCommand();
    DbError err;
    EXPECT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('back', 'x')"), {}, &err))
        << err.description.toStdString();
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm IN ('older', 'back')")).toInt(), 1);
    EXPECT_EQ(boxes.Count(), 1);
    ReleaseSharedConnection();
}

} // namespace
} // namespace korvane
