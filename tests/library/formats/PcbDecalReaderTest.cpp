/*
 * Checks the decal loader from whole files down to single lines. A file goes through
 * ReadDecalAsciiToArray, which yields numbered text lines, and those go to
 * PCBDecalAsciiToPD_Items, which returns a status with the decals; some tests build the numbered
 * lines by hand and skip the first step. Results are compared as DumpDecal text or field by field.
 * Faults inside the loader surface as message boxes, so such tests put a ScriptedMessageBox in
 * place before the call, while the line parsers called directly throw DecalReadFault.
 */
#include "library/formats/PcbDecalReader.h"

#include "library/formats/AbsValue.h"
#include "library/formats/DecalTestSupport.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::DecalFixture;
using test::DumpDecal;
using test::ReadDecalFixture;
using test::ScriptedMessageBox;

// Returns the path only after the local QFile has gone out of scope, which closes it and flushes
// the bytes for the reader. The directory object must outlive every use of the path, because
// QTemporaryDir removes its contents when destroyed.
QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Opened without text mode, so the CR LF pairs stay in the bytes; the line-end test depends on
// finding them there to replace.
QByteArray FixtureBytes(const QString& name)
{
    QFile file(DecalFixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The pointer leads into the caller's list and holds only while that list lives unchanged. A miss
// records a failure and gives null, so callers assert the pointer before using it. Names are
// matched as stored, with quotes already turned into "__".
const DecalItemRec* Find(const QList<DecalItemRec>& decals, const QString& name)
{
    for (const DecalItemRec& d : decals) {
        if (d.Header.Name == name)
            return &d;
    }
    ADD_FAILURE() << "no decal " << name.toStdString();
    return nullptr;
}

TEST(PcbDecalReader, ReadsEveryDecalInFileOrder)
{
    const QList<DecalItemRec> decals = ReadDecalFixture();
    QStringList names;
    for (const DecalItemRec& d : decals)
        names << d.Header.Name;
    // CAP__Q is written CAP"Q in the file; the loader stores the quote as two underscores.
    EXPECT_EQ(names, (QStringList{"R0805_X", "DIP8", "SOT6_M", "OFNG", "CAP__Q", "EMPTY0", "H118", "H3MM"}));
}

TEST(PcbDecalReader, TwoPinMilsDecalField_by_field)
{
    const QList<DecalItemRec> decals = ReadDecalFixture();
    ASSERT_FALSE(decals.isEmpty());
    // The geometry line is derived from the lines above it: terminals at 0 and 300 with pads of 60
    // give 300 between centres, 300 + 60 = 360 outside and 300 - 60 = 240 inside, with the middle
    // at 150. The height 118mil is 118 * 0.0254 = 2.9972, kept as 2.997.
    EXPECT_EQ(DumpDecal(decals.first()),
              QStringLiteral("header R0805_X 0 0 0 4 1 1 0 2 1\n"
                             "time 2020-01-02T03:04:05\n"
                             "attr [\"Geometry.Height\"] [118mil]\n"
                             "attr [\"DIE.x\"] [1]\n"
                             "attr [DIE.] [2]\n"
                             "attr [DIE.X] [3]\n"
                             "label -20 60 0 0 50 5 26 0 0 [REF-DES]\n"
                             "piece OPEN 2 6 26 -1\n"
                             "  coord -100 -50 0 0 0 0 0 0 0\n"
                             "  coord 100 50 0 0 0 0 0 0 0\n"
                             "terminal 0 0\n"
                             "terminal 300 0\n"
                             "stack [PAD 0 2] 0 2 0 0 0 0 0\n"
                             "  layer -2 60 0 0 0 0 0 0 0\n"
                             "  layer -1 60 0 0 0 0 0 0 0\n"
                             "geometry 2 300 360 300 240 150 0 0 -100 -50 100 50 [2.997]"));
}

// The header line ends in "1 0 1 1 8 2 0": one attribute, no label, one piece, one text, eight
// terminals and two pad stacks, then an eleventh word that other headers leave out.
TEST(PcbDecalReader, DipWithTextsStacksAndElevenWordHeader)
{
    const QList<DecalItemRec> decals = ReadDecalFixture();
    const DecalItemRec* d = Find(decals, "DIP8");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->Texts.size(), 1);
    EXPECT_EQ(d->Texts[0].HeaderLine, "0 0 0 0 50 5 1 0 0");
    EXPECT_EQ(d->Texts[0].TextLine, "FREE TEXT");
    EXPECT_EQ(d->Pieces[0].LineStyle, 0);  // a four-word piece line
    ASSERT_EQ(d->Stacks.size(), 2);
    EXPECT_EQ(d->Stacks[0].Plated, 0);
    EXPECT_DOUBLE_EQ(d->Stacks[0].DrillDiameter, 35);
    EXPECT_EQ(d->Stacks[1].PinNumber, 1);
    // The stack line for pin 1 has N as its plating word, which is stored as 1; P is stored as 0.
    EXPECT_EQ(d->Stacks[1].Plated, 1);
    EXPECT_DOUBLE_EQ(d->Stacks[1].DrillOrientation, 90);
    EXPECT_DOUBLE_EQ(d->Stacks[1].DrillLength, 100);
    EXPECT_EQ(d->Stacks[1].LayerLines[0].Shape, PadShapeSquare);
    // Only the end of the dump is compared, which is the geometry line: rows 300 apart with pads
    // of 60 give 360 and 240 again.
    EXPECT_TRUE(DumpDecal(*d).endsWith("geometry 8 100 360 300 240 150 -150 270 -100 -50 400 350 [2.54]"));
}

TEST(PcbDecalReader, MetricDecalWithArcsThermalsAndRows)
{
    const QList<DecalItemRec> decals = ReadDecalFixture();
    const DecalItemRec* d = Find(decals, "SOT6_M");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Header.UnitsFlag, 1);
    EXPECT_EQ(d->Attributes[1].Value, "10 k");
    const DecalLabelRec& label = d->Labels[0];
    EXPECT_DOUBLE_EQ(label.Rotation, 90);
    EXPECT_TRUE(label.Mirror);
    EXPECT_EQ(label.Flags, 7);  // exactly nine words
    // Arc angles come in tenths of a degree.
    const DecalCoordRec& circle = d->Pieces[0].Coords[0];
    EXPECT_TRUE(circle.IsArc);
    EXPECT_DOUBLE_EQ(circle.AB, 0);
    // The sweep is written as 3600 in the file, so a full circle reads as 360 after division by
    // ten.
    EXPECT_DOUBLE_EQ(circle.AA, 360);
    EXPECT_DOUBLE_EQ(d->Pieces[1].Coords[0].AB, 90);
    const DecalStackRec& stack = d->Stacks[0];
    EXPECT_DOUBLE_EQ(stack.DrillDiameter, 0.9);
    EXPECT_DOUBLE_EQ(stack.DrillOrientation, 45);
    EXPECT_EQ(stack.LayerLines[1].Shape, PadShapeRoundThermal);
    EXPECT_EQ(stack.LayerLines[2].Shape, PadShapeRound);  // "rt" is no shape word
    const DecalGeometryRec& g = d->Geometry;
    EXPECT_DOUBLE_EQ(g.PinPitch, 0.65);
    EXPECT_DOUBLE_EQ(g.RowPitchCC, 1.27);  // the exact row distance, not whole millimetres
    // Pads of 0.6 widen and narrow the centre distance: 1.27 + 0.6 = 1.87 and 1.27 - 0.6 = 0.67.
    // The sums are not exact in binary, hence the tolerance.
    EXPECT_NEAR(g.RowPitchOO, 1.87, 1e-12);
    EXPECT_NEAR(g.RowPitchII, 0.67, 1e-12);
    EXPECT_DOUBLE_EQ(g.Dx, 0.65);
    // Half the row distance, 1.27 / 2, measured from terminal 1.
    EXPECT_DOUBLE_EQ(g.Dy, 0.635);
    EXPECT_DOUBLE_EQ(g.Angle, 0);
    EXPECT_DOUBLE_EQ(g.BodyX1, -3);
    EXPECT_DOUBLE_EQ(g.BodyY1, -2);
    EXPECT_DOUBLE_EQ(g.BodyX2, 2);
    EXPECT_DOUBLE_EQ(g.BodyY2, 3);
    EXPECT_EQ(g.Height, "3");
}

