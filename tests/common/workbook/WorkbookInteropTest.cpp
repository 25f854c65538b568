// Workbooks written here, read back by openpyxl and by LibreOffice Calc. Each test is skipped
// when its program is not installed (Debian packages python3-openpyxl, libreoffice-calc-nogui).

#include "common/workbook/Workbook.h"
#include "common/workbook/WorkbookTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane::workbook;

namespace {

// openpyxl is installed into Debian's own interpreter; another python3 earlier on PATH may lack it.
QString SystemPythonWithOpenpyxl()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        return {};
    QProcess p;
    // Finding python3 is not enough: the import itself is run, since the interpreter may be there
    // without the module.
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // The exit code means something only after a normal exit, so a crash is ruled out before it is
    // read. A timeout, a crash or a failed import all give an empty string, which the tests take
    // as the sign to skip.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? python : QString();
}

QString Soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"), {QStringLiteral("/usr/bin")});
}

// Runs LibreOffice headless on several files at once, with a profile of its own.
bool Convert(const QString& soffice, const QString& filter, const QStringList& files, const QString& outDir,
             const QString& profileDir)
{
    QStringList args = {QStringLiteral("-env:UserInstallation=file://") + profileDir, QStringLiteral("--headless"),
                        QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir};
    args << files;
    QProcess p;
    p.start(soffice, args);
    // On a timeout the function returns while the program may still run; destroying the QProcess
    // then kills it.
    if (!p.waitForFinished(180000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList CsvLines(const QString& path)
{
    // An unreadable file gives an empty list, so callers check the size before they index. Empty
    // lines are dropped, but a sheet row without values still prints its commas, as in ",,,,,",
    // and so line index i stays sheet row i + 1.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Quotes around text fields come and go with LibreOffice versions: compare without them.
    return QString::fromUtf8(f.readAll())
        .remove(u'"')
        .remove(u'\r')
        .split(u'\n', Qt::SkipEmptyParts);
}

// The workbook every interop check reads.
void BuildSample(Workbook& book)
{
    Worksheet* s = book.activeSheet();
    const QStringList titles = {QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Price"),
                                QStringLiteral("Total")};
    for (int c = 0; c < titles.size(); ++c) {
        s->setText(1, c + 1, titles[c]);
        s->setBold(1, c + 1);
        s->setSolidFill(1, c + 1, 40);
    }
    const double qty[] = {2, 4, 1};
    const double price[] = {0.5, 1.25, 3};
    for (int r = 2; r <= 4; ++r) {
        s->setText(r, 1, QStringLiteral("R%1").arg(r));
        // The arrays start at 0 and the data at row 2, hence r - 2: row 3 gets 4 and 1.25. The row
        // totals come to 1, 5 and 3.
        s->setNumber(r, 2, qty[r - 2]);
        s->setNumber(r, 3, price[r - 2]);
        // arg() replaces both %1 marks, so row 3 gets "=1*(+B3*C3)".
        s->setFormula(r, 4, QStringLiteral("=1*(+B%1*C%1)").arg(r));
    }
    s->setFormula(5, 4, QStringLiteral("=SUM(D2:D4)"));
    // Texts that look like numbers or formulas must be stored as strings by setText. Read as
    // values, "01" would lose its zero and "1E5" would become 100000.
    s->setText(6, 1, QStringLiteral("01"));
    s->setText(6, 2, QStringLiteral("1E5"));
    s->setText(6, 3, QStringLiteral("=A1"));
    s->setText(6, 4, QStringLiteral("-5 mm"));
    s->setText(7, 1, QStringLiteral("=SUM(A1)"));
    s->setFontColor(7, 1, 3);
    s->setText(7, 2, QStringLiteral("wrapped text here"));
    s->setWrap(7, 2);
    s->setFontColor(7, 2, 50);
    s->setDate(8, 1, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    // The format set along with a date depends on its time of day: the midnight date above is
    // expected back as mm-dd-yy, this one as m/d/yy h:mm.
    s->setDate(8, 2, QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)));
    s->setNumber(8, 3, 1234.5);
    s->setNumberFormat(8, 3, QStringLiteral("0.000"));
    s->setNumber(8, 4, 7);
    // The text format "@" set on a number leaves its type alone: openpyxl still finds a number in
    // this cell.
    s->setNumberFormat(8, 4, QStringLiteral("@"));
    s->setColumnWidth(1, 22);
    s->setColumnWidth(2, 30.5);
}

// The template filled as a report would: rows inserted inside the data, one row duplicated.
QString BuildFilledTemplate(const QString& folder)
{
    Workbook filled;
    QString error;
    if (!filled.open(korvane::test::FixtureCopy(QStringLiteral("template.xlsx"), folder), error))
        return {};
    Worksheet* s = filled.activeSheet();
    // Inserting moves the template's old row 3 to row 5, and the copy made by duplicateRow below
    // pushes it on to row 6. Everything from the old row 3 down thus ends three rows lower. The
    // new row must be filled before it is copied, or row 4 would be a copy of an empty row.
    s->insertRows(3, 2);
    s->setText(3, 1, QStringLiteral("N1"));
    s->setNumber(3, 2, 10);
    s->setNumber(3, 3, 2);
    s->setFormula(3, 4, QStringLiteral("=1*(+B3*C3)"));
    s->duplicateRow(3, 1);
    const QString path = QDir(folder).filePath(QStringLiteral("filled.xlsx"));
    return filled.save(path, error) ? path : QString();
}

} // namespace

TEST(WorkbookInterop, OpenpyxlReadsAFilledTemplate)
{
    const QString python = SystemPythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "openpyxl is not installed for /usr/bin/python3";
    QTemporaryDir dir;
    const QString path = BuildFilledTemplate(dir.path());
    ASSERT_FALSE(path.isEmpty());
    // load_workbook without data_only gives the formulas themselves, not stored results, so the
    // shifted references can be compared as text. Each print makes one line, and the merged ranges
    // are sorted so that their order does not matter.
    const QString script = QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(" ".join(sorted(str(r) for r in ws.merged_cells.ranges)))
print(ws.print_area)
print(ws["D4"].value, ws["D6"].value, ws["D8"].value, ws["A10"].value)
)PY");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // F1:G1 lies above the inserted rows and stays; the merge now at row 10 started three rows
    // higher, at row 7.
    EXPECT_EQ(lines[0], QStringLiteral("A10:C10 F1:G1"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("$A$1:$D$8"))) << lines[1].toStdString(); // form varies by version
    // The copied row refers to its own row 4, and the sum, now in D8, reaches down to D7 so that
    // it covers the new rows.
    EXPECT_EQ(lines[2], QStringLiteral("=1*(+B4*C4) =1*(+B6*C6) =SUM(D2:D7) Notes"));
}

