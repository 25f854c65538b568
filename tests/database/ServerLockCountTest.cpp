// A write of many part types in one transaction (the write-back's time stamps, a chunk of the
// library update) holds a few locks of the server whatever its number of part types: the server
// keeps every session's locks in one table of fixed size, shared by every member. Above a few part
// types it takes the libraries that hold them exclusive, so a member's save of one of them waits
// for it and a save in another library does not; with many libraries it takes every library. A
// server whose table of locks is full refuses the write in words, and nothing of it is kept.
// The cases skip without a test server.

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "database/WriteScopeCheck.h"

#include "support/ScriptedWaitNotice.h"
#include "support/TempServerDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvane {
namespace {

class ServerLockCount : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        QString error;
        server = test::TempServerDatabase::OfTheSchema(&error);
        ASSERT_TRUE(server) << error.toStdString();
        a = Open();
        b = Open();
        breaches = SetWriteRuleBreachHandler([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    }
    void TearDown() override
    {
        SetWriteRuleBreachHandler(breaches);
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
    // `count` part types named PT1, PT2, ... spread over the libraries LIB0 to LIB<libraries - 1>; their keys.
    QList<qint64> AddPartTypes(int count, int libraries)
    {
        EXPECT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) SELECT 'PT' || "
                                                   "CAST(g AS TEXT), 'LIB' || CAST(mod(g, :n) AS TEXT) FROM generate_series(1, "
                                                   ":c) AS g"),
                                 {{QStringLiteral(":n"), libraries}, {QStringLiteral(":c"), count}}));
        QList<qint64> ids;
        QSqlQuery q(a);
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName LIKE 'PT%' ORDER BY QX_ID")));
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }
    qint64 IdOf(const QString& name)
    {
        return QueryScalar(a, QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :n"), {{QStringLiteral(":n"), name}})
            .toLongLong();
    }
    // The advisory locks the session of `db` holds now, as the server counts them.
    static qint64 AdvisoryLocks(const QSqlDatabase& db)
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = pg_backend_pid() AND locktype = 'advisory'"))
            || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }
    // Whether a transaction of `scope` on the other connection waits (it is cancelled at once).
    bool Waits(const WriteScope& scope)
    {
        test::ScriptedWaitNotice notice;
        notice.CancelAt(1);
        SqlTransaction other(b, scope);
        return !other.IsActive() && notice.Waits() > 0;
    }

    std::unique_ptr<test::TempServerDatabase> server;
    QSqlDatabase a;
    QSqlDatabase b;
    std::function<void(const QString&)> breaches;
};

// The locks held while the time stamps of 1,000 and of 10,000 part types are written, and who
// waits for that transaction meanwhile.
TEST_F(ServerLockCount, AWriteOfThousandsOfPartTypesHoldsTensOfLocks)
{
    struct Case {
        const char* name;
        int partTypes;
        int libraries;
        bool everyLibrary; // more libraries than are locked one by one
    } const cases[] = {
        {"1,000 part types of 4 libraries", 1000, 4, false},
        {"10,000 part types of 6 libraries", 10000, 6, false},
        {"1,000 part types of 40 libraries", 1000, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunStatement(a, QStringLiteral("DELETE FROM Parttypes")));
        ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('OTHER', 'ELSEWHERE')")));
        const QList<qint64> ids = AddPartTypes(c.partTypes, c.libraries);
        ASSERT_EQ(ids.size(), c.partTypes);
        {
            SqlTransaction stamps(a, WriteScope::PartTypeEdits(ids));
            ASSERT_TRUE(stamps.IsActive()) << stamps.Error().description.toStdString();
            const qint64 held = AdvisoryLocks(a);
            EXPECT_LE(held, c.everyLibrary ? 2 : 1 + c.libraries);
            EXPECT_GE(held, 1);
            DbError err;
            EXPECT_TRUE(RunStatement(a, QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = '2026-12-17 01:30:00' WHERE "
                                                       "QX_PTypeName LIKE 'PT%'"),
                                     {}, &err))
                << err.description.toStdString();
            {
                // A save of one of them nested in the write holds what it needs already.
                SqlTransaction one(a, WriteScope::PartTypeEdit(ids.last()));
                EXPECT_TRUE(one.IsActive()) << one.Error().description.toStdString();
                EXPECT_TRUE(one.Commit());
            }
            EXPECT_EQ(AdvisoryLocks(a), held);
            // A member's save of one of them waits, one of another library's part type does not
            // unless every library is held.
            EXPECT_TRUE(Waits(WriteScope::PartTypeEdit(ids.first())));
            EXPECT_EQ(Waits(WriteScope::PartTypeEdit(IdOf(QStringLiteral("OTHER")))), c.everyLibrary);
            EXPECT_EQ(Waits(WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("ELSEWHERE"))), c.everyLibrary);
            DbError committed;
            EXPECT_TRUE(stamps.Commit(&committed)) << committed.description.toStdString();
        }
        EXPECT_EQ(QueryScalar(b, QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_TimeStamp = '2026-12-17 01:30:00'"))
                      .toLongLong(),
                  c.partTypes);
    }
}

