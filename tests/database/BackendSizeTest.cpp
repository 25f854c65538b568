// The rows the size allowance is reckoned from, and compaction of the current back end.

#include "database/BackendSize.h"

#include "database/WriteLocks.h"
#include "support/TempBackend.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Checks the row count used for the size allowance and the shrinking of the back-end file. Neither
// CountSizeCheckRows nor CompactBackend is handed a connection: they work on the current back end,
// which TempBackend sets up and ReleaseSharedConnection takes away.
TEST(BackendSize, CountsTheRowsOfTheThreeTables)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    EXPECT_EQ(CountSizeCheckRows(), 0);
    ASSERT_TRUE(be.ExecScript(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('R1'), ('R2');\n"
                                             "INSERT INTO QX_Attributes (AttributeName) VALUES ('a'), ('b'), ('c');\n"
                                             "INSERT INTO QX_MG_parts_table (Decal) VALUES ('0402');\n"
                                             "INSERT INTO Decals (QX_DECAL) VALUES ('0603');\n")));
    // Two part types, three attributes and one parts-table row make 6.
    EXPECT_EQ(CountSizeCheckRows(), 6); // decals are not counted

    // A table that cannot be read counts nothing (renamed away: views on it keep it on a server).
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table RENAME TO QX_MG_parts_gone")));
    // Losing the table with one row gives 6 - 1 = 5; the other two still count.
    EXPECT_EQ(CountSizeCheckRows(), 5);
}

TEST(BackendSize, CompactionGivesTheSpaceOfDeletedRowsBackOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    {
        // The values alone come to 2000 x 400 = 800,000 characters, enough for the file to shrink
        // visibly later. The block ends the transaction before the DELETE.
        SqlTransaction tx(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (AttributeName, AttributeValue) VALUES "
                                               "('n', :v)"),
                                {{QStringLiteral(":v"), QString(400, u'x')}}));
        ASSERT_TRUE(tx.Commit());
    }
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_Attributes")));
    // Moves the log's pages into the main file first, so that the size taken next covers all the
    // data. Deleted rows by default leave free pages behind, which only compaction returns.
    ASSERT_TRUE(be.Exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    const qint64 before = QFileInfo(be.Path()).size();

    DbError err;
    ASSERT_TRUE(CompactBackend(&err)) << err.description.toStdString();
    EXPECT_LT(QFileInfo(be.Path()).size(), before);
    // QFileInfo gives size 0 for a missing file as well, so a removed log passes like an emptied
    // one.
    EXPECT_EQ(QFileInfo(be.Path() + QStringLiteral("-wal")).size(), 0) << "the log is folded into the file";
    EXPECT_TRUE(adoConn().isOpen());

    ReleaseSharedConnection();
    EXPECT_FALSE(CompactBackend(&err));
    EXPECT_TRUE(err.IsSet());
}

} // namespace
} // namespace korvane::test
