/*
 * Checks the helpers that treat string and number lists as arrays: inserting, removing, searching,
 * joining, subtracting and matching by pattern. Many of them change the list passed by reference,
 * and some also return it, so tests check the argument as well as the result. Searches differ in
 * whether they respect letter case and in which characters they read as wildcards, and the tables
 * keep these modes apart. Where a call reports a bad argument in a message box, a
 * ScriptedMessageBox is told the expected text and answer before the call and asked for the count
 * afterwards.
 */
#include "common/StringArrays.h"

#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;

namespace {

// Empty lists are written {} in the tables below, because L({""}) is a list holding one empty
// text.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out.append(QString::fromUtf8(s));
    return out;
}

// Entry i is the text N followed by i, so a position can be read from the text. The tests use
// 40000 entries, more than a signed 16-bit counter can reach.
QStringList Big(qsizetype n)
{
    QStringList out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(QStringLiteral("N%1").arg(i));
    return out;
}

} // namespace

TEST(SplitText, EmptyTextGivesNoPiecesAndEmptyPiecesAreKept)
{
    // An empty text gives an empty list, unlike QString::split, which by default gives one empty
    // piece. A lone separator does give two empty pieces, and an empty separator leaves the text
    // whole.
    EXPECT_TRUE(SplitText(QString(), QStringLiteral(",")).isEmpty());
    EXPECT_EQ(SplitText(QStringLiteral("a,,b,"), QStringLiteral(",")), L({"a", "", "b", ""}));
    EXPECT_EQ(SplitText(QStringLiteral(","), QStringLiteral(",")), L({"", ""}));
    EXPECT_EQ(SplitText(QStringLiteral("abc"), QStringLiteral(";")), L({"abc"}));
    EXPECT_EQ(SplitText(QStringLiteral("abc"), QString()), L({"abc"}));
}

TEST(AddToStringArray, InsertsByThePositionRules)
{
    // A position from 0 to the length inserts before that entry. Both -1 and a position past the
    // end append, while the lower value -5 inserts at the front. An empty list accepts all three
    // kinds.
    struct Case {
        QStringList list;
        qsizetype position;
        QStringList expected;
    } cases[] = {
        {L({"b", "c"}), 0, L({"x", "b", "c"})},
        {L({"b", "c"}), 1, L({"b", "x", "c"})},
        {L({"b", "c"}), 2, L({"b", "c", "x"})},
        {L({"b", "c"}), 9, L({"b", "c", "x"})},
        {L({"b", "c"}), -1, L({"b", "c", "x"})},
        {L({"b", "c"}), -5, L({"x", "b", "c"})},
        {{}, 0, L({"x"})},
        {{}, -5, L({"x"})},
        {{}, 7, L({"x"})},
    };
    for (Case& c : cases) {
        AddToStringArray(c.list, QStringLiteral("x"), c.position);
        EXPECT_EQ(c.list, c.expected) << "position " << c.position;
    }
}

TEST(AddToLongArray, InsertsByThePositionRules)
{
    QList<qint32> list;
    // The list grows as {5}, then {5, 7} because -1 appends, then {1, 5, 7} because -9 goes to the
    // front, then {1, 5, 6, 7} because 2 is an ordinary position.
    AddToLongArray(list, 5, 3);
    AddToLongArray(list, 7, -1);
    AddToLongArray(list, 1, -9);
    AddToLongArray(list, 6, 2);
    EXPECT_EQ(list, (QList<qint32>{1, 5, 6, 7}));
}

TEST(PrependToStringArray, KeepsEveryElementAndHonoursSkip)
{
    // The list starts with an empty text to show that such an entry is shifted along like the
    // others and not overwritten.
    QStringList list = L({"", "a", "b"});
    PrependToStringArray(list, QStringLiteral("x"), false);
    EXPECT_EQ(list, L({"x", "", "a", "b"}));
    // With the last argument true the call leaves the list as it was, so y does not appear.
    PrependToStringArray(list, QStringLiteral("y"), true);
    EXPECT_EQ(list, L({"x", "", "a", "b"}));
    QStringList empty;
    PrependToStringArray(empty, QStringLiteral("x"), false);
    EXPECT_EQ(empty, L({"x"}));
}

