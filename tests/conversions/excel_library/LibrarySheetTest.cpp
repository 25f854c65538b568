// The library sheet: part types written into a workbook sheet and read back into records.

#include "conversions/excel_library/LibrarySheet.h"

#include "common/Clock.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeAsciiWriter.h"
#include "support/AttributeSpellings.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ostream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;
using korvane::workbook::Workbook;
using korvane::workbook::Worksheet;

namespace {

// Uses EXPECT because a fatal assertion cannot leave a function that returns a value. After a
// failed read the list may be short, so the caller checks its size.
QList<PtypeItemRec> FixtureParts()
{
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    EXPECT_TRUE(AsciitoPartttypeItems(test::FixturePath(QStringLiteral("conversions/three-parttypes.p")),
                                      QStringLiteral("Lib"), items, error, empty))
        << error.toStdString() << " empty " << empty;
    return items;
}

QDateTime Moment(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Builds a part type that is complete enough to export. The header text starts with the number of
// attributes, "2 1 0 0 0" for two, which is the figure the reader writes on the way back. The four
// gate lines are short enough to share one cell.
PtypeItemRec Part(const QString& name, const QList<QPair<QString, QString>>& attrs = {})
{
    PtypeItemRec item;
    item.Name = name;
    item.DecalList = QStringLiteral("DEC");
    item.LogicFamily = QStringLiteral("UND");
    item.UnitsWord = QStringLiteral("I");
    item.HeaderRest = QStringLiteral("%1 1 0 0 0").arg(attrs.size());
    item.TimeStamp.TimeStamp = Moment(2024, 3, 12, 8, 15, 0);
    for (const auto& [n, v] : attrs) {
        NameValueRec attr;
        attr.Name = n;
        attr.Value = v;
        item.Attributes.append(attr);
    }
    item.GateLines = {QStringLiteral("GATE 1 2 0"), QStringLiteral("G"), QStringLiteral("1 0 U"),
                      QStringLiteral("2 0 U")};
    return item;
}

// Saves the workbook and opens the file again, as the conversion window will.
QList<PtypeItemRec> SaveAndReadBack(Workbook& book, bool& abortFlag)
{
    // The folder and its file are removed on return. The records are read from the reopened
    // workbook, not from `book`, so only what the file preserves can reach the caller.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("library.xlsx"));
    QString error;
    EXPECT_TRUE(book.save(path, error)) << error.toStdString();
    Workbook opened;
    EXPECT_TRUE(opened.open(path, error)) << error.toStdString();
    return ExcelToParttypeItems(&opened, QStringLiteral("library.xlsx"), QStringLiteral("Sheet1"), {}, nullptr,
                                abortFlag);
}

QStringList RowTexts(Worksheet* sheet, int row)
{
    return sheet->texts(row, 1, 1, sheet->lastColumnInRow(row)).value(0);
}

// Fills Sheet1 with rows of texts from row 1 on.
void FillSheet(Worksheet* sheet, const QList<QStringList>& rows)
{
    // Lists count from 0 and sheet cells from 1. A row shorter than the title row leaves its
    // remaining cells untouched.
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            sheet->setText(r + 1, c + 1, rows[r][c]);
    }
}

// The four fixed titles, one attribute in column 5 and ELECTRICAL_FIELD in column 6. In rows laid
// out to match, the pin cells start at column 7, which has no title.
const QStringList kTitles = {"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"};

// Gives the interpreter's path, or an empty string when Python or the module is absent, and the
// calling tests then skip. Only /usr/bin is searched, so another python3 earlier on the PATH is
// not picked up.
QString SystemPythonWithOpenpyxl()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        return {};
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? python : QString();
}

} // namespace

// The fixture's three part types go through a saved file and are compared twice: field by field,
// which shows where a difference lies, and then as the text of a part-type file.
TEST(LibrarySheet, PartTypeFileRoundTripsThroughTheSheet)
{
    ScriptedMessageBox boxes; // any box fails the test
    test::TempBackend backend; // the file reader takes the value attributes from the back end
    QList<PtypeItemRec> parts = FixtureParts();
    ASSERT_EQ(parts.size(), 3);
    LibrarySheetExport exported = PtypeItemsToExcel(parts, {}, nullptr, false, QStringLiteral("Lib"));
    ASSERT_TRUE(exported.ok);
    EXPECT_TRUE(exported.semicolonPartTypes.isEmpty());
    bool abortFlag = false;
    QList<PtypeItemRec> back = SaveAndReadBack(*exported.book, abortFlag);
    EXPECT_FALSE(abortFlag);
    // Fatal, because the loop below indexes both lists with the same number.
    ASSERT_EQ(back.size(), parts.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i].Name.toStdString());
        EXPECT_EQ(back[i].Name, parts[i].Name);
        EXPECT_EQ(back[i].GateLines, parts[i].GateLines);
        EXPECT_EQ(back[i].SigPinLines, parts[i].SigPinLines);
        EXPECT_EQ(back[i].AlphaPinLines, parts[i].AlphaPinLines);
        EXPECT_EQ(back[i].HeaderRest, parts[i].HeaderRest);
        EXPECT_EQ(back[i].UnitsWord, QStringLiteral("I"));
        EXPECT_EQ(back[i].TimeStamp.TimeStamp, parts[i].TimeStamp.TimeStamp); // midnight included
    }
    QStringList before;
    QStringList after;
    QString error;
    // The text is written from both lists with the same settings, so it also covers fields that
    // the loop does not name.
    ASSERT_TRUE(PtypeItemsToAscii(parts, true, before, error)) << error.toStdString();
    ASSERT_TRUE(PtypeItemsToAscii(back, true, after, error)) << error.toStdString();
    EXPECT_EQ(after, before);
    EXPECT_EQ(boxes.Count(), 0);
}

