/*
 * Checks the sorting helpers on small tables of cases and on a few long lists. Some helpers
 * reorder a list in place, while others return positions into an untouched list, which Pick turns
 * back into texts for comparison. The natural order of designators rests on two smaller steps also
 * tested here: splitting a text into prefix and trailing digits, and comparing digit strings of
 * unlimited length by value. Tests whose result depends on the default locale set it first through
 * LocaleGuard, which puts the old one back at the end of the test.
 */
#include "common/Sorting.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// The literals are decoded as UTF-8, which the Swedish case needs for its ö.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out.append(QString::fromUtf8(s));
    return out;
}

// Applies an order: entry k of the result is the text at position order[k]. An out-of-range
// position would trip the assertion in QList::at.
QStringList Pick(const QStringList& list, const QList<qint32>& order)
{
    QStringList out;
    for (qint32 i : order)
        out.append(list.at(i));
    return out;
}

// The default locale is state of the whole process, so a test that changed it without restoring it
// would affect the tests run after it.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale is a copy of the current default. Members are initialised
    // before the constructor body runs, so this holds the old locale by the time setDefault
    // replaces it.
    QLocale m_saved;
};

} // namespace

TEST(SortStringArray, ExactOrderBothWays)
{
    // The order is by character code: capitals come before small letters, the empty text comes
    // first, and R10 precedes R9 because 1 is less than 9. Duplicates are kept.
    struct Case {
        QStringList input;
        bool descending;
        QStringList expected;
    } cases[] = {
        {L({"b", "B", "a", "ab"}), false, L({"B", "a", "ab", "b"})},
        {L({"b", "B", "a", "ab"}), true, L({"b", "ab", "a", "B"})},
        {L({"z"}), false, L({"z"})},
        {{}, false, {}},
        {L({"R10", "R9", "R1", "", "r1", "R1"}), false, L({"", "R1", "R1", "R10", "R9", "r1"})},
    };
    for (Case& c : cases) {
        SortStringArray(c.input, c.descending);
        EXPECT_EQ(c.input, c.expected);
    }
}

TEST(SortStringArray, LargeListIsOrdered)
{
    QStringList list;
    // 7919 and 5000 share no factor, so the products modulo 5000 run through 0 to 4999 once each
    // in scattered order. They are sorted as texts, so 10 comes before 2.
    for (int i = 0; i < 5000; ++i)
        list.append(QString::number((i * 7919) % 5000));
    QStringList expected = list;
    std::sort(expected.begin(), expected.end());
    SortStringArray(list, false);
    EXPECT_EQ(list, expected);
}

TEST(SortStringArrayIndex, SortsTheIndexAndLeavesTheTexts)
{
    const QStringList texts = L({"b", "a", "c"});
    // An index that can't be a choice of positions in the three texts is replaced by 0, 1, 2
    // before sorting. That covers the repeated zeros, the empty list and the entries 3 and 4,
    // which lie past the last text. The valid subset {2, 1} stands for c and a, so it becomes {1,
    // 2} and b is not added.
    struct Case {
        QList<qint32> index;
        bool descending;
        QList<qint32> expected;
    } cases[] = {
        {{0, 0, 0}, false, {1, 0, 2}},  // not yet filled: filled first
        {{}, false, {1, 0, 2}},
        {{0, 0, 0}, true, {2, 0, 1}},
        {{2, 1}, false, {1, 2}},        // a caller's own subset is sorted as given
        {{3, 1, 0, 2}, false, {1, 0, 2}}, // left from a longer list: filled anew
        {{4, 1}, false, {1, 0, 2}},
    };
    for (Case& c : cases) {
        SortStringArrayIndex(texts, c.index, c.descending);
        EXPECT_EQ(c.index, c.expected);
    }
    EXPECT_EQ(texts, L({"b", "a", "c"}));
}

TEST(FillIndexIdentity, SizesToTheOtherList)
{
    // The old entry 9 and the old length are both discarded.
    QList<qint32> index{9};
    FillIndexIdentity(index, L({"x", "y", "z"}));
    EXPECT_EQ(index, (QList<qint32>{0, 1, 2}));
}

