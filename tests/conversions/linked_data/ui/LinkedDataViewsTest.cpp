// The linked-data views offscreen, and the window reached by name as the main menu opens it.

#include "conversions/linked_data/ui/LinkedDataViews.h"
#include "conversions/ui/ConversionWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"

#include "../LinkedDataFixture.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Opens the linked-data windows by name through the registered conversion openers and checks the
// widgets made for them. Each form holds the state and its view shows it, so the tests change or
// load the form, let Qt process its events and then look up the widgets by object name. The last
// test goes the other way and checks which handler each button, box and menu entry calls. The
// openers must be in place before a window is loaded, and TearDown unloads the forms before it
// takes the openers away.
class LinkedDataViewsTest : public test::LinkedDataFixture {
protected:
    WindowOpeners openers;
    void SetUp() override
    {
        LinkedDataFixture::SetUp();
        m_previous = AppServices().openers;
        AppServices().openers = &openers;
        RegisterConversionWindowOpeners();
    }
    void TearDown() override
    {
        // Works on a copy, because unloading changes the registry's own list. The QPointers turn
        // null if unloading one form deletes another, and such entries are skipped.
        const QList<QPointer<Form>> forms(registry.Forms().begin(), registry.Forms().end());
        for (const QPointer<Form>& form : forms)
            if (form && form->IsLoaded())
                registry.Unload(form);
        // Lets work queued by the closed windows run while the openers and the fixture's data are
        // still there.
        QCoreApplication::processEvents();
        UnregisterConversionWindowOpeners();
        AppServices().openers = m_previous;
        LinkedDataFixture::TearDown();
    }

    // The view the opener made for the window of `name`.
    static QWidget* ViewNamed(const char* name)
    {
        // The test has no handle on the view, so it is searched among the top-level widgets. A
        // window without a view gives nullptr, which the callers assert against.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name))
                return w;
        return nullptr;
    }

private:
    WindowOpeners* m_previous = nullptr;
};

TEST_F(LinkedDataViewsTest, TheLinkedDataWindowOpensByNameAndItsActivationListsTheTables)
{
    // The cast gives nullptr both when no window is opened under this name and when it is of
    // another type, so one check covers both.
    auto* form = dynamic_cast<frmLinkedData*>(LoadWindow(QStringLiteral("frmLinkedData")));
    ASSERT_NE(form, nullptr);
    form->Show();
    // Events are processed before the checks, so that whatever showing the window has queued is
    // done and the widgets match the form.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->lbl1, QStringLiteral("Current linked tables:"));
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmLinkedData"))
            top = w;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->windowTitle(), QStringLiteral("Linked Data"));
    // The same two current tables must have reached the tree widget, not just the list inside the
    // form.
    EXPECT_EQ(top->findChild<QTreeWidget*>(QStringLiteral("lstL"))->topLevelItemCount(), 2);
    EXPECT_EQ(top->findChild<QLabel*>(QStringLiteral("lbl1"))->text(), QStringLiteral("Current linked tables:"));
    auto* wayOn = top->findChild<QLabel*>(QStringLiteral("lblNewTablesWayOn"));
    ASSERT_NE(wayOn, nullptr);
    // The hint text is empty while current tables are shown, and an empty hint takes its label off
    // the window.
    EXPECT_FALSE(wayOn->isVisible());

    // Nothing new: the window says where a new table comes from.
    form->arrCurrentTbls.clear();
    form->lblNewTablesWayOn = frmLinkedData::NoNewTablesWayOn();
    emit form->changed();
    QCoreApplication::processEvents();
    EXPECT_TRUE(wayOn->isVisible());
    EXPECT_EQ(wayOn->text(), frmLinkedData::NoNewTablesWayOn());
}

TEST_F(LinkedDataViewsTest, CrosslinkViewsShowTheirCaptionsAndGrids)
{
    auto* cross = dynamic_cast<frmCrosslink*>(LoadWindow(QStringLiteral("frmCrosslink")));
    auto* maint = dynamic_cast<frmCrosslinkMaintenance*>(LoadWindow(QStringLiteral("frmCrosslinkMaintenance")));
    ASSERT_TRUE(cross && maint);
    cross->Show();
    maint->Show();
    QCoreApplication::processEvents();
    // Both windows are open at once, so the loop sorts the views by object name and does not rely
    // on their order.
    QWidget* crossView = nullptr;
    QWidget* maintView = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("frmCrosslink"))
            crossView = w;
        if (w->objectName() == QStringLiteral("frmCrosslinkMaintenance"))
            maintView = w;
    }
    ASSERT_TRUE(crossView && maintView);
    EXPECT_EQ(crossView->windowTitle(), QStringLiteral("Crosslinks"));
    EXPECT_EQ(maintView->windowTitle(), QStringLiteral("Crosslink Maintenance"));
    auto* projects = crossView->findChild<QTableView*>(QStringLiteral("dgProjects"));
    ASSERT_NE(projects, nullptr);
    // The grid's model gives the four projects of the fixture, so the view is tied to the form's
    // data and not to an empty grid.
    EXPECT_EQ(projects->model()->rowCount(), 4);
    EXPECT_NE(maintView->findChild<QTableView*>(QStringLiteral("dgCrosslinks")), nullptr);
    // LookAt returns its findings as a list of texts. An empty list is the pass, and a failure
    // prints the findings themselves.
    EXPECT_EQ(test::LookAt(*crossView, QStringLiteral("frmCrosslink-projects")), QStringList());
    EXPECT_EQ(test::LookAt(*maintView, QStringLiteral("frmCrosslinkMaintenance")), QStringList());
}

