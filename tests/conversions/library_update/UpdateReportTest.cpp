// The report of a library update run: the box text, the text file and the workbook.

#include "conversions/library_update/UpdateReport.h"

#include "common/workbook/Workbook.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QStringList Lines(int differences)
{
    QStringList lines{kUpdateReportHeader};
    for (int i = 1; i <= differences; ++i)
        lines << QStringLiteral("P%1\tA\told\tnew").arg(i);
    return lines;
}

TEST(UpdateReportTest, TheBoxShowsAllUpToTwentyDifferencesAndTheFirstNineteenBeyond)
{
    const QStringList twenty = Lines(20);
    EXPECT_EQ(UpdateReportBoxText(twenty, false),
              QStringLiteral("List of  Parttypes with differences . Click 'Yes' to show the complete list\r\n") + twenty.join(QStringLiteral("\r\n")));
    const QStringList more = Lines(21);
    EXPECT_EQ(UpdateReportBoxText(more, true),
              QStringLiteral("List of updated Parttypesis longer than 20. Click 'Yes' to show the complete list\r\n 20 shown:")
                  + more.mid(0, 20).join(QStringLiteral("\r\n")));
}

TEST(UpdateReportTest, TheFilesGoToNumberZeroOrTheNextFreeNumber)
{
    for (int n = 0; n < 3; ++n) {
        QFile::remove(UpdateReportPath(n));
        QDir(UpdateReportPath(n)).removeRecursively();
        QFile::remove(UpdateReportPath(n).replace(QStringLiteral(".txt"), QStringLiteral(".xlsx")));
    }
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
    EXPECT_EQ(report.activeSheet()->text(2, 3), QStringLiteral("a\tb"));
    EXPECT_EQ(report.activeSheet()->text(1, 4), QStringLiteral("New value"));
    EXPECT_EQ(report.activeSheet()->columnWidth(3), 30);

    // Number 0 cannot be replaced (a folder of that name): number 1.
    QFile::remove(UpdateReportPath(0));
    ASSERT_TRUE(QDir().mkpath(UpdateReportPath(0)));
    ASSERT_TRUE(WriteUpdateReport(lines, fields, text, book));
    EXPECT_EQ(text, UpdateReportPath(1));
    QDir(UpdateReportPath(0)).removeRecursively();
}

} // namespace
} // namespace korvane