TEST(AddArrayToStringArray, MovesTheSourceIn)
{
    struct Case {
        QStringList target;
        qsizetype position;
        QStringList expected;
    } cases[] = {
        {L({"a", "b"}), 1, L({"a", "x", "y", "b"})},
        {L({"a", "b"}), 0, L({"x", "y", "a", "b"})},
        {L({"a", "b"}), -4, L({"x", "y", "a", "b"})},
        {L({"a", "b"}), 2, L({"a", "b", "x", "y"})},
        {L({"a", "b"}), -1, L({"a", "b", "x", "y"})},
        {L({"a", "b"}), 30, L({"a", "b", "x", "y"})},
    };
    for (Case& c : cases) {
        // The source is built anew in each round because the call empties it. Its entries keep
        // their own order, x before y, wherever they land.
        QStringList source = L({"x", "y"});
        AddArrayToStringArray(source, c.target, c.position);
        EXPECT_EQ(c.target, c.expected) << "position " << c.position;
        EXPECT_TRUE(source.isEmpty());
    }
}

TEST(AddArrayToStringArray, EmptyTargetCopiesAndEmptySourceChangesNothing)
{
    QStringList source = L({"x", "y"});
    QStringList target;
    AddArrayToStringArray(source, target, 3);
    EXPECT_EQ(target, L({"x", "y"}));
    // With an empty target the source is copied and keeps its entries, unlike the cases above. A
    // caller can't rely on the source being empty afterwards.
    EXPECT_EQ(source, L({"x", "y"}));

    QStringList none;
    AddArrayToStringArray(none, target, 0);
    EXPECT_EQ(target, L({"x", "y"}));
}

TEST(AppendArrayToArray, AppendsCopies)
{
    QStringList target;
    const QStringList source = L({"a", "b"});
    AppendArrayToArray(source, target);
    // The same source can be appended twice because it is not consumed, in contrast to
    // AddArrayToStringArray.
    AppendArrayToArray(source, target);
    AppendArrayToArray({}, target);
    EXPECT_EQ(target, L({"a", "b", "a", "b"}));
    EXPECT_EQ(source, L({"a", "b"}));
}

TEST(AddIfNew, ExactCompareAndResult)
{
    QStringList list;
    // The result tells whether the text was added. Abc and abc count as different texts for both
    // functions.
    EXPECT_TRUE(AddToArrayIfNew(QStringLiteral("Abc"), list));
    EXPECT_TRUE(AddStrIfNew(QStringLiteral("abc"), list));
    EXPECT_FALSE(AddToArrayIfNew(QStringLiteral("abc"), list));
    EXPECT_FALSE(AddStrIfNew(QStringLiteral("Abc"), list));
    EXPECT_EQ(list, L({"Abc", "abc"}));
    // The list is both changed and returned, so the second call finds d already there and returns
    // the same three entries.
    EXPECT_EQ(ArrayPlusItemIfNew(QStringLiteral("d"), list), L({"Abc", "abc", "d"}));
    EXPECT_EQ(ArrayPlusItemIfNew(QStringLiteral("d"), list), L({"Abc", "abc", "d"}));
    EXPECT_EQ(list, L({"Abc", "abc", "d"}));
}

