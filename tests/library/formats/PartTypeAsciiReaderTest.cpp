/*
 * Tests the reader that turns the lines of a part type export into PtypeItemRec records. Most
 * tests go through ReadLines, which fixes path, library name and default value attribute, and
 * expect either full records or a refusal. A refusal shows in the error text, in a message box or
 * in the empty flag, depending on its kind. The scripted message box is not passed to the reader,
 * so it must exist, with its expected boxes set, before the read starts. The last tests build a
 * library of 9000 part types and compare reading it whole with reading its part types one by one.
 */
#include "library/formats/PartTypeAsciiReader.h"

#include "library/formats/AbsValue.h"
#include "library/formats/PtypeTestSupport.h"
#include "common/TextFiles.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvane {
namespace {

using test::LibraryFixtureLines;
using test::ScriptedMessageBox;
using test::ShownBox;
using test::Str;

// The name also stands in the expected text of the syntax error box, so the two have to change
// together.
const QString kLib = QStringLiteral("mylib");

// The source name is the spelling in the file and the name is the one it is kept under: "Tol.
// Class" becomes "Tol__ Class", since a dot is written as "__".
NameValueRec Attr(const QString& source, const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.SourceName = source;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

// Gives one gate block of five lines: the GATE line, one decal line and three pin lines, as its
// counts 1 and 3 say. NandGate(4, 5, 6) ends in "4 0 L A", "5 0 L B" and "6 0 S Y".
QStringList NandGate(int a, int b, int y)
{
    return {QStringLiteral("GATE 1 3 0"), QStringLiteral("NAND2"), QStringLiteral("%1 0 L A").arg(a),
            QStringLiteral("%1 0 L B").arg(b), QStringLiteral("%1 0 S Y").arg(y)};
}

// Fills the fields that come from the header line and the time stamp. The remaining lists start
// empty and the gate count starts at 1, so a part type with more gates has to set it itself.
PtypeItemRec Part(const char* name, const char* decals, const char* family, const char* rest, QDateTime stamp)
{
    PtypeItemRec p;
    p.Name = QString::fromLatin1(name);
    p.DecalList = QString::fromLatin1(decals);
    p.UnitsWord = QStringLiteral("I");
    p.LogicFamily = QString::fromLatin1(family);
    p.HeaderRest = QString::fromLatin1(rest);
    p.LibraryName = kLib;
    p.TimeStamp.TimeStamp = stamp;
    p.GateCount = 1;
    return p;
}

QDateTime At(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

// The records of small.p with the TTL family valued by "Manufacturer" and the rest by "Value".
QList<PtypeItemRec> SmallRecords()
{
    QList<PtypeItemRec> all;

    PtypeItemRec res = Part("\\RES0805", "R0805:R0603", "RES", "4 1 0 0 0", At(2021, 4, 14, 5, 57, 4));
    // The prefix list has no source name, yet it is one of the four attributes that the first
    // count of the header announces.
    res.Attributes = {Attr({}, QStringLiteral("QX_PrefixList"), QStringLiteral("RC RM ?C")),
                      Attr(QStringLiteral("Value"), QStringLiteral("Value"), QStringLiteral("4k7")),
                      Attr(QStringLiteral("Tol. Class"), QStringLiteral("Tol__ Class"), QString::fromLatin1("\xb1" "1%")),
                      Attr(QStringLiteral("Description"), QStringLiteral("Description"),
                           QStringLiteral("  Thick film  resistor  "))}; // the blanks PADS holds around it stay
    res.AttrCount = 4;
    // Two decals, RES and RES-V, come before the two pins, in the order of the counts on the GATE
    // line.
    res.GateLines = {QStringLiteral("GATE 2 2 0"), QStringLiteral("RES"), QStringLiteral("RES-V"),
                     QStringLiteral("1 0 U"), QStringLiteral("2 0 U")};
    // The RES family has no entry in kValueAttrs, so the default attribute "Value" is used. In
    // "4k7" the k is both multiplier and decimal point, which gives 4700.
    res.AbsValue = 4700;
    all.append(res);

    PtypeItemRec nand = Part("74HC00", "SO14", "TTL", "2 4 2 0 0", At(2020, 1, 2, 3, 4, 5));
    nand.Attributes = {Attr(QStringLiteral("Value"), QStringLiteral("Value"), QStringLiteral("74HC00")),
                       Attr(QStringLiteral("Color"), QStringLiteral("Color"), QStringLiteral("Blue"))};
    nand.AttrCount = 2;
    nand.GateLines = NandGate(1, 2, 3) + NandGate(4, 5, 6) + NandGate(9, 10, 8) + NandGate(12, 13, 11);
    // Counts gate blocks, not lines: four blocks of five lines make 20 entries in GateLines.
    nand.GateCount = 4;
    nand.SigPinLines = {QStringLiteral("14 VCC"), QStringLiteral("7 GND")};
    nand.AbsValue = -1;  // no "Manufacturer"
    all.append(nand);

    PtypeItemRec conn = Part("CONN3", "HDR3:HDR3-SMD", "CON", "1 3 0 0 1", At(2019, 12, 31, 23, 59, 59));
    conn.Attributes = {Attr(QStringLiteral("Value"), QStringLiteral("Value"), QStringLiteral("CONN3"))};
    conn.AttrCount = 1;
    conn.GateLines = {QStringLiteral("GATE 1 3 0"), QStringLiteral("CONN3"), QStringLiteral("1 0 U"),
                      QStringLiteral("2 0 U"), QStringLiteral("3 0 U")};
    // Here the attribute exists but its text "CONN3" is no number, which gives kNoAbsValue. The -1
    // of the NAND and the BGA means that the attribute itself is missing.
    conn.AbsValue = kNoAbsValue;
    all.append(conn);

    PtypeItemRec led = Part("LED-RED", "LED0805", "DIO", "1 1 0 0 2", At(2019, 6, 7, 8, 9, 10));
    led.Attributes = {Attr(QStringLiteral("Value"), QStringLiteral("Value"), QStringLiteral("RED"))};
    led.AttrCount = 1;
    // The GATE line announces two pins but no pin lines follow, because the last word of the
    // header is 2.
    led.GateLines = {QStringLiteral("GATE 1 2 0"), QStringLiteral("LED")};
    led.AbsValue = kNoAbsValue;
    all.append(led);

    PtypeItemRec bga = Part("BGA4", "BGA4", "UND", "0 1 0 1 0", At(2018, 5, 6, 7, 8, 9));
    bga.GateLines = {QStringLiteral("GATE 1 4 0"), QStringLiteral("BGA4"), QStringLiteral("1 0 U"),
                     QStringLiteral("2 0 U"),      QStringLiteral("3 0 U"), QStringLiteral("4 0 U")};
    // Three lines although the fourth word of the header is 1, so that word is not the number of
    // these lines.
    bga.AlphaPinLines = {QStringLiteral("A1 1"), QStringLiteral("A2 2"), QStringLiteral("B1 3")};
    bga.AbsValue = -1;
    all.append(bga);

    // The name is CAP"47'X in the file. The double quote becomes "__" and the single quote "_/_",
    // which gives CAP__47_/_X.
    PtypeItemRec cap = Part("CAP__47_/_X", "C0603", "CAP", "1 1 0 0 0", At(2017, 1, 1, 0, 0, 0));
    cap.Attributes = {Attr(QStringLiteral("Value"), QStringLiteral("Value"), QStringLiteral("47pF"))};
    cap.AttrCount = 1;
    cap.GateLines = {QStringLiteral("GATE 1 2 0"), QStringLiteral("CAP"), QStringLiteral("1 0 U"),
                     QStringLiteral("2 0 U")};
    // 47 pF is 47 times 10 to the power of -12, so 4.7e-11.
    cap.AbsValue = 4.7e-11;
    all.append(cap);
    return all;
}

// TTL is the one family with an entry, so the others in the small library fall back to "Value".
// The 74HC00 has no "Manufacturer" and gets -1, although it does have a "Value".
const PairTable kValueAttrs{{QStringLiteral("TTL"), QStringLiteral("Manufacturer")}};

// The two warnings about the name CAP"47'X, the second already showing the double quote encoded.
void ExpectNameWarnings(ScriptedMessageBox& boxes)
{
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning: Illegal character found in parttypename CAP\"47'X. "
                                               "Will appear as __ in Korvane."))
        .Expect(MsgAnswer::OK, QStringLiteral("Warning: Illegal character found in parttypename CAP__47'X. "
                                              "Will appear as _/_ in Korvane."));
}

// The result alone does not tell why a read failed: a malformed part type fills the error, a bad
// header shows a box and leaves the error empty, and a file without part types sets the empty
// flag. The path serves here as the file name in the messages.
bool ReadLines(const QStringList& lines, QList<PtypeItemRec>& items, QString& error, bool& empty,
               const PairTable& valueAttrs = kValueAttrs)
{
    return PartTypesFromLines(lines, QStringLiteral("/x/lib.p"), kLib, valueAttrs, QStringLiteral("Value"), items,
                              error, empty);
}

TEST(PartTypeReader, ReadsEveryFieldOfTheSmallLibrary)
{
    const QStringList lines = LibraryFixtureLines(QStringLiteral("small.p"));
    // An empty list would mean that the fixture gave no lines, and the later failures would then
    // point at the reader instead.
    ASSERT_FALSE(lines.isEmpty());
    ScriptedMessageBox boxes;
    ExpectNameWarnings(boxes);
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    ASSERT_TRUE(ReadLines(lines, items, error, empty));
    EXPECT_FALSE(empty);
    EXPECT_TRUE(error.isEmpty());
    // Both boxes come from the same name, one for each illegal character in it.
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown().at(0).title, QStringLiteral("Korvane:"));

