/*
 * Tests how the variants and part records of a board (source "Layout") are merged with those of
 * the variant manager (source "Logic"), and how the differences are reported. The merge has two
 * steps: VariantSumData makes one variant list, then VariantPartAdderN or the older
 * VariantPartAdder fits the records to it, with one item per variant in the list's order. The
 * lists passed first are changed in place, so the tests build fresh ones or copies where they need
 * the old state. The last tests cover parts and variants found on one side alone, and the report
 * file with its failures.
 */
#include "variants/model/basLayoutMerge.h"

#include "VariantLibrary.h"
#include "support/CodePageScope.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Name and revision in one text, so that a single comparison checks order, count and revision; a
// variant without a revision ends in the slash, as "ALPHA/".
QStringList Labels(const QList<VariantRec>& variants)
{
    QStringList out;
    for (const VariantRec& v : variants)
        out << v.Name + QLatin1Char('/') + v.Rev;
    return out;
}

// HasData is given apart from the part type because the merges treat them apart: an item may keep
// its part type and still have no data. SourceIndex stays at its default.
VariantItem Item(const QString& name, const QString& partType, bool hasData, const QString& source = {},
                 bool inBoth = false)
{
    VariantItem i;
    i.VariantName = name;
    i.PartType = partType;
    i.HasData = hasData;
    i.Source = source;
    i.InBoth = inBoth;
    return i;
}

// The source here is the record's own; its items carry theirs separately.
PartVarUpdate Record(const QString& refDes, const QList<VariantItem>& items, const QString& source = {})
{
    PartVarUpdate u;
    u.RefDes = refDes;
    u.Items = items;
    u.Source = source;
    return u;
}

// Reduces the records to their designators, to compare which parts a list holds and in what order.
QStringList RefDeses(const QList<PartVarUpdate>& list)
{
    QStringList out;
    for (const PartVarUpdate& u : list)
        out << u.RefDes;
    return out;
}

// The part type of an item whose part is not installed; such an item has data, unlike one that is
// as drawn.
const QString NI = QStringLiteral("-NI-");

} // namespace

TEST(LayoutMergeTest, VariantSumDataStartsWithTheSecondListAndKeepsTheFirstListsOwn)
{
    QList<VariantRec> first{Variant(QStringLiteral("ALPHA"), {}, QStringLiteral("Layout")),
                            Variant(QStringLiteral("BETA"), QStringLiteral("A"), QStringLiteral("Layout"))};
    QList<VariantRec> second{Variant(QStringLiteral("GAMMA"), {}, QStringLiteral("Logic")),
                             Variant(QStringLiteral("ALPHA"), {}, QStringLiteral("Logic"))};
    // GAMMA and ALPHA come from the second list in its order, then BETA is appended as the one
    // variant the second lacks.
    VariantSumData(first, second);
    EXPECT_EQ(Labels(first), (QStringList{QStringLiteral("GAMMA/"), QStringLiteral("ALPHA/"), QStringLiteral("BETA/A")}));
    // ALPHA stood in both lists, and the second's record won: its source changed from Layout to
    // Logic.
    EXPECT_EQ(first[1].Source, QStringLiteral("Logic"));
    EXPECT_TRUE(first[1].InBoth);
    EXPECT_FALSE(first[0].InBoth);
    EXPECT_FALSE(first[2].InBoth);
    EXPECT_EQ(first[2].Source, QStringLiteral("Layout"));
    // The second list is written to as well: its own ALPHA gets the mark, so a caller's list does
    // not come back as it went in.
    EXPECT_TRUE(second[1].InBoth);

    // All of the first in the second: a copy of the second.
    QList<VariantRec> sub{Variant(QStringLiteral("ALPHA"), {}, QStringLiteral("Layout"))};
    VariantSumData(sub, second);
    EXPECT_EQ(Labels(sub), Labels(second));
    EXPECT_EQ(sub[1].Source, QStringLiteral("Logic"));

    // An empty second leaves the first; an empty first becomes the second.
    QList<VariantRec> none;
    QList<VariantRec> kept = first;
    // `none` must stay empty here, since the next call uses it as an empty first list; had it
    // taken over the three variants, BETA would show up in the result below.
    VariantSumData(kept, none);
    EXPECT_EQ(Labels(kept), Labels(first));
    VariantSumData(none, second);
    EXPECT_EQ(Labels(none), Labels(second));

    // PROTO and Proto are two variants.
    QList<VariantRec> a{Variant(QStringLiteral("PROTO"))};
    QList<VariantRec> b{Variant(QStringLiteral("Proto"))};
    VariantSumData(a, b);
    // Names compare with case, so both stay, the second list's first, and neither is marked as
    // being in both.
    EXPECT_EQ(Labels(a), (QStringList{QStringLiteral("Proto/"), QStringLiteral("PROTO/")}));
    EXPECT_FALSE(a[0].InBoth);
}

