// "Update DB and Lib" of the library update window on a server back end: ten times the changed
// part types make the same round trips, the update of the back end and the write-back into the
// PADS library together.

#include "UpdateLibFixture.h"

#include "support/RoundTripCount.h"

#include <iostream>

namespace korvane {
namespace {

using test::UpdateLibFixture;

TEST_F(UpdateLibFixture, TenTimesTheChangedPartTypesOfAnUpdateRunMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "round trips are counted on a server back end";
    StartLogic();
    for (int p = 0; p < 110; ++p) {
        const QString name = QStringLiteral("P%1").arg(p);
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                                "`QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD, PartNo) VALUES "
                                                "(:n, 'R0603', 'RES', 'common', '2020-01-02T03:04:05', '0 1 0 0 0', :k)"),
                                 {{QStringLiteral(":n"), name}, {QStringLiteral(":k"), QStringLiteral("K-%1").arg(p)}}));
        for (const QString& gate : {QStringLiteral("GATE 0 2 0"), QStringLiteral("1 0 U A"), QStringLiteral("2 0 U B")})
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, :g "
                                                    "FROM Parttypes WHERE QX_PTypeName = :n"),
                                     {{QStringLiteral(":n"), name}, {QStringLiteral(":g"), gate}}));
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                "SELECT QX_ID, 'Value', '1k' FROM Parttypes WHERE QX_PTypeName = :n"),
                                 {{QStringLiteral(":n"), name}}));
    }
    MakeForm();
    form->optShow_Click(2);
    const int sizes[2] = {10, 100};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        // The part types of this size, each with a new value; the other size's are not in the sheet.
        QList<QStringList> rows{{QStringLiteral("PartNo"), QStringLiteral("Value")}};
        const int first = s == 0 ? 0 : 10;
        for (int p = first; p < first + sizes[s]; ++p)
            rows << QStringList{QStringLiteral("K-%1").arg(p), QStringLiteral("%1k").arg(p + 2)};
        Loaded(rows);
        boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes"));
        roundTrips[s] = test::RoundTripsOf([&] { form->cmdRun_Click(); });
        const auto items = session.Logic()->Libraries()->Item(QStringLiteral("common"))->GetLibraryItems(
            PadsLibraryItemKind::PartTypes, QString());
        ASSERT_TRUE(items);
        for (int p = first; p < first + sizes[s]; ++p) {
            const auto item = items->Item(QStringLiteral("P%1").arg(p));
            ASSERT_TRUE(item) << p;
            EXPECT_TRUE(item->Lines().contains(QStringLiteral("\"Value\" %1k").arg(p + 2))) << p;
        }
    }
    std::cout << "[round trips] Update DB and Lib: " << roundTrips[0] << " at " << sizes[0] << ", " << roundTrips[1]
              << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

} // namespace
} // namespace korvane
