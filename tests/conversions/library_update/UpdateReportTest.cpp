// The report of a library update run: the box text, the text file and the workbook.

#include "conversions/library_update/UpdateReport.h"

#include "common/workbook/Workbook.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Rows differ only in the part type: for n = 2 they are P1, A, old, new and P2, A, old, new.
QList<QStringList> Differences(int n)
{
    QList<QStringList> differences;
    for (int i = 1; i <= n; ++i)
        differences << QStringList{QStringLiteral("P%1").arg(i), QStringLiteral("A"), QStringLiteral("old"), QStringLiteral("new")};
    return differences;
}

// The line breaks stand between the lines only, so the expected text ends right after the last
// difference.
QString Shown(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("P%1: A 'old' -> 'new'").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// Each difference is one line that reads whole however long its names are (columns of tab stops
// slipped under a long part type name), all of them up to 20 and the first 20 beyond.
TEST(UpdateReportTest, TheBoxShowsAllUpToTwentyDifferencesAndTheFirstTwentyBeyond)
{
    const QString all = QStringLiteral(". Click 'Yes' to show the complete list\r\n");
    const QString more = QStringLiteral("is longer than 20. Click 'Yes' to show the complete list\r\n20 shown:\r\n");
    // Twenty and twenty-one lie on either side of the limit, and both expect Shown(20), so P21
    // must be missing from the text. The comparison is exact, spaces included.
    const struct {
        const char* what;
        QList<QStringList> differences;
        bool update;
        QString text;
    } cases[] = {
        {"twenty compared", Differences(20), false, QStringLiteral("List of  Parttypes with differences ") + all + Shown(20)},
        {"twenty-one compared", Differences(21), false, QStringLiteral("List of  Parttypes with differences ") + more + Shown(20)},
        {"twenty-one updated", Differences(21), true, QStringLiteral("List of updated Parttypes ") + more + Shown(20)},
        {"long names and an empty value",
         {{QStringLiteral("RES_0603_10K_1%_THICKFILM_AEC-Q200"), QStringLiteral("Manufacturer Part Number"), QString(),
           QStringLiteral("RC0603FR-0710KL")},
          {QStringLiteral("R1"), QStringLiteral("Value"), QStringLiteral("10k"), QStringLiteral("10 k")}},
         true,
         QStringLiteral("List of updated Parttypes") + all
             + QStringLiteral("RES_0603_10K_1%_THICKFILM_AEC-Q200: Manufacturer Part Number '' -> 'RC0603FR-0710KL'\r\n"
                              "R1: Value '10k' -> '10 k'")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateReportBoxText(c.differences, c.update), c.text) << c.what;
}

TEST(UpdateReportTest, TheFilesGoToNumberZeroOrTheNextFreeNumber)
{
    // The report paths are the same for each run, so leftovers would shift the numbers. Both a
    // file and a folder are removed, as a run that stopped early may have left the folder made
    // below.
    for (int n = 0; n < 3; ++n) {
        QFile::remove(UpdateReportPath(n));
        QDir(UpdateReportPath(n)).removeRecursively();
        QFile::remove(UpdateReportPath(n).replace(QStringLiteral(".txt"), QStringLiteral(".xlsx")));
    }
    // The text file gets the lines as they stand, each ended by CR LF, while the workbook gets the
    // separate fields. The third field holds a tab, which would split it in two if the cells were
    // cut from a joined line.
    const QStringList lines{kUpdateReportHeader, QStringLiteral("P1\tA\ta\tb")};
    const QList<QStringList> fields{kUpdateReportHeader.split(QLatin1Char('\t')), {"P1", "A", "a\tb", "c"}};
    QString text;
    QString book;
    ASSERT_TRUE(WriteUpdateReport(lines, fields, text, book));
    EXPECT_EQ(text, UpdateReportPath(0));
    EXPECT_EQ(test::ReadBytes(text), QByteArray("Parttype\tAttribute\tOld value\tNew value\r\nP1\tA\ta\tb\r\n"));
    workbook::Workbook report;
    QString error;
    ASSERT_TRUE(report.open(book, error)) << error.toStdString();
    // Rows and columns count from 1 and the titles fill row 1, so (2, 3) is the old value of the
    // first difference and (1, 4) the last title.
    EXPECT_EQ(report.activeSheet()->text(2, 3), QStringLiteral("a\tb"));
    EXPECT_EQ(report.activeSheet()->text(1, 4), QStringLiteral("New value"));
    EXPECT_EQ(report.activeSheet()->columnWidth(3), 30);

    // Number 0 cannot be replaced (a folder of that name): number 1.
    QFile::remove(UpdateReportPath(0));
    // The text file had to go first, since no folder can be made where a file of that name stands.
    ASSERT_TRUE(QDir().mkpath(UpdateReportPath(0)));
    ASSERT_TRUE(WriteUpdateReport(lines, fields, text, book));
    EXPECT_EQ(text, UpdateReportPath(1));
    // Left behind, the folder would keep later reports off number 0, and QFile::remove does not
    // delete a folder.
    QDir(UpdateReportPath(0)).removeRecursively();
}

} // namespace
} // namespace korvane
