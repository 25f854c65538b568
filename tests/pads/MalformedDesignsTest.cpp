// Damaged design files in the simulated PADS session: counts taken from a Logic design or a Layout
// board that are negative, too large for the lines that follow, or beyond an int end in the
// reader's "malformed" message naming the file and line (status 5); nothing of the file is taken,
// and the reading ends, whatever the counts say.

#include "pads/sim/LayoutBoard.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/PadsSession.h"
#include "pads/PadsApplications.h"
#include "support/TestFiles.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// A design with one CAE decal, one part type and one part; each case replaces one line.
const QStringList kLogicLines = {
    "*PADS-LOGIC-V9.0* DESIGN EXPORT FILE FROM PADS LOGIC V9.5", // 1
    "*SHT*   1 $$$NONE -1 $$$NONE",                              // 2
    "*CAEDECAL*  ITEMS",                                         // 3
    "",                                                          // 4
    "BOX              32000 32000 100 10 100 10 1 1 0 1 0 0",    // 5
    "TIMESTAMP 2021.04.14.05.57.04",                             // 6
    "\"Default Font\"",                                          // 7
    "\"Default Font\"",                                          // 8
    "0 100 0 0 100 10 \"Default Font\"",                         // 9
    "REF-DES",                                                   // 10
    "OPEN   2 10 0 -1",                                          // 11
    "0     0",                                                   // 12
    "200   0",                                                   // 13
    "T0     200   0 0 20 -90 0 0 -20 -40 0 18 PINSHORT",         // 14
    "P-110 -140 0 2 -30 14 0 2 0",                               // 15
    "",                                                          // 16
    "*PARTTYPE*   ITEMS",                                        // 17
    "",                                                          // 18
    "NAND OLD  1   0   0     0",                                 // 19
    "G:BOX 0 3",                                                 // 20
    "1.0.U.A 2.0.U.B",                                           // 21
    "3.0.U.Y",                                                   // 22
    "",                                                          // 23
    "*PART*       ITEMS",                                        // 24
    "",                                                          // 25
    "U1           NAND             1000  2000    0 0 150 20 150 20 1 1 3 0 0 0", // 26
    "\"Default Font\"",                                          // 27
    "\"Default Font\"",                                          // 28
    "300 100 0 4 150 20 0 \"Default Font\"",                     // 29
    "REF-DES",                                                   // 30
    "\"PCB DECAL\" SO14",                                        // 31
    "0 0 0 0 1",                                                 // 32
    "1 0 0 0 1",                                                 // 33
    "2 0 0 0 1",                                                 // 34
    "",                                                          // 35
    "*END*     OF ASCII OUTPUT FILE",                            // 36
};

QByteArray Bytes(QStringList lines, int lineNumber = 0, const QString& replacement = QString())
{
    if (lineNumber > 0)
        lines[lineNumber - 1] = replacement;
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

struct BadLine {
    int line;     // the line replaced
    QString text; // its new text
    int reported; // the line the message names
};

const QString kPartLine = QStringLiteral("U1           NAND             1000  2000    0 0 150 20 150 20 %1 %2 %3 %4 0 0");

QString PartLine(const char* labels, const char* attrs, const char* pins, const char* kind = "0")
{
    return kPartLine.arg(QLatin1String(labels), QLatin1String(attrs), QLatin1String(pins), QLatin1String(kind));
}

QString DecalHeader(const char* labels, const char* pieces, const char* texts, const char* pins)
{
    return QStringLiteral("BOX              32000 32000 100 10 100 10 %1 %2 %3 %4 0 0")
        .arg(QLatin1String(labels), QLatin1String(pieces), QLatin1String(texts), QLatin1String(pins));
}

} // namespace