    const QList<PtypeItemRec> expected = SmallRecords();
    // A fatal check, because the loop below uses the same index for both lists.
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        test::ExpectSamePartType(items[i], expected[i], true);
}

TEST(PartTypeReader, TheFileHeaderIsNotChecked)
{
    const QStringList lines = LibraryFixtureLines(QStringLiteral("small.p"));
    // Drops the header line alone, so the variants differ from the original file in nothing else.
    const QStringList body = lines.mid(1);
    const QList<QStringList> variants{
        QStringList{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*")} + body,
        QStringList{QStringLiteral("*PADS2000-PARTTYPES*")} + body,
        body,
    };
    const QList<PtypeItemRec> expected = SmallRecords();
    for (const QStringList& variant : variants) {
        SCOPED_TRACE(test::Str(variant.first()));
        // Each variant shows the two name warnings again, so it needs a box of its own with fresh
        // expectations.
        ScriptedMessageBox boxes;
        ExpectNameWarnings(boxes);
        QList<PtypeItemRec> items;
        QString error;
        bool empty = false;
        ASSERT_TRUE(ReadLines(variant, items, error, empty));
        ASSERT_EQ(items.size(), expected.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            test::ExpectSamePartType(items[i], expected[i], true);
    }
}

TEST(PartTypeReader, NoValueAttributesConfiguredGivesMinusOne)
{
    ScriptedMessageBox boxes;
    // The name warnings still appear in this test but are not its subject, so they are simply
    // answered.
    boxes.AnswerAll(MsgAnswer::OK);
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    // With an empty table even the default attribute is not used: \RES0805 has the "Value" 4k7 and
    // still gets -1 instead of 4700.
    ASSERT_TRUE(ReadLines(LibraryFixtureLines(QStringLiteral("small.p")), items, error, empty, PairTable()));
    for (const PtypeItemRec& item : items)
        EXPECT_EQ(item.AbsValue, -1.0) << test::Str(item.Name);
}

TEST(PartTypeReader, AnEightWordHeaderLoadsNothing)
{
    ScriptedMessageBox boxes;
    // The row has eight words where nine are needed: name, decals, unit word, family and five
    // counts, of which one is missing here.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Syntax error in PADS library mylib on row PT3 DEC3 I TTL 1 1 0 0. \n"
                                               "Please run Library ascii export/import using PADS Library Manager "
                                               "and try again. No data loaded.\nFile: /x/lib.p, line 17"));
    // A leftover record and a stale error go in, to show that this refusal clears both.
    QList<PtypeItemRec> items{PtypeItemRec()};
    QString error = QStringLiteral("stale");
    bool empty = false;
    EXPECT_FALSE(ReadLines(LibraryFixtureLines(QStringLiteral("syntax.p")), items, error, empty));
    EXPECT_TRUE(items.isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(empty);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane:"));
}

TEST(PartTypeReader, AFileWithoutPartTypesIsEmpty)
{
    // Unlike the refusals for syntax, an empty file leaves the caller's records and error text as
    // they were, and sets the flag.
    QList<PtypeItemRec> items{PtypeItemRec()};
    QString error = QStringLiteral("kept");
    bool empty = false;
    EXPECT_FALSE(ReadLines(LibraryFixtureLines(QStringLiteral("empty.p")), items, error, empty));
    EXPECT_TRUE(empty);
    EXPECT_EQ(items.size(), 1);
    EXPECT_EQ(error, QStringLiteral("kept"));
}

TEST(PartTypeReader, MalformedPartTypesNameTheirLine)
{
    struct Case {
        const char* what;
        QStringList lines;
        QString error;
    };
    const QString head = QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*");
    const QString stamp = QStringLiteral("TIMESTAMP 2021.04.14.05.57.04");
    const Case cases[] = {
        {"count not a number",
         {head, QStringLiteral("PT1 D I TTL x 1 0 0 0"), stamp, QStringLiteral("GATE 1 0 0"), QStringLiteral("S"),
          QStringLiteral("*END*")},
         QStringLiteral("Error when reading parttype 'PT1'. Please check for syntax errors.\nFile: /x/lib.p, line 2")},
        {"lone double quote",
         {head, QStringLiteral("PT2 D I TTL 1 1 0 0 0"), stamp, QStringLiteral("\"Value 10k"),
          QStringLiteral("GATE 1 0 0"), QStringLiteral("S"), QStringLiteral("*END*")},
         QStringLiteral("Error when reading parttype 'PT2'. Please check for syntax errors.\nFile: /x/lib.p, line 4")},
        {"gate count word not a number",
         {head, QStringLiteral("PT3 D I TTL 0 1 0 0 0"), stamp, QStringLiteral("GATE one 0 0"), QStringLiteral("S"),
          QStringLiteral("*END*")},
         QStringLiteral("Error when reading parttype 'PT3'. Please check for syntax errors.\nFile: /x/lib.p, line 4")},
        {"gate lines past the end",
         {head, QStringLiteral("PT4 D I TTL 0 1 0 0 0"), stamp, QStringLiteral("GATE 1 9 0"), QStringLiteral("S"),
          QStringLiteral("*END*")},
         QStringLiteral("Error when reading parttype 'PT4'. Please check for syntax errors.\nFile: /x/lib.p, line 4")},
        {"signal pins past the end", LibraryFixtureLines(QStringLiteral("past-end.p")),
         QStringLiteral("Error when reading parttype 'PT1'. Please check for syntax errors.\nFile: /x/lib.p, line 3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record put in beforehand must be gone afterwards, so a caller cannot take old data
        // for the result of a failed read.
        QList<PtypeItemRec> items{PtypeItemRec()};
        QString error;
        bool empty = false;
        EXPECT_FALSE(ReadLines(c.lines, items, error, empty));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(items.isEmpty());
        EXPECT_FALSE(empty);
    }
}

// One part type of the given header counts and flags with `blocks` gate blocks of 1 decal and 3 pins.
QStringList GatePart(const QString& counts, int blocks)
{
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QStringLiteral("G D I TTL ") + counts,
                      QStringLiteral("TIMESTAMP 2021.04.14.05.57.04")};
    for (int b = 0; b < blocks; ++b)
        lines += NandGate(3 * b + 1, 3 * b + 2, 3 * b + 3);
    lines.append(QStringLiteral("*END*"));
    return lines;
}

TEST(PartTypeReader, FlagBitsChooseTheGateBlocks)
{
    // The number of blocks in the file is kept apart from the expected gate count, but the lines
    // must fit what the flags make the reader expect, or it runs past the end.
    struct Case {
        const char* counts;
        int blocksInFile;
        qsizetype gateLines;
        qsizetype gateCount;
    };
    // A block has five lines, so three blocks give 15. In the second case G is 3 but the file has
    // a single block, so a reader that followed G would run into "*END*". The 5 is 4 + 1: bit 1 is
    // set and bit 2 is not, which again means one block.
    const Case cases[] = {
        {"0 3 0 0 0", 3, 15, 3},  // G blocks
        {"0 3 0 0 1", 1, 5, 1},   // flag 1: one block whatever G says
        {"0 3 0 0 3", 3, 15, 3},  // both bits: G blocks
        {"0 2 0 0 5", 1, 5, 1},   // bit 1 among others
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts);
        QList<PtypeItemRec> items;
        QString error;
        bool empty = false;
        ASSERT_TRUE(ReadLines(GatePart(QString::fromLatin1(c.counts), c.blocksInFile), items, error, empty)) << test::Str(error);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].GateLines.size(), c.gateLines);
        EXPECT_EQ(items[0].GateCount, c.gateCount);
    }
}