// The variant list decides the result: ALPHA has no item and gets an empty one, BETA keeps its
// item but moves to second place, and OMEGA is dropped because no variant has that name.
TEST(LayoutMergeTest, VariantDataSyncGivesOneItemPerVariant)
{
    QList<VariantItem> items{Item(QStringLiteral("BETA"), NI, true, QStringLiteral("Layout")),
                             Item(QStringLiteral("OMEGA"), NI, true)};
    VariantRec alpha = Variant(QStringLiteral("ALPHA"), {}, QStringLiteral("Logic"));
    // 3 and 5 differ from the positions 0 and 1 in the list, so an index taken from the position
    // would be noticed.
    alpha.SourceIndex = 3;
    VariantRec beta = Variant(QStringLiteral("BETA"), {}, QStringLiteral("Logic"));
    beta.InBoth = true;
    beta.SourceIndex = 5;
    ASSERT_TRUE(VariantDataSync(items, {alpha, beta}));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].VariantName, QStringLiteral("ALPHA"));
    EXPECT_FALSE(items[0].HasData);
    EXPECT_TRUE(items[0].PartType.isEmpty());
    EXPECT_EQ(items[0].Source, QStringLiteral("Logic"));
    EXPECT_EQ(items[0].SourceIndex, 3);
    EXPECT_EQ(items[1].VariantName, QStringLiteral("BETA"));
    EXPECT_EQ(items[1].PartType, NI);
    EXPECT_TRUE(items[1].HasData);
    EXPECT_TRUE(items[1].InBoth);
    // Part type and data stay the item's own, while source, index and the mark for both sides are
    // taken from the variant: BETA came in as Layout and leaves as Logic.
    EXPECT_EQ(items[1].Source, QStringLiteral("Logic"));
    EXPECT_EQ(items[1].SourceIndex, 5);
}

// Variants after VariantSumData: the manager's PROTO (in both), SERIES (manager only), and the
// board-only BOARD.
class MergeFixture : public ::testing::Test {
protected:
    QList<VariantRec> variants;
    void SetUp() override
    {
        // InBoth is set by hand, as VariantSumData would have left it, so these tests do not
        // depend on that function.
        VariantRec proto = Variant(QStringLiteral("PROTO"), {}, QStringLiteral("Logic"));
        proto.InBoth = true;
        variants = {proto, Variant(QStringLiteral("SERIES"), {}, QStringLiteral("Logic")),
                    Variant(QStringLiteral("BOARD"), {}, QStringLiteral("Layout"))};
    }
    // Board records: R1 (both sides), R2 (board only).
    QList<PartVarUpdate> Board() const
    {
        // Neither record has an item for SERIES, so the merge has to add one to reach three items.
        return {Record(QStringLiteral("R1"), {Item(QStringLiteral("PROTO"), NI, true), Item(QStringLiteral("BOARD"), NI, true)},
                       QStringLiteral("Layout")),
                Record(QStringLiteral("R2"), {Item(QStringLiteral("PROTO"), QStringLiteral("SUB"), true),
                                              Item(QStringLiteral("BOARD"), NI, true)},
                       QStringLiteral("Layout"))};
    }
    // Manager records: R1 and R3 (manager only).
    QList<PartVarUpdate> Manager() const
    {
        // R1 disagrees with the board on PROTO: as drawn here, not installed there. That shows
        // whose item wins.
        return {Record(QStringLiteral("R1"), {Item(QStringLiteral("PROTO"), {}, false), Item(QStringLiteral("SERIES"), QStringLiteral("ALT"), true)},
                       QStringLiteral("Logic")),
                Record(QStringLiteral("R3"), {Item(QStringLiteral("PROTO"), NI, true), Item(QStringLiteral("SERIES"), {}, false)},
                       QStringLiteral("Logic"))};
    }
};

