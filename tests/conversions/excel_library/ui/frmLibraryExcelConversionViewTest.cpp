// The library-Excel conversion window's view offscreen: it draws the logic's state and hands the
// clicks and the target name to the logic.

#include "conversions/excel_library/ui/frmLibraryExcelConversionView.h"

#include "support/ScriptedMessageBox.h"
#include "support/ViewWiring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Looks up a child by both object name and widget class, so a renamed widget or one of another
// class yields null, and the failure message prints the name that was sought.
template <class W>
W* Child(QWidget& view, const char* name)
{
    W* w = view.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(LibraryExcelConversionView, DrawsTheStateAndForwardsTheEvents)
{
    WindowRegistry registry;
    // The call hands back the registry that was set before. It is kept so the end of the test can
    // put it back, before the local registry goes out of scope.
    WindowRegistry* previous = SetWindowRegistry(&registry);
    test::ScriptedMessageBox boxes;
    auto* form = new frmLibraryExcelConversion(Services{});
    registry.Load(form);
    frmLibraryExcelConversionView view(form);
    form->Form_Load();
    // State is written straight to the form's fields, with no handler involved; the widgets are
    // read only after Show().
    form->lstSheets.Add(QStringLiteral("book.xlsx"));
    form->lblList = QStringLiteral("Multiple sheets detected.");
    form->lblListVisible = true;
    form->lstSheetsVisible = true;
    form->cmdConvertFromListVisible = true;
    form->Label5 = QStringLiteral("x.p ready.");
    // Also needed for the click further down: Qt's click() does nothing on a disabled button.
    form->cmdCreateCopyAndLoadEnabled = true;
    form->Show();

    EXPECT_EQ(view.windowTitle(), QStringLiteral("Library - Excel conversion"));
    EXPECT_EQ(Child<QTreeWidget>(view, "lstPcbLibListV")->headerItem()->text(0), QStringLiteral("Application Libraries"));
    EXPECT_EQ(Child<QLabel>(view, "Label5")->text(), QStringLiteral("x.p ready."));
    // isHidden() reads the widget's own hidden flag, whereas isVisible() would also be false
    // whenever a parent window is not shown.
    EXPECT_FALSE(Child<QTreeWidget>(view, "lstSheets")->isHidden());
    EXPECT_FALSE(Child<QPushButton>(view, "cmdConvertFromList")->isHidden());
    EXPECT_TRUE(Child<QPushButton>(view, "cmdCreateCopyAndLoad")->isEnabled());
    // The match is exact, including the two spaces after "From".
    EXPECT_EQ(Child<QPushButton>(view, "cmdConvertFromExcel")->text(), QStringLiteral("From  Excel to .p file"));

    // Emits the signal that Qt reserves for user typing; setText() would raise only textChanged.
    // The line edit's own text stays as it was, so "newlib" can reach the form only through the
    // signal's argument.
    Child<QLineEdit>(view, "txbNewlib")->textEdited(QStringLiteral("newlib"));
    EXPECT_EQ(form->txbNewlib, QStringLiteral("newlib"));
    // "Load to library" without a selected library does nothing; with one and no PADS Logic it says so.
    form->txbSelectedLib = QStringLiteral("common");
    // The answer has to be scripted before the click, because click() runs directly connected
    // handlers before it returns.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No logic running...please check and retry."));
    Child<QPushButton>(view, "cmdCreateCopyAndLoad")->click();

    registry.Unload(form);
    SetWindowRegistry(previous);
}

TEST(LibraryExcelConversionView, EveryButtonOptionAndMenuEntryReachesItsOwnHandler)
{
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    auto* form = new frmLibraryExcelConversion(Services{});
    registry.Load(form);
    {
        frmLibraryExcelConversionView view(form);
        using F = frmLibraryExcelConversion;
        test::ExpectWiring(view, {
            test::Wired("mnuMain", &F::mnuMain_Click),
            test::Wired("mnuPartBrowser", &F::mnuPartBrowser_Click),
            test::Wired("optLogic", &F::optLogic_Click),
            test::Wired("optLayout", &F::optLayout_Click),
            test::Wired("cmdReadLibList", &F::cmdReadLibList_Click),
            test::Wired("cmdConvertToExcel", &F::cmdConvertToExcel_Click),
            test::Wired("cmdConvertFromExcel", &F::cmdConvertFromExcel_Click),
            test::Wired("cmdCreateCopyAndLoad", &F::cmdCreateCopyAndLoad_Click),
            test::Wired("cmdConvertFromList", &F::cmdConvertFromList_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        // cmdClose is among the entries above, yet the form must still be loaded here.
        EXPECT_TRUE(form->IsLoaded());
    }
    registry.Unload(form);
    SetWindowRegistry(previous);
}

} // namespace
} // namespace korvane
