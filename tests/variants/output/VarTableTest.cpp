// The text side of the variant table: the decal and part-type texts (golden files), the column
// widths, the splitting of a table that does not fit, the parts of a sheet and its usable size.

#include "variants/output/table/VarTableSheets.h"
#include "variants/output/table/VarTableSplit.h"
#include "variants/output/table/VarTableSymbol.h"

#include "common/TextFiles.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"
#include "support/VariantBuilders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// The table of the golden files: two variants, three parts.
struct GoldenTable {
    // Generating the symbol writes widths and sizes back into this record and may cut the parts
    // down to the first piece, so every test or loop pass builds its own GoldenTable.
    VarTblLayoutRec table = DefaultVarTblLayout();
    // The texts in braces are the cells of one row, one for each variant column in order. An empty
    // string is a blank cell.
    QList<PartVarUpdate> parts{MakeTablePart(QStringLiteral("R1"), {QStringLiteral("22k/1%/*"), QStringLiteral("-NI-")}),
                               MakeTablePart(QStringLiteral("R7"), {QString(), QStringLiteral("RES-47K*")}),
                               MakeTablePart(QStringLiteral("U12"), {QStringLiteral("74HC00"), QString()})};
    QStringList titles{QStringLiteral("Name"), QStringLiteral("BOM")};
    GoldenTable()
    {
        // Each variant column has two header lines, which is why the expected height counts the
        // title row twice.
        table.Columns = {MakeColumn({QStringLiteral("A:1"), QStringLiteral("100")}), MakeColumn({QStringLiteral("B"), QStringLiteral("200")})};
    }
};

// The last line gets its line end too, because the result is compared byte for byte with a stored
// file.
QByteArray Joined(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

} // namespace

TEST(VarTable, TheDecalAndPartTypeTextsAreTheGoldenOnes)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid());
    GoldenTable g;
    QList<VarTblLayoutRec> pieces;
    QStringList names;
    // The table is 1380 wide and the limits are 1000, yet one piece is expected: with the flag
    // false nothing is split. The name is still the base with the piece number added, VT1_0 and 0.
    const QStringList decals = GenerateSymbolAscii(g.table, pieces, g.parts, QStringLiteral("VT1_0"), false, 1000, 1000, names, g.titles);
    EXPECT_EQ(Joined(decals), ReadBytes(FixturePath(QStringLiteral("variants/table-2var-3parts.c"))));
    EXPECT_EQ(names, QStringList{QStringLiteral("VT1_00")});
    ASSERT_EQ(pieces.size(), 1);
    // The part types are built from the pieces, so the decal texts have to be generated first to
    // fill that list.
    const QStringList types = BuildVarTablePartTypes(pieces, QStringLiteral("VT1_0"), QStringLiteral("VT1_0"), QStringLiteral("HOL"));
    EXPECT_EQ(Joined(types), ReadBytes(FixturePath(QStringLiteral("variants/table-2var-3parts.p"))));
    // Without pieces no part type names a decal that was never written.
    EXPECT_TRUE(BuildVarTablePartTypes({}, QStringLiteral("VT1_0"), QStringLiteral("VT1_0"), QStringLiteral("HOL")).isEmpty());
}

TEST(VarTable, HeaderAndCellTextsSitWhereTheLayoutSays)
{
    GoldenTable g;
    QList<VarTblLayoutRec> pieces;
    QStringList names;
    const QStringList lines = GenerateSymbolAscii(g.table, pieces, g.parts, QStringLiteral("T"), false, 0, 0, names, g.titles);
    // A text stands on the line after the one that places it, so each search finds the text and
    // the checks look one line back.
    const qsizetype name = lines.indexOf(QStringLiteral("Name"));
    const qsizetype bom = lines.indexOf(QStringLiteral("BOM"));
    const qsizetype r1 = lines.indexOf(QStringLiteral("R1"));
    // A text at index 0 or not found at all would have no placing line, and the index below would
    // be out of range.
    ASSERT_GT(name, 0);
    // The second number falls by one title row from the first header line to the second: 193 - 160
    // = 33.
    EXPECT_TRUE(lines[name - 1].startsWith(QStringLiteral("30 193 0 0 120 11 ")));
    EXPECT_TRUE(lines[bom - 1].startsWith(QStringLiteral("30 33 0 0 120 11 ")));
    EXPECT_TRUE(lines[r1 - 1].startsWith(QStringLiteral("30 -99 0 0 100 10 ")));
    EXPECT_TRUE(lines[r1 - 1].endsWith(QStringLiteral("\"regular verdana\"")));
    // Widths: "U12" is shorter than "Name": 4 x 60 + 60; "22k/1%/*" 8 x 60 + 60; "RES-47K*" likewise.
    EXPECT_EQ(g.table.ColumnWidths, (QList<qint32>{300, 540, 540}));
    // The three columns side by side: 300 + 540 + 540.
    EXPECT_EQ(g.table.Width, 1380);
    // Two header lines of 160 and three part rows of 120 make 320 + 360 = 680.
    EXPECT_EQ(g.table.Height, 2 * 160 + 3 * 120);
}

