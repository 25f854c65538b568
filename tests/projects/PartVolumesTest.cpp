// The two routines that derive the part-type volumes, on one fixture.

#include "projects/PartVolumes.h"

#include "VolumeFixture.h"
#include "support/GeneratedPartTypes.h"
#include "support/RefusingTrigger.h"
#include "support/RoundTripCount.h"

namespace korvane {
namespace {

class PartVolumesTest : public test::VolumeFixture {};

TEST_F(PartVolumesTest, BothRoutinesOnOneFixture)
{
    const struct {
        const char* partType;
        QString rebuilt;   // after RebuildPartVols
        QString updated;   // after UpdatePartVols2
    } cases[] = {
        {"RES", "40", "40"},             // 3 x 10 + 2 x 5
        {"SUB", "14", "<none>"},         // two installed entries of a variant of volume 7
        {"ZERO", "0", "<none>"},         // placed only where the main volumes sum to 0
        {"MISSING", "10", "10"},         // not in the library: its row is updated
        {"STALE", "<none>", "3"},        // in neither view
        {"UNUSED", "<none>", "<none>"},  // used by nobody
    };
    ASSERT_EQ(UpdatePartVols2(), "2 part quantities updated.");
    for (const auto& c : cases)
        EXPECT_EQ(Volume(c.partType), c.updated) << c.partType;
    ASSERT_EQ(RebuildPartVols(), "Update part volumes completed.");
    for (const auto& c : cases)
        EXPECT_EQ(Volume(c.partType), c.rebuilt) << c.partType;
}

TEST_F(PartVolumesTest, AUsedPartTypeMissingFromTheLibraryGetsNoNewRow)
{
    Exec("DELETE FROM tblPartQtys");
    ASSERT_EQ(RebuildPartVols(), "Update part volumes completed.");
    EXPECT_EQ(Volume("MISSING"), "<none>");
    EXPECT_EQ(Volume("RES"), "40");
}

TEST_F(PartVolumesTest, NoRevisionAboveZero)
{
    Exec("UPDATE tblProjQtys SET Qty = 0");
    EXPECT_EQ(UpdatePartVols2(), "0 part quantities updated.");
}

TEST_F(PartVolumesTest, AFailingRebuildLeavesTheTableAsItWas)
{
    const QStringList before = test::Rows("SELECT pTyp || '|' || Qty FROM tblPartQtys ORDER BY pqtyID");
    test::AddRefusingTrigger(adoConn(), {QStringLiteral("no_update"), QStringLiteral("UPDATE"),
                                         QStringLiteral("tblPartQtys"), QStringLiteral("refused"), {}});
    const QString text = RebuildPartVols();
    EXPECT_TRUE(text.startsWith("Error in updating part volumes (")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("refused).")) << text.toStdString();
    EXPECT_EQ(test::Rows("SELECT pTyp || '|' || Qty FROM tblPartQtys ORDER BY pqtyID"), before);
}

// On a server both routines cost a few statements, whatever the number of part types: through a
// relay ten times the used part types make the same round trips, and each gets its volume.
TEST_F(PartVolumesTest, TenTimesThePartTypesMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const int sizes[2] = {100, 1000};
    long long update[2] = {0, 0};
    long long rebuild[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const QString prefix = QStringLiteral("V%1-").arg(sizes[s]);
        ASSERT_TRUE(test::AddPartTypes(QStringLiteral("L"), prefix, sizes[s]));
        // Each part type placed once in P/2, whose main volume is 5.
        Exec(QStringLiteral("INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, Parttype) "
                            "SELECT %1, QX_PTypeName, QX_PTypeName FROM Parttypes WHERE QX_PTypeName LIKE '%2%' ORDER BY QX_ID")
                 .arg(ids["P/2"])
                 .arg(prefix));
        QString text;
        update[s] = test::RoundTripsOf([&] { text = UpdatePartVols2(); });
        EXPECT_TRUE(text.endsWith(QStringLiteral(" part quantities updated."))) << text.toStdString();
        EXPECT_EQ(Volume(prefix + QStringLiteral("7")), "5");
        Exec(QStringLiteral("UPDATE tblPartQtys SET Qty = 0"));
        rebuild[s] = test::RoundTripsOf([&] { text = RebuildPartVols(); });
        EXPECT_EQ(text, QStringLiteral("Update part volumes completed."));
        EXPECT_EQ(Volume(prefix + QString::number(sizes[s])), "5");
        EXPECT_EQ(Volume("RES"), "40");
    }
    std::cout << "[round trips] part volumes: update " << update[0] << " at " << sizes[0] << ", " << update[1] << " at "
              << sizes[1] << "; rebuild " << rebuild[0] << ", " << rebuild[1] << std::endl;
    EXPECT_EQ(update[1], update[0]);
    EXPECT_EQ(rebuild[1], rebuild[0]);
}

} // namespace
} // namespace korvane
