// Reading workbooks written by other programs: values, shown texts, formats, sheets, errors.

#include "common/XmlDepth.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/WorkbookTestFiles.h"

#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

using namespace korvane::workbook;
using korvane::kMaxXmlDepth;
using korvane::test::FixturePath;

namespace {

// Shown texts of dates and times follow the default locale, which belongs to the whole process, so
// each test runs under US English and puts the earlier locale back. Files the tests create go into
// a temporary directory that disappears with the fixture.
class WorkbookRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QLocale() takes a copy of the current default, so it has to come before setDefault.
        // TearDown also runs when the check on the directory fails, and by then saved_ holds the
        // right locale.
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { QLocale::setDefault(saved_); }

    QString Fixture(const char* name) { return FixturePath(QStringLiteral("common/workbook/") + QLatin1String(name)); }
    // The same name gives the same path, so a test that builds in a loop has to open each file
    // before it builds the next.
    QString Built(const korvane::test::ZipEntries& entries, const QString& name = QStringLiteral("built.xlsx"))
    {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(korvane::test::WriteZip(path, entries));
        return path;
    }

    QLocale saved_;
    QTemporaryDir dir_;
};

// The expected date comes from the default locale the tests run under, so it is right only after
// SetUp, and no short date form has to be written out here.
QString ShortDate(int y, int m, int d)
{
    return QLocale().toString(QDate(y, m, d), QLocale::ShortFormat);
}

} // namespace

TEST_F(WorkbookRead, ShownTextOfValuesWrittenByOpenpyxlAndLibreOffice)
{
    const QString date = ShortDate(2024, 3, 15);
    // The two expected texts differ only for formula cells. 0.1+0.2 is held in binary as slightly
    // more than 0.3 and must still show as 0.3. A5 is stored with the format dd.mm.yyyy, yet its
    // shown text is the locale's short date rather than that pattern.
    struct Case {
        const char* cell;
        int row;
        int col;
        QString openpyxl; // openpyxl stores no formula results
        QString libreoffice;
    } cases[] = {
        {"A1 shared string keeps blanks", 1, 1, QStringLiteral("  x"), QStringLiteral("  x")},
        {"A2 integer", 2, 1, QStringLiteral("3"), QStringLiteral("3")},
        {"A3 0.1+0.2", 3, 1, QStringLiteral("0.3"), QStringLiteral("0.3")},
        {"A4 decimal", 4, 1, QStringLiteral("1234567.5"), QStringLiteral("1234567.5")},
        {"A5 custom date format", 5, 1, date, date},
        {"A6 date-time", 6, 1, date + QStringLiteral(" 1:45:30 PM"), date + QStringLiteral(" 1:45:30 PM")},
        {"A7 true", 7, 1, QStringLiteral("TRUE"), QStringLiteral("TRUE")},
        {"A8 false", 8, 1, QStringLiteral("FALSE"), QStringLiteral("FALSE")},
        {"A9 formula", 9, 1, QString(), QStringLiteral("6")},
        {"A10 error", 10, 1, QStringLiteral("#N/A"), QStringLiteral("#N/A")},
        {"A11 built-in short date", 11, 1, date, date},
        {"A12 time only", 12, 1, QStringLiteral("1:45 PM"), QStringLiteral("1:45 PM")},
        {"A13 negative", 13, 1, QStringLiteral("-2.5"), QStringLiteral("-2.5")},
        {"A14 formula on an empty cell", 14, 1, QString(), QStringLiteral("0")},
        {"B14 formula giving text", 14, 2, QString(), QStringLiteral("big")},
        {"C14 formula giving a boolean", 14, 3, QString(), QStringLiteral("TRUE")},
        {"D14 formula giving an error", 14, 4, QString(), QStringLiteral("#DIV/0!")},
        {"A16 sparse row", 16, 1, QStringLiteral("a"), QStringLiteral("a")},
        {"B16 missing cell", 16, 2, QString(), QString()},
        {"C16 missing cell", 16, 3, QString(), QString()},
        {"D16 after the gap", 16, 4, QStringLiteral("d"), QStringLiteral("d")},
        {"A15 missing row", 15, 1, QString(), QString()},
    };
    for (const bool lo : {false, true}) {
        Workbook book;
        QString error;
        ASSERT_TRUE(book.open(Fixture(lo ? "libreoffice_values.xlsx" : "openpyxl_values.xlsx"), error)) << error.toStdString();
        Worksheet* sheet = book.activeSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->name(), QStringLiteral("Data"));
        for (const Case& k : cases)
            EXPECT_EQ(sheet->text(k.row, k.col), lo ? k.libreoffice : k.openpyxl) << k.cell << (lo ? " (LibreOffice)" : " (openpyxl)");
    }
}