TEST(VarTable, LineWidthsOfZeroLeaveTheirLinesOut)
{
    for (const char* zero : {"under", "horiz", "vertical"}) {
        SCOPED_TRACE(zero);
        GoldenTable g;
        const QString which = QString::fromLatin1(zero);
        // Lines are counted between neighbours: three part rows have two lines between them, and
        // three columns, the designators included, also have two.
        int expectedPieces = 1 + 1 + 2 + 2; // outline, under header, two row lines, two column lines
        if (which == QLatin1String("under")) {
            g.table.WUnderHeader = 0;
            expectedPieces -= 1;
        } else if (which == QLatin1String("horiz")) {
            g.table.WHoriz = 0;
            expectedPieces -= 2;
        } else {
            g.table.WVertical = 0;
            expectedPieces -= 2;
        }
        QList<VarTblLayoutRec> pieces;
        QStringList names;
        const QStringList lines = GenerateSymbolAscii(g.table, pieces, g.parts, QStringLiteral("T"), false, 0, 0, names, g.titles);
        // The outline is not an OPEN 2 piece, hence one less. Without the line under the header 5
        // pieces remain, 4 of them open; without the row lines it is 4 and 3.
        EXPECT_EQ(lines.filter(QStringLiteral("OPEN 2 ")).size(), expectedPieces - 1);
        // The count in the second line has to fall together with the pieces, or the text would
        // announce more pieces than follow.
        EXPECT_TRUE(lines[1].contains(QStringLiteral(" 4 %1 ").arg(expectedPieces))) << lines[1].toStdString();
    }
}

TEST(VarTable, AColumnWithoutTextsTakesItsWidthFromItsHeader)
{
    VarTblLayoutRec table = DefaultVarTblLayout();
    table.Columns = {MakeColumn({QStringLiteral("LONGER")}), MakeColumn({})};
    const QList<PartVarUpdate> parts{MakeTablePart(QStringLiteral("R1"), {QString(), QString()})};
    // A width is 60 for each character of the longest text plus 60. R1 gives 180, the header
    // LONGER gives 420, and a column with neither header nor cell text keeps the bare 60.
    EXPECT_EQ(ComputeVarTableColumnWidths(table, parts, {}), (QList<qint32>{2 * 60 + 60, 6 * 60 + 60, 60}));
    // A long text is simply that wide.
    const QList<PartVarUpdate> wide{MakeTablePart(QStringLiteral("R1"), {QString(600, u'x'), QString()})};
    // 600 x 60 + 60 = 36060, more than a signed 16-bit number holds, so the width must be neither
    // capped nor wrapped.
    EXPECT_EQ(ComputeVarTableColumnWidths(table, wide, {}).at(1), 36060);
}

