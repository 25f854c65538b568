// The Variant Settings window drawn headless: its tabs, captions and lists, the widgets that
// forward their events, and the main window's entry that opens the real window by name.

#include "variants/output/settings/ui/frmVariantSettingsView.h"

#include "../VariantSettingsFixture.h"
#include "common/WindowOpeners.h"
#include "shell/Main.h"
#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/ui/VariantOutputWindowOpeners.h"
#include "support/ViewWiring.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace korvane::test {
namespace {

// Key presses and releases as the keyboard sends them to the box.
void Keys(QLineEdit* box, const QList<QPair<int, QString>>& keys)
{
    for (const auto& [key, text] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box, &release);
    }
}

// The focus leaves the box for another control.
void Leave(QLineEdit* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

TEST_F(VariantSettingsTest, TheViewShowsTheTabsAndCaptions)
{
    Pref(VarKey::VarMergeAttr, QStringLiteral("Value"), 1);
    Property(QStringLiteral("Cost"), QStringLiteral("Unit cost"), QStringLiteral("Y"), 1);
    auto* view = new frmVariantSettingsView(form);
    Open();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Variant Settings"));
    auto* tabs = view->findChild<QTabWidget*>(QStringLiteral("TabStrip1"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Attributes and Fields"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Graphical parameters for table"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Misc Logic/Layout "));
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->text(), QStringLiteral("Close"));
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("cmdVarAttrUp"))->icon().isNull());
    EXPECT_EQ(view->findChild<QRadioButton*>(QStringLiteral("optUseRDes"))->text(), QStringLiteral("Use \"(RefDes)\""));
    EXPECT_EQ(view->findChild<QCheckBox*>(QStringLiteral("chkIsSMDbyPin1"))->text(),
              QStringLiteral("Use pin 1 drill size for defining SMD"));
    for (const frmVariantSettings::TextBoxDef& box : frmVariantSettings::TextBoxes())
        EXPECT_NE(view->findChild<QLineEdit*>(box.control), nullptr) << box.control.toStdString();
    // An empty box shows the value in force, marked as the default.
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("txbCellMargin"))->placeholderText(), QStringLiteral("30 (default)"));
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("txbVarTblAttrNm"))->placeholderText(),
              QStringLiteral("CompType (default)"));
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("txbCellFont"))->placeholderText(), QStringLiteral("regular verdana"));
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("txbCellFont"))->toolTip(),
              QStringLiteral("Empty: the default \"regular verdana\" is in force."));
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("txbVarTempLib"))->placeholderText(), QString());

    auto* properties = view->findChild<QTreeWidget*>(QStringLiteral("lstVariantAttributes"));
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->headerItem()->text(0), QStringLiteral("Property name"));
    EXPECT_EQ(properties->headerItem()->text(1), QStringLiteral("Title"));
    ASSERT_EQ(properties->topLevelItemCount(), 1);
    EXPECT_EQ(properties->topLevelItem(0)->text(1), QStringLiteral("Unit cost"));
    EXPECT_EQ(properties->topLevelItem(0)->checkState(0), Qt::Checked);
    auto* merged = view->findChild<QTreeWidget*>(QStringLiteral("lstMergedAttrs"));
    EXPECT_EQ(merged->headerItem()->text(0), QStringLiteral("Merged Attributes "));
    EXPECT_EQ(merged->topLevelItemCount(), 1);
    EXPECT_EQ(view->findChild<QTreeWidget*>(QStringLiteral("lstVariantSplitStrings"))->headerItem()->text(0),
              QStringLiteral("Split strings"));

    // A font is stored as it is typed; the merge delimiter waits for the box to be left.
    auto* font = view->findChild<QLineEdit*>(QStringLiteral("txbCellFont"));
    Keys(font, {{Qt::Key_A, QStringLiteral("a")}});
    EXPECT_EQ(Stored(VarKey::VarCellFont), QStringLiteral("a"));
    auto* delimiter = view->findChild<QLineEdit*>(QStringLiteral("txbMergeDelimiter"));
    Keys(delimiter, {{Qt::Key_Slash, QStringLiteral("/")}});
    EXPECT_EQ(Stored(VarKey::VarMergeDelimiter), QStringLiteral("<none>"));
    Leave(delimiter);
    EXPECT_EQ(Stored(VarKey::VarMergeDelimiter), QStringLiteral("/"));

    // Showing the graphical tab shows the table mode in force and stores nothing.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Stored(VarKey::VarTblDistributed), QStringLiteral("<none>"));
    EXPECT_TRUE(view->findChild<QRadioButton*>(QStringLiteral("optSingleTable"))->isChecked());
    view->findChild<QCheckBox*>(QStringLiteral("chkSplitHugeTable"))->click();
    EXPECT_EQ(Stored(VarKey::VarSplitHugetbl), QStringLiteral("1"));
    delete view;
}

