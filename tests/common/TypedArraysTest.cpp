/*
 * Checks that the emptiness helpers for typed lists go by the number of elements alone. The
 * helpers that also give a count write it only when the list has elements.
 */
#include "common/Records.h"
#include "common/StringArrays.h"
#include "common/TypedArrays.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(TypedArrays, EmptyAndFilledLists)
{
    const QStringList none;
    // Splitting an empty text must give a list without elements, whereas QString::split would give
    // one empty string.
    const QStringList split = SplitText(QString(), QStringLiteral(","));
    const QStringList one{QStringLiteral("a")};
    for (const QStringList* l : {&none, &split}) {
        EXPECT_TRUE(IsArrayEmpty(*l));
        EXPECT_FALSE(IsArrayDimmed(*l));
        EXPECT_FALSE(IsArrayInitialized(*l));
    }
    EXPECT_FALSE(IsArrayEmpty(one));
    EXPECT_TRUE(IsArrayDimmed(one));
    EXPECT_TRUE(IsArrayInitialized(one));

    EXPECT_TRUE(IsAttrArrayEmpty(QList<NameValueRec>{}));
    EXPECT_FALSE(IsAttrArrayEmptyB(QList<NameValueRec>{NameValueRec{}}));
    EXPECT_TRUE(IsDesignPartArrayEmpty(QList<DesignPartRec>{}));
    EXPECT_FALSE(IsDesignPartArrEmpty(QList<DesignPartRec>{DesignPartRec{}}));
    // A zero, a false or a default record is still an element, so such a list is not empty.
    EXPECT_FALSE(IsLngArrEmpty2(QList<qint32>{0}));
    EXPECT_TRUE(IsIntArrayEmpty(QList<int>{}));
    EXPECT_FALSE(IsBoolArrEmpty(QList<bool>{false}));
    EXPECT_TRUE(IsItemArrayEmpty(QList<NameValueRec>{}));
    EXPECT_FALSE(IsItemArrayEmpty(QList<NameValueRec>{NameValueRec{}}));
}

TEST(TypedArrays, LongListsAreNotEmpty)
{
    // 40000 lies above 32767, so a count held in 16 bits would go wrong here.
    QStringList big(40000, QStringLiteral("x"));
    EXPECT_FALSE(IsArrayEmpty(big));
    EXPECT_TRUE(IsArrayInitialized(big));
    // The impossible count of -7 shows whether the helper wrote to it.
    qsizetype count = -7;
    EXPECT_FALSE(IsArrayEmptyGetCount(big, count));
    EXPECT_EQ(count, 40000);
}

TEST(TypedArrays, GetCountLeavesTheCountOfAnEmptyList)
{
    qsizetype count = -7;
    EXPECT_TRUE(IsArrayEmptyGetCount(QList<DesignPartRec>{}, count));
    EXPECT_EQ(count, -7);
    EXPECT_FALSE(IsArrayEmptyGetCount(QList<int>{1, 2, 3}, count));
    EXPECT_EQ(count, 3);
}
