// The reader on files: line ends, code page, the real exports PADS wrote.

#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeAsciiWriter.h"

#include "common/Cp1252.h"
#include "common/TextFiles.h"
#include "library/formats/PtypeTestSupport.h"
#include "support/CodePageScope.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Runs PADS part-type files through AsciitoPartttypeItems and, in several tests, writes them out
// again to compare the bytes. The fixture opens a back end first, because the reader takes the
// value attributes from its settings, and keeps generated files in a temporary folder. The text is
// decoded by the code page in the header or else by the setting, so tests that write must do so
// under the same choice. The tests on real exports need sample files that may be absent. FileBytes
// gives an empty array both for an empty file and for one it cannot open, so callers have to check
// where that matters.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the whole array was taken; a failed write returns -1 and so compares unequal. An
// existing file is truncated, which lets loops reuse one name.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class PartTypeFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_backend.IsValid()) << m_backend.ErrorText().toStdString(); }

    // The folder and all files in it go away with the fixture.
    QString TempPath(const QString& name) const { return m_dir.filePath(name); }

    // For files that hold part types: it adds the library name and expects the empty flag to stay
    // false. Tests of empty files call the reader directly, since this check would fail them.
    bool Read(const QString& path, QList<PtypeItemRec>& items, QString& error)
    {
        bool empty = false;
        const bool ok = AsciitoPartttypeItems(path, QStringLiteral("lib"), items, error, empty);
        EXPECT_FALSE(empty);
        return ok;
    }

    test::TempBackend m_backend;  // the value attributes are settings of the back end
    QTemporaryDir m_dir;
};

TEST_F(PartTypeFile, ValueAttributesComeFromTheBackEnd)
{
    // Any box the reader raises is answered with OK, so this test depends only on the values read.
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    const QString small = test::FixturePath(QStringLiteral("library/small.p"));
    QList<PtypeItemRec> items;
    QString error;
    ASSERT_TRUE(Read(small, items, error)) << test::Str(error);
    // Without a PrefAttrForAbsValue setting no absolute value is worked out, and -1 stands for
    // none.
    EXPECT_EQ(items.at(0).AbsValue, -1.0);

    // The one row names "Manufacturer" for TTL only. It also brings the default "Value" into play
    // for the other part types, so RES changes from -1 to 4700.
    m_backend.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, SetV) "
                                  "VALUES ('PrefAttrForAbsValue', 'Manufacturer', 'TTL')"));
    // The same list is passed again: the reader must replace its contents, or index 0 would still
    // show the -1 of the first read.
    ASSERT_TRUE(Read(small, items, error)) << test::Str(error);
    EXPECT_DOUBLE_EQ(items.at(0).AbsValue, 4700);     // RES: the default "Value"
    EXPECT_EQ(items.at(1).AbsValue, -1.0);            // TTL: no "Manufacturer"
    // 47 times ten to the minus twelve. The number is scaled in floating point, hence a comparison
    // that allows for rounding.
    EXPECT_DOUBLE_EQ(items.at(5).AbsValue, 4.7e-11);
}

