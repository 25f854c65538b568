/*
 * Checks how part-type records become the text lines of a PADS part-type library, and that the
 * lines can be read back. Most tests build records in memory, hand them to PtypeItemsToAscii and
 * compare the returned lines, the error text and sometimes the records, which the call may change.
 * Others cover the file header and line break chosen for a target path, and the helper that swaps
 * the leading count of a header. The last round trips feed the written lines to
 * PartTypesFromLines, so writer and reader have to agree on separators, counts and line breaks.
 */
#include "library/formats/PartTypeAsciiWriter.h"

#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PtypeTestSupport.h"
#include "support/ScriptedMessageBox.h"

#include "common/RunState.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

NameValueRec Attr(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

// Builds a record whose header line comes out as the name, then "C0603:C0805 I CAP", then `rest`.
// The first word of `rest` is the attribute count, and an empty `rest` makes the writer leave the
// record out. The time has one-digit parts on purpose: 5 March 14:07:09 must be written
// zero-padded as 2009.03.05.14.07.09.
PtypeItemRec Record(const QString& name, const QString& rest)
{
    PtypeItemRec item;
    item.Name = name;
    item.DecalList = QStringLiteral("C0603:C0805");
    item.UnitsWord = QStringLiteral("I");
    item.LogicFamily = QStringLiteral("CAP");
    item.HeaderRest = rest;
    item.TimeStamp.TimeStamp = QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9));
    return item;
}

TEST(PartTypeWriter, AnEmptyListGivesOnlyTheFileFrame)
{
    QList<PtypeItemRec> none;
    // The old entry shows that the writer replaces the content of `lines` instead of appending to
    // it.
    QStringList lines{QStringLiteral("stale")};
    QString error;
    ASSERT_TRUE(PtypeItemsToAscii(none, true, lines, error));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QStringLiteral("*END*")}));
    // With false as the second argument the header and *END* lines are left out, so an empty list
    // gives no lines at all.
    ASSERT_TRUE(PtypeItemsToAscii(none, false, lines, error));
    EXPECT_TRUE(lines.isEmpty());

    // A record without a header rest is passed over without an error and leaves no separator line
    // behind, so the frame stays at two lines.
    QList<PtypeItemRec> headless{Record(QStringLiteral("A"), QString())};
    ASSERT_TRUE(PtypeItemsToAscii(headless, true, lines, error));
    EXPECT_EQ(lines.size(), 2);
}