// Every real part-type library PADS (or a vendor's generator) wrote goes to the sheet and back with
// every part type's fields, pins and attributes as they were, each attribute in its own spelling
// (order aside: the sheet's columns have one order for all part types).
TEST(LibrarySheet, EveryRealLibraryComesBackWithItsSpellingsAndValues)
{
    ScriptedMessageBox boxes; // any box fails the test
    test::TempBackend backend;
    const auto libraries = test::SamplePartTypeLibraries();
    for (const auto& [sample, parts] : libraries) {
        SCOPED_TRACE(sample.toStdString());
        LibrarySheetExport exported = PtypeItemsToExcel(parts, {}, nullptr, false, QStringLiteral("lib"));
        ASSERT_TRUE(exported.ok);
        bool abortFlag = false;
        const QList<PtypeItemRec> back = SaveAndReadBack(*exported.book, abortFlag);
        ASSERT_EQ(back.size(), parts.size());
        for (qsizetype i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(parts[i].Name.toStdString());
            EXPECT_EQ(back[i].Name, parts[i].Name);
            EXPECT_EQ(back[i].DecalList, parts[i].DecalList);
            EXPECT_EQ(back[i].LogicFamily, parts[i].LogicFamily);
            EXPECT_EQ(back[i].HeaderRest, parts[i].HeaderRest);
            EXPECT_EQ(back[i].TimeStamp.TimeStamp, parts[i].TimeStamp.TimeStamp);
            EXPECT_EQ(back[i].GateLines, parts[i].GateLines);
            EXPECT_EQ(back[i].SigPinLines, parts[i].SigPinLines);
            EXPECT_EQ(back[i].AlphaPinLines, parts[i].AlphaPinLines);
            EXPECT_EQ(test::SpeltAttributes(back[i]), test::SpeltAttributes(parts[i]));
        }
    }
    // With no samples the loop has checked nothing, so the test is reported as skipped and not as
    // passed. The check stands after the loop because an empty list passes through it harmlessly.
    if (libraries.isEmpty())
        GTEST_SKIP() << "no sample library is available";
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(LibrarySheet, UnusedPinsAndLongLinesRoundTrip)
{
    PtypeItemRec part = Part(QStringLiteral("U1"), {{"Value", "1"}});
    // Ten lines of 200 characters do not fit one cell. The count starts at 0 after the first line
    // and each further line adds 201, so the sixth reaches 1004 and the seventh would reach 1205,
    // past the limit of 1023. The reader therefore has to join two cells.
    for (int i = 0; i < 10; ++i)
        part.UnusedPinLines.append(QStringLiteral("%1").arg(i).repeated(200).left(200));
    // Longer than the limit by itself, so it gets a cell of its own and the short line after it
    // starts another.
    part.GateLines.append(QString(1100, u'g'));
    part.GateLines.append(QStringLiteral("3 0 U"));
    // Signal-pin lines take one cell each and are not split at ";", so a semicolon inside one
    // survives.
    part.SigPinLines = {QStringLiteral("5 VCC;x"), QStringLiteral("6 GND")};
    LibrarySheetExport exported = PtypeItemsToExcel({part}, {}, nullptr, false, QString());
    ASSERT_TRUE(exported.ok);
    bool abortFlag = false;
    const QList<PtypeItemRec> back = SaveAndReadBack(*exported.book, abortFlag);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].UnusedPinLines, part.UnusedPinLines);
    EXPECT_EQ(back[0].GateLines, part.GateLines);
    EXPECT_EQ(back[0].SigPinLines, part.SigPinLines); // a signal-pin line keeps its ";"
}

// Pins down the layout itself. The round-trip tests would still pass if writer and reader changed
// together, but a sheet saved earlier would no longer be read alike.
TEST(LibrarySheet, TitleRowAndDataRowsCellByCell)
{
    PtypeItemRec first = Part(QStringLiteral("P1"), {{"Value", "10k"}, {"A__B", "ab"}});
    PtypeItemRec second = Part(QStringLiteral("P2"), {{"VALUE", "22k"}, {"Extra", ""}});
    // With its gate lines gone, the row must still carry a bare gate marker, because the gate cell
    // comes first among the pin cells.
    second.GateLines.clear();
    second.SigPinLines = {QStringLiteral("1 VCC"), QStringLiteral("2 GND")};
    second.AlphaPinLines = {QStringLiteral("A1 3")};
    second.UnusedPinLines = {QStringLiteral("U 4")};
    second.TimeStamp.TimeStamp = Moment(2023, 12, 31, 0, 0, 0);
    LibrarySheetExport exported = PtypeItemsToExcel({first, second}, {}, nullptr, false, QString());
    ASSERT_TRUE(exported.ok);
    Worksheet* sheet = exported.book->activeSheet();
    EXPECT_EQ(exported.book->sheetNames(), QStringList{QStringLiteral("Sheet1")});
    // "VALUE" stands beside "Value" although the first part type brings in "A__B" before it. That
    // name has no separate source spelling here, so its title is written with a dot.
    EXPECT_EQ(RowTexts(sheet, 1), (QStringList{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "VALUE", "A.B",
                                               "Extra", "ELECTRICAL_FIELD"}))
        << "a column of each spelling, side by side";
    // "---" says that the part type lacks the attribute. An empty cell, as under "Extra" in the
    // next row, says that it has the attribute with an empty value.
    EXPECT_EQ(RowTexts(sheet, 2),
              (QStringList{"P1", "DEC", "UND", "2024.03.12 08:15:00", "10k", "---", "ab", "---", "2 1 0 0 0",
                           "<gate_start>GATE 1 2 0;G;1 0 U;2 0 U"}));
    // The blocks come in a fixed order: gates, signal pins, alpha pins, unused pins. Only the gate
    // marker is written for an empty block, as the first row shows. Signal and alpha markers are
    // followed by a space, the other two are not.
    EXPECT_EQ(RowTexts(sheet, 3),
              (QStringList{"P2", "DEC", "UND", "2023.12.31 00:00:00", "---", "22k", "---", "", "2 1 0 0 0",
                           "<gate_start>", "<sigpin_start> 1 VCC", "2 GND", "<alpha_numeric_start> A1 3",
                           "<unusedpins_start>U 4"}));
    EXPECT_EQ(sheet->lastRowInColumn(1), 3);
    // Nine titled columns and five pin cells make 14. "@" is the text format of Excel, which keeps
    // entries such as dates and leading zeros as typed, and it must cover the untitled pin cells
    // as well.
    for (int c = 1; c <= 14; ++c)
        EXPECT_EQ(sheet->numberFormat(3, c), QStringLiteral("@")) << "column " << c;
}

