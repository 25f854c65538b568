// Upper-bound probes, membership tests, quote stripping and the quiet close of a query.

#include "pads/ListProbes.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ListProbes, EmptyListsReportTrueAndTheirBound)
{
    // The start value 5 is neither -1 nor a last index of a list used here, so each check below
    // shows whether the probe wrote to its argument.
    int attr = 5, variant = 5, cell = 5, column = 5, prop = 5, named = 5;
    EXPECT_TRUE(GetUBAttrArr(QList<StringPairRec>{}, attr));
    EXPECT_TRUE(GetUBAttrArr(QList<NameValueRec>{}, named));
    EXPECT_TRUE(GetUBVariantArr(QList<VariantRec>{}, variant));
    EXPECT_TRUE(GetUBVarTblCellArr(QList<QString>{}, cell));
    EXPECT_TRUE(GetUBVarTblColArr(QList<QStringList>{}, column));
    EXPECT_TRUE(GetUBVarPropArr(QList<VariantPropertyRec>{}, prop));
    EXPECT_EQ(attr, -1);
    EXPECT_EQ(named, -1);
    EXPECT_EQ(cell, -1);
    EXPECT_EQ(prop, -1);
    // These two probes also return true on an empty list but leave the argument as it was, so a
    // caller reading it without looking at the result gets its own old value.
    EXPECT_EQ(variant, 5);
    EXPECT_EQ(column, 5);
}

TEST(ListProbes, FilledListsGiveTheLastIndex)
{
    int attr = 5, variant = 5, cell = 5, column = 5, prop = 5;
    EXPECT_FALSE(GetUBAttrArr(QList<StringPairRec>(1), attr));
    EXPECT_FALSE(GetUBVariantArr(QList<VariantRec>(1), variant));
    EXPECT_FALSE(GetUBVarTblCellArr(QList<int>(1), cell));
    // Three entries give 2, the last index and not the count, and the result is false because true
    // stands for an empty list.
    EXPECT_FALSE(GetUBVarTblColArr(QList<int>(3), column));
    EXPECT_FALSE(GetUBVarPropArr(QList<VariantPropertyRec>(1), prop));
    EXPECT_EQ(attr, 0);
    EXPECT_EQ(variant, 0);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(prop, 0);
}

TEST(ListProbes, MembershipExactAndIgnoringCase)
{
    const QStringList list{QStringLiteral("r1"), QStringLiteral("C2")};
    EXPECT_TRUE(IsStrInArrNoCase(QStringLiteral("R1"), list));
    EXPECT_FALSE(IsStrInArr(QStringLiteral("R1"), list));
    EXPECT_TRUE(IsStrInArr(QStringLiteral("C2"), list));
    EXPECT_FALSE(IsStrInArr(QStringLiteral("C2"), {}));
    EXPECT_FALSE(IsStrInArrNoCase(QStringLiteral("c2"), {}));
    EXPECT_FALSE(IsStrInArrNoCase(QStringLiteral("C3"), list));
}

TEST(ListProbes, StripEnclosingQuotes)
{
    struct Case {
        const char* text;
        const char* result;
    } const cases[] = {
        {"\"a\"b\"", "ab"}, {"\"abc\"", "abc"}, {"\"\"", ""}, {"\"", "\""},
        {"", ""},           {"\"abc", "\"abc"}, {"abc\"", "abc\""}, {"a\"b", "a\"b"},
    };
    // Quotes go when the text both starts and ends with one, and then inner quotes go too: "a"b"
    // becomes ab. A lone quote, or a quote at one end, stays.
    for (const Case& c : cases)
        EXPECT_EQ(StripEnclosingQuotes(QString::fromUtf8(c.text)), QString::fromUtf8(c.result)) << c.text;
}

} // namespace
} // namespace korvane
