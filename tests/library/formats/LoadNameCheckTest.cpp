// The check a library load makes before it commits: a name it added that another library's load
// has stored and committed meanwhile is found (the load then runs again), its own rows are not,
// for part types and decals alike. On a file, whose loads take turns, there is nothing to find.
// The load's run itself: once more, from the start and holding the names lock, when a name was
// taken; once on a file; nothing stored when a run fails.

#include "library/formats/LoadNameCheck.h"

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"

#include "support/TempBackend.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TempServerDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvane {
namespace {

struct Kind {
    const char* name;
    LibraryKind kind;
    const char* insert;   // a row of :name in library :library
};

const Kind kKinds[] = {
    {"part types", LibraryKind::PartTypes, "INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES (:name, :library)"},
    {"decals", LibraryKind::Decals, "INSERT INTO QX_PCB_Decals (DecalName, LibraryName) VALUES (:name, :library)"},
};

qint64 Insert(const QSqlDatabase& db, const Kind& kind, const QString& name, const QString& library)
{
    QSqlQuery q(db);
    EXPECT_TRUE(RunQuery(q, QString::fromLatin1(kind.insert), {{QStringLiteral(":name"), name}, {QStringLiteral(":library"), library}}));
    return q.lastInsertId().toLongLong();
}

// A back end of the schema on the test server, with the load's connection and another user's.
class LoadNameCheckOnAServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        QString error;
        server = test::TempServerDatabase::OfTheSchema(&error);
        ASSERT_TRUE(server) << error.toStdString();
        mine = OpenBackendFile(server->Address(), &err);
        other = OpenBackendFile(server->Address(), &err);
        ASSERT_TRUE(mine.isOpen() && other.isOpen()) << err.description.toStdString();
    }
    void TearDown() override
    {
        if (mine.isValid())
            CloseDBConn(mine);
        if (other.isValid())
            CloseDBConn(other);
    }
    std::unique_ptr<test::TempServerDatabase> server;
    QSqlDatabase mine;
    QSqlDatabase other;
    DbError err;
};

TEST_F(LoadNameCheckOnAServer, ANameAnotherLibraryStoredMeanwhileIsFound)
{
    EXPECT_TRUE(LoadMayRunAgain(mine));
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        SqlTransaction load(mine, WriteScope::LibraryLoad(kind.kind, QStringLiteral("LibA")));
        ASSERT_TRUE(load.IsActive());
        QList<AddedName> added;
        for (const char* name : {"N1", "Taken", "N2"})
            added.append({QString::fromLatin1(name), Insert(mine, kind, QString::fromLatin1(name), QStringLiteral("LibA"))});
        bool taken = true;
        ASSERT_TRUE(CheckAddedNames(mine, kind.kind, added, taken, &err)) << err.description.toStdString();
        EXPECT_FALSE(taken) << "its own rows";
        // Another library's load commits one of the names (in another letter case) meanwhile.
        Insert(other, kind, QStringLiteral("TAKEN"), QStringLiteral("LibB"));
        ASSERT_TRUE(CheckAddedNames(mine, kind.kind, added, taken, &err)) << err.description.toStdString();
        EXPECT_TRUE(taken);
    }
}

