// Writing workbooks: values that stay what they were written as, styles, widths, saving.

#include "common/Clock.h"
#include "common/workbook/NumberFormats.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/WorkbookTestFiles.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

using namespace korvane::workbook;

namespace {

// Each test has its own temporary folder, removed along with the fixture object, so tests can
// reuse names such as out.xlsx without meeting each other's files.
class WorkbookWrite : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const char* name) { return dir_.filePath(QLatin1String(name)); }
    // Saves and opens the result again.
    void RoundTrip(Workbook& book, Workbook& again, const char* name = "out.xlsx")
    {
        // The ASSERT macros need a function returning void, so the reopened workbook comes back
        // through the `again` parameter. A failure here leaves this helper, not the calling test.
        QString error;
        ASSERT_TRUE(book.save(Path(name), error)) << error.toStdString();
        ASSERT_TRUE(again.open(Path(name), error)) << error.toStdString();
    }
    QByteArray Part(const char* file, const char* part)
    {
        // Unpacks the saved file on each call, so it sees what is on the disk and not the workbook
        // in memory. A missing file or part comes back as an empty array.
        return korvane::test::ReadZip(Path(file))[QLatin1String(part)];
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(WorkbookWrite, NewWorkbookHasOneActiveSheet)
{
    Workbook book;
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    ASSERT_NE(book.activeSheet(), nullptr);
    EXPECT_EQ(book.activeSheet()->name(), QStringLiteral("Sheet1"));
    // A workbook that has not been saved has no file name. Saving gives it the path of the written
    // file, as the fullPath check below shows.
    EXPECT_TRUE(book.name().isEmpty());
    Workbook again;
    RoundTrip(book, again);
    EXPECT_EQ(again.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    EXPECT_EQ(again.name(), QStringLiteral("out.xlsx"));
    EXPECT_EQ(book.fullPath(), Path("out.xlsx"));
}

TEST_F(WorkbookWrite, TextStaysTextAndValuesKeepTheirKind)
{
    // Each text tempts a writer or reader to change it: "01" could lose its zero, "1E5" become a
    // number and "=A1" a formula. Outer spaces and the line break can get lost in XML, and the
    // bell character is not allowed there at all. "_x0041_" looks like the format's own escape for
    // "A", so it comes back intact only if it is escaped itself.
    const QStringList texts = {QStringLiteral("01"),   QStringLiteral("1E5"),   QStringLiteral("=A1"),
                               QStringLiteral("-5 mm"), QStringLiteral("+3"),    QStringLiteral("@home"),
                               QStringLiteral("  x "), QStringLiteral("a<b>&\"c\""), QStringLiteral("line1\nline2"),
                               QStringLiteral("tab\tbell\x07"), QString::fromUtf8("Ωμ 10µF"),
                               QStringLiteral("_x0041_ stays")};
    Workbook book;
    Worksheet* s = book.activeSheet();
    for (int i = 0; i < texts.size(); ++i)
        s->setText(i + 1, 1, texts[i]);
    s->setNumber(1, 2, 2.5);
    s->setNumber(2, 2, 0.1 + 0.2);
    s->setDate(3, 2, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    // As a fraction of a day this time is 49530/86400, which has no exact binary form, yet the
    // check below expects the very same second back.
    s->setDate(4, 2, QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)));
    // The leading "=" is accepted on input but is not part of the stored formula, which reads back
    // as SUM(B1:B2).
    s->setFormula(5, 2, QStringLiteral("=SUM(B1:B2)"));

    Workbook again;
    RoundTrip(book, again);
    Worksheet* r = again.activeSheet();
    for (int i = 0; i < texts.size(); ++i) {
        const CellValue v = r->value(i + 1, 1);
        // The kind is checked as well as the text, because a cell turned into a number or formula
        // could still display the same characters.
        EXPECT_EQ(v.kind, CellValue::Kind::String) << texts[i].toStdString();
        EXPECT_EQ(v.text, texts[i]);
        EXPECT_TRUE(v.formula.isEmpty());
    }
    EXPECT_EQ(r->value(1, 2).kind, CellValue::Kind::Number);
    EXPECT_DOUBLE_EQ(r->value(2, 2).number, 0.1 + 0.2);
    EXPECT_EQ(r->value(3, 2).kind, CellValue::Kind::Date);
    EXPECT_EQ(r->value(4, 2).date, QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)));
    // No format was set here; setDate chose one that shows the time because the value has a time
    // of day.
    EXPECT_EQ(r->numberFormat(4, 2), QStringLiteral("m/d/yy h:mm"));
    EXPECT_EQ(r->value(5, 2).formula, QStringLiteral("SUM(B1:B2)"));
    // Asks the spreadsheet program to recalculate on opening, so that a formula set here gets its
    // result there.
    EXPECT_TRUE(Part("out.xlsx", "xl/workbook.xml").contains("fullCalcOnLoad=\"1\""));
}