// The cell margin "30" edited to "45" with Backspace, as a user types it: no box and nothing
// stored before Enter, the number stored at Enter; emptied and left, the default is in force; a
// number the table's 16-bit field cannot hold is refused when the box is left, and the box shows
// what is stored.
TEST_F(VariantSettingsTest, ANumberBoxTypedIntoIsStoredWhenLeft)
{
    Pref(VarKey::VarCellMargin, QStringLiteral("30"));
    auto* view = new frmVariantSettingsView(form);
    Open();
    auto* margin = view->findChild<QLineEdit*>(QStringLiteral("txbCellMargin"));
    ASSERT_EQ(margin->text(), QStringLiteral("30"));
    margin->end(false);
    Keys(margin, {{Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_4, QStringLiteral("4")},
                  {Qt::Key_5, QStringLiteral("5")}});
    EXPECT_EQ(margin->text(), QStringLiteral("45"));
    EXPECT_EQ(services.boxes.Count(), 0);
    EXPECT_EQ(Stored(VarKey::VarCellMargin), QStringLiteral("30"));
    Keys(margin, {{Qt::Key_Return, QStringLiteral("\r")}});
    EXPECT_EQ(Stored(VarKey::VarCellMargin), QStringLiteral("45"));

    Keys(margin, {{Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}});
    Leave(margin);
    EXPECT_EQ(services.boxes.Count(), 0);
    EXPECT_EQ(Stored(VarKey::VarCellMargin), QString());
    EXPECT_EQ(margin->placeholderText(), QStringLiteral("30 (default)"));
    // With KORVANE_SCREENSHOTS_DIR set, the table's tab with the emptied box is kept as a picture.
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (!folder.isEmpty()) {
        form->TabStrip1_Click(2);
        view->show();
        EXPECT_TRUE(view->grab().save(QDir(folder).filePath(QStringLiteral("frmVariantSettings-margin-emptied.png"))));
    }

    Keys(margin, {{Qt::Key_Minus, QStringLiteral("-")}, {Qt::Key_4, QStringLiteral("4")}, {Qt::Key_0, QStringLiteral("0")},
                  {Qt::Key_0, QStringLiteral("0")}, {Qt::Key_0, QStringLiteral("0")}, {Qt::Key_0, QStringLiteral("0")}});
    EXPECT_EQ(services.boxes.Count(), 0);
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("The table takes whole numbers from -32768 to 32767."));
    Leave(margin);
    EXPECT_EQ(Stored(VarKey::VarCellMargin), QString());
    EXPECT_EQ(margin->text(), QString());
    delete view;
}

// A window that runs the registry's activation as the program's event loop does.
void RunActivations()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST_F(VariantSettingsTest, TheMainWindowsEntryOpensTheWindow)
{
    WindowOpeners openers;
    Services bundle = services.Bundle();
    bundle.openers = &openers;
    ScopedServices scope(bundle);
    RegisterVariantOutputWindowOpeners(design, &properties);
    // Only the window the entry opens is loaded.
    form->frmCaller = caller;
    registry.Unload(form);
    form = nullptr;
    auto* main = new Main(bundle);
    registry.Load(main);
    // The main window stays hidden: its own activation (login, back-end checks) is not the test's.
    main->mnuVariantSettings_Click();
    RunActivations();
    auto* opened = qobject_cast<frmVariantSettings*>(registry.Find(QStringLiteral("frmVariantSettings")));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->Visible());
    EXPECT_EQ(opened->frmCaller, main);
    // The activation ran: "Parttype name" was selected, and opening stored no option.
    EXPECT_TRUE(opened->optShowPtypeNm);
    EXPECT_EQ(Stored(VarKey::VarShowMergedAttrs), QStringLiteral("<none>"));
    opened->cmdClose_Click();
    EXPECT_TRUE(main->Visible());
    UnregisterVariantOutputWindowOpeners();
}

TEST_F(VariantSettingsTest, EveryButtonOptionAndCheckBoxReachesItsOwnHandler)
{
    frmVariantSettingsView view(form);
    using F = frmVariantSettings;
    std::vector<Wire> table = {
        Wired("optShowPtypeNm", &F::optShowPtypeNm_Click),
        Wired("optShowAttrs", &F::optShowAttrs_Click),
        Wired("cmdAddVarAttr", &F::cmdAddVarAttr_Click),
        Wired("cmdRenameAttr", &F::cmdRenameAttr_Click),
        Wired("cmdRemoveVarAttr", &F::cmdRemoveVarAttr_Click),
        Wired("cmdVarAttrUp", &F::cmdVarAttrUp_Click),
        Wired("cmdVarAttrDown", &F::cmdVarAttrDown_Click),
        Wired("cmdAddMergeAttr", &F::cmdAddMergeAttr_Click),
        Wired("cmdRenameMergeAttr", &F::cmdRenameMergeAttr_Click),
        Wired("cmdRemoveMergeAttr", &F::cmdRemoveMergeAttr_Click),
        Wired("cmdUpIntheList", &F::cmdUpIntheList_Click),
        Wired("cmdDownIntheList", &F::cmdDownIntheList_Click),
        Wired("optSingleTable", &F::optSingleTable_Click),
        Wired("optMultipleTable", &F::optMultipleTable_Click),
        Wired("optRemoveNI", &F::optRemoveNI_Click),
        Wired("optUseRDes", &F::optUseRDes_Click),
        Wired("Option1", &F::Option1_Click),
        Wired("Option2", &F::Option2_Click),
        Wired("Option3", &F::Option3_Click),
        Wired("cmdAddSplitString", &F::cmdAddSplitString_Click),
        Wired("cmdRenameSplitString", &F::cmdRenameSplitString_Click),
        Wired("cmdRemoveSplitString", &F::cmdRemoveSplitString_Click),
        Wired("cmdClose", &F::cmdClose_Click),
    };
    // Every check box hands its control name and state to the one check box handler.
    for (const F::CheckBoxDef& def : F::CheckBoxes())
        table.push_back({def.control, HandlerBytes(&F::CheckBox_Click)});
    ExpectWiring(view, table);
    EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
}

} // namespace
} // namespace korvane::test