// Covers the ends of the range: a decal without terminals has zeros throughout and an empty height
// text rather than "0", and a single terminal gives no pitch and no row distance. For OFNG the
// rows are 300 apart with pads taking 100 of that direction, so the outer and inner distances are
// 400 and 200.
TEST(PcbDecalReader, GeometrySummariesAndHeights)
{
    const QList<DecalItemRec> decals = ReadDecalFixture();
    const struct {
        const char* name;
        const char* geometry;
    } cases[] = {
        {"OFNG", "geometry 2 300 400 300 200 0 150 90 0 0 0 0 [3]"},
        {"CAP__Q", "geometry 1 0 0 0 0 0 0 126.87 0 0 0 0 [3.5]"},
        {"EMPTY0", "geometry 0 0 0 0 0 0 0 0 0 0 0 0 []"},
        {"H118", "geometry 1 0 0 0 0 0 0 0 0 0 0 0 [2.997]"},
        {"H3MM", "geometry 1 0 0 0 0 0 0 0 0 0 0 0 [3]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecalItemRec* d = Find(decals, c.name);
        ASSERT_TRUE(d);
        EXPECT_TRUE(DumpDecal(*d).endsWith(c.geometry)) << DumpDecal(*d).toStdString();
    }
    const DecalItemRec* empty = Find(decals, "EMPTY0");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Header.UnitsFlag, 1);  // "m"
    EXPECT_TRUE(empty->Attributes.isEmpty() && empty->Pieces.isEmpty() && empty->Stacks.isEmpty());
}

