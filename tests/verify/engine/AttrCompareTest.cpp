/*
 * Checks the comparison behind verification from the inside out: two attribute values, two
 * attribute lists, two item lists, and finally the result sets that are merged and searched
 * afterwards. Small helpers build entries, items and results in memory, and pair lists are
 * rendered as short texts such as "A:2 B:0", so one string comparison covers names, states and
 * order together. The design stands on the first side and the library on the second, and the sides
 * are not interchangeable: decal lists, missing entries and unmatched items are treated
 * differently on each. Counts stored beside lists are checked against them, because the records
 * carry both.
 */
#include "verify/engine/AttrCompare.h"

#include "verify/engine/VerifyLibrary.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Attr;

// Keeps the given order and any duplicate names, which the pairing tests depend on. The texts are
// read as UTF-8 so that names such as "HÖHE" survive. Entries made here are plain attributes even
// when named "Decal"; a decal list has to come from DecalListEntry.
QList<NameValueRec> Attrs(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    QList<NameValueRec> list;
    for (const auto& [name, value] : entries)
        list.append(Attr(QString::fromUtf8(name), QString::fromUtf8(value)));
    return list;
}

// "Name:State" per pair, the name of whichever side the pair has.
QString Pairs(const CompareResultRec& result)
{
    QStringList out;
    // When both sides have a name the first side's spelling is shown, so "VALUE" paired with
    // "Value" prints as "VALUE:1". The numbers are 0 for equal, 1 for differing values, 2 for
    // first side only and 3 for second side only.
    for (const AttrPairRec& p : result.Pairs)
        out << (p.First.Name.isEmpty() ? p.Second.Name : p.First.Name) + QLatin1Char(':') + QString::number(p.State);
    return out.join(QLatin1Char(' '));
}

// Pairs come in the order of the first list, followed by the second-only entries in the order of
// the second. For abc against bcd, A has no partner (2), B is equal (0), C is 3 against 4 (1), and
// D is left over from the second list (3).
TEST(CompareAttrArrays, PairsByNameInTheOrderOfBothLists)
{
    const QList<NameValueRec> abc = Attrs({{"A", "1"}, {"B", "2"}, {"C", "3"}});
    const QList<NameValueRec> bcd = Attrs({{"B", "2"}, {"C", "4"}, {"D", "5"}});
    const struct {
        const char* what;
        QList<NameValueRec> first;
        QList<NameValueRec> second;
        // Leaves equal pairs out of the list, so B:0 disappears while the one-sided A:2 and D:3
        // stay.
        bool onlyDifferences;
        // Works differently on each side: a first-only entry is dropped whatever its value, as A
        // with "1" is, while a second-only entry is dropped when its value is empty. D with "5"
        // therefore still appears as D:3, but D with "" does not.
        bool regardMissingAsEmpty;
        const char* pairs;
        // One-sided pairs count as differences too, but an entry dropped under missing as empty
        // does not: a lone A gives true without that flag and false with it.
        bool anyDifference;
    } cases[] = {
        {"neither flag", abc, bcd, false, false, "A:2 B:0 C:1 D:3", true},
        {"only differences", abc, bcd, true, false, "A:2 C:1 D:3", true},
        {"missing as empty", abc, bcd, false, true, "B:0 C:1 D:3", true},
        {"missing as empty: an empty second-only value is no pair", abc, Attrs({{"B", "2"}, {"D", ""}}), false, true,
         "B:0", false},
        {"both empty", {}, {}, false, false, "", false},
        {"names meet in any case, values do not", Attrs({{"VALUE", "10K"}}), Attrs({{"Value", "10k"}}), false, false,
         "VALUE:1", true},
        // As the back end tells attributes apart: "HÖHE" and "Höhe" are two, each on one side only.
        {"a capital with an accent is another letter", Attrs({{"HÖHE", "1"}}), Attrs({{"Höhe", "1"}}), false, false,
         "HÖHE:2 Höhe:3", true},
        {"values are not trimmed", Attrs({{"Value", "10k "}}), Attrs({{"Value", "10k"}}), false, false, "Value:1", true},
        {"a second-only entry without a name is no pair", Attrs({{"A", "1"}}), Attrs({{"A", "1"}, {"", "x"}}), false,
         false, "A:0", false},
        {"only differences of equal lists", abc, abc, true, false, "", false},
        {"a left-out equal pair beside a difference", abc, Attrs({{"A", "1"}, {"B", "2"}, {"C", "9"}}), true, false,
         "C:1", true},
        {"an unmatched first entry gives exactly one pair", Attrs({{"A", "1"}}), {}, false, false, "A:2", true},
        {"an unmatched first entry under missing as empty", Attrs({{"A", "1"}}), {}, false, true, "", false},
    };
    for (const auto& c : cases) {
        const CompareResultRec result = CompareAttrArrays(c.first, c.second, c.onlyDifferences, c.regardMissingAsEmpty);
        EXPECT_EQ(Pairs(result).toStdString(), c.pairs) << c.what;
        EXPECT_EQ(result.PairCount, result.Pairs.size()) << c.what;
        EXPECT_EQ(result.AnyDifference, c.anyDifference) << c.what;
        // Comparing two attribute lists knows nothing of the items that own them, so the key, name
        // and key-pair fields stay empty here; CompareItemLists is what fills them.
        EXPECT_TRUE(result.FirstKey.isEmpty() && result.FirstName.isEmpty() && result.KeyPairs.isEmpty()) << c.what;
    }
}

