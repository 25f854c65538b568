// The counts and the latest loaded design that the main window shows of the current back end.

#include "database/BackendSummary.h"

#include "support/TempBackend.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Reads the summary figures of the current back end through ReadBackendCounts and
// GetLatestLoadedDesign, which return success and fill variables the caller passes in. TempBackend
// supplies an empty back end, so each test first sees the result without rows or sets up its own.
// On failure the caller's counts must stay as they were.
TEST(BackendSummary, CountsPartTypesDecalsAndLibraryNames)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    BackendCounts counts;
    ASSERT_TRUE(ReadBackendCounts(counts));
    EXPECT_EQ(counts.parttypes, 0);
    EXPECT_EQ(counts.decals, 0);
    EXPECT_EQ(counts.libraries, 0);

    // Library names compare as the column does (without case); a part type without one is one more.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES "
                                       "('R1', 'res'), ('R2', 'RES'), ('C1', 'cap'), ('X1', NULL)")));
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Decals (QX_DECAL) VALUES ('0402'), ('0603')")));
    ASSERT_TRUE(ReadBackendCounts(counts));
    EXPECT_EQ(counts.parttypes, 4);
    EXPECT_EQ(counts.decals, 2);
    // 'res' and 'RES' make one library, 'cap' the second and the NULL the third. A plain
    // COUNT(DISTINCT) skips NULL and would give 2.
    EXPECT_EQ(counts.libraries, 3);
}

TEST(BackendSummary, AClosedBackEndReportsTheErrorAndKeepsTheCounts)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    // The three start values differ from zero and from each other, so a reset or a mix-up of
    // fields would show.
    BackendCounts counts{7, 8, 9};
    ReleaseSharedConnection();
    DbError err;
    EXPECT_FALSE(ReadBackendCounts(counts, &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_EQ(counts.parttypes, 7);
    EXPECT_EQ(counts.decals, 8);
    EXPECT_EQ(counts.libraries, 9);
}

TEST(BackendSummary, LatestLoadedDesignIsTheNewestImport)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    QString file;
    QDateTime date;
    // With no design loaded there is no latest one, and the function reports this by returning
    // false.
    EXPECT_FALSE(GetLatestLoadedDesign(file, date));

    const QString insert = QStringLiteral("INSERT INTO QX_MG_design_table (DesignFileName, FileDate, ImportDate) "
                                          "VALUES (:f, :d, :i)");
    ASSERT_TRUE(be.Exec(insert, {{QStringLiteral(":f"), QStringLiteral("old.sch")},
                                 {QStringLiteral(":d"), QStringLiteral("2020-01-01T10:00:00")},
                                 {QStringLiteral(":i"), QStringLiteral("2024-01-01T10:00:00")}}));
    ASSERT_TRUE(be.Exec(insert, {{QStringLiteral(":f"), QStringLiteral("new.sch")},
                                 {QStringLiteral(":d"), QStringLiteral("2021-03-04T05:06:07")},
                                 {QStringLiteral(":i"), QStringLiteral("2024-06-01T10:00:00")}}));
    ASSERT_TRUE(GetLatestLoadedDesign(file, date));
    EXPECT_EQ(file, QStringLiteral("new.sch"));
    // The date handed back is the file's own, FileDate, while ImportDate decides which design is
    // the latest. For new.sch that is 4 March 2021, not the import day of 1 June 2024.
    EXPECT_EQ(date, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
}

} // namespace
} // namespace korvane::test