TEST(PcbDecalReader, VersionWordsAndLineEndsReadTheSame)
{
    const QList<DecalItemRec> base = ReadDecalFixture();
    // Guards the comparison below: with an empty base list, variants that read nothing would pass.
    ASSERT_EQ(base.size(), 8);
    const QByteArray bytes = FixtureBytes("decals.asc");
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray header;
        QByteArray lineEnd;
    } variants[] = {
        {"v2007-crlf", "*PADS-LIBRARY-PCB-DECALS-V2007*", "\r\n"},
        {"v9-lf", "*PADS-LIBRARY-PCB-DECALS-V9*", "\n"},
        {"v5-cr", "*PADS-LIBRARY-PCB-DECALS-V5*", "\r"},
    };
    // Each pass rewrites the header word and the line ends of the same bytes, so the dumps must
    // equal those of the untouched fixture. For V9 the header replacement changes nothing and only
    // the line ends differ.
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        QByteArray text = bytes;
        text.replace("*PADS-LIBRARY-PCB-DECALS-V9*", v.header);
        text.replace("\r\n", v.lineEnd);
        const QString path = WriteTemp(dir, QString::fromLatin1(v.name), text);
        ScriptedMessageBox boxes;
        // The quoted name in the fixture raises one warning per read, so each pass needs its own
        // scripted answer.
        boxes.Expect(MsgAnswer::OK, "CAP\"Q");
        const QList<DecalItemRec> read = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(path), nullptr, path).decals;
        ASSERT_EQ(read.size(), base.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            EXPECT_EQ(DumpDecal(read[i]), DumpDecal(base[i]));
    }
}

// The header and the truly empty second line are dropped, yet the kept lines keep their place in
// the file: "A I" is the first entry but carries number 3. Error messages quote these numbers, so
// they must count the dropped lines too.
TEST(PcbDecalReader, KeptLinesCarryTheirFileLineNumbers)
{
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, "numbers.d", "*PADS-LIBRARY-PCB-DECALS-V9*\r\n\r\nA I\r\n  \r\n*END*xyz\r\nB\r\n");
    const QList<DecalFileLine> lines = ReadDecalAsciiToArray(path);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].Text, "A I");
    EXPECT_EQ(lines[0].LineNumber, 3);
    EXPECT_EQ(lines[1].Text, "  ");  // blanks are no empty line
    EXPECT_EQ(lines[2].LineNumber, 5); // the end line, which ends the decals
    EXPECT_EQ(lines[3].LineNumber, 6);

    const QString onlyHeader = WriteTemp(dir, "empty.d", "*PADS-LIBRARY-PCB-DECALS-V9*\r\n\r\n*END*\r\n");
    // The end line is kept even when no decal precedes it; the loader needs it to tell an empty
    // library from one that was cut off.
    ASSERT_EQ(ReadDecalAsciiToArray(onlyHeader).size(), 1);
    EXPECT_EQ(ReadDecalAsciiToArray(onlyHeader).first().Text, "*END*");

    FileFailure failure;
    // A file that cannot be opened also gives an empty list, so the failure record is what tells
    // the two apart.
    EXPECT_TRUE(ReadDecalAsciiToArray(dir.filePath("missing.d"), &failure).isEmpty());
    EXPECT_NE(failure.number, 0);
}