TEST(MalformedLogicDesign, TheSoundDesignReadsWithItsOldFormGate)
{
    LogicDesign design;
    ASSERT_TRUE(design.Parse(Bytes(kLogicLines), QStringLiteral("sound.txt")).ok);
    ASSERT_EQ(design.CaeDecals().size(), 1);
    ASSERT_EQ(design.PartTypes().size(), 1);
    ASSERT_EQ(design.PartTypes()[0].gates.size(), 1);
    EXPECT_EQ(design.PartTypes()[0].gates[0].pinCount, 3);
    ASSERT_EQ(design.Components().size(), 1);
    EXPECT_EQ(design.Items()[0].count, 9);
}

TEST(MalformedLogicDesign, EveryUncheckedCountEndsInTheMalformedMessageAndLoadsNothing)
{
    const BadLine cases[] = {
        // CAE decal counts: back to the section header (read for ever), before the first line,
        // beyond an int, and negative pieces, texts and pins.
        {5, DecalHeader("-3", "1", "0", "1"), 5},
        {5, DecalHeader("-40", "1", "0", "1"), 5},
        {5, DecalHeader("1073741824", "1", "0", "1"), 5},
        {5, DecalHeader("1", "-1", "0", "1"), 5},
        {5, DecalHeader("1", "1", "-2", "1"), 5},
        {5, DecalHeader("1", "1", "0", "-20"), 5},
        {5, DecalHeader("1", "1", "1073741824", "1073741824"), 5},
        // A piece whose corner count reaches beyond an int or is no number: named on the piece's
        // line, which holds the count.
        {11, QStringLiteral("OPEN   2147483647 10 0 -1"), 11},
        {11, QStringLiteral("OPEN   x 10 0 -1"), 11},
        // Part item counts: labels before the first line, a line count of zero for an item that
        // is no part (the walk would stall), beyond an int, negative attributes and pins.
        {26, PartLine("-30", "1", "3"), 26},
        {26, PartLine("0", "0", "-7", "1"), 26},
        {26, PartLine("1073741824", "1", "3"), 26},
        {26, PartLine("1", "-1", "3"), 26},
        {26, PartLine("1", "1", "-1"), 26},
        {26, PartLine("1", "1", "2147483647"), 26},
        {26, PartLine("1", "1", "3").replace(QStringLiteral("1000  2000"), QStringLiteral("nan   2000")), 26},
        // Gate counts in both forms: negative, no number, beyond any package, no decal named.
        {20, QStringLiteral("G:BOX 0 -3"), 20},
        {20, QStringLiteral("G:BOX 0 100001"), 20},
        {20, QStringLiteral("GATE 1 2147483647 0"), 20},
        {20, QStringLiteral("G:BOX 0 x"), 20},
        {20, QStringLiteral("G: 0 3"), 20},
        {20, QStringLiteral("GATE -1 3 0"), 20},
        {20, QStringLiteral("GATE 1 -3 0"), 20},
        {20, QStringLiteral("GATE 1 3x 0"), 20},
    };
    LogicDesign design;
    ASSERT_TRUE(design.Parse(Bytes(kLogicLines), QStringLiteral("sound.txt")).ok);
    const QByteArray sound = design.Bytes();
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PadsStatus read = design.Parse(Bytes(kLogicLines, c.line, c.text), QStringLiteral("damaged.txt"));
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.number, PadsStatus::Failed);
        EXPECT_TRUE(read.description.endsWith(QStringLiteral(": file damaged.txt, line %1").arg(c.reported)))
            << read.description.toStdString();
        EXPECT_EQ(design.Bytes(), sound);
        EXPECT_EQ(design.Components().size(), 1);
    }
}

