// The part browser's views, offscreen, opened through the registered openers: the browser with its
// grid and filter list, the pick list on top, and find by any attribute's list.

#include "browser/PartBrowserState.h"
#include "browser/ui/BrowserWindowOpeners.h"
#include "browser/ui/frmFindByAnyAttributeView.h"
#include "browser/ui/frmPartFinderView.h"
#include "browser/ui/frmPickuplistView.h"

#include "../BrowserWindowFixture.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace korvane {
namespace {

// Finds the view by walking the top-level widgets, since a form hands out no pointer to its view
// here. The class alone would not do: Logic() is compared with the form, so of two windows of one
// class the right one is returned. A form without a view gives null, which the callers assert on
// before they use it. View must be a QObject class that qobject_cast knows, and a view placed
// inside another widget is not found.
template <class View, class Logic>
View* ViewOf(const Logic* form)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<View*>(w); v && v->Logic() == form)
            return v;
    return nullptr;
}

// Runs each test with the real openers registered on top of the base fixture, and takes things
// down in the reverse order of SetUp.
class PartFinderViews : public test::BrowserWindowFixture {
protected:
    void SetUp() override
    {
        BrowserWindowFixture::SetUp();
        // The openers get the same state object that the tests read through RunPartBrowserState(),
        // so what a window does to it can be checked directly.
        RegisterBrowserWindowOpeners(&RunPartBrowserState());
    }
    // The loop runs over a copy of the form list, because Unload changes the registry while the
    // loop is still going. The main form is passed over, and so are forms that are not loaded.
    void TearDown() override
    {
        // The windows go before the registry, and their views with them.
        for (Form* form : QList<Form*>(registry.Forms()))
            if (form != main && form->IsLoaded())
                registry.Unload(form);
        // Events posted by the unloading are delivered while the openers are still registered and
        // the base fixture still stands.
        QCoreApplication::processEvents();
        UnregisterBrowserWindowOpeners();
        BrowserWindowFixture::TearDown();
    }
};

TEST_F(PartFinderViews, TheOpenerMakesTheBrowserWhoseViewShowsRowsFiltersAndForwardsAHeaderClick)
{
    // The state has to be inactive before the first window, or the check after opening would prove
    // nothing.
    EXPECT_FALSE(RunPartBrowserState().blnIsActivated());
    OpenBrowser();
    auto* view = ViewOf<frmPartFinderView>(browser);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Part Browser"));
    EXPECT_EQ(view->Grid()->model()->rowCount(), 4);
    // Column 0 is hidden but still counts in the model, so column numbers below include it and
    // cell (0, 1) is the first one a user could reach.
    EXPECT_TRUE(view->Grid()->isColumnHidden(0));
    EXPECT_TRUE(RunPartBrowserState().blnIsActivated());

    // The form's fields are set as the controls would set them, then the handler is called. The
    // search text is wrapped in wildcards, so "so8" becomes the filter "Decal=*so8*" and cuts the
    // four rows to two.
    browser->strSelectedColumn = QStringLiteral("Decal");
    browser->txbSearchString = QStringLiteral("so8");
    browser->cmdApply_Click();
    EXPECT_TRUE(view->FilterList()->isVisible());
    ASSERT_EQ(view->FilterList()->topLevelItemCount(), 1);
    EXPECT_EQ(view->FilterList()->topLevelItem(0)->text(0), QStringLiteral("Decal=*so8*"));
    EXPECT_EQ(view->Grid()->model()->rowCount(), 2);

    // The column is looked up by name, so the test does not depend on the column order. Emitting
    // the header's signal stands for a mouse click and proves that the view passes the section
    // number on to the form.
    const int family = static_cast<int>(browser->strColNames.indexOf(QStringLiteral("LogicFamily")));
    emit view->Grid()->horizontalHeader()->sectionClicked(family);
    EXPECT_EQ(browser->strSelectedColumn, QStringLiteral("LogicFamily"));
    EXPECT_EQ(browser->intSortCol, family);

    // The user's move to a cell runs the selection.
    view->Grid()->setCurrentIndex(view->Grid()->model()->index(0, 1));
    EXPECT_FALSE(browser->strSelP.isEmpty());
    EXPECT_EQ(browser->txbPtyp, browser->strSelP);

    // Releasing the record set must empty the form's grid too, not leave rows of data that is
    // gone.
    RunPartBrowserState().ReleaseAdoRs();
    EXPECT_EQ(browser->DG.Rows(), 0);
}