TEST(LibrarySheet, EmptyRecordListStillGivesTheTitleRow)
{
    QStringList statusTexts;
    ProgressState progress;
    // Starts above zero, so the 0 at the end shows that the export resets the progress even when
    // it writes no row.
    progress.SetValue(5);
    LibrarySheetExport exported = PtypeItemsToExcel(
        {}, [&](const QString& text) { statusTexts.append(text); }, &progress, false, QStringLiteral("L"));
    ASSERT_TRUE(exported.ok);
    Worksheet* sheet = exported.book->activeSheet();
    // The empty title is the attribute column: without attributes the union of names is one empty
    // name, not an empty list.
    EXPECT_EQ(RowTexts(sheet, 1), (QStringList{"Parttype", "Decal", "LogicFam", "TimeStamp", "", "ELECTRICAL_FIELD"}));
    EXPECT_EQ(sheet->lastRowInColumn(1), 1);
    // One empty text clears the status line; there are no rows to report on.
    EXPECT_EQ(statusTexts, QStringList{QString()});
    EXPECT_EQ(progress.Value(), 0);
}

// Checks the saved file with a second library, so a mistake shared by this program's own writing
// and reading would still show.
TEST(LibrarySheet, OpenpyxlSeesTextCellsAndTheTitleFonts)
{
    const QString python = SystemPythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "openpyxl is not installed for /usr/bin/python3";
    // The name, the value and the decal below all look like numbers. Stored as such, "0815" would
    // lose its zero, "4.70" would become 4.7 and "1e3" would become 1000.
    PtypeItemRec part = Part(QStringLiteral("0815"), {{"Value", "4.70"}});
    part.DecalList = QStringLiteral("1e3");
    LibrarySheetExport exported = PtypeItemsToExcel({part}, {}, nullptr, false, QString());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.xlsx"));
    QString error;
    ASSERT_TRUE(exported.book->save(path, error)) << error.toStdString();
    const QString script = QStringLiteral(R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for c in range(1, 12):
    f = ws.cell(1, c).font
    print(c, f.b, f.color.indexed if f.color is not None else None)
print(" ".join("%s:%s:%s" % (ws.cell(2, c).data_type, ws.cell(2, c).number_format, ws.cell(2, c).value) for c in range(1, 8)))
)PY");
    // The text after -c is the program, and the path that follows reaches it as sys.argv[1].
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Eleven font lines, one for each title column, and one line for the data row.
    ASSERT_EQ(lines.size(), 12);
    // Columns 1-4 red, 5 the attribute title, 6 ELECTRICAL_FIELD and 7-11 red without text.
    const QStringList fonts = {"1 True 3", "2 True 3", "3 True 3", "4 True 3", "5 True 50", "6 True 3",
                               "7 True 3", "8 True 3", "9 True 3", "10 True 3", "11 True 3"};
    EXPECT_EQ(lines.mid(0, 11), fonts);
    // Each entry is the cell's type, format and value; "s" is how openpyxl marks a string cell.
    EXPECT_EQ(lines[11], QStringLiteral("s:@:0815 s:@:1e3 s:@:UND s:@:2024.03.12 08:15:00 s:@:4.70 s:@:1 1 0 0 0 "
                                        "s:@:<gate_start>GATE 1 2 0;G;1 0 U;2 0 U"));
}

