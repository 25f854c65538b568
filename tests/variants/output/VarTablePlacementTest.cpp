// Placing the variant table: the old table's position, the default positions of the single table,
// the pieces stacked one under the other, the record of a placed component, and a temporary file
// that cannot be written.

#include "VisibilityFixture.h"

#include "common/Clock.h"
#include "common/TextFiles.h"
#include "common/VariantTexts.h"
#include "pads/PadsLibraryText.h"
#include "support/VariantBuilders.h"
#include "variants/output/table/SaveTableToLogic.h"
#include "variants/output/table/VarTablePlacement.h"

#include <QDateTime>

namespace korvane::test {
namespace {

// An empty sheet name leaves the list empty instead of adding a blank entry, which gives the
// record without sheet that stops the search.
DesignPartRec Removed(const QString& sheet, double x, double y)
{
    DesignPartRec r;
    r.RefDes = QStringLiteral("T1");
    r.Xloc = x;
    r.Yloc = y;
    if (!sheet.isEmpty())
        r.SheetNames = {sheet};
    return r;
}

// A piece with only the measures the placement reads. DrawnHeight equals Height here; they differ
// when a table is cut into blocks of rows.
VarTblLayoutRec Piece(qint32 width, qint32 height, int columns, int headerCells)
{
    VarTblLayoutRec p;
    p.Width = width;
    p.Height = height;
    p.DrawnHeight = height;
    p.TitleRowHeight = 160;
    p.CellRowHeight = 120;
    for (int c = 0; c < columns; ++c) {
        VarTblColumnRec column;
        // The cells stay blank, since the position depends on their number and not on their text.
        column.HeaderCells.resize(headerCells);
        column.HeaderLineCount = headerCells;
        p.Columns << column;
    }
    return p;
}

// The first record lies on S1 and is skipped; the second matches, and 100.6 and 50.5 become 101
// and 50.
TEST(VarTablePlacementTest, TheOldTablesPositionOnTheSameSheet)
{
    qint32 x = -1;
    qint32 y = -1;
    EXPECT_TRUE(FindRemovedTablePos(x, y, {Removed("S1", 1, 1), Removed("S2", 100.6, 50.5)}, QStringLiteral("S2")));
    EXPECT_EQ(x, 101);
    EXPECT_EQ(y, 50) << "a half to the even neighbour";
    // S2 would match in second place, but the walk ends at the first record, so the result is
    // false.
    EXPECT_FALSE(FindRemovedTablePos(x, y, {Removed("", 1, 1), Removed("S2", 5, 5)}, QStringLiteral("S2")))
        << "a record without sheet stops the walk";
    EXPECT_FALSE(FindRemovedTablePos(x, y, {}, QStringLiteral("S2")));
}

// Works through the position rules in order: old table, centred single piece, several pieces,
// distributed tables, and then the stacking that starts from the base position.
TEST(VarTablePlacementTest, DefaultPositionsAndStackedPieces)
{
    qint32 x = 0;
    qint32 y = 0;
    // Single table, one piece: centred; y = H/2 + sheetH/2 - TitleRowHeight * header cells.
    TableBasePosition({Piece(3000, 1000, 2, 1)}, 1, 17000, 11000, {}, QStringLiteral("S1"), x, y);
    // Half the sheet less half the piece: 8500 - 1500 = 7000. The height works out as 5840.
    EXPECT_EQ(x, 7000);
    EXPECT_EQ(y, 500 + 5500 - 160);
    // Several pieces: the formula as it stands, "columns of the first piece minus 1" included.
    const QList<VarTblLayoutRec> three{Piece(3000, 1000, 2, 1), Piece(3000, 800, 2, 1), Piece(3000, 600, 2, 1)};
    TableBasePosition(three, 1, 17000, 11000, {}, QStringLiteral("S1"), x, y);
    // The total is 6579. The first piece has two columns, so the term "columns minus 1" takes away
    // 1.
    EXPECT_EQ(y, 5500 + 1000 + 120 - 1 - 160 + 120);
    // Distributed without old table: (0, 0), replaced by the sheet's corner.
    TableBasePosition(three, 2, 17000, 11000, {}, QStringLiteral("S1"), x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Old table on the sheet: its position in either mode.
    TableBasePosition(three, 1, 17000, 11000, {Removed("S1", 10, 20)}, QStringLiteral("S1"), x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    // The pieces stack: each below the previous one's drawn height and two cell rows.
    const qint32 second = NextPieceY(5000, three[0]);
    const qint32 third = NextPieceY(second, three[1]);
    EXPECT_EQ(second, 5000 - 1000 - 240);
    EXPECT_EQ(third, second - 800 - 240);
    EXPECT_NE(second, third);

    QList<DesignPartRec> parts;
    AddPlacedTablePart(QStringLiteral("VT0101010101_00"), 3, 4, QStringLiteral("U7"), parts, QStringLiteral("S1"));
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].RefDes, QStringLiteral("U7"));
    // The table name is passed once and is also recorded as the decal of the component.
    EXPECT_EQ(parts[0].Decal, QStringLiteral("VT0101010101_00"));
    EXPECT_EQ(parts[0].SheetNames, QStringList{QStringLiteral("S1")});
}

// Adds a complete temporary library to the schematic fixture, which the import needs as its
// target.
class VarTablePlacementSessionTest : public VisibilityTest {
protected:
    // The temporary library "QXTMP" (its four files: header and "*END*") in the folder "lib",
    // listed in powerlogic.ini.
    void WriteTempLibrary()
    {
        const QString folder = path(QStringLiteral("lib"));
        // Extension and header line both come from the item kind, so each file's contents agree
        // with its ending.
        for (PadsLibraryItemKind kind : {PadsLibraryItemKind::PartTypes, PadsLibraryItemKind::PcbDecals,
                                         PadsLibraryItemKind::CaeDecals, PadsLibraryItemKind::Lines})
            WriteBytes(folder + QStringLiteral("/QXTMP") + LibraryFileExtension(kind, QStringLiteral("9")),
                       (LibraryHeaderLine(kind, QStringLiteral("9")) + QStringLiteral("\r\n*END*\r\n")).toLatin1());
        writeFile(path(QStringLiteral("pads/powerlogic.ini")),
                  ("[Library_List]\r\nLib1=\"QXTMP\" \"" + folder + "/\" YYY\r\n").toUtf8());
    }
};

// The folder "gone" does not exist, so the decal file cannot be created. No library is written
// either: the run has to end before it needs one.
TEST_F(VarTablePlacementSessionTest, ATempFileThatCannotBeWrittenImportsNothing)
{
    OpenSchematic();
    const QString decal = path(QStringLiteral("gone/$$$korvanetmp.c"));
    QList<DesignPartRec> parts;
    // The box names the full path of the decal file, although the part type path beside it could
    // be written.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not use temp file '") + decal + QStringLiteral("'."));
    EXPECT_FALSE(ImportAndPlaceTable(*App(), {QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*")},
                                     {QStringLiteral("*PADS-LIBRARY-SCH-DECALS-V2007*")}, decal,
                                     path(QStringLiteral("$$$korvanetmp.p")), {Piece(100, 100, 1, 1)}, QStringLiteral("QXTMP"),
                                     1, 17000, 11000, nullptr, {QStringLiteral("VT1_00")}, QStringLiteral("S1"), parts, {}));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem with temp file..."));
    EXPECT_TRUE(parts.isEmpty());
}


TEST_F(VarTablePlacementSessionTest, TheTableIsImportedPlacedAndRecorded)
{
    OpenSchematic();
    WriteTempLibrary();
    // The header line is put in front of the fixture's text, because a library text has to begin
    // with its header. The part types below are built the same way.
    const QStringList decals = QStringList{QStringLiteral("*PADS-LIBRARY-SCH-DECALS-V2007*")} +
                               ReadTextFileToArray(FixturePath(QStringLiteral("variants/table-2var-3parts.c")));
    const QStringList partTypes = QStringList{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*")} +
                                  ReadTextFileToArray(FixturePath(QStringLiteral("variants/table-2var-3parts.p")));
    QList<DesignPartRec> parts;
    const QString decalPath = path(QStringLiteral("$$$korvanetmp.c"));
    const QString partTypePath = path(QStringLiteral("$$$korvanetmp.p"));
    // An old table recorded on the sheet Power gives the position, so the piece goes to 101, 50
    // and the sheet measures play no part.
    EXPECT_TRUE(ImportAndPlaceTable(*App(), partTypes, decals, decalPath, partTypePath, {Piece(3000, 1000, 2, 1)},
                                    QStringLiteral("QXTMP"), 2, 17000, 11000, nullptr, {QStringLiteral("VT1_00")},
                                    QStringLiteral("Power"), parts,
                                    {Removed(QStringLiteral("Power"), 100.6, 50.5)}));
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].Parttype, QStringLiteral("VT1_00"));
    EXPECT_EQ(parts[0].Xloc, 101);
    EXPECT_EQ(parts[0].Yloc, 50);
    // The record is checked against the schematic itself: its RefDes must lead to a component of
    // the new part type.
    const auto placed = Part(parts[0].RefDes);
    ASSERT_TRUE(placed) << parts[0].RefDes.toStdString();
    EXPECT_EQ(placed->Parttype(), QStringLiteral("VT1_00"));
    // Both temporary files are gone after the import, so the next run starts without leftovers.
    EXPECT_FALSE(QFile::exists(decalPath));
    EXPECT_FALSE(QFile::exists(partTypePath));

    // A part type the library lacks: the component cannot be added.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Adding display table part failed."));
    // The same texts are imported again, but the part type asked for is not among them. The
    // failure comes at adding the component, and the list keeps only the record of the first call.
    EXPECT_FALSE(ImportAndPlaceTable(*App(), partTypes, decals, decalPath, partTypePath, {Piece(3000, 1000, 2, 1)},
                                     QStringLiteral("QXTMP"), 2, 17000, 11000, nullptr, {QStringLiteral("NOSUCH_00")},
                                     QStringLiteral("Power"), parts, {}));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No table part?"));
    EXPECT_EQ(parts.size(), 1);
}


// Runs the whole path from variants and part updates to the placed component: naming, drawing,
// import, placing and recording.
TEST_F(VarTablePlacementSessionTest, TheTableRunDrawsOneTableAndStoresMissingSettings)
{
    OpenSchematic();
    WriteTempLibrary();
    // Given in lower case, while the name of the part type below begins with "VT".
    Pref(QStringLiteral("VarDisplayParttype"), QStringLiteral("vt"));

    VarTableRunInput input;
    input.Variants = {MakeVariant(QStringLiteral("V1")), MakeVariant(QStringLiteral("V2"), QStringLiteral("B"))};
    input.VariantParts = {MakeUpdate(QStringLiteral("R1"), input.Variants, {QStringLiteral("-NI-"), QString()}),
                          MakeUpdate(QStringLiteral("R2"), input.Variants, {QString(), QStringLiteral("RES-22K")})};
    for (PartVarUpdate& p : input.VariantParts)
        p.SheetNames = {QStringLiteral("Power")};
    input.TablePage = QStringLiteral("Power");
    input.TempLib = QStringLiteral("QXTMP");
    input.SheetWidth = 17000;
    input.SheetHeight = 11000;
    // Pins the stamp to 0102030405, which makes the generated name predictable.
    ScopedNow now(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QList<DesignPartRec> parts;
    // Only the prefix was set above. The table settings that are missing are stored during the
    // run, and this box tells the user so.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Some table parameters were added to your database."));
    EXPECT_EQ(SaveTableToLogic(*App(), input, parts, nullptr), QStringLiteral("Save table to Logic completed."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Parameters added."));
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts[0].Parttype.startsWith(QStringLiteral("VT0102030405_0"))) << parts[0].Parttype.toStdString();
    EXPECT_TRUE(IsGeneratedTableName(parts[0].Parttype, QStringLiteral("vt")));
    ASSERT_TRUE(Part(parts[0].RefDes));
    EXPECT_EQ(parts[0].SheetNames, QStringList{QStringLiteral("Power")});
    // The single table without an old one: y by the single-piece formula (Height 160 + 2 rows of 120).
    EXPECT_EQ(parts[0].Yloc, 400 / 2 + 11000 / 2 - 160);
    // The width depends on the texts, so only the range is checked: a centred table starts left of
    // the middle of the sheet.
    EXPECT_GT(parts[0].Xloc, 0);
    EXPECT_LT(parts[0].Xloc, 17000 / 2);

    // No sheet names and no page given: nothing drawn.
    for (PartVarUpdate& p : input.VariantParts)
        p.SheetNames.clear();
    EXPECT_EQ(SaveTableToLogic(*App(), input, parts, nullptr), QStringLiteral("Variant table not drawn (no page given)."));
    EXPECT_EQ(parts.size(), 1);
}


TEST_F(VarTablePlacementSessionTest, ATableCutIntoBlocksOfRowsIsStackedByEachBlocksOwnHeight)
{
    // Ten rows on a sheet 760 high: blocks of 4, 4 and 2 rows, each keeping the whole table's
    // Height (1360); each block goes below the one before by what that one draws.
    OpenSchematic();
    WriteTempLibrary();
    Pref(QStringLiteral("VarDisplayParttype"), QStringLiteral("vt"));

    VarTableRunInput input;
    input.Variants = {MakeVariant(QStringLiteral("V1")), MakeVariant(QStringLiteral("V2"))};
    for (int i = 1; i <= 10; ++i) {
        // Every part differs in V1, so each of the ten gets a row of its own.
        input.VariantParts << MakeUpdate(QStringLiteral("R%1").arg(i), input.Variants, {QStringLiteral("-NI-"), QString()});
        input.VariantParts.last().SheetNames = {QStringLiteral("Power")};
    }
    input.TablePage = QStringLiteral("Power");
    input.TempLib = QStringLiteral("QXTMP");
    // Allows the table to be cut; its full height of 160 + 10 * 120 = 1360 does not fit on a sheet
    // of 760.
    input.Split = true;
    input.SheetWidth = 17000;
    input.SheetHeight = 760;
    ScopedNow now(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QList<DesignPartRec> parts;
    // The boxes are not the subject here, so all of them are answered alike.
    boxes.AnswerAll(MsgAnswer::OK);
    EXPECT_EQ(SaveTableToLogic(*App(), input, parts, nullptr), QStringLiteral("Save table to Logic completed."));
    ASSERT_EQ(parts.size(), 3);
    // A block of 4 rows draws one header line of 160 and 4 rows of 120.
    EXPECT_EQ(parts[0].Yloc - parts[1].Yloc, 160 + 4 * 120 + 2 * 120);
    EXPECT_EQ(parts[1].Yloc - parts[2].Yloc, 160 + 4 * 120 + 2 * 120);
    // Blocks of rows share one left edge; only the height changes from one to the next.
    EXPECT_EQ(parts[0].Xloc, parts[2].Xloc);
}

} // namespace
} // namespace korvane::test