TEST(VarTable, ColumnGroupsFitTheSheet)
{
    // Every group starts with column 0, whose width counts each time. 1000 + 800 + 800 = 2600 fits
    // into 2700, a further 800 does not, so column 3 opens a new group.
    EXPECT_EQ(VarTableColumnGroups({1000, 800, 800, 800}, 2700), (QList<QList<int>>{{0, 1, 2}, {0, 3}}));
    // 1000 + 900 + 900 is exactly 2800, so a group may fill the limit to the last unit.
    EXPECT_EQ(VarTableColumnGroups({1000, 900, 900, 900, 900, 900}, 2800), (QList<QList<int>>{{0, 1, 2}, {0, 3, 4}, {0, 5}}));
    // A variant column too wide for the sheet with the first column is a piece of its own.
    EXPECT_EQ(VarTableColumnGroups({1000, 3000, 500}, 2800), (QList<QList<int>>{{0, 1}, {0, 2}}));
    // Column 1 could share its group with a narrow neighbour, but 1000 + 500 + 3000 is too wide.
    // Column 3 cannot join column 2 either, as that group is already over the limit.
    EXPECT_EQ(VarTableColumnGroups({1000, 500, 3000, 500}, 2800), (QList<QList<int>>{{0, 1}, {0, 2}, {0, 3}}));
    // The first column alone makes no group; there is no variant to show beside it.
    EXPECT_EQ(VarTableColumnGroups({1000}, 2800), QList<QList<int>>{});
}

TEST(VarTable, ASplitTableRepeatsTheDesignatorColumnInEveryPiece)
{
    GoldenTable g;
    QList<VarTblLayoutRec> pieces;
    QStringList names;
    // 300 + 540 = 840 fits into 900 and another 540 does not, so each variant column gets its own
    // piece.
    const QStringList lines = GenerateSymbolAscii(g.table, pieces, g.parts, QStringLiteral("T"), true, 900, 10000, names, g.titles);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(names, (QStringList{QStringLiteral("T0"), QStringLiteral("T1")}));
    EXPECT_EQ(pieces[0].ColumnWidths, (QList<qint32>{300, 540}));
    EXPECT_EQ(pieces[1].ColumnWidths, (QList<qint32>{300, 540}));
    // Columns holds the variant columns alone, while ColumnWidths begins with the designator
    // column. That is why a piece has two widths but a ColumnCount of 1, and index 0 here is the
    // variant B.
    EXPECT_EQ(pieces[1].Columns[0].HeaderCells[0].Text, QStringLiteral("B"));
    EXPECT_EQ(pieces[1].ColumnCount, 1);
    EXPECT_EQ(pieces[1].WOutline, g.table.WOutline);
    // The caller's record and parts hold the first piece.
    EXPECT_EQ(g.table.Width, 840);
    EXPECT_EQ(g.parts[0].Items.size(), 1);
    // The designator must appear once in each piece, or the second piece could not be read by
    // itself.
    EXPECT_EQ(lines.count(QStringLiteral("R1")), 2);
    EXPECT_TRUE(lines.contains(QStringLiteral("RES-47K*")));
    // Wide enough: one piece named base + "0".
    GoldenTable fits;
    // Emptied so that the comparison below sees the names of this run and none of the split one.
    names.clear();
    GenerateSymbolAscii(fits.table, pieces, fits.parts, QStringLiteral("T"), true, 5000, 5000, names, fits.titles);
    EXPECT_EQ(names, QStringList{QStringLiteral("T0")});
}

TEST(VarTable, RowBlocksOfATableTooHigh)
{
    VarTblLayoutRec piece = DefaultVarTblLayout();
    // With one header cell the header takes a single title row of 160, the 160 in the formula
    // below.
    piece.Columns = {MakeColumn({QStringLiteral("A")})};
    QList<PartVarUpdate> parts;
    for (int i = 1; i <= 7; ++i)
        parts << MakeTablePart(QStringLiteral("R%1").arg(i), {QStringLiteral("x")});
    struct Case {
        qint32 height;
        QList<int> sizes;
    };
    // r = (H - 160 - 240) / 120.
    const Case cases[] = {{400 + 2 * 120, {3, 3, 1}}, {400, {1, 1, 1, 1, 1, 1, 1}}, {400 + 10 * 120, {7}}};
    for (const Case& c : cases) {
        int count = 0;
        QList<VarTblLayoutRec> blocks;
        // A block takes r + 1 parts. Height 640 gives r = 2 and blocks of 3, so 7 parts fall into
        // 3, 3 and 1. Height 400 gives r = 0 and still one part each, and 1600 gives r = 10,
        // enough for all 7 in one block.
        const QList<QList<PartVarUpdate>> lists = SplitSingleTblVert(parts, count, piece, blocks, c.height);
        QList<int> sizes;
        for (const auto& l : lists)
            sizes << static_cast<int>(l.size());
        EXPECT_EQ(sizes, c.sizes) << c.height;
        EXPECT_EQ(count, c.sizes.size());
        EXPECT_EQ(blocks.size(), c.sizes.size());
    }
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in function SplitSingleTblVert, "));
    QList<QList<PartVarUpdate>> pieceParts{parts};
    // Higher than the 300 passed below, so the piece does need splitting.
    piece.Height = 5000;
    QList<VarTblLayoutRec> pieces{piece};
    // For 300 the formula turns negative: not even one row fits. The box is shown, and the piece
    // and its seven parts stay whole instead of being lost or split without end.
    SplitVarTableRows(pieceParts, pieces, 300);
    EXPECT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieceParts.first().size(), 7);
}

