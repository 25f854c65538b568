// The decal reader over a decal library that PADS itself exported.

#include "library/formats/PcbDecalReader.h"

#include "support/Paths.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The reference leads into the caller's list, which must stay alive and unchanged. On a miss the
// test is marked failed and a static empty decal is returned, so the reference stays valid; its
// lists are empty, though, so indexing them is not allowed.
const DecalItemRec& ByName(const QList<DecalItemRec>& decals, const QString& name)
{
    for (const DecalItemRec& d : decals) {
        if (d.Header.Name == name)
            return d;
    }
    static const DecalItemRec none;
    ADD_FAILURE() << "no decal " << name.toStdString();
    return none;
}

TEST(PcbDecalSample, ReadsAllDecalsOfARealExport)
{
    KORVANE_REQUIRE_SAMPLE(path, "OV7725_PCB.d");
    const DecalReadResult read = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(path), nullptr, path);
    // Stops here on failure, because first() and last() below need a list that is not empty.
    ASSERT_EQ(read.status, LibraryLoadStatus::Loaded);
    const QList<DecalItemRec>& decals = read.decals;
    ASSERT_EQ(decals.size(), 14);
    EXPECT_EQ(decals.first().Header.Name, "2.0MM");
    EXPECT_EQ(decals.last().Header.Name, "SR0402");

    const struct {
        const char* name;
        int units;
        int terminals;
        int stacks;
    } expected[] = {
        {"2.0MM", 1, 1, 1},          {"20PIN2.54_SMD", 1, 20, 1}, {"CAP_0603_FIRE", 0, 2, 1},
        {"CON_10X2_PIN_FIRE", 0, 20, 2}, {"L0805", 0, 2, 1},      {"OV7725_CSP2_FIRE", 0, 28, 1},
        {"SC0402", 1, 2, 1},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const DecalItemRec& d = ByName(decals, e.name);
        EXPECT_EQ(d.Header.UnitsFlag, e.units);
        EXPECT_EQ(d.Terminals.size(), e.terminals);
        // The pin count of the summary must agree with the number of terminal lines read.
        EXPECT_EQ(d.Geometry.PinCount, e.terminals);
        EXPECT_EQ(d.Stacks.size(), e.stacks);
        EXPECT_FALSE(d.TimeStamp.TimeStamp.isNull());
    }
}

TEST(PcbDecalSample, PadStacksArcsAndTheDecalAttribute)
{
    KORVANE_REQUIRE_SAMPLE(path, "OV7725_PCB.d");
    const QList<DecalItemRec> decals = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(path), nullptr, path).decals;

    const DecalItemRec& csp = ByName(decals, "OV7725_CSP2_FIRE");
    ASSERT_EQ(csp.Attributes.size(), 1);
    EXPECT_EQ(csp.Attributes[0].Name, "\"Geometry.Height\"");
    EXPECT_EQ(csp.Attributes[0].Value, "16.73mil");
    // 16.73 * 0.0254 = 0.424942, rounded to 0.425 and written with the decimal mark of the current
    // locale, so the expected text is built the same way.
    EXPECT_EQ(csp.Geometry.Height, QString::number(0.425).replace('.', QLocale().decimalPoint()));
    ASSERT_EQ(csp.Stacks[0].LayerLines.size(), 4);
    EXPECT_EQ(csp.Stacks[0].Plated, 1);
    EXPECT_EQ(csp.Stacks[0].LayerLines[3].LayerNumber, 21);
    EXPECT_DOUBLE_EQ(csp.Terminals[27].X, 73.82);  // "T73.82 ... F6"

    // Half circles written in tenths of a degree: 2700 1800 and 900 1800.
    const DecalItemRec& stm = ByName(decals, "OV7725-STM32");
    EXPECT_DOUBLE_EQ(stm.Header.X, 7.5);
    EXPECT_DOUBLE_EQ(stm.Pieces[0].Coords[1].AB, 270);
    EXPECT_DOUBLE_EQ(stm.Pieces[0].Coords[1].AA, 180);
    EXPECT_DOUBLE_EQ(stm.Geometry.BodyX1, -13.208);
    EXPECT_DOUBLE_EQ(stm.Geometry.BodyX2, 13.208);
    EXPECT_DOUBLE_EQ(stm.Geometry.BodyY1, -10);
    EXPECT_DOUBLE_EQ(stm.Geometry.BodyY2, 10);
    EXPECT_DOUBLE_EQ(stm.Geometry.RowPitchCC, 22);
    // The pads take 2.8 along the row distance: 22 + 2.8 = 24.8.
    EXPECT_NEAR(stm.Geometry.RowPitchOO, 24.8, 1e-12);
    EXPECT_DOUBLE_EQ(stm.Geometry.Dx, 11);  // symmetric terminals still lie off terminal 1

    // Rectangular fingers carry a corner radius before their orientation.
    const DecalItemRec& sc = ByName(decals, "SC0402");
    const DecalStackLayerRec& rf = sc.Stacks[0].LayerLines[0];
    EXPECT_EQ(rf.Shape, PadShapeRectFinger);
    EXPECT_DOUBLE_EQ(rf.FingerOrientation, 90);
    EXPECT_DOUBLE_EQ(rf.FingerLength, 0.53);
    // Both values come from one centre distance and one pad size: 0.87 + 0.52 = 1.39 and 0.87 -
    // 0.52 = 0.35. A radius taken for the orientation would shift the finger fields and spoil
    // them.
    EXPECT_NEAR(sc.Geometry.RowPitchOO, 1.39, 1e-12);
    EXPECT_NEAR(sc.Geometry.RowPitchII, 0.35, 1e-12);

    const DecalItemRec& con = ByName(decals, "CON_10X2_PIN_FIRE");
    EXPECT_DOUBLE_EQ(con.Geometry.RowPitchCC, 100);
    // The row distance of 100 plus 68.9 of pad gives 168.9.
    EXPECT_NEAR(con.Geometry.RowPitchOO, 168.9, 1e-9);
    EXPECT_DOUBLE_EQ(con.Geometry.Dx, 450);
    // Half of the row distance of 100, counted from terminal 1, as Dx is half of the extent along
    // the rows.
    EXPECT_DOUBLE_EQ(con.Geometry.Dy, 50);
    EXPECT_DOUBLE_EQ(con.Geometry.Angle, 90);
}

} // namespace
} // namespace korvane
