// A library part type as PADS Layout takes it into a board: the gate lines and their pins, and
// damaged counts that end the gates instead of reading outside the entry.

#include "pads/sim/LayoutLibraryFiles.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct BoardCase {
    const char* name;
    QStringList entry;
    QStringList expected;
};

class LibraryPartTypeToBoardTest : public ::testing::TestWithParam<BoardCase> {};

TEST_P(LibraryPartTypeToBoardTest, GivesTheBoardLines)
{
    EXPECT_EQ(LibraryPartTypeToBoard(GetParam().entry), GetParam().expected);
}

const QString kStamp = QStringLiteral("TIMESTAMP 2020.01.01.00.00.00");

INSTANTIATE_TEST_SUITE_P(
    Entries, LibraryPartTypeToBoardTest,
    ::testing::Values(
        BoardCase{"OneGate",
                  {"P DIP I UND 0 1 0 0 0", kStamp, "GATE 1 2 0", "DIP", "1 0 U", "2 0 U"},
                  {"P DIP I UND 1 0 0 0 Y", "G 0 2", "1.0.U 2.0.U "}},
        // An attribute whose value reads like a gate line is a value.
        BoardCase{"AttributeLineThatReadsLikeAGate",
                  {"P DIP I UND 1 0 0 0 0", kStamp, "GATE -5 1 0"},
                  {"P DIP I UND 0 0 0 0 Y"}},
        BoardCase{"NegativeDecalCount",
                  {"P DIP I UND 0 1 0 0 0", kStamp, "GATE -3 1 0", "1 0 U"},
                  {"P DIP I UND 1 0 0 0 Y"}},
        BoardCase{"DecalCountBeyondTheEntry",
                  {"P DIP I UND 0 1 0 0 0", kStamp, "GATE 2147483647 1 0", "DIP"},
                  {"P DIP I UND 1 0 0 0 Y"}},
        // A part type without PCB decal keeps its empty decal field, and its counts stay in place.
        BoardCase{"EmptyDecalField",
                  {"P  I UND 1 1 0 0 0", kStamp, "\"Value\" 3.3V", "GATE 1 1 0", "LDO", "1 0 U"},
                  {"P  I UND 1 0 0 0 Y", "G 0 1", "1.0.U "}},
        BoardCase{"NegativePinCount",
                  {"P DIP I UND 0 1 0 0 0", kStamp, "GATE 1 -2 0", "DIP"},
                  {"P DIP I UND 1 0 0 0 Y"}}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

} // namespace