// A library that spells one attribute "Value", "VALUE" and "value" in different part types gets a
// column of each spelling (as the earlier Library to Excel wrote it), each part type's value in its
// own, "---" in the others; read back, every part type has its attribute spelt as before and the
// part-type file is the same. A written "A__B" keeps its spelling too. A row with values in two
// columns of one attribute (made by hand) is refused naming the row, and so is an export of a part
// type that holds one attribute twice, before anything is written.
TEST(LibrarySheet, EachSpellingHasItsColumnAndComesBackSpeltSo)
{
    // Both the name and the source spelling are "A__B". The source spelling is what keeps the
    // title from becoming "A.B", as it does for the same name in the cell-by-cell test.
    PtypeItemRec written = Part("D", {{"A__B", "4"}});
    written.Attributes[0].SourceName = QStringLiteral("A__B");
    const QList<PtypeItemRec> parts = {Part("A", {{"Value", "1"}, {"Geometry__Height", "2"}}),
                                       Part("B", {{"VALUE", "2"}, {"geometry.height", "3"}, {"Mfr", "x"}}),
                                       Part("C", {{"value", "5"}}), written, Part("E")};
    // A further spelling stands beside its attribute's columns.
    const QStringList titles{"Value", "VALUE", "value", "Geometry.Height", "geometry.height", "Mfr", "A__B"};
    // "VALUE" from B and "value" from C are put in behind "Value", which pushes the geometry
    // columns to the right. "Mfr" and "A__B" are new attributes and go to the end; E adds nothing.
    EXPECT_EQ(GetAttrNameUnion(parts), titles);
    EXPECT_EQ(GetAttrNameUnion({Part("C")}), QStringList{QString()});
    EXPECT_EQ(GetAttrNameUnion({}), QStringList{QString()});

    ScriptedMessageBox boxes;
    LibrarySheetExport exported = PtypeItemsToExcel(parts, {}, nullptr, false, QStringLiteral("Lib"));
    ASSERT_TRUE(exported.ok);
    Worksheet* sheet = exported.book->activeSheet();
    // Skips the four fixed titles; the eight that follow are the seven spellings and
    // ELECTRICAL_FIELD.
    EXPECT_EQ(RowTexts(sheet, 1).mid(4, 8), titles + QStringList{"ELECTRICAL_FIELD"});
    EXPECT_EQ(RowTexts(sheet, 2).mid(4, 7), (QStringList{"1", "---", "---", "2", "---", "---", "---"}));
    EXPECT_EQ(RowTexts(sheet, 3).mid(4, 7), (QStringList{"---", "2", "---", "---", "3", "x", "---"}));
    EXPECT_EQ(RowTexts(sheet, 4).mid(4, 7), (QStringList{"---", "---", "5", "---", "---", "---", "---"}));
    EXPECT_EQ(RowTexts(sheet, 5).mid(4, 7), (QStringList{"---", "---", "---", "---", "---", "---", "4"}));
    bool abortFlag = false;
    const QList<PtypeItemRec> back = SaveAndReadBack(*exported.book, abortFlag);
    ASSERT_EQ(back.size(), 5);
    // The reader must take the spelling from the title over the value, not from the first column
    // of the attribute, or B would come back with "Value".
    for (qsizetype i = 0; i < parts.size(); ++i)
        EXPECT_EQ(test::SpeltAttributes(back[i], false), test::SpeltAttributes(parts[i], false)) << parts[i].Name.toStdString();
    QList<PtypeItemRec> original = parts;
    QList<PtypeItemRec> converted = back;
    QStringList before;
    QStringList after;
    QString error;
    ASSERT_TRUE(PtypeItemsToAscii(original, true, before, error)) << error.toStdString();
    ASSERT_TRUE(PtypeItemsToAscii(converted, true, after, error)) << error.toStdString();
    EXPECT_EQ(after, before);
    EXPECT_EQ(boxes.Count(), 0);

    // A row with a value in two columns of one attribute, made by hand: refused naming the row and
    // both columns, and no record comes back. "---" in one of them is no value; an empty cell is one.
    sheet->setText(3, 5, QStringLiteral(""));
    // E3 held "---", which is no value. Emptied, it counts as an empty value and clashes with the
    // "2" in F3. The message gives column letters, so 5 and 6 appear as E and F.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 1004 Row 3 of the sheet 'Sheet1' (part type 'B') holds values in two "
                                               "columns of one attribute: 'Value' (column E) and 'VALUE' (column F)."));
    // Tells a refusal from a sheet without records, since both return an empty list.
    bool errorShown = false;
    EXPECT_TRUE(ExcelToParttypeItems(exported.book.get(), QString(), QStringLiteral("Sheet1"), {}, nullptr, abortFlag,
                                     &errorShown)
                    .isEmpty());
    EXPECT_TRUE(errorShown);
    // Positions count from 0. Among 1 to 4, "Value" at 3 and "VALUE" at 4 are each paired with the
    // first spelling at 1, not with each other. "A" at 0 and "a" at 5 would also match but are not
    // among the given positions.
    EXPECT_EQ(TitlesNamingOneAttribute({"A", "value", "B", "Value", "VALUE", "a"}, {1, 2, 3, 4}),
              (QList<SameAttributeTitles>{{1, 3}, {1, 4}}))
        << "among the given positions only";

    // A part type holding one attribute under two spellings (or one spelling twice): the export names
    // every such part type and writes nothing, so neither value is lost on the way back.
    const QList<PtypeItemRec> twice = {Part("OK", {{"Value", "1"}}), Part("R1", {{"Value", "10k"}, {"VALUE", "x"}}),
                                       Part("R2", {{"Tol", "1"}, {"Tol", "2"}})};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 1004 These part types hold one attribute under two names, and a sheet "
                                               "row holds one value of each attribute: 'R1' ('Value' and 'VALUE'), 'R2' "
                                               "('Tol' and 'Tol'). Keep one of the names in the library and convert again "
                                               "in function 'PtypeItemsToExcel'."));
    // The valid part type "OK" comes first in the list. An export that checked each part type only
    // while writing its row would have left the titles and that row behind.
    const LibrarySheetExport refused = PtypeItemsToExcel(twice, {}, nullptr, false, QStringLiteral("Lib"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.book->activeSheet()->text(1, 1).isEmpty()) << "nothing written";
    EXPECT_TRUE(refused.book->activeSheet()->text(2, 1).isEmpty()) << "nothing written";
}

