// A new, empty SQLite file made and opened through the back-end access layer.

#include "database/Backend.h"
#include "database/SqlHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The first connection is closed before the path is opened again, so the second half tests the
// file on disk and not a handle left open.
TEST(CreateBackendFile, MakesAnEmptySqliteFileOpenedLikeEveryBackEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("target.mdb"));
    DbError err;
    QSqlDatabase db = CreateBackendFile(path, &err);
    ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
    EXPECT_EQ(QueryScalar(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(QueryScalar(db, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt(), 0);
    EXPECT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE t (a TEXT)")));
    CloseDBConn(db);

    QSqlDatabase again = OpenBackendFile(path, &err);
    EXPECT_TRUE(again.isOpen()) << "the file is a back-end file from now on";
    CloseDBConn(again);
}

TEST(CreateBackendFile, RefusesAnExistingFileAndAMissingFolderLeavingNoFile)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.mdb"));
    {
        // The end of this block destroys the QFile, which flushes and closes it, so the seven
        // bytes are on disk before CreateBackendFile meets the path.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    DbError err;
    QSqlDatabase db = CreateBackendFile(existing, &err);
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(err.IsSet());
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing the bytes also catches an opening that truncates the file or writes a header into
    // it, which a check for existence would miss.
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));

    const QString missing = dir.filePath(QStringLiteral("no/such/folder/new.mdb"));
    DbError err2;
    db = CreateBackendFile(missing, &err2);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(err2.description.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
} // namespace korvane