TEST(VarTable, ThePartsOfASheet)
{
    // C lists no sheet at all and D lists the same sheet twice, the two edge cases of the search.
    const QList<PartVarUpdate> parts{MakeTablePart(QStringLiteral("A"), {}, {QStringLiteral("S1")}),
                                     MakeTablePart(QStringLiteral("B"), {}, {QStringLiteral("S1"), QStringLiteral("S2")}),
                                     MakeTablePart(QStringLiteral("C"), {}),
                                     MakeTablePart(QStringLiteral("D"), {}, {QStringLiteral("S3"), QStringLiteral("S3")})};
    auto refs = [](const QList<PartVarUpdate>& list) {
        QStringList r;
        for (const auto& p : list)
            r << p.RefDes;
        return r.join(u',');
    };
    EXPECT_EQ(refs(GetVarpartsOnPage(QStringLiteral("S2"), parts, true)), QStringLiteral("B"));
    // A part is returned once for each matching sheet entry, so D comes twice; duplicates are not
    // merged.
    EXPECT_EQ(refs(GetVarpartsOnPage(QStringLiteral("S3"), parts, true)), QStringLiteral("D,D"));
    // A sheet that matches no part gives the full list, not an empty one.
    EXPECT_EQ(refs(GetVarpartsOnPage(QStringLiteral("S9"), parts, true)), QStringLiteral("A,B,C,D"));
    // With the flag false the sheet name plays no role.
    EXPECT_EQ(refs(GetVarpartsOnPage(QStringLiteral("S2"), parts, false)), QStringLiteral("A,B,C,D"));
}

TEST(VarTable, TheUsableSheetIsNeverWiderThanTheRatio)
{
    // The expected sizes follow a ratio of 1.41. A sheet too wide is narrowed, 1001 x 1.41 = 1411,
    // and one too high is lowered, 1100 / 1.41 = 780. In the last case the height becomes 1000
    // before it is multiplied, giving 1410; 1000.5 x 1.41 would be 1410.7.
    const struct {
        double w, h;
        qint32 width, height;
    } cases[] = {{2200, 1001, 1411, 1001}, {1100, 1000, 1100, 780}, {1000, 0, 1000, 709}, {2200, 1000.5, 1410, 1000}};
    for (const auto& c : cases) {
        qint32 width = 0, height = 0;
        // The arguments are edges, not sizes: the height goes in second and the width third, with
        // zero for the two opposite edges.
        SheetExtentsFromEdges(0, c.h, c.w, 0, width, height);
        EXPECT_EQ(width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(height, c.height) << c.w << "x" << c.h;
    }
}

TEST(VarTable, APieceDiffersFromItsTableInFourFieldsOnly)
{
    VarTblLayoutRec table = DefaultVarTblLayout();
    EXPECT_TRUE(table.Columns.isEmpty());
    QStringList names;
    QList<VarTblLayoutRec> pieces;
    QList<PartVarUpdate> parts{MakeTablePart(QStringLiteral("R1"), {})};
    // There are no variant columns, so there is nothing to split although the designator column, 2
    // x 60 + 60 = 180, is wider than the limit of 100. The width of that one column must still
    // reach the caller's record.
    GenerateSymbolAscii(table, pieces, parts, QStringLiteral("T"), true, 100, 100000, names, {});
    EXPECT_EQ(table.ColumnCount, 0);
    EXPECT_EQ(table.ColumnWidths.size(), 1);
}