TEST(PartTypeReader, FlagsTwoAndTenDoNotCountThePins)
{
    // 10 is 8 + 2, so both values have bit 2 set and bit 1 clear.
    for (const char* flags : {"2", "10"}) {
        SCOPED_TRACE(flags);
        // G is 4, yet a single block without pin lines follows. If the two pins of "GATE 1 2 0"
        // were counted, the blank line and the header of N would be taken for them and the second
        // part type would be lost. N has zero counts throughout, so it ends after its time stamp.
        const QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"),
                                QStringLiteral("L D I DIO 0 4 0 0 ") + QString::fromLatin1(flags),
                                QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"), QStringLiteral("GATE 1 2 0"),
                                QStringLiteral("LED"), QString(), QStringLiteral("N D I DIO 0 0 0 0 0"),
                                QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"), QStringLiteral("*END*")};
        QList<PtypeItemRec> items;
        QString error;
        bool empty = false;
        ASSERT_TRUE(ReadLines(lines, items, error, empty)) << test::Str(error);
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].GateLines, (QStringList{QStringLiteral("GATE 1 2 0"), QStringLiteral("LED")}));
        EXPECT_EQ(items[1].Name, QStringLiteral("N"));
    }
}

TEST(PartTypeReader, ExtraLinesAreTheNextHeader)
{
    ScriptedMessageBox boxes;
    // A piece of the message is enough for the scripted box: the full text goes on after the row.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("on row 2 0 U. "));
    QStringList lines = GatePart(QStringLiteral("0 1 0 0 0"), 1);
    // The gate block is already complete with its three pins, so the reader takes this fourth pin
    // line, put in before "*END*", for a header. Its three words are too few, and the part type
    // read before it is dropped as well.
    lines.insert(lines.size() - 1, QStringLiteral("2 0 U"));
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    EXPECT_FALSE(ReadLines(lines, items, error, empty));
    EXPECT_TRUE(items.isEmpty());
}