// The lookup takes the first entry of that name and does not use it up. Were the last one taken,
// TOL would meet 9% and give 1 instead of 0; were entries used up, TOL would meet 9% as well.
TEST(CompareAttrArrays, DuplicateFirstNamesShareTheirSecondEntry)
{
    const CompareResultRec result =
        CompareAttrArrays(Attrs({{"Tol", "1%"}, {"TOL", "5%"}}), Attrs({{"tol", "5%"}, {"Tol", "9%"}}), false, false);
    // Both pair with the first "tol" of the second list; neither second entry is second-only.
    EXPECT_EQ(Pairs(result), QStringLiteral("Tol:1 TOL:0"));
    // Stops the test here if the count is wrong, since the at() calls below need both pairs to
    // exist.
    ASSERT_EQ(result.Pairs.size(), 2);
    // The state alone can't prove the partner for this pair, as 1% differs from both 5% and 9%;
    // the carried value does.
    EXPECT_EQ(result.Pairs.at(0).Second.Value, QStringLiteral("5%"));
    EXPECT_EQ(result.Pairs.at(1).Second.Value, QStringLiteral("5%"));
}

// A pair holds each side's full entry, not just name and value, so code working on the result can
// still reach the source name, the spare text and the table index.
TEST(CompareAttrArrays, PairsCarryTheWholeEntries)
{
    NameValueRec first = Attr(QStringLiteral("Value"), QStringLiteral("1"));
    first.SourceName = QStringLiteral("\"Value\"");
    first.Spare = QStringLiteral("mark");
    first.AttrTableIdx = 4;
    NameValueRec second = Attr(QStringLiteral("VALUE"), QStringLiteral("2"));
    second.Spare = QStringLiteral("lib");
    // The extra "Only" entry has no counterpart in the first list, which produces the second-only
    // pair examined at the end.
    const CompareResultRec result = CompareAttrArrays({first}, {second, Attr("Only", "x")}, false, false);
    ASSERT_EQ(result.Pairs.size(), 2);
    const AttrPairRec& pair = result.Pairs.at(0);
    EXPECT_EQ(pair.First.SourceName, first.SourceName);
    EXPECT_EQ(pair.First.Spare, first.Spare);
    EXPECT_EQ(pair.First.AttrTableIdx, 4);
    EXPECT_EQ(pair.Second.Name, QStringLiteral("VALUE"));
    EXPECT_EQ(pair.Second.Spare, QStringLiteral("lib"));
    EXPECT_EQ(pair.FirstState, 0);
    // The second-only pair has an empty first entry.
    EXPECT_TRUE(result.Pairs.at(1).First.Name.isEmpty() && result.Pairs.at(1).First.Value.isEmpty());
    EXPECT_EQ(result.Pairs.at(1).State, kPairSecondOnly);
}

