// Filling a template: inserting and duplicating rows moves everything that refers to them,
// and every part the edit does not concern comes out exactly as it went in.

#include "common/workbook/CellRef.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/WorkbookTestFiles.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane::workbook;
using namespace korvane::test;

namespace {

// Mixed LF and CRLF line ends, a single-quoted attribute and doubled spaces are legal XML that a
// parse and rewrite would normalise. The byte comparison after saving therefore passes only if the
// part is copied raw.
const QByteArray kUnknownPart = "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:korvane:test\">\r\n  <item a='1'>kept  as is</item>\n</root>";

class WorkbookTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so the tests can rely on a
        // complete template.
        ASSERT_TRUE(dir_.isValid());
        // The template with a part no reader of ours knows, as a user's workbook may hold.
        const std::map<QString, QByteArray> parts = ReadZip(FixtureCopy(QStringLiteral("template.xlsx"), dir_.path()));
        ASSERT_FALSE(parts.empty());
        ZipEntries entries;
        for (const auto& [name, data] : parts) {
            QByteArray bytes = data;
            // The added part has to be declared in the content types as well, so an Override is
            // slipped in just before the closing tag.
            if (name == QLatin1String("[Content_Types].xml"))
                bytes.replace("</Types>", "<Override PartName=\"/customXml/item1.xml\" ContentType=\"application/xml\"/></Types>");
            entries.append({name, bytes});
        }
        entries.append({QStringLiteral("customXml/item1.xml"), kUnknownPart});
        templatePath_ = dir_.filePath(QStringLiteral("parts template.xlsx"));
        ASSERT_TRUE(WriteZip(templatePath_, entries));
        // Hashed once the file is complete; the test compares it again after saving elsewhere to
        // show that the template was left alone.
        templateHash_ = QCryptographicHash::hash(FileBytes(templatePath_), QCryptographicHash::Sha256);
    }

    QTemporaryDir dir_;
    QString templatePath_;
    QByteArray templateHash_;
};

} // namespace

TEST_F(WorkbookTemplate, InsertAndDuplicateRowsMoveFormulasMergesAndPrintArea)
{
    Workbook book;
    QString error;
    ASSERT_TRUE(book.open(templatePath_, error)) << error.toStdString();
    Worksheet* s = book.sheet(QStringLiteral("Parts"));
    ASSERT_NE(s, nullptr);

    // Worked through: C7 starts in row 3, Sum in row 5 and Notes in row 7. This call moves them to
    // 5, 7 and 9, and duplicating row 2 moves them on to 7, 9 and 11. The blank rows first land on
    // 3 and 4, then get pushed to 5 and 6 by the copies.
    s->insertRows(3, 2);     // inside the data rows and the SUM range
    s->duplicateRow(2, 2);   // two more copies of the first data row
    // Row 12 lies below the last text, so it gains styled cells without content. That stretches
    // the sheet's dimension to row 12 while lastRowInColumn stays at 11.
    s->copyRowStyles(1, 12, 12);
    // Renames the first copy only; row 4 must still read R1, which shows that the copies are
    // independent cells.
    s->setText(3, 1, QStringLiteral("R2"));

    const QString out = dir_.filePath(QStringLiteral("filled.xlsx"));
    ASSERT_TRUE(book.save(out, error)) << error.toStdString();
    EXPECT_EQ(QCryptographicHash::hash(FileBytes(templatePath_), QCryptographicHash::Sha256), templateHash_);

    std::map<QString, QByteArray> saved = ReadZip(out);
    std::map<QString, QByteArray> original = ReadZip(templatePath_);
    EXPECT_EQ(saved[QStringLiteral("customXml/item1.xml")], kUnknownPart);
    EXPECT_EQ(saved[QStringLiteral("xl/theme/theme1.xml")], original[QStringLiteral("xl/theme/theme1.xml")]);
    EXPECT_EQ(saved[QStringLiteral("docProps/app.xml")], original[QStringLiteral("docProps/app.xml")]);
    // Row edits add no part, so the content types must come out byte for byte, including the
    // Override for the custom part.
    EXPECT_EQ(saved[QStringLiteral("[Content_Types].xml")], original[QStringLiteral("[Content_Types].xml")]);

    Workbook again;
    ASSERT_TRUE(again.open(out, error)) << error.toStdString();
    Worksheet* r = again.sheet(QStringLiteral("Parts"));
    // Rows: 1 titles, 2 R1, 3-4 copies of R1, 5-6 inserted, 7 C7, 8 U3, 9 Sum, 11 Notes.
    EXPECT_EQ(r->text(1, 1), QStringLiteral("Name"));
    EXPECT_EQ(r->text(3, 1), QStringLiteral("R2"));
    EXPECT_EQ(r->text(4, 1), QStringLiteral("R1"));
    // A copied row's relative references follow it: the formula of row 2 has to point at B4 and C4
    // here.
    EXPECT_EQ(r->value(4, 4).formula, QStringLiteral("1*(+B4*C4)"));
    EXPECT_EQ(r->text(5, 1), QString());
    EXPECT_EQ(r->text(7, 1), QStringLiteral("C7"));
    EXPECT_EQ(r->value(7, 4).formula, QStringLiteral("1*(+B7*C7)"));
    // Both insertions fall inside the range, so its end grows by 2 + 2, from D4 to D8, while its
    // start stays.
    EXPECT_EQ(r->value(9, 4).formula, QStringLiteral("SUM(D2:D8)"));
    EXPECT_EQ(r->text(11, 1), QStringLiteral("Notes"));
    EXPECT_EQ(r->lastRowInColumn(1), 11);

    const QByteArray sheet = saved[QStringLiteral("xl/worksheets/sheet1.xml")];
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"F1:G1\"/>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A11:C11\"/>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:F12\"/>")) << sheet.constData();
    const QByteArray workbook = saved[QStringLiteral("xl/workbook.xml")];
    // The print area ends on the Sum row and grows with it from 5 to 9; the repeated title row
    // lies above the edits and stays 1:1.
    EXPECT_TRUE(workbook.contains("'Parts'!$A$1:$D$9")) << workbook.constData();
    EXPECT_TRUE(workbook.contains("'Parts'!1:1")) << workbook.constData();
    // Row 12 took the title row's styles.
    EXPECT_EQ(r->numberFormat(12, 1), r->numberFormat(1, 1));
    EXPECT_TRUE(sheet.contains("<c r=\"A12\" s=\"1\">")) << sheet.constData();
}

