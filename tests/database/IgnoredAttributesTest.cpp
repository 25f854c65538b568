// Entries of the ignore lists.

#include "database/DbFixture.h"
#include "database/IgnoredAttributes.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

class IgnoredAttributes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The back end is checked first, so that a failed creation is told with its own error text
        // and not as a failed load.
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        ASSERT_TRUE(LoadDbFixture(be));
    }

    // "list:entry" of every entry, in stored order.
    QString Entries()
    {
        // The inner query sorts before group_concat joins, which fixes the order. After the
        // fixture this gives "SuppressedLF:Tol__x QX_Global:TolAbx QX_Global:Tol__x
        // QX_Global:Comment*".
        return QueryScalar(adoConn(), QStringLiteral("SELECT group_concat(e, ' ') FROM (SELECT s.SettingName || ':' || a.IgnoredAttr AS e "
                                                     "FROM QX_IgnoredAttributes a JOIN QX_IgnoredSettings s ON s.ID = a.ID_Setting ORDER BY a.rowid) AS entries"))
            .toString();
    }
    int Lists() { return QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_IgnoredSettings")).toInt(); }

    TempBackend be;
};

} // namespace

TEST_F(IgnoredAttributes, SetCreatesTheListAndTheEntryOnce)
{
    EXPECT_TRUE(SetIgnoredAttr(QStringLiteral("tol"), QStringLiteral("MyList")));
    // The fixture brings two lists, so the new one makes three.
    EXPECT_EQ(Lists(), 3);
    EXPECT_TRUE(SetIgnoredAttr(QStringLiteral("tol"), QStringLiteral("MyList")));
    // Both names match whatever their case. The list keeps the spelling it was created with, while
    // the entry takes the latest one, as the next checks show.
    EXPECT_TRUE(SetIgnoredAttr(QStringLiteral("TOL"), QStringLiteral("mylist")));
    EXPECT_EQ(Lists(), 3);
    EXPECT_TRUE(Entries().endsWith(QStringLiteral(" MyList:TOL")));
    EXPECT_EQ(Entries().count(QStringLiteral("MyList:")), 1);

    // An apostrophe is stored as it is.
    EXPECT_TRUE(SetIgnoredAttr(QStringLiteral("Maker's PN"), QStringLiteral("QX_Global")));
    EXPECT_TRUE(Entries().endsWith(QStringLiteral(" QX_Global:Maker's PN")));
    EXPECT_EQ(Lists(), 3);
}

TEST_F(IgnoredAttributes, DeleteMatchesByEqualityNotPattern)
{
    // "_" is a plain character: TolAbx stays.
    EXPECT_TRUE(DeleteIgnoredAttr(QStringLiteral("Tol__x"), QStringLiteral("QX_Global")));
    EXPECT_EQ(Entries(), QStringLiteral("SuppressedLF:Tol__x QX_Global:TolAbx QX_Global:Comment*"));
    // Without a list, the first stored entry of any list goes.
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("tol__X"), QStringLiteral("QX_Global")));
    // Two entries now match when case is ignored: Tol__x in SuppressedLF, stored first, and the
    // tol__X just added. This call takes the first, the next call the second.
    EXPECT_TRUE(DeleteIgnoredAttr(QStringLiteral("TOL__X")));
    EXPECT_EQ(Entries(), QStringLiteral("QX_Global:TolAbx QX_Global:Comment* QX_Global:tol__X"));
    EXPECT_TRUE(DeleteIgnoredAttr(QStringLiteral("Tol__x")));
    EXPECT_EQ(Entries(), QStringLiteral("QX_Global:TolAbx QX_Global:Comment*"));
    // Nothing to delete is not a failure; "%" matches nothing either.
    EXPECT_TRUE(DeleteIgnoredAttr(QStringLiteral("%")));
    // TolAbx is stored in QX_Global, so asking for it in SuppressedLF removes nothing and still
    // succeeds.
    EXPECT_TRUE(DeleteIgnoredAttr(QStringLiteral("TolAbx"), QStringLiteral("SuppressedLF")));
    EXPECT_EQ(Entries(), QStringLiteral("QX_Global:TolAbx QX_Global:Comment*"));
}
