// The part-by-variant grid: the matrix in its three modes, the painting with the library colours,
// the kept column widths and the one library look-up per part type.

#include "variants/model/manager/VariantGrid.h"

#include "common/UiServices.h"
#include "database/RecordsetHelpers.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "variants/model/VariantLibrary.h"
#include "variants/model/basPtypeChecks.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// The worked example: A:1 and B over R1 (not installed in A), R2 (substituted by X in B), R3.
QList<DesignPartRec> ExampleParts()
{
    DesignPartRec r1 = PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("A"), QStringLiteral("1"))});
    DesignPartRec r2 = PartWith(QStringLiteral("R2"), {Substituted(QStringLiteral("B"), {}, QStringLiteral("X"))});
    DesignPartRec r3 = PartWith(QStringLiteral("R3"), {});
    r1.Decal = r2.Decal = r3.Decal = QStringLiteral("SO8");
    return {r1, r2, r3};
}

// The order here is the column order of the grid: A:1 becomes column 1 and B column 2, after the
// RefDes column 0.
QList<VariantRec> ExampleVariants() { return {Variant(QStringLiteral("A"), QStringLiteral("1")), Variant(QStringLiteral("B"))}; }

// A column that does not exist gives an empty list, so a matrix with too few columns fails the
// comparison instead of stopping the run.
QStringList Column(const VariantGridMatrix& m, int column) { return m.cells.value(column); }

class VariantGridTest : public ::testing::Test {
protected:
    TempBackend be;
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid());
        AddPnumColumn(be);
        // The last argument is the decal list, separated by colons: X takes SO8 and SO8W, Y only
        // SO8N, Z has none. Q is left out of the library on purpose, as the unknown part type.
        AddPtype(be, QStringLiteral("X"), QVariant(), QStringLiteral("SO8:SO8W"));
        AddPtype(be, QStringLiteral("Y"), QVariant(), QStringLiteral("SO8N"));
        AddPtype(be, QStringLiteral("Z"), QVariant(), QString());
    }
};

} // namespace