TEST(AddToArrayIfNewByFewChars, ComparesThePrefixAndStoresTheWholeText)
{
    QStringList list = L({"R10"});
    // R12 and R10 agree in their first two characters, R1, so R12 is taken as present. C12 begins
    // with C1 and is added with its full text.
    EXPECT_EQ(AddToArrayIfNewByFewChars(QStringLiteral("R12"), list, 2), L({"R10"}));
    EXPECT_EQ(AddToArrayIfNewByFewChars(QStringLiteral("C12"), list, 2), L({"R10", "C12"}));
    // With a count of 0 the compared prefixes are empty and therefore equal, so nothing can be
    // added to a filled list. The empty list below has nothing to match and takes X.
    EXPECT_EQ(AddToArrayIfNewByFewChars(QStringLiteral("X"), list, 0), L({"R10", "C12"}));
    // A text shorter than n is compared whole.
    EXPECT_EQ(AddToArrayIfNewByFewChars(QStringLiteral("R"), list, 5), L({"R10", "C12", "R"}));
    QStringList empty;
    EXPECT_EQ(AddToArrayIfNewByFewChars(QStringLiteral("X"), empty, 0), L({"X"}));
}

TEST(AddToArrayIfNewByFewChars, NegativeCountIsRefusedWithABox)
{
    ScriptedMessageBox box;
    // The box must be scripted before the call that shows it.
    box.Expect(MsgAnswer::OK, QStringLiteral(" in function  'AddToArrayIfNewByFewChars'."));
    QStringList list = L({"R10"});
    EXPECT_EQ(AddToArrayIfNewByFewChars(QStringLiteral("C1"), list, -1), L({"R10"}));
    EXPECT_EQ(list, L({"R10"}));
    EXPECT_EQ(box.Count(), 1);
    EXPECT_TRUE(box.Last().text.startsWith(QStringLiteral("Error ")));
}

TEST(AddToLongArrayIfNew, AddsOnlyNewValues)
{
    QList<qint32> list;
    AddToLongArrayIfNew(3, list);
    AddToLongArrayIfNew(3, list);
    // -1 is an ordinary value here, not a mark for a missing one.
    AddToLongArrayIfNew(-1, list);
    EXPECT_EQ(list, (QList<qint32>{3, -1}));
}

TEST(AddAttrIfNew, KeyedByExactNameAndNamelessOnlyIntoAFilledList)
{
    QList<NameValueRec> list;
    // A record whose second field, the name, is empty is dropped while the list is empty. The same
    // kind of record is accepted further down, once the list has entries.
    AddAttrIfNew(NameValueRec{{}, {}, QStringLiteral("v"), {}, 0}, list);
    EXPECT_TRUE(list.isEmpty());

    AddAttrIfNew(NameValueRec{QStringLiteral("Tol."), QStringLiteral("Tol__"), QStringLiteral("5%"), {}, 2}, list);
    // Tol__ is already a key, so this record is dropped and the first one keeps its value, source
    // name and table index. The next record differs in case and is added.
    AddAttrIfNew(NameValueRec{{}, QStringLiteral("Tol__"), QStringLiteral("other"), {}, 0}, list);
    AddAttrIfNew(NameValueRec{{}, QStringLiteral("tol__"), QStringLiteral("lower"), {}, 0}, list);
    AddAttrIfNew(NameValueRec{{}, {}, QStringLiteral("nameless"), {}, 0}, list);
    // The nameless record before it now holds the empty key, so this one counts as a repeat and
    // the list stays at three.
    AddAttrIfNew(NameValueRec{{}, {}, QStringLiteral("second nameless"), {}, 0}, list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].Value, QStringLiteral("5%"));
    EXPECT_EQ(list[0].SourceName, QStringLiteral("Tol."));
    EXPECT_EQ(list[0].AttrTableIdx, 2);
    EXPECT_EQ(list[1].Value, QStringLiteral("lower"));
    EXPECT_EQ(list[2].Value, QStringLiteral("nameless"));
}

TEST(AddPairIfNew, NewOnlyWhenBothTextsDiffer)
{
    PairTable table = AddPairIfNew(QStringLiteral("a"), QStringLiteral("1"), {});
    table = AddPairIfNew(QStringLiteral("a"), QStringLiteral("1"), table);
    // A pair is left out only if one entry matches it in both texts. Sharing just the name, as
    // here, or just the content, as on the next call, still makes it new.
    table = AddPairIfNew(QStringLiteral("a"), QStringLiteral("2"), table);
    table = AddPairIfNew(QStringLiteral("b"), QStringLiteral("1"), table);
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[1].Name, QStringLiteral("a"));
    EXPECT_EQ(table[1].Content, QStringLiteral("2"));
    EXPECT_EQ(table[2].Name, QStringLiteral("b"));
}

