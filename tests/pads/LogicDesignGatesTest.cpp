// The gates of a Logic design's part types in both forms PADS writes: "GATE" blocks, and the
// "G:<decal>[:<alternate>...] <swap> <pins>" lines of older exports with several pin entries to a
// line. Both count their gates and pins, export byte for byte and place components with all
// their gates.

#include "common/PadsLineWords.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/PadsSession.h"
#include "pads/PadsApplications.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

QByteArray OldGatesDesign() { return ReadBytes(FixturePath(QStringLiteral("pads/logic-design-old-gates.txt"))); }

// The pin count (word 13) of each item of the component, in file order.
QList<int> ItemPins(const LogicDesign& d, const QString& refdes)
{
    QList<int> pins;
    const int c = d.FindComponent(refdes);
    if (c >= 0)
        for (int i : d.Components()[c].items) {
            const LogicPartItem& item = d.Items()[i];
            pins << SplitToWords(d.Lines(item.first, 1).value(0)).value(12).toInt();
        }
    return pins;
}

} // namespace

TEST(LogicDesignGates, BothFormsCountTheirGatesAndPins)
{
    LogicDesign d;
    ASSERT_TRUE(d.Parse(OldGatesDesign(), QStringLiteral("old.txt")).ok);
    EXPECT_EQ(d.Bytes(), OldGatesDesign());
    const struct {
        const char* partType;
        QList<QStringList> decals; // per gate
        QList<int> pins;           // per gate
    } cases[] = {
        {"7400-OLD", {{"NAND2", "NAND2-DM"}, {"NAND2", "NAND2-DM"}, {"NAND2"}, {"NAND2"}}, {3, 3, 3, 3}},
        {"OPTO-OLD", {{"OPTO"}}, {4}},
        {"RES-NEW", {{"RES-H"}}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partType);
        const int pt = d.FindPartType(QLatin1String(c.partType));
        ASSERT_GE(pt, 0);
        QList<QStringList> decals;
        QList<int> pins;
        for (const LogicGateDef& gate : d.PartTypes()[pt].gates) {
            decals << gate.decals;
            pins << gate.pinCount;
        }
        EXPECT_EQ(decals, c.decals);
        EXPECT_EQ(pins, c.pins);
    }
}

TEST(LogicDesignGates, GateLinesAmongOtherLinesOfAPartType)
{
    // Signal-pin lines pass over; the pin lines of a "GATE" block are never read as gates, the
    // entries of a "G:" gate may run over several lines, and a gate whose pins are not listed
    // (fewer lines than it counts) ends with the lines or at the next gate.
    const LogicGateBlocks read = ReadLogicGates({QStringLiteral("TIMESTAMP 1998.06.02.10.20.30"), QStringLiteral("GATE 1 2 0"),
                                                 QStringLiteral("GATE"), QStringLiteral("GATE 0 U"), QStringLiteral("G:X 0 U"),
                                                 QStringLiteral("G:AND3 0 4"), QStringLiteral("1.0.U.A"),
                                                 QStringLiteral("2.0.U.B 3.0.U.C"), QStringLiteral("4.0.U.Y"),
                                                 QStringLiteral("GND 7"), QStringLiteral("VCC 14"), QStringLiteral("G:CONN 0 40"),
                                                 QStringLiteral("1.0.U.P1"), QStringLiteral("G:CONN 0 40"),
                                                 QStringLiteral("GATE 1 100000 0"), QStringLiteral("CONN")});
    EXPECT_EQ(read.badLine, -1);
    const struct {
        QStringList decals;
        int pins;
    } gates[] = {{{"GATE"}, 2}, {{"AND3"}, 4}, {{"CONN"}, 40}, {{"CONN"}, 40}, {{"CONN"}, 100000}};
    ASSERT_EQ(read.gates.size(), std::size(gates));
    for (int g = 0; g < int(std::size(gates)); ++g) {
        EXPECT_EQ(read.gates[g].decals, gates[g].decals);
        EXPECT_EQ(read.gates[g].pinCount, gates[g].pins);
    }
}

