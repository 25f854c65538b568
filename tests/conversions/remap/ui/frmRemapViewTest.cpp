// The remap window's view offscreen, reached by name as the main window's entry opens it.

#include "conversions/remap/ui/frmRemapView.h"
#include "conversions/ui/ConversionWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Two tests drive the remap form and its view from opposite ends. The first goes through the
// window openers, changes fields on the form and reads the result from the widgets. The second
// builds form and view directly and checks which handler each control calls. Both put a local
// WindowRegistry in place of the global one and put the old one back, as the local one dies with
// the test.
TEST(RemapView, OpensByNameActivatesAndDrawsTheGrid)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    // Stored before the window opens, because the form's index name and its check box caption are
    // both expected to show this PN.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("RemapIdxAttribute"), QStringLiteral("PN")));
    test::ScriptedMessageBox boxes;
    WindowRegistry registry;
    WindowRegistry* previousRegistry = SetWindowRegistry(&registry);
    WindowOpeners openers;
    WindowOpeners* previousOpeners = AppServices().openers;
    AppServices().openers = &openers;
    // Registering comes after the swap of the openers and unregistering before the swap back, so
    // both run with the local object in place.
    RegisterConversionWindowOpeners();

    auto* form = dynamic_cast<frmRemap*>(LoadWindow(QStringLiteral("frmRemap")));
    ASSERT_NE(form, nullptr);
    form->bLoaddata = true;
    // Showing the form uses up bLoaddata: it goes in true and must come out false, with the index
    // name filled in.
    form->Show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->bLoaddata);
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("PN"));

    QWidget* view = nullptr;
    // LoadWindow hands back the form, not its widget, so the view is picked from the top-level
    // widgets by object name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmRemap"))
            view = w;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Remap Legacy Design"));
    EXPECT_EQ(view->findChild<QCheckBox*>(QStringLiteral("chkUpdateIndexAtttribute"))->text(), QStringLiteral("Update 'PN' in schematic"));
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("cmdFindRemaps"))->isEnabled());
    // Two rows go in and one grid row comes out: the first inner list becomes the headings, so R1
    // lands in row 0.
    form->ShowArrayInGrid({{QStringLiteral("RefDes"), QStringLiteral("PN")}, {QStringLiteral("R1"), QStringLiteral("PN-1")}}, 1, 160,
                          true, true);
    auto* grid = view->findChild<QTableWidget*>(QStringLiteral("vbG"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("PN"));
    EXPECT_EQ(grid->columnWidth(0), 56);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("PN-1"));

    // The Show frame appears after a load: the text boxes keep room for a path and a name, and the
    // Remap Attribute box says where its value is set.
    auto* exc = view->findChild<QLineEdit*>(QStringLiteral("txbExc"));
    ASSERT_NE(exc, nullptr);
    const int before = exc->width();
    form->fraShowVisible = true;
    form->cmdShowVisible = true;
    // The two flags are plain fields; the view follows them once changed is emitted.
    emit form->changed();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->findChild<QWidget*>(QStringLiteral("fraShow"))->isVisible());
    for (const char* name : {"txbLogic", "txbExc", "txbCurrentIndex", "txbRemapAttr", "txbTitlesRow"}) {
        const auto* box = view->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        // The limit is measured in the box's own font: with a digit 8 pixels wide, the box needs
        // 192.
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24) << name;
    }
    // Half the earlier width is the floor: from 400 pixels, 200 passes and 199 fails.
    EXPECT_GE(exc->width() * 2, before) << "not squeezed by the frame";
    EXPECT_TRUE(view->findChild<QLineEdit*>(QStringLiteral("txbRemapAttr"))->toolTip().contains(QStringLiteral("General Settings")));
    EXPECT_EQ(test::LookAt(*view, QStringLiteral("frmRemap-show-frame")), QStringList());

    // Teardown undoes the setup in reverse, so the form is gone before the openers and registry it
    // was opened with are replaced.
    registry.Unload(form);
    QCoreApplication::processEvents();
    UnregisterConversionWindowOpeners();
    AppServices().openers = previousOpeners;
    SetWindowRegistry(previousRegistry);
}

TEST(RemapView, EveryButtonCheckBoxAndOptionReachesItsOwnHandler)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    WindowRegistry registry;
    WindowRegistry* previousRegistry = SetWindowRegistry(&registry);
    auto* form = new frmRemap(AppServices());
    registry.Load(form);
    {
        // The view is built on the form's pointer, so the inner scope ends it before the form is
        // unloaded.
        frmRemapView view(form);
        using F = frmRemap;
        // Controls are matched by object name, so the odd spelling of chkUpdateIndexAtttribute has
        // to stay the same as in the view. The three optShow buttons share one handler.
        test::ExpectWiring(view, {
            test::Wired("cmdPickWorkbook", &F::cmdPickWorkbook_Click),
            test::Wired("cmdSetIndexFrAttrs", &F::cmdSetIndexFrAttrs_Click),
            test::Wired("cmdSetRefdesCol", &F::cmdSetRefdesCol_Click),
            test::Wired("cmdSetIdxCol", &F::cmdSetIdxCol_Click),
            test::Wired("chkUpdateIndexAtttribute", &F::chkUpdateIndexAtttribute_Click),
            test::Wired("chkCopyToClip", &F::chkCopyToClip_Click),
            test::Wired("cmdConnectLogic", &F::cmdConnectLogic_Click),
            test::Wired("cmdPreview", &F::cmdPreview_Click),
            test::Wired("cmdLoad", &F::cmdLoad_Click),
            test::Wired("cmdUnpackRdes", &F::cmdUnpackRdes_Click),
            test::Wired("cmdFindRemaps", &F::cmdFindRemaps_Click),
            test::Wired("cmdWriteToLogic", &F::cmdWriteToLogic_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
            test::Wired("optShow0", &F::optShow_Click),
            test::Wired("optShow1", &F::optShow_Click),
            test::Wired("optShow2", &F::optShow_Click),
            test::Wired("cmdShowPackedOrUnpackedList", &F::cmdShowPackedOrUnpackedList_Click),
        });
        // cmdClose is among the controls checked, yet the form must still be loaded afterwards for
        // the Unload below.
        EXPECT_TRUE(form->IsLoaded());
    }
    registry.Unload(form);
    SetWindowRegistry(previousRegistry);
}

} // namespace
} // namespace korvane
