// The project information window's view offscreen: a record, both grids and the released look.

#include "projects/ui/frmProjectInfoView.h"

#include "common/WindowOpeners.h"
#include "projects/ProjectStoreFixture.h"
#include "projects/ui/ProjectWindowOpeners.h"
#include "support/ViewWiring.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace korvane;

namespace {

// Checks the project information and project part list windows by loading a form into a private
// registry, tying a view to it and comparing widgets, form fields and database rows. The store
// fixture supplies the records and their IDs, looked up by keys such as "P1/9". Selecting a record
// on the form fills the view, and clicks on the widgets travel back through the form to the store.
// The tests that use the window openers register them first and unregister them before they end.
class ProjectInfoView : public test::ProjectStoreFixture {
protected:
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    void SetUp() override
    {
        ProjectStoreFixture::SetUp();
        previous = SetWindowRegistry(&registry);
    }
    void TearDown() override
    {
        SetWindowRegistry(previous);
        ProjectStoreFixture::TearDown();
    }
};

template <class W>
W* Child(QWidget& view, const char* name)
{
    W* w = view.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST_F(ProjectInfoView, ShowsARecordAndBothGrids)
{
    auto* form = new frmProjectInfo(Services{});
    registry.Load(form);
    frmProjectInfoView view(form);
    form->Show();
    const qint32 id = ids["P1/9"];
    // The flag is set in the table before the record is selected, because SelectProject is what
    // brings it into the check box.
    backend.Exec("UPDATE QX_MG_design_table SET Released = 1 WHERE ID = " + QString::number(id));
    form->SelectProject(id);

    EXPECT_EQ(Child<QLineEdit>(view, "txbProjectName")->text(), "P1");
    EXPECT_EQ(Child<QLineEdit>(view, "txbProjectRev")->text(), "9");
    EXPECT_EQ(Child<QLineEdit>(view, "txbBomOrigin")->text(), "ctrl.sch");
    EXPECT_TRUE(Child<QCheckBox>(view, "chkReleased")->isChecked());
    auto* files = Child<QTableWidget>(view, "DG2");
    auto* log = Child<QTableWidget>(view, "DG");
    ASSERT_TRUE(files && log);
    ASSERT_EQ(files->rowCount(), 1);
    EXPECT_EQ(files->horizontalHeaderItem(3)->text(), "In Use");
    EXPECT_EQ(files->item(0, 3)->text(), "No");
    // A file whose "In Use" cell says "No" is drawn in mid grey, here checked on the row's first
    // cell.
    EXPECT_EQ(files->item(0, 0)->foreground().color(), QColor(128, 128, 128));
    ASSERT_EQ(log->rowCount(), 1);
    EXPECT_EQ(log->item(0, 3)->text(), "entry");

    auto* open = Child<QPushButton>(view, "cmdOpenAsEdit");
    EXPECT_FALSE(open->isEnabled());
    // Choosing a file row copies its name to the edit box and turns the open button on; until then
    // the button is off.
    files->setCurrentCell(0, 0);
    EXPECT_EQ(Child<QLineEdit>(view, "txbEdit")->text(), "/ctrl.sch");
    EXPECT_TRUE(open->isEnabled());

    // The box is checked, so the click clears it. The handler writes at once: the stored value
    // goes from 1 to 0 with no separate save.
    Child<QCheckBox>(view, "chkReleased")->click();
    EXPECT_FALSE(form->blnReleased);
    EXPECT_EQ(test::One("SELECT Released FROM QX_MG_design_table WHERE ID = " + QString::number(id)), "0");
}

TEST_F(ProjectInfoView, TheOpenerMakesTheRealWindow)
{
    RegisterProjectWindowOpeners();
    Form* form = LoadWindow(QStringLiteral("frmProjectInfo"));
    EXPECT_NE(dynamic_cast<frmProjectInfo*>(form), nullptr);
    registry.Unload(form);
    UnregisterProjectWindowOpeners();
}

} // namespace

#include "projects/ui/frmProjectPartListView.h"

namespace {

TEST_F(ProjectInfoView, PartListViewShowsThePartsAndSwitchesToPartTypes)
{
    RegisterProjectWindowOpeners();
    EXPECT_NE(dynamic_cast<frmProjectPartList*>(LoadWindow(QStringLiteral("frmProjectPartList"))), nullptr);
    UnregisterProjectWindowOpeners();
    // The opener's window is checked for its type alone; the grid checks use this form, so that
    // the test holds its view.
    auto* form = new frmProjectPartList(Services{});
    registry.Load(form);
    frmProjectPartListView own(form);
    form->Show();
    form->LoadFrDB(ids["P2/A"]);
    auto* grid = Child<QTableWidget>(own, "DG");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(Child<QLineEdit>(own, "txbPartCount")->text(), "3");
    // The same grid widget is refilled with other columns, so the pointer found earlier stays good
    // after the switch.
    Child<QCheckBox>(own, "chkShowParttypes")->click();
    EXPECT_EQ(grid->columnCount(), 1);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Parttype");
    registry.Unload(form);
}

TEST_F(ProjectInfoView, EveryCheckBoxButtonAndMenuEntryOfThePartListReachesItsOwnHandler)
{
    auto* form = new frmProjectPartList(Services{});
    registry.Load(form);
    {
        // The inner block ends the view's life before the form it is tied to is unloaded.
        frmProjectPartListView view(form);
        using F = frmProjectPartList;
        test::ExpectWiring(view, {
            test::Wired("mnuMain", &F::mnuMain_Click),
            test::Wired("mnuProjInfo", &F::mnuProjInfo_Click),
            test::Wired("mnuVariants", &F::mnuVariants_Click),
            test::Wired("chkShowParttypes", &F::chkShowParttypes_Click),
            test::Wired("chkShowPartInEditor", &F::chkShowPartInEditor_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        EXPECT_TRUE(form->IsLoaded());
    }
    registry.Unload(form);
}


} // namespace
