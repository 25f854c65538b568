// Decal pictures: geometry read from the PADS ASCII lines of a decal and painted into an image
// scaled to fit, y upward, over the image's background.

#include "pads/sim/DecalPainter.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

const QColor kTeal(0, 128, 128);

QImage Teal(int w = 200, int h = 200)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kTeal);
    return image;
}

// Whether any pixel of the rectangle differs from the background.
bool Painted(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != kTeal)
                return true;
    return false;
}

bool BorderUntouched(const QImage& image, int border)
{
    const int w = image.width(), h = image.height();
    return !Painted(image, QRect(0, 0, w, border)) && !Painted(image, QRect(0, h - border, w, border))
           && !Painted(image, QRect(0, 0, border, h)) && !Painted(image, QRect(w - border, 0, border, h));
}

QStringList CaeDecal(const QStringList& pieces, int pieceCount, const QStringList& pins, int pinCount)
{
    QStringList lines = {QStringLiteral("BOX              32000 32000 100 10 100 10 1 %1 0 %2 0 0").arg(pieceCount).arg(pinCount),
                         QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"), QStringLiteral("\"Default Font\""),
                         QStringLiteral("\"Default Font\""), QStringLiteral("0 100 0 0 100 10 \"Default Font\""),
                         QStringLiteral("REF-DES")};
    return lines + pieces + pins;
}

} // namespace

TEST(DecalPainter, CaeDecalIsDrawnUprightInsideTheMargin)
{
    // A line along the bottom and a pin at the top left: y grows upward.
    const DecalDrawing drawing = CaeDecalDrawing(
        CaeDecal({"OPEN   2 10 0 -1", "0     0", "200   0"}, 1,
                 {"T0     200   0 0 20 -90 0 0 -20 -40 0 18 PINSHORT", "P-110 -140 0 2 -30 14 0 2 0"}, 1));
    ASSERT_EQ(drawing.strokes.size(), 1);
    ASSERT_EQ(drawing.pins.size(), 1);
    EXPECT_EQ(drawing.Bounds(), QRectF(0, 0, 200, 200));

    QImage image = Teal();
    PaintDecal(drawing, image);
    EXPECT_TRUE(BorderUntouched(image, 5));
    EXPECT_TRUE(Painted(image, QRect(0, 0, 40, 40)));      // the pin, top left
    EXPECT_FALSE(Painted(image, QRect(150, 0, 50, 120)));  // nothing at the top right
    EXPECT_TRUE(Painted(image, QRect(150, 160, 50, 40)));  // the line, bottom right
}

TEST(DecalPainter, ArcsTurnTheWayTheirSweepSays)
{
    // A half circle from (-100, 0) to (100, 0) around (0, 0): a positive sweep turns
    // counter-clockwise through (0, -100), a negative one through (0, 100). Degrees and tenths of a
    // degree read alike.
    const struct {
        const char* sweep;
        double top;
        double bottom;
    } cases[] = {{"180", -100, 0}, {"-180", 0, 100}, {"1800", -100, 0}, {"-1800", 0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sweep);
        const QStringList piece = {QStringLiteral("OPEN   2 10 0 -1"),
                                   QStringLiteral("-100 0 1800 %1 -100 -100 100 100").arg(QLatin1String(c.sweep)),
                                   QStringLiteral("100 0")};
        const QRectF bounds = CaeDecalDrawing(CaeDecal(piece, 1, {}, 0)).Bounds();
        EXPECT_NEAR(bounds.left(), -100, 0.5);
        EXPECT_NEAR(bounds.right(), 100, 0.5);
        EXPECT_NEAR(bounds.top(), c.top, 0.5);
        EXPECT_NEAR(bounds.bottom(), c.bottom, 0.5);
    }
}

TEST(DecalPainter, PcbPadsAreFilledAroundTheirDrillHoles)
{
    const QStringList lines = {"HDR2             I 0     0     0 0 0 0 2 1 0", "TIMESTAMP 2020.01.02.03.04.05",
                               "T0    0     0     0     1",                   "T100  0     100   0     2",
                               "PAD 0 3 P 35",                                "-2 60 R",
                               "-1 60 R",                                     "0  60 R"};
    const DecalDrawing drawing = PcbDecalDrawing(lines);
    ASSERT_EQ(drawing.fills.size(), 2);
    ASSERT_EQ(drawing.holes.size(), 2);
    EXPECT_NEAR(drawing.Bounds().left(), -30, 0.01);
    EXPECT_NEAR(drawing.Bounds().right(), 130, 0.01);

    // Bounds -30..130 x -30..30 in 200 x 200 with a 16 pixel margin: scale 1.05, terminal 1 at
    // (47.5, 100), hole radius 18, pad radius 31.
    QImage image = Teal();
    PaintDecal(drawing, image);
    EXPECT_TRUE(BorderUntouched(image, 5));
    EXPECT_EQ(image.pixelColor(47, 100), kTeal);
    EXPECT_NE(image.pixelColor(47 + 25, 100), kTeal);
    EXPECT_NE(image.pixelColor(47, 100 - 25), kTeal);
    EXPECT_EQ(image.pixelColor(47, 100 - 40), kTeal);
}