// The user types a value and presses Enter in the value box: the search runs with it.
TEST_F(PartFinderViews, EnterInTheValueBoxSearches)
{
    // The value is stored before the browser opens, so the browser starts on data where a part
    // type has one. The typed "10k" must then find the stored 10000.
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET QX_Abs_value = 10000 WHERE QX_PTypeName = 'RES-10K'")));
    OpenBrowser();
    auto* view = ViewOf<frmPartFinderView>(browser);
    ASSERT_NE(view, nullptr);
    auto* value = view->findChild<QLineEdit*>(QStringLiteral("txtSearchValue"));
    ASSERT_NE(value, nullptr);
    // A line edit inserts the text an event carries, so key code 0 is enough. sendEvent goes
    // straight to the widget and needs no keyboard focus.
    for (const QChar c : QStringLiteral("10k")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(value, &press);
    }
    // The form's field follows the typing itself; Enter only starts the search.
    ASSERT_EQ(browser->txtSearchValue, QStringLiteral("10k"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(value, &enter);
    EXPECT_EQ(view->Grid()->model()->rowCount(), 1);
    EXPECT_EQ(browser->DG.Text(0, browser->lngPtypeColID), QStringLiteral("RES-10K"));
    EXPECT_NE(view->windowTitle(), frmPartFinder::kNoValueAttrCaption) << "a part type holds a value";
}

// The filter list shows with the first filter and hides with the last: the controls around it
// keep their places.
TEST_F(PartFinderViews, TheControlsStayWhereTheyAreWhenTheFilterListShowsOrHides)
{
    OpenBrowser();
    auto* view = ViewOf<frmPartFinderView>(browser);
    ASSERT_NE(view, nullptr);
    // A fixed size, with the events it causes processed, gives every later measurement the same
    // starting point.
    view->resize(900, 600);
    QCoreApplication::processEvents();
    // Collects the rectangles in one fixed order, so two lists can be compared as a whole. A
    // control that is not found is reported by name and adds an empty rectangle, which keeps the
    // other positions aligned. Each rectangle is relative to the control's own parent.
    const auto places = [view] {
        QList<QRect> rects;
        for (const char* name : {"txtSearchValue", "txtPlusMinus", "cboFamilyfilter", "txbSearchString", "txbPtypFind",
                                 "cmdStrSet", "cmdApply", "cmdClearF", "chkMinimize", "DG", "cmdEdit", "cmdAdd",
                                 "Picture1D", "Picture2D"}) {
            auto* widget = view->findChild<QWidget*>(QLatin1String(name));
            EXPECT_NE(widget, nullptr) << name;
            rects << (widget ? widget->geometry() : QRect());
        }
        return rects;
    };
    ASSERT_FALSE(view->FilterList()->isVisible());
    const QList<QRect> hidden = places();
    browser->strSelectedColumn = QStringLiteral("Decal");
    browser->txbSearchString = QStringLiteral("so8");
    browser->cmdApply_Click();
    // A layout change takes effect through events. Without this the old geometry could be read and
    // the comparison would pass for the wrong reason.
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->FilterList()->isVisible());
    EXPECT_EQ(places(), hidden);
    EXPECT_GT(view->FilterList()->height(), 30) << "the list shows a filter or two";
    browser->cmdClearF_Click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(view->FilterList()->isVisible());
    EXPECT_EQ(places(), hidden);
}

TEST_F(PartFinderViews, EveryButtonAndMenuEntryReachesItsOwnHandler)
{
    OpenBrowser();
    auto* view = ViewOf<frmPartFinderView>(browser);
    ASSERT_NE(view, nullptr);
    using F = frmPartFinder;
    // Each entry pairs a control's object name with the form method it must reach. A renamed
    // method stops the test from compiling, while a renamed control shows up only when the test
    // runs.
    test::ExpectWiring(*view, {
        test::Wired("mnuMain", &F::mnuMain_Click),
        test::Wired("mnuSetup", &F::mnuSetup_Click),
        test::Wired("mnuFindByAny", &F::mnuFindByAny_Click),
        test::Wired("mnuDecalFnd", &F::mnuDecalFnd_Click),
        test::Wired("mnuAffectedProjects", &F::mnuAffectedProjects_Click),
        test::Wired("mnuExcelReportVol", &F::mnuExcelReportVol_Click),
        test::Wired("cmdStrSet", &F::cmdStrSet_Click),
        test::Wired("cmdApply", &F::cmdApply_Click),
        test::Wired("cmdClearF", &F::cmdClearF_Click),
        test::Wired("cmdEdit", &F::cmdEdit_Click),
        test::Wired("cmdOpenDataSheet", &F::cmdOpenDataSheet_Click),
        test::Wired("cmdAdd", &F::cmdAdd_Click),
        test::Wired("cmdReplace", &F::cmdReplace_Click),
        test::Wired("chkMinimize", &F::chkMinimize_Click),
    });
}

TEST_F(PartFinderViews, ThePickListViewOpensOnTopAsAToolWindow)
{
    OpenBrowser();
    // The grid's handlers are called by hand, with the current cell moved to the Decal column in
    // between, as the grid would do for a user at the keyboard.
    browser->DG_KeyDown(1);
    browser->DG.SetCurrentCell(0, static_cast<int>(browser->strColNames.indexOf(QStringLiteral("Decal"))));
    browser->DG_RowColChange();
    // The cast gives null both when no such form is registered and when the form is of another
    // class.
    auto* pick = dynamic_cast<frmPickuplist*>(registry.Find(QStringLiteral("frmPickuplist")));
    ASSERT_NE(pick, nullptr);
    auto* view = ViewOf<frmPickuplistView>(pick);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Pickup list"));
    EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
    // The mask strips the hint bits and leaves the window type. Comparing for equality matters
    // because Qt::Tool is made of several bits that it shares with plain windows and dialogs, so a
    // simple bit test would accept those too.
    EXPECT_EQ(view->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(view->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(view->Grid()->model()->rowCount(), 4);
}

TEST_F(PartFinderViews, TheFindViewListsTheNamesFound)
{
    auto* finder = dynamic_cast<frmFindByAnyAttribute*>(LoadWindow(QStringLiteral("frmFindByAnyAttribute")));
    ASSERT_NE(finder, nullptr);
    finder->Show();
    QCoreApplication::processEvents();
    auto* view = ViewOf<frmFindByAnyAttributeView>(finder);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Find  by any attribute"));
    finder->txbAttributeValue = QStringLiteral("example");
    finder->cmdApply_Click();
    ASSERT_EQ(view->List()->topLevelItemCount(), 2);
    // The order of the names is checked as well as their number.
    EXPECT_EQ(view->List()->topLevelItem(0)->text(0), QStringLiteral("RES-10K"));
    EXPECT_EQ(view->List()->topLevelItem(1)->text(0), QStringLiteral("RES-22K"));
}

TEST_F(PartFinderViews, EveryButtonOfTheFindViewReachesItsOwnHandler)
{
    auto* finder = dynamic_cast<frmFindByAnyAttribute*>(LoadWindow(QStringLiteral("frmFindByAnyAttribute")));
    ASSERT_NE(finder, nullptr);
    // The window is loaded but never shown here, so its view has to exist from loading on.
    auto* view = ViewOf<frmFindByAnyAttributeView>(finder);
    ASSERT_NE(view, nullptr);
    test::ExpectWiring(*view, {
        test::Wired("cmdApply", &frmFindByAnyAttribute::cmdApply_Click),
        test::Wired("cmdClearVal", &frmFindByAnyAttribute::cmdClearVal_Click),
        test::Wired("cmdClose", &frmFindByAnyAttribute::cmdClose_Click),
        test::Unwired("chkOpenEditor"),
    });
    EXPECT_TRUE(finder->chkOpenEditor) << "the check box keeps its state";
}

// The window had no Close and Escape did nothing: only the frame's close box took it away. Both
// close it now, from the list as from the search box, and show the window it came from.
TEST_F(PartFinderViews, CloseAndEscapeCloseTheFindWindow)
{
    OpenBrowser();
    // Both ways run in one test. The second round loads the form again, after the first has
    // checked that it was unloaded.
    for (const char* way : {"Close", "Escape"}) {
        SCOPED_TRACE(way);
        auto* finder = dynamic_cast<frmFindByAnyAttribute*>(LoadWindow(QStringLiteral("frmFindByAnyAttribute")));
        ASSERT_NE(finder, nullptr);
        finder->Show();
        // The browser is named as the caller and then hidden, so that its being visible at the end
        // can only come from the closing.
        finder->frmCaller = browser;
        browser->Hide();
        QCoreApplication::processEvents();
        auto* view = ViewOf<frmFindByAnyAttributeView>(finder);
        ASSERT_NE(view, nullptr);
        view->activateWindow();
        if (QLatin1String(way) == QLatin1String("Close")) {
            view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        } else {
            // Escape goes to the list, not to the search box, as press and release like a real
            // keystroke.
            view->List()->setFocus();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(view->List(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(view->List(), &release);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(registry.Find(QStringLiteral("frmFindByAnyAttribute"))) << "unloaded";
        EXPECT_TRUE(browser->Visible());
    }
}

} // namespace
} // namespace korvane