// A file whose last non-blank line is not "*END*" was cut off: it is refused, not read short.
TEST(PartTypeReader, OnlyAFileEndingInEndIsRead)
{
    // The header gives no number for the lines "A1 1" and "A2 2", so a cut among them cannot be
    // noticed by counting. The missing end line is what gives it away.
    const QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QStringLiteral("B D I UND 0 1 0 1 0"),
                            QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"), QStringLiteral("GATE 1 0 0"),
                            QStringLiteral("SYM"), QStringLiteral("A1 1"), QStringLiteral("A2 2")};
    QList<PtypeItemRec> items{PtypeItemRec()};
    QString error;
    bool empty = false;
    EXPECT_FALSE(ReadLines(lines, items, error, empty));
    EXPECT_FALSE(empty);
    EXPECT_TRUE(items.isEmpty());
    // The line named is the last one of the file, here the seventh.
    EXPECT_EQ(error, QStringLiteral("The file ends before its \"*END*\" line: the export is incomplete.\n"
                                    "File: /x/lib.p, line 7"));

    // With its end, and blank lines after it, the same lines read whole.
    ASSERT_TRUE(ReadLines(lines + QStringList{QString(), QStringLiteral("*END*"), QString(), QStringLiteral("  ")},
                          items, error, empty));
    // The blank line and "*END*" are not taken as pin lines.
    EXPECT_EQ(items[0].AlphaPinLines, (QStringList{QStringLiteral("A1 1"), QStringLiteral("A2 2")}));
}

