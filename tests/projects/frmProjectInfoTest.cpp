/*
 * Checks how the project information window shows a stored version and writes back its two marks.
 * SelectProject fills the texts, marks and both grids from the database, and the click handlers
 * save a mark or take over a file name. The tests set a public field and then call the handler, as
 * the control itself would do. The window sits in a registry private to each test, through which
 * closing it brings its caller back.
 */
#include "projects/frmProjectInfo.h"

#include "ProjectStoreFixture.h"
#include "common/RunState.h"
#include "database/Preferences.h"
#include "support/ScriptedMessageBox.h"
#include "support/RefusingTrigger.h"

namespace korvane {
namespace {

using test::One;

// Uses empty Services, since these tests need no file dialogs. Form_Load is called by hand after
// the window is registered, so that the preferences are read before a version is selected.
class frmProjectInfoTest : public test::ProjectStoreFixture {
protected:
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    frmProjectInfo* info = nullptr;
    test::ScriptedMessageBox boxes;

    void SetUp() override
    {
        ProjectStoreFixture::SetUp();
        previous = SetWindowRegistry(&registry);
        info = new frmProjectInfo(Services{});
        registry.Load(info);
        info->Form_Load();
        info->Show();
    }
    void TearDown() override
    {
        registry.Unload(info);
        SetWindowRegistry(previous);
        // The flag belongs to the run and not to the window, so a test that turns it on would
        // otherwise affect later ones.
        CurrentRun().blnUseRemapping = false;
        ProjectStoreFixture::TearDown();
    }
    // The stored marks as "Released|Active", so "1|0" is released but not active.
    QString Flags(qint32 id)
    {
        return One("SELECT Released || '|' || Active FROM QX_MG_design_table WHERE ID = " + QString::number(id));
    }
};

TEST_F(frmProjectInfoTest, ShowsTheRecordLogAndFilesWithTheReleasedLook)
{
    const qint32 id = ids["P1/9"];
    // Both marks are set in the store beforehand, so that loading has to switch both boxes on.
    backend.Exec("UPDATE QX_MG_design_table SET Released = 1, Active = 1 WHERE ID = " + QString::number(id));
    backend.Exec("UPDATE QX_MG_Project_files_tbl SET CheckedOut = 1 WHERE DesignID = " + QString::number(id));
    info->SelectProject(id);
    EXPECT_EQ(info->txbProjectName, "P1");
    EXPECT_EQ(info->txbProjectRev, "9");
    EXPECT_EQ(info->txbHomeFolder, jobs);
    EXPECT_EQ(info->txbBomOrigin, "ctrl.sch");
    EXPECT_TRUE(info->chkReleased);
    EXPECT_TRUE(info->chkActive);
    // Grey text is the look of a released version. An invalid colour, checked further down, means
    // the normal look.
    EXPECT_EQ(info->textColour, QColor(128, 128, 128));
    EXPECT_TRUE(info->OwnConnection().isOpen());
    ASSERT_EQ(info->DG.rows.size(), 1);
    EXPECT_EQ(info->DG.columns, (QStringList{"who", "Date", "Field", "Contents"}));
    ASSERT_EQ(info->DG2.rows.size(), 1);
    // The stored 1 in CheckedOut is shown as "Yes", and 0 as "No".
    EXPECT_EQ(info->DG2.rows.first().value(3).toString(), "Yes");
    EXPECT_EQ(Flags(id), "1|1") << "loading writes nothing";

    // A Null file name keeps the previous text; an ID without a row keeps the texts and empties the grids.
    const qint32 other = ids["P2/A"];
    backend.Exec("UPDATE QX_MG_design_table SET DesignFilename = NULL WHERE ID = " + QString::number(other));
    info->SelectProject(other);
    EXPECT_EQ(info->txbProjectName, "P2");
    EXPECT_EQ(info->txbBomOrigin, "ctrl.sch");
    EXPECT_FALSE(info->chkReleased);
    EXPECT_FALSE(info->textColour.isValid());
    EXPECT_EQ(info->DG2.rows.first().value(3).toString(), "No");
    // No version has this ID.
    info->SelectProject(999);
    EXPECT_EQ(info->txbProjectName, "P2");
    EXPECT_TRUE(info->DG.rows.isEmpty());
    EXPECT_TRUE(info->DG2.rows.isEmpty());
}

TEST_F(frmProjectInfoTest, ClickingTheMarksWritesThem)
{
    const qint32 id = ids["P2/A"];
    info->SelectProject(id);
    info->chkReleased = true;
    info->chkReleased_Click();
    EXPECT_EQ(info->textColour, QColor(128, 128, 128));
    info->chkActive = false;
    info->chkActive_Click();
    // Each click writes its own column: setting one mark and clearing the other gives "1|0", and
    // clearing Released later leaves Active at 0.
    EXPECT_EQ(Flags(id), "1|0");
    info->chkReleased = false;
    info->chkReleased_Click();
    EXPECT_FALSE(info->textColour.isValid());
    EXPECT_EQ(Flags(id), "0|0");

    // From here on the database refuses updates of the table, so the next click must report a
    // failed save.
    test::AddRefusingTrigger(adoConn(), {QStringLiteral("no_update"), QStringLiteral("UPDATE"),
                                         QStringLiteral("QX_MG_design_table"), QStringLiteral("no"), {}});
    boxes.Expect(MsgAnswer::OK);
    info->chkActive = true;
    info->chkActive_Click();
    EXPECT_EQ(boxes.Last().text, "Failed to save value to DB.");
    EXPECT_TRUE(info->chkActive) << "the box keeps the user's choice";
}

TEST_F(frmProjectInfoTest, ChoosingAFile)
{
    const qint32 id = ids["P1/9"];
    // This file does not exist on disk, and its name has no leading slash. It is still shown as
    // stored, but it cannot be opened.
    backend.Exec("INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName) VALUES (" + QString::number(id) +
                 ", 'gone.sch')");
    info->SelectProject(id);
    ASSERT_EQ(info->DG2.rows.size(), 2);
    info->DG2_RowColChange(0);
    EXPECT_EQ(info->txbEdit, "/ctrl.sch");
    EXPECT_TRUE(info->cmdOpenAsEditEnabled);
    info->DG2_RowColChange(1);
    EXPECT_EQ(info->txbEdit, "gone.sch");
    EXPECT_FALSE(info->cmdOpenAsEditEnabled);
    // The grid reports row changes while it is being refilled, and those must not replace the
    // user's selection.
    info->blnListUpdate = true;
    info->DG2_RowColChange(0);
    EXPECT_EQ(info->txbEdit, "gone.sch") << "no change while the list updates";

    info->txbBomOrigin.clear();
    // Clicking an empty origin clears the selected name and disables Open, rather than keeping the
    // earlier file.
    info->txbBomOrigin_Click();
    EXPECT_TRUE(info->txbEdit.isEmpty());
    EXPECT_FALSE(info->cmdOpenAsEditEnabled);
}

TEST_F(frmProjectInfoTest, LoadReadsRemappingAndResizeAndClose)
{
    // Stored as text; "-1" counts as on.
    ASSERT_TRUE(SetPrefValue("UseRemapping", "-1"));
    info->Form_Load();
    EXPECT_TRUE(CurrentRun().blnUseRemapping);

    // The grid is 600 narrower than the window: 12000 gives 11400. At 7000 that would be 6400, so
    // the lower limit of 10020 holds. The buttons start 1700 from the right edge, 12000 - 1700 =
    // 10300.
    info->Form_Resize(7000, 5000);
    EXPECT_EQ(info->GridWidth, 10020);
    info->Form_Resize(12000, 5000);
    EXPECT_EQ(info->GridWidth, 11400);
    EXPECT_EQ(info->ButtonsLeft, 10300);

    auto* caller = new Form(QStringLiteral("frmProjectBrowser"));
    registry.Load(caller);
    info->frmCaller = caller;
    info->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    // The closed window must not be used again, so `info` gets a new one for TearDown to unload.
    info = new frmProjectInfo(Services{});
    registry.Load(info);
}

} // namespace
} // namespace korvane