TEST_F(LinkedDataViewsTest, EveryButtonAndMenuEntryOfTheLinkedDataWindowsReachesItsOwnHandler)
{
    // All four windows are loaded together and none is shown: the widgets exist as soon as the
    // opener has made the view.
    auto* data = dynamic_cast<frmLinkedData*>(LoadWindow(QStringLiteral("frmLinkedData")));
    auto* tables = dynamic_cast<frmLinkedTables*>(LoadWindow(QStringLiteral("frmLinkedTables")));
    auto* cross = dynamic_cast<frmCrosslink*>(LoadWindow(QStringLiteral("frmCrosslink")));
    auto* maint = dynamic_cast<frmCrosslinkMaintenance*>(LoadWindow(QStringLiteral("frmCrosslinkMaintenance")));
    ASSERT_TRUE(data && tables && cross && maint);
    QWidget* dataView = ViewNamed("frmLinkedData");
    QWidget* tablesView = ViewNamed("frmLinkedTables");
    QWidget* crossView = ViewNamed("frmCrosslink");
    QWidget* maintView = ViewNamed("frmCrosslinkMaintenance");
    ASSERT_TRUE(dataView && tablesView && crossView && maintView);
    {
        SCOPED_TRACE("Linked Data");
        using F = frmLinkedData;
        // Each entry ties the object name of a widget to the handler it must call. Two buttons
        // swapped in the view would both exist and look right, and only this comparison tells them
        // apart.
        test::ExpectWiring(*dataView, {
            test::Wired("mnuNewFromExcel", &F::mnuNewFromExcel_Click),
            test::Wired("mnuClose", &F::mnuClose_Click),
            test::Wired("mnuListNew", &F::mnuListNew_Click),
            test::Wired("mnuCurrentTables", &F::mnuCurrentTables_Click),
            test::Wired("mnuBuildCrosslinks", &F::mnuBuildCrosslinks_Click),
            test::Wired("mnuCrosslinkMaint", &F::mnuCrosslinkMaint_Click),
            test::Wired("chkCross", &F::chkCross_Click),
            test::Wired("chkPB", &F::chkPB_Click),
            test::Wired("optLinked", &F::optLinked_Click),
            test::Wired("optUpd", &F::optUpd_Click),
            test::Wired("cmdUpdateNow", &F::cmdUpdateNow_Click),
            test::Wired("cmdList", &F::cmdList_Click),
            test::Wired("cmdSave", &F::cmdSave_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
    }
    {
        SCOPED_TRACE("Linked tables");
        test::ExpectWiring(*tablesView, {test::Wired("cmdLoad", &frmLinkedTables::cmdLoad_Click)});
    }
    {
        SCOPED_TRACE("Crosslinks");
        using F = frmCrosslink;
        // The part editor box is entered as unwired because no click handler belongs to it. The
        // form only reads its state when a part type is picked.
        test::ExpectWiring(*crossView, {
            test::Wired("cmdApplyfilter", &F::cmdApplyfilter_Click),
            test::Wired("cmdRemoveFilter", &F::cmdRemoveFilter_Click),
            test::Wired("chkVariants", &F::chkVariants_Click),
            test::Unwired("chkActivatePartEditor"),
            test::Wired("cmdSetExtFilter", &F::cmdSetExtFilter_Click),
            test::Wired("cmdRemoveExtFilter", &F::cmdRemoveExtFilter_Click),
            test::Wired("cmdPair", &F::cmdPair_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        // The box was switched while its entry was checked, and the form's field must have
        // followed even though no handler is called.
        EXPECT_TRUE(cross->chkActivatePartEditor) << "the check box keeps its state in the window";
    }
    {
        SCOPED_TRACE("Crosslink Maintenance");
        test::ExpectWiring(*maintView, {
            test::Wired("cmdUnpair", &frmCrosslinkMaintenance::cmdUnpair_Click),
            test::Wired("cmdClose", &frmCrosslinkMaintenance::cmdClose_Click),
            test::Unwired("chkActivatePartEditor"),
        });
    }
    // Handlers that close their window are among the entries checked. Had one of them really run,
    // its form would be unloaded by now.
    for (Form* form : std::initializer_list<Form*>{data, tables, cross, maint})
        EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
}

} // namespace
} // namespace korvane
