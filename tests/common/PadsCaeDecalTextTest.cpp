// The one grammar of the CAE decal library file: the lines of each decal in the forms real exports
// use, and the spot of a cut-off or damaged one.

#include "common/PadsCaeDecalText.h"
#include "support/DecalTextCuts.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Two decals in the layout of a real export: the first with two font lines, two labels, a piece
// whose corner carries an arc, a free text and two pins, an empty line inside; the second without
// a "TIMESTAMP" line, font lines or labels. Coordinate lines end in blanks, as PADS writes them.
const char* const kDecals[] = {
    "CAP-V            32000 32000 100 10 100 10 2 1 1 2 26", // 0
    "TIMESTAMP 2010.04.24.23.50.38",                         // 1
    "\"Default Font\"",                                      // 2
    "\"Default Font\"",                                      // 3
    "140   -90   0 0 100 10 \"Default Font\"",               // 4
    "REF-DES",                                               // 5
    "140   -240  0 2 100 10 \"Default Font\"",               // 6
    "VALUE",                                                 // 7
    "OPEN   2 1 0 -1",                                       // 8
    "-50   -150  133.3 -86.6 -72   -276  72    -132 ",       // 9
    "",                                                      // 10
    "50    -150 ",                                           // 11
    "50     -80    0 0   56   10 0 0 0 0 \"Regular Verdana\"", // 12
    "+",                                                     // 13
    "T0     0     0 0 20    -80   0 0 -20   -40   0 18 PINVRTS", // 14
    "P-76   -112  0 2 -30   14    0 2 0",                    // 15
    "T0     -250  0 4 20    -80   0 0 -20   -40   0 18 PINVRTS", // 16
    "P-72   -136  0 2 -30   14    0 2 0",                    // 17
    "",                                                      // 18
    "DOT              32000 32000 100 10 100 10 0 1 0 0 0",  // 19
    "CIRCLE 2 10 0 -1",                                      // 20
    "0 0",                                                   // 21
    "10 0",                                                  // 22
    "",                                                      // 23
    "*END*",                                                 // 24
};

QStringList Lines()
{
    return DecalFixtureLines(kDecals);
}

QList<CaeDecalText> ReadAll(const QStringList& lines)
{
    return ReadAllDecals<CaeDecalTextReader>(lines);
}

} // namespace

TEST(PadsCaeDecalText, EachDecalsLinesByItsCounts)
{
    const QList<CaeDecalText> decals = ReadAll(Lines());
    ASSERT_EQ(decals.size(), 2);
    const CaeDecalText& cap = decals[0];
    EXPECT_EQ(cap.name, QStringLiteral("CAP-V"));
    EXPECT_EQ(cap.timeStampIndex, 1);
    EXPECT_EQ(cap.fontIndexes, (QList<qsizetype>{2, 3}));
    EXPECT_EQ(cap.labelIndexes, (QList<qsizetype>{4, 5, 6, 7}));
    ASSERT_EQ(cap.pieces.size(), 1);
    EXPECT_EQ(cap.pieces[0].headIndex, 8);
    EXPECT_EQ(cap.pieces[0].lineIndexes, (QList<qsizetype>{9, 11}));
    EXPECT_EQ(cap.textIndexes, (QList<qsizetype>{12, 13}));
    EXPECT_EQ(cap.pinIndexes, (QList<qsizetype>{14, 15, 16, 17}));
    EXPECT_EQ(cap.endIndex, 18);
    EXPECT_EQ(cap.LineIndexes(), (QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17}));
    const CaeDecalText& dot = decals[1];
    EXPECT_EQ(dot.name, QStringLiteral("DOT"));
    EXPECT_EQ(dot.timeStampIndex, -1);
    EXPECT_TRUE(dot.fontIndexes.isEmpty());
    EXPECT_EQ(dot.LineIndexes(), (QList<qsizetype>{19, 20, 21, 22}));
}

