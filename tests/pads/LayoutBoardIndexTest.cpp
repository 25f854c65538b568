// The index a board keeps by itself through its edits (lines moved, a dictionary entry added, a
// batch of attribute edits written) is the index a fresh read of its bytes gives, and the next
// edit lands where it lands on that fresh read.

#include "pads/sim/LayoutBoard.h"

#include "support/Paths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace korvane;
using korvane::test::FixturePath;

namespace {

using O = LayoutAttrOwner;

// A file that cannot be opened gives empty bytes, not a failure at this point. The board cases
// built from it then carry on with nothing in them, so a test that needs real content has to check
// for it, as the first one does with its parts.
QByteArray Fixture(const QString& name)
{
    QFile file(FixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every line gets its own line end, the last included, so an empty string in the list stands for a
// blank line: {"a", ""} becomes "a\r\n\r\n".
QByteArray Crlf(const QStringList& lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(); }

// Every list of the index, every lookup by name and the lines the next edits take.
void ExpectIndexOfAFreshRead(const LayoutBoard& board)
{
    // The status is left unchecked on purpose of comparison: some callers pass boards whose text
    // does not read whole, and what the read holds in value is still the index to match. The
    // reference below points into this local result, so it is good only inside this function.
    const PadsResult<LayoutBoard> read = LayoutBoard::Parse(board.Bytes(), QString());
    const LayoutBoard& fresh = read.value;
    // A differing size leaves this function at once, because the loop below uses the indices of
    // the fresh list on the board's own list. The calling test goes on with its next case.
    ASSERT_EQ(board.Decals().size(), fresh.Decals().size());
    for (int i = 0; i < fresh.Decals().size(); ++i) {
        EXPECT_EQ(board.Decals()[i].first, fresh.Decals()[i].first);
        EXPECT_EQ(board.Decals()[i].last, fresh.Decals()[i].last);
        // The two lookups are compared with each other and not with i, since a name that occurs
        // twice may be found at another index than the one being visited.
        EXPECT_EQ(board.FindDecal(fresh.Decals()[i].name), fresh.FindDecal(fresh.Decals()[i].name));
    }
    ASSERT_EQ(board.PartTypes().size(), fresh.PartTypes().size());
    for (int i = 0; i < fresh.PartTypes().size(); ++i) {
        EXPECT_EQ(board.PartTypes()[i].first, fresh.PartTypes()[i].first);
        EXPECT_EQ(board.PartTypes()[i].last, fresh.PartTypes()[i].last);
    }
    ASSERT_EQ(board.Parts().size(), fresh.Parts().size());
    for (int i = 0; i < fresh.Parts().size(); ++i) {
        EXPECT_EQ(board.Parts()[i].line, fresh.Parts()[i].line);
        EXPECT_EQ(board.Parts()[i].refDes, fresh.Parts()[i].refDes);
        // The boards built from kHead hold both "r2" and "R2", so the lookup may answer with
        // either part; what counts is that both boards pick the same one.
        EXPECT_EQ(board.FindPart(fresh.Parts()[i].refDes), fresh.FindPart(fresh.Parts()[i].refDes));
    }
    ASSERT_EQ(board.Blocks().size(), fresh.Blocks().size());
    for (int i = 0; i < fresh.Blocks().size(); ++i) {
        const LayoutAttrBlock& mine = board.Blocks()[i];
        const LayoutAttrBlock& theirs = fresh.Blocks()[i];
        SCOPED_TRACE(theirs.name.toStdString());
        EXPECT_EQ(mine.owner, theirs.owner);
        EXPECT_EQ(mine.name, theirs.name);
        EXPECT_EQ(mine.header, theirs.header);
        EXPECT_EQ(mine.close, theirs.close);
        EXPECT_EQ(board.FindBlock(theirs.owner, theirs.name), fresh.FindBlock(theirs.owner, theirs.name));
        // The lowered name asks whether both indexes treat letter case alike. A block of "R1" is
        // looked up as "r1" here, and on boards with "r2" and "R2" both blocks lead to the same
        // question.
        EXPECT_EQ(board.FindBlock(theirs.owner, theirs.name.toLower()),
                  fresh.FindBlock(theirs.owner, theirs.name.toLower()));
        ASSERT_EQ(mine.attrs.size(), theirs.attrs.size());
        for (int a = 0; a < theirs.attrs.size(); ++a) {
            EXPECT_EQ(mine.attrs[a].line, theirs.attrs[a].line);
            EXPECT_EQ(mine.attrs[a].name, theirs.attrs[a].name);
            EXPECT_EQ(mine.attrs[a].value, theirs.attrs[a].value);
        }
    }
    // The lists are compared with their order, so an entry put in the right dictionary but at the
    // wrong place in the list fails too.
    EXPECT_EQ(board.DictionaryNames(), fresh.DictionaryNames());
    for (const QString& name : fresh.DictionaryNames())
        EXPECT_TRUE(board.HasDictionaryEntry(name.toUpper())) << name.toStdString();
    EXPECT_EQ(board.AssemblyOptionList(), fresh.AssemblyOptionList());

    // The lines the next edits go to: a dictionary entry, a block of each owner, a part.
    const auto next = [](LayoutBoard& b) {
        // The results of these calls are not looked at. A stale line number in the kept index
        // shows only in where the text lands, which the comparison of the bytes at the end
        // catches.
        b.AddDictionaryEntryFor(QStringLiteral("Checked Next"));
        b.SetAttr(O::PcbDefault, QString(), QStringLiteral("Checked"), QStringLiteral("1"));
        // The block for CHECKED1 is written before the part itself is added further down, so the
        // later edits also run on an index that the earlier ones have moved.
        b.SetAttr(O::Part, QStringLiteral("CHECKED1"), QStringLiteral("Checked"), QStringLiteral("1"));
        b.SetAttr(O::Decal, QStringLiteral("CHECKED1"), QStringLiteral("Checked"), QStringLiteral("1"));
        b.SetAttr(O::PartType, QStringLiteral("CHECKED1"), QStringLiteral("Checked"), QStringLiteral("1"));
        b.AddPart(QStringLiteral("CHECKED1"), QStringLiteral("RES-10K"));
    };
    // The edits go to copies. Callers go on using their board after this check, for instance to
    // compare its bytes, and must find it without the "Checked" lines.
    LayoutBoard mine = board;
    LayoutBoard theirs = fresh;
    next(mine);
    next(theirs);
    EXPECT_EQ(mine.Bytes(), theirs.Bytes());
}

struct BoardCase {
    const char* name;
    QByteArray bytes;
};

// The lines common to the built boards, ending inside the "*MISC*" section so that a dictionary or
// values can follow directly. "r2" and "R2" differ only in letter case, which gives each lookup by
// name two candidates.
const QStringList kHead = {"!PADS-POWERPCB-V10.0-MILS! DESIGN DATABASE ASCII FILE 1.0",
                           "*PARTTYPE*   ITEMS",
                           "",
                           "RES-10K R0805 I RES  1   0   0     0 Y",
                           "G 0 2",
                           "1.1.U 2.1.U ",
                           "",
                           "*PART*       ITEMS",
                           "",
                           "R1              RES-10K 1500 500 0.000 U N 0 -1 0 -1 0",
                           "r2              RES-10K 2500 800 180.000 U M 0 -1 0 -1 0",
                           "R2              RES-10K 2500 800 180.000 U M 0 -1 0 -1 0",
                           "",
                           "*MISC*      MISCELLANEOUS PARAMETERS",
                           ""};

// Boards with a dictionary in one or in two "*MISC*" sections, the attribute values before or
// after it, and none.
QList<BoardCase> Boards()
{
    const QStringList entry = {"ATTRIBUTE Value", "{", "TYPE FREETEXT N", "}"};
    // The three part blocks hold different values, 1K, 2K and 3K, so an edit that reaches the
    // block of "r2" instead of "R2" changes the bytes in a visible way. The last "}" closes the
    // values as a whole, the one before it the PCB DEFAULT block.
    const QStringList values = {"ATTRIBUTE VALUES", "{", "PART R1", "{", "Value 1K", "}", "PART r2", "{", "Value 2K",
                                "}", "PART R2", "{", "Value 3K", "}", "PCB DEFAULT", "{", "ASSEMBLY_OPTIONS V1,I", "}", "}"};
    const QStringList end = {"", "*END*     OF ASCII OUTPUT FILE"};
    // The entry is wrapped in the dictionary's own braces, which gives seven lines. The outer
    // lists are spelled as QStringList because a bare braced list cannot be an operand of +.
    const QStringList dictionary = QStringList{"ATTRIBUTES DICTIONARY", "{"} + entry + QStringList{"}"};
    // Used for the board with two dictionaries: the first holds the entry "Value", the second is
    // empty, so the kept index and the fresh read have to agree on which of them takes a new
    // entry.
    const QStringList secondMisc = {"", "*MISC*      MISCELLANEOUS PARAMETERS", ""};
    return {
        {"version 10 fixture", Fixture(QStringLiteral("pads/layout-board-v10.asc"))},
        {"nested list entries", Fixture(QStringLiteral("pads/layout-v10-nested.asc"))},
        {"no dictionary", Crlf(kHead + values + end)},
        {"values before the dictionary", Crlf(kHead + values + dictionary + end)},
        {"two dictionaries",
         Crlf(kHead + dictionary + secondMisc + QStringList{"ATTRIBUTES DICTIONARY", "{", "}"} + values + end)},
    };
}

// Each entry is added to each board alone, then several are added in one call. The kept index is
// checked after both, and the bytes are checked against a second way of reaching the same board.
TEST(LayoutBoardIndex, ADictionaryEntryAddedGivesTheIndexOfAFreshRead)
{
    // The order matters: the batch check below takes the first four as the entries that read back
    // whole. A new whole entry belongs before "never closed", with the 4 raised to match.
    const struct {
        const char* name;
        QStringList entry;
    } entries[] = {
        {"plain", {"ATTRIBUTE Cost", "{", "TYPE FREETEXT N", "INHERITANCE PART", "}"}},
        {"quoted name", {"ATTRIBUTE \"Part Number\"", "{", "TYPE FREETEXT N", "}"}},
        {"nested list", {"ATTRIBUTE Grade", "{", "TYPE LIST N", "{", "A", "B", "}", "INHERITANCE PART", "}"}},
        {"indented", {"  ATTRIBUTE Indented", "  {", "  TYPE FREETEXT N", "  }"}},
        // Entries that do not read back whole, each as the scan reads it.
        {"never closed", {"ATTRIBUTE Open", "{", "TYPE FREETEXT N"}},
        {"no brace", {"ATTRIBUTE Bare", "TYPE FREETEXT N", "}"}},
        {"closed twice", {"ATTRIBUTE Twice", "{", "}", "}"}},
        {"next entry inside", {"ATTRIBUTE Outer", "{", "TYPE LIST N", "{", "ATTRIBUTE Inner", "{", "}", "}", "}"}},
        {"a section inside", {"ATTRIBUTE Cut", "{", "*END*", "}"}},
    };
    for (const BoardCase& c : Boards()) {
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(c.name) + ", " + e.name);
            LayoutBoard board = LayoutBoard::Parse(c.bytes, QString()).value;
            // Without this check an unread fixture would go unnoticed, as two empty boards can
            // agree with each other.
            ASSERT_FALSE(board.Parts().isEmpty());
            board.AddDictionaryEntry(e.entry);
            ExpectIndexOfAFreshRead(board);
            // Added on a board read afresh, the entry gives the same bytes.
            LayoutBoard again = LayoutBoard::Parse(c.bytes, QString()).value;
            again.AddDictionaryEntry(e.entry);
            EXPECT_EQ(board.Bytes(), again.Bytes());
        }
        // Several at once stand as added one by one, whether all read back whole or one does not.
        for (const int count : {4, int(std::size(entries))}) {
            // A count of 4 takes "plain" to "indented"; the full count of 9 brings in the entries
            // that do not read back whole.
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " at once");
            QList<QStringList> some;
            LayoutBoard oneByOne = LayoutBoard::Parse(c.bytes, QString()).value;
            for (int i = 0; i < count; ++i) {
                some << entries[i].entry;
                // Each entry meets the board as the ones before it left it, so a broken entry can
                // change where the next one lands. The single call below has to reproduce that
                // too.
                oneByOne.AddDictionaryEntry(entries[i].entry);
            }
            LayoutBoard together = LayoutBoard::Parse(c.bytes, QString()).value;
            together.AddDictionaryEntries(some);
            EXPECT_EQ(together.Bytes(), oneByOne.Bytes());
            ExpectIndexOfAFreshRead(together);
        }
    }
}