TEST(SortStrArrayAsc, CaseInsensitiveStableEmptiesLast)
{
    LocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    QStringList list = L({"b", "", "A", "a"});
    SortStrArrayAsc(list);
    EXPECT_EQ(list, L({"A", "a", "b", ""}));

    // Here alpha precedes ALPHA, while above A precedes a. Texts equal but for case therefore keep
    // their input order, and neither case is preferred.
    list = L({"", "Zeta", "", "alpha", "Beta", "ALPHA"});
    SortStrArrayAsc(list);
    EXPECT_EQ(list, L({"alpha", "ALPHA", "Beta", "Zeta", "", ""}));

    list.clear();
    SortStrArrayAsc(list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(SortStrArrayAsc, FollowsTheLocale)
{
    LocaleGuard guard(QLocale(QLocale::Swedish, QLocale::Sweden));
    QStringList list = L({"ö", "z", "a"});
    SortStrArrayAsc(list);
    EXPECT_EQ(list, L({"a", "z", "ö"}));  // Swedish puts ö after z
}

TEST(HeapSortIdx, NumbersAndTexts)
{
    // The result lists positions, not ranks: the smallest value, 10, is at 1, then 20 at 2 and 30
    // at 0.
    EXPECT_EQ(HeapSortIdx(QList<qint32>{30, 10, 20}), (QList<qint32>{1, 2, 0}));
    EXPECT_EQ(HeapSortIdx(QList<double>{2.5}), (QList<qint32>{0}));
    EXPECT_TRUE(HeapSortIdx(QList<qint32>{}).isEmpty());
    EXPECT_EQ(Pick(L({"b", "B", "a"}), HeapSortIdx(L({"b", "B", "a"}))), L({"B", "a", "b"}));
    QList<qint32> values;
    // The 1000 values fall in 0 to 100, so each occurs nine or ten times. The check below allows
    // equal neighbours and says nothing of their order.
    for (int i = 0; i < 1000; ++i)
        values.append((i * 37) % 101);
    const QList<qint32> order = HeapSortIdx(values);
    for (qsizetype k = 1; k < order.size(); ++k)
        ASSERT_LE(values[order[k - 1]], values[order[k]]);
}

TEST(CompareDigitTails, ByValueOfAnyLength)
{
    // Leading zeros don't count and an empty tail is worth zero. The twenty-digit cases exceed a
    // signed 64-bit integer, so the tails can't be compared by converting them to one.
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"9", "10", -1},
        {"01", "1", 0},
        {"", "0", 0},
        {"", "1", -1},
        {"12345678901234567890", "12345678901234567891", -1},
        {"99999999999999999999", "100000000000000000000", -1},
        {"000123", "122", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareDigitTails(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected) << c.a << " " << c.b;
        // Swapping the arguments must flip the sign, as a sort needs of its comparison.
        EXPECT_EQ(CompareDigitTails(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), -c.expected) << c.b << " " << c.a;
    }
}

TEST(CompareDigitTailsExact, EqualOnlyForEqualTexts)
{
    // Value decides first, so 01 is below 2. On equal value the shorter text comes first: empty, 0
    // and 1, 01, 001. Zero is returned only for identical texts.
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1", "01", -1}, {"01", "001", -1}, {"", "0", -1}, {"01", "2", -1}, {"10", "09", 1}, {"007", "007", 0},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(CompareDigitTailsExact(a, b), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(CompareDigitTailsExact(b, a), -c.expected) << c.b << " " << c.a;
    }
}

TEST(SortRefDesNatural, Cases)
{
    // Prefixes are compared first, then numbers by value, with a bare prefix such as R ahead of
    // R9. U1A doesn't end in a digit, so its whole text is the prefix and it follows U2. The text
    // 7 has an empty prefix and comes first.
    struct Case {
        QStringList refDes;
        QStringList expected;
    } cases[] = {
        {L({"R10", "C2", "R9", "R", "C10"}), L({"C2", "C10", "R", "R9", "R10"})},
        {L({"U1A", "U1", "U2"}), L({"U1", "U2", "U1A"})},
        {L({"R100000000000000000000", "R99999999999999999999", "R2"}),
         L({"R2", "R99999999999999999999", "R100000000000000000000"})},
        {L({"IC7", "C1", "IC10", "7"}), L({"7", "C1", "IC7", "IC10"})},
        {L({"Z1"}), L({"Z1"})},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pick(c.refDes, SortRefDesNatural(c.refDes)), c.expected) << c.refDes.join(u',').toStdString();
    EXPECT_EQ(SortRefDesNatural(L({"R10", "C2", "R9", "R", "C10"})), (QList<qint32>{1, 4, 3, 2, 0}));
}

TEST(SortRefDesNatural, EqualNumbersFollowTheHeapSorts)
{
    // R01 and R1 tie on prefix and on number: the prefix sort swaps the pair, the number sort
    // swaps it back.
    EXPECT_EQ(HeapSortIdx(L({"R", "R"})), (QList<qint32>{1, 0}));
    EXPECT_EQ(SortRefDesNatural(L({"R01", "R1"})), (QList<qint32>{0, 1}));
    EXPECT_EQ(SortRefDesNatural(L({"R1", "R01"})), (QList<qint32>{0, 1}));
    // Only the count is checked for three equal designators, because which of them comes first is
    // not fixed here.
    EXPECT_EQ(SortRefDesNatural(L({"R1", "R1", "R1"})).size(), 3);
}

