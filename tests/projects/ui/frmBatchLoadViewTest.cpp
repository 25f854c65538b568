// The batch load's view offscreen: rows checked through the widgets and a load against the
// simulated PADS Logic; the openers of the main window's and the project browser's entries.

#include "projects/ui/frmBatchLoadView.h"

#include "common/WindowOpeners.h"
#include "projects/BatchLoadFixture.h"
#include "projects/frmProjectBrowser.h"
#include "projects/ui/ProjectWindowOpeners.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>

using namespace korvane;

namespace {

// Adds nothing to the fixture; it gives these tests their own suite name while they use its form,
// registry and queued answers.
class BatchLoadView : public test::BatchLoadFixture {};

TEST_F(BatchLoadView, RowsCheckedThroughTheWidgetsAreLoaded)
{
    // The view is built on the fixture's form before the search runs, so the three rows found must
    // reach an already existing list widget.
    frmBatchLoadView view(form);
    RunApp(PadsApp::Logic);
    Search();
    auto* list = view.findChild<QTreeWidget*>(QStringLiteral("lstFiles"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(test::LookAt(view, QStringLiteral("frmBatchLoad-found")), QStringList());
    // Checks rows 0 and 2 through the widget and leaves row 1 alone, which shows that each mark
    // reaches the form's item of the same index.
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(form->lstFiles.Item(0).Checked);
    EXPECT_FALSE(form->lstFiles.Item(1).Checked);
    // The answer is queued before the click because the load runs, and raises its closing box,
    // inside click().
    acting.Expect(MsgAnswer::OK);
    view.findChild<QPushButton*>(QStringLiteral("cmdLoad"))->click();
    EXPECT_EQ(acting.shown.last().text, "Projects loaded: 2 of 2 stored.");
    // Bold marks the rows that were loaded; row 1 was not checked and keeps its normal font.
    EXPECT_TRUE(list->topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(list->topLevelItem(2)->font(0).bold());
    EXPECT_FALSE(list->topLevelItem(1)->font(0).bold());
    EXPECT_EQ(test::Rows("SELECT COUNT(*) FROM QX_MG_design_table"), QStringList{"2"});

    // A user's check mark with the link option asks for the associated file; the program's does not.
    form->chkLink = true;
    dialogs.Expect(test::FileDialogKind::Open, root + "/d.pcb");
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(list->topLevelItem(1)->foreground(0).color(), QColor(Qt::blue));
    // The link option is still on and no further file answer is queued, so checking all rows from
    // the program must open no dialog. The total of 2 calls includes the one made for row 1.
    form->cmdUnselect_Click();
    form->cmdSelAll_Click();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(dialogs.Calls().size(), 2);
}

// The options stand below their frame's title and top line, inside the frame.
TEST_F(BatchLoadView, TheOptionsStandInsideTheirFrame)
{
    frmBatchLoadView view(form);
    auto* logic = view.findChild<QWidget*>(QStringLiteral("optLogic"));
    auto* layout = view.findChild<QWidget*>(QStringLiteral("optLayout"));
    ASSERT_TRUE(logic && layout);
    auto* frame = qobject_cast<QGroupBox*>(logic->parentWidget());
    ASSERT_NE(frame, nullptr);
    for (QWidget* option : {logic, layout}) {
        // An option's geometry is relative to its parent, the frame, so it can be compared
        // directly with the frame's contents rectangle and height.
        EXPECT_GE(option->geometry().top(), frame->contentsRect().top()) << option->objectName().toStdString();
        EXPECT_LE(option->geometry().bottom(), frame->height()) << option->objectName().toStdString();
    }
}

TEST_F(BatchLoadView, TheEntriesOpenTheRealWindow)
{
    // The fixture's own form goes first, so the lookup by name below can only find the window that
    // the menu entry opens.
    registry.Unload(form);
    form = nullptr;
    // The openers must be registered before the menu click, which reaches the real window through
    // them. They are unregistered at the end so that they do not carry over into later tests.
    RegisterProjectWindowOpeners();
    auto* browser = new frmProjectBrowser(Services{});
    registry.Load(browser);
    browser->Show();
    browser->mnuBatchLoad_Click();
    auto* real = dynamic_cast<frmBatchLoad*>(registry.Find(QStringLiteral("frmBatchLoad")));
    ASSERT_NE(real, nullptr);
    EXPECT_TRUE(real->Visible());
    // The new window has to remember the browser that opened it as its caller.
    EXPECT_EQ(real->frmCaller, browser);
    UnregisterProjectWindowOpeners();
    registry.Unload(real);
    registry.Unload(browser);
}

TEST_F(BatchLoadView, EveryButtonOptionAndCheckBoxReachesItsOwnHandler)
{
    frmBatchLoadView view(form);
    using F = frmBatchLoad;
    // Pairs each widget name with the one handler it must reach, so two swapped connections fail
    // even though both widgets respond. A newly added button needs its own entry here to be
    // covered.
    test::ExpectWiring(view, {
        test::Wired("cmdBrowse", &F::cmdBrowse_Click),
        test::Wired("cmdFind", &F::cmdFind_Click),
        test::Wired("cmdSelAll", &F::cmdSelAll_Click),
        test::Wired("cmdUnselect", &F::cmdUnselect_Click),
        test::Wired("cmdLoad", &F::cmdLoad_Click),
        test::Wired("cmdOpenProjects", &F::cmdOpenProjects_Click),
        test::Wired("cmdClose", &F::cmdClose_Click),
        test::Wired("optLogic", &F::optLogic_Click),
        test::Wired("optLayout", &F::optLayout_Click),
        test::Wired("chkIgnLoaded", &F::chkIgnLoaded_Click),
        test::Wired("chkLink", &F::chkLink_Click),
        test::Wired("chkConvToAscii", &F::chkConvToAscii_Click),
    });
    // cmdClose is in the list above, so this confirms that checking its connection did not
    // actually close the form.
    EXPECT_TRUE(form->IsLoaded());
}


} // namespace
