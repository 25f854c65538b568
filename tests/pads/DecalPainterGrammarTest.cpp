// Decal pictures find a decal's lines by the grammar of its library file: a count that does not
// read, or counts that run past the decal's lines, are refused naming the file and the line,
// instead of a picture of what happened to fit.

#include "pads/sim/DecalPainter.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

const QString kFile = QStringLiteral("/libs/lib.ld9");

// A CAE decal in the layout of a real export, its header at line 40 of the file: two labels, a
// piece of two corners, two pins.
QStringList CaeLines()
{
    return {QStringLiteral("CAP-H            32000 32000 100 10 100 10 2 1 0 2 26"),
            QStringLiteral("TIMESTAMP 2010.04.24.23.50.38"),
            QStringLiteral("\"Default Font\""),
            QStringLiteral("\"Default Font\""),
            QStringLiteral("50    -70   0 0 100 10 \"Default Font\""),
            QStringLiteral("REF-DES"),
            QStringLiteral("60    -340  0 2 100 10 \"Default Font\""),
            QStringLiteral("VALUE"),
            QStringLiteral("OPEN   2 1 0 -1"),
            QStringLiteral("-50   -100 "),
            QStringLiteral("50    -100 "),
            QStringLiteral("T0     0     0 0 20    -90   0 0 -20   -40   0 18 PINVRTS"),
            QStringLiteral("P-110  -140  0 2 -30   14    0 2 0"),
            QStringLiteral("T0     -250  0 4 20    -80   0 0 -20   -40   0 18 PINVRTS"),
            QStringLiteral("P-110  -130  0 2 -30   14    0 2 0")};
}

// A PCB decal, its header at line 40: a piece, two terminals and one pad stack.
QStringList PcbLines()
{
    return {QStringLiteral("R0805            I 0     0     0 0 1 0 2 1 0"),
            QStringLiteral("TIMESTAMP 2020.01.02.03.04.05"),
            QStringLiteral("OPEN 2 10 26 -1"),
            QStringLiteral("-100 -50"),
            QStringLiteral("100 50"),
            QStringLiteral("T-50  0     -50   0     1"),
            QStringLiteral("T50   0     50    0     2"),
            QStringLiteral("PAD 0 3 P 0"),
            QStringLiteral("-2 60 R"),
            QStringLiteral("-1 60 R"),
            QStringLiteral("0  60 R")};
}

QStringList Replaced(QStringList lines, int index, const char* line)
{
    lines[index] = QString::fromLatin1(line);
    return lines;
}

} // namespace

TEST(DecalPainterGrammar, WholeDecalsAreDrawn)
{
    const PadsResult<DecalDrawing> cae = CaeDecalDrawing(CaeLines(), kFile, 40);
    ASSERT_TRUE(cae.status.ok) << cae.status.description.toStdString();
    EXPECT_EQ(cae.value.strokes.size(), 1);
    EXPECT_EQ(cae.value.pins, (QList<QPointF>{QPointF(0, 0), QPointF(0, -250)}));
    const PadsResult<DecalDrawing> pcb = PcbDecalDrawing(PcbLines(), kFile, 40);
    ASSERT_TRUE(pcb.status.ok) << pcb.status.description.toStdString();
    EXPECT_EQ(pcb.value.strokes.size(), 1);
    EXPECT_EQ(pcb.value.fills.size(), 2);
}

TEST(DecalPainterGrammar, BadCountsAreRefusedNamingTheFileAndLine)
{
    const struct {
        const char* name;
        bool cae;
        QStringList lines;
        int line;
        const char* what;
    } cases[] = {
        {"short header", true, Replaced(CaeLines(), 0, "CAP-H 32000 32000 100 10 100 10 2 1 0"), 40, "needs 11 words"},
        {"pin count no number", true, Replaced(CaeLines(), 0, "CAP-H 32000 32000 100 10 100 10 2 1 0 two 26"), 40,
         "Word 11 of the line is no count"},
        {"more pins than lines", true, Replaced(CaeLines(), 0, "CAP-H 32000 32000 100 10 100 10 2 1 0 3 26"), 40,
         "run past the end"},
        {"negative label count", true, Replaced(CaeLines(), 0, "CAP-H 32000 32000 100 10 100 10 -2 1 0 2 26"), 40,
         "Word 8 of the line is no count"},
        {"more corners than lines", true, Replaced(CaeLines(), 8, "OPEN   9 1 0 -1"), 48, "run past the end"},
        {"corner count no number", true, Replaced(CaeLines(), 8, "OPEN   2.5 1 0 -1"), 48, "Word 2 of the line is no count"},
        {"cut off", true, CaeLines().mid(0, 13), 40, "run past the end"},
        {"more terminals than lines", false, Replaced(PcbLines(), 0, "R0805 I 0 0 0 0 1 0 9 1 0"), 40, "run past the end"},
        {"stack layer count", false, Replaced(PcbLines(), 7, "PAD 0 7 P 0"), 47, "run past the end"},
        {"negative stack count", false, Replaced(PcbLines(), 0, "R0805 I 0 0 0 0 1 0 2 -1 0"), 40,
         "Word 10 of the line is no count"},
        {"short PCB header", false, Replaced(PcbLines(), 0, "R0805 I 0 0 0 0 1 0 2"), 40, "needs 10 words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PadsResult<DecalDrawing> drawing = c.cae ? CaeDecalDrawing(c.lines, kFile, 40) : PcbDecalDrawing(c.lines, kFile, 40);
        EXPECT_EQ(drawing.status.number, PadsStatus::Failed);
        EXPECT_TRUE(drawing.status.description.endsWith(QStringLiteral("file %1, line %2").arg(kFile).arg(c.line)))
            << drawing.status.description.toStdString();
        EXPECT_TRUE(drawing.status.description.contains(QLatin1String(c.what))) << drawing.status.description.toStdString();
        EXPECT_TRUE(drawing.value.IsEmpty());
        // Without a file to name the picture is empty: nothing of a decal that does not read.
        EXPECT_TRUE((c.cae ? CaeDecalDrawing(c.lines) : PcbDecalDrawing(c.lines)).IsEmpty());
    }
}