// A library without decals is a result of its own, told apart from a file that failed.
TEST(PcbDecalReader, ALibraryWithoutDecalsIsEmptyNotFailed)
{
    QTemporaryDir dir;
    const QString onlyHeader = WriteTemp(dir, "empty.d", "*PADS-LIBRARY-PCB-DECALS-V9*\r\n\r\n*END*\r\n");
    const DecalReadResult empty = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(onlyHeader), nullptr, onlyHeader);
    EXPECT_EQ(empty.status, LibraryLoadStatus::Empty);
    EXPECT_TRUE(empty.decals.isEmpty());

    const QString path = DecalFixture(QStringLiteral("decals-bad-count.asc"));
    ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    EXPECT_EQ(PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(path), nullptr, path).status, LibraryLoadStatus::Failed);

    // Stands for a reader result, so it has no library header line. The zeros after the units word
    // are the origin and the counts, which makes header and time stamp a complete decal.
    const QList<DecalFileLine> one = {{"A I 0 0 0 0 0 0 0 0", 1}, {"TIMESTAMP 2020.01.01.00.00.00", 2}, {"*END*", 3}};
    const DecalReadResult loaded = PCBDecalAsciiToPD_Items(one, nullptr, "p.d");
    EXPECT_EQ(loaded.status, LibraryLoadStatus::Loaded);
    EXPECT_EQ(loaded.decals.size(), 1);

    // The same decal with the file cut off after it: refused with the last line, nothing read.
    boxes.Expect(MsgAnswer::OK, "The file ends before its \"*END*\" line");
    // Taking the first two entries drops "*END*". The decal itself is complete, but the loader
    // still refuses the file and returns none of it.
    const DecalReadResult cut = PCBDecalAsciiToPD_Items(one.mid(0, 2), nullptr, "p.d");
    EXPECT_EQ(cut.status, LibraryLoadStatus::Failed);
    EXPECT_TRUE(cut.decals.isEmpty());
    EXPECT_TRUE(boxes.Last().text.endsWith("File: p.d, line 2")) << boxes.Last().text.toStdString();
}

// Each fixture breaks one line, and the box must name that line by its number in the file. The
// status is Failed and the list empty, so a caller never gets a partly read library.
TEST(PcbDecalReader, MalformedBlocksEndTheWholeParse)
{
    const struct {
        const char* file;
        const char* error;
        int line;
    } cases[] = {
        {"decals-bad-coord.asc", "Error 9: Subscript out of range", 12},
        {"decals-bad-count.asc", "Error 9: Subscript out of range", 9},
        {"decals-bad-header.asc", "Error 13: Type mismatch", 9},
        {"decals-bad-height.asc", "Error 13: Type mismatch", 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = DecalFixture(QString::fromLatin1(c.file));
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QString::fromLatin1(c.error) + " in function 'PCBDecalAsciiToPD_Items' .");
        const DecalReadResult read = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(path), nullptr, path);
        EXPECT_EQ(read.status, LibraryLoadStatus::Failed);
        EXPECT_TRUE(read.decals.isEmpty());
        // One box only: the parse stops at the first fault and does not go on to report others.
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("File: %1, line %2").arg(path).arg(c.line)))
            << boxes.Last().text.toStdString();
    }
}

TEST(PcbDecalReader, TerminalsWithoutPadStacksEndTheParse)
{
    const QList<DecalFileLine> lines = {{"NOSTACK I 0 0 0 0 0 0 1 0", 4}, {"TIMESTAMP 2020.01.01.00.00.00", 5}, {"T0 0", 6}};
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, "Error 9: Subscript out of range");
    const DecalReadResult read = PCBDecalAsciiToPD_Items(lines, nullptr, "lib.d");
    EXPECT_EQ(read.status, LibraryLoadStatus::Failed);
    EXPECT_TRUE(read.decals.isEmpty());
    EXPECT_TRUE(boxes.Last().text.endsWith("File: lib.d, line 4"));
}

