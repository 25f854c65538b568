// The Excel form of a report output on the workbook layer: a new workbook, the template of
// tests/fixtures/reports/bom_template.xlsx, the failure report, and the revision history below
// the parts. Every output is read back from the saved file.

#include "reports/basExcelReport.h"

#include "ReportOutputSupport.h"
#include "common/Clock.h"
#include "common/RegistrySettings.h"
#include "common/workbook/CellRef.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "support/Paths.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

using test::DefWithColumns;
using test::RowsOf;
using workbook::CellValue;
using workbook::Workbook;
using workbook::Worksheet;

// One part of a saved package.
QByteArray ZipPart(const QString& path, const QString& part)
{
    QuaZip zip(path);
    // A QuaZipFile built on an open archive reads that archive's current entry, so setCurrentFile
    // has to succeed before the object below is made. A package that cannot be opened, a part that
    // is not in it and a part that cannot be read all give an empty array.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part))
        return QByteArray();
    QuaZipFile f(&zip);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Shared ground for the Excel report tests: fixed locale and clock, a temporary folder holding a
// private copy of the template, and a scripted desktop that stands in for opening the output. A
// test builds a definition with NewBookDef or TemplateDef, adjusts it, writes the report into the
// folder and reads the file back through Open. Nothing is checked on an in-memory workbook, so a
// value that is lost on saving fails too.
class ExcelReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        templatePath = dir.filePath(QStringLiteral("bom_template.xlsx"));
        ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("reports/bom_template.xlsx")), templatePath));
        // Kept so that a test can compare the template byte for byte after a report was made from
        // it.
        templateBytes = test::ReadBytes(templatePath);
    }

    // The saved output, opened; fails the test when it cannot be read.
    Worksheet* Open(const QString& path)
    {
        QString error;
        saved = std::make_unique<Workbook>();
        // ASSERT macros work only in functions returning void, so a failed open is recorded here
        // and the test goes on. Callers that use the sheet after a possible failure check the
        // pointer for null themselves.
        EXPECT_TRUE(saved->open(path, error)) << error.toStdString();
        // The sheet belongs to the workbook held in `saved`. The next call of Open destroys that
        // workbook, so a pointer from an earlier call must not be used after it.
        return saved->activeSheet();
    }

    QString Out(const QString& name) const { return dir.filePath(name); }

    ReportDefRec NewBookDef()
    {
        // The second string of each pair is the heading that the tests repeat in the first row of
        // their RowsOf tables, in the same order. A column added here needs a cell in every row of
        // those tables.
        ReportDefRec def = DefWithColumns({{"Position number", "Pos"}, {"RefDes", "Ref"}, {"Value", "Value"}, {"-NI-", "-NI-"}});
        def.DirectToExcel = true;
        def.ProjectName1 = QStringLiteral("Board");
        def.JobFileName = def.Date = def.AttributeHeaders = true;
        // Cell settings read column first, then row: "4:1" is the fourth column of row 1, while
        // the Worksheet calls in the checks take row first. Here both are 1, the top left cell.
        def.Template.ProjNmInsCell = QStringLiteral("1:1");
        // Row 1 takes the project and row 2 the date, so the titles go to row 3 and the first part
        // to row 4. The row numbers in the checks of the new-workbook tests rest on this layout.
        def.Template.HeaderRow = 3;
        def.Template.PartInsertionRow = 4;
        return def;
    }

    // The template has its title in row 1 and its formatted part row in row 4, so parts start
    // there. No project, variant or date cell is set here; a test that wants one sets the cell
    // and, for project and date, the switch as well.
    ReportDefRec TemplateDef()
    {
        ReportDefRec def = DefWithColumns(
            {{"Value", "Value"}, {"Code", "Code"}, {"Note", "Note"}, {"Made", "Made"}, {"-NI-", "-NI-"}});
        def.DirectToExcel = true;
        def.ProjectName1 = QStringLiteral("Board");
        def.Template.usetemplate = true;
        def.Template.TemplateFile = templatePath;
        def.Template.PartInsertionRow = 4;
        return def;
    }

    // Reading "1/6/26" as January 6 depends on a month-first short date, so the locale is pinned
    // instead of taken from the machine.
    test::UsLocale locale;
    // The time of day is deliberately not midnight: the date cell is expected to hold 2026-03-04
    // 00:00, which shows that the time is dropped.
    ScopedNow clock{QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    test::ScriptedDesktop desktop;
    QTemporaryDir dir;
    QString templatePath;
    QByteArray templateBytes;
    std::unique_ptr<Workbook> saved;
};

