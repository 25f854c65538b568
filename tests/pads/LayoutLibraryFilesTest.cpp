// A library part type as PADS Layout takes it into a board: the gate lines and their pins, and
// damaged counts that end the gates instead of reading outside the entry.

#include "pads/sim/LayoutLibraryFiles.h"

#include "pads/sim/SimApplications.h"

#include <QFile>
#include <QTemporaryDir>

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
        // The counts say what the entry holds: the signal-pin lines written, no pin names (the
        // library's alphanumeric pin lines stay behind).
        BoardCase{"SignalAndAlphanumericPins",
                  {"REG SOT I REG 0 1 1 2 0", kStamp, "GATE 1 1 0", "SOT", "1 0 U", "SIGPIN 2 10 GND", "A1 1", "B1 2"},
                  {"REG SOT I REG 1 1 0 0 Y", "G 0 1", "1.0.U ", "SIGPIN 2 10 GND"}},
        BoardCase{"NegativePinCount",
                  {"P DIP I UND 0 1 0 0 0", kStamp, "GATE 1 -2 0", "DIP"},
                  {"P DIP I UND 1 0 0 0 Y"}}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

void WriteDecals(const QString& path, const QStringList& names)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "*PADS-LIBRARY-PCB-DECALS-V9*\r\n\r\n";
    for (const QString& name : names)
        text += name.leftJustified(16).toLatin1() + " I 0     0     0 0 0 0 0 1 0\r\nTIMESTAMP 2020.01.01.00.00.00\r\n"
                "PAD 0 3 P 0    \r\n-2 40   R  \r\n-1 0    R  \r\n0  0    R  \r\n\r\n";
    file.write(text + "*END*\r\n");
}

} // namespace

// Each library file is read once for all the lookups of an import: the first library holding a
// name gives it, in any letter case, and a library without its file is passed over.
TEST(LayoutLibraryLookupTest, TheFirstLibraryHoldingTheNameGivesItInAnyLetterCase)
{
    QTemporaryDir dir;
    WriteDecals(dir.filePath(QStringLiteral("first.pd9")), {QStringLiteral("ATONPAD"), QStringLiteral("atonpad")});
    WriteDecals(dir.filePath(QStringLiteral("second.pd9")), {QStringLiteral("AtonPad"), QStringLiteral("ONLYSECOND")});
    const LayoutLibraryLookup lookup({{QStringLiteral("missing"), dir.path()}, {QStringLiteral("first"), dir.path()},
                                      {QStringLiteral("second"), dir.path()}},
                                     QStringLiteral("9"));
    const struct {
        const char* name;
        const char* library;
        const char* header;
    } cases[] = {
        {"atonpad", "first", "ATONPAD"},
        {"AtonPad", "first", "ATONPAD"},
        {"onlysecond", "second", "ONLYSECOND"},
        {"ONLYSECOND", "second", "ONLYSECOND"},
        {"NOWHERE", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutLibraryItem item;
        EXPECT_EQ(lookup.FindDecal(QString::fromLatin1(c.name), item), *c.library != 0);
        EXPECT_EQ(item.library, QString::fromLatin1(c.library));
        EXPECT_EQ(item.lines.value(0).section(QLatin1Char(' '), 0, 0), QString::fromLatin1(c.header));
    }
}