LayoutAttrEdit Attr(O owner, const QString& ownerName, const QString& name, const QString& value)
{
    // The members are filled by position; the empty last one is the option token, which an
    // attribute edit does not use.
    return {LayoutAttrEdit::Attr, owner, ownerName, name, value, {}};
}

LayoutAttrEdit Option(const QString& refDes, const QString& text)
{
    // Only the first token split from the text is kept. value(0) gives a default token for text
    // that splits into none, where indexing would run out of range.
    return {LayoutAttrEdit::PartOption, LayoutAttrOwner::Part, refDes, {}, {}, SplitOptionTokens(text).value(0)};
}

// A batch of edits: values replaced and added, new blocks of every owner (several at one place),
// names that differ only in letter case (the lookups keep the first block of such names), option
// tokens; then one whose line would read as the "{" of a block.
TEST(LayoutBoardIndex, EditsTogetherGiveTheIndexOfAFreshRead)
{
    // The later edits meet what the earlier ones made: NEW1 gets "Value" 1 and, near the end,
    // "VALUE" 11, so the batch has to find its own new block and attribute, in another letter
    // case.
    const QList<LayoutAttrEdit> edits = {
        Attr(O::Part, "r1", "value", "12K"),       Attr(O::Part, "R1", "Part Number", "RC-1"),
        Attr(O::Part, "NEW1", "Value", "1"),       Attr(O::Part, "new2", "Value", "2"),
        Attr(O::Decal, "R0805", "Height", "1mm"),  Attr(O::Decal, "NEWDECAL", "Height", "2mm"),
        Attr(O::PartType, "RES-10K", "Cost", "1"), Attr(O::PartType, "NEWTYPE", "Cost", "2"),
        Attr(O::PcbDefault, "", "Project", "KV"),  Option("R1", "V1,S,RES-10K"),
        Option("NEW1", "V2,U"),                    Option("R2", "V1,U"),
        Attr(O::Part, "NEW1", "VALUE", "11"),      Attr(O::Part, "R2", "Value", "33K"),
    };
    // The second edit has "{" as its name and an empty value, so the line written for it looks
    // like an opening brace.
    const QList<LayoutAttrEdit> opening = {Attr(O::Part, "R1", "Note", "x"), Attr(O::Part, "R1", "{", "")};
    for (const BoardCase& c : Boards()) {
        for (const QList<LayoutAttrEdit>& batch : {edits, opening}) {
            // The size tells the batches apart: 2 for opening, 14 for the other. Adding an edit to
            // opening would send it to the full comparison instead.
            SCOPED_TRACE(std::string(c.name) + (batch.size() == 2 ? ", opening" : ""));
            LayoutBoard board = LayoutBoard::Parse(c.bytes, QString()).value;
            board.ApplyAttrEdits(batch);
            if (batch.size() == 2) {
                // The line reads as a block's "{": the board reads as a fresh read reads it.
                const PadsResult<LayoutBoard> fresh = LayoutBoard::Parse(board.Bytes(), QString());
                // The extra "{" has no closing partner, so the fresh read must report a fault.
                // Only the counts of blocks and parts are compared, and the full check with its
                // further edits is skipped.
                EXPECT_FALSE(fresh.status.ok);
                EXPECT_EQ(board.Blocks().size(), fresh.value.Blocks().size());
                EXPECT_EQ(board.Parts().size(), fresh.value.Parts().size());
                continue;
            }
            ExpectIndexOfAFreshRead(board);
        }
    }
}

