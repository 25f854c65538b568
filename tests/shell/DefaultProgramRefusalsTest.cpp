// Files the program hands to the desktop's default program: when the desktop refuses one (no
// program for its type), each caller says so in a box instead of going on silently.

#include "common/ExcelSheets.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "conversions/excel_library/ConversionCompare.h"
#include "library/manage/LibDupCheck.h"
#include "reports/frmReportWriter.h"
#include "support/ScriptedDesktop.h"
#include "variants/model/basLayoutMerge.h"
#include "support/ScriptedMessageBox.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

// A table of callers is run against a desktop scripted to refuse and a scripted message box. Each
// lambda drives one entry point until it hands a file or folder over, and returns the piece of
// path that both the desktop's record and the box text must contain, so one loop can judge them
// all. Desktop and boxes are scripted before the call and made anew for each caller, which keeps
// the counts at one.
struct Caller {
    const char* name;
    // Hands a file to the desktop; returns the part of the path the refusal must name.
    std::function<QString(const QString& folder)> open;
};

TEST(DefaultProgramRefusals, EveryCallerSaysARefusalInABox)
{
    // The return value after a refusal differs by caller. The duplicates and conversion reports
    // still return true, while the workbook and the merge report return false; the expectations
    // inside the lambdas pin this down.
    const std::vector<Caller> callers = {
        {"library duplicates report",
         [](const QString& folder) {
             EXPECT_TRUE(WriteDupTextReport({}, folder, QDate(2026, 1, 5)));
             return QStringLiteral("kRV_LibDuplicatesReport.txt");
         }},
        {"Excel conversion report",
         [](const QString&) {
             EXPECT_TRUE(ShowConversionReport({QStringLiteral("no differences")}));
             return QStringLiteral("$$$excelconvreport.txt");
         }},
        {"Report Writer's View",
         [](const QString& folder) {
             // An empty file is enough, since View only has to find something to hand over.
             QFile report(QDir(folder).filePath(QStringLiteral("bom.txt")));
             EXPECT_TRUE(report.open(QIODevice::WriteOnly));
             report.close();
             frmReportWriter writer{Services{}};
             writer.txbSaveFolder = folder;
             writer.txtOutputFile = QStringLiteral("bom.txt");
             writer.cmdView_Click();
             return QStringLiteral("bom.txt");
         }},
        {"workbook shown to the user",
         [](const QString& folder) {
             workbook::Workbook book;
             book.activeSheet()->setText(1, 1, QStringLiteral("x"));
             QString saved, error;
             // False although the file was written: a filled `saved` is how a caller tells a
             // refused opening from a failed write.
             EXPECT_FALSE(workbook::ShowWorkbookToUser(book, QDir(folder).filePath(QStringLiteral("list.xlsx")), saved, error));
             EXPECT_FALSE(saved.isEmpty()) << "the caller sees the workbook was written";
             return QStringLiteral("list.xlsx");
         }},
        {"Excel sheet of a list",
         [](const QString&) {
             EXPECT_FALSE(ArrayToExcelSheet({{QStringLiteral("a"), QStringLiteral("b")}}, 1).isEmpty());
             // The caller chooses no file name here, so only the extension can be compared.
             return QStringLiteral(".xlsx");
         }},
        {"variant merge report",
         [](const QString&) {
             EXPECT_FALSE(ShowReportLines({QStringLiteral("R1\tmissing")}));
             return QStringLiteral("$$$krvreport.txt");
         }},
        {"Report Writer's Explore",
         [](const QString& folder) {
             frmReportWriter writer{Services{}};
             writer.txbSaveFolder = folder;
             writer.cmdExplore_Click();
             // The folder itself is opened, and both the desktop and the box get it with the
             // platform's own separators.
             return QDir::toNativeSeparators(QDir(folder).absolutePath());
         }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        test::ScriptedDesktop desktop;
        // The false is the desktop's answer, the refusal under test.
        desktop.Expect(QString(), false);
        test::ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("with the default program."));
        const QString named = caller.open(folder.path());
        // An assertion rather than an expectation, because front() on an empty list is undefined.
        // The box count below guards Last() in the same way.
        ASSERT_EQ(desktop.Opened().size(), 1);
        EXPECT_TRUE(desktop.Opened().front().contains(named));
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Cannot open \""))) << boxes.Last().text.toStdString();
        // The closing quote follows directly on the name, so the name has to be the end of the
        // path and not just somewhere in it.
        EXPECT_TRUE(boxes.Last().text.contains(named + QStringLiteral("\" with the default program.")))
            << boxes.Last().text.toStdString();
    }
}

} // namespace
} // namespace korvane
