// The split of PADS library files into items by the counts of their header lines.

#include "pads/PadsLibraryText.h"

#include "support/Paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Takes just the names, so that a wrong split shows in a failure as a readable list.
QStringList NamesOf(const QList<PadsLibraryItemText>& items)
{
    QStringList names;
    for (const PadsLibraryItemText& item : items)
        names << item.name;
    return names;
}

// Uses an expectation because gtest's ASSERT macros work only in functions that return void. After
// a failed read the value is still returned, so callers assert on the number of items before they
// index them.
PadsLibraryFileText ReadFixture(const QString& name)
{
    const PadsResult<PadsLibraryFileText> read = ReadLibraryFileText(test::FixturePath(QStringLiteral("pads/lib/") + name));
    EXPECT_TRUE(read.status.ok) << read.status.description.toStdString();
    return read.value;
}

} // namespace

TEST(PadsLibraryText, NamesExtensionsAndHeadersOfTheKinds)
{
    const struct {
        PadsLibraryItemKind kind;
        const char* libraryFile9;
        const char* exportFile;
        const char* header9;
        // The version word "07" is written out as "V2007" in the header line but stays "07" in the
        // file extension.
        const char* header07;
    } cases[] = {
        {PadsLibraryItemKind::PartTypes, ".pt9", ".p", "*PADS-LIBRARY-PART-TYPES-V9*", "*PADS-LIBRARY-PART-TYPES-V2007*"},
        {PadsLibraryItemKind::PcbDecals, ".pd9", ".d", "*PADS-LIBRARY-PCB-DECALS-V9*", "*PADS-LIBRARY-PCB-DECALS-V2007*"},
        {PadsLibraryItemKind::CaeDecals, ".ld9", ".c", "*PADS-LIBRARY-SCH-DECALS-V9*", "*PADS-LIBRARY-SCH-DECALS-V2007*"},
        {PadsLibraryItemKind::Lines, ".ln9", ".l", "*PADS-LIBRARY-LINE-ITEMS-V9*", "*PADS-LIBRARY-LINE-ITEMS-V2007*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exportFile);
        EXPECT_EQ(LibraryFileExtension(c.kind, QStringLiteral("9")), QString::fromLatin1(c.libraryFile9));
        // The word takes the place of the "9" at the end: ".pt9" loses one character and becomes
        // ".pt07".
        EXPECT_EQ(LibraryFileExtension(c.kind, QStringLiteral("07")),
                  QString::fromLatin1(c.libraryFile9).chopped(1) + QStringLiteral("07"));
        EXPECT_EQ(ExportFileExtension(c.kind), QString::fromLatin1(c.exportFile));
        EXPECT_EQ(LibraryHeaderLine(c.kind, QStringLiteral("9")), QString::fromLatin1(c.header9));
        EXPECT_EQ(LibraryHeaderLine(c.kind, QStringLiteral("07")), QString::fromLatin1(c.header07));
        // The way back from header to kind must accept both versions, since a file's kind is known
        // from its first line.
        EXPECT_EQ(KindOfHeaderLine(QString::fromLatin1(c.header9)), c.kind);
        EXPECT_EQ(KindOfHeaderLine(QString::fromLatin1(c.header07)), c.kind);
    }
    // A design file's header and a library header with an unknown kind both give no kind, so the
    // shared "*PADS-" start is not enough.
    EXPECT_EQ(KindOfHeaderLine(QStringLiteral("*PADS-LOGIC-V9.0*")), std::nullopt);
    EXPECT_EQ(KindOfHeaderLine(QStringLiteral("*PADS-LIBRARY-FOO-V9*")), std::nullopt);
    // The word comes from the application's version: "2007.4" gives "07", and both "9.5" and
    // "VX.2.7" give "9", so a version that does not start with a number still gets a usable word.
    EXPECT_EQ(LibraryVersionWord(QStringLiteral("9.5")), QStringLiteral("9"));
    EXPECT_EQ(LibraryVersionWord(QStringLiteral("2007.4")), QStringLiteral("07"));
    EXPECT_EQ(LibraryVersionWord(QStringLiteral("VX.2.7")), QStringLiteral("9"));
}

TEST(PadsLibraryText, SplitsEveryKindByItsCounts)
{
    const struct {
        const char* file;
        PadsLibraryItemKind kind;
        QStringList names;
        // Lines of each item, its header and time stamp lines included. The empty lines that
        // separate items belong to none of them, which the loop below checks.
        QList<int> lineCounts;
    } cases[] = {
        // Gate blocks of decals and pins, signal pins, alphanumeric pins up to the empty line.
        {"tiny.p", PadsLibraryItemKind::PartTypes, {"74HC00", "CONN2"}, {16, 8}},
        // Labels, a piece with its corners, terminals and pad stacks.
        {"tiny.d", PadsLibraryItemKind::PcbDecals, {"SO14", "HDR2"}, {16, 8}},
        // Two empty lines after each block; font lines, labels, a text and pins.
        {"tiny.c", PadsLibraryItemKind::CaeDecals, {"NAND2", "PIN"}, {16, 7}},
        // No empty line anywhere.
        {"tiny.l", PadsLibraryItemKind::Lines, {"FRAME", "LOGO"}, {10, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const PadsLibraryFileText file = ReadFixture(QString::fromLatin1(c.file));
        EXPECT_EQ(file.kind, c.kind);
        EXPECT_EQ(NamesOf(file.items), c.names);
        // Must stop the test on a mismatch, as the loop indexes both lists by the same number.
        ASSERT_EQ(file.items.size(), c.lineCounts.size());
        for (qsizetype i = 0; i < file.items.size(); ++i) {
            EXPECT_EQ(file.items[i].lines.size(), c.lineCounts[i]) << i;
            EXPECT_FALSE(file.items[i].lines.contains(QString()));
        }
        // The two stamps differ, so items returned in the wrong order or sharing one stamp would
        // fail. The single-digit parts of the second also check that each part lands in its own
        // place.
        EXPECT_EQ(file.items[0].timeStamp, QDateTime(QDate(2021, 4, 14), QTime(5, 57, 4)));
        EXPECT_EQ(file.items[1].timeStamp, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    }
}

TEST(PadsLibraryText, ItemLinesStayAsTheyStand)
{
    const PadsLibraryFileText file = ReadFixture(QStringLiteral("tiny.p"));
    ASSERT_EQ(file.items.size(), 2);
    // The blank at the end of the line is part of the expected text: the split must not trim, or
    // writing a library back would change it.
    EXPECT_EQ(file.items[0].lines[2], QStringLiteral("\"Value\" 74HC00 "));
    // Counted from 1 in the file, not within the item, so that messages can name the line an
    // editor shows.
    EXPECT_EQ(file.items[0].firstLine, 3);
    EXPECT_EQ(file.items[1].lines.last(), QStringLiteral("B1 0 U"));
}

TEST(PadsLibraryText, MalformedItemsNameTheFileAndLine)
{
    const struct {
        const char* what;
        PadsLibraryItemKind kind;
        QStringList lines; // after the header line, so the first is file line 2
        // The line where the broken part starts, not where the lines ran out. "GATE 1 3 0" asks
        // for one decal and three pins but "*END*" comes after one pin, and the fault is on the
        // GATE line, 4. Attributes have no opening line of their own, so the item's header line,
        // 2, is named when one of two is missing.
        int faultLine;
    } cases[] = {
        {"part type header of eight words", PadsLibraryItemKind::PartTypes,
         {"", "P1 D1 I TTL 0 1 0 0", "TIMESTAMP 2021.01.01.00.00.00"}, 3},
        {"count that is no number", PadsLibraryItemKind::PartTypes,
         {"P1 D1 I TTL x 1 0 0 0", "TIMESTAMP 2021.01.01.00.00.00"}, 2},
        {"gate block past the end", PadsLibraryItemKind::PartTypes,
         {"P1 D1 I TTL 0 1 0 0 0", "TIMESTAMP 2021.01.01.00.00.00", "GATE 1 3 0", "G1", "1 0 U", "*END*"}, 4},
        {"decal piece past the end", PadsLibraryItemKind::PcbDecals,
         {"D1 I 0 0 0 0 1 0 0 0", "TIMESTAMP 2021.01.01.00.00.00", "OPEN 4 10 1", "0 0", "*END*"}, 4},
        {"negative count", PadsLibraryItemKind::CaeDecals,
         {"C1 0 0 100 10 100 10 -1 0 0 0 0"}, 2},
        {"line item without LINES", PadsLibraryItemKind::Lines, {"L1 OPEN 0 0 0 0"}, 2},
        {"decal attribute past the end", PadsLibraryItemKind::PcbDecals,
         {"D1 I 0 0 2 0 0 0 0 0", "TIMESTAMP 2021.01.01.00.00.00", "\"A\" 1"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PadsResult<QList<PadsLibraryItemText>> split =
            SplitLibraryItems(c.lines, c.kind, QStringLiteral("/libs/bad.x"), 2);
        EXPECT_FALSE(split.status.ok);
        EXPECT_EQ(split.status.number, PadsStatus::Failed);
        EXPECT_TRUE(split.status.description.contains(QStringLiteral("file /libs/bad.x, line %1").arg(c.faultLine)))
            << split.status.description.toStdString();
        // A failed split hands back no items, so a caller cannot take part of a file for the
        // whole.
        EXPECT_TRUE(split.value.isEmpty());
    }
}

TEST(PadsLibraryText, PartTypeFlagsChooseTheGateBlocks)
{
    // Flags 1: one block whatever the gate count; flags 2: the block's pin count is not counted;
    // flags 3 (both bits): the gate count again.
    const struct {
        // Read as bits: 10 is 8 + 2, and the 2 in it works as it does alone.
        int flags;
        int gates;
        QStringList body;
        // The header and time stamp lines plus the body. For flags 2, "GATE 1 5 0" takes its one
        // decal line but none of the five pins, so 2 + 2 = 4; for flags 3, two gates of one decal
        // each give 2 + 4 = 6.
        int lines;
    } cases[] = {
        {1, 3, {"GATE 1 1 0", "G", "1 0 U"}, 5},
        {2, 1, {"GATE 1 5 0", "G"}, 4},
        {10, 1, {"GATE 2 5 0", "G", "H"}, 5},
        {3, 2, {"GATE 1 0 0", "G", "GATE 1 0 0", "H"}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The gate count is the sixth word and the flags are the ninth and last, with the other
        // counts at 0 so that only the gate blocks decide the length.
        QStringList lines{QStringLiteral("P1 D1 I TTL 0 %1 0 0 %2").arg(c.gates).arg(c.flags),
                          QStringLiteral("TIMESTAMP 2021.01.01.00.00.00")};
        // P2 follows with no empty line between, so only the counts can end P1. A block read too
        // long would swallow P2's header, and one read too short would leave body lines to be
        // taken for a header.
        lines << c.body << QStringLiteral("P2 D1 I TTL 0 0 0 0 0") << QStringLiteral("TIMESTAMP 2021.01.01.00.00.00")
              << QStringLiteral("*END*");
        const auto split = SplitLibraryItems(lines, PadsLibraryItemKind::PartTypes, QStringLiteral("x.p"), 2);
        ASSERT_TRUE(split.status.ok) << split.status.description.toStdString();
        ASSERT_EQ(split.value.size(), 2);
        EXPECT_EQ(split.value[0].lines.size(), c.lines);
        EXPECT_EQ(split.value[1].name, QStringLiteral("P2"));
    }
}

TEST(PadsLibraryText, FilesThatAreNoLibraries)
{
    QTemporaryDir dir;
    const QString notLibrary = dir.filePath(QStringLiteral("design.asc"));
    QFile f(notLibrary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("*PADS-LOGIC-V9.0*\r\n*END*\r\n");
    f.close();
    const auto read = ReadLibraryFileText(notLibrary);
    EXPECT_EQ(read.status.number, PadsStatus::Failed);
    EXPECT_TRUE(read.status.description.contains(QStringLiteral("line 1")));

    EXPECT_EQ(ReadLibraryFileText(dir.filePath(QStringLiteral("none.p"))).status.number, PadsStatus::FileNotFound);
}

TEST(PadsLibraryText, AnEmptyLibraryIsItsHeaderAndEnd)
{
    // With no items there is one empty line between the header and the end, not the two that
    // follow a last item.
    EXPECT_EQ(LibraryFileLines(QStringLiteral("*PADS-LIBRARY-LINE-ITEMS-V9*"), {}),
              QStringList({"*PADS-LIBRARY-LINE-ITEMS-V9*", "", "*END*"}));
    // PADS leaves two empty lines after the last item (every real export does); a file keeps its own.
    EXPECT_EQ(LibraryFileLines(QStringLiteral("H"), {{"A 1", "a"}, {"B 2"}}),
              QStringList({"H", "", "A 1", "a", "", "B 2", "", "", "*END*"}));
    // The 1 is the number of empty lines before the end. With no end lines given, a plain "*END*"
    // is still written.
    EXPECT_EQ(LibraryFileLines(QStringLiteral("H"), {{"A 1"}}, PadsLibraryFileEnd{1, {}}),
              QStringList({"H", "", "A 1", "", "*END*"}));
    // A generator's lines after "*END*" stay as the file has them.
    EXPECT_EQ(LibraryFileLines(QStringLiteral("H"), {{"A 1"}}, PadsLibraryFileEnd{1, {"*END*", "*REMARK* G", "1/2"}}),
              QStringList({"H", "", "A 1", "", "*END*", "*REMARK* G", "1/2"}));
}

TEST(PadsLibraryText, TheReadTellsAWholeFileFromOneCutBeforeItsEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.l"));
    // Each call replaces the file's content, and the file is closed when the lambda returns, so
    // the read after it sees the full text.
    const auto write = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("*PADS-LIBRARY-LINE-ITEMS-V9*\r\n\r\nA LINES 0 0 0 0\r\nTIMESTAMP 2021.01.01.00.00.00\r\n\r\n*END*\r\n\r\n");
    PadsResult<PadsLibraryFileText> file = ReadLibraryFileText(path);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file.value.endLine);
    EXPECT_EQ(file.value.items.size(), 1);
    // The end lines start with "*END*" itself. The empty line after it is kept as one entry; the
    // line ending that closes the file does not add another.
    EXPECT_EQ(file.value.end.lines, QStringList({"*END*", ""}));
    // A library generator's remark and data line after "*END*" are no item, and the file is whole.
    write("*PADS-LIBRARY-LINE-ITEMS-V9*\r\n\r\nA LINES 0 0 0 0\r\nTIMESTAMP 2021.01.01.00.00.00\r\n\r\n*END*\r\n"
          "*REMARK* Library Generator Model\r\nB LINES 0 0 0 0");
    file = ReadLibraryFileText(path);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file.value.endLine);
    ASSERT_EQ(file.value.items.size(), 1);
    EXPECT_EQ(file.value.end.gap, 1);
    EXPECT_EQ(file.value.end.lines, QStringList({"*END*", "*REMARK* Library Generator Model", "B LINES 0 0 0 0"}));
    // The text stops without a line ending after its last line, and this is recorded because the
    // list of lines cannot show it.
    EXPECT_FALSE(file.value.end.lastLineEnded);
    write("*PADS-LIBRARY-LINE-ITEMS-V9*\r\n\r\nA LINES 0 0 0 0\r\nTIMESTAMP 2021.01.01.00.00.00\r\n\r\n");
    file = ReadLibraryFileText(path);
    ASSERT_TRUE(file) << "the items themselves are whole";
    EXPECT_FALSE(file.value.endLine);
    EXPECT_EQ(file.value.lastLine, 4) << "the last line that is not blank is named in messages";
    // The strict reader turns that same cut into a failure, with the last line that has text, 4,
    // in its message.
    const PadsResult<PadsLibraryFileText> whole = ReadWholeExportText(path);
    EXPECT_FALSE(whole);
    EXPECT_EQ(whole.status.number, PadsStatus::Failed);
    EXPECT_TRUE(whole.status.description.contains(QStringLiteral("ends before its \"*END*\" line")))
        << whole.status.description.toStdString();
    EXPECT_TRUE(whole.status.description.contains(QStringLiteral("line 4"))) << whole.status.description.toStdString();
}