// Packing joins short lines with ";" until a cell is full, and the two kinds of block count
// differently. The cases fix that difference and both sides of the limit.
TEST(LibrarySheet, PackingOfGateAndUnusedPinLines)
{
    // Each line has its own letter, so a lost, doubled or swapped line shows in the comparison.
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten.append(QString(200, QChar(u'a' + i)));
    const QString g = kGateStartMarker;
    const QString u = kUnusedPinsStartMarker;
    struct Case {
        const char* what;
        QString marker;
        QStringList lines;
        QStringList cells;
    };
    // The gate marker has 12 characters, so ten gate lines start the count at 212; the fifth line
    // reaches 1015 and the sixth would reach 1216, which puts five in the first cell. Unused pins
    // start at 0 and count neither the marker nor the first line: the sixth line reaches 1004 and
    // the seventh would reach 1205, so six fit.
    const QList<Case> cases = {
        {"no gates", g, {}, {g}},
        {"no unused pins", u, {}, {}},
        {"ten gate lines", g, ten, {g + ten.mid(0, 5).join(u';'), ten.mid(5).join(u';')}},
        {"ten unused-pin lines", u, ten, {u + ten.mid(0, 6).join(u';'), ten.mid(6).join(u';')}},
        {"long gate line first", g, {QString(1100, u'x'), "b"}, {g + QString(1100, u'x'), "b"}},
        {"long gate line later", g, {"a", QString(1100, u'x'), "b"}, {g + "a", QString(1100, u'x'), "b"}},
        {"long unused-pin line later", u, {"a", QString(1100, u'x'), "b"}, {u + "a", QString(1100, u'x'), "b"}},
        // At the limit: a running length of 1023 still shares the cell, 1024 does not. The gate
        // count starts at the first cell's length (marker and line), the unused-pin count at 0,
        // and each joined line adds its ";".
        {"unused pins reaching 1023", u, {"a", QString(1023, u'x')}, {u + "a;" + QString(1023, u'x')}},
        {"unused pins reaching 1024", u, {"a", QString(1024, u'x')}, {u + "a", QString(1024, u'x')}},
        {"unused pins, separator counted, 1023", u, {"a", QString(500, u'x'), QString(522, u'y')},
         {u + "a;" + QString(500, u'x') + ";" + QString(522, u'y')}},
        {"unused pins, separator counted, 1024", u, {"a", QString(500, u'x'), QString(523, u'y')},
         {u + "a;" + QString(500, u'x'), QString(523, u'y')}},
        {"gates reaching 1023", g, {"a", QString(1023 - g.size() - 1, u'x')}, {g + "a;" + QString(1023 - g.size() - 1, u'x')}},
        {"gates reaching 1024", g, {"a", QString(1024 - g.size() - 1, u'x')}, {g + "a", QString(1024 - g.size() - 1, u'x')}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackPinLines(c.marker, c.lines), c.cells) << c.what;
}

TEST(LibrarySheet, PinBlockKindByMarker)
{
    // A marker counts only in its exact letter case, and text may follow it directly. Any other
    // text, empty included, has no marker; the reader needs that answer for cells that continue a
    // block.
    const QList<QPair<QString, int>> cases = {
        {"<gate_start>", kGateBlock},          {"<gate_start>GATE 1 2 0", kGateBlock},
        {"<sigpin_start> 1 VCC", kSigPinBlock}, {"<sigpin_start>", kSigPinBlock},
        {"<alpha_numeric_start> A1 1", kAlphaPinBlock}, {"<unusedpins_start>5", kUnusedPinBlock},
        {"<GATE_START>", kNoMarker},           {"1 0 U", kNoMarker},
        {"", kNoMarker},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(GetPinBlockKind(text), kind) << text.toStdString();
}

// Gate and unused-pin cells use ";" as their separator, so a line that contains one would come
// back as two: "3 0 U;x" as "3 0 U" and "x". The export names such part types so that the user can
// be told. S1 is not named, because a signal-pin line has its cell to itself.
TEST(LibrarySheet, PartTypesWithSemicolonLinesAreNamed)
{
    PtypeItemRec gate = Part(QStringLiteral("G1"));
    gate.GateLines.append(QStringLiteral("3 0 U;x"));
    PtypeItemRec unused = Part(QStringLiteral("U1"));
    unused.UnusedPinLines = {QStringLiteral("a;b")};
    PtypeItemRec signal = Part(QStringLiteral("S1"));
    signal.SigPinLines = {QStringLiteral("1 VCC;x")};
    const LibrarySheetExport exported = PtypeItemsToExcel({gate, unused, signal}, {}, nullptr, false, QString());
    EXPECT_EQ(exported.semicolonPartTypes, (QStringList{"G1", "U1"}));
}

// An Excel cell holds at most 32767 characters, so the line of 40000 cannot be stored. The box
// must name the part type at fault, and `ok` must be false although a row has already been
// written.
TEST(LibrarySheet, TooLongACellStopsTheExportWithItsBox)
{
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'PtypeItemsToExcel'."));
    PtypeItemRec part = Part(QStringLiteral("HUGE"));
    part.SigPinLines = {QString(40000, u'p')};
    const LibrarySheetExport exported = PtypeItemsToExcel({Part("OK1"), part}, {}, nullptr, false, QString());
    EXPECT_FALSE(exported.ok);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("HUGE")));
    EXPECT_EQ(exported.book->activeSheet()->text(2, 1), QStringLiteral("OK1")); // what was written stays
}

TEST(LibrarySheet, ReaderTakesAttributesHeaderAndPins)
{
    ScriptedMessageBox boxes;
    Workbook book;
    // Covers in one sheet a missing attribute, an empty one, a first pin cell without marker, an
    // empty unused-pin block and a gap in column A.
    FillSheet(book.activeSheet(),
              {{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "Part.No", "Tol", "ELECTRICAL_FIELD"},
               {"R1", "R0805", "RES", "2024.03.12 08:15:00", "10k", "---", "", "3 1 0 0 0", "GATE 1 2 0;RES",
                "<sigpin_start> 1 VCC", "<unusedpins_start>;"},
               {"R2", "R0603", "RES", "2024.03.12 08:15:00", "---", "PN", "---", "4 1 0 0 0", "<gate_start>"},
               {"", "ignored", "", "2024.03.12 08:15:00"},
               {"R4", "below the gap"}});
    bool abortFlag = false;
    ProgressState progress;
    const QList<PtypeItemRec> parts =
        ExcelToParttypeItems(&book, QString(), QStringLiteral("Sheet1"), {}, &progress, abortFlag);
    // Reading ends at the first row with an empty name, here row 4, so R4 below it is not
    // returned.
    ASSERT_EQ(parts.size(), 2);
    // "Part.No" holds "---" and is dropped, while the empty "Tol" cell stays as an attribute with
    // an empty value.
    EXPECT_EQ(parts[0].Attributes.size(), 2);
    EXPECT_EQ(parts[0].Attributes[0].Name, QStringLiteral("Value"));
    EXPECT_EQ(parts[0].Attributes[1].Name, QStringLiteral("Tol"));
    EXPECT_EQ(parts[0].Attributes[1].Value, QString());
    // The count in the sheet, 3, is replaced by the number of attributes actually read, so that
    // editing cells by hand cannot leave a wrong header.
    EXPECT_EQ(parts[0].HeaderRest, QStringLiteral("2 1 0 0 0"));
    EXPECT_EQ(parts[0].GateLines, (QStringList{"GATE 1 2 0", "RES"})); // no marker: the gate block
    // The marker and the space after it are removed before the line is stored.
    EXPECT_EQ(parts[0].SigPinLines, QStringList{QStringLiteral("1 VCC")});
    // The cell holds just the separator after its marker; the empty pieces on either side of it
    // are no pin lines.
    EXPECT_TRUE(parts[0].UnusedPinLines.isEmpty());
    EXPECT_EQ(parts[0].UnitsWord, QStringLiteral("I"));
    EXPECT_EQ(parts[1].Attributes.size(), 1);
    EXPECT_EQ(parts[1].Attributes[0].Name, QStringLiteral("Part.No"));
    EXPECT_EQ(parts[1].HeaderRest, QStringLiteral("1 1 0 0 0"));
    EXPECT_TRUE(parts[1].GateLines.isEmpty());
    // Column A is filled down to row 5, so the maximum is 6. It includes the rows below the gap,
    // though reading stops before them.
    EXPECT_EQ(progress.Max(), 6); // the last row of column A, plus one
    EXPECT_EQ(progress.Value(), 0);
    EXPECT_EQ(boxes.Count(), 0);
}

