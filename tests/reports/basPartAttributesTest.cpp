// Grouping parts by part type and collecting their library values.

#include "reports/basPartAttributes.h"

#include "ReportRowsFixture.h"
#include "support/AttrNamePairs.h"
#include "support/GeneratedPartTypes.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks how parts are grouped by part type and how library values are then collected for those
// groups. The small builders make parts and groups in memory; CollectAttributes fills the groups
// from the tables of the fixture's database and puts the part types it can't find in a separate
// list. Database errors surface as a message box, which a scripted box expects and records. The
// last test counts round trips at two sizes and runs only on a server.
DesignPartRec Part(const char* parttype, bool notInstalled = false)
{
    DesignPartRec part;
    part.Parttype = QLatin1String(parttype);
    part.NotInstalled = notInstalled;
    return part;
}

// The member index is the name's position in the list, and a repeated name joins the group it
// already has. The result can therefore be shorter than the list, and tests index it by first
// occurrence.
QList<PtypeGroupRec> Groups(std::initializer_list<const char*> names)
{
    QList<PtypeGroupRec> groups;
    qint32 i = 0;
    for (const char* name : names)
        AddGroupMember(i++, QLatin1String(name), groups);
    return groups;
}

// Flattens the values to "name=value" strings in stored order, so one comparison covers names,
// values, order and count. An empty value still shows as "name=", which keeps it apart from an
// absent entry.
QStringList Entries(const PtypeGroupRec& group)
{
    QStringList entries;
    for (const NameValueRec& a : group.Attributes)
        entries << a.Name + QLatin1Char('=') + a.Value;
    return entries;
}

// Members are positions in the full parts list, not among the installed parts. Index 4 is not
// installed, so no group "X" appears, yet the second C-1U keeps index 5. The R-10K at index 6 is
// left out too, which leaves 0 and 3. Letter case counts, so r-10k at index 2 is a group of its
// own.
TEST(PtypeGroups, GroupsInFirstOccurrenceOrderWithAscendingMembersAndExactKeys)
{
    const QList<DesignPartRec> parts{Part("R-10K"), Part("C-1U"), Part("r-10k"), Part("R-10K"),
                                     Part("X", true), Part("C-1U"), Part("R-10K", true)};
    const QList<PtypeGroupRec> groups = GroupPartsByPtype(parts);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].Name, QStringLiteral("R-10K"));
    EXPECT_EQ(groups[0].Members, (QList<qint32>{0, 3}));
    EXPECT_EQ(groups[0].MemberCount, 2);
    EXPECT_EQ(groups[1].Name, QStringLiteral("C-1U"));
    EXPECT_EQ(groups[1].Members, (QList<qint32>{1, 5}));
    EXPECT_EQ(groups[2].Name, QStringLiteral("r-10k"));
    EXPECT_EQ(groups[2].Members, (QList<qint32>{2}));
    EXPECT_TRUE(GroupPartsByPtype({}).isEmpty());
}

class PartAttributes : public test::ReportRowsFixture {};

TEST_F(PartAttributes, ColumnsThenAttributesInTheCallersOrder)
{
    test::ScriptedMessageBox boxes;
    // Five names make four groups, because the two "Nowhere" entries share one. That is why
    // groups[3] is the last group and the missing list holds the name once.
    QList<PtypeGroupRec> groups = Groups({"R-10K", "C-1U", "O'Hm", "Nowhere", "Nowhere"});
    QStringList missing;
    CollectAttributes(groups, {QStringLiteral("Geometry.Height"), QStringLiteral("Tolerance"), QStringLiteral("Mfr")},
                      {QStringLiteral("Vendor"), QStringLiteral("Pin's"), QStringLiteral("Vend*r")}, missing);

    EXPECT_EQ(boxes.Count(), 0);
    // The first Parttypes row gives the values; "---" and Null give no entry, "" does.
    EXPECT_EQ(Entries(groups[0]), (QStringList{"Geometry.Height=1.2", "Tolerance=5%", "Mfr=LibMfr", "Vendor=Acme"}));
    EXPECT_EQ(groups[0].AttrCount, 4);
    EXPECT_EQ(Entries(groups[1]), (QStringList{"Geometry.Height="}));
    // The apostrophes in the part type, the attribute name and the value must pass through as
    // plain text, and "Vend*r" must find the row of exactly that name instead of acting as a
    // pattern.
    EXPECT_EQ(Entries(groups[2]), (QStringList{"Geometry.Height=3", "Tolerance=1%", "Mfr=Q's", "Vendor=Ohm Co",
                                               "Pin's=two", "Vend*r=star"}));
    EXPECT_TRUE(groups[3].Attributes.isEmpty());
    EXPECT_EQ(missing, QStringList{QStringLiteral("Nowhere")});
}

// Under LIKE, "Vend_r" and "Vend%" would both match the stored Vendor, so their absence shows that
// names are compared whole. "VENDOR" does match, and the entry carries the caller's spelling, not
// the stored one.
TEST_F(PartAttributes, AttributeNamesMatchWholeWithoutWildcardsIgnoringCase)
{
    QList<PtypeGroupRec> groups = Groups({"O'Hm"});
    QStringList missing;
    CollectAttributes(groups, {}, {QStringLiteral("VENDOR"), QStringLiteral("Vend_r"), QStringLiteral("Vend%")},
                      missing);
    EXPECT_EQ(Entries(groups[0]), (QStringList{"VENDOR=Ohm Co"}));
}

