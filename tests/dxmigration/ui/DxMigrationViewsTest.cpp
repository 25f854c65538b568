// The migration window and the illegal-characters window drawn offscreen through their openers:
// the widgets follow the logic and hand the user's actions to it.

#include "../DxFixture.h"
#include "common/DebugLog.h"

#include "dxmigration/frmDxMigrSettings.h"
#include "dxmigration/frmDxSettings.h"
#include "database/Preferences.h"
#include "dxmigration/ui/DxMigrationWindowOpeners.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace korvane {
namespace {

// Returns the first top-level window with this object name, or null. It can't tell an old view
// from a new one of the same name, so the tests must leave none behind.
QWidget* View(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isWindow())
            return w;
    return nullptr;
}

// Adds the openers and a clean-up of views to the shared fixture. A test loads a window through
// its opener, then finds the view by name among the application's top-level widgets.
class DxMigrationViews : public test::DxFixture {
protected:
    void SetUp() override
    {
        // Notes the widgets that exist before the fixture's own set-up, so that whatever appears
        // later counts as opened by the test.
        for (QWidget* w : QApplication::topLevelWidgets())
            m_before << w;
        DxFixture::SetUp();
        // Comes after the base set-up, as the registry the openers belong to is the fixture's.
        RegisterDxMigrationWindowOpeners();
    }
    // The fixture's registry goes with the fixture and its windows with it, but not their views:
    // those the test opened go too, so that a later test finds only its own.
    void TearDown() override
    {
        // Deleting one widget can take others in the list with it. QPointer then turns null, and
        // deleting null does nothing, where a plain pointer would be deleted twice.
        QList<QPointer<QWidget>> opened;
        // Widgets with a parent are left out, since the parent deletes them.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget() && !m_before.contains(w))
                opened << w;
        for (const QPointer<QWidget>& w : opened)
            delete w.data();
        DxFixture::TearDown();
    }

private:
    // Addresses for comparison only. They are not owned and never dereferenced, so it doesn't
    // matter if one of the widgets has gone by TearDown.
    QList<QWidget*> m_before;
};

TEST_F(DxMigrationViews, TheMigrationWindowShowsItsControlsAndForwardsTheUsersActions)
{
    // The only map row: it accounts for the grid's row count of 1 further down.
    AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"), true, 2);
    // Queued before the window is loaded, so that the answer is ready when the message comes.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic"));
    auto* form = qobject_cast<frmDxSettings*>(LoadWindow(QStringLiteral("frmDxSettings")));
    ASSERT_NE(form, nullptr);
    form->Show();
    QWidget* view = View(QStringLiteral("frmDxSettings"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    // The version is taken from the program, so a new version doesn't break this check.
    EXPECT_EQ(view->windowTitle(), QStringLiteral("DxDatabook migration tool ") + ProgramVersion());
    auto* decalCheck = view->findChild<QPushButton*>(QStringLiteral("cmdCheckDecalAvailabilityCurDB"));
    ASSERT_NE(decalCheck, nullptr);
    // The caption is broken over the tall button's two lines.
    EXPECT_EQ(decalCheck->text(), QStringLiteral("Check decal availability,\ncollect and find new names"));
    // isVisible() is also false for a child of a hidden window. It says something about the
    // control itself only because the view was found visible above.
    EXPECT_FALSE(view->findChild<QCheckBox*>(QStringLiteral("chkDxActive"))->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("ProgressBar1"))->isVisible());
    QStringList menus;
    for (QAction* a : view->findChild<QMenuBar*>()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Tools"), QStringLiteral("Settings")}));

    auto* grid = view->findChild<QTableView*>(QStringLiteral("DG"));
    ASSERT_NE(grid, nullptr);
    // Reads through the view's model, so this covers what the grid is given and not how it is
    // painted.
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("Y"));

    // click() toggles the box and emits its signals as a user's click does. The new caption on
    // another widget shows the way back, from the logic to the view.
    view->findChild<QCheckBox*>(QStringLiteral("chkTextfile"))->click();
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("cmdToExcel"))->text(), QStringLiteral("To Excel"));
    auto* decalLib = view->findChild<QLineEdit*>(QStringLiteral("txbPcbDecalLib"));
    decalLib->setFocus();
    // insert() replaces the selection, so selecting everything first makes the result exactly
    // "MyDecals", whatever the field held before.
    decalLib->selectAll();
    decalLib->insert(QStringLiteral("MyDecals"));
    // One edit has to reach two places: the form's state and the stored preference.
    EXPECT_EQ(form->State().sPcbDecalLib, QStringLiteral("MyDecals"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("PcbDecalLibName")), QStringLiteral("MyDecals"));

    view->findChild<QPushButton*>(QStringLiteral("cmdReset"))->click();
    // The status is read from the form and the button from the view, so both sides must have
    // followed the reset.
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("No map data"));
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("cmdOrgLibs"))->isEnabled());

    // Closing unloads the window and takes it out of the registry, so neither form nor view is
    // used after this.
    view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    EXPECT_EQ(Windows().Find(QStringLiteral("frmDxSettings")), nullptr);
}