// One faulty row refuses the whole sheet: R1 above it is complete, and still no record is
// returned.
TEST(LibrarySheet, AnEmptyElectricalFieldCellRefusesTheSheetNamingTheRow)
{
    ScriptedMessageBox boxes;
    Workbook book;
    FillSheet(book.activeSheet(), {kTitles,
                                   {"R1", "D", "F", "2024.03.12 08:15:00", "v", "1 0 0 0 0"},
                                   {"R2", "D", "F", "2024.03.12 08:15:00", "v", "", "<gate_start>"},
                                   {"R3", "D", "F", "2024.03.12 08:15:00", "v", "1 0 0 0 0"}});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The ELECTRICAL_FIELD cell of part type 'R2' on row 3 of the sheet 'Sheet1'"));
    bool abortFlag = false;
    bool errorShown = false;
    EXPECT_TRUE(
        ExcelToParttypeItems(&book, QString(), QStringLiteral("Sheet1"), {}, nullptr, abortFlag, &errorShown).isEmpty());
    // The two flags differ in meaning: `errorShown` reports a refusal the user has already seen in
    // a box, while `abortFlag` is kept for the user's own Cancel.
    EXPECT_TRUE(errorShown);
    EXPECT_FALSE(abortFlag);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("'R2' on row 3 of the sheet 'Sheet1'")))
        << boxes.Last().text.toStdString();
}

// The workbook has the library on "Lib" and a longer sheet "Other" as its active tab. A reader
// that took the active sheet for its titles or its last row would go wrong here.
TEST(LibrarySheet, ReaderUsesTheNamedSheetNotTheActiveTab)
{
    const QString python = SystemPythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "openpyxl is not installed for /usr/bin/python3";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.xlsx"));
    const QString script = QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
lib = wb.active
lib.title = "Lib"
lib.append(["Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"])
lib.append(["R1", "R0805", "RES", "2024.03.12 08:15:00", "10k", "1 1 0 0 0", "<gate_start>GATE 1 1 0;R"])
other = wb.create_sheet("Other")
other.append(["x"] * 3)
for r in range(10):
    other.append(["row"])
wb.active = 1
wb.save(sys.argv[1])
)PY");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Workbook book;
    QString error;
    ASSERT_TRUE(book.open(path, error)) << error.toStdString();
    // Checks the premise: with "Lib" active the test would prove nothing.
    ASSERT_EQ(book.activeSheet()->name(), QStringLiteral("Other"));
    bool abortFlag = false;
    const QList<PtypeItemRec> parts =
        ExcelToParttypeItems(&book, QStringLiteral("two.xlsx"), QStringLiteral("Lib"), {}, nullptr, abortFlag);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].Attributes.value(0).Value, QStringLiteral("10k"));
    EXPECT_EQ(parts[0].GateLines, (QStringList{"GATE 1 1 0", "R"}));
}

// A sheet that cannot be read ends in a box and an empty list, whether the titles are too few or
// the sheet name is unknown.
TEST(LibrarySheet, ReaderRefusesASheetWithoutElectricalFieldColumn)
{
    struct Case {
        const char* what;
        QList<QStringList> rows;
        QString sheet;
        QString contains;
    };
    // The second case has just the four fixed titles, the longest title row that still lacks the
    // needed column. The third has good titles, so only the sheet name can cause its error.
    const QList<Case> cases = {
        {"one title", {{"Parttype"}, {"R1"}}, "Sheet1", "ELECTRICAL_FIELD"},
        {"four titles", {{"Parttype", "Decal", "LogicFam", "TimeStamp"}, {"R1"}}, "Sheet1", "ELECTRICAL_FIELD"},
        {"no such sheet", {kTitles, {"R1"}}, "Nope", "Error 9 "},
    };
    for (const Case& c : cases) {
        // A new box for each case, so `Last()` cannot refer to an earlier one.
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, c.contains);
        Workbook book;
        FillSheet(book.activeSheet(), c.rows);
        bool abortFlag = false;
        EXPECT_TRUE(ExcelToParttypeItems(&book, QString(), c.sheet, {}, nullptr, abortFlag).isEmpty()) << c.what;
        EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral(" in function 'ExcelToParttypeItems'."))) << c.what;
        EXPECT_FALSE(abortFlag);
    }
}