// Counts that are negative or larger than the lines left are the syntax error of the part type,
// never a loop, an overflow or a silent zero.
TEST(PartTypeReader, CountsBeyondTheFileAreRefused)
{
    // The expected line is 2 when a header count is at fault and 4 when it is the GATE line.
    // 9223372036854775807 is the largest signed 64-bit number, so adding one overflows it, and
    // 4611686018427387904 is 2 to the power of 62, so doubling it does.
    struct Case {
        const char* header;
        const char* gate;
        int line;
    } const cases[] = {
        {"P D I TTL -1 1 0 0 0", "GATE 1 0 0", 2},
        {"P D I TTL 0 -1 0 0 0", "GATE 1 0 0", 2},
        {"P D I TTL 0 1 -1 0 0", "GATE 1 0 0", 2},
        {"P D I TTL 0 1 0 -1 0", "GATE 1 0 0", 2},
        {"P D I TTL 9223372036854775807 1 0 0 0", "GATE 1 0 0", 2},
        {"P D I TTL 0 4611686018427387904 0 0 0", "GATE 1 0 0", 2},
        {"P D I TTL 0 1 0 0 0", "GATE 9223372036854775807 1 0", 4},
        {"P D I TTL 0 1 0 0 0", "GATE 1 9223372036854775807 0", 4},
        {"P D I TTL 0 1 0 0 0", "GATE -1 0 0", 4},
        {"P D I TTL 0 1 0 0 0", "GATE 1 -2 0", 4},
    };
    for (const Case& c : cases) {
        // The std::string in the middle is needed because two character pointers cannot be joined
        // with a plus sign.
        SCOPED_TRACE(c.header + std::string(" / ") + c.gate);
        const QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString::fromLatin1(c.header),
                                QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"), QString::fromLatin1(c.gate),
                                QStringLiteral("S"), QStringLiteral("1 0 U"), QStringLiteral("*END*")};
        QList<PtypeItemRec> items{PtypeItemRec()};
        QString error;
        bool empty = false;
        EXPECT_FALSE(ReadLines(lines, items, error, empty));
        EXPECT_EQ(error, QStringLiteral("Error when reading parttype 'P'. Please check for syntax errors.\n"
                                        "File: /x/lib.p, line %1").arg(c.line));
        EXPECT_TRUE(items.isEmpty());
    }
}