TEST(PartTypeWriter, WritesPartTypesSeparatedByOneEmptyLine)
{
    // The count 3 already matches the three attributes below, so the rest is written unchanged,
    // including the trailing word "extra". The name keeps its double underscores in the file,
    // unlike the attribute name "Tol__ Class".
    PtypeItemRec cap = Record(QStringLiteral("CAP__47_/_X"), QStringLiteral("3 1 0 1 0 extra"));
    // Three ways of writing an attribute: the prefix list gives its bare value without a name,
    // "Tol__ Class" is written in quotes with its double underscore turned into a dot, and an
    // empty value still leaves the blank after the quoted name.
    cap.Attributes = {Attr(QStringLiteral("QX_PrefixList"), QStringLiteral("C CC")),
                      Attr(QStringLiteral("Tol__ Class"), QStringLiteral("5%")),
                      Attr(QStringLiteral("Sim.Model"), QString())};
    cap.GateLines = {QStringLiteral("GATE 1 2 0"), QStringLiteral("CAP"), QStringLiteral("1 0 U"), QStringLiteral("2 0 U")};
    // The empty entry belongs to the pin lines and must be written as it stands; it is not the
    // separator between part types.
    cap.AlphaPinLines = {QStringLiteral("A1 1"), QString()};
    cap.UnusedPinLines = {QStringLiteral("UNUSED 3")};
    // Placed between two written records to show that a skipped one adds neither text nor a second
    // empty line.
    PtypeItemRec skipped = Record(QStringLiteral("SKIP"), QString());
    PtypeItemRec pin = Record(QStringLiteral("PIN"), QStringLiteral("0 0 1 0 0"));
    pin.SigPinLines = {QStringLiteral("1 GND")};
    QList<PtypeItemRec> items{cap, skipped, pin};

    QStringList lines;
    QString error;
    ASSERT_TRUE(PtypeItemsToAscii(items, true, lines, error));
    // Within a part type the order is header, time stamp, attributes, gates, alphanumeric pins,
    // unused pins. One empty line follows the file header and one follows each part type; another
    // stands before *END*, which is why two come after "1 GND".
    const QStringList expected{
        QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"),
        QString(),
        QStringLiteral("CAP__47_/_X C0603:C0805 I CAP 3 1 0 1 0 extra"),
        QStringLiteral("TIMESTAMP 2009.03.05.14.07.09"),
        QStringLiteral("C CC"),
        QStringLiteral("\"Tol. Class\" 5%"),
        QStringLiteral("\"Sim.Model\" "),
        QStringLiteral("GATE 1 2 0"), QStringLiteral("CAP"), QStringLiteral("1 0 U"), QStringLiteral("2 0 U"),
        QStringLiteral("A1 1"), QString(),
        QStringLiteral("UNUSED 3"),
        QString(),
        QStringLiteral("PIN C0603:C0805 I CAP 0 0 1 0 0"),
        QStringLiteral("TIMESTAMP 2009.03.05.14.07.09"),
        QStringLiteral("1 GND"),
        QString(),
        QString(),
        QStringLiteral("*END*"),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(error.isEmpty());
}

// The header is the one given (PADS 2007's by default); the run's names the version of its PADS (PADS
// 2007 while none is known); a file about to be replaced gives its own header and line end.
TEST(PartTypeWriter, TheFileHeaderAndLineEndComeFromTheRunOrTheFileReplaced)
{
    QList<PtypeItemRec> items{Record(QStringLiteral("R1"), QStringLiteral("0 0 0 0 0"))};
    QStringList lines;
    QString error;
    EXPECT_EQ(RunPartTypeFileHeader(), QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"));
    // The run is shared state, so this value also decides the V9 header that the file cases below
    // fall back to.
    CurrentRun().strLibExtension = QStringLiteral("9");
    EXPECT_EQ(RunPartTypeFileHeader(), QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*"));
    // The writer does not look at the run: without a fifth argument it still writes V2007 although
    // the run now says V9. A caller that wants the run's or the old file's header has to pass it.
    ASSERT_TRUE(PtypeItemsToAscii(items, true, lines, error));
    EXPECT_EQ(lines.first(), QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"));
    ASSERT_TRUE(PtypeItemsToAscii(items, true, lines, error, QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2005*")));
    EXPECT_EQ(lines.first(), QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2005*"));

    QTemporaryDir dir;
    // Header and line break are taken from the old file together or not at all. The decal library
    // ends its lines with LF, yet its header is not one for part types, so the result is the run's
    // V9 header with CR LF, just as for an empty or absent file.
    const struct {
        const char* bytes; // nullptr: no file
        const char* header;
        const char* lineBreak;
    } cases[] = {
        {"*PADS-LIBRARY-PART-TYPES-V2007*\n\n*END*\n", "*PADS-LIBRARY-PART-TYPES-V2007*", "\n"},
        {"*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\n*END*\r\n", "*PADS-LIBRARY-PART-TYPES-V9*", "\r\n"},
        {"*PADS-LIBRARY-PCB-DECALS-V2007*\n*END*\n", "*PADS-LIBRARY-PART-TYPES-V9*", "\r\n"},
        {"", "*PADS-LIBRARY-PART-TYPES-V9*", "\r\n"},
        {nullptr, "*PADS-LIBRARY-PART-TYPES-V9*", "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes ? c.bytes : "no file");
        const QString path = dir.filePath(QStringLiteral("lib.p"));
        // The cases share one path, so the file of the previous case has to go; otherwise the last
        // case would find the empty file instead of none.
        QFile::remove(path);
        if (c.bytes) {
            // The inner scope closes the file, which flushes the bytes before the form is read. It
            // is opened without text mode so that no platform changes the line breaks under test.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        const PartTypeFileForm form = PartTypeFileFormAt(path);
        EXPECT_EQ(form.headerLine, QLatin1String(c.header));
        EXPECT_EQ(form.lineBreak, QLatin1String(c.lineBreak));
    }
}

TEST(PartTypeWriter, CorrectsTheAttributeCountInLineAndRecord)
{
    // The header claims 4 attributes, but the one without a name cannot be written and is not
    // counted, which leaves 3. "Cost" has an empty value and still counts.
    PtypeItemRec item = Record(QStringLiteral("R1"), QStringLiteral("4 1 0 0 0"));
    item.Attributes = {Attr(QStringLiteral("Value"), QStringLiteral("1k")), Attr(QString(), QStringLiteral("lost")),
                       Attr(QStringLiteral("Tol"), QStringLiteral("1%")), Attr(QStringLiteral("Cost"), QString())};
    QList<PtypeItemRec> items{item};
    QStringList lines;
    QString error;
    // Without the file frame the first line is the part type's own header line. The five lines are
    // that header, the time stamp and three attributes.
    ASSERT_TRUE(PtypeItemsToAscii(items, false, lines, error));
    EXPECT_EQ(lines.first(), QStringLiteral("R1 C0603:C0805 I CAP 3 1 0 0 0"));
    EXPECT_EQ(lines.size(), 5);
    // The corrected count is also stored in the caller's record, so record and file agree after
    // writing. This is why the list is passed as a modifiable one.
    EXPECT_EQ(items[0].HeaderRest, QStringLiteral("3 1 0 0 0"));
}

TEST(PartTypeWriter, AHeaderRestWithoutACountIsAnError)
{
    // `ok` is the expected result for a header rest. With two attributes, "x 1 0 0 0" has no
    // number to correct, and "1" would have to become 2 but has no second word, which the
    // replacement needs. "0" passes because its attributes are cleared and the count already fits;
    // an empty rest just skips the record.
    struct Case {
        const char* rest;
        bool ok;
    };
    const Case cases[] = {{"x 1 0 0 0", false}, {"1", false}, {"0", true}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        PtypeItemRec item = Record(QStringLiteral("R1"), QString::fromLatin1(c.rest));
        item.Attributes = {Attr(QStringLiteral("A"), QStringLiteral("1")), Attr(QStringLiteral("B"), QStringLiteral("2"))};
        // Wrapping the text in QByteArray compares the characters; two plain char pointers would
        // compare addresses.
        if (QByteArray(c.rest) == "0")
            item.Attributes.clear();
        QList<PtypeItemRec> items{item};
        QStringList lines{QStringLiteral("stale")};
        QString error;
        EXPECT_EQ(PtypeItemsToAscii(items, true, lines, error), c.ok);
        EXPECT_EQ(error.isEmpty(), c.ok);
        if (!c.ok) {
            // A failure empties `lines`, so neither old content nor a half-written library is left
            // for the caller to save.
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_TRUE(error.contains(QStringLiteral("R1")));
        }
    }
}

// Text that would corrupt the file for PADS refuses the whole file, naming the part type and field.
TEST(PartTypeWriter, TextPadsCannotReadBackIsRefused)
{
    // `change` spoils one thing in an otherwise writable record, and `field` is a piece of the
    // error that must name it. The lambdas capture nothing, which lets them convert to a plain
    // function pointer.
    struct Case {
        const char* what;
        void (*change)(PtypeItemRec&);
        const char* field;  // nullptr: written
    };
    // Two kinds of break may stand inside an attribute value. CR CR LF is accepted even before an
    // empty line or a quoted word. A bare LF is accepted only if the next lines are not empty, do
    // not look like an attribute or a GATE line, and gate lines follow the attributes. CR LF, a
    // lone CR, or both kinds in one value are refused.
    const Case cases[] = {
        {"blank in the name", [](PtypeItemRec& p) { p.Name = QStringLiteral("R 1"); }, "the part-type name holds"},
        {"empty name", [](PtypeItemRec& p) { p.Name.clear(); }, "the part-type name is empty"},
        {"blank in the decal", [](PtypeItemRec& p) { p.DecalList = QStringLiteral("C0603 X"); }, "PCB decal name"},
        {"line break in the family", [](PtypeItemRec& p) { p.LogicFamily = QStringLiteral("C\nAP"); }, "logic family"},
        {"quote in an attribute name",
         [](PtypeItemRec& p) { p.Attributes[0].Name = QStringLiteral("A\"B"); }, "attribute name \"A\"B\""},
        {"line break in a name", [](PtypeItemRec& p) { p.Attributes[0].Name = QStringLiteral("A\r\nB"); }, "attribute name"},
        {"CR LF in a value", [](PtypeItemRec& p) { p.Attributes[1].Value = QStringLiteral("one\r\ntwo"); },
         "value of attribute \"B\""},
        {"lone CR in a value", [](PtypeItemRec& p) { p.Attributes[1].Value = QStringLiteral("one\rtwo"); },
         "value of attribute \"B\""},
        {"both breaks in a value", [](PtypeItemRec& p) { p.Attributes[1].Value = QStringLiteral("a\r\r\nb\nc"); },
         "value of attribute \"B\""},
        {"LF line like an attribute", [](PtypeItemRec& p) { p.Attributes[1].Value = QStringLiteral("one\n\"X\" 1"); },
         "value of attribute \"B\""},
        {"LF line like a gate", [](PtypeItemRec& p) { p.Attributes[1].Value = QStringLiteral("one\nGATE 1 2 0"); },
         "value of attribute \"B\""},
        {"empty LF line", [](PtypeItemRec& p) { p.Attributes[1].Value = QStringLiteral("one\n\ntwo"); },
         "value of attribute \"B\""},
        {"LF value without gates", [](PtypeItemRec& p) {
             // The same kind of LF value is accepted further down, where the gate lines are kept;
             // here their absence alone causes the refusal.
             p.Attributes[1].Value = QStringLiteral("one\ntwo");
             p.GateLines.clear();
         }, "value of attribute \"B\""},
        {"line break in a pin line", [](PtypeItemRec& p) { p.SigPinLines = {QStringLiteral("1\nVCC")}; }, "signal-pin line"},
        {"line break in the prefix list",
         [](PtypeItemRec& p) { p.Attributes.prepend(Attr(kPrefixListAttr, QStringLiteral("RC\nR"))); }, "prefix list"},
        {"CR CR LF value", [](PtypeItemRec& p) { p.Attributes[1].Value = QStringLiteral("one\r\r\n\r\r\n\"two\""); }, nullptr},
        {"LF value", [](PtypeItemRec& p) { p.Attributes[1].Value = QStringLiteral("one\ntwo \"2\"\nG3"); }, nullptr},
        {"empty decal list", [](PtypeItemRec& p) { p.DecalList.clear(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This record can be written and comes first, so empty `lines` after a refusal prove that
        // one bad part type holds back the earlier ones too.
        PtypeItemRec good = Record(QStringLiteral("C1"), QStringLiteral("0 1 0 0 0"));
        good.Attributes = {Attr(QStringLiteral("A"), QStringLiteral("1"))};
        PtypeItemRec item = Record(QStringLiteral("C2"), QStringLiteral("2 1 0 0 0"));
        item.Attributes = {Attr(QStringLiteral("A"), QStringLiteral("1")), Attr(QStringLiteral("B"), QStringLiteral("2"))};
        item.GateLines = {QStringLiteral("GATE 1 2 0"), QStringLiteral("CAP"), QStringLiteral("1 0 U"), QStringLiteral("2 0 U")};
        // Runs after the record is complete, because the changes index both attributes and clear
        // or replace whole lists.
        c.change(item);
        QList<PtypeItemRec> items{good, item};
        QStringList lines{QStringLiteral("stale")};
        QString error;
        const bool written = PtypeItemsToAscii(items, true, lines, error);
        if (c.field == nullptr) {
            EXPECT_TRUE(written) << test::Str(error);
            EXPECT_EQ(lines.last(), QStringLiteral("*END*"));
            continue;
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(lines.isEmpty());
        // The message quotes the name as changed by the case, so the empty-name case expects two
        // adjacent quotes.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Part type '") + item.Name
                                     + QStringLiteral("' cannot be written to a PADS library: ")))
            << test::Str(error);
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.field))) << test::Str(error);
    }
}

// The values that span lines, written and read again through a file, come back whole.
TEST(PartTypeWriter, ValuesThatSpanLinesComeBackThroughAFile)
{
    // One value for each accepted break. The first has an empty line and a quoted word after its
    // breaks; the second has a quote within a line and a last line that starts with G but is no
    // gate line.
    for (const QString& value : {QStringLiteral("one\r\r\n\r\r\n\"two\" 2"), QStringLiteral("one\ntwo \"2\"\nG3")}) {
        SCOPED_TRACE(test::Str(value));
        PtypeItemRec item = Record(QStringLiteral("C2"), QStringLiteral("2 1 0 0 0"));
        // The spanning value comes first, so the reader must also find where it stops and "A"
        // begins, not just run on to the gate lines.
        item.Attributes = {Attr(QStringLiteral("B"), value), Attr(QStringLiteral("A"), QStringLiteral("1"))};
        item.GateLines = {QStringLiteral("GATE 1 2 0"), QStringLiteral("CAP"), QStringLiteral("1 0 U"), QStringLiteral("2 0 U")};
        QList<PtypeItemRec> items{item};
        QStringList lines;
        QString error;
        ASSERT_TRUE(PtypeItemsToAscii(items, true, lines, error)) << test::Str(error);
        QString text;
        // Each written entry gets CR LF, while the breaks inside a value stay as they are. One
        // entry can therefore be split into several lines when read again.
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        // The reader gets the ends along with the lines, as the split text alone no longer shows
        // which break stood after a line.
        QStringList ends;
        const QStringList read = SplitLinesKeepingEnds(text, ends);
        QList<PtypeItemRec> again;
        bool empty = false;
        ASSERT_TRUE(PartTypesFromLines(read, QStringLiteral("w.p"), QStringLiteral("lib"), {}, QStringLiteral("Value"),
                                       again, error, empty, ends))
            << test::Str(error);
        ASSERT_EQ(again.size(), 1);
        ASSERT_EQ(again[0].Attributes.size(), 2);
        EXPECT_EQ(again[0].Attributes[0].Value, value);
        EXPECT_EQ(again[0].Attributes[1].Value, QStringLiteral("1"));
        EXPECT_EQ(again[0].GateLines, item.GateLines);
    }
}

TEST(PartTypeWriter, ReplaceFirstWordWithNum)
{
    // Only the first word changes, from 7 to 5. A text of one word is rejected and left untouched,
    // so the caller must check the result before relying on the count.
    QString rest = QStringLiteral("7 1 2 0 0");
    ASSERT_TRUE(ReplaceFirstWordWithNum(5, rest));
    EXPECT_EQ(rest, QStringLiteral("5 1 2 0 0"));
    QString single = QStringLiteral("7");
    EXPECT_FALSE(ReplaceFirstWordWithNum(5, single));
    EXPECT_EQ(single, QStringLiteral("7"));
}

TEST(PartTypeWriter, ReadingWhatWasWrittenGivesTheSameRecords)
{
    const PairTable valueAttrs{{QStringLiteral("TTL"), QStringLiteral("Manufacturer")}};
    // Answers every box with OK while it is in scope, so a message raised during reading cannot
    // hold up the test. It has to exist before the first read.
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    QList<PtypeItemRec> first;
    QString error;
    bool empty = false;
    ASSERT_TRUE(PartTypesFromLines(test::LibraryFixtureLines(QStringLiteral("small.p")), QStringLiteral("small.p"),
                                   QStringLiteral("lib"), valueAttrs, QStringLiteral("Value"), first, error, empty));

    // A copy is written because the writer may correct the header rest in the records it is given;
    // `first` stays as read, for the comparison.
    QList<PtypeItemRec> written = first;
    QStringList lines;
    ASSERT_TRUE(PtypeItemsToAscii(written, true, lines, error));
    QList<PtypeItemRec> again;
    // The second reading uses another file name, another library name and no value table, so what
    // has to match is the content that travelled through the lines.
    ASSERT_TRUE(PartTypesFromLines(lines, QStringLiteral("again.p"), QStringLiteral("other"), {}, QStringLiteral("Value"),
                                   again, error, empty));
    // Stops the test on a different count, since the loop indexes `first` by the size of `again`.
    ASSERT_EQ(again.size(), first.size());
    for (qsizetype i = 0; i < again.size(); ++i)
        test::ExpectSamePartType(again[i], first[i], false);
}

} // namespace
} // namespace korvane