TEST_F(ExcelReportTest, ANewWorkbookTakesProjectDateTitlesAndTextParts)
{
    ReportDefRec def = NewBookDef();
    // Each row covers a different case: "0100" would lose its zero as a number, "=1+1" would turn
    // into a formula, and the last row brings its own position and an empty value.
    const ReportRows rows = RowsOf({{"Pos", "Ref", "Value", "-NI-"},
                                    {"", "R1", "0100", ""},
                                    {"", "R2", "=1+1", "-NI-"},
                                    {"9", "R3", "", ""}});
    const QString path = Out(QStringLiteral("bom.xlsx"));
    desktop.Expect(QStringLiteral("bom.xlsx"));
    ReportOutputFailure failure;
    ASSERT_TRUE(WriteExcelReport(rows, def, path, {}, nullptr, false, failure)) << failure.Description.toStdString();
    // Nothing pending means the saved workbook was really handed to the desktop to be opened.
    EXPECT_EQ(desktop.Pending(), 0);
    EXPECT_EQ(def.Template.StartRow, 1);

    Worksheet* sheet = Open(path);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("Board"));
    const CellValue date = sheet->value(2, 1);
    EXPECT_EQ(date.kind, CellValue::Kind::Date);
    EXPECT_EQ(date.date, QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    // The arguments are first row, first column, number of rows and number of columns. The fourth
    // title is blank because the "-NI-" column is left out of the title row as well.
    EXPECT_EQ(sheet->texts(3, 1, 1, 4), (QList<QStringList>{{"Pos", "Ref", "Value", ""}}));
    // Parts from row 4: text cells under "@", empty positions numbered, "-NI-" never written.
    EXPECT_EQ(sheet->value(4, 3).kind, CellValue::Kind::String);
    EXPECT_EQ(sheet->text(4, 3), QStringLiteral("0100"));
    EXPECT_EQ(sheet->numberFormat(4, 3), QStringLiteral("@"));
    EXPECT_EQ(sheet->value(5, 3).kind, CellValue::Kind::String);
    // An empty formula together with the String kind shows that the leading "=" was stored as
    // characters and not evaluated.
    EXPECT_EQ(sheet->value(5, 3).formula, QString());
    EXPECT_EQ(sheet->text(5, 3), QStringLiteral("=1+1"));
    EXPECT_EQ(sheet->value(4, 1).kind, CellValue::Kind::Number);
    // Generated positions are number cells counting from 1. The position "9" that came with the
    // data is kept instead of being replaced by 3.
    EXPECT_EQ(sheet->value(4, 1).number, 1.0);
    EXPECT_EQ(sheet->value(5, 1).number, 2.0);
    EXPECT_EQ(sheet->text(6, 1), QStringLiteral("9"));
    // An empty value still yields a string cell, unlike the "-NI-" column, whose cells stay Empty.
    EXPECT_EQ(sheet->value(6, 3).kind, CellValue::Kind::String);
    EXPECT_EQ(sheet->text(6, 3), QString());
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(sheet->value(r, 4).kind, CellValue::Kind::Empty) << r;
}