// For decal-list entries the values are split at ":" and the pair is equal when each piece of the
// first is among the pieces of the second, in any order. Swapping the arguments can change the
// answer: "SO8" against "SO8:SO8W" is equal, "SO8:TSSOP8" against "SO8" is not. Pieces are matched
// exactly, with no trimming or case folding.
TEST(CompareAttrValues, DecalListsAndPlainText)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
        int state;
    } cases[] = {
        {"Decal", "SO8", "SO8:SO8W", kPairEqual},
        {"Decal", "SO8W", "SO8", kPairDiffers},
        {"Decal", "", "SO8", kPairDiffers},
        {"Decal", "SO8", "", kPairDiffers},
        {"Decal", "", "", kPairEqual},
        // Several design decals: equal only when the library allows every one.
        {"Decal", "SO8:SO8W", "SO8W:SO8:DIP8", kPairEqual},
        {"Decal", "SO8:TSSOP8", "SO8", kPairDiffers},
        {"Decal", "so8", "SO8", kPairDiffers},
        {"Decal", "SO8 ", "SO8", kPairDiffers},
        // Empty pieces of a value that is not empty count as pieces.
        {"Decal", "SO8:", ":SO8", kPairEqual},
        {"Decal", "SO8:", "SO8", kPairDiffers},
        // Only the run's own decal-list entries hold decal lists: attributes named "Decal" in any case
        // compare as text.
        {"DECAL", "SO8", "SO8:SO8W", kPairDiffers},
        {"decal", "SO8", "SO8", kPairEqual},
        {"Value", "2.54", "2.540", kPairDiffers},
        {"Value", "10k", "10k", kPairEqual},
    };
    for (const auto& c : cases) {
        // The exact spelling "Decal" in the table selects a decal-list entry for both sides;
        // "DECAL" and "decal" rows become ordinary attributes. QByteArray is used because
        // comparing two char pointers would compare addresses.
        const bool own = QByteArray(c.name) == "Decal";
        const AttrPairRec pair = own ? CompareAttrValues(DecalListEntry(c.first), DecalListEntry(c.second))
                                     : CompareAttrValues(Attr(c.name, c.first), Attr(c.name, c.second));
        EXPECT_EQ(pair.State, c.state) << c.name << " '" << c.first << "' against '" << c.second << "'";
        // Splitting a decal list must not alter what is reported: both original texts come back
        // unchanged.
        EXPECT_EQ(pair.First.Value, QString::fromUtf8(c.first));
        EXPECT_EQ(pair.Second.Value, QString::fromUtf8(c.second));
    }
}

// The library's own entry stands last so that a search by name alone would hit the attribute
// first. In the "exactly Decal" case that would set R0805 against R0603 and give "Decal:1 Decal:0"
// instead of two equal pairs.
TEST(CompareAttrArrays, TheDecalListEntryPairsOnlyWithTheOtherSidesOwn)
{
    // Design first (the run's entry leads), library second (the run's entry closes the list).
    const struct {
        const char* what;
        QList<NameValueRec> first;
        QList<NameValueRec> second;
        const char* pairs;
        const char* libraryDecal; // the second value of the decal-list pair
    } cases[] = {
        {"same decal, DECAL attribute on both sides",
         {DecalListEntry("R0805"), Attr("DECAL", "size 0805")},
         {Attr("DECAL", "size 0805"), DecalListEntry("R0805:R0805W")}, "Decal:0 DECAL:0", "R0805:R0805W"},
        {"differing decal, DECAL attribute on both sides",
         {DecalListEntry("R0603"), Attr("DECAL", "size 0805")},
         {Attr("DECAL", "size 0805"), DecalListEntry("R0805")}, "Decal:1 DECAL:0", "R0805"},
        {"same decal, differing decal attribute",
         {DecalListEntry("R0805"), Attr("decal", "size 0805")},
         {Attr("DECAL", "size 0603"), DecalListEntry("R0805")}, "Decal:0 decal:1", "R0805"},
        {"an attribute named exactly Decal",
         {DecalListEntry("R0805"), Attr("Decal", "R0603")},
         {Attr("Decal", "R0603"), DecalListEntry("R0805")}, "Decal:0 Decal:0", "R0805"},
    };
    for (const auto& c : cases) {
        const CompareResultRec result = CompareAttrArrays(c.first, c.second, false, false);
        EXPECT_EQ(Pairs(result), QString::fromUtf8(c.pairs)) << c.what;
        ASSERT_FALSE(result.Pairs.isEmpty()) << c.what;
        const AttrPairRec& own = result.Pairs.first();
        // The rendered text can't tell a decal-list entry from an attribute named "Decal", so the
        // kind of both sides is checked separately.
        EXPECT_TRUE(IsDecalListEntry(own.First) && IsDecalListEntry(own.Second)) << c.what;
        EXPECT_EQ(own.Second.Value, QString::fromUtf8(c.libraryDecal)) << c.what;
    }
}

