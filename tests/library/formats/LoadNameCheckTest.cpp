// The check a library load makes before it commits: a name it added that another library's load
// has stored and committed meanwhile is found (the load then runs again), its own rows are not,
// for part types and decals alike. On a file, whose loads take turns, there is nothing to find.

#include "library/formats/LoadNameCheck.h"

#include "database/Backend.h"
#include "database/SqlHelpers.h"

#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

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

TEST(LoadNameCheck, ANameAnotherLibraryStoredMeanwhileIsFoundOnAServer)
{
    if (test::TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    QString error;
    auto server = test::TempServerDatabase::OfTheSchema(&error);
    ASSERT_TRUE(server) << error.toStdString();
    DbError err;
    QSqlDatabase mine = OpenBackendFile(server->Address(), &err);
    QSqlDatabase other = OpenBackendFile(server->Address(), &err);
    ASSERT_TRUE(mine.isOpen() && other.isOpen()) << err.description.toStdString();
    EXPECT_TRUE(LoadMayRunAgain(mine));
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        SqlTransaction load(mine, LoadScope(kind.kind, QStringLiteral("LibA"), false));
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
    CloseDBConn(mine);
    CloseDBConn(other);
}

TEST(LoadNameCheck, FindsNothingOnAFile)
{
    test::TempBackend file;
    ASSERT_TRUE(file.IsValid());
    if (LoadMayRunAgain(file.Db()))
        GTEST_SKIP() << "the back ends of this run are on the server";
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
