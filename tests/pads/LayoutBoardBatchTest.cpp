/*
 * Checks that a PADS Layout ASCII board edited in one batch comes out byte for byte as if the
 * edits had been made one at a time. The reference result comes from parsing the bytes, making one
 * edit, writing the bytes out and parsing those again for the next, so no stale index can slip
 * into it. The batch calls, and in places the single setters used repeatedly on one board, are
 * held against that. Where lines move, the board's index is also compared with that of a fresh
 * parse, since later edits find their place through it. The boards are the version 10 fixture,
 * small ones put together from a common head and tail, and one real export.
 */
#include "pads/sim/LayoutBoard.h"

#include "pads/sim/LayoutImport.h"
#include "pads/sim/LayoutLibraryFiles.h"
#include "support/Paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korvane;
using korvane::test::FixturePath;

namespace {

// A file that cannot be opened gives an empty array and no failure of its own, so a test that
// could pass on empty input has to check for it.
QByteArray Fixture(const QString& name)
{
    QFile file(FixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The last line gets its line end as well: {"a", "b"} becomes "a\r\nb\r\n". The boards are
// compared byte for byte, so the line ends count.
QByteArray Crlf(const QStringList& lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(); }

// Stops just inside "*MISC*", so the lines handed to Board() land where attribute values belong.
// It holds three parts but only the part type RES-10K and no decals, so several of the edits name
// owners that it does not list.
const QStringList kHead = {"!PADS-POWERPCB-V10.0-MILS! DESIGN DATABASE ASCII FILE 1.0",
                           "*PARTTYPE*   ITEMS",
                           "",
                           "RES-10K R0805 I RES  1   0   0     0 Y",
                           "G 0 2",
                           "1.1.U 2.1.U ",
                           "",
                           "*PART*       ITEMS",
                           "",
                           "U1              7400 1000 2000 0.000 U N 1 -1 0 -1 0",
                           "R1              RES-10K 1500 500 0.000 U N 0 -1 0 -1 0",
                           "R2              RES-10K 2500 800 180.000 U M 0 -1 0 -1 0",
                           "",
                           "*MISC*      MISCELLANEOUS PARAMETERS",
                           ""};
const QStringList kTail = {"", "*END*     OF ASCII OUTPUT FILE"};

// Boards that lack blocks of some owners, or the attribute values altogether; the version 10
// fixture has a block of every owner, in several "*MISC*" sections.
QByteArray Board(const QStringList& values) { return Crlf(kHead + values + kTail); }

struct BoardCase {
    const char* name;
    QByteArray bytes;
};

// The cases differ in which runs of blocks exist, because a new block has to find its place in
// each of them: after blocks of its own kind, among blocks of other kinds only, in an empty
// section, with no section at all, or with the part blocks split over two sections.
QList<BoardCase> Boards()
{
    return {
        {"every owner", Fixture(QStringLiteral("pads/layout-board-v10.asc"))},
        {"board default only", Board({"ATTRIBUTE VALUES", "{", "PCB DEFAULT", "{", "Project KV-1", "}", "}"})},
        {"part types only", Board({"ATTRIBUTE VALUES", "{", "PARTTYPE RES-10K", "{", "Value 10K", "}", "}"})},
        {"empty values", Board({"ATTRIBUTE VALUES", "{", "}"})},
        {"no values", Board({})},
        {"two value sections", Board({"ATTRIBUTE VALUES", "{", "PART R1", "{", "Value 1K", "}", "DECAL R0805", "{",
                                      "Height 1mm", "}", "}", "", "ATTRIBUTE VALUES", "{", "PART R2", "{",
                                      "ASSEMBLY_OPTIONS Var1__A,I", "}", "}"})},
    };
}

LayoutAttrEdit Attr(LayoutAttrOwner owner, const QString& ownerName, const QString& name, const QString& value)
{
    return {LayoutAttrEdit::Attr, owner, ownerName, name, value, {}};
}

// Only the first token of the text is taken; value(0) gives an empty token instead of failing when
// the text splits into none.
LayoutAttrEdit Option(const QString& refDes, const QString& text)
{
    return {LayoutAttrEdit::PartOption, LayoutAttrOwner::Part, refDes, {}, {}, SplitOptionTokens(text).value(0)};
}

// Values replaced and added, blocks of every owner made anew, option tokens replaced and appended,
// and names that differ from the board's only in letter case.
QList<LayoutAttrEdit> MixedEdits()
{
    using O = LayoutAttrOwner;
    return {
        Attr(O::Part, "r1", "value", "12K"),
        Attr(O::Part, "R2", "Part Number", "RC0805-1"),
        Attr(O::Part, "U1", "Value", "74HC00"),
        Attr(O::Decal, "SO14", "Height", "1.2mm"),
        Attr(O::Part, "U2", "Cost", "0.10"),
        Attr(O::PartType, "7400", "Description", "Quad NAND"),
        Attr(O::Decal, "r0805", "HEIGHT", "0.8mm"),
        Option("R1", "Var1__A,S,RES-1K"),
        Option("R1", "Var3__A,I"),
        Option("u1", "Var1__A,U"),
        Option("R2", "Var1__A,U"),
        Attr(O::PcbDefault, "", "Project", "KV-2"),
        Attr(O::Part, "U1", "VALUE", "74HC00D"),
        Option("Q1", "Var2__A,U"),
        Attr(O::Part, "R1", "Tolerance", "5%"),
        Attr(O::Part, "r1", "TOLERANCE", "1%"),
        Attr(O::PartType, "RES-1K", "Value", "1K"),
        Option("R1", "Var3__A,U"),
        Attr(O::Part, "U1", "Height", ""),
    };
}

// Sends an edit to the single setter that matches its kind; whatever is not an Attr edit is taken
// as a part option.
void ApplyOne(LayoutBoard& board, const LayoutAttrEdit& edit)
{
    if (edit.kind == LayoutAttrEdit::Attr)
        board.SetAttr(edit.owner, edit.ownerName, edit.name, edit.value);
    else
        board.SetPartOption(edit.ownerName, edit.token);
}

// The edits one by one, the board read anew from its bytes after each: every edit meets a board
// freshly scanned.
QByteArray OneByOneReread(const QByteArray& bytes, const QList<LayoutAttrEdit>& edits)
{
    QByteArray now = bytes;
    for (const LayoutAttrEdit& edit : edits) {
        // Nothing but the bytes passes from one edit to the next, so a wrong line number left in
        // the index by one edit cannot affect the one after it.
        LayoutBoard board = LayoutBoard::Parse(now, QString()).value;
        ApplyOne(board, edit);
        now = board.Bytes();
    }
    return now;
}

// The board's index is the one a fresh read of its bytes gives.
void ExpectIndexOfAFreshRead(const LayoutBoard& board)
{
    const LayoutBoard reread = LayoutBoard::Parse(board.Bytes(), QString()).value;
    // The sizes are asserted before the loops, because the lists are read side by side by
    // position. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(board.Blocks().size(), reread.Blocks().size());
    for (int i = 0; i < reread.Blocks().size(); ++i) {
        EXPECT_EQ(board.Blocks()[i].name, reread.Blocks()[i].name);
        // These positions go wrong first: one line added above a block moves its header, its close
        // and its attributes down by one, and an index that was not moved along would still give
        // the old places.
        EXPECT_EQ(board.Blocks()[i].header, reread.Blocks()[i].header);
        EXPECT_EQ(board.Blocks()[i].close, reread.Blocks()[i].close);
        ASSERT_EQ(board.Blocks()[i].attrs.size(), reread.Blocks()[i].attrs.size());
        for (int a = 0; a < reread.Blocks()[i].attrs.size(); ++a) {
            EXPECT_EQ(board.Blocks()[i].attrs[a].line, reread.Blocks()[i].attrs[a].line);
            EXPECT_EQ(board.Blocks()[i].attrs[a].name, reread.Blocks()[i].attrs[a].name);
            EXPECT_EQ(board.Blocks()[i].attrs[a].value, reread.Blocks()[i].attrs[a].value);
        }
    }
    ASSERT_EQ(board.Parts().size(), reread.Parts().size());
    for (int i = 0; i < reread.Parts().size(); ++i)
        EXPECT_EQ(board.Parts()[i].line, reread.Parts()[i].line);
    ASSERT_EQ(board.Decals().size(), reread.Decals().size());
    for (int i = 0; i < reread.Decals().size(); ++i)
        EXPECT_EQ(board.Decals()[i].last, reread.Decals()[i].last);
    EXPECT_EQ(board.DictionaryNames(), reread.DictionaryNames());
    EXPECT_EQ(board.AssemblyOptionList(), reread.AssemblyOptionList());
}

TEST(LayoutBoardBatch, EditsTogetherGiveTheBytesOfTheEditsOneByOne)
{
    for (const BoardCase& c : Boards()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QByteArray expected = OneByOneReread(c.bytes, MixedEdits());
        // If the edits changed nothing, the comparisons below would agree without proving
        // anything.
        ASSERT_NE(expected, c.bytes);

        LayoutBoard together = LayoutBoard::Parse(c.bytes, QString()).value;
        together.ApplyAttrEdits(MixedEdits());
        EXPECT_EQ(together.Bytes(), expected);

        // The third way: the single setters on one board that is not read again, so each edit
        // relies on the index the previous one left behind.
        LayoutBoard oneByOne = LayoutBoard::Parse(c.bytes, QString()).value;
        for (const LayoutAttrEdit& edit : MixedEdits())
            ApplyOne(oneByOne, edit);
        EXPECT_EQ(oneByOne.Bytes(), expected);

        // The index after the edits is the one a fresh read gives.
        ExpectIndexOfAFreshRead(together);
        ExpectIndexOfAFreshRead(oneByOne);
    }
}

// Removed attribute lines, and an option taken out of every part (a value left empty loses its
// line), one by one on one board, give the bytes and the index of the same edits on a board read
// anew after each.
TEST(LayoutBoardBatch, RemovedLinesGiveTheBytesAndIndexOfAFreshRead)
{
    using O = LayoutAttrOwner;
    // The names differ in letter case from those on the board, and an attribute is added between
    // the removals, so that an insertion also has to work from positions that the removals have
    // shifted.
    const std::function<void(LayoutBoard&)> removals[] = {
        [](LayoutBoard& b) { b.RemoveAttr(O::Part, QStringLiteral("r1"), QStringLiteral("TOLERANCE")); },
        [](LayoutBoard& b) { b.RemoveOption(QStringLiteral("Var1__A")); },
        [](LayoutBoard& b) { b.RemoveAttr(O::PcbDefault, QString(), QStringLiteral("project")); },
        [](LayoutBoard& b) { b.SetAttr(O::Part, QStringLiteral("R2"), QStringLiteral("Note"), QStringLiteral("x")); },
        [](LayoutBoard& b) { b.RemoveAttr(O::Part, QStringLiteral("U1"), QStringLiteral("Value")); },
    };
    for (const BoardCase& c : Boards()) {
        SCOPED_TRACE(c.name);
        LayoutBoard board = LayoutBoard::Parse(c.bytes, QString()).value;
        // The mixed edits go in first so that the removals have something to take away on each
        // board, such as R1's Tolerance and the board's Project, which the small boards lack at
        // the start.
        board.ApplyAttrEdits(MixedEdits());
        QByteArray expected = board.Bytes();
        for (const auto& remove : removals) {
            // Each removal is done twice: on a board just parsed from the expected bytes, and on
            // the one board kept through the whole loop. The two are compared only at the end,
            // when any drift has added up.
            LayoutBoard fresh = LayoutBoard::Parse(expected, QString()).value;
            remove(fresh);
            expected = fresh.Bytes();
            remove(board);
        }
        EXPECT_EQ(board.Bytes(), expected);
        ExpectIndexOfAFreshRead(board);
    }
}

TEST(LayoutBoardBatch, TheNewBlocksStandWhereTheirRunsEnd)
{
    LayoutBoard board = LayoutBoard::Parse(Fixture(QStringLiteral("pads/layout-board-v10.asc")), QString()).value;
    board.ApplyAttrEdits(MixedEdits());
    QStringList headers;
    for (const LayoutAttrBlock& block : board.Blocks())
        headers << (block.owner == LayoutAttrOwner::PcbDefault ? QStringLiteral("PCB DEFAULT") : block.name);
    // Blocks stay grouped by kind of owner, whatever the order of the edits. Q1 is first named
    // after SO14 and 7400, yet its block stands with the parts, behind U2, which was named before
    // it.
    EXPECT_EQ(headers, (QStringList{"R1", "R2", "U1", "U2", "Q1", "R0805", "SO14", "RES-10K", "7400", "RES-1K",
                                    "PCB DEFAULT"}));
    // Found without regard to letter case. The reference points into the board's own list, so the
    // board must not be edited while it is in use.
    const LayoutAttrBlock& r1 = board.Blocks()[board.FindBlock(LayoutAttrOwner::Part, QStringLiteral("r1"))];
    QStringList lines;
    for (const LayoutAttrLine& attr : r1.attrs)
        lines << AttrLineText(attr.name, attr.value);
    EXPECT_EQ(lines, (QStringList{"Value 12K", "ASSEMBLY_OPTIONS Var1__A,S,RES-1K;Var2__A,I;Var3__A,U", "Tolerance 1%"}));
}

// Names the file cannot hold as written are applied one by one, as before: the result is the same.
TEST(LayoutBoardBatch, AnEditThatWouldNotReadBackGivesTheSameBytesAsOneByOne)
{
    using O = LayoutAttrOwner;
    const struct {
        const char* name;
        LayoutAttrEdit edit;
    } cases[] = {
        {"quote in a quoted name", Attr(O::Part, "R1", "a \"b", "1")},
        {"blank before the owner", Attr(O::Part, " R9", "Value", "1")},
        {"no owner", Attr(O::Part, "", "Value", "1")},
    };
    const QByteArray bytes = Fixture(QStringLiteral("pads/layout-board-v10.asc"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The odd edit goes in sixth, after 5 of the 19 and before the other 14, so there is
        // ordinary work on both sides of it whose order must hold.
        const QList<LayoutAttrEdit> edits = MixedEdits().mid(0, 5) + QList<LayoutAttrEdit>{c.edit} + MixedEdits().mid(5);
        LayoutBoard together = LayoutBoard::Parse(bytes, QString()).value;
        together.ApplyAttrEdits(edits);
        EXPECT_EQ(together.Bytes(), OneByOneReread(bytes, edits));
    }
}

TEST(LayoutBoardBatch, PartsAddedTogetherStandAsPartsAddedOneByOne)
{
    // The three cover a plain part type, a lower-case designator whose type also names a decal
    // after "@", and a designator too long for the name column of the part lines in the head
    // above.
    const QList<QPair<QString, QString>> parts = {{"C1", "RES-10K"}, {"c2", "RES-10K@R0805"}, {"AVERYLONGDESIGNATOR7", "7400"}};
    // The last board has only its header line, "*MISC*" and the end line, so there is no part
    // section to append to.
    for (const QByteArray& bytes : {Fixture(QStringLiteral("pads/layout-board-v10.asc")), Board({}),
                                    Crlf({kHead[0], "*MISC*      MISCELLANEOUS PARAMETERS", "", kTail[1]})}) {
        QByteArray expected = bytes;
        for (const auto& [refDes, word] : parts) {
            LayoutBoard board = LayoutBoard::Parse(expected, QString()).value;
            board.AddPart(refDes, word);
            expected = board.Bytes();
        }
        LayoutBoard together = LayoutBoard::Parse(bytes, QString()).value;
        together.AddParts(parts);
        EXPECT_EQ(together.Bytes(), expected);
        // c2 is the second of the three parts added, so it stands last but one. On the board with
        // three parts the list grows to six and C2 is found at 4.
        EXPECT_EQ(together.FindPart(QStringLiteral("C2")), together.Parts().size() - 2);
    }
}

TEST(LayoutBoardBatch, EntriesAddedTogetherStandAsEntriesAddedOneByOne)
{
    // Each entry is a list of lines, the first of which starts with the name. The part types below
    // refer to these decals by name.
    const QList<QStringList> decals = {
        {"SOT23            I 0     0     0 0 0 0 1 1 0", "TIMESTAMP 2020.01.01.00.00.00", "T0     0     0     0     1",
         "PAD 0 3 P 0    ", "-2 40   S   0  ", "-1 0    R  ", "0  0    R  "},
        {"R1206            I 0     0     0 0 0 0 0 1 0", "TIMESTAMP 2020.01.01.00.00.00", "PAD 0 3 P 0    ",
         "-2 60   S   0  ", "-1 0    R  ", "0  0    R  "},
        {"SOD123           I 0     0     0 0 0 0 0 1 0", "TIMESTAMP 2020.01.01.00.00.00", "PAD 0 3 P 0    ",
         "-2 30   S   0  ", "-1 0    R  ", "0  0    R  "},
    };
    const QList<QStringList> types = {{"BC847 SOT23 I TRX  1   0   0     0 Y", "G 0 1", "1.0.U "},
                                      {"RES-1206 R1206 I RES  1   0   0     0 Y"},
                                      {"BAS16 SOD123 I DIO  1   0   0     0 Y", "G 0 1", "1.0.U "}};
    // An entry with an empty line inside reads back as two: the entries go in one by one.
    const QList<QStringList> broken = {types[0], {"BAV99 SOT23 I DIO  1   0   0     0 Y", "", "G 0 1"}, types[2]};
    for (const QByteArray& bytes : {Fixture(QStringLiteral("pads/layout-board-v10.asc")), Board({}),
                                    Crlf({kHead[0], "*MISC*      MISCELLANEOUS PARAMETERS", "", kTail[1]})}) {
        for (const QList<QStringList>& typeEntries : {types, broken}) {
            QByteArray expected = bytes;
            // Decals come before part types here because the batch calls below run in that order.
            for (const QStringList& entry : decals + typeEntries) {
                LayoutBoard board = LayoutBoard::Parse(expected, QString()).value;
                // The setter is chosen by looking the entry up among the decals; this works
                // because no part type entry has the same lines as a decal.
                decals.contains(entry) ? board.AddDecalEntry(entry) : board.AddPartTypeEntry(entry);
                expected = board.Bytes();
            }
            LayoutBoard together = LayoutBoard::Parse(bytes, QString()).value;
            together.AddDecalEntries(decals);
            together.AddPartTypeEntries(typeEntries);
            EXPECT_EQ(together.Bytes(), expected);
            const LayoutBoard reread = LayoutBoard::Parse(expected, QString()).value;
            // The lookups are made after all entries are in, in a different letter case from the
            // fresh board's, so the batch must have left its index in step with its bytes.
            EXPECT_EQ(together.FindDecal(QStringLiteral("sod123")), reread.FindDecal(QStringLiteral("SOD123")));
            EXPECT_EQ(together.FindPartType(QStringLiteral("bas16")), reread.FindPartType(QStringLiteral("BAS16")));
        }
    }
}

// The import sets the file's values and options as the board's setters set them one by one, in
// the order of the file, values before options, on the designators as the board spells them.
TEST(LayoutBoardBatch, AnImportGivesTheBytesOfItsEditsOneByOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.asc"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file writes r1 and u1 in lower case, and under u1 the options stand ahead of the value,
    // so taking the lines as they come would give a different order of edits from the one expected
    // below.
    file.write(Crlf({kHead[0], "*MISC*      MISCELLANEOUS PARAMETERS", "ATTRIBUTE VALUES", "{", "PART r1", "{",
                     "value 12K", "ASSEMBLY_OPTIONS Var1__A,S,RES-1K;Var3__A,I", "}", "PART u1", "{",
                     "ASSEMBLY_OPTIONS Var1__A,U", "Value 74HC00", "}", "DECAL so14", "{", "Height 1.2mm", "}",
                     "PARTTYPE 7400", "{", "Description Quad NAND", "}", "PCB DEFAULT", "{",
                     "ASSEMBLY_OPTIONS Var3__A,I", "}", "}", "*END*"}));
    // Closing flushes the buffered text to disk before the import opens the same path.
    file.close();
    const QByteArray bytes = Fixture(QStringLiteral("pads/layout-board-v10.asc"));

    LayoutBoard imported = LayoutBoard::Parse(bytes, QString()).value;
    ASSERT_TRUE(ImportDesignAscii(imported, path, LayoutLibraryLookup()).ok);

    using O = LayoutAttrOwner;
    // All the values come first, then the option tokens, one edit for each: R1's single line
    // "Var1__A,S,RES-1K;Var3__A,I" becomes two. The parts are given as R1 and U1, while the decal
    // keeps the file's "so14".
    QByteArray expected = OneByOneReread(bytes, {Attr(O::Part, "R1", "value", "12K"), Attr(O::Part, "U1", "Value", "74HC00"),
                                                 Attr(O::Decal, "so14", "Height", "1.2mm"),
                                                 Attr(O::PartType, "7400", "Description", "Quad NAND"),
                                                 Option("R1", "Var1__A,S,RES-1K"), Option("R1", "Var3__A,I"),
                                                 Option("U1", "Var1__A,U")});
    LayoutBoard board = LayoutBoard::Parse(expected, QString()).value;
    // The option line under PCB DEFAULT adds to the board's own list of options after all other
    // edits, and only by name: "Var3__A,I" counts as "Var3__A".
    board.AppendBoardOptions({QStringLiteral("Var3__A")});
    expected = board.Bytes();
    EXPECT_EQ(imported.Bytes(), expected);
    // Checked ahead of the next line, which uses the result of the same lookup as a position in
    // the list.
    EXPECT_GE(imported.FindBlock(O::Part, QStringLiteral("U1")), 0);
    EXPECT_EQ(imported.Blocks()[imported.FindBlock(O::Part, QStringLiteral("u1"))].name, QStringLiteral("U1"));
}

// Every part of a real export gets a value and an option token, and every part type a block: the
// edits together give the bytes and index of the same edits one by one on a board read afresh.
TEST(LayoutBoardBatch, EditsOverEveryPartOfARealExportGiveTheBytesOfTheEditsOneByOne)
{
    KORVANE_REQUIRE_SAMPLE(sample, "layout_v5_partsandattr.asc");
    QFile file(sample);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const LayoutBoard read = LayoutBoard::Parse(bytes, sample).value;
    // Without parts hardly any edits would be made and the comparison would say little.
    ASSERT_FALSE(read.Parts().isEmpty());
    QList<LayoutAttrEdit> edits;
    for (const LayoutPartInfo& part : read.Parts()) {
        // The designator is given in lower case for the value and as it stands for the options, so
        // both must end up in one block. A part R1 gets "Part Number" PN-R1, a Var1 token with its
        // own part type as the substitute, and a Var2 token.
        edits << Attr(LayoutAttrOwner::Part, part.refDes.toLower(), QStringLiteral("Part Number"), QStringLiteral("PN-") + part.refDes)
              << Option(part.refDes, QStringLiteral("Var1,S,") + part.partType) << Option(part.refDes, QStringLiteral("Var2,U"));
    }
    for (const LayoutPartTypeInfo& type : read.PartTypes())
        edits << Attr(LayoutAttrOwner::PartType, type.name, QStringLiteral("Description"), QStringLiteral("of ") + type.name);
    // The whole export is parsed once for each edit, three for each part and one for each part
    // type: 100 parts and 20 types would mean 320 reads. A larger sample makes this test slower
    // accordingly.
    const QByteArray expected = OneByOneReread(bytes, edits);
    LayoutBoard together = LayoutBoard::Parse(bytes, sample).value;
    together.ApplyAttrEdits(edits);
    EXPECT_EQ(together.Bytes(), expected);
    ExpectIndexOfAFreshRead(together);
}

} // namespace