TEST(MalformedLogicDesign, AnEntryCopiedInThatDoesNotReadLeavesTheDesignAsItWas)
{
    LogicDesign design;
    ASSERT_TRUE(design.Parse(Bytes(kLogicLines), QStringLiteral("sound.txt")).ok);
    const QByteArray sound = design.Bytes();
    const QStringList decal = kLogicLines.mid(4, 11);
    QStringList badDecal = decal;
    badDecal[0] = DecalHeader("-40", "1", "0", "1").replace(QStringLiteral("BOX "), QStringLiteral("BAD "));
    EXPECT_FALSE(design.AddCaeDecalEntry(badDecal));
    EXPECT_FALSE(design.AddPartTypeEntry({QStringLiteral("BAD OLD  1   0   0     0"), QStringLiteral("G:BOX 0 -9"),
                                          QStringLiteral("1.0.U.A")}));
    EXPECT_EQ(design.Bytes(), sound);
    EXPECT_EQ(design.CaeDecals().size(), 1);
    EXPECT_EQ(design.PartTypes().size(), 1);
    EXPECT_EQ(design.Components().size(), 1);
}

TEST(MalformedLogicDesign, TheSessionRefusesADamagedDesignAndKeepsTheOpenOne)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("settings/padssession.ini")));
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    options.FileFolder = dir.filePath(QStringLiteral("designs"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const QString sound = dir.filePath(QStringLiteral("sound.txt"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.txt"));
    test::WriteBytes(sound, Bytes(kLogicLines));
    test::WriteBytes(damaged, Bytes(kLogicLines, 5, DecalHeader("-3", "1", "0", "1")));
    auto logic = session.Logic();
    ASSERT_TRUE(logic->OpenDocument(sound).ok);
    const PadsStatus opened = logic->OpenDocument(damaged);
    EXPECT_EQ(opened.number, PadsStatus::Failed);
    EXPECT_TRUE(opened.description.contains(damaged + QStringLiteral(", line 5"))) << opened.description.toStdString();
    EXPECT_EQ(logic->ActiveDocument()->FullName(), sound);
}

namespace {

const QStringList kBoardLines = {
    "!PADS-POWERPCB-V9.0-MILS! DESIGN DATABASE ASCII FILE 1.0", // 1
    "*PARTDECAL*  ITEMS",                                       // 2
    "",                                                         // 3
    "DIP2             I 0     0     0 0 0 0 2 1 0",             // 4
    "TIMESTAMP 2020.01.01.00.00.00",                            // 5
    "T0     0     0     0     1",                               // 6
    "T100   0     100   0     2",                               // 7
    "PAD 0 3 P 35",                                             // 8
    "-2 60   R",                                                // 9
    "-1 60   R",                                                // 10
    "0  60   R",                                                // 11
    "",                                                         // 12
    "*PART*       ITEMS",                                       // 13
    "",                                                         // 14
    "U1              7400@DIP2 3000 2000 90.000 U N 0 -1 0 -1 1", // 15
    "VALUE           0           0   0.000  1     60      8 N   LEFT     UP", // 16
    "Regular <Romansim Stroke Font>",                           // 17
    "Part Type",                                                // 18
    "",                                                         // 19
    "*END*     OF ASCII OUTPUT FILE",                           // 20
};

} // namespace

TEST(MalformedLayoutBoard, EveryUncheckedCountEndsInTheMalformedMessage)
{
    const PadsResult<LayoutBoard> sound = LayoutBoard::Parse(Bytes(kBoardLines), QStringLiteral("sound.asc"));
    ASSERT_TRUE(sound.status.ok);
    ASSERT_EQ(sound.value.Decals().size(), 1);
    EXPECT_EQ(sound.value.Decals()[0].pinDrills, (QList<double>{35, 35}));
    ASSERT_EQ(sound.value.Parts().size(), 1);

    const BadLine cases[] = {
        // Pad stack layer counts: the same line for ever, before the entry's first line, beyond
        // an int, more than the entry holds, no number.
        {8, "PAD 0 -1 P 35", 8},
        {8, "PAD 0 -5 P 35", 8},
        {8, "PAD 0 2147483647 P 35", 8},
        {8, "PAD 0 4 P 35", 8},
        {8, "PAD 0 x P 35", 8},
        // Label counts whose lines overflow an int.
        {15, "U1              7400@DIP2 3000 2000 90.000 U N 0 -1 0 -1 1073741824", 15},
        {15, "U1              7400@DIP2 3000 2000 90.000 U N 0 -1 0 -1 2147483647", 15},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PadsResult<LayoutBoard> read = LayoutBoard::Parse(Bytes(kBoardLines, c.line, c.text), QStringLiteral("damaged.asc"));
        EXPECT_FALSE(read.status.ok);
        EXPECT_EQ(read.status.number, PadsStatus::Failed);
        EXPECT_TRUE(read.status.description.endsWith(QStringLiteral(": file damaged.asc, line %1").arg(c.reported)))
            << read.status.description.toStdString();
    }
}

TEST(MalformedLayoutBoard, TheSessionRefusesADamagedBoardAndKeepsTheOpenOne)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("settings/padssession.ini")));
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    options.FileFolder = dir.filePath(QStringLiteral("designs"));
    ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
    const QString sound = dir.filePath(QStringLiteral("sound.asc"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.asc"));
    test::WriteBytes(sound, Bytes(kBoardLines));
    test::WriteBytes(damaged, Bytes(kBoardLines, 8, QStringLiteral("PAD 0 -1 P 35")));
    auto layout = session.Layout();
    ASSERT_TRUE(layout->OpenDocument(sound).ok);
    const PadsStatus opened = layout->OpenDocument(damaged);
    EXPECT_EQ(opened.number, PadsStatus::Failed);
    EXPECT_TRUE(opened.description.contains(damaged + QStringLiteral(", line 8"))) << opened.description.toStdString();
    EXPECT_EQ(layout->ActiveDocument()->FullName(), sound);
}

// A design cut off after any of its lines lacks the "*END*" line PADS writes last: refused,
// naming the file and the last line it holds, and nothing of it is read.
TEST(MalformedLogicDesign, ADesignCutAfterAnyLineIsRefused)
{
    for (int kept = 1; kept < kLogicLines.size(); ++kept) {
        SCOPED_TRACE(kept);
        const QStringList lines = kLogicLines.mid(0, kept);
        int last = kept;
        while (lines[last - 1].trimmed().isEmpty())
            --last;
        LogicDesign design;
        const PadsStatus parsed = design.Parse(Bytes(lines), QStringLiteral("cut.txt"));
        EXPECT_EQ(parsed.number, PadsStatus::Failed);
        EXPECT_TRUE(parsed.description.contains(QStringLiteral("cut.txt, line %1").arg(last)))
            << parsed.description.toStdString();
        EXPECT_TRUE(design.Components().isEmpty());
    }
    LogicDesign whole;
    EXPECT_TRUE(whole.Parse(Bytes(kLogicLines), QStringLiteral("whole.txt")).ok);
}

// An entry copied in and taken out again leaves nothing in the journal of the edits: it is no
// change, and when a later edit of the same run fails, the run's edits go back to the bytes the
// design had before it.
TEST(MalformedLogicDesign, AnEntryTakenOutThenAFailedEditLeavesTheDesignAsItWas)
{
    LogicDesign design;
    ASSERT_TRUE(design.Parse(Bytes(kLogicLines), QStringLiteral("sound.txt")).ok);
    const QByteArray sound = design.Bytes();
    const QStringList badPartType = {QStringLiteral("BAD OLD  1   0   0     0"), QStringLiteral("G:BOX 0 -9"),
                                     QStringLiteral("1.0.U.A")};
    design.BeginChanges();
    EXPECT_FALSE(design.AddPartTypeEntry(badPartType));
    EXPECT_FALSE(design.ChangedSinceBegin());
    ASSERT_TRUE(design.SetAttribute(QStringLiteral("U1"), QStringLiteral("Value"), QStringLiteral("10k")));
    EXPECT_FALSE(design.AddPartTypeEntry(badPartType));
    EXPECT_TRUE(design.ChangedSinceBegin());
    design.RollBack();
    EXPECT_EQ(design.Bytes(), sound);
    EXPECT_EQ(design.PartTypes().size(), 1);
    EXPECT_EQ(design.Components().size(), 1);
}