TEST_F(MergeFixture, TheNewMergeTakesTheManagersItemsButForBoardOnlyVariants)
{
    QList<PartVarUpdate> board = Board();
    QList<PartVarUpdate> manager = Manager();
    // Items follow the fixture's variants from here on: 0 is PROTO, 1 is SERIES, 2 is BOARD.
    ASSERT_TRUE(VariantPartAdderN(board, manager, variants));
    EXPECT_EQ(RefDeses(board), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    for (const PartVarUpdate& u : board)
        ASSERT_EQ(u.Items.size(), 3) << u.RefDes.toStdString();
    // R1: the manager's PROTO (as drawn) and SERIES, the board's BOARD.
    EXPECT_FALSE(board[0].Items[0].HasData);
    EXPECT_EQ(board[0].Items[1].PartType, QStringLiteral("ALT"));
    EXPECT_EQ(board[0].Items[2].PartType, NI);
    // The board's item was built without a source, so the merge has filled this in.
    EXPECT_EQ(board[0].Items[2].Source, QStringLiteral("Layout"));
    // R2, board only: its record, aligned.
    EXPECT_EQ(board[1].Items[0].PartType, QStringLiteral("SUB"));
    // SERIES is the manager's variant and the board had no item for it, so R2 gets one without
    // data.
    EXPECT_FALSE(board[1].Items[1].HasData);
    EXPECT_EQ(board[1].Items[2].PartType, NI);
    // R3, manager only: appended after the board's records.
    EXPECT_EQ(board[2].Items[0].PartType, NI);
    EXPECT_EQ(board[2].Source, QStringLiteral("Logic"));

    // The empty cases.
    QList<PartVarUpdate> empty;
    QList<PartVarUpdate> b2 = Board();
    // False tells that one side was empty and nothing was merged; the board's two records stay.
    EXPECT_FALSE(VariantPartAdderN(b2, empty, variants));
    EXPECT_EQ(b2.size(), 2);
    QList<PartVarUpdate> m2 = Manager();
    // False again, yet the first list has changed: it now holds the manager's records. The result
    // alone does not tell whether the list was touched.
    EXPECT_FALSE(VariantPartAdderN(empty, m2, variants));
    EXPECT_EQ(RefDeses(empty), (QStringList{QStringLiteral("R1"), QStringLiteral("R3")}));
}

// Differs from the new merge in R2, the part the manager lacks: there its PROTO item keeps its
// data, here it loses it.
TEST_F(MergeFixture, TheOldMergeMarksBoardOnlyPartsAsDrawnAndAppendsManagerOnlyParts)
{
    QList<PartVarUpdate> board = Board();
    QList<PartVarUpdate> manager = Manager();
    ASSERT_TRUE(VariantPartAdder(board, manager, variants));
    EXPECT_EQ(RefDeses(board), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    // R1 as in the new merge.
    EXPECT_FALSE(board[0].Items[0].HasData);
    EXPECT_EQ(board[0].Items[1].PartType, QStringLiteral("ALT"));
    EXPECT_EQ(board[0].Items[2].PartType, NI);
    // R2: no data in the manager's variants, the part type left; BOARD unchanged.
    EXPECT_FALSE(board[1].Items[0].HasData);
    // The part type outlives the data, so a filled PartType does not show that an item has data;
    // HasData does.
    EXPECT_EQ(board[1].Items[0].PartType, QStringLiteral("SUB"));
    EXPECT_FALSE(board[1].Items[1].HasData);
    EXPECT_TRUE(board[1].Items[2].HasData);
    EXPECT_EQ(board[1].Items[2].PartType, NI);
    // R3, only in the manager: appended, its not-installed state kept.
    ASSERT_EQ(board[2].Items.size(), 3);
    EXPECT_EQ(board[2].Items[0].PartType, NI);
    EXPECT_TRUE(board[2].Items[0].HasData);
}

TEST_F(MergeFixture, TheOldMergeAppendsEachDesignatorTheBoardLacksOnceWithItsFirstRecord)
{
    // Designators compare exactly: "r1" is not the board's "R1".
    QList<PartVarUpdate> board{Record(QStringLiteral("R1"), {}, QStringLiteral("Layout"))};
    QList<PartVarUpdate> manager{Record(QStringLiteral("R5"), {}, QStringLiteral("first")),
                                 Record(QStringLiteral("R1"), {}, QStringLiteral("m1")),
                                 Record(QStringLiteral("r1"), {}, QStringLiteral("lower")),
                                 Record(QStringLiteral("R5"), {}, QStringLiteral("second")),
                                 Record(QStringLiteral("R1"), {}, QStringLiteral("m1 again"))};
    // The five manager records add two parts: R5 from its first record, then "r1". Both R1 records
    // are passed over, and so is the second R5. The differing sources show which record was taken.
    ASSERT_TRUE(VariantPartAdder(board, manager, variants));
    EXPECT_EQ(RefDeses(board), (QStringList{QStringLiteral("R1"), QStringLiteral("R5"), QStringLiteral("r1")}));
    EXPECT_EQ(board[0].Source, QStringLiteral("Layout"));
    EXPECT_EQ(board[1].Source, QStringLiteral("first"));
    EXPECT_EQ(board[2].Source, QStringLiteral("lower"));
}

TEST(LayoutMergeTest, MissingPartsAreListedInRecordOrderAndRemoved)
{
    DesignPartRec r2;
    r2.RefDes = QStringLiteral("R2");
    QStringList missing{QStringLiteral("kept")};
    // With no records nothing can be missing, so the answer is true and the caller's list keeps
    // what it held.
    EXPECT_TRUE(CheckVarPartsInLayout({r2}, {}, missing));
    EXPECT_EQ(missing, QStringList{QStringLiteral("kept")});

    QList<PartVarUpdate> list{Record(QStringLiteral("R9"), {}), Record(QStringLiteral("R2"), {}),
                              Record(QStringLiteral("R1"), {}), Record(QStringLiteral("r2"), {})};
    // Emptied first, so that the list compared below holds this call's finds alone.
    missing.clear();
    // False means that parts are missing. The layout has R2 alone, and "r2" counts as another part
    // because case matters.
    EXPECT_FALSE(CheckVarPartsInLayout({r2}, list, missing));
    EXPECT_EQ(missing, (QStringList{QStringLiteral("R9"), QStringLiteral("R1"), QStringLiteral("r2")}));
    // Removal compares exactly too: "r2" goes and "R2" stays.
    RemoveMissingVarParts(list, missing);
    EXPECT_EQ(RefDeses(list), QStringList{QStringLiteral("R2")});
    RemoveMissingVarParts(list, {QStringLiteral("R2")});
    EXPECT_TRUE(list.isEmpty());
}

TEST(LayoutMergeTest, LayoutOnlyVariantsAreLabelledWithAnUnderscore)
{
    QStringList labels{QStringLiteral("kept")};
    // No layout variants, so nothing is found and the label already in the list stays.
    EXPECT_FALSE(GetLayoutOnlyVariants({}, {Variant(QStringLiteral("A"))}, labels));
    EXPECT_EQ(labels.size(), 1);
    labels.clear();
    // A is known to the other list and left out. PROTO with revision 2 becomes "PROTO_2"; without
    // a revision the name stands alone, with no underscore.
    EXPECT_TRUE(GetLayoutOnlyVariants({Variant(QStringLiteral("PROTO"), QStringLiteral("2")), Variant(QStringLiteral("A")),
                                       Variant(QStringLiteral("PROTO"))},
                                      {Variant(QStringLiteral("A"))}, labels));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("PROTO_2"), QStringLiteral("PROTO")}));
    labels.clear();
    EXPECT_FALSE(GetLayoutOnlyVariants({Variant(QStringLiteral("A"))}, {Variant(QStringLiteral("A"))}, labels));
}