TEST_F(WorkbookRead, TypedValuesAndFormulas)
{
    Workbook book;
    QString error;
    ASSERT_TRUE(book.open(Fixture("libreoffice_values.xlsx"), error)) << error.toStdString();
    Worksheet* s = book.sheet(QStringLiteral("Data"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->value(1, 1).kind, CellValue::Kind::String);
    EXPECT_EQ(s->value(2, 1).kind, CellValue::Kind::Number);
    EXPECT_DOUBLE_EQ(s->value(2, 1).number, 3);
    const CellValue date = s->value(6, 1);
    EXPECT_EQ(date.kind, CellValue::Kind::Date);
    EXPECT_EQ(date.date, QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)));
    EXPECT_EQ(s->value(7, 1).kind, CellValue::Kind::Boolean);
    // A formula cell carries both parts: the formula, without its leading "=", and the stored
    // result, with the result's own kind. A2 holds 3, so A2*2 gives 6.
    const CellValue formula = s->value(9, 1);
    EXPECT_EQ(formula.formula, QStringLiteral("A2*2"));
    EXPECT_EQ(formula.kind, CellValue::Kind::Number);
    EXPECT_DOUBLE_EQ(formula.number, 6);
    EXPECT_EQ(s->value(10, 1).kind, CellValue::Kind::Error);
    EXPECT_EQ(s->value(15, 1).kind, CellValue::Kind::Empty);
}

TEST_F(WorkbookRead, SheetsSkipChartSheetsAndTheActiveTabWins)
{
    Workbook book;
    QString error;
    ASSERT_TRUE(book.open(Fixture("openpyxl_values.xlsx"), error)) << error.toStdString();
    // Data is the second sheet, so finding it active shows that the stored tab is followed and not
    // simply the first sheet. The chart sheet is left out of the names, and asking for it gives
    // null.
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Other"), QStringLiteral("Data")}));
    EXPECT_EQ(book.activeSheet()->name(), QStringLiteral("Data"));
    // The lookup ignores letter case: "other" finds the sheet Other.
    EXPECT_EQ(book.sheet(QStringLiteral("other"))->text(1, 1), QStringLiteral("not this one"));
    EXPECT_EQ(book.sheet(QStringLiteral("Chart")), nullptr);
    EXPECT_EQ(book.name(), QStringLiteral("openpyxl_values.xlsx"));
    EXPECT_EQ(book.fullPath(), QFileInfo(Fixture("openpyxl_values.xlsx")).absoluteFilePath());
}

