// Measuring the active sheet and handing a table to the user as a workbook.

#include "common/ExcelSheets.h"

#include "common/Clock.h"

#include "common/workbook/WorkbookTestFiles.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::workbook::Workbook;

// Despite its name, the helper counts across one row: the second argument picks the row, and
// filled cells are counted from column 1 up to the first empty one. Row 1 has texts in columns 1
// to 5 and in 7, so the gap at column 6 ends the count at 5. An empty row and a null workbook both
// give 0.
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
    // An empty sheet measures 1, not 0, so these results alone do not tell whether cell A1 is
    // filled.
    EXPECT_EQ(GetExcelLastRow(&book), 1);
    EXPECT_EQ(GetExcelLastColumn(&book, 1), 1);
    auto* s = book.activeSheet();
    for (int r = 1; r <= 10; ++r)
        s->setNumber(r, 1, r);
    // Row 70000 and column 300 lie past the 65,536 rows and 256 columns of the binary .xls format.
    // The empty rows after row 10 also check that the search finds the last filled cell and does
    // not stop at a gap.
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
    // The outer list holds columns and each inner list one column's cells from the top, so "B1"
    // lands in row 1, column 2. "=C1" and "007" must arrive as texts, not as a formula or the
    // number 7.
    const QList<QStringList> values = {{QStringLiteral("A1"), QStringLiteral("A2")},
                                       {QStringLiteral("B1"), QStringLiteral("B2")},
                                       {QStringLiteral("=C1"), QStringLiteral("007")}};
    // The last row is a zero-based index into the columns: 1 takes both rows exactly, while 5 and
    // 100000 reach past the data and are cut to it, so column 1 ends at sheet row 2 each time.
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
        // The range read is one row and one column larger than the table, so a stray cell written
        // past its edge would show up where an empty string is expected.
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
    // The folder "gone" is never created inside the new temporary directory, so the save has
    // nowhere to write.
    qputenv("TEMP", QDir(dir.path()).filePath(QStringLiteral("gone")).toLocal8Bit());
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Excel not responding..."));
    test::ScriptedDesktop desktop; // expects no call
    const QString saved = ArrayToExcelSheet({{QStringLiteral("x")}}, 1);
    // The variable belongs to the whole process, so it is put back right after the call, before
    // the checks and the tests that follow.
    qputenv("TEMP", temp);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(desktop.Opened().isEmpty());
    EXPECT_EQ(boxes.Count(), 1);
}

TEST(ExcelSheets, ArrayToExcelSheetSaysARefusedOpenInABoxAndKeepsTheWorkbook)
{
    test::ScriptedDesktop desktop;
    desktop.Expect(QStringLiteral(".xlsx"), false);
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("with the default program."));
    const QString saved = ArrayToExcelSheet({{QStringLiteral("x")}}, 1);
    EXPECT_FALSE(saved.isEmpty()); // written, so no "Excel not responding..."
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(desktop.Opened().size(), 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("with the default program."))) << boxes.Last().text.toStdString();
}

namespace {

// A workbook saved by the layer, with its core properties replaced (or removed when `core` is
// empty); the file's path.
QString SavedWithCore(const QTemporaryDir& dir, const QString& name, const QByteArray& core)
{
    const QString plain = dir.filePath(QStringLiteral("plain-") + name);
    Workbook book;
    QString error;
    EXPECT_TRUE(book.save(plain, error)) << error.toStdString();
    test::ZipEntries entries;
    for (const auto& [entry, bytes] : test::ReadZip(plain)) {
        // The new properties go in only in place of an existing entry, so the helper relies on
        // save() having written docProps/core.xml. The other parts are copied as they are,
        // including whatever they say about this one when it is left out.
        if (entry == QLatin1String("docProps/core.xml")) {
            if (!core.isEmpty())
                entries << qMakePair(entry, core);
        } else {
            entries << qMakePair(entry, bytes);
        }
    }
    const QString path = dir.filePath(name);
    EXPECT_TRUE(test::WriteZip(path, entries));
    return path;
}

} // namespace

TEST(ExcelSheets, GetDocPropDateGivesTheLastSaveTimeOrTodayAtMidnight)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(15, 9, 26));
    // The clock is held at an afternoon time so that the fallback, the same day at 00:00, differs
    // from the current time and does not change if the test runs past midnight.
    ScopedNow clock(now);
    const QDateTime today(QDate(2026, 3, 14), QTime(0, 0));
    QTemporaryDir dir;
    // The core properties as LibreOffice Calc writes them.
    const QByteArray libreOffice =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-01-02T08:00:00Z</dcterms:created>"
        "<dc:creator></dc:creator><dc:language>en-US</dc:language>"
        "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2024-05-06T07:08:09Z</dcterms:modified>"
        "<cp:revision>2</cp:revision></cp:coreProperties>";
    Workbook saved, noCore, unreadable;
    QString error;
    ASSERT_TRUE(saved.open(SavedWithCore(dir, QStringLiteral("lo.xlsx"), libreOffice), error)) << error.toStdString();
    ASSERT_TRUE(noCore.open(SavedWithCore(dir, QStringLiteral("nocore.xlsx"), QByteArray()), error))
        << error.toStdString();
    EXPECT_FALSE(unreadable.open(dir.filePath(QStringLiteral("missing.xlsx")), error));
    // The file stores UTC and the expected time is local, so the test holds in any time zone: two
    // hours east of UTC, 07:08:09 becomes 09:08:09.
    const QDateTime stored = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC).toLocalTime();

    // The property name is matched without regard to letter case. "Creation date" is not looked up
    // in the file: it gives today although the file holds a created time of 2024-01-02.
    struct Case {
        const char* what;
        const Workbook* book;
        const char* property;
        QDateTime expected;
    } const cases[] = {
        {"saved by LibreOffice", &saved, "Last save time", stored},
        {"the name in other letter case", &saved, "last save time", stored},
        {"another property", &saved, "Creation date", today},
        {"no core properties", &noCore, "Last save time", today},
        {"a file that could not be read", &unreadable, "Last save time", today},
        {"no workbook", nullptr, "Last save time", today},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDocPropDate(c.book, QLatin1String(c.property)), c.expected) << c.what;
}
