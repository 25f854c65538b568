// The name rule and the checks of the target databook.

#include "dxmigration/DxTargetDb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks two helpers separately: one completes a typed databook name, the other tells whether two
// paths lead to the same file on disk. The first needs only strings, the second real files in a
// temporary folder.
TEST(DxTargetDb, NamesWithoutTheMdbEndingGetIt)
{
    const struct {
        const char* typed;
        // The ending matches in either letter case and is kept as typed, so db.MDB stays, while
        // db.mdbx does not count as having it and becomes db.mdbx.mdb.
        const char* stored;
    } cases[] = {{"db", "db.mdb"}, {"db.MDB", "db.MDB"}, {"db.mdbx", "db.mdbx.mdb"}, {"/x/A.Mdb", "/x/A.Mdb"}, {"a.accdb", "a.accdb.mdb"}};
    for (const auto& c : cases)
        EXPECT_EQ(WithMdbExtension(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored)) << c.typed;
}

TEST(DxTargetDb, TheSameFileIsFoundThroughALink)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("backend.mdb"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString link = dir.filePath(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_TRUE(IsSameFile(link, file));
    EXPECT_TRUE(IsSameFile(dir.filePath(QStringLiteral("./backend.mdb")), file));
    // A path with no file behind it, or an empty path, is simply not the same file.
    EXPECT_FALSE(IsSameFile(dir.filePath(QStringLiteral("other.mdb")), file));
    EXPECT_FALSE(IsSameFile(QString(), file));
}

} // namespace
} // namespace korvane