TEST_F(WorkbookWrite, NumbersWithoutAValueBecomeErrorCells)
{
    // "nan" or "inf" in a number cell makes other readers refuse the whole file.
    const double cases[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    Workbook book;
    Worksheet* s = book.activeSheet();
    for (int i = 0; i < int(std::size(cases)); ++i)
        s->setNumber(i + 1, 1, cases[i]);
    // An ordinary number further down shows that the error handling leaves other cells alone.
    s->setNumber(9, 1, 1.5);
    Workbook again;
    RoundTrip(book, again);
    // Lower case catches spellings such as "NaN" and "INF" too. The whole part is searched, so
    // text added to this test must not contain those letters.
    const QByteArray sheet = Part("out.xlsx", "xl/worksheets/sheet1.xml").toLower();
    EXPECT_FALSE(sheet.contains("nan")) << sheet.constData();
    EXPECT_FALSE(sheet.contains("inf")) << sheet.constData();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const CellValue v = again.activeSheet()->value(i + 1, 1);
        EXPECT_EQ(v.kind, CellValue::Kind::Error) << cases[i];
        EXPECT_EQ(v.text, QStringLiteral("#NUM!")) << cases[i];
        // The source workbook already shows the error before any reload, so the replacement is
        // part of the cell's value and not something done while saving.
        EXPECT_EQ(s->text(i + 1, 1), QStringLiteral("#NUM!")) << cases[i];
    }
    EXPECT_DOUBLE_EQ(again.activeSheet()->value(9, 1).number, 1.5);
}

TEST_F(WorkbookWrite, CharactersXmlCannotCarryAreEscapedAndComeBack)
{
    // XML parsers turn a carriage return, alone or before a line feed, into a line feed, so it
    // needs an escape while the line feed can stay. U+FFFE and U+FFFF are not XML characters, and
    // half a surrogate pair cannot be encoded in UTF-8. A complete pair is one valid character and
    // must be written without an escape.
    struct Case {
        QString text;
        const char* written; // in the sheet part
    } cases[] = {
        {QStringLiteral("a\rb"), "a_x000D_b"},
        {QStringLiteral("line1\r\nline2"), "line1_x000D_\nline2"},
        {QStringLiteral("x") + QChar(0xFFFE) + QStringLiteral("y"), "x_xFFFE_y"},
        {QStringLiteral("x") + QChar(0xFFFF), "x_xFFFF_"},
        {QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" half"), "lone _xD800_ half"},
        {QString::fromUtf8("pair \xF0\x9F\x98\x80 kept"), "pair \xF0\x9F\x98\x80 kept"},
    };
    Workbook book;
    Worksheet* s = book.activeSheet();
    for (int i = 0; i < int(std::size(cases)); ++i)
        s->setText(i + 1, 1, cases[i].text);
    Workbook again;
    RoundTrip(book, again);
    const QByteArray sheet = Part("out.xlsx", "xl/worksheets/sheet1.xml");
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Both sides matter: the escaped form in the file, and the original text after reading. A
        // round trip alone would also pass with an escape that other programs do not understand.
        EXPECT_TRUE(sheet.contains(cases[i].written)) << cases[i].written << "\n" << sheet.constData();
        EXPECT_EQ(again.activeSheet()->text(i + 1, 1), cases[i].text) << cases[i].written;
    }
}