TEST_F(ExcelReportTest, DesignFieldsGoToTheirRowOrTheCurrentRow)
{
    const DesignFieldPairs fields{{"Rev", "B"}, {"Author", "ann"}};
    const ReportRows rows = RowsOf({{"Pos", "Ref", "Value", "-NI-"}, {"", "R1", "v", ""}});
    // Row 7 is an explicit setting; 0 means no row is set, and the fields then follow whatever was
    // written last.
    for (int fieldRow : {7, 0}) {
        SCOPED_TRACE(fieldRow);
        ReportDefRec def = NewBookDef();
        // With date and titles off, only the project row comes before the fields, which makes row
        // 2 the current row in the second pass.
        def.Date = def.AttributeHeaders = false;
        def.InclFields = true;
        def.Template.FieldInsertionRow = fieldRow;
        // Two fields from row 7 end in row 8, so parts from row 10 cannot overwrite them in either
        // pass.
        def.Template.PartInsertionRow = 10;
        const QString path = Out(QStringLiteral("fields%1.xlsx").arg(fieldRow));
        desktop.Expect(path);
        ReportOutputFailure failure;
        ASSERT_TRUE(WriteExcelReport(rows, def, path, fields, nullptr, false, failure));
        Worksheet* sheet = Open(path);
        const int first = fieldRow > 0 ? fieldRow : 2; // after the project row
        EXPECT_EQ(sheet->texts(first, 1, 2, 2), (QList<QStringList>{{"Rev", "B"}, {"Author", "ann"}}));
    }
}