TEST(Membership, CompareModes)
{
    const QStringList list = L({"ABC", "x", "x"});
    // With duplicates the first position is returned, so x is found at 1 and not at 2.
    EXPECT_EQ(IndexInStringArray(list, QStringLiteral("x")), 1);
    EXPECT_EQ(IndexInStringArray(list, QStringLiteral("abc")), -1);
    EXPECT_EQ(IndexInStringArray({}, QStringLiteral("x")), -1);
    EXPECT_FALSE(IsInStringArray(list, QStringLiteral("abc")));
    EXPECT_TRUE(IsInStringArray(list, QStringLiteral("ABC")));
    EXPECT_FALSE(IsInStringArray({}, QString()));
    // This search ignores case but still compares whole texts, so ab does not match ABC.
    EXPECT_TRUE(isStringFoundInStringArr(list, QStringLiteral("abc")));
    EXPECT_FALSE(isStringFoundInStringArr(list, QStringLiteral("ab")));
    EXPECT_FALSE(isStringFoundInStringArr({}, QStringLiteral("ab")));
}

TEST(Membership, LongListsAreSearchedWhole)
{
    const QStringList list = Big(40000);
    // The wanted texts sit at the very end, so a search that stopped early would miss them. The
    // wildcard entry is appended after the 40000 others for the same reason.
    EXPECT_TRUE(isStringFoundInStringArr(list, QStringLiteral("n39999")));
    EXPECT_EQ(IndexInStringArray(list, QStringLiteral("N39999")), 39999);
    EXPECT_TRUE(IsInArrayByCount(list, 39999, QStringLiteral("N39999")));
    EXPECT_TRUE(isStringFoundInStringArrWild(Big(40000) << QStringLiteral("Q*"), QStringLiteral("Q1")));
}

