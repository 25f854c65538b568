// The datasheet folders of QX_urlpaths.

#include "browser/UrlPaths.h"

#include "database/SqlHelpers.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks the datasheet folder list against a fresh back end per test, going through the add, list
// and delete functions and looking at the table behind them. The second test drops that table to
// see the failures reported.
class UrlPaths : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString(); }
    test::TempBackend backend;
};

TEST_F(UrlPaths, FoldersAreListedOnceAndDeletedByTheirFirstRow)
{
    EXPECT_TRUE(AddUrlPath(QStringLiteral("/data/b")));
    EXPECT_TRUE(AddUrlPath(QStringLiteral("/data/a")));
    EXPECT_TRUE(AddUrlPath(QStringLiteral("/DATA/B"))) << "listed already, in another case";
    EXPECT_EQ(GetUrlPaths(), (QStringList{"/data/b", "/data/a"}));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT Selected FROM QX_urlpaths WHERE path = '/data/a'")).toInt(), 1);
    // Written straight to the table, this row gets past the check for folders already listed, so
    // '/data/b' now has two rows.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_urlpaths (path) VALUES ('/data/b')")));
    EXPECT_TRUE(DeleteUrlPath(QStringLiteral("/data/b")));
    // Only the older '/data/b' row went; the newer one remains and now sorts after '/data/a'.
    EXPECT_EQ(GetUrlPaths(), (QStringList{"/data/a", "/data/b"}));
    EXPECT_TRUE(DeleteUrlPath(QStringLiteral("/nowhere")));
}

TEST_F(UrlPaths, AFailedReadGivesAnEmptyListAndItsError)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_urlpaths")));
    DbError err;
    EXPECT_TRUE(GetUrlPaths(&err).isEmpty());
    EXPECT_TRUE(err.IsSet());
    DbError addErr;
    EXPECT_FALSE(AddUrlPath(QStringLiteral("/x"), &addErr));
    EXPECT_TRUE(addErr.IsSet());
}

} // namespace
} // namespace korvane
