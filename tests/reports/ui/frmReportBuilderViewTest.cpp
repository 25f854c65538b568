// The Report Builder's view offscreen, opened through its registered opener: the tabs switch the
// frames through the logic and the lists and boxes follow it.

#include "reports/ui/frmReportBuilderView.h"

#include "common/WindowOpeners.h"
#include "common/ui/ListAdapters.h"
#include "reports/ReportBuilderFixture.h"
#include "reports/ReportRunState.h"
#include "reports/basReportDefs.h"
#include "reports/ui/ReportWindowOpeners.h"
#include "reports/ui/frmTemplateSettingsView.h"
#include "support/ScriptedMessageBox.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Looks a control up by the object name the view gave it. A missing control is only a non-fatal
// failure and null still comes back, so a test that uses the pointer many times should stop itself
// with an ASSERT.
template <class W>
W* Child(QWidget& view, const char* name)
{
    // The search covers nested children, so controls inside tab pages are found too. Both type and
    // name must match: a name on a widget of another class gives null.
    W* w = view.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Puts a window registry of the test's own in place for each test, so that windows loaded by one
// test are not seen by the next.
class ReportBuilderView : public test::ReportBuilderFixture {
protected:
    void SetUp() override
    {
        ReportBuilderFixture::SetUp();
        // The call hands back the registry that was installed before, which TearDown needs to
        // restore it.
        previous = SetWindowRegistry(&registry);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of setup. The pointer has to be swapped back here
        // because the registry member is destroyed soon after.
        SetWindowRegistry(previous);
        ReportBuilderFixture::TearDown();
    }

    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    // Stands in for the real message box, which would wait for a user; a test queues the answer
    // before the step that raises the box.
    test::ScriptedMessageBox boxes;
};

TEST_F(ReportBuilderView, TheTabsSwitchThroughTheLogicAndTheListsAreBound)
{
    // The openers must be registered before a window can be loaded by name. They are taken out
    // again at once, so no registration outlives the test even if an ASSERT below ends it early.
    RegisterReportWindowOpeners();
    auto* form = qobject_cast<frmReportBuilder*>(LoadWindow(QStringLiteral("frmReportBuilder")));
    UnregisterReportWindowOpeners();
    ASSERT_NE(form, nullptr);
    QWidget* widget = nullptr;
    // Loading returns the logic object, not its widget, so the view is picked out of the
    // application's top-level widgets by its class.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmReportBuilderView*>(top))
            widget = top;
    }
    ASSERT_NE(widget, nullptr);
    form->Show();
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Report Builder"));
    auto* tbs = Child<QTabWidget>(*widget, "tbs");
    ASSERT_EQ(tbs->count(), 4);
    EXPECT_EQ(tbs->tabText(3), QStringLiteral("Header and column settings"));

    // The answer is queued first because the box comes up inside setCurrentIndex. With no report
    // chosen the logic refuses the switch and the view has to go back from tab 1 to tab 0.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No report selected"));
    tbs->setCurrentIndex(1);
    EXPECT_EQ(tbs->currentIndex(), 0);

    auto* reports = Child<QTreeWidget>(*widget, "lstReports");
    // Fatal on purpose: with an empty list topLevelItem(0) would be null and the lines below would
    // dereference it.
    ASSERT_EQ(reports->topLevelItemCount(), 4);
    EXPECT_EQ(reports->topLevelItem(0)->text(1), QStringLiteral("  Bill of materials  "));
    // The signal is emitted by hand in place of a mouse click. Choosing BOM changes the title and
    // the box, and it is also what lets the same tab switch succeed below.
    emit reports->itemClicked(reports->topLevelItem(0), 0);
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Building report: \"BOM\""));
    EXPECT_EQ(Child<QLineEdit>(*widget, "txbSelectedReport")->text(), QStringLiteral("BOM"));

    tbs->setCurrentIndex(1);
    EXPECT_EQ(form->tbs, frmReportBuilder::TabSelectAttributes);
    // BOM collects by part code and lacked "Item Count": the tab's fill added it.
    EXPECT_EQ(Child<QTreeWidget>(*widget, "lstSelected")->topLevelItemCount(), 9);
    EXPECT_TRUE(Child<QCheckBox>(*widget, "chkCollectedList")->isChecked());
    EXPECT_GT(Child<QTreeWidget>(*widget, "lstAttrCands")->topLevelItemCount(), 10);
    EXPECT_EQ(Child<QTreeWidget>(*widget, "lstMerge")->topLevelItemCount(), 3);
    tbs->setCurrentIndex(2);
    EXPECT_EQ(Child<QTreeWidget>(*widget, "lstDesignFieldsToReport")->topLevelItemCount(), 3);
    EXPECT_FALSE(Child<QCheckBox>(*widget, "chkFldsBeforeParts")->isChecked());
    tbs->setCurrentIndex(3);
    EXPECT_EQ(Child<QLineEdit>(*widget, "txbExt")->text(), QStringLiteral(".txt"));
    EXPECT_TRUE(Child<QCheckBox>(*widget, "chkUseTemplate")->isEnabled());

    // click() toggles the box and emits its signals as a user's click would, so the change has to
    // travel through the view into the shared edit definition.
    Child<QCheckBox>(*widget, "chkHdr2")->click();
    EXPECT_FALSE(EditReportDef().Date);
    auto* ext = Child<QLineEdit>(*widget, "txbExt");
    // Selecting everything first makes insert replace the old extension, giving ".csv" and not
    // ".txt.csv".
    ext->selectAll();
    ext->insert(QStringLiteral(".csv"));
    EXPECT_EQ(EditReportDef().ReportExt, QStringLiteral(".csv"));

    const QSize before = widget->size();
    // Asks for far less than the window allows, to show that the minimum width holds. A twip is
    // 1/1440 inch, so 9500 twips are about 633 pixels at 96 dots per inch.
    widget->resize(10, 10);
    EXPECT_GE(widget->width(), TwipsToPixels(widget, 9500));
    widget->resize(before);
    Windows().Unload(form);
}