// An eight-word header is a part type without decal only when the name is followed by two blanks.
TEST(PartTypeReader, AnEmptyDecalFieldNeedsItsTwoBlanks)
{
    // Split at single blanks, both headers have nine fields, one of them empty: the second in
    // NODEC, the seventh in SHORT. Counting fields would therefore accept both, and the place of
    // the double blank has to decide.
    const QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QStringLiteral("NODEC  I UND 0 1 0 0 0"),
                            QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"), QStringLiteral("GATE 1 0 0"),
                            QStringLiteral("S"), QString(), QStringLiteral("SHORT I UND 0 1 0  0 0"),
                            QStringLiteral("TIMESTAMP 2021.04.14.05.57.04"), QStringLiteral("GATE 1 0 0"),
                            QStringLiteral("S"), QStringLiteral("*END*")};
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    // The first six lines hold NODEC with its closing blank line, so this read leaves SHORT out.
    ASSERT_TRUE(ReadLines(lines.mid(0, 6) + QStringList{QStringLiteral("*END*")}, items, error, empty)) << test::Str(error);
    EXPECT_EQ(items[0].Name, QStringLiteral("NODEC"));
    EXPECT_EQ(items[0].DecalList, QString());
    EXPECT_EQ(items[0].UnitsWord, QStringLiteral("I"));
    EXPECT_EQ(items[0].LogicFamily, QStringLiteral("UND"));
    EXPECT_EQ(items[0].HeaderRest, QStringLiteral("0 1 0 0 0"));

    // Eight words with the double blank elsewhere: a header that lacks a count, refused as before.
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("on row SHORT I UND 0 1 0  0 0. "));
    EXPECT_FALSE(ReadLines(lines, items, error, empty));
    // NODEC comes first and is well formed, but the bad header after it discards its record too.
    EXPECT_TRUE(items.isEmpty());
}

TEST(PartTypeReader, LineHelpers)
{
    // Words are counted from 1 and a run of blanks separates like a single one. A blank at the
    // start still makes the first word empty.
    EXPECT_EQ(GetNthWord(QStringLiteral("A  B C"), 2), QStringLiteral("B"));
    EXPECT_EQ(GetNthWord(QStringLiteral(" A B"), 1), QString());
    // Past the last word the result is a marker text and not an empty string, so a test for empty
    // does not detect the end of the line.
    EXPECT_EQ(GetNthWord(QStringLiteral("A B"), 3), QStringLiteral("ENDOFLINE"));
    QString header = QStringLiteral("N  D I  F 1 2  3 4 5  x ");
    // Returns what follows the fourth word, and also rewrites its argument: runs of blanks shrink
    // to one, while the blank at the end stays. A caller that still needs the original line has to
    // copy it first.
    EXPECT_EQ(GetHeaderRest(header), QStringLiteral("1 2 3 4 5 x"));
    EXPECT_EQ(header, QStringLiteral("N D I F 1 2 3 4 5 x "));
    EXPECT_EQ(GetQuotedText(QStringLiteral("\"Tol. Class\" 5%")), QStringLiteral("Tol. Class"));
    EXPECT_EQ(GetQuotedText(QStringLiteral("\"open")), QString());
    // "@" marks a line without a quoted name. Such a line is itself the value, as the "74LS 74HC"
    // check below shows.
    EXPECT_EQ(GetQuotedAttrName(QStringLiteral("74LS 74HC")), QStringLiteral("@"));
    // In this form name and value stand between the same two quotes, with tabs around them, and
    // the text after the closing quote is ignored.
    EXPECT_EQ(GetQuotedAttrName(QStringLiteral("\"\tColor\t\tRed\t\" x")), QStringLiteral("Color"));
    EXPECT_EQ(GetAttrValueFrLine(QStringLiteral("\"\tColor\t\tRed\t\" x")), QStringLiteral("Red"));
    EXPECT_EQ(GetAttrValueFrLine(QStringLiteral("\"Value\"   10k  ")), QStringLiteral("10k"));
    EXPECT_EQ(GetAttrValueFrLine(QStringLiteral("\"Value\" ")), QString());
    EXPECT_EQ(GetAttrValueFrLine(QStringLiteral("74LS 74HC")), QStringLiteral("74LS 74HC"));
    // Counts from 0, unlike GetNthWord, and splits at single blanks: in "GATE  4" the word at 1 is
    // the empty one between the two blanks. Past the end the result is empty, without a marker
    // text.
    EXPECT_EQ(GetWordAt(QStringLiteral("GATE 4 2 0"), 1), QStringLiteral("4"));
    EXPECT_EQ(GetWordAt(QStringLiteral("GATE  4"), 1), QString());
    EXPECT_EQ(GetWordAt(QStringLiteral("GATE"), 3), QString());
}

