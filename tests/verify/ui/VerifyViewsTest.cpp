// The views of the new-items and local-attributes windows, headless: they show the logic's lists
// and texts and hand clicks to its handlers.

#include "verify/ui/frmDesignVerifyAttrsView.h"
#include "verify/ui/frmDesignVerifyLocalAttrsView.h"
#include "verify/ui/frmDesignVerifyNewView.h"
#include "verify/ui/frmSelectDialogView.h"
#include "verify/ui/frmVerifyUpdateSelAttrsView.h"

#include "../VerifyWindowFixture.h"
#include "support/ViewWiring.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTreeWidget>

namespace korvane {
namespace {

using namespace test;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class VerifyViews : public VerifyWindowFixture {};

TEST_F(VerifyViews, TheNewItemsViewShowsTheListsAndTheTotals)
{
    auto* form = new frmDesignVerifyNew(AppServices());
    registry.Load(form);
    // The view is made over a form already loaded and before Form_Load, so it is there to follow
    // what Form_Load and Show do.
    auto* view = new frmDesignVerifyNewView(form);
    form->Form_Load();
    form->Show();
    form->lstNotInLibrary.Add(QStringLiteral("NEW-IC"));
    form->lblTotalNewPD = QStringLiteral("Total New: 1");
    // The list and the total were set directly in the logic, without one of its handlers, so the
    // signal has to be sent by hand for the view to copy them.
    emit form->changed();
    // Widgets are looked up by object name, which matches the name of the logic's member. Renaming
    // one without the other makes the lookup return null.
    auto* list = view->findChild<QTreeWidget*>(QStringLiteral("lstNotInLibrary"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "NEW-IC");
    EXPECT_EQ(list->headerItem()->text(0), "Parttypes");
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("lblTotalNewPD"))->text(), "Total New: 1");
    EXPECT_EQ(view->windowTitle(), "Verify Design - New Parts");

