// Unpacking reference-designator cells: separators, ranges, undefined range pieces and ranges
// too long to expand.

#include "conversions/remap/RemapRows.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Runs reference-designator cells through the unpacking and compares the designators, the packed
// flag and the list of overlong ranges with a table. Each cell is wrapped in a list of one row, so
// the rows that come back all stem from it and must carry its index value. A second test checks
// the choice of separator alone.
struct UnpackCase {
    const char* cell;
    QStringList rows; // the RefDes of the unpacked rows
    // True where the cell holds a blank, comma or semicolon; a bare range such as R1-R4 unpacks to
    // four rows and still counts as not packed.
    bool packed;
    bool tooLong;
};

TEST(RemapRows, CellsUnpackAsTheTableSays)
{
    const UnpackCase cases[] = {
        {"R1-R4, R7", {"R1", "R2", "R3", "R4", "R7"}, true, false},
        {"R1 R2,R3", {"R1 R2", "R3"}, true, false},
        {"R1,", {"R1", ""}, true, false},
        {"R5-R5", {"R5-R5"}, false, false},
        {"R4-R1", {"R4-R1"}, false, false},
        {"R7, R5-R5", {"R7, R5-R5"}, true, false},
        {"R01-R03", {"R1", "R2", "R3"}, false, false},
        {"C10-12", {"C10", "C11", "C12"}, false, false},
        {"R1-R4", {"R1", "R2", "R3", "R4"}, false, false},
        {"R1 - R4", {"R1", "-", "R4"}, true, false},
        {"R1-R20000", {"R1-R20000"}, false, true},
        {"R1-R10000, R5", {}, true, false},
        {"-R4 R5", {"-R4", "R5"}, true, false},
        {"1-4 R5", {"1-4", "R5"}, true, false},
        {"A-R4;R5", {"A-R4", "R5"}, true, false},
        {"R1- C2", {"R1-", "C2"}, true, false},
        {"", {""}, false, false},
    };
    for (const UnpackCase& c : cases) {
        const QString cell = QString::fromUtf8(c.cell);
        QList<RemapRec> rows{{cell, QString(), QString(), QStringLiteral("IDX"), false}};
        QStringList longCells;
        const QList<RemapRec> unpacked = UnpackAllRows(rows, &longCells);
        QStringList refDes;
        for (const RemapRec& r : unpacked) {
            refDes << r.RefDes;
            EXPECT_EQ(r.IndexValue, QStringLiteral("IDX")) << c.cell;
        }
        // The range gives 10,000 designators and R5 one more, so the table leaves the list empty
        // and the count is checked instead.
        if (cell == QStringLiteral("R1-R10000, R5"))
            EXPECT_EQ(refDes.size(), 10001) << c.cell;
        else
            EXPECT_EQ(refDes, c.rows) << c.cell;
        EXPECT_EQ(AnyRefDesPacked(rows), c.packed) << c.cell;
        EXPECT_EQ(!longCells.isEmpty(), c.tooLong) << c.cell;
    }
}

TEST(RemapRows, TheSeparatorIsTheLastOfBlankCommaSemicolonThatOccurs)
{
    // The order is blank, comma, semicolon, not the place in the text: the comma stands last here,
    // yet the semicolon wins.
    EXPECT_EQ(RefDesSeparator(QStringLiteral("R1 R2;R3,R4")), QStringLiteral(";"));
    EXPECT_EQ(RefDesSeparator(QStringLiteral("R1 R2,R3")), QStringLiteral(","));
    EXPECT_TRUE(RefDesSeparator(QStringLiteral("R1-R4")).isEmpty());
}

} // namespace
} // namespace korvane
