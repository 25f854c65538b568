// The Variant Manager's view offscreen through its opener: the grid shows the matrix with its
// colours and widths, the boxes follow the logic, and unloading closes the view.

#include "variants/model/manager/ui/frmVariantManagerView.h"
#include "variants/model/manager/ui/frmVariantPropertiesView.h"

#include "common/WindowOpeners.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/VariantLibrary.h"
#include "variants/model/manager/VariantManagerFixture.h"
#include "variants/model/manager/ui/VariantManagerOpeners.h"
#include "variants/model/manager/frmVariantProperties.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace korvane;
using namespace korvane::test;

namespace {

// Replaces the window of the base fixture with one that each test loads by name, so that the
// opener creates the logic and its view together, as the program's callers get them.
class VariantManagerViewTest : public VariantManagerFixture {
protected:
    void SetUp() override
    {
        VariantManagerFixture::SetUp();
        // The window comes from its opener here.
        registry.Unload(form);
        // The window it pointed to has been unloaded, so the pointer must not be used after this.
        form = nullptr;
        RegisterVariantManagerOpeners();
    }
    void TearDown() override
    {
        UnregisterVariantManagerOpeners();
        // The loaded design is reached through a function and not held by the fixture, so variants
        // put there by one test would still be present in the next.
        RunLoadedDesign().Clear();
        VariantManagerFixture::TearDown();
    }
};

} // namespace