// A part type moved into another library while the write waited for its libraries brings that
// library's lock too: the write holds the libraries its part types are in when it goes on.
TEST_F(ServerLockCount, APartTypeMovedMeanwhileBringsTheLockOfItsNewLibrary)
{
    const QList<qint64> ids = AddPartTypes(20, 2);
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('OTHER', 'NEW')")));
    const qint64 moved = ids.first();
    auto move = std::make_unique<SqlTransaction>(b, WriteScope::PartTypeEdit(moved).Plus(
                                                        WriteLock::Library(LibraryKind::PartTypes, QStringLiteral("NEW"), true)));
    ASSERT_TRUE(move->IsActive());
    ASSERT_TRUE(RunStatement(b, QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = 'NEW' WHERE QX_ID = :id"),
                             {{QStringLiteral(":id"), moved}}));
    test::ScriptedWaitNotice notice;
    notice.OnFirstWait([&move] {
        EXPECT_TRUE(move->Commit());
        move.reset();
    });
    SqlTransaction stamps(a, WriteScope::PartTypeEdits(ids));
    ASSERT_TRUE(stamps.IsActive()) << stamps.Error().description.toStdString();
    EXPECT_GE(notice.Waits(), 1);
    EXPECT_TRUE(Waits(WriteScope::PartTypeEdit(IdOf(QStringLiteral("OTHER")))));
    EXPECT_TRUE(Waits(WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("new"))));
    EXPECT_LE(AdvisoryLocks(a), 4);
}

// A write of many part types nested in a transaction that holds the general lock, one of them in no
// library: a nested scope cannot take every library in place of that part type's library, so it
// locks the part type itself. A member's save of it waits, as one of the others does; a save in
// another library does not.
TEST_F(ServerLockCount, ANestedWriteOfPartTypesHoldsTheOneInNoLibrary)
{
    const QList<qint64> ids = AddPartTypes(WriteScope::kPartTypesLockedEach + 1, 2);
    ASSERT_TRUE(RunStatement(a, QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = NULL WHERE QX_ID = :id"),
                             {{QStringLiteral(":id"), ids.last()}}));
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('OTHER', 'ELSEWHERE')")));
    SqlTransaction outer(a, WriteScope());
    ASSERT_TRUE(outer.IsActive()) << outer.Error().description.toStdString();
    {
        SqlTransaction stamps(a, WriteScope::PartTypeEdits(ids));
        ASSERT_TRUE(stamps.IsActive()) << stamps.Error().description.toStdString();
        EXPECT_TRUE(Waits(WriteScope::PartTypeEdit(ids.last())));
        EXPECT_TRUE(Waits(WriteScope::PartTypeEdit(ids.first())));
        EXPECT_FALSE(Waits(WriteScope::PartTypeEdit(IdOf(QStringLiteral("OTHER")))));
        EXPECT_LE(AdvisoryLocks(a), 5);
        EXPECT_TRUE(stamps.Commit());
    }
    EXPECT_TRUE(outer.Commit());
}