TEST_F(ExcelReportTest, ATemplateTypesItsColumnsReplicatesThePartRowAndStaysUntouched)
{
    // One definition serves both outputs, so the second pass also shows that the first left
    // neither the definition nor the template in a state that changes the result.
    ReportDefRec def = TemplateDef();
    def.JobFileName = def.Date = true;
    def.Template.VarNmInsCell = QStringLiteral("1:1"); // the master list empties the title cell
    def.Template.DateInsCell = QStringLiteral("4:1");
    // The columns meet the template's formats in order: "0.00", "@", "General" and "yyyy-mm-dd".
    // Each typed column has at least one value that fits and one that does not, and the third part
    // leaves Note empty.
    const ReportRows rows = RowsOf({{"Value", "Code", "Note", "Made", "-NI-"},
                                    {"1.5", "0100", "=1+1", "2026-01-05", ""},
                                    {"n/a", "7", "8", "not a date", ""},
                                    {"2", "x", "", "1/6/26", ""}});
    for (const QString& name : {QStringLiteral("one.xlsx"), QStringLiteral("two.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Out(name);
        desktop.Expect(name);
        ReportOutputFailure failure;
        ASSERT_TRUE(WriteExcelReport(rows, def, path, {}, nullptr, false, failure)) << failure.Description.toStdString();
        Worksheet* sheet = Open(path);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->value(1, 1).kind, CellValue::Kind::String);
        // The variant cell is the template's title cell. No variant name is set, so an empty
        // string replaces the title, and the cell is a String and not Empty.
        EXPECT_EQ(sheet->text(1, 1), QString());
        EXPECT_EQ(sheet->value(1, 4).kind, CellValue::Kind::Date);
        EXPECT_EQ(sheet->numberFormat(1, 4), QStringLiteral("dd.mm.yyyy"));
        // "0.00": numbers where the text reads as one.
        EXPECT_EQ(sheet->value(4, 1).kind, CellValue::Kind::Number);
        EXPECT_EQ(sheet->value(4, 1).number, 1.5);
        EXPECT_EQ(sheet->value(5, 1).kind, CellValue::Kind::String);
        EXPECT_EQ(sheet->value(6, 1).number, 2.0);
        // "@" and "General": text.
        EXPECT_EQ(sheet->value(5, 2).kind, CellValue::Kind::String);
        EXPECT_EQ(sheet->text(4, 2), QStringLiteral("0100"));
        // The "8" stays text under "General". Without a template the same kind of value becomes a
        // number cell, so the two paths must not share one typing rule.
        EXPECT_EQ(sheet->value(5, 3).kind, CellValue::Kind::String);
        EXPECT_EQ(sheet->value(4, 3).formula, QString());
        // "yyyy-mm-dd": dates from ISO and the short date; other text stays.
        EXPECT_EQ(sheet->value(4, 4).kind, CellValue::Kind::Date);
        EXPECT_EQ(sheet->value(4, 4).date.date(), QDate(2026, 1, 5));
        EXPECT_EQ(sheet->value(5, 4).kind, CellValue::Kind::String);
        EXPECT_EQ(sheet->value(6, 4).date.date(), QDate(2026, 1, 6));
        // Styles of the part row on every copy; an empty cell keeps its style.
        for (int r = 4; r <= 7; ++r)
            EXPECT_EQ(sheet->numberFormat(r, 1), QStringLiteral("0.00")) << r;
        EXPECT_EQ(sheet->numberFormat(6, 4), QStringLiteral("yyyy-mm-dd"));
        EXPECT_EQ(sheet->value(6, 3).kind, CellValue::Kind::String);
        // The footer moved down three rows with its merge and its formula.
        EXPECT_EQ(sheet->text(9, 1), QStringLiteral("Total"));
        // The three parts fill rows 4 to 6 and push what stood below them down by three, which
        // puts the footer in row 9.
        EXPECT_EQ(sheet->value(9, 3).formula, QStringLiteral("SUM(B4:B4)"));
        const QByteArray xml = ZipPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_TRUE(xml.contains("<mergeCell ref=\"A9:B9\"/>")) << xml.constData();
        EXPECT_EQ(test::ReadBytes(templatePath), templateBytes);
    }
    // No file with "_copy" in its name may remain in the folder after the two runs.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*_copy*")}), QStringList());
}

TEST_F(ExcelReportTest, AutoFormatInsertsRowsAtTheTopAndCopiesTheTitleRowFormats)
{
    ReportDefRec def = TemplateDef();
    // Three parts insert three rows at the top. The template's title moves from row 1 to row 4 and
    // its part row from row 4 to row 7, which is why both row settings below are given as 7, the
    // position after the insertion.
    def.Template.AutoFormat = def.Template.InsertRows = true;
    def.Template.StartRow = 0;
    def.Template.ColTitlesInsertionRow = 7; // the template's part row after the insertion
    def.Template.PartInsertionRow = 7;
    const ReportRows rows = RowsOf({{"Value", "Code", "Note", "Made", "-NI-"},
                                    {"1", "a", "b", "", ""},
                                    {"2", "c", "d", "", ""},
                                    {"3", "e", "f", "", ""}});
    const QString path = Out(QStringLiteral("auto.xlsx"));
    desktop.Expect(QStringLiteral("auto.xlsx"));
    ReportOutputFailure failure;
    ASSERT_TRUE(WriteExcelReport(rows, def, path, {}, nullptr, false, failure));
    // The call changes the definition it is given: a start row of 0 comes back as 1.
    EXPECT_EQ(def.Template.StartRow, 1);
    Worksheet* sheet = Open(path);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(sheet->numberFormat(r, 1), QStringLiteral("0.00")) << r;
        EXPECT_EQ(sheet->numberFormat(r, 4), QStringLiteral("yyyy-mm-dd")) << r;
        // The inserted rows take over number formats only; no value is copied along with them.
        EXPECT_EQ(sheet->value(r, 1).kind, CellValue::Kind::Empty) << r;
    }
    EXPECT_EQ(sheet->text(4, 1), QStringLiteral("Bill of materials"));
    EXPECT_EQ(sheet->value(7, 1).number, 1.0);
}