// An asked attribute is the part type's row of its name as the back end tells names apart:
// letter case of A to Z aside and "." as "__", every other letter as it stands.
TEST_F(PartAttributes, AttributeNamesMeetTheRowsAsTheBackEndTellsThemApart)
{
    // One name is stored and another asked for on the same part type; pair.same tells whether the
    // two must meet.
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                "VALUES (1, :n, 'held')"),
                                 {{QStringLiteral(":n"), pair.stored}}));
        QList<PtypeGroupRec> groups = Groups({"R-10K"});
        QStringList missing;
        CollectAttributes(groups, {}, {pair.given}, missing);
        EXPECT_EQ(Entries(groups[0]), pair.same ? QStringList{pair.given + QStringLiteral("=held")} : QStringList());
        // The row is removed by its marker value before the next pair, since a row left behind
        // could answer that pair as well.
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE AttributeValue = 'held'")));
    }
}

// No values are asked for, but the missing list is still a result the caller relies on, so the
// lookup may not be skipped. The names come back in group order.
TEST_F(PartAttributes, WithBothListsEmptyEveryGroupIsStillLookedUp)
{
    QList<PtypeGroupRec> groups = Groups({"R-10K", "Gone", "C-1U", "Away"});
    QStringList missing;
    CollectAttributes(groups, {}, {}, missing);
    EXPECT_EQ(missing, (QStringList{"Gone", "Away"}));
}

// Tolerance and Vendor are valid, yet both groups stay at zero: one unknown column stops the
// collection before any value is stored.
TEST_F(PartAttributes, AColumnParttypesLacksShowsTheErrorAndCollectsNothing)
{
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'CollectAttributes', "));
    QList<PtypeGroupRec> groups = Groups({"R-10K", "C-1U"});
    QStringList missing;
    CollectAttributes(groups, {QStringLiteral("Tolerance"), QStringLiteral("Nope")}, {QStringLiteral("Vendor")},
                      missing);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("'Nope'.")));
    EXPECT_EQ(groups[0].AttrCount, 0);
    EXPECT_EQ(groups[1].AttrCount, 0);
}

// The table is swapped for a view of the same name, so the code under test runs unchanged. For
// part type 3 the view computes 3 - 9223372036854775807 - 4 = -9223372036854775808, whose absolute
// value doesn't fit in 64 bits, so abs() raises an error while the rows are being read, not when
// the statement is prepared.
TEST_F(PartAttributes, AFailingQueryShowsTheErrorAndEndsTheCollection)
{
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'CollectAttributes', "));
    QList<PtypeGroupRec> groups = Groups({"R-10K", "C-1U"});
    // The attribute rows of the second part type fail to compute.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "ALTER TABLE QX_Attributes RENAME TO QX_Attributes_old;"
        "CREATE VIEW QX_Attributes AS SELECT ID, ID_Parttype, AttributeName, "
        "CASE WHEN ID_Parttype = 3 THEN CAST(abs(ID_Parttype - 9223372036854775807 - 4) AS TEXT) "
        "ELSE AttributeValue END AS AttributeValue FROM QX_Attributes_old;")));
    QStringList missing;
    CollectAttributes(groups, {QStringLiteral("Tolerance")}, {QStringLiteral("Vendor")}, missing);
    EXPECT_EQ(boxes.Count(), 1);
    // The two groups are one chunk, whose attribute rows are read in one statement.
    EXPECT_EQ(groups[0].AttrCount, 0);
    EXPECT_EQ(groups[1].AttrCount, 0);
}

// On a server the groups are looked up a chunk at a time: through a relay the values of ten times
// the part types make the same round trips.
TEST_F(PartAttributes, TenTimesTheGroupsMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const int sizes[2] = {100, 1000};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        // The size is part of the prefix, so the part types of the second run don't collide with
        // those of the first.
        const QString prefix = QStringLiteral("G%1-").arg(sizes[s]);
        ASSERT_TRUE(test::AddPartTypes(QStringLiteral("L"), prefix, sizes[s], {QStringLiteral("Vendor")}));
        QList<PtypeGroupRec> groups;
        for (int i = 1; i <= sizes[s]; ++i)
            AddGroupMember(i - 1, prefix + QString::number(i), groups);
        QStringList missing;
        // Only the collection is counted; adding the part types and building the groups stay
        // outside the lambda.
        roundTrips[s] = test::RoundTripsOf([&] {
            CollectAttributes(groups, {QStringLiteral("Tolerance")}, {QStringLiteral("Vendor")}, missing);
        });
        EXPECT_TRUE(missing.isEmpty());
        // Part type names count from 1 and groups from 0, so groups[6] is part type 7 with the
        // value "7k". Checking an inner and the last group shows that values land in their own
        // group across the whole list.
        EXPECT_EQ(Entries(groups[6]), QStringList{QStringLiteral("Vendor=7k")});
        EXPECT_EQ(Entries(groups.last()), QStringList{QStringLiteral("Vendor=%1k").arg(sizes[s])});
    }
    std::cout << "[round trips] part-type values of the groups: " << roundTrips[0] << " at " << sizes[0] << ", "
              << roundTrips[1] << " at " << sizes[1] << std::endl;
    // Equality is deliberate: even one extra statement for some of the 900 added groups would make
    // the counts differ.
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

} // namespace
} // namespace korvane
