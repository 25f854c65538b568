// The one grammar of the PCB decal library file: the lines of each decal in the forms real exports
// use, and the spot of a cut-off or damaged one.

#include "common/PadsPcbDecalText.h"
#include "support/DecalTextCuts.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Two decals: the first with a label, a piece, a terminal and a pad stack, an empty line inside;
// the second without a "TIMESTAMP" line and with a free text.
const char* const kDecals[] = {
    "R0805 I 0 0 1 1 1 0 1 1",      // 0
    "TIMESTAMP 2020.01.02.03.04.05", // 1
    "\"Geometry.Height\" 118mil",    // 2
    "-20 60 0 0 50 5 26 0 34",       // 3
    "REF-DES",                       // 4
    "OPEN 2 6 26 -1",                // 5
    "-100 -50",                      // 6
    "",                              // 7
    "100 50",                        // 8
    "T0 0 0 0 1",                    // 9
    "PAD 0 1",                       // 10
    "-2 60 R",                       // 11
    "",                              // 12
    "LOGO M 0 0 0 0 0 1 0 0",        // 13
    "0 0 0 0 50 5 1 0 0",            // 14
    "FREE TEXT",                     // 15
    "",                              // 16
    "*END*",                         // 17
};

QStringList Lines()
{
    return DecalFixtureLines(kDecals);
}

QList<PcbDecalText> ReadAll(const QStringList& lines)
{
    return ReadAllDecals<PcbDecalTextReader>(lines);
}

} // namespace

TEST(PadsPcbDecalText, EachDecalsLinesByItsCounts)
{
    const QList<PcbDecalText> decals = ReadAll(Lines());
    ASSERT_EQ(decals.size(), 2);
    EXPECT_EQ(decals[0].name, QStringLiteral("R0805"));
    EXPECT_EQ(decals[0].timeStampIndex, 1);
    EXPECT_EQ(decals[0].LineIndexes(), (QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
    ASSERT_EQ(decals[0].pieces.size(), 1);
    EXPECT_EQ(decals[0].pieces[0].lineIndexes, (QList<qsizetype>{6, 8}));
    EXPECT_EQ(decals[0].endIndex, 12);
    EXPECT_EQ(decals[1].name, QStringLiteral("LOGO"));
    EXPECT_EQ(decals[1].timeStampIndex, -1);
    EXPECT_EQ(decals[1].textIndexes, (QList<qsizetype>{14, 15}));
    EXPECT_EQ(decals[1].LineIndexes(), (QList<qsizetype>{13, 14, 15}));
}

TEST(PadsPcbDecalText, ACutAfterAnyLineEitherEndsBetweenDecalsOrNamesTheCountingLine)
{
    // Cut after line `cut`: at a decal's end the decals before it read; inside one the fault names
    // the header or block line whose count runs out.
    ExpectEachCutReadsOrNamesItsCountLine<PcbDecalTextReader, PcbDecalTextFault>(
        Lines(), {{12, 1}, {13, 1}, {16, 2}}, [](qsizetype cut) -> qsizetype {
            return cut < 6 ? 0 : cut < 9 ? 5 : cut < 11 ? 0 : cut == 11 ? 10 : 13;
        });
}

TEST(PadsPcbDecalText, DamagedHeadersAndCounts)
{
    struct Case {
        const char* header;
        PcbDecalTextFault::Kind kind;
        int word;
    };
    const Case cases[] = {
        {"SHORT I 0 0 0 0 0 0 1", PcbDecalTextFault::ShortHeader, 0},
        {"NEG I 0 0 -1 0 0 0 0 0", PcbDecalTextFault::BadCount, 5},
        {"WORD I 0 0 0 x 0 0 0 0", PcbDecalTextFault::BadCount, 6},
        {"HUGE I 0 0 0 0 0 0 2147483647 0", PcbDecalTextFault::CutOff, 0},
        {"HUGER I 0 0 0 9223372036854775807 0 0 0 0", PcbDecalTextFault::CutOff, 0},
        {"LABELS I 0 0 0 4611686018427387904 0 0 0 0", PcbDecalTextFault::CutOff, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const QStringList lines{QString::fromLatin1(c.header), QStringLiteral("TIMESTAMP 2020.01.02.03.04.05"),
                                QStringLiteral("*END*")};
        try {
            ReadAll(lines);
            ADD_FAILURE() << "read";
        } catch (const PcbDecalTextFault& fault) {
            EXPECT_EQ(fault.kind, c.kind);
            EXPECT_EQ(fault.lineIndex, 0);
            EXPECT_EQ(fault.word, c.word);
        }
    }
    // A piece whose coordinate count is no count names the piece's line and word.
    try {
        ReadAll({QStringLiteral("P I 0 0 0 0 1 0 0 0"), QStringLiteral("OPEN two 6 26"), QStringLiteral("0 0")});
        ADD_FAILURE() << "read";
    } catch (const PcbDecalTextFault& fault) {
        EXPECT_EQ(fault.kind, PcbDecalTextFault::BadCount);
        EXPECT_EQ(fault.lineIndex, 1);
        EXPECT_EQ(fault.word, 2);
    }
}