// The font lines stand between the header (and its "TIMESTAMP" line) and what the header counts
// first; PADS quotes the font's name, other programs do not, older versions write no font lines. A
// decal whose header counts nothing is followed by the next decal's header.
TEST(PadsCaeDecalText, FontLinesAreToldByWhereTheyStandNotByTheirQuotes)
{
    const QString pin = QStringLiteral("T0 0 0 0 20 -90 0 0 -20 -40 0 18 PINSHORT");
    const QString pinName = QStringLiteral("P-110 -140 0 2 -30 14 0 2 0");
    const struct {
        const char* what;
        const char* header; // counts: labels pieces texts pins
        QStringList lines;  // after the header
        int fonts;
    } cases[] = {
        {"quoted, before the labels", "2 0 0 0",
         {"TIMESTAMP 2010.04.24.23.50.38", "\"Default Font\"", "\"Default Font\"", "50 -70 0 0 100 10 \"Default Font\"",
          "REF-DES", "210 -40 0 2 100 10 \"Default Font\"", "PART-TYPE"},
         2},
        {"unquoted, in angle brackets, labels ending in an unquoted font", "2 0 0 0",
         {"<PADS Stroke Font>", "<PADS Stroke Font>", "0 0 0 0 100 10 Regular <PADS Stroke Font>", "REF-DES",
          "0 -100 0 0 100 10 Regular <PADS Stroke Font>", "PART-TYPE"},
         2},
        {"a plain name", "1 0 0 0", {"Arial", "Arial", "0 0 0 0 100 10 Arial", "REF-DES"}, 2},
        {"a name of several words", "1 0 0 0",
         {"Regular <Romansim Stroke Font>", "Regular Verdana", "0 0 0 0 100 10 Regular Verdana", "REF-DES"}, 2},
        {"none: the first label follows the header", "1 0 0 0", {"300 100 0 4 150 20 \"Default Font\"", "REF-DES"}, 0},
        {"before a piece", "0 1 0 0", {"Arial", "Arial", "OPEN   2   10  255", "0 0", "200 0"}, 2},
        {"none before a piece", "0 1 0 0", {"CIRCLE 2 10 0 -1", "0 0", "10 0"}, 0},
        {"before a free text", "0 0 1 0", {"Arial", "Arial", "50 -80 0 0 56 10 0 0 0 0 Arial", "+"}, 2},
        {"before a pin", "0 0 0 1", {"Arial", "Arial", pin, pinName}, 2},
        // A pin line is "T" and a number: a font whose name begins with "T" is still a font.
        {"named with a T, before a pin", "0 0 0 1", {"Tahoma", "Times New Roman", pin, pinName}, 2},
        {"none before a pin", "0 0 0 1", {pin, pinName}, 0},
        {"a decal that counts nothing", "0 0 0 0", {"Arial", "Arial"}, 2},
        {"a decal that counts nothing, without font lines", "0 0 0 0", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines{QStringLiteral("DECAL 32000 32000 100 10 100 10 ") + QLatin1String(c.header) + QStringLiteral(" 0")};
        lines << c.lines << QString() << QStringLiteral("NEXT 32000 32000 100 10 100 10 0 0 0 0 0")
              << QStringLiteral("*END*");
        const QList<CaeDecalText> decals = ReadAll(lines);
        ASSERT_EQ(decals.size(), 2);
        const qsizetype first = c.lines.value(0).startsWith(QLatin1String("TIMESTAMP")) ? 2 : 1;
        QList<qsizetype> fonts;
        for (int f = 0; f < c.fonts; ++f)
            fonts << first + f;
        EXPECT_EQ(decals[0].fontIndexes, fonts);
        EXPECT_EQ(decals[0].endIndex, 1 + c.lines.size());
        EXPECT_EQ(decals[1].name, QStringLiteral("NEXT"));
        EXPECT_TRUE(decals[1].fontIndexes.isEmpty());
    }
}

TEST(PadsCaeDecalText, ACutAfterAnyLineEitherEndsBetweenDecalsOrNamesTheCountingLine)
{
    // Inside the piece its line holds the count; else the header does.
    ExpectEachCutReadsOrNamesItsCountLine<CaeDecalTextReader, CaeDecalTextFault>(
        Lines(), {{18, 1}, {19, 1}, {23, 2}}, [](qsizetype cut) -> qsizetype {
            return cut >= 9 && cut <= 11 ? 8 : cut == 21 || cut == 22 ? 20 : cut < 19 ? 0 : 19;
        });
}

TEST(PadsCaeDecalText, DamagedHeadersAndCounts)
{
    struct Case {
        const char* header;
        CaeDecalTextFault::Kind kind;
        int word;
    };
    const Case cases[] = {
        {"SHORT 32000 32000 100 10 100 10 0 0 0", CaeDecalTextFault::ShortHeader, 0},
        {"NEG 32000 32000 100 10 100 10 -1 0 0 0 0", CaeDecalTextFault::BadCount, 8},
        {"WORD 32000 32000 100 10 100 10 0 x 0 0 0", CaeDecalTextFault::BadCount, 9},
        {"EMPTY 32000 32000 100 10 100 10 0 0  0", CaeDecalTextFault::ShortHeader, 0},
        {"FRACTION 32000 32000 100 10 100 10 0 0 0 1.5 0", CaeDecalTextFault::BadCount, 11},
        {"HUGE 32000 32000 100 10 100 10 0 0 0 2147483647 0", CaeDecalTextFault::CutOff, 0},
        {"LABELS 32000 32000 100 10 100 10 4611686018427387904 0 0 0 0", CaeDecalTextFault::CutOff, 0},
        {"PIECES 32000 32000 100 10 100 10 0 9223372036854775807 0 0 0", CaeDecalTextFault::CutOff, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const QStringList lines{QString::fromLatin1(c.header), QStringLiteral("TIMESTAMP 2020.01.02.03.04.05"),
                                QStringLiteral("*END*")};
        try {
            ReadAll(lines);
            ADD_FAILURE() << "read";
        } catch (const CaeDecalTextFault& fault) {
            EXPECT_EQ(fault.kind, c.kind);
            EXPECT_EQ(fault.lineIndex, 0);
            EXPECT_EQ(fault.word, c.word);
        }
    }
    // A piece whose coordinate count is no count names the piece's line and word.
    try {
        ReadAll({QStringLiteral("P 0 0 0 0 0 0 0 1 0 0"), QStringLiteral("OPEN two 1 0 -1"), QStringLiteral("0 0")});
        ADD_FAILURE() << "read";
    } catch (const CaeDecalTextFault& fault) {
        EXPECT_EQ(fault.kind, CaeDecalTextFault::BadCount);
        EXPECT_EQ(fault.lineIndex, 1);
        EXPECT_EQ(fault.word, 2);
    }
}
