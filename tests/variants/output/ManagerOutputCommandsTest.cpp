// The Variant Manager's output buttons and Tools entry, with the variant output's commands handed
// in as the program does, reach the real commands on the simulated PADS session.

#include "VisibilityFixture.h"

#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/manager/frmVariantManager.h"
#include "variants/output/OutputCommands.h"
#include "variants/output/logic/RestoreVisibility.h"
#include "variants/output/settings/VariantOutputSettings.h"

namespace korvane::test {
namespace {

class ManagerOutputCommandsTest : public VisibilityTest {
protected:
    LoadedDesign design;
    VariantOutputCommands commands;
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    frmVariantManager* form = nullptr;

    void SetUp() override
    {
        VisibilityTest::SetUp();
        previous = SetWindowRegistry(&registry);
        form = new frmVariantManager(AppServices(), design);
        registry.Load(form);
        form->outputCommands = &commands;
        DesignPartRec part;
        part.RefDes = QStringLiteral("R1");
        part.Parttype = QStringLiteral("RES-22K");
        design.vmParts << part;
        VariantRec v;
        v.Name = QStringLiteral("V1");
        design.vmVariants << v;
    }
    void TearDown() override
    {
        SetWindowRegistry(previous);
        VisibilityTest::TearDown();
    }
};

TEST_F(ManagerOutputCommandsTest, SaveToLayoutAsksTheLayoutSession)
{
    // No PADS Layout runs in the simulated session: the command's own stop.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Couldn't connect to Layout application."));
    form->cmdSaveToLayout_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Layout?"));
}

TEST_F(ManagerOutputCommandsTest, CreateLogicVariantsReachesTheOpenSchematic)
{
    OpenSchematic();
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Click \"Yes\" to process all variants"));
    form->cmdCreateLogicVariant_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("All or just one"));
}

TEST_F(ManagerOutputCommandsTest, RestoreVisibilityShowsTheSavedAttributes)
{
    OpenSchematic();
    Pref(VarKey::VarAttrForOrigVis, kDefaultVisibilityAttr);
    Attr(QStringLiteral("R1"), QStringLiteral("A"), QStringLiteral("a"), {false});
    Attr(QStringLiteral("R1"), kDefaultVisibilityAttr, QStringLiteral("1;A"), {false});
    form->mnuRestoreVisibility_Click();
    EXPECT_EQ(ShownOn(QStringLiteral("R1"), QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ManagerOutputCommandsTest, SaveToLogicReachesTheOpenSchematic)
{
    OpenSchematic();
    // No temporary library set: the command's own stop names the setting and where it is set.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No temporary library (setting 'VarTempLib'). Set in Variant Settings, "
                                               "tab 'Graphical parameters for table', field 'Temp lib'."));
    form->cmdSaveToLogic_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Missing definition"));
}

} // namespace
} // namespace korvane::test
