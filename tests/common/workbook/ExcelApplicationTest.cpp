// Excel as the system reaches it: the source workbook the user chose in this run, or a new one.

#include "common/ExcelApplication.h"
#include "common/RunState.h"
#include "common/workbook/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

class ExcelSessionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Writes a one-cell workbook into the test's own folder and returns its path. The name is
    // fixed, so a second call in the same test would replace the first file.
    QString SavedWorkbook(const QString& text)
    {
        workbook::Workbook book;
        book.activeSheet()->setText(1, 1, text);
        const QString path = dir.filePath(QStringLiteral("source.xlsx"));
        QString error;
        // An EXPECT, because googletest's ASSERT macros cannot be used in a function that returns
        // a value. A failed save is reported and the path is still returned.
        EXPECT_TRUE(book.save(path, error)) << error.toStdString();
        return path;
    }
};

} // namespace

TEST_F(ExcelSessionTest, WithoutASourceWorkbookNothingRunsAndAStartGivesANewVisibleWorkbook)
{
    // The pointer starts out filled, so the test can tell that a failed GetExcelApp leaves the
    // caller's pointer alone and that GetOrStartExcel then replaces it.
    auto before = std::make_shared<ExcelApplication>();
    std::shared_ptr<ExcelApplication> app = before;
    EXPECT_FALSE(IsExcelRunning());
    EXPECT_FALSE(GetExcelApp(app));
    EXPECT_EQ(app, before);

    ASSERT_TRUE(GetOrStartExcel(app));
    ASSERT_NE(app, before);
    ASSERT_NE(app->ActiveWorkbook, nullptr);
    EXPECT_TRUE(app->Visible);
    EXPECT_EQ(app->ActiveWorkbook->sheetNames(), QStringList{QStringLiteral("Sheet1")});
    EXPECT_EQ(app->ActiveWorkbook->fullPath(), QString());
    EXPECT_FALSE(IsExcelRunning()); // starting leaves no source behind
}

TEST_F(ExcelSessionTest, TheChosenSourceWorkbookIsTheRunningExcel)
{
    CurrentRun().strExcelSourceWorkbook = SavedWorkbook(QStringLiteral("OldNm"));
    EXPECT_TRUE(IsExcelRunning());
    std::shared_ptr<ExcelApplication> app;
    ASSERT_TRUE(GetExcelApp(app));
    EXPECT_EQ(app->ActiveWorkbook->activeSheet()->text(1, 1), QStringLiteral("OldNm"));
    EXPECT_FALSE(app->Visible);

    // With a source set, GetOrStartExcel takes the running branch: the path is that of the source,
    // where a newly started workbook has none.
    std::shared_ptr<ExcelApplication> again;
    ASSERT_TRUE(GetOrStartExcel(again));
    EXPECT_EQ(again->ActiveWorkbook->fullPath(), CurrentRun().strExcelSourceWorkbook);
    EXPECT_FALSE(again->Visible); // a running Excel is not made visible
}

TEST_F(ExcelSessionTest, ASourceThatIsGoneOrNoWorkbookDoesNotRun)
{
    // One source exists but holds plain text, the other was never written. Both count as not
    // running, so finding a file at the path is not enough.
    const QString notXlsx = dir.filePath(QStringLiteral("list.xls"));
    QFile f(notXlsx);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    for (const QString& source : {notXlsx, dir.filePath(QStringLiteral("gone.xlsx"))}) {
        CurrentRun().strExcelSourceWorkbook = source;
        std::shared_ptr<ExcelApplication> app;
        EXPECT_FALSE(IsExcelRunning()) << source.toStdString();
        EXPECT_FALSE(GetExcelApp(app));
        EXPECT_EQ(app, nullptr);
        ASSERT_TRUE(GetOrStartExcel(app));
        // Visible tells a new workbook from an opened source, which stays hidden, so this shows
        // that the start fell back to a new one.
        EXPECT_TRUE(app->Visible);
    }
}