// Dictionary entries taken into the pass of the edits give the board of the entries added first and
// the edits after them, whether the board takes them (it reads whole, with its dictionary and
// values, the entries whole) or not.
TEST(LayoutBoardIndex, EntriesWithTheEditsGiveTheEntriesThenTheEdits)
{
    const QStringList cost = {"ATTRIBUTE Cost", "{", "TYPE FREETEXT N", "}"};
    // The name is quoted for its blank. The edits and the lookup below use it without the quotes.
    const QStringList grade = {"ATTRIBUTE \"Grade Code\"", "{", "TYPE LIST N", "{", "A", "}", "}"};
    const QStringList open = {"ATTRIBUTE Open", "{", "TYPE FREETEXT N"};
    // "Cost" and "Grade Code" are the attributes whose entries come with the same call, so the
    // result depends on those entries counting as present before the edits are made. "Project" has
    // no entry among them.
    const QList<LayoutAttrEdit> edits = {Attr(O::Part, "r1", "Cost", "1"), Attr(O::Part, "NEW1", "Grade Code", "A"),
                                         Option("R2", "V1,U"), Attr(O::PcbDefault, "", "Project", "KV")};
    const QList<LayoutAttrEdit> opening = {Attr(O::Part, "R1", "{", "")};
    // The dictionary is there but empty, and no "ATTRIBUTE VALUES" follows it, so the edits find
    // no values to join.
    const QStringList noValues = {"!PADS-POWERPCB-V10.0-MILS! DESIGN DATABASE ASCII FILE 1.0", "*PART*       ITEMS", "",
                                  "R1              RES-10K 1500 500 0.000 U N 0 -1 0 -1 0", "",
                                  "*MISC*      MISCELLANEOUS PARAMETERS", "", "ATTRIBUTES DICTIONARY", "{", "}", "",
                                  "*END*     OF ASCII OUTPUT FILE"};
    QList<BoardCase> boards = Boards();
    boards.append({"dictionary without values", Crlf(noValues)});
    for (const BoardCase& c : boards) {
        // Three lists of entries, whole, one left open and none, meet three batches, which makes
        // nine runs on each board. The empty ones hold the single call to the plain calls even
        // when there is nothing to add or edit.
        for (const QList<QStringList>& entries : QList<QList<QStringList>>{{cost, grade}, {cost, open}, {}})
            for (const QList<LayoutAttrEdit>& batch : {edits, opening, QList<LayoutAttrEdit>{}}) {
                // Only opening has exactly one edit; edits has four and the last batch none.
                const bool opens = batch.size() == 1;
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(entries.size()) + " entries, "
                             + std::to_string(batch.size()) + " edits");
                LayoutBoard apart = LayoutBoard::Parse(c.bytes, QString()).value;
                // This order is the reference: entries first, then edits. Swapped, the edits would
                // meet a dictionary without the new entries.
                apart.AddDictionaryEntries(entries);
                apart.ApplyAttrEdits(batch);
                LayoutBoard together = LayoutBoard::Parse(c.bytes, QString()).value;
                together.ApplyAttrEdits(batch, entries);
                EXPECT_EQ(together.Bytes(), apart.Bytes());
                EXPECT_EQ(together.DictionaryNames(), apart.DictionaryNames());
                // The size is tested before entries[1] is read, since the last list is empty. The
                // full check is kept for whole entries without the "{" edit.
                if (!opens && entries.size() == 2 && entries[1] == grade) {
                    EXPECT_TRUE(together.HasDictionaryEntry(QStringLiteral("grade code")));
                    ExpectIndexOfAFreshRead(together);
                }
            }
    }
}