TEST(WorkbookInterop, OpenpyxlReadsWhatTheLayerWrites)
{
    const QString python = SystemPythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "openpyxl is not installed for /usr/bin/python3";
    QTemporaryDir dir;
    Workbook book;
    BuildSample(book);
    const QString path = dir.filePath(QStringLiteral("sample.xlsx"));
    QString error;
    ASSERT_TRUE(book.save(path, error)) << error.toStdString();

    // Each cell prints one line of ten fields: reference, type, value, number format, bold, font
    // colour, fill type, fill colour, wrap and whether it is a date. A colour that is not indexed
    // prints as "-".
    const QString script = QStringLiteral(R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def color(c):
    return c.value if c is not None and c.type == "indexed" else "-"
for ref in ["A1","D1","B2","D2","D5","A6","B6","C6","D6","A7","B7","A8","B8","C8","D8"]:
    c = ws[ref]
    v = c.value
    if hasattr(v, "isoformat"): v = v.isoformat()
    print("|".join(str(x) for x in [ref, c.data_type, v, c.number_format, c.font.b, color(c.font.color),
          c.fill.fill_type, color(c.fill.fgColor) if c.fill.fill_type else "-", c.alignment.wrap_text, c.is_date]))
print("width|A|%s" % ws.column_dimensions["A"].width)
print("width|B|%s" % ws.column_dimensions["B"].width)
)PY");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        QStringLiteral("A1|s|Name|General|True|-|solid|40|None|False"),
        QStringLiteral("D1|s|Total|General|True|-|solid|40|None|False"),
        QStringLiteral("B2|n|2|General|False|-|None|-|None|False"),
        QStringLiteral("D2|f|=1*(+B2*C2)|General|False|-|None|-|None|False"),
        QStringLiteral("D5|f|=SUM(D2:D4)|General|False|-|None|-|None|False"),
        QStringLiteral("A6|s|01|General|False|-|None|-|None|False"),
        QStringLiteral("B6|s|1E5|General|False|-|None|-|None|False"),
        QStringLiteral("C6|s|=A1|General|False|-|None|-|None|False"),
        QStringLiteral("D6|s|-5 mm|General|False|-|None|-|None|False"),
        QStringLiteral("A7|s|=SUM(A1)|General|False|3|None|-|None|False"),
        QStringLiteral("B7|s|wrapped text here|General|False|50|None|-|True|False"),
        QStringLiteral("A8|d|2024-03-15T00:00:00|mm-dd-yy|False|-|None|-|None|True"),
        QStringLiteral("B8|d|2024-03-15T13:45:30|m/d/yy h:mm|False|-|None|-|None|True"),
        QStringLiteral("C8|n|1234.5|0.000|False|-|None|-|None|False"),
        QStringLiteral("D8|n|7|@|False|-|None|-|None|False"),
        QStringLiteral("width|A|22.0"),
        QStringLiteral("width|B|30.5"),
    };
    ASSERT_EQ(lines.size(), expected.size()) << lines.join(u'\n').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]);
}