// Sets the attribute count along with the list. Source, Extra2 and the key pairs with their count
// keep their defaults unless the caller fills them.
CompareRec Item(const QString& key, const QString& name, const QList<NameValueRec>& attrs)
{
    CompareRec item;
    item.Key = key;
    item.ItemName = name;
    item.Attributes = attrs;
    item.AttrCount = attrs.size();
    return item;
}

// Five design items meet four library items, one design item per situation: a match with a
// difference (U1), an unknown key (U2), an empty key (U3), an equal match (C1) and a key in
// another letter case (U4).
class CompareItemListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CompareRec u1 = Item("IC-SO8", "U1", Attrs({{"Value", "1"}}) << DecalListEntry("SO8"));
        u1.Source = QStringLiteral("PowerLogic");
        u1.KeyPairs = Attrs({{"parttype", "IC-SO8"}, {"decal", "SO8"}});
        // Deliberately lower than the two entries in the list, to show that the count decides how
        // many key pairs are copied.
        u1.KeyPairCount = 1;
        u1.Extra2 = QStringLiteral("SO8");
        CompareRec u2 = Item("NOT-IN-LIB", "U2", Attrs({{"Value", "1"}}));
        u2.KeyPairs = Attrs({{"parttype", "NOT-IN-LIB"}, {"decal", "X"}});
        u2.KeyPairCount = 2;
        u2.Extra2 = QStringLiteral("X");
        // U3's empty key has an equally empty key waiting in the library list, so plain equality
        // would match them; the tests expect U3 to stay unmatched.
        m_design = {u1, u2, Item("", "U3", Attrs({{"Value", "1"}})), Item("CAP", "C1", Attrs({{"Value", "1n"}})),
                    Item("ic-so8", "U4", Attrs({{"Value", "2"}}))};

        // Its Value differs from U1's, while the later IC-SO8 item has the same Value and no decal
        // list. Picking that later item would turn U1's pairs from "Value:1 Decal:0" into "Value:0
        // Decal:2".
        CompareRec ic = Item("IC-SO8", "Parttype", Attrs({{"Value", "2"}}) << DecalListEntry("SO8:SO8W"));
        ic.Source = QStringLiteral("Library");
        ic.KeyPairs = Attrs({{"parttype", "IC-SO8"}, {"decal", "SO8:SO8W"}});
        ic.KeyPairCount = 2;
        // A later item of the same key is never the partner.
        m_library = {ic, Item("CAP", "Parttype", Attrs({{"Value", "1n"}})),
                     Item("IC-SO8", "Parttype", Attrs({{"Value", "1"}})), Item("", "Parttype", {})};
    }

    QList<CompareRec> m_design;
    QList<CompareRec> m_library;
};