// Keeps the sequence of values, which the base class would not show afterwards, and still passes
// each one on so that the base state stays correct.
class RecordingProgress : public ProgressState {
public:
    void SetValue(int value) override
    {
        values.append(value);
        ProgressState::SetValue(value);
    }
    QList<int> values;
};

TEST(PcbDecalReader, ProgressFollowsTheBlocks)
{
    const QList<DecalFileLine> lines = {{"A I 0 0 0 0 0 0 0 0", 1}, {"TIMESTAMP 2020.01.01.00.00.00", 2},
                                        {"B I 0 0 0 0 0 0 0 0", 3}, {"TIMESTAMP 2020.01.01.00.00.00", 4},
                                        {"*END*", 5}};
    RecordingProgress progress;
    EXPECT_EQ(PCBDecalAsciiToPD_Items(lines, &progress, "p.d").decals.size(), 2);
    EXPECT_EQ(progress.Max(), 5);
    // Progress counts lines, not decals: the maximum is the five lines given, each two-line decal
    // moves it on by two, and the closing 0 resets it after the parse.
    EXPECT_EQ(progress.values, (QList<int>{2, 4, 0}));
}

// The parsers decide by word count which optional fields a line carries, so many cases here differ
// by a single word.
TEST(PcbDecalReader, LineParsers)
{
    const DecalTerminalRec t = ParseTerminalLine("T1.5 -2.0");
    EXPECT_DOUBLE_EQ(t.X, 1.5);
    EXPECT_DOUBLE_EQ(t.Y, -2.0);
    EXPECT_DOUBLE_EQ(ParseTerminalLine("T2,5 1").X, 2.5);  // either decimal mark

    // Flags are read only from a line of exactly nine words; the font name makes this one longer,
    // so 34 is not taken and Flags stays 0.
    EXPECT_EQ(ParseLabelLine("0 0 0 0 50 5 26 0 34 \"Regular <Romansim Stroke Font>\"").Flags, 0);
    EXPECT_EQ(ParseLabelLine("0 0 0 True 50 5 26 0 34").Flags, 34);
    EXPECT_TRUE(ParseLabelLine("0 0 0 True 50 5 26 0 34").Mirror);

    const DecalStackRec p = ParseStackHeaderLine("PAD 0 3 P 0.9");
    EXPECT_EQ(p.Plated, 0);
    EXPECT_DOUBLE_EQ(p.DrillDiameter, 0.9);
    // Plating is 0 for P in either case and for an absent word, and 1 for N.
    EXPECT_EQ(ParseStackHeaderLine("PAD 0 3 N 0.9").Plated, 1);
    EXPECT_EQ(ParseStackHeaderLine("PAD 0 3 p 0.9").Plated, 0);
    const DecalStackRec bare = ParseStackHeaderLine("PAD 0 3");
    EXPECT_EQ(bare.Plated, 0);
    EXPECT_DOUBLE_EQ(bare.DrillDiameter, 0);
    EXPECT_EQ(bare.LayerLineCount, 3);
    // Eight words are the full form: drill 1, orientation 90, length 2, offset 0.5.
    const DecalStackRec eight = ParseStackHeaderLine("PAD 2 3 P 1 90 2 0.5");
    EXPECT_DOUBLE_EQ(eight.DrillOffset, 0.5);
    const DecalStackRec nine = ParseStackHeaderLine("PAD 2 3 P 1 90 2 0.5 9");
    EXPECT_DOUBLE_EQ(nine.DrillOrientation, 0);  // nine words: only plating and drill

    // The thermal words are orientation, inner diameter, spoke width and spoke count. Shape words
    // are matched in upper case only, so "rt" below falls back to 0, the round shape.
    const DecalStackLayerRec rt = ParseStackLayerLine("-2 1.5 RT 45 2.0 0.3 4");
    EXPECT_EQ(rt.Shape, 7);
    EXPECT_DOUBLE_EQ(rt.FingerOrientation, 45);
    EXPECT_DOUBLE_EQ(rt.InternalDiameter, 2.0);
    EXPECT_DOUBLE_EQ(rt.ThermalSpokeWidth, 0.3);
    EXPECT_EQ(rt.NumOfThermalSpokes, 4);
    EXPECT_EQ(ParseStackLayerLine("-2 1.5 rt 45 2.0 0.3 4").Shape, 0);
    EXPECT_DOUBLE_EQ(ParseStackLayerLine("-2 1.5 A 0.8").InternalDiameter, 0.8);
    const DecalStackLayerRec of = ParseStackLayerLine("-2 55 OF 90 68.9 1");
    EXPECT_DOUBLE_EQ(of.FingerOrientation, 90);
    EXPECT_DOUBLE_EQ(of.FingerLength, 68.9);
    EXPECT_DOUBLE_EQ(of.FingerOffset, 1);
    // A rectangular finger with its corner radius first, as current exports write it.
    const DecalStackLayerRec rf = ParseStackLayerLine("-2 0.52 RF 0 90 0.53 0.1");
    EXPECT_DOUBLE_EQ(rf.FingerOrientation, 90);
    EXPECT_DOUBLE_EQ(rf.FingerLength, 0.53);
    EXPECT_DOUBLE_EQ(rf.FingerOffset, 0.1);
    EXPECT_DOUBLE_EQ(ParseStackLayerLine("-2 0.52 RF 90 0.53 0").FingerLength, 0.53);

    const DecalPieceRec piece = ParsePieceHeaderLine("OPEN 2 0.254 26 -1");
    EXPECT_EQ(piece.LineStyle, -1);
    // An unreadable line style falls back to 0, whereas an unreadable coordinate or count is a
    // fault.
    EXPECT_EQ(ParsePieceHeaderLine("OPEN 2 0.254 26 dotted").LineStyle, 0);
    EXPECT_FALSE(ParsePieceCoordLine("1 2 3").IsArc);
    // All eight numbers of an arc are present and a ninth word is ignored. The sweep keeps its
    // sign: -1800 becomes -180.
    const DecalCoordRec arc = ParsePieceCoordLine("-20 0 1800 -1800 -20 -10 -0 10 extra");
    EXPECT_TRUE(arc.IsArc);
    EXPECT_DOUBLE_EQ(arc.AB, 180);
    EXPECT_DOUBLE_EQ(arc.AA, -180);
    EXPECT_DOUBLE_EQ(arc.AY2, 10);
}