TEST(WorkbookInterop, LibreOfficeOpensComputesAndKeepsTemplates)
{
    // A headless LibreOffice start can take minutes on a cold profile, so this check runs only on request.
    if (qEnvironmentVariableIsEmpty("KORVANE_INTEROP_TESTS"))
        GTEST_SKIP() << "set KORVANE_INTEROP_TESTS=1 to run the LibreOffice check";
    const QString soffice = Soffice();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir dir;
    QString error;
    Workbook book;
    BuildSample(book);
    const QString sample = dir.filePath(QStringLiteral("sample.xlsx"));
    ASSERT_TRUE(book.save(sample, error)) << error.toStdString();

    const QString filledPath = BuildFilledTemplate(dir.path());
    ASSERT_FALSE(filledPath.isEmpty());

    // Both conversions share this profile, so the second start finds it already set up.
    const QString profile = dir.filePath(QStringLiteral("profile"));
    const QString csvDir = dir.filePath(QStringLiteral("csv"));
    const QString xlsxDir = dir.filePath(QStringLiteral("xlsx"));
    // 44 and 34 are the character codes of the comma between fields and of the double quote around
    // texts, which CsvLines removes again.
    ASSERT_TRUE(Convert(soffice, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), {sample, filledPath},
                        csvDir, profile));
    // The output keeps the base name of its input, so writing back goes to a folder of its own and
    // leaves the first filled.xlsx alone.
    ASSERT_TRUE(Convert(soffice, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), {filledPath}, xlsxDir, profile));

    const QStringList sampleCsv = CsvLines(QDir(csvDir).filePath(QStringLiteral("sample.csv")));
    ASSERT_GE(sampleCsv.size(), 8) << sampleCsv.join(u'\n').toStdString();
    EXPECT_EQ(sampleCsv[1], QStringLiteral("R2,2,0.5,1"));
    EXPECT_EQ(sampleCsv[3], QStringLiteral("R4,1,3,3"));
    EXPECT_EQ(sampleCsv[4], QStringLiteral(",,,9"));                 // SUM(D2:D4) computed
    EXPECT_EQ(sampleCsv[5], QStringLiteral("01,1E5,=A1,-5 mm"));    // texts stay texts
    // Only the end of the row is compared, which leaves out how the dates are written. The time
    // shows no seconds because the cell's format, m/d/yy h:mm, has none.
    EXPECT_TRUE(sampleCsv[7].endsWith(QStringLiteral(" 13:45,1234.500,7"))) << sampleCsv[7].toStdString();

    // Template rows: titles, R1 (1), N1 (20), its copy (20), an inserted empty row, C7 (5), U3 (3),
    // the sum (49).
    const QStringList filledCsv = CsvLines(QDir(csvDir).filePath(QStringLiteral("filled.csv")));
    ASSERT_GE(filledCsv.size(), 8) << filledCsv.join(u'\n').toStdString();
    EXPECT_EQ(filledCsv[2], QStringLiteral("N1,10,2,20,,"));
    EXPECT_EQ(filledCsv[3], QStringLiteral("N1,10,2,20,,"));
    EXPECT_EQ(filledCsv[4], QStringLiteral(",,,,,"));
    EXPECT_EQ(filledCsv[5], QStringLiteral("C7,4,1.25,5,,"));
    // 49 is 1 + 20 + 20 + 5 + 3: a sum still ending at D4 would stop after the copied row and give
    // 41.
    EXPECT_EQ(filledCsv[7], QStringLiteral("Sum,,,49,,"));

    // What LibreOffice writes back still has the moved merge and print area.
    const auto parts = korvane::test::ReadZip(QDir(xlsxDir).filePath(QStringLiteral("filled.xlsx")));
    ASSERT_FALSE(parts.empty());
    EXPECT_TRUE(parts.at(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<mergeCell ref=\"A10:C10\"/>"));
    EXPECT_TRUE(parts.at(QStringLiteral("xl/workbook.xml")).contains("$A$1:$D$8"));
}