TEST_F(ExcelReportTest, AMissingOrBinaryTemplateIsReportedAndNothingIsSavedOrOpened)
{
    test::ScriptedMessageBox boxes;
    const QString binary = dir.filePath(QStringLiteral("bom.xls"));
    ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("reports/bom.xls")), binary));
    const ReportRows rows = RowsOf({{"Value", "Code", "Note", "Made", "-NI-"}, {"1", "a", "b", "", ""}});
    // A path that does not exist and an old binary .xls file, which is there but is not an .xlsx
    // package. The second string is the text expected in the message box.
    const struct {
        QString file;
        QString message;
    } cases[] = {{dir.filePath(QStringLiteral("gone.xlsx")), QStringLiteral("53 File not found")},
                 {binary, QStringLiteral("bom.xls")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ReportDefRec def = TemplateDef();
        def.Template.TemplateFile = c.file;
        const QString path = Out(QStringLiteral("out.xlsx"));
        boxes.Expect(MsgAnswer::OK, c.message);
        // This goes through WriteReportOutput, which shows the failure in a message box;
        // WriteExcelReport, used by the other tests, hands it back in `failure`.
        EXPECT_FALSE(WriteReportOutput(rows, def, path, {}, nullptr, false));
        EXPECT_TRUE(boxes.Last().text.contains(QFileInfo(c.file).fileName())) << boxes.Last().text.toStdString();
        // The title is compared exactly, including the blank at its end.
        EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_TRUE(desktop.Opened().isEmpty());
}

TEST_F(ExcelReportTest, MalformedCellSettingsWriteThatValueNowhere)
{
    ReportDefRec def = TemplateDef();
    def.JobFileName = def.Date = true;
    def.VariantName = QStringLiteral("LITE");
    // Three ways to be malformed: no colon, parts that are not numbers, and a column of 0, which
    // does not exist because columns count from 1. The report must still succeed.
    def.Template.ProjNmInsCell = QStringLiteral("5");
    def.Template.VarNmInsCell = QStringLiteral("a:b");
    def.Template.DateInsCell = QStringLiteral("0:3");
    const ReportRows rows = RowsOf({{"Value", "Code", "Note", "Made", "-NI-"}, {"1", "a", "b", "", ""}});
    const QString path = Out(QStringLiteral("malformed.xlsx"));
    desktop.Expect(QStringLiteral("malformed.xlsx"));
    ReportOutputFailure failure;
    ASSERT_TRUE(WriteExcelReport(rows, def, path, {}, nullptr, false, failure));
    Worksheet* sheet = Open(path);
    // The scan covers the title, the part row and the area around them, so a value that fell back
    // to some default cell would be found. The only part has an empty Made value, so no date can
    // come from the data.
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 6; ++c) {
            EXPECT_NE(sheet->text(r, c), QStringLiteral("Board")) << r << "," << c;
            EXPECT_NE(sheet->text(r, c), QStringLiteral("LITE")) << r << "," << c;
            EXPECT_NE(sheet->value(r, c).kind, CellValue::Kind::Date) << r << "," << c;
        }
    }
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("Bill of materials"));
    EXPECT_EQ(sheet->text(4, 2), QStringLiteral("a"));
}

TEST_F(ExcelReportTest, SettingsBeyondTheWorksheetAreNeverWritten)
{
    const ReportRows rows = RowsOf({{"Value", "Code", "Note", "Made", "-NI-"}, {"1", "a", "b", "", ""}});
    // A cell right of the last column is written nowhere.
    ReportDefRec def = TemplateDef();
    def.JobFileName = true;
    // An .xlsx sheet has 16384 columns and 1048576 rows; the values in this test are one past each
    // limit. A single cell outside is skipped and the report is saved, whereas parts that do not
    // fit make the whole report fail.
    def.Template.ProjNmInsCell = QStringLiteral("16385:1");
    const QString path = Out(QStringLiteral("wide.xlsx"));
    desktop.Expect(QStringLiteral("wide.xlsx"));
    ReportOutputFailure failure;
    ASSERT_TRUE(WriteExcelReport(rows, def, path, {}, nullptr, false, failure)) << failure.Description.toStdString();
    Worksheet* sheet = Open(path);
    for (int c = 1; c <= 6; ++c)
        EXPECT_NE(sheet->text(1, c), QStringLiteral("Board")) << c;
    // Parts below the last row: refused before anything is saved or opened.
    def = TemplateDef();
    def.Template.PartInsertionRow = 1048577;
    const QString low = Out(QStringLiteral("low.xlsx"));
    EXPECT_FALSE(WriteExcelReport(rows, def, low, {}, nullptr, false, failure));
    EXPECT_TRUE(failure.Description.contains(QStringLiteral("beyond the last row"))) << failure.Description.toStdString();
    EXPECT_FALSE(QFile::exists(low));
}

