// The two routines that derive the part-type volumes, on one fixture.

#include "projects/PartVolumes.h"

#include "VolumeFixture.h"
#include "support/RefusingTrigger.h"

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

} // namespace
} // namespace korvane