// There is one result per design item, in design order. Library items that no design item refers
// to produce no result, so the count is 5 although library entries are left over.
TEST_F(CompareItemListsTest, MatchesByKeyAndReportsTheUnmatched)
{
    const CompareResultSet set = CompareItemLists(m_design, m_library, "Logic", "Library", false, false, false);
    EXPECT_EQ(set.FirstWord, QStringLiteral("Logic"));
    EXPECT_EQ(set.SecondWord, QStringLiteral("Library"));
    ASSERT_EQ(set.Count, 5);
    ASSERT_EQ(set.Results.size(), set.Count);

    const CompareResultRec& u1 = set.Results.at(0);
    EXPECT_EQ(u1.FirstName, QStringLiteral("U1"));
    EXPECT_EQ(u1.SecondName, QStringLiteral("Parttype"));
    EXPECT_EQ(u1.FirstKey, QStringLiteral("IC-SO8"));
    EXPECT_EQ(u1.SecondKey, QStringLiteral("IC-SO8"));
    EXPECT_EQ(u1.FirstSource, QStringLiteral("PowerLogic"));
    EXPECT_EQ(u1.SecondSource, QStringLiteral("Library"));
    EXPECT_EQ(u1.SecondState, 0);
    EXPECT_EQ(Pairs(u1), QStringLiteral("Value:1 Decal:0"));
    // Comes from Extra2 of the design item.
    EXPECT_EQ(u1.Extra, QStringLiteral("SO8"));
    // The counted key pairs only: one of the design item, two of the library item.
    EXPECT_EQ(test::Joined(u1.KeyPairs), QStringLiteral("parttype=IC-SO8; parttype=IC-SO8; decal=SO8:SO8W"));
    // 1 counted pair from the design plus 2 from the library. Going by list sizes would give 4 and
    // let "decal=SO8" through.
    EXPECT_EQ(u1.KeyPairCount, 3);

    for (qsizetype i : {1, 2}) {
        const CompareResultRec& missing = set.Results.at(i);
        EXPECT_EQ(missing.SecondState, kSecondMissing) << i;
        EXPECT_TRUE(missing.Pairs.isEmpty()) << i;
        EXPECT_EQ(missing.PairCount, 0) << i;
        // An unmatched item does not count as a difference, so code looking for problems has to
        // check SecondState as well as AnyDifference.
        EXPECT_FALSE(missing.AnyDifference) << i;
        // FirstSource is empty because these design items were given no source, not because the
        // partner is missing.
        EXPECT_TRUE(missing.SecondKey.isEmpty() && missing.SecondName.isEmpty() && missing.FirstSource.isEmpty()) << i;
    }
    EXPECT_EQ(set.Results.at(1).FirstKey, QStringLiteral("NOT-IN-LIB"));
    EXPECT_EQ(test::Joined(set.Results.at(1).KeyPairs), QStringLiteral("parttype=NOT-IN-LIB; decal=X"));
    EXPECT_EQ(set.Results.at(1).KeyPairCount, 2);
    EXPECT_EQ(set.Results.at(1).Extra, QStringLiteral("X"));
    EXPECT_EQ(set.Results.at(2).FirstName, QStringLiteral("U3"));  // an empty key matches nothing

    EXPECT_EQ(Pairs(set.Results.at(3)), QStringLiteral("Value:0"));
    // Keys compare exactly: "ic-so8" is not "IC-SO8".
    EXPECT_EQ(set.Results.at(4).SecondState, kSecondMissing);
}

// C1 drops out as a whole because its single pair is equal. U2, U3 and U4 stay even though
// AnyDifference is false for the unmatched.
TEST_F(CompareItemListsTest, OnlyDifferencesKeepsTheUnmatched)
{
    const CompareResultSet set = CompareItemLists(m_design, m_library, "Logic", "Library", true, false, false);
    QStringList names;
    for (const CompareResultRec& r : set.Results)
        names << r.FirstName;
    EXPECT_EQ(names, (QStringList{"U1", "U2", "U3", "U4"}));
    EXPECT_EQ(set.Count, 4);
    // The flag also reaches inside a kept result: U1 loses its equal "Decal:0" pair.
    EXPECT_EQ(Pairs(set.Results.at(0)), QStringLiteral("Value:1"));
}

TEST_F(CompareItemListsTest, MatchByNameAndEmptyLists)
{
    CompareRec r0805 = Item("R0805", "R1 0", Attrs({{"Height", "1"}}));
    CompareRec libDecal = Item("R0805", "R1 0", Attrs({{"Height", "2"}}));
    // The last argument switches matching from key to item name. The first namesake wins despite
    // its other key, and as it has no attributes the pair is "Height:2"; matching by key would
    // have reached libDecal and given "Height:1".
    const CompareResultSet byName = CompareItemLists({r0805}, {Item("other", "R1 0", {}), libDecal}, "Layout", "Library",
                                                     false, false, true);
    ASSERT_EQ(byName.Count, 1);
    EXPECT_EQ(byName.Results.at(0).SecondKey, QStringLiteral("other"));
    EXPECT_EQ(Pairs(byName.Results.at(0)), QStringLiteral("Height:2"));

    const CompareResultSet noFirst = CompareItemLists({}, m_library, "Logic", "Library", false, false, false);
    EXPECT_EQ(noFirst.Count, 0);
    EXPECT_TRUE(noFirst.Results.isEmpty());

    // With nothing to compare against, all five design items are reported as missing, even when
    // just differences are asked for.
    const CompareResultSet noSecond = CompareItemLists(m_design, {}, "Logic", "Library", true, false, false);
    ASSERT_EQ(noSecond.Count, m_design.size());
    for (const CompareResultRec& r : noSecond.Results)
        EXPECT_EQ(r.SecondState, kSecondMissing);
}