TEST_F(VariantManagerViewTest, TheOpenerShowsTheGridWithItsColours)
{
    // The opener hands back only the base type. The cast confirms that the right window was
    // registered under the name, and a null result fails at the assertion below.
    Form* opened = LoadWindow(QStringLiteral("frmVariantManager"));
    auto* vm = dynamic_cast<frmVariantManager*>(opened);
    ASSERT_NE(vm, nullptr);
    EXPECT_TRUE(vm->Visible());
    frmVariantManagerView* view = nullptr;
    // The opener does not return the view, so it is looked for among the application's top-level
    // widgets. If several match, the last one found is taken.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmVariantManagerView*>(w))
            view = v;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), vm->strCaption);

    // A reference to the window's own design. Writing to it does not redraw anything, so the grid
    // is built explicitly once parts and variants are in place.
    LoadedDesign& d = vm->Design();
    d.vmParts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("A"), QStringLiteral("1"))}),
                 PartWith(QStringLiteral("R2"), {})};
    d.vmVariants = {Variant(QStringLiteral("A"), QStringLiteral("1"))};
    vm->BuildVariantGrid(d.vmVariants, false);
    QTableWidget* grid = view->Grid();
    // One column for the reference designators plus one for the single variant. The rows number
    // one more than the two parts, which fill rows 0 and 1.
    ASSERT_EQ(grid->columnCount(), 2);
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("RefDes"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("A:1"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("R1"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("NI"));
    // R1 has a not-installed entry for A:1 and gets the coloured cell; R2 has no entry, so its
    // cell must carry no brush at all rather than a white one.
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(0xFF, 0xD5, 0xD5));
    EXPECT_EQ(grid->item(1, 1)->background().style(), Qt::NoBrush);
    EXPECT_EQ(grid->columnWidth(0), 50);

    // A width dragged in the view reaches the model.
    grid->horizontalHeader()->resizeSection(0, 120);
    EXPECT_EQ(vm->vbG.ColumnWidth(0), 120);

    // These are plain fields, and assigning them tells nobody. The view copies them into its
    // widgets on controlsChanged, so the signal has to follow the assignments.
    vm->txbCompcount = QStringLiteral("2");
    vm->chkConnecToLogicEnabled = true;
    emit vm->controlsChanged();
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("txbCompcount"))->text(), QStringLiteral("2"));
    EXPECT_TRUE(view->findChild<QCheckBox*>(QStringLiteral("chkConnecToLogic"))->isEnabled());

    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching the deleted view.
    QPointer<frmVariantManagerView> watch(view);
    registry.Unload(vm);
    QApplication::processEvents();
    // Deferred deletions are not carried out by processEvents when no event loop is running, so
    // they are delivered explicitly here; without this the view could still exist at the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(VariantManagerViewTest, TheVariantPropertiesOpenerShowsItsView)
{
    // Filled before the window is loaded, because the window lists the variants of this design as
    // it opens.
    RunLoadedDesign().vmVariants = {Variant(QStringLiteral("A"), QStringLiteral("1"))};
    Form* opened = LoadWindow(QStringLiteral("frmVariantProperties"));
    auto* props = dynamic_cast<frmVariantProperties*>(opened);
    ASSERT_NE(props, nullptr);
    props->Show();
    QTreeWidget* list = nullptr;
    // Found by object name instead of by type, then narrowed to the variant list inside it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmVariantProperties"))
            list = w->findChild<QTreeWidget*>(QStringLiteral("lstVariants"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Column 0 holds the item's text and the sub-items start at column 1, so the revision, which
    // is sub-item 0 in the logic, is column 1 here.
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("1"));
    registry.Unload(props);
}

TEST_F(VariantManagerViewTest, EveryButtonAndMenuEntryOfTheVariantPropertiesReachesItsOwnHandler)
{
    RunLoadedDesign().vmVariants = {Variant(QStringLiteral("A"), QStringLiteral("1"))};
    auto* props = dynamic_cast<frmVariantProperties*>(LoadWindow(QStringLiteral("frmVariantProperties")));
    ASSERT_NE(props, nullptr);
    // A view of this test's own: the opener's view and views of earlier tests stay among the windows.
    frmVariantPropertiesView view(props);
    using F = frmVariantProperties;
    // Each entry pairs a widget's object name with the one method it has to reach. A button
    // connected to its neighbour's handler, such as cmdUp to cmdDown_Click, would still react to a
    // click, so the pairing itself is checked.
    test::ExpectWiring(view, {
        test::Wired("mnuVariantSettings", &F::mnuVariantSettings_Click),
        test::Wired("cmdUp", &F::cmdUp_Click),
        test::Wired("cmdDown", &F::cmdDown_Click),
        test::Wired("cmdClear", &F::cmdClear_Click),
        test::Wired("cmdSaveVarNmRev", &F::cmdSaveVarNmRev_Click),
        test::Wired("cmdNewVariant", &F::cmdNewVariant_Click),
        test::Wired("cmdRemove", &F::cmdRemove_Click),
        test::Wired("cmdSync", &F::cmdSync_Click),
        test::Wired("cmdSaveProperty", &F::cmdSaveProperty_Click),
        test::Wired("cmdReset", &F::cmdReset_Click),
        test::Wired("cmdRemoveProperty", &F::cmdRemoveProperty_Click),
        test::Wired("cmdClose", &F::cmdClose_Click),
    });
    // The table includes cmdClose, so a window that is still loaded shows that checking the
    // connections did not carry out the close.
    EXPECT_TRUE(props->IsLoaded());
    registry.Unload(props);
}

#include <QAction>
#include <QPushButton>

TEST_F(VariantManagerViewTest, SaveToLogicButtonAndMenuItemRunTheCommand)
{
    // Counts the calls of the one command under test; the other overrides are empty because the
    // interface requires them.
    struct Commands : IVariantOutputCommands {
        int runs = 0;
        void SaveToLayout(IVariantManagerHost&) override {}
        void CreateLogicVariants(IVariantManagerHost&) override {}
        void RestoreAttrVisibility(IVariantManagerHost&) override {}
        void SaveToLogic(IVariantManagerHost&) override { ++runs; }
    } commands;
    // SetUp registered the openers without commands, so they are registered again with this object
    // before the window is loaded.
    UnregisterVariantManagerOpeners();
    RegisterVariantManagerOpeners(&commands);
    auto* vm = dynamic_cast<frmVariantManager*>(LoadWindow(QStringLiteral("frmVariantManager")));
    ASSERT_NE(vm, nullptr);
    frmVariantManagerView* view = nullptr;
    // The same search as in the grid test: the opener returns the logic, and the view has to be
    // picked out of the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmVariantManagerView*>(w))
            view = v;
    ASSERT_NE(view, nullptr);
    auto* button = view->findChild<QPushButton*>(QStringLiteral("cmdSaveToLogic"));
    auto* item = view->findChild<QAction*>(QStringLiteral("mnuSaveToLogic"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(item, nullptr);
    // Qt ignores click() on a disabled button and trigger() on a disabled action. Checking the
    // state first tells a disabled control apart from a missing connection.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(item->isEnabled());
    // The counter goes to 1 with the button and to 2 with the menu item, so each control runs the
    // command exactly once by itself.
    button->click();
    EXPECT_EQ(commands.runs, 1);
    item->trigger();
    EXPECT_EQ(commands.runs, 2);
    // Unloaded while commands still exists, as the window was opened with its address.
    registry.Unload(vm);
}

TEST_F(VariantManagerViewTest, EveryButtonAndMenuEntryReachesItsOwnHandler)
{
    // Views of earlier windows go first, so that only this window's view is found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* vm = dynamic_cast<frmVariantManager*>(LoadWindow(QStringLiteral("frmVariantManager")));
    ASSERT_NE(vm, nullptr);
    frmVariantManagerView* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmVariantManagerView*>(w))
            view = v;
    ASSERT_NE(view, nullptr);
    using F = frmVariantManager;
    // The two save commands appear twice, since menu item and button share one handler:
    // mnuSaveToLogic and cmdSaveToLogic both lead to cmdSaveToLogic_Click. The two arrow buttons
    // cmdVleft and cmdVRight go to MouseDown handlers instead of Click ones, and chkNew is listed
    // as having no handler. A control added to the view with a handler needs its own entry here to
    // be checked by name.
    ExpectWiring(*view, {
        Wired("mnuNew", &F::mnuNew_Click),
        Wired("mnuSave", &F::mnuSave_Click),
        Wired("mnuSaveAs", &F::mnuSaveAs_Click),
        Wired("mnuProjectManager", &F::mnuProjectManager_Click),
        Wired("mnuClose", &F::mnuClose_Click),
        Wired("mnuExit", &F::mnuExit_Click),
        Wired("mnuOpenOriginalFile", &F::mnuOpenOriginalFile_Click),
        Wired("mnuSaveToLogic", &F::cmdSaveToLogic_Click),
        Wired("mnuSaveToLayout", &F::cmdSaveToLayout_Click),
        Wired("mnuReload", &F::mnuReload_Click),
        Wired("mnuReloadLayout", &F::mnuReloadLayout_Click),
        Wired("mnuReportWriter", &F::mnuReportWriter_Click),
        Wired("mnuSubstCheck", &F::mnuSubstCheck_Click),
        Wired("mnuCheckAndFixSubstAttr", &F::mnuCheckAndFixSubstAttr_Click),
        Wired("mnuRestoreVisibility", &F::mnuRestoreVisibility_Click),
        Wired("mnuOpenInEditor", &F::mnuOpenInEditor_Click),
        Wired("mnuVariantProperties", &F::mnuVariantProperties_Click),
        Wired("mnuVariantSettings", &F::mnuVariantSettings_Click),
        Wired("mnuGeneralSettings", &F::mnuGeneralSettings_Click),
        Wired("cmdColNarrower", &F::cmdColNarrower_Click),
        Wired("cmdColWider", &F::cmdColWider_Click),
        Wired("cmdResetWidths", &F::cmdResetWidths_Click),
        Wired("chkShowVariantsOnly", &F::chkShowVariantsOnly_Click),
        Wired("chkHideNE", &F::chkHideNE_Click),
        Wired("chkConnecToLogic", &F::chkConnecToLogic_Click),
        Wired("chkCrossprobeTo", &F::chkCrossprobeTo_Click),
        Wired("cmdVleft", &F::cmdVleft_MouseDown),
        Wired("cmdVRight", &F::cmdVRight_MouseDown),
        Wired("cmdSplitLeft", &F::cmdSplitLeft_Click),
        Wired("cmdSplitRight", &F::cmdSplitRight_Click),
        Wired("optMatchingDecal", &F::optMatchingDecal_Click),
        Wired("optAllParts", &F::optAllParts_Click),
        Wired("cmdCandSubst", &F::cmdCandSubst_Click),
        Wired("cmdCandSubstFrBr", &F::cmdCandSubstFrBr_Click),
        Wired("cmdNewVar", &F::cmdNewVar_Click),
        Wired("cmdToExcel", &F::cmdToExcel_Click),
        Wired("cmdFrExcel", &F::cmdFrExcel_Click),
        Wired("cmdRemove", &F::cmdRemove_Click),
        Wired("cmdNotInstalled", &F::cmdNotInstalled_Click),
        Wired("cmdRemoveFromAssembly", &F::cmdRemoveFromAssembly_Click),
        Wired("chkCreatetable", &F::chkCreatetable_Click),
        Wired("chkUpdVisibility", &F::chkUpdVisibility_Click),
        Wired("cmdSaveToLogic", &F::cmdSaveToLogic_Click),
        Wired("cmdSaveToLayout", &F::cmdSaveToLayout_Click),
        Wired("cmdCreateLogicVariant", &F::cmdCreateLogicVariant_Click),
        Unwired("chkNew"),
        Wired("cmdClose", &F::cmdClose_Click),
    });
    // mnuClose, mnuExit and cmdClose are in the table, so the window must still be loaded once
    // their connections have been examined.
    EXPECT_TRUE(vm->IsLoaded()) << "no handler ran";
    registry.Unload(vm);
}