TEST(PcbDecalReader, MalformedLinesThrow)
{
    // The numbers are 9 for a missing word or an impossible count, 13 for text that is no number
    // and 6 for one too large. Three words still make a plain point, but from four on the line is
    // an arc and needs all eight. A header needs ten words.
    const struct {
        const char* line;
        int which;  // 0 coord, 1 header, 2 stack layer, 3 terminal
        int number;
    } cases[] = {
        {"0 0 900 900", 0, 9},
        {"0 0 900 900 1 2 3", 0, 9},
        {"0 x", 0, 13},
        {"NAME I 0 0 0 0 0 0 0", 1, 9},
        {"NAME I 0 0 0 0 0 0 0 0 maybe", 1, 13},
        {"NAME I 0 0 1.2.3 0 0 0 0 0", 1, 13},
        {"NAME I 0 0 -1 0 0 0 0 0", 1, 9},
        {"NAME I 0 0 99999999999 0 0 0 0 0", 1, 6},
        {"-2 1 OF 90", 2, 9},
        {"T5", 3, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            switch (c.which) {
            case 0: ParsePieceCoordLine(c.line); break;
            case 1: ParseDecalHeaderLine(c.line); break;
            case 2: ParseStackLayerLine(c.line); break;
            default: ParseTerminalLine(c.line); break;
            }
            ADD_FAILURE() << "no fault";
        } catch (const DecalReadFault& fault) {
            EXPECT_EQ(fault.Number, c.number);
        }
    }
    // The eleventh word is checked only when it is the last: with a twelfth behind it, "maybe"
    // passes, while alone it is error 13.
    EXPECT_NO_THROW(ParseDecalHeaderLine("NAME I 0 0 0 0 0 0 0 0 maybe more"));
    EXPECT_NO_THROW(ParseDecalHeaderLine("NAME I 0 0 0 0 0 0 0 0 false"));
}