TEST(LayoutMergeTest, ShowReportLinesWritesTheReportWithCrLfAndOpensIt)
{
    ScriptedDesktop desktop;
    const QString path = ReportLinesPath();
    // A report left by an earlier run would make the check for a missing file below fail.
    QFile::remove(path);
    // No lines count as success: no file is written and nothing is opened.
    EXPECT_TRUE(ShowReportLines({}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(desktop.Opened().isEmpty());

    // The opening is scripted before the call that causes it; the text is part of the path
    // expected.
    desktop.Expect(QStringLiteral("$$$krvreport.txt"));
    ASSERT_TRUE(ShowReportLines({QStringLiteral("R1\tfirst line"), QStringLiteral("R2\tsecond")}));
    // Two forms are accepted, since TEMP may be written in another way than its absolute path.
    EXPECT_TRUE(path.startsWith(QDir(qEnvironmentVariable("TEMP")).absolutePath()) || path.startsWith(qEnvironmentVariable("TEMP")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read without text mode, so the carriage returns show. The last line ends in CR LF too, and
    // the tab inside a line is kept.
    EXPECT_EQ(f.readAll(), QByteArrayLiteral("R1\tfirst line\r\nR2\tsecond\r\n"));
    f.close();

    desktop.Expect(QStringLiteral("$$$krvreport.txt"));
    ASSERT_TRUE(ShowReportLines({QStringLiteral("short")}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The shorter report replaces the longer one whole, with no rest of the old text behind it.
    EXPECT_EQ(f.readAll(), QByteArrayLiteral("short\r\n"));
    f.close();
    EXPECT_EQ(desktop.Opened().size(), 2);

    // Opening refused, writing impossible, a text the code page cannot hold: false, each said once
    // in a box; nothing is opened after a failed write, and the refused text leaves the report as it
    // was.
    ScriptedMessageBox boxes;
    // The false makes the scripted desktop refuse this opening; the report has been written by
    // then, as the "x" read back further down shows.
    desktop.Expect(QString(), false);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Cannot open \""));
    EXPECT_FALSE(ShowReportLines({QStringLiteral("x")}));
    {
        CodePageScope page(QStringLiteral("windows-1252"));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("The character \"\u03A9\" in \"R1\t\u03A9\" (line 2)"));
        EXPECT_FALSE(ShowReportLines({QStringLiteral("first"), QStringLiteral("R1\t\u03A9")}));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Still the report of the refused opening: not even "first", which the code page can hold,
        // was written.
        EXPECT_EQ(f.readAll(), QByteArrayLiteral("x\r\n"));
        f.close();
    }
    // Saved because the variable belongs to the whole process; it is put back right after the
    // call, before the tests that follow could use the bad folder.
    const QByteArray temp = qgetenv("TEMP");
    qputenv("TEMP", QByteArrayLiteral("/nonexistent/korvane-test-folder"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to write report."));
    EXPECT_FALSE(ShowReportLines({QStringLiteral("x")}));
    qputenv("TEMP", temp);
    EXPECT_EQ(desktop.Pending(), 0);
    // Two openings that worked and the refused one, which counts as well; the two failed writes
    // added none.
    EXPECT_EQ(desktop.Opened().size(), 3);
    // One box for each of the three failures: opening, code page and writing.
    EXPECT_EQ(boxes.Count(), 3);
}
