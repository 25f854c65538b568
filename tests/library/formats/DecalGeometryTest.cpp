/*
 * Checks the measurements taken from a decal's drawing: row pitch, offset and angle from its
 * terminals and pad stacks, body extent from its pieces, and the angle and rounding helpers. Small
 * builders make the records, and tables of cases compare the results with numbers worked out by
 * hand. Terminals carry no pin number of their own; their place in the list, counted from 1,
 * selects the pad stack, so the order of the points matters.
 */
#include "library/formats/DecalGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korvane {
namespace {

// Builds a stack with one layer line. The header line must not be empty, because the pad lookup
// passes over a stack without one; the layer count is kept equal to the number of lines.
DecalStackRec Stack(int pin, double width, int shape = PadShapeRound, double orientation = 0, double length = 0)
{
    DecalStackRec stack;
    stack.HeaderLine = QStringLiteral("PAD %1 1").arg(pin);
    stack.PinNumber = pin;
    DecalStackLayerRec layer;
    layer.LayerNumber = -2;
    layer.Width = width;
    layer.Shape = shape;
    layer.FingerOrientation = orientation;
    layer.FingerLength = length;
    stack.LayerLines.append(layer);
    stack.LayerLineCount = 1;
    return stack;
}

QList<DecalTerminalRec> Terminals(std::initializer_list<std::pair<double, double>> points)
{
    QList<DecalTerminalRec> list;
    for (const auto& [x, y] : points)
        list.append(DecalTerminalRec{x, y});
    return list;
}

// The expected values stand in the order outer, centre and inner row pitch, Dx, Dy, angle. Outer
// and inner are the centre pitch plus and minus half of each of the two pads: 300 with two pads of
// 60 gives 360 and 240.
struct PinCase {
    const char* name;
    QList<DecalTerminalRec> terminals;
    QList<DecalStackRec> stacks;
    PinGeometryValues expected;
};

// Rows of `perRow` terminals `spacing` apart, listed row by row from (0, 0), `rowKeys` giving Y.
QList<DecalTerminalRec> RowPattern(const std::vector<double>& rowKeys, int perRow, double spacing)
{
    QList<DecalTerminalRec> list;
    for (double y : rowKeys) {
        for (int i = 0; i < perRow; ++i)
            list.append(DecalTerminalRec{i * spacing, y});
    }
    return list;
}

TEST(DecalGeometry, PinGeometryCases)
{
    // A stack for pin 0 serves the terminals that have no stack of their own.
    const QList<DecalStackRec> round60 = {Stack(0, 60)};
    // Two rows and two columns of four terminals each, so neither direction has more long lines.
    // The rows win, giving 500 rather than the 400 between the columns.
    QList<DecalTerminalRec> foursided;
    for (int i = 0; i < 4; ++i) {
        foursided.append(DecalTerminalRec{100.0 + i * 50, 0});    // bottom row
        foursided.append(DecalTerminalRec{100.0 + i * 50, 500});  // top row
        foursided.append(DecalTerminalRec{0, 100.0 + i * 50});    // left column
        foursided.append(DecalTerminalRec{400, 100.0 + i * 50});  // right column
    }
    // Row pads 20, 40 and 80 wide (pins 1-3, 4-6, 7-9), rows at 0, 300, 200.
    QList<DecalStackRec> perRowPads;
    for (int pin = 1; pin <= 9; ++pin)
        perRowPads.append(Stack(pin, pin <= 3 ? 20 : pin <= 6 ? 40 : 80));

    // Dx and Dy lead from terminal 1 to the mean of all terminals, not to the middle of their
    // bounding box. With three terminals at Y -45, -45 and 45 the mean is -15, so Dy is 30, where
    // the box would give 45. In the case of rows 0, 300, 200 the pitch is the 100 between the last
    // two, but the pads are those of the rows at 0 and 300: 10 + 20 makes 130 and 70.
    const std::vector<PinCase> cases = {
        {"no terminals", {}, {}, {0, 0, 0, 0, 0, 0}},
        {"one terminal off the origin", Terminals({{100, 0}}), round60, {0, 0, 0, 0, 0, 180}},
        {"one terminal at the origin", Terminals({{0, 0}}), round60, {0, 0, 0, 0, 0, 0}},
        {"two round pads", Terminals({{0, 0}, {300, 0}}), round60, {360, 300, 240, 150, 0, 0}},
        {"oval fingers at 0", Terminals({{0, 0}, {0, 300}}), {Stack(0, 60, PadShapeOvalFinger, 0, 100)},
         {360, 300, 240, 0, 150, 90}},
        {"oval fingers at 90", Terminals({{0, 0}, {0, 300}}), {Stack(0, 60, PadShapeOvalFinger, 90, 100)},
         {400, 300, 200, 0, 150, 90}},
        {"oval fingers at 270", Terminals({{0, 0}, {0, 300}}), {Stack(0, 60, PadShapeOvalFinger, 270, 100)},
         {360, 300, 240, 0, 150, 90}},
        {"DIP-8 columns",
         Terminals({{0, 300}, {0, 200}, {0, 100}, {0, 0}, {300, 0}, {300, 100}, {300, 200}, {300, 300}}), round60,
         {360, 300, 240, 150, -150, 270}},
        {"three terminals, no line over two", Terminals({{-37.4, -45}, {37.4, -45}, {0, 45}}), round60,
         {0, 0, 0, 37.4, 30, 0}},
        {"four sides tie, rows used", foursided, round60, {560, 500, 440, 87.5, 212.5, 90}},
        {"rows 0, 300, 200 keep the first pair's pads", RowPattern({0, 300, 200}, 3, 100), perRowPads,
         {130, 100, 70, 100, 166.667, 0}},
        {"metric rows 1.27 apart", RowPattern({0, 1.27}, 10, 1.0), {Stack(0, 0.6)}, {1.87, 1.27, 0.67, 4.5, 0.635, 0}},
        {"symmetric pair", Terminals({{-50, 0}, {50, 0}}), round60, {160, 100, 40, 50, 0, 0}},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is far finer than three decimals, so it also holds the rounding: 500 / 3
        // must come back as 166.667.
        const PinGeometryValues v = ComputePinGeometry(c.terminals, c.stacks);
        EXPECT_NEAR(v.RowPitchOO, c.expected.RowPitchOO, 1e-9);
        EXPECT_NEAR(v.RowPitchCC, c.expected.RowPitchCC, 1e-9);
        EXPECT_NEAR(v.RowPitchII, c.expected.RowPitchII, 1e-9);
        EXPECT_NEAR(v.Dx, c.expected.Dx, 1e-9);
        EXPECT_NEAR(v.Dy, c.expected.Dy, 1e-9);
        EXPECT_NEAR(v.Angle, c.expected.Angle, 1e-9);
    }
}

TEST(DecalGeometry, LargePatternMeasuresToTheFirstTerminalOffRowOne)
{
    // 601 terminals in rows of 50 at 40: terminal 51 is the first with another Y.
    QList<DecalTerminalRec> terminals;
    for (int k = 0; k < 601; ++k)
        terminals.append(DecalTerminalRec{(k % 50) * 40.0, (k / 50) * 40.0});
    // Finger pads turned to 90: along X they count their width (20), along Y their length (30).
    const PinGeometryValues v = ComputePinGeometry(terminals, {Stack(0, 20, PadShapeRectFinger, 90, 30)});
    // The pad counts with its width of 20 here, 40 - 20 and 40 + 20; its length of 30 would give
    // 10 and 70.
    EXPECT_DOUBLE_EQ(v.RowPitchCC, 40);
    EXPECT_DOUBLE_EQ(v.RowPitchII, 20);
    EXPECT_DOUBLE_EQ(v.RowPitchOO, 60);
}

TEST(DecalGeometry, AngleFromTerminalOneToTwo)
{
    const struct {
        double dx, dy, angle;
    } cases[] = {{-100, -100, 225}, {-100, 100, 135}, {100, -100, 315}, {100, 100, 45}, {100, 50, 26.565},
                 {0, -100, 270},    {-100, 0, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // Terminal 1 lies off the origin, so the angle must come from the difference of the two
        // points. It runs from 0 up to 360: (100, -100) gives 315, not -45.
        const PinGeometryValues v = ComputePinGeometry(Terminals({{10, 20}, {10 + c.dx, 20 + c.dy}}), {Stack(0, 10)});
        EXPECT_NEAR(v.Angle, c.angle, 1e-9);
    }
}

TEST(DecalGeometry, PadStackLookup)
{
    const QList<DecalStackRec> stacks = {Stack(0, 10), Stack(2, 20), Stack(2, 30)};
    EXPECT_DOUBLE_EQ(GetTerminalPad(stacks, 2).Width, 20);  // the first stack of the pin
    EXPECT_DOUBLE_EQ(GetTerminalPad(stacks, 7).Width, 10);  // no stack of its own: the first one
    DecalStackRec unnamed = Stack(5, 50);
    unnamed.HeaderLine.clear();
    EXPECT_DOUBLE_EQ(GetTerminalPad({Stack(0, 10), unnamed}, 5).Width, 10);  // falls back to pin 0
    // The orientation is rounded to a whole number of degrees.
    EXPECT_EQ(GetTerminalPad({Stack(0, 10, PadShapeOvalFinger, 89.5, 3)}, 1).Orientation, 90);

    // Even a single terminal needs a pad, so a decal with terminals but no stacks throws, as does
    // a stack whose layer lines are missing. With no terminals at all, the missing stacks do no
    // harm and the result is all zeros.
    EXPECT_THROW(ComputePinGeometry(Terminals({{0, 0}}), {}), DecalReadFault);
    DecalStackRec bare = Stack(0, 10);
    bare.LayerLines.clear();
    EXPECT_THROW(ComputePinGeometry(Terminals({{0, 0}}), {bare}), DecalReadFault);
}

TEST(DecalGeometry, PinLinesGroupByExactKeys)
{
    // The third point differs in Y by 0.0000001 and opens a row of its own, since keys are
    // compared without tolerance. The fourth still joins the first row, although another row was
    // started in between.
    QList<PinLineRec> rows;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 1}, {1, 1}, {2, 1.0000001}, {3, 1}})
        AddTerminalToPinLines(TerminalPointRec{x, y, {}}, rows, false);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].MemberCount, 3);
    EXPECT_DOUBLE_EQ(rows[0].Members[2].X, 3);
    EXPECT_EQ(CountPinLinesOverTwo(rows), 1);
}