TEST(LogicDesignGates, ComponentsOfBothFormsArePlacedWithAllTheirGates)
{
    LogicDesign d;
    ASSERT_TRUE(d.Parse(OldGatesDesign(), QStringLiteral("old.txt")).ok);
    const struct {
        const char* partType;
        const char* refdes;
        QStringList items;
        QList<int> pins;
    } cases[] = {
        {"7400-OLD", "U1", {"U1-A", "U1-B", "U1-C", "U1-D"}, {3, 3, 3, 3}},
        {"OPTO-OLD", "U2", {"U2"}, {4}},
        {"RES-NEW", "R2", {"R2"}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partType);
        const int pt = d.FindPartType(QLatin1String(c.partType));
        const QStringList typeLines = d.Lines(d.PartTypes()[pt].first, d.PartTypes()[pt].count);
        ASSERT_TRUE(d.AddComponent(QLatin1String(c.refdes), pt, 0, 2000, 3000, {{QStringLiteral("Value"), QStringLiteral("X")}},
                                   QStringLiteral("SO14")));
        // The design as written reads back with the component's gates and pins.
        LogicDesign back;
        ASSERT_TRUE(back.Parse(d.Bytes(), QStringLiteral("back.txt")).ok);
        const int comp = back.FindComponent(QLatin1String(c.refdes));
        ASSERT_GE(comp, 0);
        QStringList items;
        for (int i : back.Components()[comp].items)
            items << back.Items()[i].name;
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(ItemPins(back, QLatin1String(c.refdes)), c.pins);
        const int backPt = back.FindPartType(QLatin1String(c.partType));
        EXPECT_EQ(back.Lines(back.PartTypes()[backPt].first, back.PartTypes()[backPt].count), typeLines);
    }
    // Taken out again, the design is the file as it was read, byte for byte.
    for (const char* refdes : {"U1", "U2", "R2"})
        ASSERT_TRUE(d.RemoveComponent(QLatin1String(refdes)));
    EXPECT_EQ(d.Bytes(), OldGatesDesign());
}

TEST(LogicDesignGates, TheSessionPlacesAnOldFormPartWithAllItsGates)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("settings/padssession.ini")));
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    options.FileFolder = dir.filePath(QStringLiteral("designs"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const QString design = dir.filePath(QStringLiteral("old.txt"));
    WriteBytes(design, OldGatesDesign());
    auto logic = session.Logic();
    ASSERT_TRUE(logic->OpenDocument(design).ok);
    auto doc = logic->ActiveDocument();
    const auto added = doc->ActiveSheet()->AddGate(QStringLiteral("7400-OLD"), QStringLiteral("U5"), 0, 1000, 1000, 0);
    ASSERT_TRUE(added.status.ok) << added.status.description.toStdString();
    const auto gates = added.value->Gates();
    ASSERT_EQ(gates->Count(), 4);
    EXPECT_EQ(gates->Item(4)->Name(), QStringLiteral("U5-D"));

    const QString exported = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(exported).ok);
    LogicDesign back;
    ASSERT_TRUE(back.Parse(ReadBytes(exported), exported).ok);
    EXPECT_EQ(ItemPins(back, QStringLiteral("U5")), (QList<int>{3, 3, 3, 3}));
    // Everything before the part section, the part types among it, is as the file wrote it.
    const QByteArray original = OldGatesDesign();
    const qsizetype parts = original.indexOf("*PART*       ITEMS");
    EXPECT_EQ(ReadBytes(exported).left(parts), original.left(parts));
}

TEST(LogicDesignGates, EveryPartTypeOfARealExportHasTheGatesItsHeaderCounts)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    LogicDesign d;
    ASSERT_TRUE(d.Parse(ReadBytes(sample), sample).ok);
    ASSERT_EQ(d.PartTypes().size(), 13);
    int decals = 0, pins = 0;
    for (const LogicPartTypeEntry& pt : d.PartTypes()) {
        SCOPED_TRACE(pt.name.toStdString());
        EXPECT_EQ(pt.gates.size(), SplitToWords(d.Lines(pt.first, 1).value(0)).value(2).toInt());
        for (const LogicGateDef& gate : pt.gates) {
            decals += int(gate.decals.size());
            pins += gate.pinCount;
        }
    }
    // Ten gates with 18 CAE decals (alternates included) and 36 pins.
    EXPECT_EQ(decals, 18);
    EXPECT_EQ(pins, 36);
}

TEST(LogicDesignGates, AGateSuffixReadsAsItsNumberWithinBounds)
{
    const struct {
        const char* suffix;
        int number;
    } cases[] = {{"", 1}, {"A", 1}, {"d", 4}, {"Z", 26}, {"AA", 27}, {"AB", 28}, {"ZZZZ", 475254},
                 // Longer than any gate letter, or not letters: no gate number.
                 {"AAAAAAAA", 1}, {"IBRRYRT", 1}, {"1", 1}, {"A-", 1}};
    for (const auto& c : cases) {
        LogicPartItem item;
        item.gateSuffix = QLatin1String(c.suffix);
        EXPECT_EQ(item.gateNumber(), c.number) << c.suffix;
    }
}