TEST_F(ExcelReportTest, TheRevisionHistoryStartsTwoRowsBelowThePartsWhenTheUserAsksForIt)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    QFile script(test::FixturePath(QStringLiteral("reports/revision.sql")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    ASSERT_TRUE(backend.ExecScript(QString::fromUtf8(script.readAll())));
    const ReportRows rows = RowsOf({{"Pos", "Ref", "Value", "-NI-"}, {"", "R1", "v", ""}, {"", "R2", "w", ""}});
    // Both passes hand true to the call, so the stored setting alone decides whether the history
    // is printed. An empty setting counts as off.
    for (const char* stored : {"True", ""}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(SaveRegSetting(QStringLiteral("RW_PrintRevisions"), QString::fromLatin1(stored)));
        ReportDefRec def = NewBookDef();
        def.ProjectID = 1;
        const QString path = Out(QStringLiteral("rev%1.xlsx").arg(QString::fromLatin1(stored)));
        desktop.Expect(path);
        ReportOutputFailure failure;
        ASSERT_TRUE(WriteExcelReport(rows, def, path, {}, nullptr, true, failure));
        Worksheet* sheet = Open(path);
        EXPECT_EQ(sheet->text(5, 2), QStringLiteral("R2"));
        EXPECT_EQ(sheet->text(6, 1), QString());
        EXPECT_EQ(sheet->text(7, 1), QString());
        // The parts end in row 5, rows 6 and 7 stay blank, and the history begins in row 8.
        EXPECT_EQ(sheet->text(8, 1), *stored ? QStringLiteral("2 to 10") : QString());
    }
}

TEST(ExcelReportSteps, PrintRevisionsFlagAndColumnTypes)
{
    // The setting is text: "True" and a number other than 0 switch it on, while empty, "False",
    // "0" and unreadable text leave it off.
    const struct {
        const char* stored;
        bool flag;
    } flags[] = {{"", false}, {"True", true}, {"False", false}, {"0", false}, {"5", true}, {"x", false}};
    for (const auto& f : flags) {
        SCOPED_TRACE(f.stored);
        ASSERT_TRUE(SaveRegSetting(QStringLiteral("RW_PrintRevisions"), QString::fromLatin1(f.stored)));
        EXPECT_EQ(GetPrintRevisionsFlag(), f.flag);
    }
    // Only numeric and date formats ask for conversion. A format that is not recognised, such as
    // the one with a locale prefix, falls back to text, which keeps the value as it was given.
    const struct {
        const char* format;
        const char* type;
    } types[] = {{"0", "numeric"},        {"0.00", "numeric"},    {"@", "text"},
                 {"General", "text"},     {"yyyy-mm-dd", "date"}, {"0.00E+00", "numeric"},
                 {"#,##0.0", "numeric"},  {"[$-409]mmm", "text"}};
    for (const auto& t : types)
        EXPECT_EQ(ColumnTypeFromFormat(QString::fromLatin1(t.format)), QString::fromLatin1(t.type)) << t.format;
    // Start values that no valid result below produces, so a parse that fails and still writes to
    // the row is noticed.
    int row = 7;
    int column = 7;
    for (const char* bad : {"5", "a:b", "1:2:3", ":3", "-1:2"}) {
        EXPECT_FALSE(ParseCellAddress(QString::fromLatin1(bad), row, column)) << bad;
        EXPECT_EQ(row, 7);
    }
    EXPECT_TRUE(ParseCellAddress(QStringLiteral("2:1"), row, column));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(CountChar(QStringLiteral("#.##0.0"), QLatin1Char('.')), 2);
    EXPECT_EQ(CountChar(QString(), QLatin1Char('.')), 0);
}

// A cell setting below the last row of the sheet is written nowhere, as one right of the last
// column; the report is saved with the rest.
TEST_F(ExcelReportTest, ACellSettingBelowTheWorksheetIsWrittenNowhere)
{
    const ReportRows rows = RowsOf({{"Value", "Code", "Note", "Made", "-NI-"}, {"1", "a", "b", "", ""}});
    ReportDefRec def = TemplateDef();
    def.JobFileName = true;
    def.Template.ProjNmInsCell = QStringLiteral("1:1048577");
    const QString path = Out(QStringLiteral("deep.xlsx"));
    desktop.Expect(QStringLiteral("deep.xlsx"));
    ReportOutputFailure failure;
    ASSERT_TRUE(WriteExcelReport(rows, def, path, {}, nullptr, false, failure)) << failure.Description.toStdString();
    // The raw XML is searched because a stray row or cell reference with that number would show
    // there even if it held no value.
    EXPECT_FALSE(ZipPart(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains("1048577"));
    Worksheet* sheet = Open(path);
    ASSERT_NE(sheet, nullptr);
    // The value must not be moved to the last valid row either: the last used row of column 1 has
    // to lie above the limit.
    EXPECT_LT(sheet->lastRowInColumn(1), workbook::kMaxRows);
    EXPECT_EQ(sheet->text(4, 1), QStringLiteral("1"));
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// Without a template, counts and other plain numbers are number cells that a sheet can sum; every
// value a number cell would change stays text as it is.
TEST_F(ExcelReportTest, ANewWorkbookWritesPlainNumbersAsNumbers)
{
    ReportDefRec def = NewBookDef();
    // A value becomes a number only if the number would be shown exactly as the text was. "0100"
    // would turn into 100, "1.50" into 1.5, "1e3" into 1000 and "5." into 5. The 16 digits exceed
    // the 15 that Excel keeps. `expected` is not looked at for the text cases.
    const struct {
        const char* value;
        bool number;
        double expected;
    } cases[] = {{"3", true, 3},        {"10", true, 10},       {"4.7", true, 4.7},     {"-2", true, -2},
                 {"0", true, 0},        {"0.25", true, 0.25},   {"0100", false, 0},     {"1.50", false, 0},
                 {"10K", false, 0},     {"1e3", false, 0},      {"+5", false, 0},       {" 7", false, 0},
                 {"1,5", false, 0},     {"-0", false, 0},       {"1234567890123456", false, 0},
                 {"C1 C2", false, 0},   {"5.", false, 0}};
    QList<QStringList> table{{"Pos", "Ref", "Value", "-NI-"}};
    for (const auto& c : cases)
        table << QStringList{"", "R1", QString::fromLatin1(c.value), ""};
    const QString path = Out(QStringLiteral("numbers.xlsx"));
    desktop.Expect(QStringLiteral("numbers.xlsx"));
    ReportOutputFailure failure;
    ASSERT_TRUE(WriteExcelReport(RowsOf(table), def, path, {}, nullptr, false, failure));
    Worksheet* sheet = Open(path);
    ASSERT_NE(sheet, nullptr);
    // Parts start in row 4 and keep the order of the cases, so case n, counted from 0, is read
    // from row 4 + n.
    int row = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const CellValue cell = sheet->value(row, 3);
        if (c.number) {
            EXPECT_EQ(cell.kind, CellValue::Kind::Number);
            // An exact comparison: 4.7 must come back from the file as the same double, not merely
            // a close one.
            EXPECT_EQ(cell.number, c.expected);
        } else {
            EXPECT_EQ(cell.kind, CellValue::Kind::String);
            EXPECT_EQ(sheet->text(row, 3), QString::fromLatin1(c.value));
            EXPECT_EQ(sheet->numberFormat(row, 3), QStringLiteral("@"));
        }
        EXPECT_EQ(sheet->value(row, 2).kind, CellValue::Kind::String) << "a designator stays text";
        ++row;
    }
}

} // namespace
} // namespace korvane