CompareResultRec Named(const QString& first, const QString& second = QString(), const QString& key = QString())
{
    CompareResultRec r;
    r.FirstName = first;
    r.SecondName = second;
    r.FirstKey = key;
    return r;
}

// Count is stored separately from the list and has to agree with it, so hand-built sets go through
// here.
CompareResultSet SetOf(const QList<CompareResultRec>& results)
{
    CompareResultSet set;
    set.Results = results;
    set.Count = results.size();
    return set;
}

// A source result replaces the first target result with the same first name, in place; a second U2
// further down keeps its old key. Names are compared exactly, so "u1" is appended rather than
// replacing "U1", and the count goes from 3 to 5.
TEST(ResultSets, MergeReplacesByFirstNameOrAppends)
{
    CompareResultSet target = SetOf({Named("U1", {}, "a"), Named("U2", {}, "b"), Named("U2", {}, "c")});
    target.FirstWord = QStringLiteral("Logic");
    CompareResultSet source = SetOf({Named("U2", {}, "new"), Named("U9", {}, "added"), Named("u1", {}, "other case")});
    source.FirstWord = QStringLiteral("Layout");
    source.SecondWord = QStringLiteral("Library");
    MergeResultSets(source, target);
    QStringList keys;
    for (const CompareResultRec& r : target.Results)
        keys << r.FirstName + QLatin1Char('=') + r.FirstKey;
    EXPECT_EQ(keys, (QStringList{"U1=a", "U2=new", "U2=c", "U9=added", "u1=other case"}));
    EXPECT_EQ(target.Count, 5);
    // The side words are taken over from the source, overwriting "Logic" in the target.
    EXPECT_EQ(target.FirstWord, QStringLiteral("Layout"));
    EXPECT_EQ(target.SecondWord, QStringLiteral("Library"));
}

// Results are searched in order and either name may match, so "Parttype", the second name of two
// results, yields the first of them, k1.
TEST(ResultSets, FindByEitherNameExactly)
{
    const CompareResultSet set = SetOf({Named("U1", "Parttype", "k1"), Named("R5:B", "Parttype", "k2"), Named("", "SO8", "k3")});
    EXPECT_EQ(FindResultByName(set, "R5:B").FirstKey, QStringLiteral("k2"));
    EXPECT_EQ(FindResultByName(set, "Parttype").FirstKey, QStringLiteral("k1"));
    EXPECT_EQ(FindResultByName(set, "SO8").FirstKey, QStringLiteral("k3"));
    // A failed search returns an empty record instead of an error; callers can recognise it by its
    // empty names.
    const CompareResultRec none = FindResultByName(set, "u1");
    EXPECT_TRUE(none.FirstKey.isEmpty() && none.FirstName.isEmpty() && none.Pairs.isEmpty());
}

// A result contributes its second name when the first is empty, which is why "Parttype" never
// shows up here. A set whose results are all nameless gives a list with one empty string, whereas
// a set without results gives an empty list, so the list's size alone doesn't tell whether there
// are names.
TEST(ResultSets, PartNames)
{
    const struct {
        const char* what;
        CompareResultSet set;
        QStringList names;
    } cases[] = {
        {"empty set", CompareResultSet(), {}},
        {"first names, else second names, empty ones skipped",
         SetOf({Named("U1", "Parttype"), Named("", "SO8"), Named("", ""), Named("R5:B", "Parttype")}),
         {"U1", "SO8", "R5:B"}},
        {"no result has a name", SetOf({Named(""), CompareResultRec()}), {QString()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetResultPartNames(c.set), c.names) << c.what;
}

} // namespace
} // namespace korvane