    form->frmCaller = main;
    view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    // The form is still read after Close, so closing may unload it but must not delete the object
    // at once.
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_TRUE(main->Visible());
}

// What the view shows while a box of the run is up: the box stands over the window as it is then.
class ViewAtEachBox : public IMessageBox {
public:
    // Takes the place of the message box service for its lifetime and gives it back in the
    // destructor. While it lives, boxes arrive here and not at the fixture's own recorder, so
    // answers set there have no effect.
    explicit ViewAtEachBox(QWidget* view) : m_view(view), m_previous(SetMessageBoxService(this)) {}
    ~ViewAtEachBox() override { SetMessageBoxService(m_previous); }
    // Runs in the middle of the handler that raised the box, so it reads the widgets as a user
    // would see them behind it. It answers OK at once, which lets the run go on.
    MsgAnswer Show(const QString& text, const QString&, MsgButtons, MsgIcon) override
    {
        QStringList totals;
        for (const char* name : {"lblTotalNewPD", "lblTotalNewLD", "lblTotalNewLaD"})
            totals << m_view->findChild<QLabel*>(QLatin1String(name))->text();
        const auto* bar = m_view->findChild<QProgressBar*>(QStringLiteral("prgbar"));
        // The bar counts as finished only if it is both shown and at its maximum; a hidden bar may
        // keep its old value. isVisibleTo asks about the bar within the view, so the answer
        // doesn't depend on the view itself being on screen.
        seen.append({text, totals, bar->isVisibleTo(m_view) && bar->value() >= bar->maximum()});
        return MsgAnswer::OK;
    }
    // One record for each box: its text, the three totals in the order of the names above, and the
    // state of the bar.
    struct Seen {
        QString text;
        QStringList totals;
        bool fullBar = false;
    };
    // Declared before m_previous, whose initializer puts this object in place as the service, so
    // the list already exists when the first box can arrive.
    QList<Seen> seen;

private:
    QWidget* m_view;
    IMessageBox* m_previous;
};

// A run that ends at once with a box (PADS not running) shows under it no total and no finished bar
// of the run before.
TEST_F(VerifyViews, TheNewItemsBoxOfARunStandsOverNoResultOfTheRunBefore)
{
    auto* form = new frmDesignVerifyNew(AppServices());
    registry.Load(form);
    auto* view = new frmDesignVerifyNewView(form);
    form->Form_Load();
    form->Show();
    // The first run needs a design so that it leaves real totals behind. Without them, the check
    // after the second run would pass even if nothing were ever reset.
    OpenLogicDesign();
    ViewAtEachBox atBox(view);
    form->cmdRun_Click();
    // The first run ends with one box, and by then the view already shows its totals. These are
    // the texts that must be gone later.
    ASSERT_EQ(atBox.seen.size(), 1);
    ASSERT_EQ(atBox.seen[0].totals, (QStringList{"Total New: 1", "Total New: 1", "Total New: 1"}));

    // With PADS Logic stopped, the second run gets no further than its first check.
    Stop(PadsApp::Logic);
    form->cmdRun_Click();
    ASSERT_EQ(atBox.seen.size(), 2);
    EXPECT_EQ(atBox.seen[1].text, QStringLiteral("No Logic session detected. Please open your schematic and retry."));
    // The bare "Total:" shows that the labels are reset, and the view told of it, before the
    // session is checked. Resetting them after that check would leave "Total New: 1" under the
    // box.
    EXPECT_EQ(atBox.seen[1].totals, (QStringList{"Total:", "Total:", "Total:"}));
    EXPECT_FALSE(atBox.seen[1].fullBar);
}

TEST_F(VerifyViews, TheNewItemsViewOpensWithListsSeveralLinesHigh)
{
    // First opening, no size remembered.
    auto* form = new frmDesignVerifyNew(AppServices());
    registry.Load(form);
    auto* view = new frmDesignVerifyNewView(form);
    form->Form_Load();
    form->Show();
    // Fills one list with DEC0, DEC1 and DEC2 and leaves the other two empty, so the height is
    // checked for empty lists as well.
    for (int i = 0; i < 3; ++i)
        form->lstDecals.Add(QStringLiteral("DEC%1").arg(i));
    emit form->changed();
    for (const char* name : {"lstDecals", "lstNotInLibrary", "lstLayoutDecals"}) {
        SCOPED_TRACE(name);
        auto* list = view->findChild<QTreeWidget*>(QLatin1String(name));
        ASSERT_NE(list, nullptr);
        // The viewport is the area below the header, so the five lines are room for items alone.
        // The limit follows the font and holds at other text sizes.
        EXPECT_GE(list->viewport()->height(), 5 * list->fontMetrics().height());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << "the one column fills the list";
    }
    auto* decals = view->findChild<QTreeWidget*>(QStringLiteral("lstDecals"));
    // Index 2 is the last of the three items. Its rectangle is given in viewport coordinates, so
    // it can be compared directly with the viewport's height.
    const QRect last = decals->visualItemRect(decals->topLevelItem(2));
    EXPECT_LE(last.bottom(), decals->viewport()->height()) << "three items all in sight";

    // A real name longer than the list is not cut: the column holds it and the list scrolls to it.
    const QString longName = QStringLiteral("CONN_HDR_2X20_2.54MM_VERT_SHROUDED");
    form->lstDecals.Add(longName);
    emit form->changed();
    // The column must grow with its longest text. One fixed to the width of the list would cut the
    // name and leave nothing to scroll to.
    EXPECT_GE(decals->columnWidth(0), decals->fontMetrics().horizontalAdvance(longName));
    // Qt may put off the new layout and the scroll bar's appearance to the event loop, so pending
    // events are handled before the bar is checked.
    QCoreApplication::processEvents();
    // Unlike isVisibleTo, isVisible is true only if the window around the bar is shown too, so
    // this check relies on the Show() above.
    EXPECT_TRUE(decals->horizontalScrollBar()->isVisible()) << "the list scrolls to the rest of the name";
}

TEST_F(VerifyViews, TheLocalAttributesViewShowsTheStatusAndTheGrid)
{
    boxes.AnswerAll(MsgAnswer::OK);
    auto* form = new frmDesignVerifyLocalAttrs(AppServices());
    registry.Load(form);
    auto* view = new frmDesignVerifyLocalAttrsView(form);
    form->Form_Load();
    form->Show();
    // No signal is sent by hand here: filling the grid in the next step has to make the view take
    // over the status text as well.
    form->lblStat = QStringLiteral("2 parts checked. 0 parts with local attributes.");
    // The first row holds the headings and each further row one attribute with its value.
    form->FillLocalAttrGrid({{"Attribute name", "Value"}, {"Mount", "SMD"}});
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("lblStat"))->text(), form->lblStat);
    EXPECT_EQ(view->windowTitle(), "Local Attributes (not exist in library)");
    // Each list is headed by what it holds.
    EXPECT_EQ(view->findChild<QTreeWidget*>(QStringLiteral("lstAttrs"))->headerItem()->text(0), "Attribute name");
    EXPECT_EQ(view->findChild<QTreeWidget*>(QStringLiteral("lstParts"))->headerItem()->text(0), "RefDes");
    // No run was made, and the grid filled by hand doesn't count as a result, so the report is
    // refused although the window shows a row.
    view->findChild<QPushButton*>(QStringLiteral("cmdReportToExcel"))->click();
    EXPECT_EQ(boxes.Last().text, "Nothing to report.");
    form->frmCaller = main;
    view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    EXPECT_FALSE(form->IsLoaded());
}