TEST_F(ReportBuilderView, TheTemplatePreviewShowsTextsAndColoursAndForwardsClicksAndTyping)
{
    // The stored preference is set before the window is loaded, so that both loading and
    // SetInitial work from a known state.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0")));
    RegisterReportWindowOpeners();
    auto* form = qobject_cast<frmTemplateSettings*>(LoadWindow(QStringLiteral("frmTemplateSettings")));
    UnregisterReportWindowOpeners();
    ASSERT_NE(form, nullptr);
    QWidget* widget = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmTemplateSettingsView*>(top))
            widget = top;
    }
    ASSERT_NE(widget, nullptr);
    form->Show();
    // The shared edit definition is filled before SetInitial is called with the same report name,
    // as no Report Builder window is there to have chosen the report.
    EditReportDef() = readReportDefinitionForEdit(QStringLiteral("BOM"));
    form->SetInitial(QStringLiteral("BOM"));
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Template settings for report: \"BOM\""));
    auto* grid = Child<QTableWidget>(*widget, "vbG");
    ASSERT_EQ(grid->rowCount(), 31);
    ASSERT_EQ(grid->columnCount(), 16);
    // Cell texts are row and column, with the row two higher than the grid's index and the column
    // unchanged: item (1, 2) reads "3:2", and the click on (3, 4) below gives "5:4".
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("3:2"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Project Nm"));
    // Light green marks a cell that has been given an insertion; such a cell shows a label in
    // place of its address.
    EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(192, 255, 192));
    EXPECT_EQ(grid->columnWidth(3), 60);

    // Picks box 0 as the one that the next click in the grid fills.
    form->txbIns_Click(0);
    // A real click moves the current cell before cellClicked is emitted, so both steps are made by
    // hand in that order.
    grid->setCurrentCell(3, 4);
    emit grid->cellClicked(3, 4);
    EXPECT_EQ(form->txbIns[0], QStringLiteral("5:4"));
    EXPECT_EQ(Child<QLineEdit>(*widget, "txbIns0")->text(), QStringLiteral("5:4"));
    EXPECT_EQ(grid->item(3, 4)->text(), QStringLiteral("Project"));
    // The project name has moved to (3, 4), so its former cell must lose the mark and turn white
    // again.
    EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(255, 255, 255));

    // What the user types into any of the eight boxes reaches its setting.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The Latin-1 copy is a temporary, but it lives until the whole call has returned, so the
        // pointer passed to Child stays valid.
        auto* box = Child<QLineEdit>(*widget, QStringLiteral("txbIns%1").arg(i).toLatin1().constData());
        ASSERT_NE(box, nullptr);
        box->selectAll();
        for (const QChar c : QStringLiteral("9:9")) {
            // One key press is sent per character. The key code is 0 because the line edit takes
            // its input from the event's text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(form->txbIns[size_t(i)], QStringLiteral("9:9"));
    }
    // A reference, not a copy, so the checks after the second round of typing see the new values.
    const ReportTemplateRec& t = form->WorkingDef.Template;
    for (const QString& cell : {t.ProjNmInsCell, t.DateInsCell, t.RevInsCell, t.VarNmInsCell, t.VarRevInsCell})
        EXPECT_EQ(cell, QStringLiteral("9:9"));
    // Boxes 3 to 5 kept "9:9" as their text, as the loop has just checked, yet the value did not
    // reach the row number.
    EXPECT_EQ(t.FieldInsertionRow, 0) << "a row box takes a row number only";
    for (const char* row : {"txbIns3", "txbIns4", "txbIns5"}) {
        auto* box = Child<QLineEdit>(*widget, row);
        // Without the selection the new digit would join the old text as "9:99", which is no row
        // number either.
        box->selectAll();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("9"));
        QApplication::sendEvent(box, &press);
    }
    EXPECT_EQ(t.FieldInsertionRow, 9);
    EXPECT_EQ(t.HeaderRow, 9);
    EXPECT_EQ(t.ColTitlesInsertionRow, 9);
    EXPECT_EQ(t.PartInsertionRow, 9);
    Windows().Unload(form);
}