QStringList NamesOf(const QSqlDatabase& db, const Kind& kind, const QString& library)
{
    const bool decals = kind.kind == LibraryKind::Decals;
    QSqlQuery q(db);
    EXPECT_TRUE(RunQuery(q, decals ? QStringLiteral("SELECT DecalName FROM QX_PCB_Decals WHERE LibraryName = :library ORDER BY DecalName")
                                   : QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE `QX_LIBRARY NAME` = :library ORDER BY QX_PTypeName"),
                         {{QStringLiteral(":library"), library}}));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// A load of "N1" and "Taken" into LibA that drops a name another library holds, as the library
// writers do; `meanwhile` runs once, after the first run's rows are written.
struct ScriptedLoad {
    ScriptedLoad(const Kind& load, const QSqlDatabase& on, std::function<void()> then = {}, bool failing = false)
        : kind(load), db(on), meanwhile(std::move(then)), fails(failing)
    {
    }
    const Kind& kind;
    QSqlDatabase db;
    std::function<void()> meanwhile;
    bool fails = false;
    QList<AddedName> added;
    QList<qsizetype> locksHeld;   // per run, the write locks the load held while it wrote
    int again = 0;
    std::function<void()> onAgain;   // runs when the load starts again

    bool Run(DbError* err)
    {
        return RunLibraryLoad(
            db, kind.kind, QStringLiteral("LibA"), WriteScope::LibraryLoad(kind.kind, QStringLiteral("LibA")),
            [&](DbError* e) {
                locksHeld << HeldWriteLockCount(db);
                for (const char* name : {"N1", "Taken"}) {
                    const QString n = QString::fromLatin1(name);
                    if (NamesOf(db, kind, QStringLiteral("LibB")).contains(n, Qt::CaseInsensitive))
                        continue;
                    added.append({n, Insert(db, kind, n, QStringLiteral("LibA"))});
                }
                if (meanwhile) {
                    meanwhile();
                    meanwhile = nullptr;
                }
                if (fails)
                    e->description = QStringLiteral("refused");
                return !fails;
            },
            [&] { return added; },
            [&] {
                ++again;
                added.clear();
                if (onAgain)
                    onAgain();
            },
            err);
    }
};

TEST_F(LoadNameCheckOnAServer, ALoadWhoseNameWasTakenMeanwhileRunsOnceMoreHoldingTheNamesLock)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ScriptedLoad load(kind, mine, [&] { Insert(other, kind, QStringLiteral("TAKEN"), QStringLiteral("LibB")); });
        ASSERT_TRUE(load.Run(&err)) << err.description.toStdString();
        EXPECT_EQ(load.again, 1);
        ASSERT_EQ(load.locksHeld.size(), 2);
        EXPECT_EQ(load.locksHeld.at(1), load.locksHeld.at(0) + 1) << "the second run holds the names lock too";
        EXPECT_EQ(NamesOf(other, kind, QStringLiteral("LibA")), QStringList{QStringLiteral("N1")})
            << "the first run's rows are gone, the taken name dropped";
        EXPECT_FALSE(SqlTransaction::InTransaction(mine));

        // A run that fails stores nothing.
        ScriptedLoad failing(kind, mine, {}, true);
        EXPECT_FALSE(failing.Run(&err));
        EXPECT_EQ(err.description, QStringLiteral("refused"));
        EXPECT_EQ(failing.locksHeld.size(), 1);
        EXPECT_EQ(NamesOf(other, kind, QStringLiteral("LibA")), QStringList{QStringLiteral("N1")});
        err = DbError();
    }
}

// A second run that cannot begin (its user cancelled the wait for the names lock another user's
// load holds) is a failed load: false, and nothing of the first run stored.
TEST_F(LoadNameCheckOnAServer, ASecondRunThatCannotBeginIsAFailedLoad)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::optional<SqlTransaction> holding;
        ScriptedLoad load(kind, mine, [&] { Insert(other, kind, QStringLiteral("TAKEN"), QStringLiteral("LibB")); });
        load.onAgain = [&] {
            holding.emplace(other, WriteScope({WriteLock::Names(kind.kind)}, QStringLiteral("loading a library")));
            ASSERT_TRUE(holding->IsActive());
        };
        test::ScriptedWaitNotice notice;
        notice.CancelAt(1);
        EXPECT_FALSE(load.Run(&err));
        EXPECT_TRUE(err.cancelled);
        EXPECT_EQ(load.again, 1);
        EXPECT_EQ(load.locksHeld.size(), 1) << "the second run wrote nothing";
        holding.reset();
        EXPECT_TRUE(NamesOf(other, kind, QStringLiteral("LibA")).isEmpty());
        EXPECT_FALSE(SqlTransaction::InTransaction(mine));
        err = DbError();
    }
}

// A back-end file, whose loads take turns.
class LoadNameCheckOnAFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(file.IsValid());
        if (LoadMayRunAgain(file.Db()))
            GTEST_SKIP() << "the back ends of this run are on the server";
    }
    test::TempBackend file;
};

TEST_F(LoadNameCheckOnAFile, ALoadRunsOnce)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // On a file no other load writes meanwhile; a name another library holds is dropped at once.
        Insert(file.Db(), kind, QStringLiteral("TAKEN"), QStringLiteral("LibB"));
        ScriptedLoad load(kind, file.Db());
        DbError err;
        ASSERT_TRUE(load.Run(&err)) << err.description.toStdString();
        EXPECT_EQ(load.again, 0);
        EXPECT_EQ(load.locksHeld.size(), 1);
        EXPECT_EQ(NamesOf(file.Db(), kind, QStringLiteral("LibA")), QStringList{QStringLiteral("N1")});

        ScriptedLoad failing(kind, file.Db(), {}, true);
        EXPECT_FALSE(failing.Run(&err));
        EXPECT_EQ(NamesOf(file.Db(), kind, QStringLiteral("LibA")), QStringList{QStringLiteral("N1")})
            << "the failed run's rows are rolled back";
    }
}

TEST_F(LoadNameCheckOnAFile, FindsNothing)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const qint64 key = Insert(file.Db(), kind, QStringLiteral("N1"), QStringLiteral("LibA"));
        Insert(file.Db(), kind, QStringLiteral("N1"), QStringLiteral("LibB"));
        bool taken = true;
        EXPECT_TRUE(CheckAddedNames(file.Db(), kind.kind, {{QStringLiteral("N1"), key}}, taken));
        EXPECT_FALSE(taken);
    }
}

} // namespace
} // namespace korvane