TEST_F(VerifyViews, TheAttributeViewFollowsTheApplicationChoice)
{
    boxes.AnswerAll(MsgAnswer::OK);
    auto* form = new frmDesignVerifyAttrs(AppServices());
    registry.Load(form);
    auto* view = new frmDesignVerifyAttrsView(form);
    form->Form_Load();
    form->Show();
    auto* update = view->findChild<QPushButton*>(QStringLiteral("cmdUpdateSelected"));
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->isEnabled());
    // Called on the logic and not through the option button, to test the way from logic to view:
    // the handler itself must make the view disable the button.
    form->optLayout_Click();
    EXPECT_FALSE(update->isEnabled());
    EXPECT_EQ(view->windowTitle(), "Verify Design - Attributes");
    // Also shows that the button reaches the report, which refuses because no run has found any
    // differences.
    view->findChild<QPushButton*>(QStringLiteral("cmdReportToExcel"))->click();
    EXPECT_EQ(boxes.Last().text, "No differences to report.");
    form->frmCaller = main;
    view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    EXPECT_FALSE(form->IsLoaded());
}

// Each block builds one window with its view and checks control by control which handler a click
// reaches. The view is a local of the block, so it still exists when the form is unloaded and goes
// right afterwards.
TEST_F(VerifyViews, EveryButtonOptionAndMenuEntryOfTheVerifyWindowsReachesItsOwnHandler)
{
    {
        SCOPED_TRACE("New parts");
        auto* form = new frmDesignVerifyNew(AppServices());
        registry.Load(form);
        frmDesignVerifyNewView view(form);
        using F = frmDesignVerifyNew;
        // Wired pairs a control with the handler it must reach; Unwired marks one that has none.
        // The menu entry for the window itself is unwired, here mnuNewParts, and the options and
        // check boxes of this window only hold a state.
        test::ExpectWiring(view, {
            test::Wired("mnuMain", &F::mnuMain_Click),
            test::Wired("mnuExit", &F::mnuExit_Click),
            test::Unwired("mnuNewParts"),
            test::Wired("mnuAttributes", &F::mnuAttributes_Click),
            test::Wired("mnuLocalAttributes", &F::mnuLocalAttributes_Click),
            test::Wired("mnuUpdateSelectedAttributes", &F::mnuUpdateSelectedAttributes_Click),
            test::Unwired("optLogic"),
            test::Unwired("optLayout"),
            test::Unwired("chkCrossProbe"),
            test::Unwired("chkPantoSel"),
            test::Wired("cmdRun", &F::cmdRun_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        EXPECT_TRUE(form->chkCrossProbe) << "a check box without a handler keeps its state";
        // The list includes cmdClose and mnuExit, yet the form must still be loaded: the check
        // finds out which handler is reached without the window being closed by it.
        EXPECT_TRUE(form->IsLoaded());
        registry.Unload(form);
    }
    {
        SCOPED_TRACE("Attributes");
        auto* form = new frmDesignVerifyAttrs(AppServices());
        registry.Load(form);
        frmDesignVerifyAttrsView view(form);
        using F = frmDesignVerifyAttrs;
        // In contrast to the window above, the Logic and Layout options have handlers here,
        // because the choice changes which buttons are enabled. Of the check boxes only
        // chkIgnoreEmptyAttrs has one.
        test::ExpectWiring(view, {
            test::Wired("mnuMain", &F::mnuMain_Click),
            test::Wired("mnuExit", &F::mnuExit_Click),
            test::Wired("mnuNewParts", &F::mnuNewParts_Click),
            test::Unwired("mnuAttributes"),
            test::Wired("mnuLocalAttributes", &F::mnuLocalAttributes_Click),
            test::Wired("mnuUpdateSelectedAttributes", &F::mnuUpdateSelectedAttributes_Click),
            test::Wired("optLogic", &F::optLogic_Click),
            test::Wired("optLayout", &F::optLayout_Click),
            test::Unwired("chkCrossProbe"),
            test::Unwired("chkPantoSel"),
            test::Unwired("chkDecal"),
            test::Unwired("chkUseAbsV"),
            test::Wired("chkIgnoreEmptyAttrs", &F::chkIgnoreEmptyAttrs_Click),
            test::Unwired("optDecalAttrs"),
            test::Unwired("optInheritedAttrs"),
            test::Wired("cmdRun", &F::cmdRun_Click),
            test::Wired("cmdCheckSelected", &F::cmdCheckSelected_Click),
            test::Wired("cmdUpdateSelected", &F::cmdUpdateSelected_Click),
            test::Wired("cmdPartEditor", &F::cmdPartEditor_Click),
            test::Wired("cmdShowAttributelist", &F::cmdShowAttributelist_Click),
            test::Wired("cmdReportToExcel", &F::cmdReportToExcel_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        EXPECT_TRUE(form->IsLoaded());
        registry.Unload(form);
    }
    {
        SCOPED_TRACE("Local attributes");
        auto* form = new frmDesignVerifyLocalAttrs(AppServices());
        registry.Load(form);
        frmDesignVerifyLocalAttrsView view(form);
        using F = frmDesignVerifyLocalAttrs;
        // The window's own entry is called mnuMe here and not after the window, and it has no
        // handler either. The options are plain state again, as in the new-parts window.
        test::ExpectWiring(view, {
            test::Wired("mnuMain", &F::mnuMain_Click),
            test::Wired("mnuNewParts", &F::mnuNewParts_Click),
            test::Wired("mnuAttributes", &F::mnuAttributes_Click),
            test::Unwired("mnuMe"),
            test::Wired("mnuUpdateSelectedAttributes", &F::mnuUpdateSelectedAttributes_Click),
            test::Unwired("optLogic"),
            test::Unwired("optLayout"),
            test::Unwired("chkCrossProbe"),
            test::Unwired("chkPantoSel"),
            test::Wired("cmdShowAll", &F::cmdShowAll_Click),
            test::Wired("cmdRun", &F::cmdRun_Click),
            test::Wired("cmdReportToExcel", &F::cmdReportToExcel_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        EXPECT_TRUE(form->IsLoaded());
        registry.Unload(form);
    }
    {
        SCOPED_TRACE("Update selected attributes");
        auto* form = new frmVerifyUpdateSelAttrs(AppServices());
        registry.Load(form);
        frmVerifyUpdateSelAttrsView view(form);
        using F = frmVerifyUpdateSelAttrs;
        // The entry that leads to the attributes window is called mnuVerifyAttributes here, while
        // the other windows call it mnuAttributes. The names must be those of this view, since
        // controls are looked up by them.
        test::ExpectWiring(view, {
            test::Wired("mnuMain", &F::mnuMain_Click),
            test::Wired("mnuNewParts", &F::mnuNewParts_Click),
            test::Wired("mnuVerifyAttributes", &F::mnuVerifyAttributes_Click),
            test::Wired("mnuLocalAttributes", &F::mnuLocalAttributes_Click),
            test::Unwired("mnuMe"),
            test::Wired("cmdAdd", &F::cmdAdd_Click),
            test::Wired("cmdRemove", &F::cmdRemove_Click),
            test::Wired("cmdRefresh", &F::cmdRefresh_Click),
            test::Wired("cmdUpdate", &F::cmdUpdate_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        EXPECT_TRUE(form->IsLoaded());
        registry.Unload(form);
    }
    {
        SCOPED_TRACE("Select");
        // This dialog is made without the application services that the other four windows take.
        auto* form = new frmSelectDialog;
        registry.Load(form);
        frmSelectDialogView view(form);
        // The three options share one handler, so the same function stands against three names; OK
        // and Cancel have their own.
        test::ExpectWiring(view, {
            test::Wired("Option1_0", &frmSelectDialog::Option1_Click),
            test::Wired("Option1_1", &frmSelectDialog::Option1_Click),
            test::Wired("Option1_2", &frmSelectDialog::Option1_Click),
            test::Wired("cmdOK", &frmSelectDialog::cmdOK_Click),
            test::Wired("cmdCancel", &frmSelectDialog::cmdCancel_Click),
        });
        EXPECT_TRUE(form->IsLoaded());
        registry.Unload(form);
    }
}

} // namespace
} // namespace korvane