TEST_F(WorkbookWrite, DateIntoADateStyledTemplateCellKeepsItsStyle)
{
    Workbook book;
    Worksheet* s = book.activeSheet();
    // The format has to be in place before the date is set. A1 then keeps its own date format,
    // while A2, which has none, receives built-in format 14.
    s->setNumberFormat(1, 1, QStringLiteral("dd.mm.yyyy"));
    s->setDate(1, 1, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    s->setDate(2, 1, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_EQ(s->numberFormat(1, 1), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(s->numberFormat(2, 1), BuiltinFormatCode(14));
}

TEST_F(WorkbookWrite, StylesAreAddedAndReused)
{
    Workbook book;
    Worksheet* s = book.activeSheet();
    s->setText(1, 1, QStringLiteral("Title"));
    // A1 and B1 get the same changes in the same order, ending in equal styles that the last check
    // expects to share one index.
    s->setBold(1, 1);
    s->setFontColor(1, 1, 3);
    s->setSolidFill(1, 1, 40);
    s->setText(1, 2, QStringLiteral("Other"));
    s->setBold(1, 2);
    s->setFontColor(1, 2, 3);
    s->setSolidFill(1, 2, 40);
    s->setWrap(2, 1);
    s->setFontColor(3, 1, 50);
    s->setNumberFormat(4, 1, QStringLiteral("0.000"));
    s->setNumberFormat(5, 1, QStringLiteral("@"));
    // Repeats the format of row 4 with another one set in between; the code must still appear once
    // in the styles part.
    s->setNumberFormat(6, 1, QStringLiteral("0.000"));
    s->setColumnWidth(1, 25.5);
    s->setColumnWidth(3, 12);

    Workbook again;
    RoundTrip(book, again);
    Worksheet* r = again.activeSheet();
    EXPECT_EQ(r->numberFormat(4, 1), QStringLiteral("0.000"));
    EXPECT_EQ(r->numberFormat(5, 1), QStringLiteral("@"));
    EXPECT_DOUBLE_EQ(r->columnWidth(1), 25.5);
    // Column 2 lies between two columns with set widths and must report the default, so neither
    // width may spill over.
    EXPECT_DOUBLE_EQ(r->columnWidth(2), 8.43);
    EXPECT_DOUBLE_EQ(r->columnWidth(3), 12);

    const QByteArray styles = Part("out.xlsx", "xl/styles.xml");
    EXPECT_TRUE(styles.contains("<b/>"));
    EXPECT_TRUE(styles.contains("<color indexed=\"3\"/>"));
    EXPECT_TRUE(styles.contains("<color indexed=\"50\"/>"));
    EXPECT_TRUE(styles.contains("patternType=\"solid\""));
    EXPECT_TRUE(styles.contains("<fgColor indexed=\"40\"/>"));
    EXPECT_TRUE(styles.contains("wrapText=\"1\""));
    EXPECT_EQ(styles.count("formatCode=\"0.000\""), 1);
    const QByteArray sheet = Part("out.xlsx", "xl/worksheets/sheet1.xml");
    // A1 and B1 carry the same three changes: one style serves both.
    const qsizetype a1 = sheet.indexOf("r=\"A1\" s=\"");
    const qsizetype b1 = sheet.indexOf("r=\"B1\" s=\"");
    // indexOf gives -1 when nothing is found. Without these two checks both slices could start at
    // the same wrong place and compare equal.
    ASSERT_GE(a1, 0);
    ASSERT_GE(b1, 0);
    // The search text is 10 characters long, so the slice starts at the style index. Three
    // characters take in the closing quote for indexes up to two digits, so 5 and 57 would not
    // match.
    EXPECT_EQ(sheet.mid(a1 + 10, 3), sheet.mid(b1 + 10, 3));
}

TEST_F(WorkbookWrite, TextFormatOnEveryWrittenCell)
{
    Workbook book;
    Worksheet* s = book.activeSheet();
    // Has to come before the fill, since it applies to cells as they are written.
    s->setWriteNumberFormat(QStringLiteral("@"));
    // Each line fills a row from the first column and each tab moves one column on. The double tab
    // in the last line leaves column 2 empty and puts "100n" in column 3.
    s->fillFromTabLines({QStringLiteral("Name\tValue\tNote"), QStringLiteral("R1\t10k\t"), QStringLiteral("C2\t\t100n")});
    EXPECT_EQ(s->text(2, 2), QStringLiteral("10k"));
    EXPECT_EQ(s->text(3, 3), QStringLiteral("100n"));
    EXPECT_EQ(s->text(3, 2), QString());
    EXPECT_EQ(s->numberFormat(1, 1), QStringLiteral("@"));
    EXPECT_EQ(s->numberFormat(3, 3), QStringLiteral("@"));
    EXPECT_EQ(s->countFilledFromFirstColumn(1), 3);
}

TEST_F(WorkbookWrite, SaveIntoAMissingFolderFailsAndLeavesNothing)
{
    Workbook book;
    book.activeSheet()->setText(1, 1, QStringLiteral("x"));
    const QString target = dir_.filePath(QStringLiteral("no/such/folder/out.xlsx"));
    QString error;
    EXPECT_FALSE(book.save(target, error));
    EXPECT_TRUE(error.contains(QStringLiteral("out.xlsx"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    // The folder must stay completely empty: save may neither create the missing parent folders
    // nor leave a partial file behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(WorkbookWrite, EverySaveKeepsEveryEditSoFar)
{
    // After a save the workbook works on the file just written; a failed save forgets nothing.
    Workbook book;
    // This pointer is used again after the first save, so saving must not replace the sheet
    // objects of the workbook.
    Worksheet* s = book.activeSheet();
    s->setText(1, 1, QStringLiteral("first"));
    QString error;
    ASSERT_TRUE(book.save(Path("one.xlsx"), error)) << error.toStdString();
    s->setNumber(2, 1, 42);
    // The failed save falls between the edit and the next good save. If it marked the edit as
    // saved, the 42 would be missing from two.xlsx.
    EXPECT_FALSE(book.save(Path("no/such/folder/two.xlsx"), error));
    ASSERT_TRUE(book.save(Path("two.xlsx"), error)) << error.toStdString();
    ASSERT_TRUE(book.save(Path("three.xlsx"), error)) << error.toStdString(); // nothing new: copied as it is
    EXPECT_EQ(Part("two.xlsx", "xl/worksheets/sheet1.xml"), Part("three.xlsx", "xl/worksheets/sheet1.xml"));
    for (const char* file : {"two.xlsx", "three.xlsx"}) {
        Workbook again;
        ASSERT_TRUE(again.open(Path(file), error)) << error.toStdString();
        EXPECT_EQ(again.activeSheet()->text(1, 1), QStringLiteral("first")) << file;
        EXPECT_EQ(again.activeSheet()->text(2, 1), QStringLiteral("42")) << file;
    }
    // The first file must still lack the second edit, since later saves went to other paths.
    Workbook one;
    ASSERT_TRUE(one.open(Path("one.xlsx"), error));
    EXPECT_EQ(one.activeSheet()->text(2, 1), QString());
}

TEST_F(WorkbookWrite, ASaveThatDoesNotFitFailsAndLeavesTheOldFile)
{
    // The disk fills while the new package is written: the save reports it and the workbook on
    // the disk is the one saved before.
    Workbook book;
    book.activeSheet()->setText(1, 1, QStringLiteral("kept"));
    QString error;
    ASSERT_TRUE(book.save(Path("book.xlsx"), error)) << error.toStdString();
    // The complete file is kept for comparison, so even a changed timestamp inside the package
    // would be noticed.
    const QByteArray before = korvane::test::ReadBytes(Path("book.xlsx"));
    // The added texts make the new package much larger than the old one, so it runs into the limit
    // of old size plus 16 bytes. Fewer rows could compress to something that fits.
    for (int r = 1; r <= 2000; ++r)
        book.activeSheet()->setText(r, 2, QStringLiteral("a longer text for row %1").arg(r));
    {
        // The limit lasts until the end of this block, so the comparison afterwards runs without
        // it.
        korvane::test::FileSizeLimit limit(before.size() + 16);
        EXPECT_FALSE(book.save(Path("book.xlsx"), error));
    }
    // This holds only if the old file stays untouched until the new package is complete; writing
    // straight over it would already have destroyed it.
    EXPECT_EQ(korvane::test::ReadBytes(Path("book.xlsx")), before);
}

TEST_F(WorkbookWrite, SavingSetsTheLastSaveTime)
{
    const QDateTime moment(QDate(2025, 6, 30), QTime(17, 5, 9));
    // The clock must be fixed before the save, which takes its time stamp from it, and stays fixed
    // until the test ends.
    korvane::ScopedNow clock(moment);
    Workbook book;
    Workbook again;
    RoundTrip(book, again);
    ASSERT_TRUE(again.lastSaveTime().has_value());
    EXPECT_EQ(*again.lastSaveTime(), moment);
    // The part stores the time in UTC. Converting the local moment makes the check work in any
    // time zone: two hours ahead of UTC, 17:05:09 is written as 15:05:09.
    EXPECT_TRUE(Part("out.xlsx", "docProps/core.xml").contains(moment.toUTC().toString(Qt::ISODate).toUtf8()));
}

TEST_F(WorkbookWrite, LastRowAndColumnHaveNoCap)
{
    Workbook book;
    Worksheet* s = book.activeSheet();
    for (int r = 1; r <= 10; ++r)
        s->setNumber(r, 1, r);
    // Row 70000 and column 300 lie beyond 65536 rows and 256 columns, the limits of the old xls
    // format. The long empty stretch before each must not end the search early.
    s->setText(70000, 1, QStringLiteral("far down"));
    s->setText(5, 300, QStringLiteral("far right"));
    Workbook again;
    RoundTrip(book, again);
    EXPECT_EQ(again.activeSheet()->lastRowInColumn(1), 70000);
    EXPECT_EQ(again.activeSheet()->lastColumnInRow(5), 300);
    // Row 6 has just its number in column 1, so the far cell in row 5 must not affect it.
    EXPECT_EQ(again.activeSheet()->lastColumnInRow(6), 1);
}

TEST_F(WorkbookWrite, AHundredThousandRows)
{
    Workbook book;
    Worksheet* s = book.activeSheet();
    // Three cells per row make 300000 in all. No time is checked, so work that grew with the rows
    // already present would show up as a slow run, not as a failure.
    for (int r = 1; r <= 100000; ++r) {
        s->setText(r, 1, QStringLiteral("R%1").arg(r));
        s->setNumber(r, 2, r * 0.5);
        s->setText(r, 3, QStringLiteral("10k"));
    }
    Workbook again;
    RoundTrip(book, again);
    Worksheet* r = again.activeSheet();
    EXPECT_EQ(r->lastRowInColumn(1), 100000);
    EXPECT_EQ(r->text(100000, 1), QStringLiteral("R100000"));
    // Half of 99999 is exact in binary, so the text has one decimal and no rounding digits.
    EXPECT_EQ(r->text(99999, 2), QStringLiteral("49999.5"));
}