TEST_F(WorkbookRead, MeasuresAndFormats)
{
    for (const char* file : {"openpyxl_values.xlsx", "libreoffice_values.xlsx"}) {
        Workbook book;
        QString error;
        ASSERT_TRUE(book.open(Fixture(file), error)) << error.toStdString();
        Worksheet* s = book.sheet(QStringLiteral("Data"));
        EXPECT_EQ(s->lastRowInColumn(1), 16) << file;
        EXPECT_EQ(s->lastColumnInRow(16), 4) << file;
        EXPECT_EQ(s->lastColumnInRow(15), 1) << file;
        EXPECT_EQ(s->countFilledFromFirstColumn(2), 3) << file;
        // Row 16 is filled in columns 1 and 4: the count from the first column stops at the gap
        // and gives 1, while the last column is 4.
        EXPECT_EQ(s->countFilledFromFirstColumn(16), 1) << file;
        // As stored: LibreOffice escapes the separators.
        EXPECT_EQ(s->numberFormat(5, 1).remove(u'\\'), QStringLiteral("dd.mm.yyyy")) << file;
        EXPECT_EQ(s->numberFormat(2, 1), QStringLiteral("General")) << file;
        EXPECT_EQ(s->numberFormat(99, 26), QStringLiteral("General")) << file;
        EXPECT_DOUBLE_EQ(s->columnWidth(1), 20) << file;
    }
    Workbook py;
    QString error;
    ASSERT_TRUE(py.open(Fixture("openpyxl_values.xlsx"), error));
    // Column 2 has no width of its own, so a default applies: 8.43 here, and in the LibreOffice
    // file below the value that its sheet states.
    EXPECT_DOUBLE_EQ(py.sheet(QStringLiteral("Data"))->columnWidth(2), 8.43);
    Workbook lo;
    ASSERT_TRUE(lo.open(Fixture("libreoffice_values.xlsx"), error));
    EXPECT_DOUBLE_EQ(lo.sheet(QStringLiteral("Data"))->columnWidth(2), 8.5390625); // sheetFormatPr@defaultColWidth
}

