// How the readers of a board tell where its items end: a part-type entry by its header's counts
// (entries need no empty line between them), and a label (or a decal's free text) as two or three
// lines by the file's version and the line that must follow the item's labels, whatever its font
// line holds.

#include "pads/LayoutAsciiRules.h"
#include "pads/LayoutDesignScan.h"
#include "pads/sim/LayoutLibraryFiles.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Splits at each line feed and keeps empty pieces, so text ending in "\n\n" gives two empty lines
// at its end. The sections below rely on this to place an empty line exactly where a case needs
// it.
QStringList Lines(const char* text) { return QString::fromLatin1(text).split(u'\n'); }

// Each case is a part-type section; `lasts` the 0-based last line of each entry the scan finds.
TEST(LayoutPartTypeEntries, EachEntryRunsAsFarAsItsHeadersCountsTakeIt)
{
    const struct {
        const char* what;
        const char* section;
        QList<qsizetype> lasts;
    } cases[] = {
        {"entries without empty lines between them, V10 (no units word)",
         "*PARTTYPE*   ITEMS\n"
         "RES R0603 RES  1   0   0     0 Y\nG 0 2\n1.0.U. 2.0.U. \n"
         "NPN SOT23 TRX  1   0   0     0 Y\nG 0 3\n1.0.U.B 2.0.U.E \n3.0.U.C \n"
         "HOLE HOLE UND  0   0   0     0 Y",
         {3, 7, 8}},
        {"the units word, four gates, pins several to a line",
         "*PARTTYPE*   ITEMS\n"
         "OPTO SOP16 I SOP  4   0   0     0 Y\nG 0 2\n1.0.U 2.0.U\nG 0 2\n3.0.U 4.0.U\n"
         "G 0 2\n5.0.U\n6.0.U\nS 0 2\n7.0.U 8.0.U\n"
         "RES 0805 I RES  1   0   0     0 Y\nG 0 2\n1.1.U 2.1.U ",
         {10, 13}},
        {"signal pins and pin names, several names to a line",
         "*PARTTYPE*   ITEMS\n"
         "REG SOT223 REG  1   2   3     0 N\nG 0 1\n1.0.U \nSIGPIN 2 GND\nSIGPIN 4 GND\n5 6\n7\n"
         "RES R0603 RES  1   0   0     0 Y\nG 0 2\n1.0.U. 2.0.U. ",
         {7, 10}},
        {"an empty line ends an entry whose counts run on",
         "*PARTTYPE*   ITEMS\n"
         "REG SOT223 REG  1   1   0     0 Y\nG 0 3\n1.0.U 2.0.U\n\n"
         "RES R0603 RES  1   0   0     0 Y\nG 0 2\n1.0.U. 2.0.U. \n\n",
         {3, 7}},
        {"a gate line missing ends the walk; what follows up to the next header is the entry's",
         "*PARTTYPE*   ITEMS\n"
         "CONN HDR2 CON  2   1   0     0 Y\nG 0 2\n1.0.U 2.0.U\nSIGPIN 3 GND\n"
         "RES R0603 RES  1   0   0     0 Y\nG 0 2\n1.0.U. 2.0.U. ",
         {4, 7}},
        {"lines the counts leave over belong to the entry before the next header",
         "*PARTTYPE*   ITEMS\n"
         "BGA BGA4 UND  1   0   0     0 Y\nG 0 2\n1.0.U 2.0.U\nA1 B1\n"
         "RES R0603 RES  1   0   0     0 Y\nG 0 2\n1.0.U. 2.0.U. ",
         {4, 7}},
        {"a gate line missing ends the entry",
         "*PARTTYPE*   ITEMS\n"
         "CONN HDR2 CON  2   0   0     0 Y\nG 0 2\n1.0.U 2.0.U\n"
         "RES R0603 RES  1   0   0     0 Y\nG 0 2\n1.0.U. 2.0.U. ",
         {3, 6}},
        {"counts that do not read run to the next empty line",
         "*PARTTYPE*   ITEMS\nODD DIP TTL x 0 0 0 Y\nG 0 1\n1.0.U\n\nRES R0603 RES  1   0   0     0 Y\nG 0 2\n1.0.U 2.0.U",
         {3, 7}},
        {"the section's end ends an entry whose counts run on",
         "*PARTTYPE*   ITEMS\nRES R0603 RES  1   0   0     0 Y\nG 0 4\n1.0.U. 2.0.U. \n*PART*       ITEMS", {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The scan gets a whole file: a version line in front and *END* behind. The same version
        // 10 header serves every case, so entries with a units word (I) and without one must both
        // read under it.
        const QStringList lines = QStringList{QStringLiteral("!PADS-POWERPCB-V10.0-BASIC-250L!")} + Lines(c.section)
                                  + QStringList{QStringLiteral("*END*")};
        const LayoutDesignScan scan = ScanLayoutDesign(lines);
        // A fault ends the test here, so the entries of a half-read file are not compared.
        ASSERT_FALSE(scan.fault);
        QList<qsizetype> lasts;
        for (const LayoutScanEntry& entry : scan.partTypes)
            lasts << entry.last - 1; // the file's first line goes before the section
        EXPECT_EQ(lasts, c.lasts);
    }
}

// A library part type becomes a board entry whose counts say what it holds, so the board reads it
// back whole even when no empty line follows it.
TEST(LayoutPartTypeEntries, ALibraryPartTypeReadsBackWholeOnTheBoard)
{
    // The first count of a library header is its attributes, the second its gates. The attribute
    // line "Value" therefore stands between the time stamp and the gate, and "GATE 1 2 0" is
    // followed by one decal name and two pin lines.
    const QStringList library{QStringLiteral("REG SOT223 I REG 1 1 1 3 0"),
                              QStringLiteral("TIMESTAMP 2020.01.01.00.00.00"),
                              QStringLiteral("\"Value\" 3.3V"),
                              QStringLiteral("GATE 1 2 0"),
                              QStringLiteral("REG"),
                              QStringLiteral("1 0 U IN"),
                              QStringLiteral("3 0 U OUT"),
                              QStringLiteral("SIGPIN 2 12 GND"),
                              QStringLiteral("A1 1"),
                              QStringLiteral("A2 2")};
    const QStringList entry = LibraryPartTypeToBoard(library);
    // The two pin lines are joined into one, "1 0 U IN" becoming "1.0.U.IN". The new counts 1 1 0
    // 0 stand for one gate, one signal pin and no pin names: the A1 and A2 lines are not carried
    // over, and a count that still included them would make the board's reader look for lines the
    // entry does not hold.
    EXPECT_EQ(entry, (QStringList{QStringLiteral("REG SOT223 I REG 1 1 0 0 Y"), QStringLiteral("G 0 2"),
                                  QStringLiteral("1.0.U.IN 3.0.U.OUT "), QStringLiteral("SIGPIN 2 12 GND")}));
    const QStringList board = QStringList{QStringLiteral("!PADS-POWERPCB-V9.0-MILS!"), QStringLiteral("*PARTTYPE*")}
                              + entry + entry + QStringList{QStringLiteral("*END*")};
    const LayoutDesignScan scan = ScanLayoutDesign(board);
    ASSERT_FALSE(scan.fault);
    ASSERT_EQ(scan.partTypes.size(), 2);
    EXPECT_EQ(scan.partTypes[0].last, 5);
    EXPECT_EQ(scan.partTypes[1].first, 6);
    EXPECT_EQ(scan.partTypes[1].last, 9);
}

// The part lines of a part section with their labels: the part lines the scan finds and the lines
// of each one's labels.
TEST(LayoutLabelLines, ThePartsLabelsByTheVersionAndTheLineThatFollowsThem)
{
    // The last number of a part line is its count of labels: two for U1, one for U2.
    const char* const part1 = "U1 7400 1000 2000 0.000 U N 0 -1 0 -1 2";
    const char* const part2 = "U2 7400 3000 2000 0.000 U N 0 -1 0 -1 1";
    const char* const label = "VALUE 0 0 0.000 1 60 8 N LEFT UP";
    // Two labels of two lines give U1 four label lines, and with a font line between position and
    // text they give six; U2 has two or three. In the version 9 case without font lines, three
    // lines a label would run U1's labels over U2's part line, so the line that follows has to
    // decide and not the version alone.
    const struct {
        const char* what;
        const char* header;
        QStringList section; // after the part lines' placeholders are filled
        QList<qsizetype> labelLines;
    } cases[] = {
        {"version 5: two lines a label", "!PADS-POWERPCB-V5.0-MILS!",
         {part1, label, "Part Type", label, "Ref.Des.", part2, label, "Ref.Des."}, {4, 2}},
        {"version 9 with the PADS font", "!PADS-POWERPCB-V9.0-MILS!",
         {part1, label, "Regular <Romansim Stroke Font>", "Part Type", label, "Regular <Romansim Stroke Font>",
          "Ref.Des.", part2, label, "Regular <Romansim Stroke Font>", "Ref.Des."},
         {6, 3}},
        {"version 10 with a font other programs write", "!PADS-POWERPCB-V10.0-BASIC-250L!",
         {part1, label, "Regular,H=114,D=22 default", "Part Type", label, "Regular,H=114,D=22 default", "Ref.Des.",
          part2, label, "Regular,H=114,D=22 default", "Ref.Des."},
         {6, 3}},
        {"a font line that reads like a part's text", "!PADS-POWERPCB-V10.0-BASIC!",
         {part1, label, "Ref.Des.", "Part Type", label, "Bold", "Ref.Des.", part2, label, "x", "Ref.Des."}, {6, 3}},
        {"version 9 without font lines: the next part line follows two lines a label",
         "!PADS-POWERPCB-V9.0-MILS!", {part1, label, "Part Type", label, "Ref.Des.", part2, label, "Ref.Des."}, {4, 2}},
        {"no version: the later form", "!PADS-POWERPCB-MILS!",
         {part1, label, "Regular", "Part Type", label, "Regular", "Ref.Des.", part2, label, "Regular", "Ref.Des."},
         {6, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty line follows the last part's labels, while U1's are followed by another part
        // line, so both kinds of ending are covered in each case.
        const QStringList lines = QStringList{QLatin1String(c.header), QStringLiteral("*PART*       ITEMS")} + c.section
                                  + QStringList{QString(), QStringLiteral("*END*")};
        const LayoutDesignScan scan = ScanLayoutDesign(lines);
        ASSERT_FALSE(scan.fault) << scan.fault->description.toStdString();
        // Comparing the whole list also checks the number of parts: a label line taken for a part,
        // or a part line taken for a label, would change its length.
        QList<qsizetype> labelLines;
        for (const LayoutScanPart& part : scan.parts)
            labelLines << part.labelLines;
        EXPECT_EQ(labelLines, c.labelLines);
    }
}

// A decal's free texts and labels: the terminals follow them, else the pad stacks, whatever the
// font line holds; counted wrong, the pad stack's layers run out of the decal.
TEST(LayoutLabelLines, TheDecalsTextsAndLabelsEndWhereItsTerminalsOrStacksBegin)
{
    const struct {
        const char* what;
        const char* header;
        const char* font; // "" for labels without a font line
        // After the name and the units letter, the fourth number counts the terminals and the last
        // one the labels. It has to agree with `terminals` below: 2 where the T lines are written,
        // 0 where they are not.
        const char* decalHeader;
        bool terminals;
    } cases[] = {
        {"a font other programs write", "!PADS-POWERPCB-V10.0-BASIC-250L!", "Regular,H=114,D=22 default",
         "R0603 I 0 0 1 2 1 1 2", true},
        {"the PADS font", "!PADS-POWERPCB-V9.0-MILS!", "Regular <Romansim Stroke Font>", "R0603 I 0 0 1 2 1 1 2", true},
        {"version 5", "!PADS-POWERPCB-V5.0-MILS!", "", "R0603 I 0 0 1 2 1 1 2", true},
        {"no terminals: the pad stack follows", "!PADS-POWERPCB-V10.0-BASIC-250L!", "Regular,H=114,D=22 default",
         "R0603 I 0 0 1 0 1 1 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // "OPEN 2" announces the two corner lines that follow it, so the outline ends just where
        // the texts begin.
        QStringList decal{QLatin1String(c.decalHeader), QStringLiteral("OPEN 2 8 0 26"), QStringLiteral("-50 0"),
                          QStringLiteral("50 0")};
        // A free text, then two labels.
        for (const char* text : {"1", "Ref.Des.", "Part Type"}) {
            // The free text starts with its coordinates, a label with the word VALUE. Both are
            // followed by the optional font line and then the text itself, so one rule for two or
            // three lines must fit both.
            decal << (*text == '1' ? QStringLiteral("-20 -10 0.000 26 40 5 N LEFT DOWN")
                                   : QStringLiteral("VALUE 0 50 0.000 26 114 22 N CENTER CENTER ORTHO"));
            if (*c.font)
                decal << QLatin1String(c.font);
            decal << QLatin1String(text);
        }
        if (c.terminals)
            decal << QStringLiteral("T-30 0 -30 0 1") << QStringLiteral("T30 0 30 0 2");
        decal << QStringLiteral("PAD 0 3") << QStringLiteral("-2 35 R") << QStringLiteral("-1 0 R")
              << QStringLiteral("0 0 R");
        // The second copy follows the first without an empty line, so a wrong end of the first
        // decal also moves the start of the second.
        const QStringList lines = QStringList{QLatin1String(c.header), QStringLiteral("*PARTDECAL*  ITEMS")} + decal
                                  + decal + QStringList{QStringLiteral("*END*")};
        const LayoutDesignScan scan = ScanLayoutDesign(lines);
        ASSERT_FALSE(scan.fault) << scan.fault->description.toStdString() << " at " << scan.fault->line;
        ASSERT_EQ(scan.decals.size(), 2);
        EXPECT_EQ(scan.decals[0].last - scan.decals[0].first + 1, decal.size());
        EXPECT_EQ(scan.decals[1].first, 2 + decal.size());
    }
}

} // namespace
