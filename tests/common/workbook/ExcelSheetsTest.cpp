// Measuring the active sheet and handing a table to the user as a workbook.

#include "common/ExcelSheets.h"

#include "common/workbook/WorkbookTestFiles.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::workbook::Workbook;

TEST(ExcelSheets, CountExcelColumnRowsStopsAtTheFirstEmptyCell)
{
    Workbook book;
    auto* s = book.activeSheet();
    for (int c = 1; c <= 5; ++c)
        s->setText(1, c, QStringLiteral("Title %1").arg(c));
    s->setText(1, 7, QStringLiteral("After the gap"));
    EXPECT_EQ(CountExcelColumnRows(&book, 1), 5);
    EXPECT_EQ(CountExcelColumnRows(&book, 2), 0);
    EXPECT_EQ(CountExcelColumnRows(nullptr, 1), 0);
}

TEST(ExcelSheets, LastRowAndColumnOfTheActiveSheet)
{
    Workbook book;
    EXPECT_EQ(GetExcelLastRow(&book), 1);
    EXPECT_EQ(GetExcelLastColumn(&book, 1), 1);
    auto* s = book.activeSheet();
    for (int r = 1; r <= 10; ++r)
        s->setNumber(r, 1, r);
    s->setText(70000, 1, QStringLiteral("below the old limit"));
    s->setText(3, 300, QStringLiteral("right of the old limit"));
    s->setText(4, 2, QStringLiteral("B only")); // column A decides the last row
    s->setText(80000, 2, QStringLiteral("B only"));
    EXPECT_EQ(GetExcelLastRow(&book), 70000);
    EXPECT_EQ(GetExcelLastColumn(&book, 3), 300);
    EXPECT_EQ(GetExcelLastColumn(&book, 4), 2);
    EXPECT_EQ(GetExcelLastColumn(&book, 5), 1);
}

TEST(ExcelSheets, ExcelHasWorkbooksOnlyWithALoadedWorkbook)
{
    EXPECT_FALSE(ExcelHasWorkbooks(nullptr));
    Workbook book;
    EXPECT_TRUE(ExcelHasWorkbooks(&book));
}

TEST(ExcelSheets, ArrayToExcelSheetFillsColumnByColumnAndShowsTheFile)
{
    const QList<QStringList> values = {{QStringLiteral("A1"), QStringLiteral("A2")},
                                       {QStringLiteral("B1"), QStringLiteral("B2")},
                                       {QStringLiteral("=C1"), QStringLiteral("007")}};
    for (const qint64 lastRow : {qint64(1), qint64(5), qint64(100000)}) {
        test::ScriptedDesktop desktop;
        desktop.Expect(QStringLiteral(".xlsx"));
        const QString saved = ArrayToExcelSheet(values, lastRow);
        ASSERT_FALSE(saved.isEmpty());
        EXPECT_EQ(desktop.Opened(), QStringList{saved});
        EXPECT_TRUE(saved.startsWith(QDir(qEnvironmentVariable("TEMP")).absolutePath())) << saved.toStdString();
        Workbook book;
        QString error;
        ASSERT_TRUE(book.open(saved, error)) << error.toStdString();
        auto* s = book.activeSheet();
        EXPECT_EQ(s->texts(1, 1, 3, 4),
                  (QList<QStringList>{{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("=C1"), QString()},
                                      {QStringLiteral("A2"), QStringLiteral("B2"), QStringLiteral("007"), QString()},
                                      {QString(), QString(), QString(), QString()}}));
        EXPECT_EQ(s->lastRowInColumn(1), 2);
    }
    // Last row 0 writes only the first row.
    test::ScriptedDesktop desktop;
    desktop.AnswerAll();
    const QString one = ArrayToExcelSheet(values, 0);
    Workbook book;
    QString error;
    ASSERT_TRUE(book.open(one, error));
    EXPECT_EQ(book.activeSheet()->lastRowInColumn(1), 1);
}

TEST(ExcelSheets, ArrayToExcelSheetSaysSoWhenTheWorkbookCannotBeWritten)
{
    const QByteArray temp = qgetenv("TEMP");
    QTemporaryDir dir;
    qputenv("TEMP", QDir(dir.path()).filePath(QStringLiteral("gone")).toLocal8Bit());
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Excel not responding..."));
    test::ScriptedDesktop desktop; // expects no call
    const QString saved = ArrayToExcelSheet({{QStringLiteral("x")}}, 1);
    qputenv("TEMP", temp);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(desktop.Opened().isEmpty());
    EXPECT_EQ(boxes.Count(), 1);
}

TEST(ExcelSheets, ArrayToExcelSheetLeavesARefusedOpenToTheDesktop)
{
    test::ScriptedDesktop desktop;
    desktop.Expect(QStringLiteral(".xlsx"), false);
    const QString saved = ArrayToExcelSheet({{QStringLiteral("x")}}, 1);
    EXPECT_FALSE(saved.isEmpty()); // written, so no "Excel not responding..."
    EXPECT_EQ(desktop.Opened().size(), 1);
}
