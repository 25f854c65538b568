// Logins that may read a server back end but not write all of it: one that only browses (the
// README's browse-only grants: every table read, nothing written) and one granted the rows of the
// tables without the use of their counters. A write the login has no right to make is refused in
// words naming the login, what it may not do and the role that owns the back end, before anything
// of it reaches the server (no round trip, so no error in the server's log), and its transaction
// leaves nothing; what the login may do goes on. The tests skip without a test server.

#include "database/Backend.h"
#include "database/RowBatch.h"
#include "database/ServerAddress.h"
#include "database/ServerSession.h"

#include "support/DelayingRelay.h"
#include "support/TempServerDatabase.h"
#include "support/TempServerMember.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

class ServerBrowseOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        QString error;
        server = test::TempServerDatabase::OfTheSchema(&error);
        ASSERT_TRUE(server) << error.toStdString();
        DbError err;
        owner = OpenBackendFile(server->Address(), &err);
        ASSERT_TRUE(owner.isOpen()) << err.description.toStdString();
        ASSERT_TRUE(RunStatement(owner, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('R1', 'L1')")));
        ownerRole = QueryScalar(owner, QStringLiteral("SELECT session_user")).toString();
    }
    void TearDown() override { CloseDBConn(owner); }

    // The login's connection to the back end through a relay that counts what reaches the server.
    QSqlDatabase OpenThrough(const test::TempServerMember& login, std::unique_ptr<test::DelayingRelay>& relay)
    {
        ServerAddress parts;
        EXPECT_TRUE(ParseServerAddress(login.Address(), parts));
        relay = std::make_unique<test::DelayingRelay>(parts.host, parts.port > 0 ? parts.port : 5432,
                                                      std::chrono::microseconds(0));
        DbError err;
        QSqlDatabase db = OpenBackendFile(relay->AddressThrough(login.Address()), &err);
        EXPECT_TRUE(db.isOpen()) << err.description.toStdString();
        return db;
    }
    qint64 Count(const QString& sql) { return QueryScalar(owner, sql).toLongLong(); }

    std::unique_ptr<test::TempServerDatabase> server;
    QSqlDatabase owner;
    QString ownerRole;
};

TEST_F(ServerBrowseOnly, AWriteTheLoginMayNotMakeIsRefusedInWordsAndNothingReachesTheServer)
{
    test::TempServerMember browser(server->Address(), test::MemberGrants::BrowseOnly);
    ASSERT_FALSE(browser.Address().isEmpty()) << browser.ErrorText().toStdString();
    std::unique_ptr<test::DelayingRelay> relay;
    QSqlDatabase db = OpenThrough(browser, relay);
    ASSERT_TRUE(db.isOpen());
    // It browses.
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM Parttypes WHERE `QX_LIBRARY NAME` = 'L1'")).toInt(), 1);

    const struct {
        const char* sql;
        const char* mayNot;
        const char* table;
    } cases[] = {
        {"INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('R2', 'L1')", "add rows to", "Parttypes"},
        {"UPDATE Parttypes SET QX_DECAL = 'R0805' WHERE QX_PTypeName = 'R1'", "change rows of", "Parttypes"},
        {"DELETE FROM QX_Attributes WHERE ID_Parttype = 0", "delete rows of", "QX_Attributes"},
        {"INSERT INTO tblDates (dteNm, dte) VALUES ('LibLoad', 'x')", "add rows to", "tblDates"},
    };
    const QString address = ServerConnectionAddress(db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(inTransaction);
            std::unique_ptr<SqlTransaction> tx;
            if (inTransaction) {
                tx = std::make_unique<SqlTransaction>(db, WriteScope::EveryLibrary(QStringLiteral("writing")));
                ASSERT_TRUE(tx->IsActive()) << tx->Error().description.toStdString();
            }
            const long long before = relay->RoundTrips();
            DbError err;
            EXPECT_FALSE(RunStatement(db, QString::fromLatin1(c.sql), {}, &err));
            EXPECT_EQ(relay->RoundTrips(), before) << "nothing of the write reached the server";
            EXPECT_TRUE(err.Refuses(kNoWriteRight));
            EXPECT_TRUE(err.whole);
            EXPECT_EQ(err.description,
                      QStringLiteral("The login '%1' may not %2 the table '%3' of the back end '%4': the role '%5', "
                                     "which owns the back end, has not given it that right.\r\nThe owner or the "
                                     "server's administrator gives a login that writes the rights of a member (the "
                                     "README's \"Sharing a back end\" names the grants); a login that only browses "
                                     "needs none. Nothing of the write was sent, and nothing of its transaction is "
                                     "kept.")
                          .arg(browser.Role(), QLatin1String(c.mayNot), QLatin1String(c.table), address, ownerRole));
        }
    }
    // A prepared write (a load's insert) is refused as it is prepared.
    {
        SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("loading")));
        ASSERT_TRUE(tx.IsActive());
        BatchInsert insert(db);
        DbError err;
        EXPECT_FALSE(insert.Prepare(QStringLiteral("QX_Parttypes_Gates"),
                                    {QStringLiteral("ID_Parttype"), QStringLiteral("GateLine")}, &err));
        EXPECT_TRUE(err.description.contains(QLatin1String("may not add rows to the table 'QX_Parttypes_Gates'")))
            << err.description.toStdString();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = 'LibLoad'")), 0);
    CloseDBConn(db);
}

// A login granted the rows of every table but not the use of their counters writes rows, and is
// refused in words where a write takes keys from a counter in a block (a load's part types), before
// the server is asked for any key.
TEST_F(ServerBrowseOnly, KeysFromACounterTheLoginMayNotUseAreRefusedInWords)
{
    test::TempServerMember rows(server->Address(), test::MemberGrants::RowsWithoutSequences);
    ASSERT_FALSE(rows.Address().isEmpty()) << rows.ErrorText().toStdString();
    std::unique_ptr<test::DelayingRelay> relay;
    QSqlDatabase db = OpenThrough(rows, relay);
    ASSERT_TRUE(db.isOpen());
    DbError err;
    EXPECT_TRUE(RunStatement(db, QStringLiteral("UPDATE Parttypes SET QX_DECAL = 'R0805' WHERE QX_PTypeName = 'R1'"), {}, &err))
        << err.description.toStdString();
    SqlTransaction tx(db, WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("L1")));
    ASSERT_TRUE(tx.IsActive());
    ServerKeys keys(db, QStringLiteral("Parttypes"));
    EXPECT_FALSE(keys.Column().isEmpty());   // the catalogue read
    qint64 key = 0;
    const long long before = relay->RoundTrips();
    EXPECT_FALSE(keys.Next(key, 100, &err));
    EXPECT_EQ(relay->RoundTrips(), before);
    EXPECT_TRUE(err.Refuses(kNoWriteRight));
    EXPECT_TRUE(err.description.startsWith(QStringLiteral("The login '%1' may not take keys from the counter of the table "
                                                          "'Parttypes' of the back end")
                                               .arg(rows.Role())))
        << err.description.toStdString();
    tx.Rollback();
    EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT QX_DECAL FROM Parttypes WHERE QX_PTypeName = 'R1'")).toString(),
              QStringLiteral("R0805"));
    CloseDBConn(db);
}

} // namespace
} // namespace korvane