TEST(DecalPainter, FingerPadsAndCopperPiecesAreFilled)
{
    const QStringList lines = {"FING             I 0     0     0 0 1 0 2 2 0",
                               "COPCLS 4 1 1 -1",
                               "0 -200",
                               "50 -200",
                               "50 -150",
                               "0 -200",
                               "T0    0     0     0     1",
                               "T200  0     200   0     2",
                               "PAD 0 3 P 0",
                               "-2 20  OF  90   80 0",
                               "-1 20  OF  90   80 0",
                               "0  20  OF  90   80 0",
                               "PAD 2 3 P 0",
                               "-2 20  RF  0   0   80 0",
                               "-1 20  RF  0   0   80 0",
                               "0  20  RF  0   0   80 0"};
    const DecalDrawing drawing = PcbDecalDrawing(lines);
    ASSERT_EQ(drawing.fills.size(), 3);
    // The oval of terminal 1 stands upright (rotated 90), the rectangle of terminal 2 lies flat.
    const QRectF oval = drawing.fills[1].boundingRect();
    const QRectF rect = drawing.fills[2].boundingRect();
    EXPECT_NEAR(oval.height(), 80, 0.01);
    EXPECT_NEAR(oval.width(), 20, 0.01);
    EXPECT_NEAR(rect.width(), 80, 0.01);
    EXPECT_NEAR(rect.height(), 20, 0.01);
}

TEST(DecalPainter, NothingIsPaintedIntoANullImageOrFromAnEmptyDecal)
{
    QImage none;
    PaintDecal(CaeDecalDrawing(CaeDecal({"OPEN 2 10 0 -1", "0 0", "1 1"}, 1, {}, 0)), none);
    EXPECT_TRUE(none.isNull());
    QImage image = Teal(50, 50);
    PaintDecal(CaeDecalDrawing({"BROKEN 1 2"}), image);
    EXPECT_FALSE(Painted(image, image.rect()));
}

TEST(DecalPainter, AnUnreadableNumberEndsTheDrawingWithWhatWasRead)
{
    // A line from (0, 0) to (200, 0) reads; the piece with the unreadable number and everything
    // after it (a second line, the pin) are left out. "nan" and "inf" are no numbers of a decal.
    const QStringList first = {"OPEN   2 10 0 -1", "0     0", "200   0"};
    const QStringList after = {"OPEN   2 10 0 -1", "0     300", "200   300"};
    const QStringList pin = {"T0     200   0 0 20 -90 0 0 -20 -40 0 18 PINSHORT", "P-110 -140 0 2 -30 14 0 2 0"};
    const struct {
        const char* name;
        QStringList piece;
    } cases[] = {
        {"arc box", {"OPEN   2 10 0 -1", "0 0 0 900 nan 0 10 10", "10 10"}},
        {"arc sweep", {"OPEN   2 10 0 -1", "0 0 0 inf 0 0 10 10", "10 10"}},
        {"corner x", {"CLOSED 2 10 0 -1", "nan 0", "10 10"}},
        {"corner y", {"CLOSED 2 10 0 -1", "0 -inf", "10 10"}},
        {"circle", {"CIRCLE 2 10 0 -1", "0 0", "1e999 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecalDrawing drawing = CaeDecalDrawing(CaeDecal(first + c.piece + after, 3, pin, 1));
        ASSERT_EQ(drawing.strokes.size(), 1);
        EXPECT_TRUE(drawing.fills.isEmpty());
        EXPECT_TRUE(drawing.pins.isEmpty());
        EXPECT_EQ(drawing.Bounds(), QRectF(0, 0, 200, 0));
    }
    // An unreadable pin ends the pins; a PCB terminal likewise ends the terminals and the stacks.
    EXPECT_TRUE(CaeDecalDrawing(CaeDecal(first, 1, {"Tnan 0 0 0 20", "P-110 -140"}, 1)).pins.isEmpty());
    const DecalDrawing pcb = PcbDecalDrawing({"HDR2 I 0 0 0 0 0 0 2 1 0", "TIMESTAMP 2020.01.02.03.04.05", "T0 0 0 0 1",
                                             "Tinf 0 100 0 2", "PAD 0 3 P 35", "-2 60 R", "-1 60 R", "0 60 R"});
    ASSERT_EQ(pcb.pins.size(), 1);
    EXPECT_EQ(pcb.pins[0], QPointF(0, 0));
    EXPECT_TRUE(pcb.fills.isEmpty());
}

// Each picture shows one decal: a ring of pads drawn before leaves nothing behind the next decal's
// two pads, and an empty decal leaves the picture blank.
TEST(DecalPainter, EachDrawingStandsAloneOnTheBackground)
{
    const DecalDrawing ring = PcbDecalDrawing({"RING I 0 0 0 0 0 0 4 1 0", "TIMESTAMP 2020.01.02.03.04.05",
                                               "T0 100 0 100 1", "T100 0 100 0 2", "T0 -100 0 -100 3",
                                               "T-100 0 -100 0 4", "PAD 0 3 P 0", "-2 90 R", "-1 90 R", "0 90 R"});
    const DecalDrawing pads = PcbDecalDrawing({"R0603 I 0 0 0 0 0 0 2 1 0", "TIMESTAMP 2020.01.02.03.04.05",
                                               "T-30 0 -30 0 1", "T30 0 30 0 2", "PAD 0 3 P 0", "-2 25 S", "-1 25 S",
                                               "0 25 S"});
    ASSERT_EQ(ring.fills.size(), 4);
    ASSERT_EQ(pads.fills.size(), 2);
    QImage alone = Teal();
    PaintDecal(pads, alone);
    QImage after = Teal();
    PaintDecal(ring, after);
    ASSERT_NE(after, alone);
    PaintDecal(pads, after);
    EXPECT_EQ(after, alone);

    PaintDecal(CaeDecalDrawing({"BROKEN 1 2"}), after);
    EXPECT_FALSE(Painted(after, after.rect()));
}