// An empty name in row 2 ends the reading at once. That is an empty library and not an error, so
// no box appears, and the complete row below is not read.
TEST(LibrarySheet, EmptyFirstDataRowGivesNoRecordsAndNoBox)
{
    ScriptedMessageBox boxes;
    Workbook book;
    FillSheet(book.activeSheet(), {kTitles, {"", "D"}, {"R3", "D", "F", "2024.03.12 08:15:00", "v", "1 0 0 0 0"}});
    bool abortFlag = false;
    EXPECT_TRUE(ExcelToParttypeItems(&book, QString(), QStringLiteral("Sheet1"), {}, nullptr, abortFlag).isEmpty());
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(LibrarySheet, UnrecognisedTimeStampsAskOnceAndUseTheCurrentMoment)
{
    const QDateTime now = Moment(2026, 1, 2, 3, 4, 5);
    SetNow(now);
    Workbook book;
    // R1 has no date at all, R2 uses other separators and is still understood, and R3 has month
    // 13.
    FillSheet(book.activeSheet(), {kTitles,
                                   {"R1", "D", "F", "yesterday", "v", "1 0 0 0 0"},
                                   {"R2", "D", "F", "2024,03,12 08.15.00", "v", "1 0 0 0 0"},
                                   {"R3", "D", "F", "2024.13.12 08:15:00", "v", "1 0 0 0 0"}});
    {
        ScriptedMessageBox boxes;
        // The first box comes from parsing the text and the second from the reader, which knows
        // the row. OK to both accepts the current moment for this row and for later unreadable
        // ones, so R3 gets it without being asked about.
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to recognize date format  'yesterday'."));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to recognize TimeStamp on row 2. Click 'Ok' to continue "
                                                   "(will use current moment as time stamp) or 'Cancel' to interrupt"));
        bool abortFlag = false;
        const QList<PtypeItemRec> parts =
            ExcelToParttypeItems(&book, QString(), QStringLiteral("Sheet1"), {}, nullptr, abortFlag);
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[0].TimeStamp.TimeStamp, now);
        // The accepted replacement applies only where parsing fails; a readable stamp after the
        // question is still taken from its cell.
        EXPECT_EQ(parts[1].TimeStamp.TimeStamp, Moment(2024, 3, 12, 8, 15, 0));
        EXPECT_EQ(parts[2].TimeStamp.TimeStamp, now); // no second box
        EXPECT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Last().buttons, MsgButtons::OKCancel);
    }
    // Cancel can come at either box. Both ways must set the abort flag and return nothing, not
    // even the rows already read.
    for (const bool cancelFirst : {true, false}) {
        ScriptedMessageBox boxes;
        if (cancelFirst) {
            boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Failed to recognize date format"));
        } else {
            boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to recognize date format"));
            boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Failed to recognize TimeStamp on row 2."));
        }
        bool abortFlag = false;
        EXPECT_TRUE(ExcelToParttypeItems(&book, QString(), QStringLiteral("Sheet1"), {}, nullptr, abortFlag).isEmpty());
        EXPECT_TRUE(abortFlag);
    }
    // Takes the fixed moment away again, because the clock is shared with the tests that follow.
    SetNow(QDateTime());
}

TEST(LibrarySheet, TimeStampForms)
{
    const QLocale previous;
    // Forms that start with the day depend on the default locale: "12.03.2024" is 12 March here
    // and would be 3 December with the month first. The former default is put back at the end,
    // since it holds for the whole process.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // day before month
    struct Case {
        const char* text;
        bool recognised;
        QDateTime moment;
    };
    // Accepted are other separators, missing leading zeros and missing seconds, two-digit years
    // (24 is 2024) and the AM/PM suffix: 08:15 PM becomes 20:15 and 12:15 AM becomes 00:15.
    // Refused are a date without a time, hour 25 and 30 February.
    const QList<Case> cases = {
        {"2024.03.12 08:15:00", true, Moment(2024, 3, 12, 8, 15, 0)},
        {"2024,03,12 08.15.00", true, Moment(2024, 3, 12, 8, 15, 0)},
        {"2024;3;2 8;5", true, Moment(2024, 3, 2, 8, 5, 0)},
        {"12.03.2024 08:15", true, Moment(2024, 3, 12, 8, 15, 0)},
        {"12.03.24 08:15:07", true, Moment(2024, 3, 12, 8, 15, 7)},
        {"2024.03.12 00:00:00", true, Moment(2024, 3, 12, 0, 0, 0)},
        {"2024.03.12 08:15:00 PM", true, Moment(2024, 3, 12, 20, 15, 0)},
        {"2024.03.12 12:15:00 AM", true, Moment(2024, 3, 12, 0, 15, 0)},
        {"2024.03.12", false, {}},
        {"2024.03.12 25:00", false, {}},
        {"2024.02.30 08:00", false, {}},
    };
    for (const Case& c : cases) {
        ScriptedMessageBox boxes;
        QDateTime moment;
        bool abortFlag = false;
        EXPECT_EQ(ParseSheetTimeStamp(QString::fromLatin1(c.text), moment, abortFlag), c.recognised) << c.text;
        if (c.recognised) {
            EXPECT_EQ(moment, c.moment) << c.text;
        }
        EXPECT_FALSE(abortFlag);
        // The refused forms in this list return false without a box, so the caller decides whether
        // to ask the user.
        EXPECT_EQ(boxes.Count(), 0) << c.text;
    }
    QLocale::setDefault(previous);
}