TEST_F(WorkbookRead, DatesOfA1904Workbook)
{
    Workbook book;
    QString error;
    ASSERT_TRUE(book.open(Fixture("openpyxl_1904.xlsx"), error)) << error.toStdString();
    EXPECT_TRUE(book.uses1904Dates());
    Worksheet* s = book.activeSheet();
    EXPECT_EQ(s->value(1, 1).date, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    // Serial numbers count from 1904-01-01 here. The same day is 45366 in a workbook that counts
    // from 1900; the two systems lie 1462 days apart, which gives 43904.
    EXPECT_DOUBLE_EQ(s->value(1, 1).number, 43904);
    EXPECT_EQ(s->value(2, 1).date, QDateTime(QDate(1904, 1, 2), QTime(0, 0)));

    // A date must be written in the workbook's own system. A serial number from the 1900 system
    // would be read back 1462 days, about four years, too late.
    s->setDate(3, 1, QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
    const QString copy = dir_.filePath(QStringLiteral("1904.xlsx"));
    ASSERT_TRUE(book.save(copy, error)) << error.toStdString();
    Workbook again;
    ASSERT_TRUE(again.open(copy, error));
    EXPECT_EQ(again.activeSheet()->value(3, 1).date, QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(again.activeSheet()->value(3, 1).number, QDate(1904, 1, 1).daysTo(QDate(2001, 2, 3)));
}

TEST_F(WorkbookRead, InlineRichAndPositionalCells)
{
    // Cells without r follow the one before; rows without r follow the row before.
    const QString data = QStringLiteral(
        "<row r=\"2\"><c t=\"inlineStr\"><is><t>first</t></is></c><c><v>7</v></c>"
        "<c r=\"E2\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>bo</t></r><r><t xml:space=\"preserve\">ld </t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>ignored</t></rPh></is></c><c><v>8</v></c></row>"
        "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>"
        "<row r=\"7\" s=\"1\" customFormat=\"1\"><c r=\"A7\"><v>1</v></c></row>");
    // Shared strings are referred to by index: 0 is "plain", 1 is made of two runs that join to
    // "rich".
    const QString shared = QStringLiteral("<si><t>plain</t></si><si><r><t>ri</t></r><r><rPr><i/></rPr><t>ch</t></r></si>");
    const QString cols = QStringLiteral("<cols><col min=\"3\" max=\"4\" width=\"30\" style=\"2\" customWidth=\"1\"/></cols>");
    // Styles are referred to by position in this list: style 1 has format 164, which
    // MinimalPackage declares as 0.000, and style 2 has the built-in format 10, 0.00%. Row 7 uses
    // style 1, columns 3 and 4 use style 2.
    const QString xfs = QStringLiteral("<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"10\"/>");
    Workbook book;
    QString error;
    ASSERT_TRUE(book.open(Built(korvane::test::MinimalPackage(data, cols, xfs, shared)), error)) << error.toStdString();
    Worksheet* s = book.activeSheet();
    EXPECT_EQ(s->text(2, 1), QStringLiteral("first"));
    EXPECT_EQ(s->text(2, 2), QStringLiteral("7"));
    // E2 joins its two runs and keeps the trailing blank, while the phonetic text in rPh is left
    // out. The next cell has no reference and so counts on from E to column 6.
    EXPECT_EQ(s->text(2, 5), QStringLiteral("bold "));
    EXPECT_EQ(s->text(2, 6), QStringLiteral("8"));
    EXPECT_EQ(s->text(3, 1), QStringLiteral("plain"));
    EXPECT_EQ(s->text(3, 2), QStringLiteral("rich"));
    // Number-format fallback for cells that do not exist: row style, then column style, then General.
    EXPECT_EQ(s->numberFormat(7, 3), QStringLiteral("0.000"));
    // Row 8 is not in the file, so the style of column 3 decides; in row 7 above, the row style
    // came first although column 3 has one too.
    EXPECT_EQ(s->numberFormat(8, 3), QStringLiteral("0.00%"));
    EXPECT_EQ(s->numberFormat(8, 5), QStringLiteral("General"));
    EXPECT_DOUBLE_EQ(s->columnWidth(4), 30);
    EXPECT_EQ(s->texts(2, 1, 2, 3),
              (QList<QStringList>{{QStringLiteral("first"), QStringLiteral("7"), QString()},
                                  {QStringLiteral("plain"), QStringLiteral("rich"), QString()}}));

    // An untouched rich inline string is written back with its runs.
    s->setText(9, 1, QStringLiteral("new"));
    const QString copy = dir_.filePath(QStringLiteral("copy.xlsx"));
    ASSERT_TRUE(book.save(copy, error));
    const QByteArray sheetXml = korvane::test::ReadZip(copy)[QStringLiteral("xl/worksheets/sheet1.xml")];
    // The new text in row 9 did not touch the bold run in E2. A save that rebuilt the cell from
    // its shown text would lose this markup.
    EXPECT_TRUE(sheetXml.contains("<rPr><b/></rPr>")) << sheetXml.constData();
}

TEST_F(WorkbookRead, BadFilesFailWithTheirName)
{
    const QString text = dir_.filePath(QStringLiteral("notes.xlsx"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name ends in .xlsx but the content is plain text, so the error has to come from what
        // is in the file.
        f.write("Name\tValue\r\nR1\t10k\r\n");
    }
    const QString xls = dir_.filePath(QStringLiteral("old.xls"));
    {
        QFile f(xls);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A compound file signature, with zeros up to 512 bytes, is enough to be reported as a
        // binary workbook; nothing behind it has to be readable.
        f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    }
    korvane::test::ZipEntries noWorkbook = korvane::test::MinimalPackage(QString());
    noWorkbook.removeIf([](const auto& e) { return e.first == QLatin1String("xl/workbook.xml"); });
    const QString zip = Built(noWorkbook, QStringLiteral("empty.xlsx"));
    korvane::test::ZipEntries withDtd = korvane::test::MinimalPackage(QString());
    // Index 2 relies on MinimalPackage putting xl/workbook.xml third. The part is refused for
    // declaring a document type at all.
    withDtd[2].second = "<?xml version=\"1.0\"?><!DOCTYPE workbook [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">&e;</workbook>";
    const QString dtd = Built(withDtd, QStringLiteral("dtd.xlsx"));

    struct Case {
        QString path;
        const char* says;
    } cases[] = {
        {text, "not an .xlsx workbook"},
        {xls, "binary Excel (.xls)"},
        {zip, "no workbook part"},
        {dtd, "document type declaration"},
        {dir_.filePath(QStringLiteral("missing.xlsx")), "does not exist"},
    };
    for (const Case& k : cases) {
        Workbook book;
        QString error;
        EXPECT_FALSE(book.open(k.path, error)) << k.says;
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(QFileInfo(k.path).fileName()))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(k.says))) << error.toStdString();
        // The workbook is still the new one it was.
        EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    }
}

// A part nested deeper than any workbook is refused before a document is built of it (a sheet
// with 100,000 levels in its extLst took the document builder a minute and a half), naming the
// file, the part and the line of the first element too deep; the workbook stays as it was.
TEST_F(WorkbookRead, PartsNestedDeeperThanTheLimitAreRefusedWithFileAndLine)
{
    struct Case {
        const char* part;
        const char* rootEnd; // the nested elements go in front of it, one a line
        int rootDepth;       // of the elements around them
    } cases[] = {
        {"xl/worksheets/sheet1.xml", "</worksheet>", 2}, // in an extLst after sheetData
        {"xl/styles.xml", "</styleSheet>", 1},
        {"xl/workbook.xml", "</workbook>", 1},
    };
    // The part of the case with `levels` elements nested inside an extLst (sheet) or the root.
    const auto nested = [this](const Case& c, int levels) {
        korvane::test::ZipEntries entries =
            korvane::test::MinimalPackage(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>kept</t></is></c></row>"));
        // Each opening tag starts a new line, so the depth of an element can be worked out from
        // its line; the closing tags all share the last line.
        QByteArray inner = QByteArray("\n<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
        // For the sheet the extLst wraps the nested elements and counts as a level itself, which
        // is why its rootDepth is 2.
        if (c.rootDepth == 2)
            inner = "<extLst>" + inner + "</extLst>";
        for (auto& [name, bytes] : entries) {
            if (name == QLatin1String(c.part))
                bytes.replace(c.rootEnd, inner + c.rootEnd);
        }
        return Built(entries, QStringLiteral("nested-%1.xlsx").arg(levels));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        {
            Workbook book;
            QString error;
            // This is the deepest part still accepted: with a limit of 64, the sheet has
            // worksheet, extLst and 62 nested elements.
            ASSERT_TRUE(book.open(nested(c, kMaxXmlDepth - c.rootDepth), error)) << error.toStdString();
            EXPECT_EQ(book.activeSheet()->text(1, 1), QStringLiteral("kept"));
        }
        // One level too many and far too many must name the same line, that of the first element
        // over the limit.
        for (const int levels : {kMaxXmlDepth - c.rootDepth + 1, 300}) {
            SCOPED_TRACE(levels);
            const QString path = nested(c, levels);
            Workbook book;
            QString error;
            EXPECT_FALSE(book.open(path, error));
            const int line = kMaxXmlDepth - c.rootDepth + 2; // the first line holds the root
            EXPECT_EQ(error, QStringLiteral("Part \"%1\" of the workbook \"%2\" nests elements deeper than 64 levels "
                                            "(line %3), which workbooks never do.")
                                 .arg(QLatin1String(c.part), QDir::toNativeSeparators(path))
                                 .arg(line));
            EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Sheet1")});
        }
    }
}

TEST_F(WorkbookRead, LibreOfficeTimeCodesReadAsTimes)
{
    // LibreOffice writes its time formats under custom ids with codes Excel has no built-in for.
    korvane::test::ZipEntries entries = korvane::test::MinimalPackage(
        QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0.354166666666667</v></c>"
                       "<c r=\"B1\" s=\"2\"><v>0.5732638888889</v></c><c r=\"C1\" s=\"3\"><v>2.5</v></c></row>"),
        QString(),
        QStringLiteral("<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/>"));
    // The replacement works only if MinimalPackage writes the numFmts element exactly like this;
    // styles 1 to 3 then point to the three new formats.
    for (auto& [name, bytes] : entries) {
        if (name == QLatin1String("xl/styles.xml"))
            bytes.replace("<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>",
                          "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"hh:mm\"/>"
                          "<numFmt numFmtId=\"165\" formatCode=\"hh:mm:ss AM/PM\"/>"
                          "<numFmt numFmtId=\"166\" formatCode=\"0.0 &quot;h&quot;\"/></numFmts>");
    }
    Workbook book;
    QString error;
    ASSERT_TRUE(book.open(Built(entries), error)) << error.toStdString();
    Worksheet* s = book.activeSheet();
    EXPECT_EQ(s->value(1, 1).kind, CellValue::Kind::Date);
    // 0.354166666666667 of a day is 8.5 hours, and 0.5732638888889 is 49,530 seconds, or 13:45:30.
    // The format hh:mm shows no seconds, hh:mm:ss does.
    EXPECT_EQ(s->value(1, 1).date.time(), QTime(8, 30));
    EXPECT_EQ(s->text(1, 1), QStringLiteral("8:30 AM"));
    EXPECT_EQ(s->text(1, 2), QStringLiteral("1:45:30 PM"));
    // The h in this format stands in quotes, so it is literal text and not an hour code: the cell
    // stays a number, and the text shown leaves the unit out.
    EXPECT_EQ(s->value(1, 3).kind, CellValue::Kind::Number);
    EXPECT_EQ(s->text(1, 3), QStringLiteral("2.5"));
}

TEST_F(WorkbookRead, NumbersBeyondTheDatesOfADateCellShowAsNumbers)
{
    // 2958465 is 9999-12-31, the last day a date cell can stand for; the next number is shown as a
    // number, and so is -1. Infinite and undefined values show #NUM! but keep the kind Number.
    struct Case {
        const char* stored;
        QString shown;
        CellValue::Kind kind;
    } cases[] = {
        {"1E+300", QStringLiteral("1E+300"), CellValue::Kind::Number},
        {"-1", QStringLiteral("-1"), CellValue::Kind::Number},
        {"2958466", QStringLiteral("2958466"), CellValue::Kind::Number},
        {"inf", QStringLiteral("#NUM!"), CellValue::Kind::Number},
        {"-inf", QStringLiteral("#NUM!"), CellValue::Kind::Number},
        {"nan", QStringLiteral("#NUM!"), CellValue::Kind::Number},
        {"2958465", QLocale().toString(QDate(9999, 12, 31), QLocale::ShortFormat), CellValue::Kind::Date},
        {"45366", ShortDate(2024, 3, 15), CellValue::Kind::Date},
    };
    QString data;
    // Case i goes to row i + 1, in style 1, which has the built-in date format 14.
    for (int i = 0; i < int(std::size(cases)); ++i)
        data += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" s=\"1\"><v>%2</v></c></row>")
                    .arg(i + 1)
                    .arg(QLatin1String(cases[i].stored));
    Workbook book;
    QString error;
    const QString xfs = QStringLiteral("<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>");
    ASSERT_TRUE(book.open(Built(korvane::test::MinimalPackage(data, QString(), xfs)), error)) << error.toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(book.activeSheet()->text(i + 1, 1), cases[i].shown) << cases[i].stored;
        EXPECT_EQ(book.activeSheet()->value(i + 1, 1).kind, cases[i].kind) << cases[i].stored;
    }
}