// The same with many part types in no library: above a few, the nested write holds the library of
// the part types in no library, one lock for any number of them, not a lock of each. A member's
// save of any of them waits, as one of the others does; a save in another library does not. The
// write of their rows is covered.
TEST_F(ServerLockCount, ANestedWriteOfManyPartTypesInNoLibraryHoldsAFewLocks)
{
    struct Case {
        const char* name;
        int partTypes;
        int inNoLibrary; // the last ones
    } const cases[] = {
        {"1,000 part types, all in no library", 1000, 1000},
        {"1,000 part types of 2 libraries, 600 in none", 1000, 600},
        {"one more in no library than are locked each", 20, int(WriteScope::kPartTypesLockedEach) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunStatement(a, QStringLiteral("DELETE FROM Parttypes")));
        const QList<qint64> ids = AddPartTypes(c.partTypes, 2);
        ASSERT_EQ(ids.size(), c.partTypes);
        const QList<qint64> inNone = ids.mid(ids.size() - c.inNoLibrary);
        ASSERT_TRUE(RunStatement(a, QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = NULL WHERE QX_ID >= :first"),
                                 {{QStringLiteral(":first"), inNone.first()}}));
        ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('OTHER', 'ELSEWHERE')")));
        SqlTransaction outer(a, WriteScope());
        ASSERT_TRUE(outer.IsActive()) << outer.Error().description.toStdString();
        const qint64 outerLocks = AdvisoryLocks(a);
        {
            SqlTransaction stamps(a, WriteScope::PartTypeEdits(ids));
            ASSERT_TRUE(stamps.IsActive()) << stamps.Error().description.toStdString();
            // Every library shared, the libraries LIB0 and LIB1 where part types are in them, and the
            // part types in none.
            EXPECT_LE(AdvisoryLocks(a) - outerLocks, 4);
            DbError err;
            EXPECT_TRUE(RunStatement(a, QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = '2026-12-17 01:30:00' WHERE "
                                                       "QX_PTypeName LIKE 'PT%'"),
                                     {}, &err))
                << err.description.toStdString();
            EXPECT_TRUE(Waits(WriteScope::PartTypeEdit(inNone.first())));
            EXPECT_TRUE(Waits(WriteScope::PartTypeEdit(inNone.last())));
            EXPECT_TRUE(Waits(WriteScope::PartTypeEdit(ids.first())));
            EXPECT_FALSE(Waits(WriteScope::PartTypeEdit(IdOf(QStringLiteral("OTHER")))));
            EXPECT_TRUE(stamps.Commit());
        }
        EXPECT_TRUE(outer.Commit());
        EXPECT_EQ(QueryScalar(b, QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_TimeStamp = '2026-12-17 01:30:00'"))
                      .toLongLong(),
                  c.partTypes);
    }
}

// A server whose shared table of locks is full refuses the write (here a trigger raises the
// server's own error, as the lock table does, since filling the table would refuse every other
// session of the test server too): the error says what could not be written, that nothing of it
// was kept and the setting an administrator raises, never the server's own words; and nothing of
// the transaction is kept.
TEST_F(ServerLockCount, AServerOutOfLockSpaceIsSaidInWordsAndNothingIsKept)
{
    const QList<qint64> ids = AddPartTypes(12, 2);
    QSqlQuery raw(a);
    ASSERT_TRUE(raw.exec(QStringLiteral(
        "CREATE FUNCTION full_lock_table() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'out of shared memory' "
        "USING ERRCODE = '53200', HINT = 'You might need to increase max_locks_per_transaction.'; END $$ LANGUAGE plpgsql")))
        << raw.lastError().text().toStdString();
    ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TRIGGER full_lock_table BEFORE INSERT ON \"QX_Attributes\" FOR EACH STATEMENT "
                                        "EXECUTE FUNCTION full_lock_table()")))
        << raw.lastError().text().toStdString();
    DbError err;
    {
        SqlTransaction stamps(a, WriteScope::PartTypeEdits(ids));
        ASSERT_TRUE(stamps.IsActive()) << stamps.Error().description.toStdString();
        ASSERT_TRUE(RunStatement(a, QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = '2026-12-17 01:40:00'")));
        EXPECT_FALSE(RunStatement(a, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                    "VALUES (:p, 'Checked', 'yes')"),
                                  {{QStringLiteral(":p"), ids.first()}}, &err));
    }
    EXPECT_EQ(err.state, QStringLiteral("53200"));
    EXPECT_TRUE(err.whole);
    EXPECT_TRUE(err.description.contains(QLatin1String("could not be written"))) << err.description.toStdString();
    EXPECT_TRUE(err.description.contains(QLatin1String("nothing of it was kept"))) << err.description.toStdString();
    EXPECT_TRUE(err.description.contains(QLatin1String("max_locks_per_transaction"))) << err.description.toStdString();
    EXPECT_FALSE(err.description.contains(QLatin1String("out of shared memory"))) << err.description.toStdString();
    EXPECT_EQ(QueryScalar(b, QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_TimeStamp = '2026-12-17 01:40:00'")).toLongLong(), 0);
    EXPECT_EQ(QueryScalar(b, QStringLiteral("SELECT count(*) FROM QX_Attributes")).toLongLong(), 0);
}

} // namespace
} // namespace korvane