TEST_F(ReportBuilderView, EveryButtonCheckBoxAndMenuEntryReachesItsOwnHandler)
{
    {
        // Names the window in a failure message; both windows have a control called
        // chkUseTemplate, so the control name alone would not tell them apart.
        SCOPED_TRACE("Report Builder");
        // Made directly, without the opener, so that the test holds the view itself and can hand
        // it to the wiring check.
        auto* form = new frmReportBuilder(Services{});
        registry.Load(form);
        frmReportBuilderView view(form);
        using F = frmReportBuilder;
        // Each entry pairs a control's object name with the handler it must reach. The four chkHdr
        // boxes share one handler, so this table does not tell their indexes apart; the first test
        // checks the effect of chkHdr2.
        test::ExpectWiring(view, {
            test::Wired("mnuMain", &F::mnuMain_Click),
            test::Wired("mnuExit", &F::mnuExit_Click),
            test::Wired("mnuReportWriter", &F::mnuReportWriter_Click),
            test::Wired("cmdNew", &F::cmdNew_Click),
            test::Wired("cmdRename", &F::cmdRename_Click),
            test::Wired("cmdDelete", &F::cmdDelete_Click),
            test::Wired("cmdAttrAdd", &F::cmdAttrAdd_Click),
            test::Wired("cmdAttrRemove", &F::cmdAttrRemove_Click),
            test::Wired("cmdUpAttr", &F::cmdUpAttr_Click),
            test::Wired("cmdDownAttr", &F::cmdDownAttr_Click),
            test::Wired("cmdEditTitle", &F::cmdEditTitle_Click),
            test::Wired("cmdPositionNumber", &F::cmdPositionNumber_Click),
            test::Wired("cmdEmptyCol", &F::cmdEmptyCol_Click),
            test::Wired("chkCollectedList", &F::chkCollectedList_Click),
            test::Wired("cmdMerge", &F::cmdMerge_Click),
            test::Wired("chkFldsBeforeParts", &F::chkFldsBeforeParts_Click),
            test::Wired("cmdFieldAdd", &F::cmdFieldAdd_Click),
            test::Wired("cmdFieldRemove", &F::cmdFieldRemove_Click),
            test::Wired("cmdUp", &F::cmdUp_Click),
            test::Wired("cmdDown", &F::cmdDown_Click),
            test::Wired("cmdEditFieldTitle", &F::cmdEditFieldTitle_Click),
            test::Wired("chkHdr0", &F::chkHdr_Click),
            test::Wired("chkHdr1", &F::chkHdr_Click),
            test::Wired("chkHdr2", &F::chkHdr_Click),
            test::Wired("chkHdr3", &F::chkHdr_Click),
            test::Wired("chkDirectToExcel", &F::chkDirectToExcel_Click),
            test::Wired("chkUseTemplate", &F::chkUseTemplate_Click),
            test::Wired("cmdTemplateSettings", &F::cmdTemplateSettings_Click),
            test::Wired("optTabbed", &F::optTabbed_Click),
            test::Wired("optDelim", &F::optDelim_Click),
            test::Wired("chkUseFilename", &F::chkUseFilename_Click),
        });
        // The list includes exit and menu entries, and the form must still be loaded after all of
        // them were tried.
        EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
        // The form is unloaded while its view still exists; the view goes at the closing brace.
        registry.Unload(form);
    }
    {
        SCOPED_TRACE("Template settings");
        auto* form = new frmTemplateSettings(Services{});
        registry.Load(form);
        frmTemplateSettingsView view(form);
        using F = frmTemplateSettings;
        // The same check for the second window. Its list includes Close and Save, so here too the
        // form must come through still loaded.
        test::ExpectWiring(view, {
            test::Wired("chkInsertRows", &F::chkInsertRows_Click),
            test::Wired("chkAutoFormat", &F::chkAutoFormat_Click),
            test::Wired("chkUseTemplate", &F::chkUseTemplate_Click),
            test::Wired("cmdBrowse", &F::cmdBrowse_Click),
            test::Wired("cmdOpenFile", &F::cmdOpenFile_Click),
            test::Wired("cmdDecreaseW", &F::cmdDecreaseW_Click),
            test::Wired("cmdIncreaseW", &F::cmdIncreaseW_Click),
            test::Wired("cmdPreview", &F::cmdPreview_Click),
            test::Wired("cmdSave", &F::cmdSave_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
        registry.Unload(form);
    }
}

} // namespace
} // namespace korvane