TEST(PartTypeReader, ValueAttributeOfTheFamilyOrTheDefault)
{
    PtypeItemRec item;
    item.LogicFamily = QStringLiteral("CAP");
    item.Attributes = {Attr({}, QStringLiteral("Value"), QStringLiteral("10k")),
                       Attr({}, QStringLiteral("CapValue"), QStringLiteral("100nF"))};
    // The family must match in letter case, so the "cap" entry is passed over, while "capvalue"
    // does find the attribute "CapValue". Its 100nF gives 1e-7.
    SetPtypeAbsValue(item, {{QStringLiteral("cap"), QStringLiteral("Other")}, {QStringLiteral("CAP"), QStringLiteral("capvalue")}},
                     QStringLiteral("Value"));
    EXPECT_DOUBLE_EQ(item.AbsValue, 1e-7);
    // The table has no entry for CAP, so the default attribute is read, again in any letter case,
    // and 10k gives 10000.
    SetPtypeAbsValue(item, {{QStringLiteral("RES"), QStringLiteral("Other")}}, QStringLiteral("VALUE"));
    EXPECT_DOUBLE_EQ(item.AbsValue, 10000);
    // An entry whose attribute is missing gives -1. It does not fall back to the default, though
    // "Value" is there with 10k.
    SetPtypeAbsValue(item, {{QStringLiteral("CAP"), QStringLiteral("Missing")}}, QStringLiteral("Value"));
    EXPECT_EQ(item.AbsValue, -1.0);
    SetPtypeAbsValue(item, {}, QStringLiteral("Value"));
    EXPECT_EQ(item.AbsValue, -1.0);
}

// A part type in the form of a real export, each line ending in CR LF, with a value over 21 lines
// (each break a lone CR and an empty line, each line after a break written like a header line)
// when `multiLine`; `gateCount` lets the caller break the counts.
QString LargeLibraryPart(const QString& name, bool multiLine, int gateCount = 2)
{
    // The 3 counts "Value", "Description" and "Manufacturer". A description over several lines is
    // still one attribute, so the header is the same for both forms.
    QString text = name + QStringLiteral(" R0805 I RES 3 1 0 0 0\r\nTIMESTAMP 2021.04.14.05.57.05\r\n\"Value\" 1k\r\n");
    text += QStringLiteral("\"Description\" Thick film");
    // Twenty breaks after the first line of text give the 21 lines. Each added line has the nine
    // words of a real header and follows an empty line, so it cannot be told from a part type by
    // its looks.
    for (int i = 0; multiLine && i < 20; ++i)
        text += QStringLiteral("\r\r\nR%1 R0805 I RES 3 1 0 0 0").arg(i);
    text += QStringLiteral("\r\n");
    // The argument lands in the second number of the GATE line, the pin count. Its default of 2
    // fits the two pin lines written here.
    text += QStringLiteral("\"Manufacturer\" TI\r\nGATE 1 %1 0\r\nRES\r\n1 0 U\r\n2 0 U\r\n\r\n").arg(gateCount);
    return text;
}

QString LargeLibraryText(const QStringList& parts)
{
    return QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\n") + parts.join(QString()) + QStringLiteral("*END*\r\n");
}

// What one read leaves behind, held together so that a read of the whole library can be compared
// with the sum of many small ones.
struct LibraryReading {
    bool ok = false;
    QList<PtypeItemRec> items;
    QString error;
    QStringList boxes;
};

// Boxes answered with OK, each counted when it is shown on another thread than the test's.
class BoxesOfThisThread : public ScriptedMessageBox {
public:
    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
    {
        // The comparison counts as 0 or 1, so the sum is the number of boxes shown from another
        // thread.
        offThread += std::this_thread::get_id() != m_thread;
        return ScriptedMessageBox::Show(text, title, buttons, icon);
    }
    int offThread = 0;

private:
    // Taken when the object is built, so it has to be built on the thread that runs the test.
    std::thread::id m_thread = std::this_thread::get_id();
};

LibraryReading ReadLibraryText(const QString& text)
{
    LibraryReading r;
    BoxesOfThisThread boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    QStringList ends;
    // The ends are kept in a list of their own and passed to the reader along with the lines,
    // because the text mixes lone CR with CR LF and the difference matters for values over several
    // lines.
    const QStringList lines = SplitLinesKeepingEnds(text, ends);
    bool empty = false;
    r.ok = PartTypesFromLines(lines, QStringLiteral("/x/lib.p"), kLib, kValueAttrs, QStringLiteral("Value"), r.items,
                              r.error, empty, ends);
    for (const ShownBox& box : boxes.Shown())
        r.boxes << box.text;
    EXPECT_EQ(boxes.offThread, 0);
    return r;
}

