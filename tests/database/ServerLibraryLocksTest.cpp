// The names of libraries as their locks on a server tell them apart: the program takes two names
// for one lock exactly where the server's keys of them are one, whatever the locale of the
// server's database folds (a nested scope's lock held already, the libraries a list of part types
// brings, another connection's locks). Each test makes a back end of its own on the test server
// and skips without one.

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "database/WriteScopeCheck.h"

#include "support/TempServerDatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

// Pairs of library names that differ in letter case: of A to Z, of a letter with an accent, of a
// capital I with a dot (which some locales fold to a plain "i"), of a capital I and a dotless i
// (which a Turkish locale folds the I to), and two libraries.
const struct {
    const char* what;
    const char* held;
    const char* wanted;
} kNamePairs[] = {
    {"A to Z", "GPS_V2", "gps_v2"},
    {"an accented letter", "Bibliothek-Ö", "bibliothek-ö"},
    {"a capital I with a dot", "İ-Lib", "i-lib"},
    {"a capital I and a dotless i (one under a Turkish locale)", "I-Lib", "ı-lib"},
    {"two libraries", "Lib1", "Lib2"},
};

class ServerLibraryLocks : public ::testing::Test {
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
    // Whether the server's keys of the two names are one: what its database's locale folds.
    bool OneOnTheServer(const QString& x, const QString& y)
    {
        return QueryScalar(a, QStringLiteral("SELECT lower(CAST(:x AS text)) = lower(CAST(:y AS text))"),
                           {{QStringLiteral(":x"), x}, {QStringLiteral(":y"), y}})
            .toBool();
    }

    std::unique_ptr<test::TempServerDatabase> server;
    QSqlDatabase a;
    QSqlDatabase b;
};

// A scope nested in a transaction that holds a library's lock: a name the server takes for that
// library is held already, any other is another library's lock, which comes too late in the order
// and is refused.
TEST_F(ServerLibraryLocks, ANestedScopeFindsItsLibraryHeldAsTheServerTellsNames)
{
    for (const auto& pair : kNamePairs) {
        SCOPED_TRACE(pair.what);
        const QString held = QString::fromUtf8(pair.held);
        const QString wanted = QString::fromUtf8(pair.wanted);
        const bool one = OneOnTheServer(held, wanted);
        QStringList breaches;
        const auto previous = SetWriteRuleBreachHandler([&](const QString& text) { breaches << text; });
        {
            SqlTransaction tx(a, WriteScope::LibraryChange(LibraryKind::PartTypes, held));
            ASSERT_TRUE(tx.IsActive());
            const qsizetype count = HeldWriteLockCount(a);
            DbError err;
            EXPECT_EQ(TakeWriteLocks(a, {WriteLock::Library(LibraryKind::PartTypes, wanted)}, QString(), &err), one)
                << err.description.toStdString();
            EXPECT_EQ(HeldWriteLockCount(a), count);
            EXPECT_EQ(breaches.size(), one ? 0 : 1);
        }
        SetWriteRuleBreachHandler(previous);
    }
}

// The libraries of a list of part types: a library the scope names already under another spelling
// is that library's lock where the server's keys are one, and else a lock of its own beside it.
TEST_F(ServerLibraryLocks, TheLibrariesOfAListOfPartTypesAreLockedAsTheServerTellsNames)
{
    for (const auto& pair : kNamePairs) {
        SCOPED_TRACE(pair.what);
        const QString named = QString::fromUtf8(pair.held);
        const QString holding = QString::fromUtf8(pair.wanted);
        ASSERT_TRUE(RunStatement(a, QStringLiteral("DELETE FROM Parttypes")));
        QList<qint64> ids;
        for (int i = 0; i <= WriteScope::kPartTypesLockedEach; ++i) {
            ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES (:n, :l)"),
                                     {{QStringLiteral(":n"), QStringLiteral("P%1").arg(i)}, {QStringLiteral(":l"), holding}}));
            ids << QueryScalar(a, QStringLiteral("SELECT max(QX_ID) FROM Parttypes")).toLongLong();
        }
        WriteScope scope = WriteScope::PartTypeEdits(ids);
        scope.Plus(WriteLock::Library(LibraryKind::PartTypes, named, true));
        SqlTransaction tx(a, scope);
        ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
        // Every library shared, the libraries of the part types, the named one; and the part
        // types' own library where it is another lock.
        EXPECT_EQ(HeldWriteLockCount(a), OneOnTheServer(named, holding) ? 3 : 4);
    }
}

// A write of another connection of this program finds a library's lock held by this program where
// the server's keys are one, and only there.
TEST_F(ServerLibraryLocks, AnotherConnectionsLockIsThisLibrarysWhereTheServersKeysAreOne)
{
    for (const auto& pair : kNamePairs) {
        SCOPED_TRACE(pair.what);
        const QString held = QString::fromUtf8(pair.held);
        const QString wanted = QString::fromUtf8(pair.wanted);
        SqlTransaction tx(a, WriteScope::LibraryChange(LibraryKind::PartTypes, held));
        ASSERT_TRUE(tx.IsActive());
        EXPECT_EQ(HeldByAnotherConnectionOfThisProgram(b, {WriteLock::Library(LibraryKind::PartTypes, wanted)}),
                  OneOnTheServer(held, wanted));
    }
}

// A row written into a library (its library's column set) under the lock of a library spelt
// otherwise: the write check takes it for covered exactly where the server's keys of the two names
// are one, as the locks do, and refuses it, with nothing written, where they are two.
TEST_F(ServerLibraryLocks, TheWriteCheckFindsARowsLibraryHeldAsTheServerTellsNames)
{
    ASSERT_TRUE(RunStatement(a, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES ('P1', 'FROM')")));
    for (const auto& pair : kNamePairs) {
        SCOPED_TRACE(pair.what);
        const QString held = QString::fromUtf8(pair.held);
        const QString wanted = QString::fromUtf8(pair.wanted);
        const bool one = OneOnTheServer(held, wanted);
        QStringList breaches;
        const auto previous = SetWriteRuleBreachHandler([&](const QString& text) { breaches << text; });
        {
            SqlTransaction tx(a, WriteScope::LibraryChange(LibraryKind::PartTypes, held));
            ASSERT_TRUE(tx.IsActive());
            DbError err;
            EXPECT_EQ(RunStatement(a, QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = :lib WHERE QX_PTypeName = 'P1'"),
                                   {{QStringLiteral(":lib"), wanted}}, &err),
                      one)
                << err.description.toStdString();
            EXPECT_EQ(breaches.size(), one ? 0 : 1);
            if (!one) {
                EXPECT_EQ(QueryScalar(a, QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_PTypeName = 'P1'")).toString(),
                          QStringLiteral("FROM"));
            }
        }
        SetWriteRuleBreachHandler(previous);
    }
}

} // namespace
} // namespace korvane