TEST_F(WorkbookTemplate, SharedFormulasSurviveInsertedRows)
{
    // D2 carries the formula text and the range of the shared group; D3 and D4 hold just the index
    // si="0" and depend on D2 for their formula.
    const QString data = QStringLiteral(
        "<row r=\"2\"><c r=\"B2\"><v>2</v></c><c r=\"C2\"><v>3</v></c><c r=\"D2\"><f t=\"shared\" ref=\"D2:D4\" si=\"0\">B2*C2</f><v>6</v></c></row>"
        "<row r=\"3\"><c r=\"B3\"><v>4</v></c><c r=\"C3\"><v>5</v></c><c r=\"D3\"><f t=\"shared\" si=\"0\"/><v>20</v></c></row>"
        "<row r=\"4\"><c r=\"B4\"><v>1</v></c><c r=\"C4\"><v>1</v></c><c r=\"D4\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row>"
        "<row r=\"5\"><c r=\"D5\"><f>SUM(D2:D4)</f><v>27</v></c></row>");
    const QString path = dir_.filePath(QStringLiteral("shared.xlsx"));
    ASSERT_TRUE(WriteZip(path, MinimalPackage(data)));
    Workbook book;
    QString error;
    ASSERT_TRUE(book.open(path, error)) << error.toStdString();
    Worksheet* s = book.activeSheet();
    EXPECT_EQ(s->value(4, 4).formula, QStringLiteral("B4*C4"));
    // 20 is the stored result of 4*5 from the file.
    EXPECT_EQ(s->text(3, 4), QStringLiteral("20"));

    // Old rows 3, 4 and 5 become 4, 5 and 6. Row 4 shows B4*C4 before and after, but now it is the
    // former row 3 with its references moved.
    s->insertRows(3, 1);
    EXPECT_EQ(s->value(2, 4).formula, QStringLiteral("B2*C2"));
    EXPECT_EQ(s->value(4, 4).formula, QStringLiteral("B4*C4"));
    EXPECT_EQ(s->value(5, 4).formula, QStringLiteral("B5*C5"));
    EXPECT_EQ(s->value(6, 4).formula, QStringLiteral("SUM(D2:D5)"));
    const QString out = dir_.filePath(QStringLiteral("shared out.xlsx"));
    ASSERT_TRUE(book.save(out, error));
    // Each member must be saved with a formula of its own, with no trace of the group left in the
    // sheet.
    EXPECT_FALSE(ReadZip(out)[QStringLiteral("xl/worksheets/sheet1.xml")].contains("shared"));
}

// Rows moved down by an insertion are kept up to the sheet's last row; only those moved past it go.
TEST(WorksheetRows, AnInsertionKeepsTheRowThatLandsOnTheLastRowOfTheSheet)
{
    Workbook book;
    Worksheet* s = book.activeSheet();
    s->setText(1, 1, QStringLiteral("top"));
    // With two rows inserted, kMaxRows - 2 lands exactly on kMaxRows, while kMaxRows - 1 would
    // land one past the end and is dropped.
    s->setText(kMaxRows - 2, 1, QStringLiteral("lands on the last row"));
    s->setText(kMaxRows - 1, 1, QStringLiteral("moved past it"));
    s->insertRows(1, 2);
    EXPECT_EQ(s->text(1, 1), QString());
    EXPECT_EQ(s->text(3, 1), QStringLiteral("top"));
    EXPECT_EQ(s->text(kMaxRows, 1), QStringLiteral("lands on the last row"));
    // This row's old text has moved off the sheet and the row that replaces it was empty, so a
    // leftover here would mean the move was incomplete.
    EXPECT_EQ(s->text(kMaxRows - 1, 1), QString());
    EXPECT_EQ(s->lastRowInColumn(1), kMaxRows);
}