TEST(SortRefDesNatural, FortyThousandDesignators)
{
    QStringList refDes;
    // The list is built backwards, so position 0 holds R40000 and the sort has to reverse it
    // completely. Position 9 of the result would not be R10 in a plain text sort.
    for (int i = 40000; i >= 1; --i)
        refDes.append(QStringLiteral("R%1").arg(i));
    const QList<qint32> order = SortRefDesNatural(refDes);
    ASSERT_EQ(order.size(), 40000);
    EXPECT_EQ(refDes.at(order.first()), QStringLiteral("R1"));
    EXPECT_EQ(refDes.at(order.at(9)), QStringLiteral("R10"));
    EXPECT_EQ(refDes.at(order.last()), QStringLiteral("R40000"));
}

TEST(SortPartsByRefDes, CopiesThePartsInNaturalOrder)
{
    QList<DesignPartRec> parts;
    for (const char* d : {"R10", "C2", "R9"}) {
        DesignPartRec p;
        p.RefDes = QString::fromUtf8(d);
        p.Parttype = p.RefDes + QStringLiteral("-type");
        parts.append(p);
    }
    const QList<DesignPartRec> sorted = SortPartsByRefDes(parts);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0].RefDes, QStringLiteral("C2"));
    // Parttype is checked to show that whole records move, not just their designators.
    EXPECT_EQ(sorted[1].Parttype, QStringLiteral("R9-type"));
    EXPECT_EQ(sorted[2].RefDes, QStringLiteral("R10"));
    EXPECT_EQ(parts[0].RefDes, QStringLiteral("R10"));
    EXPECT_TRUE(SortPartsByRefDes({}).isEmpty());
}

TEST(TrailingNumbers, GetAndStrip)
{
    LocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
    // The text -1 is the answer when no number is found, so the number of R-1 reads like that of
    // R; only the stripped text R- tells them apart. The two functions may cut at different
    // places: for R1.5 the number is 1.5, but stripping removes just the 5 and leaves R1., so
    // joining both results need not give back the input.
    struct Case {
        const char* text;
        const char* number;
        const char* stripped;
    } cases[] = {
        {"R12", "12", "R"},   {"R", "-1", "-1"},    {"", "-1", "-1"},     {"12", "12", ""},
        {"R-1", "-1", "R-"},  {"R12A", "-1", "-1"}, {"123", "123", ""},   {"R1.5", "1.5", "R1."},
        {"R 7", " 7", "R "},  {"R1,000", "000", "R1,"}, {"R1e5", "5", "R1e"}, {"R+", "-1", "-1"},
        {"R.", "-1", "-1"},   {"R7 ", "7 ", "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTrailingNumber(QString::fromUtf8(c.text)), QString::fromUtf8(c.number)) << c.text;
        EXPECT_EQ(StripTrailingNumber(QString::fromUtf8(c.text)), QString::fromUtf8(c.stripped)) << c.text;
    }
}

TEST(TrailingNumbers, DecimalSeparatorOfTheLocale)
{
    // With a German locale the comma is the decimal separator, so 1,5 is taken whole, while a dot
    // ends the number and leaves only 5.
    LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetTrailingNumber(QStringLiteral("R1,5")), QStringLiteral("1,5"));
    EXPECT_EQ(GetTrailingNumber(QStringLiteral("R1.5")), QStringLiteral("5"));
}

TEST(SplitTrailingNumber, Cases)
{
    QString prefix;
    // The tail is preset because the function writes it only when it finds digits. For IC the
    // prefix is set and the tail keeps its old text, so a caller must initialise the tail itself.
    QString tail = QStringLiteral("kept");
    SplitTrailingNumber(QStringLiteral("IC7"), prefix, tail);
    EXPECT_EQ(prefix, QStringLiteral("IC"));
    EXPECT_EQ(tail, QStringLiteral("7"));

    tail = QStringLiteral("kept");
    SplitTrailingNumber(QStringLiteral("IC"), prefix, tail);
    EXPECT_EQ(prefix, QStringLiteral("IC"));
    EXPECT_EQ(tail, QStringLiteral("kept"));

    SplitTrailingNumber(QStringLiteral("7"), prefix, tail);
    EXPECT_EQ(prefix, QString());
    EXPECT_EQ(tail, QStringLiteral("7"));
}