TEST_F(PartTypeFile, LineEndsReadAlike)
{
    const QByteArray crlf = FileBytes(test::FixturePath(QStringLiteral("library/small.p")));
    // If the fixture had lost its CR LF, the replacements below would change nothing and the test
    // would compare a file with itself.
    ASSERT_TRUE(crlf.contains("\r\n"));
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    QList<PtypeItemRec> reference;
    QString error;
    ASSERT_TRUE(Read(test::FixturePath(QStringLiteral("library/small.p")), reference, error)) << test::Str(error);
    // Makes sure there is something to compare; two empty lists would agree as well.
    ASSERT_EQ(reference.size(), 6);

    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");
    // Both variants are derived from the same bytes, so a difference from the reference can only
    // come from the line ends.
    for (const QByteArray& bytes : {lf, cr}) {
        const QString path = TempPath(QStringLiteral("ends.p"));
        ASSERT_TRUE(WriteBytes(path, bytes));
        QList<PtypeItemRec> items;
        ASSERT_TRUE(Read(path, items, error)) << test::Str(error);
        ASSERT_EQ(items.size(), reference.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            test::ExpectSamePartType(items[i], reference[i], true);
    }
}

// The literals are split after escapes such as \xb5 because a hex escape takes in every hex digit
// that follows, and the "F" of the unit is one. The bytes 0x81 and 0x8d have no character in
// Windows-1252 and must survive the round trip too.
TEST_F(PartTypeFile, Windows1252ValuesComeBackByteForByte)
{
    // Written as the writer writes, so the whole file must come back unchanged.
    const QByteArray original = "*PADS-LIBRARY-PART-TYPES-V2007*\r\n"
                                "\r\n"
                                "C1 C0603 I CAP 3 1 0 0 0\r\n"
                                "TIMESTAMP 2021.04.14.05.57.04\r\n"
                                "\"Value\" 100\xb5" "F\r\n"
                                "\"Temp\" 85\xb0" "C\r\n"
                                "\"Tol\" \xb1" "5% \x81\x8d\r\n"
                                "GATE 1 2 0\r\n"
                                "CAP\r\n"
                                "1 0 U\r\n"
                                "2 0 U\r\n"
                                "\r\n"
                                "\r\n"
                                "*END*\r\n";
    const QString in = TempPath(QStringLiteral("in.p"));
    ASSERT_TRUE(WriteBytes(in, original));
    QList<PtypeItemRec> items;
    QString error;
    ASSERT_TRUE(Read(in, items, error)) << test::Str(error);
    // The file holds the micro sign as the single byte 0xb5; here it is compared as a character,
    // written in its two-byte UTF-8 form.
    EXPECT_EQ(items[0].Attributes[0].Value, QString::fromUtf8("100\xc2\xb5" "F"));

    QStringList lines;
    ASSERT_TRUE(PtypeItemsToAscii(items, true, lines, error));
    const QString out = TempPath(QStringLiteral("out.p"));
    ASSERT_TRUE(WriteArrayToFile(lines, out));
    EXPECT_EQ(FileBytes(out), original);
}

// A Chinese library in the layout the writer gives: under the GBK setting its values read as real
// characters and the part types write back to the same bytes; under the default setting the same
// bytes still come back, and the writer refuses characters Windows-1252 cannot hold.
TEST_F(PartTypeFile, AGbkLibraryReadsRealCharactersAndWritesBackByteForByte)
{
    const QString fixture = test::FixturePath(QStringLiteral("library/gbk-parttypes.p"));
    const QByteArray original = FileBytes(fixture);
    // A missing fixture would give empty bytes, so this stops the test before anything is compared
    // with them.
    ASSERT_FALSE(original.isEmpty());
    QString error;
    {
        // The setting lasts to the end of the block. Reading and writing both lie inside it, since
        // the bytes only match if both use the same code page.
        test::CodePageScope chinese(QStringLiteral("GBK"));
        QList<PtypeItemRec> items;
        ASSERT_TRUE(Read(fixture, items, error)) << test::Str(error);
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].Attributes[1].Value, QStringLiteral("贴片电阻 0603 1%"));
        // Attribute names are decoded like the values, not just passed along.
        EXPECT_EQ(items[0].Attributes[2].Name, QStringLiteral("制造商"));
        QStringList lines;
        ASSERT_TRUE(PtypeItemsToAscii(items, true, lines, error)) << test::Str(error);
        const QString out = TempPath(QStringLiteral("gbk-out.p"));
        ASSERT_TRUE(WriteArrayToFile(lines, out));
        EXPECT_EQ(FileBytes(out), original);
    }
    // Default setting: the bytes pass through as Windows-1252 characters.
    QList<PtypeItemRec> items;
    // Each two-byte GBK character now reads as two Windows-1252 characters. The text is not
    // legible, but no byte is lost, so writing gives the same file.
    ASSERT_TRUE(Read(fixture, items, error)) << test::Str(error);
    QStringList lines;
    ASSERT_TRUE(PtypeItemsToAscii(items, true, lines, error)) << test::Str(error);
    const QString out = TempPath(QStringLiteral("gbk-1252.p"));
    ASSERT_TRUE(WriteArrayToFile(lines, out));
    EXPECT_EQ(FileBytes(out), original);
    // A real Chinese character, typed, cannot go into a Windows-1252 file.
    items[0].Attributes[1].Value = QStringLiteral("电阻");
    EXPECT_FALSE(PtypeItemsToAscii(items, true, lines, error));
    // The message names the first character that does not fit, the whole value and the attribute,
    // so the user can find the place.
    EXPECT_TRUE(error.contains(QStringLiteral("\"电\" in \"电阻\" (value of attribute \"Description\")"))) << test::Str(error);
}

// The header's code page wins over the setting: a "-CP936" library reads as GBK under the default
// setting, and its lines write back to the same bytes.
TEST_F(PartTypeFile, AHeaderCodePageWinsOverTheSetting)
{
    QByteArray bytes = FileBytes(test::FixturePath(QStringLiteral("library/gbk-parttypes.p")));
    // Only the header changes; the body keeps its GBK bytes, and no code page scope is opened in
    // this test.
    bytes.replace("*PADS-LIBRARY-PART-TYPES-V2007*", "*PADS-LIBRARY-PART-TYPES-V9-CP936*");
    const QString path = TempPath(QStringLiteral("cp936.p"));
    ASSERT_TRUE(WriteBytes(path, bytes));
    QList<PtypeItemRec> items;
    QString error;
    ASSERT_TRUE(Read(path, items, error)) << test::Str(error);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].Attributes[1].Value, QStringLiteral("贴片电容 X7R 16V"));
    // The plain line reader has to honour the header as well. Its lines include that header and go
    // back out without passing through part types.
    const QStringList lines = ReadTextFileToArray(path);
    EXPECT_TRUE(lines.contains(QStringLiteral("\"制造商\" 国巨")));
    const QString out = TempPath(QStringLiteral("cp936-out.p"));
    ASSERT_TRUE(WriteLinesToFile(lines, out));
    EXPECT_EQ(FileBytes(out), bytes);
}