TEST_F(VariantGridTest, TheExampleInAllPartsAndVariantPartsModes)
{
    // Cells are held by column, with the header text at index 0, so the part in grid row 0 has its
    // cell at index 1. GridRowRefDes and GridRowParts leave the header out.
    const VariantGridMatrix all = BuildGridMatrix(ExampleParts(), ExampleVariants(), GridMode::AllParts);
    EXPECT_EQ(Column(all, 0), (QStringList{"RefDes", "R1", "R2", "R3"}));
    EXPECT_EQ(Column(all, 1), (QStringList{"A:1", "NI", "", ""}));
    EXPECT_EQ(Column(all, 2), (QStringList{"B", "", "X", ""}));
    EXPECT_EQ(all.GridRowRefDes, (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(all.GridRowParts, (QList<qsizetype>{0, 1, 2}));

    // R3 has no variant entry and drops out. GridRowParts then holds the indexes into the part
    // list of the rows that remain, which painting needs to find each row's part.
    const VariantGridMatrix only = BuildGridMatrix(ExampleParts(), ExampleVariants(), GridMode::VariantPartsOnly);
    EXPECT_EQ(Column(only, 0), (QStringList{"RefDes", "R1", "R2"}));
    EXPECT_EQ(only.GridRowParts, (QList<qsizetype>{0, 1}));
}

TEST_F(VariantGridTest, ModesAndTheirRows)
{
    QList<DesignPartRec> parts = ExampleParts();
    parts[2].NeverInstall = true;                           // R3: never install, no entries: hidden
    DesignPartRec r4 = PartWith(QStringLiteral("R4"), {AsDrawn(QStringLiteral("A"), QStringLiteral("1"))});
    r4.NeverInstall = true;                                 // with an entry: shown
    parts.append(r4);
    // Captures the parts by reference, so it sees R3's flag and the appended R4.
    const auto refDes = [&](GridMode mode) { return BuildGridMatrix(parts, ExampleVariants(), mode).GridRowRefDes; };
    // The first flag wins when both are set; the second counts only without it.
    EXPECT_EQ(ChooseGridMode(true, true), GridMode::VariantPartsOnly);
    EXPECT_EQ(ChooseGridMode(false, true), GridMode::HideNeverInstall);
    EXPECT_EQ(ChooseGridMode(false, false), GridMode::AllParts);
    EXPECT_EQ(refDes(GridMode::HideNeverInstall), (QStringList{"R1", "R2", "R4"}));
    // Installed as drawn: a row in the variant-parts mode with an empty cell.
    const VariantGridMatrix only = BuildGridMatrix(parts, ExampleVariants(), GridMode::VariantPartsOnly);
    EXPECT_EQ(only.GridRowRefDes, (QStringList{"R1", "R2", "R4"}));
    // Cell takes the column first, then the row with the header as row 0. R3 has no row here, so
    // R4 is row 3: header, R1, R2, R4.
    EXPECT_EQ(only.Cell(1, 3), QString());
    // A substitute shows even on an entry that is not installed; revisions match exactly.
    PartVariantEntry odd = Substituted(QStringLiteral("B"), {}, QStringLiteral("Y"));
    odd.Installed = false;
    const DesignPartRec r5 = PartWith(QStringLiteral("R5"), {NotInstalled(QStringLiteral("A"), QStringLiteral("01")), odd});
    const VariantGridMatrix m = BuildGridMatrix({r5}, ExampleVariants(), GridMode::AllParts);
    // The entry is for A:01 and the column for A:1. Revisions are compared as text, not as
    // numbers, so the NI mark does not appear.
    EXPECT_EQ(m.Cell(1, 1), QString());
    EXPECT_EQ(m.Cell(2, 1), QStringLiteral("Y"));
    // Without variants there is no matrix at all, not even the RefDes column, although the parts
    // are there.
    EXPECT_TRUE(BuildGridMatrix(parts, {}, GridMode::AllParts).IsEmpty());
}

TEST_F(VariantGridTest, PaintingGivesRowsHeadersColoursAndWidths)
{
    QList<DesignPartRec> parts;
    // One part is built per case, so grid row r belongs to cases[r]. SO8W paired with X matches
    // because X's list SO8:SO8W contains it. SO8N:SO8 with X is a mismatch although SO8 is in the
    // list, since only the first decal, SO8N, is looked up.
    const struct {
        const char* decal;
        const char* substitute;
        qint64 color;
    } cases[] = {
        {"SO8", "NI", kColorNotInstalled},
        {"SO8W", "X", kColorSubstituted},
        {"SO8:SO8N", "X", kColorSubstituted},   // D1:D2 compared by D1
        {"SO8N:SO8", "X", kColorDecalMismatch},
        {"SO8", "Y", kColorDecalMismatch},
        {"SO8", "Z", kColorDecalMismatch},      // empty decal list
        {"SO8", "Q", kColorNotInLib},
        {"SO8", "", GridModel::kNoColor},
    };
    for (const auto& c : cases) {
        const QString sub = QString::fromLatin1(c.substitute);
        // The substitute text picks the kind of entry: NI gives one that is not installed, an
        // empty text one installed as drawn, and other texts name the substitute part type.
        PartVariantEntry e = sub == QLatin1String("NI") ? NotInstalled(QStringLiteral("A"))
                             : sub.isEmpty()           ? AsDrawn(QStringLiteral("A"))
                                                       : Substituted(QStringLiteral("A"), {}, sub);
        DesignPartRec p = PartWith(QStringLiteral("R%1").arg(parts.size() + 1), {e});
        p.Decal = QString::fromLatin1(c.decal);
        parts.append(p);
    }
    const VariantGridMatrix m = BuildGridMatrix(parts, {Variant(QStringLiteral("A"))}, GridMode::AllParts);
    GridModel grid;
    ProgressState progress;
    // The 70 is the width for variant columns only; the RefDes column starts at 50.
    PaintVariantGrid(m, parts, grid, 70, &progress);
    // The matrix header row goes into the column headers and takes no grid row, so eight parts
    // give eight rows and the empty one makes nine.
    ASSERT_EQ(grid.Rows(), static_cast<int>(parts.size()) + 1); // one empty last row
    ASSERT_EQ(grid.Columns(), 2);
    EXPECT_EQ(grid.ColumnHeader(0), QStringLiteral("RefDes"));
    EXPECT_EQ(grid.ColumnHeader(1), QStringLiteral("A"));
    EXPECT_EQ(grid.ColumnWidth(0), 50);
    EXPECT_EQ(grid.ColumnWidth(1), 70);
    for (int r = 0; r < static_cast<int>(parts.size()); ++r) {
        EXPECT_EQ(grid.CellBackColor(r, 1), cases[r].color) << r;
        EXPECT_EQ(grid.CellBackColor(r, 0), GridModel::kNoColor);
        EXPECT_TRUE(grid.CellCentered(r, 1));
    }
    EXPECT_EQ(grid.CellText(static_cast<int>(parts.size()), 0), QString());
    // Painting must hide the progress display again when it is done.
    EXPECT_FALSE(progress.Visible());

    // Kept widths over a rebuild; new variant columns get the column width.
    grid.SetColumnWidth(0, 120);
    // Both widths differ from the defaults of 50 and 70, so a rebuild that reset them would show.
    grid.SetColumnWidth(1, 90);
    const VariantGridMatrix two = BuildGridMatrix(parts, {Variant(QStringLiteral("A")), Variant(QStringLiteral("B"))},
                                                  GridMode::AllParts);
    PaintVariantGrid(two, parts, grid, 70);
    EXPECT_EQ(grid.ColumnWidth(0), 120);
    EXPECT_EQ(grid.ColumnWidth(1), 90);
    EXPECT_EQ(grid.ColumnWidth(2), 70);

    // The empty matrix leaves no columns.
    PaintVariantGrid(VariantGridMatrix{}, parts, grid, 70);
    // The empty last row goes too, so nothing of the previous painting is left.
    EXPECT_EQ(grid.Columns(), 0);
    EXPECT_EQ(grid.Rows(), 0);
}

TEST_F(VariantGridTest, LibraryChecksAsFreeFunctions)
{
    DesignPartRec part;
    part.Decal = QStringLiteral("SO8W:ALT");
    // Starts as true so that the first check proves the function clears it on a hit.
    bool notFound = true;
    EXPECT_TRUE(IsPtypInDB(QStringLiteral("X")));
    EXPECT_FALSE(IsPtypInDB(QStringLiteral("O'Neil")));  // bound: an apostrophe is just a character
    EXPECT_TRUE(IsDecalInPtype(part, QStringLiteral("X"), notFound));
    EXPECT_FALSE(notFound);
    // Z is in the library with an empty decal list: no match, yet found. Q below fails with
    // notFound set. This difference separates the mismatch colour from the one for part types not
    // in the library.
    EXPECT_FALSE(IsDecalInPtype(part, QStringLiteral("Z"), notFound));
    EXPECT_FALSE(notFound);
    EXPECT_FALSE(IsDecalInPtype(part, QStringLiteral("Q"), notFound));
    EXPECT_TRUE(notFound);
    part.Decal.clear();
    // A part without a decal matches nothing, even for a part type that has a list.
    EXPECT_FALSE(IsDecalInPtype(part, QStringLiteral("X"), notFound));
}

TEST_F(VariantGridTest, OneLibraryLookupPerPartTypeInABuild)
{
    QList<DesignPartRec> parts;
    for (int i = 0; i < 100; ++i) {
        DesignPartRec p = PartWith(QStringLiteral("R%1").arg(i), {Substituted(QStringLiteral("A"), {}, QStringLiteral("X"))});
        p.Decal = QStringLiteral("SO8");
        parts.append(p);
    }
    const VariantGridMatrix m = BuildGridMatrix(parts, {Variant(QStringLiteral("A"))}, GridMode::AllParts);
    GridModel grid;
    PaintVariantGrid(m, parts, grid, 50);
    // After the first cell the library is not asked again: a part type removed now still paints
    // as it was when the build began.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM Parttypes WHERE QX_PTypeName = 'X'")));
    // A new cache made after the deletion, so its first answer for X comes from the library
    // without X. The row inserted next must not change that answer: a "not there" is kept just
    // like a hit, and a fresh look needs a new cache.
    PtypeCheckCache cache;
    EXPECT_FALSE(cache.IsPtypInDB(QStringLiteral("X")));
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL) VALUES ('X', 'SO8')")));
    EXPECT_FALSE(cache.IsPtypInDB(QStringLiteral("X"))); // kept for the build
    for (int r = 0; r < 100; ++r)
        ASSERT_EQ(grid.CellBackColor(r, 1), kColorSubstituted);
}
