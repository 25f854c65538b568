/*
 * Checks the array helpers of af: whether a list has elements, whether it holds an exact text, and
 * how a text is added to a list of fixed size. Adding works on a caller's list and on ub, the
 * index of the last used slot, which the helper moves on.
 */
#include "common/af.h"

#include "common/StringArrays.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;

TEST(af, SizedTestsAndExactMembership)
{
    const af a;
    EXPECT_FALSE(a.IsNzStr({}));
    EXPECT_FALSE(a.IsNzStr(SplitText(QString(), QStringLiteral(","))));
    EXPECT_TRUE(a.IsNzStr(QStringList(40000, QStringLiteral("x"))));
    EXPECT_FALSE(a.IsNzLng({}));
    // A single zero counts: the test is for elements, not for their values.
    EXPECT_TRUE(a.IsNzLng({0}));

    EXPECT_FALSE(a.IsInA(QStringLiteral("abc"), {QStringLiteral("ABC")}));
    EXPECT_FALSE(a.IsInA(QStringLiteral("abc"), {}));
    QStringList big(40000, QStringLiteral("x"));
    big.append(QStringLiteral("abc"));
    EXPECT_TRUE(a.IsInA(QStringLiteral("abc"), big));
}

TEST(af, AddStringToArrayIfNewFillsTheNextSlot)
{
    const af a;
    QStringList cells(3);
    // -1 means that no slot is used yet.
    qsizetype ub = -1;
    a.AddStringToArrayIfNew(QStringLiteral("x"), cells, ub);
    EXPECT_EQ(ub, 0);
    EXPECT_EQ(cells[0], QStringLiteral("x"));
    a.AddStringToArrayIfNew(QStringLiteral("x"), cells, ub);
    EXPECT_EQ(ub, 0);
    // Slots past the last used one are not searched: an empty text is new.
    a.AddStringToArrayIfNew(QString(), cells, ub);
    EXPECT_EQ(ub, 1);
    a.AddStringToArrayIfNew(QStringLiteral("y"), cells, ub);
    EXPECT_EQ(ub, 2);
    EXPECT_EQ(cells, (QStringList{QStringLiteral("x"), QString(), QStringLiteral("y")}));
}

// With two cells and ub at 1 there is no free slot. Presence is tested first, so "a" passes
// quietly; "c" brings up the error box and leaves the list and ub as they were.
TEST(af, AddStringToArrayIfNewOnAFullListShowsABox)
{
    const af a;
    QStringList cells{QStringLiteral("a"), QStringLiteral("b")};
    qsizetype ub = 1;
    a.AddStringToArrayIfNew(QStringLiteral("a"), cells, ub);  // present: no box
    ScriptedMessageBox box;
    box.Expect(MsgAnswer::OK, QStringLiteral(" in function 'AddStringToArrayIfNew'."));
    a.AddStringToArrayIfNew(QStringLiteral("c"), cells, ub);
    EXPECT_EQ(box.Count(), 1);
    EXPECT_TRUE(box.Last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_EQ(box.Last().buttons, MsgButtons::OK);
    EXPECT_EQ(ub, 1);
    EXPECT_EQ(cells, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}
