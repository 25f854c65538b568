// The library-Excel conversion window's view offscreen: it draws the logic's state and hands the
// clicks and the target name to the logic.

#include "conversions/excel_library/ui/frmLibraryExcelConversionView.h"

#include "support/ScriptedMessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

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
    WindowRegistry* previous = SetWindowRegistry(&registry);
    test::ScriptedMessageBox boxes;
    auto* form = new frmLibraryExcelConversion(Services{});
    registry.Load(form);
    frmLibraryExcelConversionView view(form);
    form->Form_Load();
    form->lstSheets.Add(QStringLiteral("book.xlsx"));
    form->lblList = QStringLiteral("Multiple sheets detected.");
    form->lblListVisible = true;
    form->lstSheetsVisible = true;
    form->cmdConvertFromListVisible = true;
    form->Label5 = QStringLiteral("x.p ready.");
    form->cmdCreateCopyAndLoadEnabled = true;
    form->Show();

    EXPECT_EQ(view.windowTitle(), QStringLiteral("Library - Excel conversion"));
    EXPECT_EQ(Child<QTreeWidget>(view, "lstPcbLibListV")->headerItem()->text(0), QStringLiteral("Application Libraries"));
    EXPECT_EQ(Child<QLabel>(view, "Label5")->text(), QStringLiteral("x.p ready."));
    EXPECT_FALSE(Child<QTreeWidget>(view, "lstSheets")->isHidden());
    EXPECT_FALSE(Child<QPushButton>(view, "cmdConvertFromList")->isHidden());
    EXPECT_TRUE(Child<QPushButton>(view, "cmdCreateCopyAndLoad")->isEnabled());
    EXPECT_EQ(Child<QPushButton>(view, "cmdConvertFromExcel")->text(), QStringLiteral("From  Excel to .p file"));

    Child<QLineEdit>(view, "txbNewlib")->textEdited(QStringLiteral("newlib"));
    EXPECT_EQ(form->txbNewlib, QStringLiteral("newlib"));
    // "Load to library" without a selected library does nothing; with one and no PADS Logic it says so.
    form->txbSelectedLib = QStringLiteral("common");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No logic running...please check and retry."));
    Child<QPushButton>(view, "cmdCreateCopyAndLoad")->click();

    registry.Unload(form);
    SetWindowRegistry(previous);
}

} // namespace
} // namespace korvane