TEST_F(WorkbookRead, PartsBeyondASaneSizeAreRefused)
{
    // Whitespace packs at about 1000:1: a small file that would unpack to far more than it holds.
    const QByteArray filler(24 * 1024 * 1024, ' ');
    struct Case {
        const char* part;
        QByteArray bytes;
    } cases[] = {
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + filler
             + "</sheetData></worksheet>"},
        {"xl/styles.xml", "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + filler
                              + "</styleSheet>"},
        {"xl/media/image1.png", filler}, // a part the layer never reads
    };
    for (const Case& k : cases) {
        korvane::test::ZipEntries entries = korvane::test::MinimalPackage(QStringLiteral("<row r=\"1\"/>"));
        bool replaced = false;
        for (auto& [name, bytes] : entries) {
            if (name == QLatin1String(k.part)) {
                bytes = k.bytes;
                replaced = true;
            }
        }
        // The minimal package has no picture, so that part is added; the two others are replaced
        // in place, so that no name occurs twice.
        if (!replaced)
            entries.append({QLatin1String(k.part), k.bytes});
        const QString path = Built(entries, QStringLiteral("bomb.xlsx"));
        // This guards the test's own premise: 24 MiB of blanks packs to roughly 25 KB, so the
        // file's size gives no hint of what it unpacks to.
        ASSERT_LT(QFileInfo(path).size(), 1024 * 1024) << k.part;
        Workbook book;
        QString error;
        EXPECT_FALSE(book.open(path, error)) << k.part;
        EXPECT_TRUE(error.contains(QStringLiteral("bomb.xlsx"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(k.part))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
        EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    }
}

TEST_F(WorkbookRead, APartLongerThanItsDirectorySaysIsDamaged)
{
    // The sizes checked on opening are the directory's claims: a part that unpacks to more than
    // it claims is stopped where the claim ends and refused as damaged.
    QString data;
    for (int r = 1; r <= 2000; ++r)
        data += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(r);
    const QString path = Built(korvane::test::MinimalPackage(data), QStringLiteral("forged.xlsx"));
    QByteArray zip = korvane::test::FileBytes(path);
    bool forged = false;
    // The bytes searched for mark an entry of the ZIP central directory. In such an entry the
    // unpacked size is at offset 24, the name length at 28, low byte first, and the name at 46.
    // Only this size is changed; the packed data stays as it was.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        const auto nameLength = quint16(quint8(zip[at + 28]) | quint8(zip[at + 29]) << 8);
        if (zip.mid(at + 46, nameLength) == "xl/worksheets/sheet1.xml") {
            // With the low byte first, 00 01 00 00 is 0x00000100.
            const char claimed[4] = {char(0x00), char(0x01), 0, 0}; // 256 bytes
            zip.replace(at + 24, 4, claimed, 4);
            forged = true;
        }
    }
    // If no entry matched, the file would still be intact and the open below would fail the test
    // for a misleading reason, so the setup is checked first.
    ASSERT_TRUE(forged);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zip);
    }
    Workbook book;
    QString error;
    EXPECT_FALSE(book.open(path, error));
    EXPECT_TRUE(error.contains(QStringLiteral("forged.xlsx"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("xl/worksheets/sheet1.xml"))) << error.toStdString();
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Sheet1")});
}

TEST_F(WorkbookRead, LastSaveTimeOrNone)
{
    Workbook book;
    EXPECT_FALSE(book.lastSaveTime().has_value());
    QString error;
    ASSERT_TRUE(book.open(Fixture("libreoffice_values.xlsx"), error));
    ASSERT_TRUE(book.lastSaveTime().has_value());
    EXPECT_TRUE(book.lastSaveTime()->isValid());

    korvane::test::ZipEntries entries = korvane::test::MinimalPackage(QString());
    entries.append({QStringLiteral("docProps/core.xml"),
                    "<cp:coreProperties xmlns:cp=\"x\" xmlns:dcterms=\"http://purl.org/dc/terms/\">"
                    "<dcterms:modified>last Tuesday</dcterms:modified></cp:coreProperties>"});
    // The same object is opened again, so the time read from the first file must not remain. A
    // modified value that is not a date leaves the time unset without making the open fail.
    ASSERT_TRUE(book.open(Built(entries), error));
    EXPECT_FALSE(book.lastSaveTime().has_value());
}