TEST(LibrarySheet, DateAndTimePartsAreNormalised)
{
    // One kind of separator is replaced throughout, not every kind: in "2024:03;12" the colon
    // becomes a dot and the semicolon stays. The result is true all the same, so true means that a
    // separator was found, not that the date is valid.
    const QList<QPair<QString, QString>> dates = {
        {"2024:03:12", "2024.03.12"}, {"2024;03;12", "2024.03.12"}, {"2024,03,12", "2024.03.12"},
        {"2024.03.12", "2024.03.12"}, {"2024:03;12", "2024.03;12"}};
    for (const auto& [in, out] : dates) {
        QString part = in;
        EXPECT_TRUE(NormaliseDatePart(part)) << in.toStdString();
        EXPECT_EQ(part, out);
    }
    // Without any separator there is nothing to split the date at, so the function says no.
    QString date = QStringLiteral("20240312");
    EXPECT_FALSE(NormaliseDatePart(date));
    // Times follow the same rule with ":" as the target. A time without seconds is left as it is.
    const QList<QPair<QString, QString>> times = {
        {"08;15;00", "08:15:00"}, {"08,15,00", "08:15:00"}, {"08.15.00", "08:15:00"}, {"08:15", "08:15"}};
    for (const auto& [in, out] : times) {
        QString part = in;
        EXPECT_TRUE(NormaliseTimePart(part)) << in.toStdString();
        EXPECT_EQ(part, out);
    }
    QString time = QStringLiteral("0815");
    EXPECT_FALSE(NormaliseTimePart(time));
}

TEST(LibrarySheet, HeaderCountFollowsTheAttributes)
{
    PtypeItemRec part = Part(QStringLiteral("P"), {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}});
    // The uneven spacing is deliberate: only the first number may change, from 3 to 5, and the
    // rest must come back character for character.
    part.HeaderRest = QStringLiteral("3 1  0 0   0");
    PtypeItemRec none = Part(QStringLiteral("N"));
    none.HeaderRest = QStringLiteral("7 1 0 0 0");
    PtypeItemRec empty = Part(QStringLiteral("E"), {{"a", "1"}});
    empty.HeaderRest.clear();
    QList<PtypeItemRec> parts = {part, none, empty};
    SetHeaderAttrCounts(parts);
    EXPECT_EQ(parts[0].HeaderRest, QStringLiteral("5 1  0 0   0"));
    EXPECT_EQ(parts[1].HeaderRest, QStringLiteral("0 1 0 0 0"));
    // An empty header stays empty although the part type has an attribute; a count by itself would
    // not be a header.
    EXPECT_EQ(parts[2].HeaderRest, QString());
}

TEST(LibrarySheet, ProgressAndStatusWhileWriting)
{
    QList<PtypeItemRec> parts;
    for (int i = 0; i < 25; ++i)
        parts.append(Part(QStringLiteral("P%1").arg(i)));
    QStringList statusTexts;
    ProgressState progress;
    const LibrarySheetExport exported = PtypeItemsToExcel(
        parts, [&](const QString& text) { statusTexts.append(text); }, &progress, false, QStringLiteral("Lib"));
    ASSERT_TRUE(exported.ok);
    // The status appears at every tenth record and counts against the last index, 24 for 25 part
    // types. The empty text at the end clears it.
    EXPECT_EQ(statusTexts, (QStringList{"Writing library \"Lib\" to Excel at: 10 of 24",
                                        "Writing library \"Lib\" to Excel at: 20 of 24", ""}));
    EXPECT_EQ(progress.Max(), 25);
    EXPECT_EQ(progress.Value(), 0);
}

TEST(LibrarySheet, LocalAttributesAreLeftOutByTheirExactName)
{
    test::TempBackend backend;
    // "Mfr" is listed as local while the part type spells it "MFR". The comparison respects letter
    // case, so only "LocalNote" is left out.
    backend.Exec(QStringLiteral("INSERT INTO QX_Local_attributes (AttributeName) VALUES ('LocalNote'), ('Mfr')"));
    const QList<PtypeItemRec> parts = {Part("A", {{"Value", "1"}, {"LocalNote", "n"}, {"MFR", "x"}})};
    const LibrarySheetExport kept = PtypeItemsToExcel(parts, {}, nullptr, false, QString());
    EXPECT_EQ(RowTexts(kept.book->activeSheet(), 1),
              (QStringList{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "LocalNote", "MFR",
                           "ELECTRICAL_FIELD"}));
    const LibrarySheetExport skipped = PtypeItemsToExcel(parts, {}, nullptr, true, QString());
    ASSERT_TRUE(skipped.ok);
    EXPECT_EQ(RowTexts(skipped.book->activeSheet(), 1),
              (QStringList{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "MFR", "ELECTRICAL_FIELD"}));
    // The header still says 3 although two attribute columns are written. This does no harm on the
    // way back, because the reader counts the attributes again.
    EXPECT_EQ(RowTexts(skipped.book->activeSheet(), 2).mid(4, 3), (QStringList{"1", "x", "3 1 0 0 0"}));
}

TEST(LibrarySheet, ProgressAndStatusWhileReading)
{
    Workbook book;
    QList<QStringList> rows = {kTitles};
    for (int i = 0; i < 25; ++i)
        rows.append({QStringLiteral("P%1").arg(i), "D", "F", "2024.03.12 08:15:00", "v", "1 0 0 0 0"});
    FillSheet(book.activeSheet(), rows);
    QStringList statusTexts;
    ProgressState progress;
    bool abortFlag = false;
    const QList<PtypeItemRec> parts = ExcelToParttypeItems(
        &book, QString(), QStringLiteral("Sheet1"), [&](const QString& text) { statusTexts.append(text); }, &progress,
        abortFlag);
    EXPECT_EQ(parts.size(), 25);
    // The number shown is the sheet row, which starts at 2 below the titles, so the texts come at
    // rows 12 and 22 and not at 10 and 20. The total counts the data rows only.
    EXPECT_EQ(statusTexts, (QStringList{"12 of 25", "22 of 25", ""}));
    // The 25 part types end on row 26, and the maximum is one more than the last row.
    EXPECT_EQ(progress.Max(), 27);
    EXPECT_EQ(progress.Value(), 0);
}
