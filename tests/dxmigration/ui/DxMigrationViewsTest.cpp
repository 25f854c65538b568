// The migration window and the illegal-characters window drawn offscreen through their openers:
// the widgets follow the logic and hand the user's actions to it.

#include "../DxFixture.h"
#include "common/DebugLog.h"

#include "dxmigration/frmDxMigrSettings.h"
#include "dxmigration/frmDxSettings.h"
#include "database/Preferences.h"
#include "dxmigration/ui/DxMigrationWindowOpeners.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace korvane {
namespace {

QWidget* View(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isWindow())
            return w;
    return nullptr;
}

class DxMigrationViews : public test::DxFixture {
protected:
    void SetUp() override
    {
        DxFixture::SetUp();
        RegisterDxMigrationWindowOpeners();
    }
};

TEST_F(DxMigrationViews, TheMigrationWindowShowsItsControlsAndForwardsTheUsersActions)
{
    AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"), true, 2);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic"));
    auto* form = qobject_cast<frmDxSettings*>(LoadWindow(QStringLiteral("frmDxSettings")));
    ASSERT_NE(form, nullptr);
    form->Show();
    QWidget* view = View(QStringLiteral("frmDxSettings"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("DxDatabook migration tool ") + ProgramVersion());
    auto* decalCheck = view->findChild<QPushButton*>(QStringLiteral("cmdCheckDecalAvailabilityCurDB"));
    ASSERT_NE(decalCheck, nullptr);
    // The caption is broken over the tall button's two lines.
    EXPECT_EQ(decalCheck->text(), QStringLiteral("Check decal availability,\ncollect and find new names"));
    EXPECT_FALSE(view->findChild<QCheckBox*>(QStringLiteral("chkDxActive"))->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("ProgressBar1"))->isVisible());
    QStringList menus;
    for (QAction* a : view->findChild<QMenuBar*>()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Tools"), QStringLiteral("Settings")}));

    auto* grid = view->findChild<QTableView*>(QStringLiteral("DG"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("Y"));

    view->findChild<QCheckBox*>(QStringLiteral("chkTextfile"))->click();
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("cmdToExcel"))->text(), QStringLiteral("To Excel"));
    auto* decalLib = view->findChild<QLineEdit*>(QStringLiteral("txbPcbDecalLib"));
    decalLib->setFocus();
    decalLib->selectAll();
    decalLib->insert(QStringLiteral("MyDecals"));
    EXPECT_EQ(form->State().sPcbDecalLib, QStringLiteral("MyDecals"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("PcbDecalLibName")), QStringLiteral("MyDecals"));

    view->findChild<QPushButton*>(QStringLiteral("cmdReset"))->click();
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("No map data"));
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("cmdOrgLibs"))->isEnabled());

    view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    EXPECT_EQ(Windows().Find(QStringLiteral("frmDxSettings")), nullptr);
}

TEST_F(DxMigrationViews, TheIllegalCharactersWindowShowsThreeListsAndAddsThroughItsButton)
{
    boxes.AnswerAll(MsgAnswer::Yes);
    Form* form = LoadWindow(QStringLiteral("frmDxMigrSettings"));
    ASSERT_NE(form, nullptr);
    form->Show();
    QWidget* view = View(QStringLiteral("frmDxMigrSettings"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Dx migration Illegal characters"));
    auto* gates = view->findChild<QTableWidget*>(QStringLiteral("DgGate"));
    ASSERT_NE(gates, nullptr);
    EXPECT_EQ(gates->rowCount(), 23);
    EXPECT_EQ(view->findChild<QTableWidget*>(QStringLiteral("DGPtype"))->rowCount(), 6);

    input.Expect(QStringLiteral("#"), QStringLiteral("Gate"));
    view->findChild<QPushButton*>(QStringLiteral("cmdAddGatechar"))->click();
    EXPECT_EQ(gates->rowCount(), 24);
    gates->setCurrentCell(23, 0);
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("txbGatechar"))->text(), QStringLiteral("#"));
    view->findChild<QPushButton*>(QStringLiteral("cmdRemoveGatechar"))->click();
    EXPECT_EQ(gates->rowCount(), 23);
}

} // namespace
} // namespace korvane