DecalPieceRec Piece(std::initializer_list<DecalCoordRec> coords)
{
    DecalPieceRec piece;
    piece.Coords = coords;
    piece.CoordCount = static_cast<int>(piece.Coords.size());
    return piece;
}

// Takes the start angle and the sweep in degrees, a negative sweep running clockwise, then the
// corners of the full circle's box. The default box is a circle of radius 50 around the origin.
DecalCoordRec Arc(double ab, double aa, double x1 = -50, double y1 = -50, double x2 = 50, double y2 = 50)
{
    DecalCoordRec c;
    c.IsArc = true;
    c.AB = ab;
    c.AA = aa;
    c.AX1 = x1;
    c.AY1 = y1;
    c.AX2 = x2;
    c.AY2 = y2;
    c.X = 999;  // an arc's own point never counts
    c.Y = 999;
    return c;
}

TEST(DecalGeometry, BodyExtentCases)
{
    // An arc counts with its ends and the axis points it passes, not with its whole circle. The
    // clockwise half from 180 has its centre at (-10, 0) and radius 10 and runs over the top, so Y
    // spans 0 to 10 instead of -10 to 10.
    const struct {
        const char* name;
        QList<DecalPieceRec> pieces;
        ExtentValues expected;
    } cases[] = {
        {"no pieces", {}, {0, 0, 0, 0}},
        {"rectangle outline",
         {Piece({{-100, -50}, {100, -50}, {100, 50}, {-100, 50}, {-100, -50}})},
         {-100, -50, 100, 50}},
        {"full circle", {Piece({Arc(0, 360)})}, {-50, -50, 50, 50}},
        {"quarter arc from 0", {Piece({Arc(0, 90)})}, {0, 0, 50, 50}},
        {"quarter arc from 90", {Piece({Arc(90, 90)})}, {-50, 0, 0, 50}},
        {"clockwise half from 180", {Piece({Arc(180, -180, -20, -10, 0, 10)})}, {-20, 0, 0, 10}},
        {"arc and points", {Piece({{200, 10}}), Piece({Arc(0, 90)})}, {0, 0, 200, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExtentValues e = ComputeBodyExtent(c.pieces);
        EXPECT_DOUBLE_EQ(e.X1, c.expected.X1);
        EXPECT_DOUBLE_EQ(e.Y1, c.expected.Y1);
        EXPECT_DOUBLE_EQ(e.X2, c.expected.X2);
        EXPECT_DOUBLE_EQ(e.Y2, c.expected.Y2);
    }
}

TEST(DecalGeometry, OnlyTheCountedCoordinatesOfAPieceCount)
{
    DecalPieceRec piece = Piece({{1, 1}, {5, 5}});
    // The second point is still in the list but lies past the count, so X2 must be 1 and not 5.
    piece.CoordCount = 1;
    const ExtentValues e = ComputeBodyExtent({piece});
    EXPECT_DOUBLE_EQ(e.X2, 1);
}

TEST(DecalGeometry, AngleHelpers)
{
    // Ends are brought back into one turn: 300 + 90 gives 30 and 30 - 90 gives 300. A full turn
    // from 0 stays 360, which keeps it apart from an arc of no length.
    EXPECT_DOUBLE_EQ(ArcEndAngle(300, 90), 30);
    EXPECT_DOUBLE_EQ(ArcEndAngle(0, 360), 360);
    EXPECT_DOUBLE_EQ(ArcEndAngle(30, -90), 300);
    // The arguments are the angle asked about, the start, the end and the sweep, whose sign tells
    // which way round to go.
    EXPECT_FALSE(IsAngleInSweep(0, 0, 90, 90));  // an end is never inside
    EXPECT_TRUE(IsAngleInSweep(0, 300, 30, 90));   // across 360
    EXPECT_TRUE(IsAngleInSweep(20, 90, 0, -90));
    EXPECT_TRUE(IsAngleInSweep(10, 30, 300, -90));  // clockwise across 0
    EXPECT_TRUE(IsAngleInSweep(0, 30, 300, -90));
    EXPECT_DOUBLE_EQ(AngleDistTo90(300), 150);
    // 360 gives 0 here, not the 90 degrees that lie between it and 90; -10 below gives 0 in the
    // same way.
    EXPECT_DOUBLE_EQ(AngleDistTo90(360), 0);
    EXPECT_DOUBLE_EQ(AngleDistTo270(45), 135);
    EXPECT_DOUBLE_EQ(AngleDistTo270(-10), 0);
}

TEST(DecalGeometry, ArcSinAndConversions)
{
    // The two ends give the rounded 1.571 exactly, while values between them keep full precision.
    // The conversions below likewise use rounded constants.
    EXPECT_DOUBLE_EQ(ArcSin(1.0), 1.571);
    EXPECT_DOUBLE_EQ(ArcSin(-1.0), -1.571);
    EXPECT_TRUE(std::isfinite(ArcSin(1.0)));
    EXPECT_NEAR(ArcSin(0.5), 0.5235987756, 1e-9);
    EXPECT_DOUBLE_EQ(RadToDeg(1.0), 57.296);
    EXPECT_DOUBLE_EQ(DegToRad(180), 3.141592654);
}

TEST(DecalGeometry, RoundingGoesHalfToEvenOnTheDecimalValue)
{
    // Ties are judged on the decimal text of the number, not its binary form. The double nearest
    // 0.0125 lies slightly above it, so rounding the binary value would give 0.013 instead of
    // 0.012.
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {{2.5, 0, 2},        {3.5, 0, 4},       {-2.5, 0, -2},       {0.0125, 3, 0.012},
                 {0.0135, 3, 0.014}, {1.27, 4, 1.27},   {2.99720001, 3, 2.997}, {1.00051, 3, 1.001},
                 {-0.0004, 3, 0},    {123456.5, 0, 123456}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.expected);
    }
    // The comparison above takes -0.0 as equal to 0, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.0004, 3)));
}

} // namespace
} // namespace korvane