// Parts and entries added at once, many after the first, stand as added one by one.
TEST(LayoutBoardIndex, ManyLinesAddedAtOnceGiveTheIndexOfAFreshRead)
{
    for (const BoardCase& c : Boards()) {
        SCOPED_TRACE(c.name);
        QList<QPair<QString, QString>> parts;
        QList<QStringList> types;
        for (int k = 1; k <= 50; ++k) {
            parts << qMakePair(QStringLiteral("C%1").arg(k), QStringLiteral("RES-10K"));
            types << QStringList{QStringLiteral("CAP-%1 R0805 I CAP  1   0   0     0 Y").arg(k), QStringLiteral("G 0 2"),
                                 QStringLiteral("1.1.U 2.1.U ")};
        }
        LayoutBoard together = LayoutBoard::Parse(c.bytes, QString()).value;
        // The types go in before the parts. In the built boards their section stands above
        // "*PART*", so 50 types of three lines push the part lines down by 150, and AddParts has
        // to work from the moved lines.
        together.AddPartTypeEntries(types);
        together.AddParts(parts);
        ExpectIndexOfAFreshRead(together);
        LayoutBoard oneByOne = LayoutBoard::Parse(c.bytes, QString()).value;
        for (const QStringList& type : types)
            oneByOne.AddPartTypeEntry(type);
        for (const auto& [refDes, type] : parts)
            oneByOne.AddPart(refDes, type);
        // Both boards take types first and parts second, so a difference can come only from adding
        // at once.
        EXPECT_EQ(together.Bytes(), oneByOne.Bytes());
        // The last part added must be the last in the list and be found in lower case: a built
        // board starts with 3 parts, ends with 53, and "c50" gives 52.
        EXPECT_EQ(together.FindPart(QStringLiteral("c50")), together.Parts().size() - 1);
    }
}

} // namespace