TEST(PcbDecalReader, DecalNameWarnings)
{
    ScriptedMessageBox boxes;
    // Double quotes are replaced before single ones, each with its own warning, so the second box
    // already shows A__B'C.
    boxes.Expect(MsgAnswer::OK, "Warning: Illegal character found in decal name  A\"B'C. Will appear as __ in Korvane.")
        .Expect(MsgAnswer::OK, "Warning: Illegal character found in decal name  A__B'C. Will appear as __ in Korvane.");
    EXPECT_EQ(ParseDecalHeaderLine("A\"B'C I 0 0 0 0 0 0 0 0").Name, "A__B__C");
    EXPECT_EQ(boxes.Count(), 2);
}

// A quoted name may hold blanks and keeps its quotes; an unquoted one ends at the first blank, so
// a line that starts with a blank has an empty name. Blanks around the value are dropped.
TEST(PcbDecalReader, AttributeLines)
{
    const struct {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {"\"Geometry.Height\" 16.73mil", "\"Geometry.Height\"", "16.73mil"},
        {"\"Part Number\"   ABC 12  ", "\"Part Number\"", "ABC 12"},
        {"Plain value here", "Plain", "value here"},
        {"NOVALUE", "NOVALUE", ""},
        {" leading words", "", "leading words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const NameValueRec attr = SplitAttrLine(c.line);
        EXPECT_EQ(attr.Name, c.name);
        EXPECT_EQ(attr.Value, c.value);
    }
}

TEST(PcbDecalReader, UnitsWordsAndShapes)
{
    EXPECT_EQ(IsMetricUnitsWord("M"), 1);
    EXPECT_EQ(IsMetricUnitsWord("m"), 1);
    EXPECT_EQ(IsMetricUnitsWord("I"), 0);
    EXPECT_EQ(IsMetricUnitsWord("MM"), 0);
    EXPECT_EQ(PadShapeCode("ST"), 8);
    // Blanks around a shape word are ignored, and an unknown word gives 0, the same code as round.
    EXPECT_EQ(PadShapeCode(" OF "), 5);
    EXPECT_EQ(PadShapeCode("X"), 0);
}

// A unit suffix wins over the units flag; a bare number follows the flag, so 118 is mils with 0
// and 3 is millimetres with 1. Results are rounded to three places: 1 mil is 0.0254 and becomes
// 0.025. A dbunit is 1/1500000 mm, so 4500000 make 3.
TEST(PcbDecalReader, HeightConversions)
{
    const struct {
        const char* value;
        int units;
        double mm;
    } cases[] = {
        {"3mm", 0, 3},       {"118mil", 1, 2.997}, {"0.1\"", 0, 2.54}, {"4500000dbunit", 0, 3},
        {"3", 1, 3},         {"118", 0, 2.997},    {"3,5mm", 0, 3.5},  {"3.5MM", 0, 3.5},
        {"1 mil", 0, 0.025}, {"1,5", 1, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(DecalDimToMm(c.value, c.units), c.mm);
    }
    // A broken number before a known unit throws, but a value with no number at all only raises a
    // box and counts as 0.
    EXPECT_THROW(DecalDimToMm("3xmm", 1), DecalReadFault);

    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, "Error in converting Geometry.Height tall");
    EXPECT_DOUBLE_EQ(DecalDimToMm("TALL", 1), 0);
    EXPECT_EQ(HeightText(2.997), QString("2.997").replace('.', GetLocaleDecimalSep()));
    EXPECT_EQ(HeightText(3), "3");
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

TEST(PcbDecalReader, ACommaLocaleReadsTheSameAndWritesHeightsWithItsMark)
{
    const QList<DecalItemRec> base = test::ReadDecalFixture();
    // A default-constructed QLocale copies the current default. It is put back before the first
    // assertion, since a failed ASSERT returns at once and would leave later tests running under
    // the German locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QList<DecalItemRec> german = test::ReadDecalFixture();
    QLocale::setDefault(previous);
    ASSERT_EQ(german.size(), base.size());
    for (qsizetype i = 0; i < base.size(); ++i) {
        QString expected = test::DumpDecal(base[i]);
        // The height is the last bracketed part of the dump, so only the text from there on takes
        // the comma; coordinates and other numbers must keep their point.
        const qsizetype at = expected.lastIndexOf(u'[');
        expected = expected.left(at) + expected.mid(at).replace(u'.', u',');
        EXPECT_EQ(test::DumpDecal(german[i]), expected);
    }
    EXPECT_EQ(german.first().Geometry.Height, "2,997");
}

} // namespace
} // namespace korvane