TEST(isStringFoundInStringArrWild, OnlyATrailingStarIsSpecial)
{
    // A trailing star turns the entry into a case-sensitive prefix test, and the star may stand
    // for no characters, so R* accepts R. A star elsewhere is plain text: R*1 matches only itself.
    // Entries without a star must match whole, so C1 does not accept C10.
    struct Case {
        QStringList entries;
        const char* text;
        bool expected;
    } cases[] = {
        {L({"R*"}), "R12", true},
        {L({"R*"}), "R", true},
        {L({"R*"}), "C1", false},
        {L({"R*"}), "r1", false},
        {L({"R*"}), "", false},
        {L({"*"}), "anything", true},
        {L({"*"}), "", true},
        {L({"R*1"}), "R21", false},
        {L({"R*1"}), "R*1", true},
        {L({"C1", "U*"}), "C1", true},
        {L({"C1", "U*"}), "C10", false},
        {{}, "C1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isStringFoundInStringArrWild(c.entries, QString::fromUtf8(c.text)), c.expected)
            << c.entries.join(u',').toStdString() << " / " << c.text;
}

TEST(IsInArrayByCount, LooksOnlyUpToTheLastPosition)
{
    const QStringList list = L({"a", "b", "c"});
    // The second argument is the last position to look at, not a count: 0 still checks one entry,
    // and -1 checks none.
    EXPECT_TRUE(IsInArrayByCount(list, 0, QStringLiteral("a")));
    EXPECT_FALSE(IsInArrayByCount(list, 0, QStringLiteral("b")));
    EXPECT_TRUE(IsInArrayByCount(list, 2, QStringLiteral("c")));
    EXPECT_FALSE(IsInArrayByCount(list, -1, QStringLiteral("a")));
}

TEST(IsInArrayByCount, LastPositionPastTheEndShowsABox)
{
    ScriptedMessageBox box;
    box.Expect(MsgAnswer::OK, QStringLiteral(" in function'IsInArrayByCount', checking 'a'."));
    // Two entries end at position 1, so 2 is already too far. The call shows the box and returns
    // false although a is the first entry.
    EXPECT_FALSE(IsInArrayByCount(L({"a", "b"}), 2, QStringLiteral("a")));
    EXPECT_EQ(box.Count(), 1);
}

TEST(IsSingleWord, Cases)
{
    // An empty text is not a word, and one space is enough to refuse a text, even at its end.
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"", false}, {" ", false}, {"two words", false}, {"word", true}, {"word ", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSingleWord(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(Union, KeepsDuplicatesOfA)
{
    EXPECT_EQ(ArrayAPlusArrayB(L({"a", "a"}), L({"a", "b"})), L({"a", "a", "a", "b"}));
    EXPECT_EQ(ArrayAPlusArrayB({}, {}), QStringList());
    // Only entries coming from B are tested for being new, against A and against those already
    // taken from B. The two a of A both stay, and b is added once although B has it twice.
    EXPECT_EQ(ArrayAPlusArrayBIfNew(L({"a", "a"}), L({"b", "a", "b"})), L({"a", "a", "b"}));
    EXPECT_EQ(ArrayAPlusArrayBIfNew({}, L({"b", "b"})), L({"b"}));
    EXPECT_EQ(ArrayAPlusArrayBIfNew(L({"b", "b"}), {}), L({"b", "b"}));
    EXPECT_EQ(ArrayAPlusArrayB(Big(40000), Big(2)).size(), 40002);
}

TEST(JoinedInWords, ListsAsASentenceDoes)
{
    EXPECT_EQ(JoinedInWords({}), QString());
    EXPECT_EQ(JoinedInWords(L({"a"})), QStringLiteral("a"));
    EXPECT_EQ(JoinedInWords(L({"a", "b"})), QStringLiteral("a and b"));
    // Entries are joined as they stand, so one that contains a comma can't be told from two
    // entries in the result.
    EXPECT_EQ(JoinedInWords(L({"a, x", "b", "c"})), QStringLiteral("a, x, b and c"));
}

TEST(Difference, Cases)
{
    // Each entry of A found in B goes, including repeats, and the rest keep their order and
    // spelling. Without regard to case, A and b minus a leaves b; with exact comparison both stay.
    struct Case {
        QStringList a;
        QStringList b;
        bool noCase;
        QStringList expected;
        bool anyLeft;
    } cases[] = {
        {L({"a", "b", "a"}), L({"b"}), false, L({"a", "a"}), true},
        {{}, L({"b"}), false, {}, false},
        {{}, {}, false, {}, false},
        {L({"a"}), {}, false, L({"a"}), true},
        {L({"a"}), L({"a"}), false, {}, false},
        {L({"A", "b"}), L({"a"}), false, L({"A", "b"}), true},
        {L({"A", "b"}), L({"a"}), true, L({"b"}), true},
        {L({"A"}), L({"B", "a"}), true, {}, false},
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of the expected value, so a function that failed to
        // write it would fail the check.
        bool anyLeft = !c.anyLeft;
        const QStringList result =
            c.noCase ? ArrayAMinusArrayBNoCase(c.a, c.b, anyLeft) : ArrayAMinusArrayB(c.a, c.b, anyLeft);
        EXPECT_EQ(result, c.expected) << c.a.join(u',').toStdString() << " - " << c.b.join(u',').toStdString();
        EXPECT_EQ(anyLeft, c.anyLeft);
    }
}

TEST(RemoveFromStringArray, ClampsThePosition)
{
    // A position past the end and -1 both remove the last entry, while a lower value removes the
    // first: -3 takes a, and -2 empties the list of one. An empty list is left unchanged.
    struct Case {
        QStringList list;
        qsizetype position;
        QStringList expected;
    } cases[] = {
        {L({"a", "b", "c"}), -1, L({"a", "b"})},
        {L({"a", "b", "c"}), 7, L({"a", "b"})},
        {L({"a", "b", "c"}), -3, L({"b", "c"})},
        {L({"a", "b", "c"}), 1, L({"a", "c"})},
        {L({"a"}), 5, {}},
        {L({"a"}), -2, {}},
        {{}, 0, {}},
    };
    for (Case& c : cases) {
        RemoveFromStringArray(c.list, c.position);
        EXPECT_EQ(c.list, c.expected) << "position " << c.position;
    }
}

TEST(IsLikeIgnoreCase, WildcardsAndLiterals)
{
    // A star stands for a run of characters, possibly empty, and a question mark for exactly one.
    // The pattern must cover the whole text, so a*b refuses abc. For abcb and *b the star has to
    // run past the first b to reach the last. Brackets and the digit mark # are plain characters.
    struct Case {
        const char* text;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"R1", "r*", true},      {"r2", "R*", true},      {"C1", "r*", false},
        {"R12", "r?2", true},    {"R2", "r?2", false},    {"R112", "r*2", true},
        {"abc", "*", true},      {"", "*", true},         {"", "", true},
        {"a", "", false},        {"[A]", "[a]", true},    {"a", "[a]", false},
        {"#1", "#1", true},      {"1", "#", false},       {"aXbXc", "a*b*c", true},
        {"abcb", "*b", true},    {"abc", "a*b", false},   {"ÄB", "äb", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLikeIgnoreCase(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.expected)
            << c.text << " like " << c.pattern;
}

TEST(IsLikeEscaped, KeepsLetterCaseAndOtherwiseMatchesAsIsLikeIgnoreCase)
{
    // The small r fails here, while the same pair passes under IsLikeIgnoreCase two lines down;
    // letter case is the difference between the two functions.
    EXPECT_FALSE(IsLikeEscaped(QStringLiteral("rules"), QStringLiteral("Rules*")));
    EXPECT_TRUE(IsLikeEscaped(QStringLiteral("Rules_Height"), QStringLiteral("Rules*")));
    EXPECT_TRUE(IsLikeIgnoreCase(QStringLiteral("rules"), QStringLiteral("Rules*")));
    // On texts already in one case the two agree, "[" and "#" literal in both.
    const struct {
        const char* text;
        const char* pattern;
    } pairs[] = {
        {"r1", "r*"},  {"c1", "r*"},  {"r12", "r?2"}, {"r2", "r?2"}, {"", "*"},     {"a", ""},
        {"[a]", "[a]"}, {"a", "[a]"}, {"#1", "#1"},   {"11", "#1"},  {"1", "#"},    {"abcb", "*b"},
        {"abc", "a*b"}, {"value1", "value?"}, {"value12", "value?"},
    };
    for (const auto& p : pairs) {
        const QString text = QString::fromLatin1(p.text);
        const QString pattern = QString::fromLatin1(p.pattern);
        EXPECT_EQ(IsLikeEscaped(text, pattern), IsLikeIgnoreCase(text, pattern)) << p.text << " like " << p.pattern;
    }
}

TEST(EscapeLikePattern, BracketsFirstThenDigitMarks)
{
    // The order matters because escaping # adds brackets of its own. Done the other way round, #
    // would become [#] and then [[]#], which is no longer a single literal mark. The closing
    // bracket is left as it is.
    EXPECT_EQ(EscapeLikePattern(QStringLiteral("[a]#1")), QStringLiteral("[[]a][#]1"));
    EXPECT_EQ(EscapeLikePattern(QStringLiteral("Rules*?")), QStringLiteral("Rules*?"));
    EXPECT_EQ(EscapeLikePattern(QString()), QString());
}

TEST(RemoveItemsFrArray, ExactAndWildcard)
{
    QStringList target = L({"R1", "C1", "r2"});
    // Without the wildcard flag r* is an ordinary text that equals no entry. With it, the star
    // works and case is ignored, so R1 and r2 both go.
    EXPECT_EQ(RemoveItemsFrArray(L({"r*"}), target, false), L({"R1", "C1", "r2"}));
    EXPECT_EQ(RemoveItemsFrArray(L({"r*"}), target, true), L({"C1"}));
    EXPECT_EQ(target, L({"C1"}));

    target = L({"a", "b", "a", "a", "c"});
    // The three a entries are removed, neighbours included, so a removal must not make the loop
    // skip the entry that moves up.
    EXPECT_EQ(RemoveItemsFrArray(L({"a", "c"}), target, false), L({"b"}));
    EXPECT_EQ(RemoveItemsFrArray(L({"b"}), target, false), QStringList());
    EXPECT_TRUE(target.isEmpty());
    EXPECT_TRUE(RemoveItemsFrArray(L({"b"}), target, true).isEmpty());
}

TEST(RemoveItemsFrArray, LongListsAreHandledWhole)
{
    QStringList target = Big(40000);
    // The small n matches the capital N. The five groups add up to 11111 entries, which leaves
    // 28889.
    const QStringList left = RemoveItemsFrArray(L({"n1*"}), target, true);
    // N1, N10..N19, N100..N199, N1000..N1999, N10000..N19999
    EXPECT_EQ(left.size(), 40000 - 1 - 10 - 100 - 1000 - 10000);
    EXPECT_FALSE(left.contains(QStringLiteral("N19999")));
    EXPECT_TRUE(left.contains(QStringLiteral("N39999")));
}

TEST(RemoveVarPropAt, RemovesAndRenumbers)
{
    // Builds variants with Order counting from 1, which is the numbering the function has to
    // restore.
    auto make = [](std::initializer_list<const char*> names) {
        QList<VariantRec> list;
        int order = 1;
        for (const char* n : names) {
            VariantRec v;
            v.Name = QString::fromUtf8(n);
            v.Order = order++;
            list.append(v);
        }
        return list;
    };
    QList<VariantRec> list = make({"A", "B", "C"});
    RemoveVarPropAt(1, list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Name, QStringLiteral("A"));
    EXPECT_EQ(list[0].Order, 1);
    EXPECT_EQ(list[1].Name, QStringLiteral("C"));
    // C had order 3 and moves up to 2, closing the gap left by B.
    EXPECT_EQ(list[1].Order, 2);

    list = make({"A", "B", "C"});
    // The stray 7 shows that orders are rewritten from the positions: lowering each later order by
    // one would give 6, not 1.
    list[1].Order = 7;
    RemoveVarPropAt(0, list);
    EXPECT_EQ(list[0].Order, 1);
    EXPECT_EQ(list[1].Order, 2);

    list = make({"A"});
    RemoveVarPropAt(0, list);
    EXPECT_TRUE(list.isEmpty());

    list = make({"A", "B"});
    // Position 2 is one past the last of two entries, so nothing is removed.
    RemoveVarPropAt(2, list);
    EXPECT_EQ(list.size(), 2);
}

TEST(StringArrays, NamesMeetWithoutCaseThroughOneRule)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"RES_100R", "res_100r", true}, {"Common", "COMMON", true}, {"Décal", "DÉCAL", true},
        {"R1", "R1 ", false},           {"", "", true},             {"A", "", false},
    };
    // The three functions must agree: two names are the same exactly when their keys are equal and
    // when one is found in a list holding the other. If they differed, a lookup by key could miss
    // a name that a direct comparison accepts. Accented letters fold too, but a trailing space
    // still makes a different name.
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(SameNameNoCase(a, b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(NameKeyNoCase(a) == NameKeyNoCase(b), c.same) << c.a << " / " << c.b;
        // The entry x matches none of the names, so the result depends on the second entry, and
        // the search has to go past the first.
        EXPECT_EQ(IsStrInArrNoCase(a, {QStringLiteral("x"), b}), c.same) << c.a << " / " << c.b;
    }
}
