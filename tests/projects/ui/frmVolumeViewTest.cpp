// The volume window's view offscreen: a Qty cell edited and the main-volume box left through the
// widgets; the project browser's Volume button reaches the real window.

#include "projects/ui/frmVolumeView.h"

#include "common/WindowOpeners.h"
#include "projects/VolumeFixture.h"
#include "projects/frmProjectBrowser.h"
#include "projects/ui/ProjectWindowOpeners.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTableWidget>

using namespace korvane;

namespace {

// Tests how volumes get from the widgets into the database and how the project browser reaches the
// volume window. The fixture adds a private registry to the stored volume data, so the window that
// the browser opens can be found there by name. Edits travel from a grid cell or the main-volume
// box through the form to the store, and the tests then read the tables directly. A cell is stored
// as soon as it changes, the box when focus leaves it.
class VolumeView : public test::VolumeFixture {
protected:
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    void SetUp() override
    {
        VolumeFixture::SetUp();
        previous = SetWindowRegistry(&registry);
    }
    void TearDown() override
    {
        SetWindowRegistry(previous);
        VolumeFixture::TearDown();
    }
};

TEST_F(VolumeView, EditsAQtyCellAndLeavesTheMainVolumeBox)
{
    auto* form = new frmVolume(Services{});
    registry.Load(form);
    frmVolumeView view(form);
    form->Show();
    const qint32 pid = ids["P/1"];
    // The project and revision are set first; the variants are then checked and finally shown,
    // which gives the grid its one row.
    form->SetVersion("P", "1", pid);
    form->CheckMyItemsVariants();
    form->ShowMyItemsVariants();
    form->SetMainVolEnabled(true);

    auto* grid = view.findChild<QTableWidget*>("DG");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    ASSERT_TRUE(grid->item(0, 2)->flags() & Qt::ItemIsEditable);
    grid->item(0, 2)->setText("9");
    EXPECT_EQ(test::One("SELECT vQty FROM tblProjVarQtys WHERE projID = " + QString::number(pid)), "9");
    // A text that is not a number is refused. The cell was stored as 9 just before, so "nine" must
    // turn back into "9".
    grid->item(0, 2)->setText("nine");
    EXPECT_EQ(grid->item(0, 2)->text(), "9") << "refused: the stored value shows again";

    auto* main = view.findChild<QLineEdit*>("txbMainVol");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text(), "10");
    main->setFocus();
    main->selectAll();
    main->setText("");
    main->insert("33");
    // setText does not report an edit, so textEdited is emitted by hand with the final text, 33,
    // before focus leaves.
    emit main->textEdited(main->text());
    // The focus-out event is sent directly, so the test does not depend on the offscreen window
    // really having focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(main, &out);
    EXPECT_EQ(test::One("SELECT Qty FROM tblProjQtys WHERE projID = " + QString::number(pid)), "33");
    registry.Unload(form);
}

TEST_F(VolumeView, TheBrowsersVolumeButtonOpensTheRealWindow)
{
    RegisterProjectWindowOpeners();
    auto* browser = new frmProjectBrowser(Services{});
    registry.Load(browser);
    browser->Show();
    // The fields that a choice of project and revision would fill are set by hand, with the ID
    // given both as text and as a number.
    browser->strSelectedProject = "P";
    browser->strSelectedRev = "1";
    browser->txbPID = QString::number(ids["P/1"]);
    browser->lngPID = ids["P/1"];
    browser->cmdVolumes_Click();
    auto* volume = dynamic_cast<frmVolume*>(registry.Find("frmVolume"));
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->Visible());
    EXPECT_EQ(volume->txbMainVol, "10");
    EXPECT_EQ(volume->DG.rows.size(), 1);
    // Here the box is enabled by the way the browser opens the window; the first test had to do it
    // itself.
    EXPECT_TRUE(volume->txbMainVolEnabled);
    UnregisterProjectWindowOpeners();
    registry.Unload(volume);
    registry.Unload(browser);
}

TEST_F(VolumeView, EveryButtonAndMenuEntryReachesItsOwnHandler)
{
    auto* form = new frmVolume(Services{});
    registry.Load(form);
    {
        // The view lives in its own block, so it is gone before the form is unloaded.
        frmVolumeView view(form);
        using F = frmVolume;
        test::ExpectWiring(view, {
            test::Wired("mnuInventoryToExcel", &F::mnuInventoryToExcel_Click),
            test::Wired("cmdUpdParts", &F::cmdUpdParts_Click),
            test::Wired("cmdOuttake", &F::cmdOuttake_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        EXPECT_TRUE(form->IsLoaded());
    }
    registry.Unload(form);
}


} // namespace