TEST_F(DxMigrationViews, TheIllegalCharactersWindowShowsThreeListsAndAddsThroughItsButton)
{
    // Answers Yes to whatever box comes up, so the test doesn't depend on which questions adding
    // and removing ask.
    boxes.AnswerAll(MsgAnswer::Yes);
    Form* form = LoadWindow(QStringLiteral("frmDxMigrSettings"));
    ASSERT_NE(form, nullptr);
    form->Show();
    QWidget* view = View(QStringLiteral("frmDxMigrSettings"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Dx migration Illegal characters"));
    auto* gates = view->findChild<QTableWidget*>(QStringLiteral("DgGate"));
    ASSERT_NE(gates, nullptr);
    // The numbers of characters a fresh database shows. A change to the preset lists has to be
    // followed here and in the counts below.
    EXPECT_EQ(gates->rowCount(), 23);
    EXPECT_EQ(view->findChild<QTableWidget*>(QStringLiteral("DGPtype"))->rowCount(), 6);

    // The reply must be waiting before the click, because the button's handler asks for the
    // character while click() is still running.
    input.Expect(QStringLiteral("#"), QStringLiteral("Gate"));
    view->findChild<QPushButton*>(QStringLiteral("cmdAddGatechar"))->click();
    EXPECT_EQ(gates->rowCount(), 24);
    // With 24 rows the new one has index 23. Making it current fills the edit field, and the
    // remove button then brings the list back to 23 rows.
    gates->setCurrentCell(23, 0);
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("txbGatechar"))->text(), QStringLiteral("#"));
    view->findChild<QPushButton*>(QStringLiteral("cmdRemoveGatechar"))->click();
    EXPECT_EQ(gates->rowCount(), 23);
}


TEST_F(DxMigrationViews, EveryButtonAndMenuEntryReachesItsOwnHandler)
{
    // The views of windows unloaded before go first, so View finds the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic"));
    auto* form = qobject_cast<frmDxSettings*>(LoadWindow(QStringLiteral("frmDxSettings")));
    ASSERT_NE(form, nullptr);
    QWidget* view = View(QStringLiteral("frmDxSettings"));
    ASSERT_NE(view, nullptr);
    {
        using F = frmDxSettings;
        using test::Wired;
        // Ties each widget's object name to the one form method it must call. A new button or menu
        // entry needs its line here, or its wiring goes unchecked.
        test::ExpectWiring(*view, {
            Wired("mnuBackToMain", &F::mnuBackToMain_Click),
            Wired("mnuRemoveObsolete", &F::mnuRemoveObsolete_Click),
            Wired("mnuReloadLFs", &F::mnuReloadLFs_Click),
            Wired("mnuSelectNumberFields", &F::mnuSelectNumberFields_Click),
            Wired("mnuIllegalChars", &F::mnuIllegalChars_Click),
            Wired("mnuCreateRenameTable", &F::mnuCreateRenameTable_Click),
            Wired("mnuCheckNames", &F::mnuCheckNames_Click),
            Wired("cmdNewDB", &F::cmdNewDB_Click),
            Wired("cmdReset", &F::cmdReset_Click),
            Wired("cmdClose", &F::cmdClose_Click),
            Wired("cmdCheckLegalSideattrs", &F::cmdCheckLegalSideattrs_Click),
            Wired("cmdListAttributenames", &F::cmdListAttributenames_Click),
            Wired("cmdToExcel", &F::cmdToExcel_Click),
            Wired("cmdFromExcel", &F::cmdFromExcel_Click),
            Wired("cmdUpdateNow", &F::cmdUpdateNow_Click),
            Wired("cmdOrgLibs", &F::cmdOrgLibs_Click),
            Wired("cmdOffgrid", &F::cmdOffgrid_Click),
            Wired("cmdCheckDecalAvailabilityCurDB", &F::cmdCheckDecalAvailabilityCurDB_Click),
            Wired("cmdCheckMissingDecals", &F::cmdCheckMissingDecals_Click),
            Wired("chkDxActive", &F::chkDxActive_Click),
            Wired("chkPro", &F::chkPro_Click),
            Wired("chkNetlistFlow", &F::chkNetlistFlow_Click),
            Wired("chkTextfile", &F::chkTextfile_Click),
            Wired("chkOnlyUsed", &F::chkOnlyUsed_Click),
            Wired("chkLegalizePtypename", &F::chkLegalizePtypename_Click),
            Wired("chkTest", &F::chkTest_Click),
        });
    }
    // cmdClose is among the wired buttons and really closes the window, as the first test shows. A
    // window still registered here means the handlers were only matched, not run.
    EXPECT_NE(Windows().Find(QStringLiteral("frmDxSettings")), nullptr) << "no handler ran";

    boxes.AnswerAll(MsgAnswer::Yes);
    auto* chars = qobject_cast<frmDxMigrSettings*>(LoadWindow(QStringLiteral("frmDxMigrSettings")));
    ASSERT_NE(chars, nullptr);
    QWidget* charsView = View(QStringLiteral("frmDxMigrSettings"));
    ASSERT_NE(charsView, nullptr);
    using M = frmDxMigrSettings;
    using test::Wired;
    test::ExpectWiring(*charsView, {
        Wired("cmdAddPtypchar", &M::cmdAddPtypchar_Click),
        Wired("cmdAddDecalchar", &M::cmdAddDecalchar_Click),
        Wired("cmdAddGatechar", &M::cmdAddGatechar_Click),
        Wired("cmdRemovePtypechar", &M::cmdRemovePtypechar_Click),
        Wired("cmdRemoveDecalchar", &M::cmdRemoveDecalchar_Click),
        Wired("cmdRemoveGatechar", &M::cmdRemoveGatechar_Click),
    });
    // Unloaded in the reverse order of loading. Both pointers are finished with afterwards.
    Windows().Unload(chars);
    Windows().Unload(form);
}

} // namespace
} // namespace korvane
