// The folder maker that creates the missing folders above the one asked for.

#include "common/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(FolderMaker, MakesEveryMissingParentAndTakesAnExistingFolder)
{
    QTemporaryDir dir;
    // Neither "projects" nor "DXlibs" exists yet, so the one-level maker has no parent to put
    // "maps" in. It has to be tried first: once the parents are there it could no longer fail for
    // that reason.
    const QString deep = dir.filePath(QStringLiteral("projects/DXlibs/maps"));
    EXPECT_FALSE(CreateFolderFso(deep)) << "one level only";
    EXPECT_TRUE(CreateFolderWithParents(deep));
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_TRUE(CreateFolderWithParents(deep)) << "an existing folder is no failure";
    // On Linux a backslash is an ordinary character in a name, so without conversion one folder
    // called "a\b" would appear and the check of "a/b" would fail.
    EXPECT_TRUE(CreateFolderWithParents(dir.filePath(QStringLiteral("a\\b")))) << "backslashes separate";
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("a/b"))).exists());
}

TEST(FolderMaker, RefusesEmptyTextsAndPathsThroughFiles)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening for writing has put an empty file on the disk, so its name is taken: neither a
    // folder of that name nor one below it can be made.
    file.close();
    EXPECT_FALSE(CreateFolderWithParents(QString()));
    EXPECT_FALSE(CreateFolderWithParents(file.fileName()));
    EXPECT_FALSE(CreateFolderWithParents(file.fileName() + QStringLiteral("/sub")));
}

} // namespace
} // namespace korvane