TEST_F(PartTypeFile, AMissingFileIsAReadError)
{
    // One item is put in beforehand to show that a read error clears the list, unlike a file
    // without part types, which leaves it alone.
    QList<PtypeItemRec> items{PtypeItemRec()};
    QString error;
    const QString path = TempPath(QStringLiteral("missing.p"));
    EXPECT_FALSE(Read(path, items, error));
    EXPECT_TRUE(items.isEmpty());
    // The name between the quotes is empty because the failure comes before any part type is
    // reached.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error when reading parttype ''. Please check for syntax errors.\n")));
    EXPECT_TRUE(error.contains(path));
}

TEST_F(PartTypeFile, AFileOfOnlyTheFrameIsEmpty)
{
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    // The reader has three outcomes: true with items, false with an error text, and false with the
    // empty flag and no error. This is the third, so a caller must look at the flag before
    // reporting a failure.
    EXPECT_FALSE(AsciitoPartttypeItems(test::FixturePath(QStringLiteral("library/empty.p")), QStringLiteral("lib"), items,
                                       error, empty));
    EXPECT_TRUE(empty);
    EXPECT_TRUE(error.isEmpty());
}

// Lines of blanks only are no header line: the file holds no part type, read or refused alike
// without touching what the caller holds.
TEST_F(PartTypeFile, LinesOfBlanksAreNoPartType)
{
    // Blanks without a line end, blank lines with CR LF, and a blank line before the end mark;
    // none of them has a PADS header.
    for (const QByteArray& text : {QByteArray("    "), QByteArray("    \r\n     \r\n"), QByteArray("    \r\n*END*\r\n")}) {
        SCOPED_TRACE(text.toStdString());
        const QString path = TempPath(QStringLiteral("blanks.p"));
        ASSERT_TRUE(WriteBytes(path, text));
        QList<PtypeItemRec> items{PtypeItemRec()};
        QString error;
        bool empty = false;
        EXPECT_FALSE(AsciitoPartttypeItems(path, QStringLiteral("lib"), items, error, empty));
        EXPECT_TRUE(empty);
        // The item put in beforehand is still there.
        EXPECT_EQ(items.size(), 1);
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST_F(PartTypeFile, AnUnreadableTimeStampGivesTheZeroMomentAndReadingGoesOn)
{
    const QString path = TempPath(QStringLiteral("stamp.p"));
    // Part type A has a stamp that is no date and B a good one, so B shows that reading went on at
    // the right line.
    ASSERT_TRUE(WriteBytes(path, "*PADS-LIBRARY-PART-TYPES-V2007*\r\n"
                                 "A D I TTL 0 1 0 0 0\r\nTIMESTAMP yesterday\r\nGATE 1 0 0\r\nS\r\n\r\n"
                                 "B D I TTL 0 1 0 0 0\r\nTIMESTAMP 2021.04.14.05.57.04\r\nGATE 1 0 0\r\nS\r\n*END*\r\n"));
    test::ScriptedMessageBox boxes;
    // The user is told about the bad stamp, but the box does not turn the read into a failure.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not extract the time stamp for row '"));
    QList<PtypeItemRec> items;
    QString error;
    ASSERT_TRUE(Read(path, items, error)) << test::Str(error);
    ASSERT_EQ(items.size(), 2);
    // A null date and time marks the unreadable stamp; no other moment is put in its place.
    EXPECT_TRUE(items[0].TimeStamp.TimeStamp.isNull());
    EXPECT_EQ(items[1].TimeStamp.TimeStamp, QDateTime(QDate(2021, 4, 14), QTime(5, 57, 4)));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error in module GetTimStampfrString"));
}

// Every non-empty line of a PADS export between its first part type and "*END*" belongs to
// exactly one part type; counted independently of the reader.
qsizetype BodyLines(const QString& path)
{
    const QStringList lines = ReadTextFileToArray(path);
    qsizetype count = 0;
    bool inBody = false;
    for (const QString& line : lines) {
        // The frame lines belong to no part type and are left out of the count.
        if (line.startsWith(QStringLiteral("*PADS-LIBRARY")) || line == QStringLiteral("*END*"))
            continue;
        // The flag does not hold back the counting, because a part type's header line comes before
        // its TIMESTAMP and must be counted. It only makes a file without any stamp give 0.
        if (line.startsWith(QStringLiteral("TIMESTAMP ")))
            inBody = true;
        if (!line.isEmpty())
            ++count;
    }
    return inBody ? count : 0;
}

// The 2 stands for the header line and the TIMESTAMP line. A part type with 3 attributes and 4
// gate lines (GATE, the symbol and two pins) takes 2 + 3 + 4 = 9 lines. Each attribute counts as
// one line, so this holds only for files without values over several lines.
qsizetype LinesOf(const PtypeItemRec& item)
{
    return 2 + item.Attributes.size() + item.GateLines.size() + item.SigPinLines.size() + item.AlphaPinLines.size();
}

TEST_F(PartTypeFile, ReadsTheRealExports)
{
    struct Sample {
        const char* name;
        qsizetype partTypes;
    };
    const Sample samples[] = {{"drl_passives.p", 4}, {"OV7725_SCH.p", 18}};
    bool any = false;
    for (const Sample& s : samples) {
        const QString path = test::SamplePath(QString::fromLatin1(s.name));
        // Each sample may be missing on its own; the test is skipped only if neither was found.
        if (path.isEmpty())
            continue;
        any = true;
        SCOPED_TRACE(s.name);
        QList<PtypeItemRec> items;
        QString error;
        ASSERT_TRUE(Read(path, items, error)) << test::Str(error);
        ASSERT_EQ(items.size(), s.partTypes);
        qsizetype consumed = 0;
        for (const PtypeItemRec& item : items) {
            SCOPED_TRACE(test::Str(item.Name));
            EXPECT_EQ(item.Attributes.size(), item.AttrCount);
            EXPECT_EQ(item.GateCount, 1);
            EXPECT_TRUE(item.TimeStamp.TimeStamp.isValid());
            // value(0) gives an empty text when there are no gate lines, so the check fails
            // instead of reading past the list.
            EXPECT_TRUE(item.GateLines.value(0).startsWith(QStringLiteral("GATE ")));
            consumed += LinesOf(item);
        }
        // The lines held by all items must add up to the independent count; a line the reader
        // dropped or took twice would upset the sum.
        EXPECT_EQ(consumed, BodyLines(path));
    }
    if (!any)
        GTEST_SKIP() << "the real PADS exports are not available";
}

TEST_F(PartTypeFile, RealExportDetails)
{
    KORVANE_REQUIRE_SAMPLE(drl, "drl_passives.p");
    QList<PtypeItemRec> items;
    QString error;
    ASSERT_TRUE(Read(drl, items, error)) << test::Str(error);
    const PtypeItemRec& cap = items.at(0);
    EXPECT_EQ(cap.Name, QStringLiteral("CAPACITOR-SMALL"));
    // Alternative decals stay in one text, joined by a colon as in the file.
    EXPECT_EQ(cap.DecalList, QStringLiteral("0805:0603"));
    // What follows the family word on the header line is kept as text, beginning with the number
    // of attributes.
    EXPECT_EQ(cap.HeaderRest, QStringLiteral("9 1 0 0 0"));
    // An attribute without a value still takes its place in the list, so the indexes below count
    // it.
    EXPECT_EQ(cap.Attributes.at(0).Value, QString());
    EXPECT_EQ(cap.Attributes.at(2).Value, QStringLiteral("10uF"));
    // SourceName keeps the dots of the file, while Name is the encoded form with "__" for each
    // dot.
    EXPECT_EQ(cap.Attributes.at(6).SourceName, QStringLiteral("Sim.Analog.Prefix"));
    EXPECT_EQ(cap.Attributes.at(6).Name, QStringLiteral("Sim__Analog__Prefix"));
    EXPECT_EQ(cap.GateLines.size(), 7);
    // The two blanks inside the value must not be folded into one.
    EXPECT_EQ(items.at(3).Attributes.at(4).Value, QStringLiteral("RES BODY:150  CENTERS:600"));

    KORVANE_REQUIRE_SAMPLE(ov, "OV7725_SCH.p");
    // The list still holds the items of the first sample; the read replaces them, so index 2
    // belongs to this file.
    ASSERT_TRUE(Read(ov, items, error)) << test::Str(error);
    const PtypeItemRec& fifo = items.at(2);
    EXPECT_EQ(fifo.Name, QStringLiteral("AL422B_FIRE"));
    EXPECT_EQ(fifo.GateLines.size(), 30);
    // The doubled backslash is one character in the file, and it stays part of the pin line.
    EXPECT_EQ(fifo.GateLines.at(5), QStringLiteral("5 0 U \\WE"));
}

} // namespace
} // namespace korvane