// A large library is read in pieces at once (and split into lines in pieces). Whatever the pieces,
// and wherever a line that looks like a header line follows an empty line inside a part type, the
// records, the boxes and the fault are those of reading every part type on its own, in file order.
void ExpectLargeLibraryReadsAsAlone(bool multiLine)
{
    QStringList parts;
    for (int i = 0; i < 9000; ++i) {
        // One quoted name near the start and one near the end, so their warnings lie far apart in
        // the file and must still come out in file order.
        const QString name = i == 7 || i == 8990 ? QStringLiteral("R\"%1").arg(i) : QStringLiteral("R%1").arg(i);
        // With values over several lines, two part types in three have one and every third stays
        // short.
        parts << LargeLibraryPart(name, multiLine && i % 3 != 0);
    }
    // A time stamp that cannot be read, between the two names with quotes.
    parts[4500].replace(QStringLiteral("TIMESTAMP 2021.04.14.05.57.05"), QStringLiteral("TIMESTAMP 2021.04"));
    LibraryReading alone;
    alone.ok = true;
    for (const QString& part : parts) {
        // A library of a single part type is the reference here: its record and boxes cannot
        // depend on how a larger file is divided.
        const LibraryReading one = ReadLibraryText(LargeLibraryText({part}));
        ASSERT_TRUE(one.ok) << Str(one.error);
        alone.items += one.items;
        alone.boxes += one.boxes;
    }
    // Two names with a quote and one unreadable time stamp. The part type with that stamp still
    // loads, as the check in the loop demands.
    ASSERT_EQ(alone.boxes.size(), 3);

    // A fatal check leaves just this lambda, at the first difference, so one shift in the records
    // does not print thousands of failures. The caller goes on, with the failure recorded.
    const auto expectSame = [](const QList<PtypeItemRec>& read, const QList<PtypeItemRec>& expected) {
        ASSERT_EQ(read.size(), expected.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            const PtypeItemRec& a = read.at(i);
            const PtypeItemRec& b = expected.at(i);
            ASSERT_EQ(a.Name, b.Name) << i;
            ASSERT_EQ(a.Attributes.size(), b.Attributes.size()) << Str(a.Name);
            for (qsizetype k = 0; k < a.Attributes.size(); ++k) {
                ASSERT_EQ(a.Attributes.at(k).Name, b.Attributes.at(k).Name) << Str(a.Name);
                ASSERT_EQ(a.Attributes.at(k).Value, b.Attributes.at(k).Value) << Str(a.Name);
            }
            ASSERT_EQ(a.GateLines, b.GateLines) << Str(a.Name);
            ASSERT_EQ(a.SigPinLines, b.SigPinLines) << Str(a.Name);
            ASSERT_EQ(a.TimeStamp.TimeStamp, b.TimeStamp.TimeStamp) << Str(a.Name);
            ASSERT_EQ(a.AttrPlaces.size(), b.AttrPlaces.size()) << Str(a.Name);
        }
    };
    const LibraryReading whole = ReadLibraryText(LargeLibraryText(parts));
    ASSERT_TRUE(whole.ok) << Str(whole.error);
    expectSame(whole.items, alone.items);
    EXPECT_EQ(whole.boxes, alone.boxes);

    // A count past the last part type: the boxes of the part types before it, then its
    // fault, naming its line in the whole file, and no records.
    QStringList broken = parts;
    // A pin count of 9 asks for more lines than remain after the last GATE line, and no later part
    // type is there to supply them.
    broken[8999] = LargeLibraryPart(QStringLiteral("R8999"), false, 9);
    const LibraryReading faulty = ReadLibraryText(LargeLibraryText(broken));
    EXPECT_FALSE(faulty.ok);
    EXPECT_TRUE(faulty.items.isEmpty());
    // The three warnings must still be shown although no record is kept, just as when the file is
    // read from top to bottom.
    EXPECT_EQ(faulty.boxes, alone.boxes);
    const LibraryReading faultAlone = ReadLibraryText(LargeLibraryText({broken[8999]}));
    // The message ends in its line number, so the last match is the one wanted, and the 7 added
    // below is the length of ", line ".
    const qsizetype at = faultAlone.error.lastIndexOf(QStringLiteral(", line "));
    ASSERT_GT(at, 0);
    const qsizetype lineAlone = faultAlone.error.mid(at + 7).toLongLong();
    QStringList ends;
    // Both texts begin with the same two header lines, so these cancel out and the lines of the
    // 8999 part types before the faulty one are the whole difference. When values stay on one
    // line, a part type has 10 lines, which makes 89,990.
    const qsizetype linesBefore = SplitLinesKeepingEnds(parts.mid(0, 8999).join(QString()), ends).size();
    EXPECT_EQ(faulty.error, faultAlone.error.left(at + 7) + QString::number(lineAlone + linesBefore));
}

TEST(PartTypeReader, ALargeLibraryReadsAsEveryPartTypeReadAlone)
{
    // About 100,000 lines or more and over a million characters: several pieces on a machine of several
    // cores. Without values over several lines every piece begins at a part type; with them, pieces
    // begin inside values too and the file is read again in one piece.
    for (const bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "values over several lines" : "values on one line");
        ExpectLargeLibraryReadsAsAlone(multiLine);
    }
}

} // namespace
} // namespace korvane
