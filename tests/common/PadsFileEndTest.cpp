// Where a PADS ASCII file ends: its "*END*" line, whatever follows it; a file without one is cut off.

#include "common/PadsFileEnd.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The line is split at blanks and tabs, and its first word must equal "*END*" exactly, case
// included. Blanks before the word and text after it do no harm, but "*END*OF" is a longer word,
// and in "*REMARK* *END*" the marker comes second.
TEST(PadsFileEnd, TheEndLineIsTheFirstWordEnd)
{
    const struct {
        const char* line;
        bool end;
    } cases[] = {
        {"*END*", true},
        {"*END*     OF ASCII OUTPUT FILE", true},
        {"*END*\t", true},
        {"  *END*  ", true},
        {"*END", false},
        {"*END*OF", false},
        {"*end*", false},
        {"*ENDS*", false},
        {"\"Note\" *END*", false},
        {"*REMARK* *END*", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPadsEndLine(QString::fromLatin1(c.line)), c.end) << c.line;
}

// The last end line counts, not the first: the list with "*END*" at 1 and 3 answers 3, so the one
// at 1 stays content.
TEST(PadsFileEnd, LinesAfterTheEndLineAreNoContentAndAFileWithoutItIsCutOff)
{
    const struct {
        const char* what;
        QStringList lines;
        qsizetype endLine;  // PadsEndLineIndex
        // Index just past the content: the end line's own index, or the size of the list when
        // there is none (6 for the six lines cut off after "B").
        qsizetype contentEnd;
        qsizetype cutOffLine;
    } cases[] = {
        {"as PADS ends a library", {"*PADS-LIBRARY-PART-TYPES-V9*", "", "A", "", "", "*END*"}, 5, 5, -1},
        {"blank lines after it", {"*H*", "A", "*END*", "", "  "}, 2, 2, -1},
        {"a generator's remark and data line after it",
         {"*H*", "A", "", "*END*", "*REMARK* Library Generator Model", "1/2/3"}, 3, 3, -1},
        {"a design export's end line", {"!PADS-POWERPCB-V9.0-MILS!", "*PART*", "", "*END*     OF ASCII OUTPUT FILE"}, 3, 3, -1},
        // An item line that reads "*END*" before the end line is the item's.
        {"an earlier end line", {"*H*", "*END*", "B", "*END*", "*REMARK* x"}, 3, 3, -1},
        {"cut off: its last line that is not blank", {"*H*", "", "A", "B", "", " "}, -1, 6, 3},
        {"cut off after its header", {"*PADS-LIBRARY-PCB-DECALS-V9*"}, -1, 1, 0},
        {"blank lines only", {"", " "}, -1, 2, 0},
        {"nothing", {}, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PadsEndLineIndex(c.lines), c.endLine);
        EXPECT_EQ(PadsContentEnd(c.lines), c.contentEnd);
        EXPECT_EQ(PadsCutOffLine(c.lines), c.cutOffLine);
    }
}

} // namespace
} // namespace korvane
