// The project browser's view offscreen: the grids show projects and revisions, a click chooses,
// and the opener of "frmProjectBrowser" makes the real window with its view.

#include "projects/ui/frmProjectBrowserView.h"

#include "common/WindowOpeners.h"
#include "projects/ProjectStoreFixture.h"
#include "projects/ui/ProjectWindowOpeners.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace korvane;

namespace {

// Drives the project browser's form through its view against the fixture's stored projects and
// checks that widgets and form agree. A test builds the form with new and hands it to the
// fixture's own registry through Load, then ties a view to it, moves the widgets and reads both
// sides. The registry is swapped in after the store is set up and the earlier one is put back
// before the store goes down, so windows opened by name land in this test's registry.
class ProjectBrowserView : public test::ProjectStoreFixture {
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
    // findChild gives null when no child has both this name and this class. The EXPECT only
    // records that, so a caller that goes on to use the pointer needs its own ASSERT.
    W* w = view.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST_F(ProjectBrowserView, GridsShowProjectsAndRevisionsAndAClickChooses)
{
    auto* form = new frmProjectBrowser(Services{});
    registry.Load(form);
    frmProjectBrowserView view(form);
    form->Show();
    form->Refreshlist();

    auto* projects = Child<QTableWidget>(view, "DGProj");
    auto* revisions = Child<QTableWidget>(view, "DGRev");
    auto* pid = Child<QLineEdit>(view, "txbPID");
    auto* info = Child<QPushButton>(view, "cmdProjInfo");
    ASSERT_TRUE(projects && revisions && pid && info);
    EXPECT_TRUE(pid->isReadOnly());
    EXPECT_TRUE(Child<QLineEdit>(view, "txbSelProj")->isReadOnly());
    EXPECT_TRUE(Child<QLineEdit>(view, "txbSelRev")->isReadOnly());
    ASSERT_EQ(projects->rowCount(), 3);
    EXPECT_EQ(projects->horizontalHeaderItem(0)->text(), "Project");
    EXPECT_EQ(projects->item(1, 0)->text(), "P1");
    EXPECT_FALSE(info->isEnabled());

    // Moving the current cell is enough to choose a project. The revisions fill, but the ID box
    // stays empty until a revision is chosen too.
    projects->setCurrentCell(1, 0);
    ASSERT_EQ(revisions->rowCount(), 3);
    EXPECT_EQ(revisions->item(0, 0)->text(), "9");
    EXPECT_TRUE(revisions->isColumnHidden(1));
    EXPECT_TRUE(pid->text().isEmpty());

    revisions->setCurrentCell(2, 0);
    EXPECT_EQ(form->txbSelRev, "10");
    // Revision row 2 is "10", so the box must show the stored ID of P1/10, not a row number.
    EXPECT_EQ(pid->text(), QString::number(ids["P1/10"]));
    EXPECT_TRUE(info->isEnabled());
    EXPECT_EQ(projects->currentRow(), 1) << "the project row stays chosen";

    // A refresh (as after a save) empties the revisions; a click on the current row brings them back.
    form->Refreshlist();
    ASSERT_EQ(revisions->rowCount(), 0);
    ASSERT_EQ(projects->currentRow(), 1);
    // Cell (1, 0) is already current, so setCurrentCell would signal no change; the click signal
    // is emitted directly instead.
    emit projects->cellClicked(1, 0);
    EXPECT_EQ(revisions->rowCount(), 3);

    // A search keeps the list's heading.
    form->txbSearchString = QStringLiteral("P1");
    // Assigning the field runs no handler, so the change handler is called by hand.
    form->txbSearchString_Change();
    ASSERT_GE(projects->rowCount(), 1);
    EXPECT_EQ(projects->horizontalHeaderItem(0)->text(), "Project");
    EXPECT_EQ(test::LookAt(view, QStringLiteral("frmProjectBrowser-search")), QStringList());
}

TEST_F(ProjectBrowserView, TheOpenerMakesTheRealWindow)
{
    RegisterProjectWindowOpeners();
    Form* form = LoadWindow(QStringLiteral("frmProjectBrowser"));
    auto* browser = dynamic_cast<frmProjectBrowser*>(form);
    ASSERT_NE(browser, nullptr);
    // The same object must also answer to the interface, which is reached by a cast across from
    // Form.
    EXPECT_NE(dynamic_cast<frmProjectBrowserApi*>(form), nullptr);
    browser->Show();
    browser->Refreshlist();
    EXPECT_EQ(browser->DGProj.rows.size(), 3);
    registry.Unload(form);
    UnregisterProjectWindowOpeners();
}

} // namespace

TEST_F(ProjectBrowserView, EveryButtonAndMenuEntryReachesItsOwnHandler)
{
    auto* form = new frmProjectBrowser(Services{});
    registry.Load(form);
    frmProjectBrowserView view(form);
    using F = frmProjectBrowser;
    test::ExpectWiring(view, {
        test::Wired("mnuMain", &F::mnuMain_Click),
        test::Wired("mnuExit", &F::mnuExit_Click),
        test::Wired("mnuLoadNewProject", &F::mnuLoadNewProject_Click),
        test::Wired("mnuBatchLoad", &F::mnuBatchLoad_Click),
        test::Wired("mnuUnloadAll", &F::mnuUnloadAll_Click),
        test::Wired("mnuUpdPartVolumes", &F::mnuUpdPartVolumes_Click),
        test::Wired("mnuPartVsLib", &F::mnuPartVsLib_Click),
        test::Wired("mnuInventoryToExcel", &F::mnuInventoryToExcel_Click),
        test::Wired("cmdClearF", &F::cmdClearF_Click),
        test::Wired("cmdCheckSubst", &F::cmdCheckSubst_Click),
        test::Wired("cmdNewProject", &F::cmdNewProject_Click),
        test::Wired("cmdProjInfo", &F::cmdProjInfo_Click),
        test::Wired("cmdOpenProjectPartList", &F::cmdOpenProjectPartList_Click),
        test::Wired("cmdVariantManager", &F::cmdVariantManager_Click),
        test::Wired("cmdVolumes", &F::cmdVolumes_Click),
        test::Wired("cmdReportWriter", &F::cmdReportWriter_Click),
        test::Wired("cmdRemoveProject", &F::cmdRemoveProject_Click),
        test::Wired("cmdClose", &F::cmdClose_Click),
    });
    // The list above includes the exit and close entries, so a form that is still loaded shows
    // that the wiring check did not run the real handlers.
    EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
    registry.Unload(form);
}
