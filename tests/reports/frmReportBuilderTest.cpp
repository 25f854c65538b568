// The Report Builder's logic over report_defs.sql and report_builder.sql, with scripted boxes, a
// private window registry and a fake main window.

#include "reports/frmReportBuilder.h"

#include "common/MainWindowApi.h"
#include "common/WindowOpeners.h"
#include "reports/ReportBuilderFixture.h"
#include "reports/ReportRunState.h"
#include "reports/basReportBuilder.h"
#include "reports/frmTemplateSettings.h"
#include "support/CommandSteps.h"
#include "support/OtherProgramWrite.h"
#include "support/ScriptedServices.h"
#include "support/ScriptedWaitNotice.h"

#include <QSqlRecord>

#include <functional>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Drives frmReportBuilder by calling its event handlers as clicks and keystrokes would, then
// compares three places that have to agree: the form's public state, the working definition from
// EditReportDef and the rows in the database. SetUp loads BuilderMain and the form into the test's
// own registry, and TearDown puts the earlier registry and main window back. A test that needs a
// report calls Pick first, because the other tabs refuse without one, and then tbs_Click to fill
// the lists of a tab. Boxes and prompts are scripted, so their expected text and answer must be
// queued before the step that shows them.
class BuilderMain : public Form, public MainWindowApi {
public:
    BuilderMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
    int exits = 0;
};

// Column 0 is the item's own text and column n is sub-item n - 1, so column 2 reads index 1. A row
// with too few sub-items gives an empty string, because value() does not fail on an index out of
// range.
QStringList Texts(const ListViewModel& list, int column = 0)
{
    QStringList texts;
    for (const ListViewItem& item : list.Items())
        texts << (column == 0 ? item.Text : item.ListSubItems.value(column - 1));
    return texts;
}

// Keeps the previous registry and main window because SetUp replaces both, and the replacements
// point to objects that belong to a single test.
class ReportBuilderTest : public test::ReportBuilderFixture {
protected:
    void SetUp() override
    {
        ReportBuilderFixture::SetUp();
        // The registry is put in place before any window is loaded, and the main window is set
        // before the form is built, so whatever the form looks up finds this test's objects.
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new BuilderMain;
        registry.Load(main);
        main->Show();
        m_previousMain = SetMainWindow(main);
        form = new frmReportBuilder(services.Bundle());
        registry.Load(form);
        // Called directly and before Show, so each test starts with the report list already
        // filled.
        form->Form_Load();
        form->Show();
    }
    void TearDown() override
    {
        // The main window and the registry are put back before the base class tears down its own
        // part.
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        ReportBuilderFixture::TearDown();
    }
    // Takes two steps because marking a row and reacting to the click are separate: SetSelected
    // changes the list, and the handler makes the report current. The name must match exactly. A
    // name that is not listed gives row -1 and stops this helper, but not the test that called it,
    // since ASSERT_GE only returns from the function it stands in.
    void Pick(const QString& name)
    {
        const int row = int(Texts(form->lstReports).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        form->lstReports.SetSelected(row, true);
        form->lstReports_ItemClick(row);
    }
    // Sets the state of every row, so nothing stays selected from an earlier step. A text that
    // occurs twice selects both of its rows, and a text that matches no row is passed over without
    // an error.
    static void Select(ListViewModel& list, const QStringList& texts, int column = 0)
    {
        for (int i = 0; i < list.Count(); ++i)
            list.SetSelected(i, texts.contains(Texts(list, column).at(i)));
    }
    // Goes by index for lists that repeat a text, such as the two "Price" columns of Dup, which
    // Select could not tell apart.
    static void SelectRow(ListViewModel& list, int row)
    {
        for (int i = 0; i < list.Count(); ++i)
            list.SetSelected(i, i == row);
    }
    // A column name cannot be a bound parameter, so it goes into the statement through QuoteIdent,
    // while the report name is bound. A report without a row reads as an empty string, the same as
    // an empty value.
    QString NamesValue(const QString& column, const QString& report)
    {
        return Column(QStringLiteral("SELECT %1 FROM QX_ReportNames WHERE ID_SettingName = :r").arg(QuoteIdent(column)),
                      {{QStringLiteral(":r"), report}})
            .value(0);
    }
    QString Pref(const QString& report, const QString& option)
    {
        return Column(QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :r AND SetV = :o"),
                      {{QStringLiteral(":r"), report}, {QStringLiteral(":o"), option}})
            .value(0, QStringLiteral("<none>"));
    }

    test::ScriptedServices services;
    WindowRegistry registry;
    BuilderMain* main = nullptr;
    frmReportBuilder* form = nullptr;

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

// ---- the list and picking

TEST_F(ReportBuilderTest, LoadListsTheReportsByNameWithNothingSelectedAndTheOtherTabsRefuse)
{
    EXPECT_EQ(Texts(form->lstReports), (QStringList{"BOM", "Dup", "Empty", "O'Brien"}));
    // The blanks around BOM's description are shown as stored, and a report without a description
    // shows an empty cell.
    EXPECT_EQ(Texts(form->lstReports, 1), (QStringList{"  Bill of materials  ", "", "New one", ""}));
    for (const ListViewItem& item : form->lstReports.Items())
        EXPECT_FALSE(item.Selected);
    EXPECT_EQ(form->Caption(), QStringLiteral("Report Builder"));
    EXPECT_FALSE(form->blnOnLoad);
    // A refused switch leaves tbs on the first tab, so each turn of the loop starts from the same
    // place.
    for (int tab : {1, 2, 3}) {
        services.boxes.Expect(MsgAnswer::OK, QStringLiteral("No report selected"));
        form->tbs_Click(tab);
        EXPECT_EQ(services.boxes.Last().title, QString());
        EXPECT_EQ(form->tbs, frmReportBuilder::TabSelectReport);
    }
}

TEST_F(ReportBuilderTest, APickMakesTheReportCurrentAndAKeyReleaseOnlyRereadsItsRow)
{
    Pick(QStringLiteral("BOM"));
    EXPECT_EQ(form->strCurrentReport, QStringLiteral("BOM"));
    EXPECT_EQ(form->txbSelectedReport, QStringLiteral("BOM"));
    EXPECT_EQ(EditReportDef().ID_SettingName, QStringLiteral("BOM"));
    EXPECT_EQ(EditReportDef().ColumnCount(), 8);
    EXPECT_EQ(form->txbSelectedReportDesc, QStringLiteral("  Bill of materials  "));
    EXPECT_EQ(form->txbOutputFile, QStringLiteral("bom.txt"));
    EXPECT_TRUE(form->chkDirectToExcel);
    EXPECT_TRUE(form->tbsEnabled);
    EXPECT_EQ(form->Caption(), QStringLiteral("Building report: \"BOM\""));

    // The row is changed without the form's knowledge, so the new values checked below can only
    // come from reading it again.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_ReportNames SET Description = 'other', "
                                                       "OutputFilename = NULL, DirectToExcel = 0 WHERE ID_SettingName = 'BOM'")));
    // The selection moves to row 2, "Empty", yet the key release rereads the row of BOM, which is
    // still the current report. The description becomes 'other', and the Null file name shows as
    // an empty string.
    form->lstReports.SetSelected(0, false);
    form->lstReports.SetSelected(2, true);
    form->lstReports_KeyUp();
    EXPECT_EQ(form->strCurrentReport, QStringLiteral("BOM"));
    EXPECT_EQ(form->txbSelectedReportDesc, QStringLiteral("other"));
    EXPECT_EQ(form->txbOutputFile, QString());
    EXPECT_FALSE(form->chkDirectToExcel);
    // Still 8 columns: the working definition was not exchanged for that of the newly selected
    // row.
    EXPECT_EQ(EditReportDef().ColumnCount(), 8);
}

TEST_F(ReportBuilderTest, ADescriptionTypedRightAfterAPickIsStoredAndLeavingTheBoxRefillsTheList)
{
    Pick(QStringLiteral("Empty"));
    // The handler receives the typed text itself and stores it with its blanks, with no other step
    // between the pick and the typing. The list catches up when the box loses the focus.
    form->txbSelectedReportDesc_Change(QStringLiteral(" typed "));
    EXPECT_EQ(NamesValue(QStringLiteral("Description"), QStringLiteral("Empty")), QStringLiteral(" typed "));
    EXPECT_EQ(EditReportDef().Description, QStringLiteral(" typed "));
    form->txbSelectedReportDesc_LostFocus();
    EXPECT_EQ(Texts(form->lstReports, 1).at(2), QStringLiteral(" typed "));
    // Refilling the list drops the selection that Pick had made.
    EXPECT_FALSE(form->lstReports.Item(2).Selected);
}

// ---- options

TEST_F(ReportBuilderTest, EachOptionControlStoresAtOnceAndKeepsTheWorkingDefinitionInStep)
{
    Pick(QStringLiteral("Empty"));
    form->tbs_Click(frmReportBuilder::TabHdrCol);
    // Has to be a reference: the lambdas below read the working definition through it after each
    // click, and a copy would keep the values from before the first one.
    const ReportDefRec& def = EditReportDef();
    struct Case {
        const char* column;
        std::function<void(bool)> click;
        std::function<bool()> field;
    };
    // Each case pairs a column of QX_ReportNames with the control that sets it and the field that
    // mirrors it. Tabbed has two option buttons for one column: optTabbed_Click stores 1 and
    // optDelim_Click stores 0.
    const QList<Case> checks = {
        {"JobFileName", [this](bool on) { form->chkHdr_Click(0, on); }, [&] { return def.JobFileName; }},
        {"InclFields", [this](bool on) { form->chkHdr_Click(1, on); }, [&] { return def.InclFields; }},
        {"Date", [this](bool on) { form->chkHdr_Click(2, on); }, [&] { return def.Date; }},
        {"AttributeHeaders", [this](bool on) { form->chkHdr_Click(3, on); }, [&] { return def.AttributeHeaders; }},
        {"DirectToExcel", [this](bool on) { form->chkDirectToExcel_Click(on); }, [&] { return def.DirectToExcel; }},
        {"Tabbed", [this](bool on) { on ? form->optTabbed_Click() : form->optDelim_Click(); }, [&] { return def.Tabbed; }},
    };
    for (const Case& c : checks) {
        // Both states are tried because a handler that wrote nothing could still agree with the
        // stored value in one of them.
        for (bool on : {true, false}) {
            c.click(on);
            EXPECT_EQ(NamesValue(QLatin1String(c.column), QStringLiteral("Empty")), on ? "1" : "0") << c.column;
            EXPECT_EQ(c.field(), on) << c.column;
        }
    }
    // Pointers to members let one table name both the handler to call and the field it must
    // update. The same type serves the columns of QX_ReportNames here and the options in
    // QX_Preferences further down.
    struct TextCase {
        const char* column;
        void (frmReportBuilder::*change)(const QString&);
        QString ReportDefRec::*field;
    };
    const TextCase texts[] = {{"Delimiter", &frmReportBuilder::txbSelDelim_Change, &ReportDefRec::Delimiter},
                              {"OutputFilename", &frmReportBuilder::txbOutputFile_Change, &ReportDefRec::OutputFilename},
                              {"Description", &frmReportBuilder::txbSelectedReportDesc_Change, &ReportDefRec::Description}};
    for (const TextCase& c : texts) {
        // Blanks at either end count, as they may in a delimiter, so they must not be trimmed. An
        // empty string has to replace the earlier value and not be ignored.
        for (const QString& value : {QStringLiteral("  a b "), QString()}) {
            (form->*c.change)(value);
            EXPECT_EQ(NamesValue(QLatin1String(c.column), QStringLiteral("Empty")), value) << c.column;
            EXPECT_EQ(def.*c.field, value) << c.column;
        }
    }
    const TextCase prefs[] = {{"ReportExt", &frmReportBuilder::txbExt_Change, &ReportDefRec::ReportExt},
                              {"RefdesDelim", &frmReportBuilder::txbRefdesDelim_Change, &ReportDefRec::RefdesDelim},
                              {"MergeAttrDelim", &frmReportBuilder::txbMergeAttrDelimiter_Change, &ReportDefRec::MergeAttrDelim}};
    for (const TextCase& c : prefs) {
        for (const QString& value : {QStringLiteral(" ; "), QString()}) {
            (form->*c.change)(value);
            EXPECT_EQ(Pref(QStringLiteral("Empty"), QLatin1String(c.column)), value) << c.column;
            EXPECT_EQ(def.*c.field, value) << c.column;
        }
    }
    form->chkUseFilename_Click(true);
    // A flag in QX_Preferences is kept as the text "True", while the flag columns tested above
    // read back as 1 or 0.
    EXPECT_EQ(Pref(QStringLiteral("Empty"), QStringLiteral("UseFilename")), QStringLiteral("True"));
    EXPECT_TRUE(def.UseFilename);
    form->chkUseTemplate_Click(false);
    // The template switch is kept in a third table, with the report's name in ID_Report.
    EXPECT_EQ(Column(QStringLiteral("SELECT usetemplate FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = 'Empty'")),
              QStringList{"0"});
    EXPECT_FALSE(def.Template.usetemplate);
}

TEST_F(ReportBuilderTest, DirectToExcelEnablesTheTemplateBoxWithoutTouchingItsTick)
{
    Pick(QStringLiteral("BOM"));
    form->tbs_Click(frmReportBuilder::TabHdrCol);
    EXPECT_TRUE(form->chkUseTemplate);
    EXPECT_TRUE(form->chkUseTemplateEnabled);
    // Only the enabled state follows this option. The tick stays on while the box is disabled, so
    // turning the option on again brings back the earlier choice.
    form->chkDirectToExcel_Click(false);
    EXPECT_FALSE(form->chkUseTemplateEnabled);
    EXPECT_TRUE(form->chkUseTemplate);
    form->chkDirectToExcel_Click(true);
    EXPECT_TRUE(form->chkUseTemplateEnabled);
}

TEST_F(ReportBuilderTest, AnExtensionChangedOnTheFourthTabShowsAgainAfterTheFirstTab)
{
    Pick(QStringLiteral("BOM"));
    form->tbs_Click(frmReportBuilder::TabHdrCol);
    EXPECT_EQ(form->txbExt, QStringLiteral(".txt"));
    // Opening the first tab and coming back fills the box again, and that must not bring back the
    // ".txt" read when the report was picked.
    form->txbExt_Change(QStringLiteral(".csv"));
    form->tbs_Click(frmReportBuilder::TabSelectReport);
    form->tbs_Click(frmReportBuilder::TabHdrCol);
    EXPECT_EQ(form->txbExt, QStringLiteral(".csv"));
}

TEST_F(ReportBuilderTest, AReportWithoutColumnsKeepsItsValuesAndItsRowsCarryItsName)
{
    const QStringList namesRow = Column(QStringLiteral("SELECT * FROM QX_ReportNames WHERE ID_SettingName = 'Empty'"));
    const QStringList before = Snapshot();
    // Looking at the tabs is not an edit: after five switches, with a return to the first tab and
    // a second visit to the last, the stored rows are the same as before.
    Pick(QStringLiteral("Empty"));
    for (int tab : {1, 2, 3, 0, 3})
        form->tbs_Click(tab);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(form->txbExt, QStringLiteral(".bom"));
    EXPECT_TRUE(form->optTabbed);

    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    Select(form->lstAttrCands, {QStringLiteral("Voltage")}, 1);
    form->cmdMerge_Click();
    form->txbRefdesDelim_Change(QStringLiteral("/"));
    // Only Voltage is added here, so it lands behind Mfr, the entry already stored for this
    // report.
    EXPECT_EQ(Column(QStringLiteral("SELECT SetV FROM QX_Preferences WHERE Setting = 'ReportsMergeAttributes' "
                                    "AND Value = 'Empty' ORDER BY MOrder")),
              (QStringList{"Mfr", "Voltage"}));
    EXPECT_EQ(Pref(QStringLiteral("Empty"), QStringLiteral("RefdesDelim")), QStringLiteral("/"));
    // No row may carry an empty report name, neither as the Setting of an option nor as the Value
    // of a merge entry, because it would then belong to no report.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QX_Preferences WHERE Setting = :n OR "
                                   "(Setting = 'ReportsMergeAttributes' AND Value = :n)"),
                    QString()),
              0);
}

// ---- New, Rename, Delete

TEST_F(ReportBuilderTest, NewRefusesDuplicatesAcceptsBlanksAndMakesTheReportCurrent)
{
    // Cancel and an empty name alike make no report and say nothing.
    const QStringList reports = Texts(form->lstReports);
    services.input.Expect(QString(), QStringLiteral("Type a name for the new report:"));
    form->cmdNew_Click();
    services.input.ExpectCancel(QStringLiteral("Type a name for the new report:"));
    form->cmdNew_Click();
    EXPECT_EQ(services.boxes.Count(), 0);
    EXPECT_EQ(Texts(form->lstReports), reports);
    // Differs from BOM in case only, so the check for an existing name must ignore case.
    services.input.Expect(QStringLiteral("bom"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Report name exists. Please try another name."));
    form->cmdNew_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Duplicate name..."));
    EXPECT_EQ(form->strCurrentReport, QString());

    // BOM is made current first, so the checks below show that New replaces it: the column count
    // goes from 8 to 0.
    Pick(QStringLiteral("BOM"));
    // New takes three blanks as a name and keeps them untrimmed, whereas Rename refuses a name
    // made of white space.
    services.input.Expect(QStringLiteral("   "));
    form->cmdNew_Click();
    EXPECT_EQ(services.input.Calls().last().title, QStringLiteral("New Report"));
    EXPECT_EQ(form->Caption(), QStringLiteral("Report Builder - \"   \""));
    EXPECT_EQ(form->strCurrentReport, QStringLiteral("   "));
    EXPECT_EQ(form->txbSelectedReport, QStringLiteral("   "));
    EXPECT_EQ(EditReportDef().ID_SettingName, QStringLiteral("   "));
    EXPECT_EQ(EditReportDef().ColumnCount(), 0);
    // A blank sorts before letters, which puts the new report at the top of the list.
    EXPECT_EQ(Texts(form->lstReports).first(), QStringLiteral("   "));
    for (const ListViewItem& item : form->lstReports.Items())
        EXPECT_FALSE(item.Selected);
    EXPECT_EQ(NamesValue(QStringLiteral("Description"), QStringLiteral("   ")), QString());

    // An edit made straight after New must reach the new report's row. BOM, which was current a
    // moment before, keeps its description.
    form->txbSelectedReportDesc_Change(QStringLiteral("fresh"));
    EXPECT_EQ(NamesValue(QStringLiteral("Description"), QStringLiteral("   ")), QStringLiteral("fresh"));
    EXPECT_EQ(NamesValue(QStringLiteral("Description"), QStringLiteral("BOM")), QStringLiteral("  Bill of materials  "));
}

TEST_F(ReportBuilderTest, RenameRefusesEmptyAndExistingNamesAndMovesTheReport)
{
    Pick(QStringLiteral("BOM"));
    // A space and a tab count as an empty name, although the text itself is not empty.
    services.input.Expect(QStringLiteral(" \t "), QStringLiteral("Type the new name:"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Name cannot be empty. Please retry"));
    form->cmdRename_Click();
    EXPECT_EQ(services.input.Calls().last().defaultText, QStringLiteral("BOM"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Illegal name"));
    // Cancel renames nothing and says nothing more: only a blank name confirmed with OK is refused.
    const QList<int> before = RowsOf(QStringLiteral("BOM"));
    const int boxes = services.boxes.Count();
    services.input.ExpectCancel(QStringLiteral("Type the new name:"));
    form->cmdRename_Click();
    EXPECT_EQ(services.boxes.Count(), boxes);
    EXPECT_EQ(RowsOf(QStringLiteral("BOM")), before);
    EXPECT_EQ(form->strCurrentReport, QStringLiteral("BOM"));
    // The report's own name counts as existing, whatever its case, so a rename cannot change case
    // alone: "BOM" to "bom" is refused like the name of another report.
    for (const QString& answer : {QStringLiteral("BOM"), QStringLiteral("bom"), QStringLiteral("Empty")}) {
        services.input.Expect(answer);
        services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Report name exists. Please try another name."));
        form->cmdRename_Click();
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Duplicate name..."));
    }
    // The counts taken under the old name must all turn up under the new one, so no table may keep
    // rows for BOM that Bill should have.
    const QList<int> rows = RowsOf(QStringLiteral("BOM"));
    services.input.Expect(QStringLiteral("Bill"));
    form->cmdRename_Click();
    EXPECT_EQ(RowsOf(QStringLiteral("Bill")), rows);
    EXPECT_EQ(form->strCurrentReport, QStringLiteral("Bill"));
    EXPECT_EQ(form->txbSelectedReport, QStringLiteral("Bill"));
    EXPECT_EQ(EditReportDef().ID_SettingName, QStringLiteral("Bill"));
    // New and Rename both set a caption of this form, while a pick sets "Building report:" with
    // the name.
    EXPECT_EQ(form->Caption(), QStringLiteral("Report Builder - \"Bill\""));
    EXPECT_EQ(Texts(form->lstReports).first(), QStringLiteral("Bill"));
}

TEST_F(ReportBuilderTest, DeleteNeedsASelectedReportAndRemovesAllItsRowsWithoutAsking)
{
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Please select the report to be deleted and retry."));
    form->cmdDelete_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No report selected..."));

    Pick(QStringLiteral("BOM"));
    ASSERT_EQ(form->Caption(), QStringLiteral("Building report: \"BOM\""));
    // No box is queued for this call, as the deletion asks for no confirmation.
    form->cmdDelete_Click();
    // One count for each place where the report had rows, and all of them must be 0.
    EXPECT_EQ(RowsOf(QStringLiteral("BOM")), (QList<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(form->Caption(), QStringLiteral("Report Builder")); // names no report that is gone
    EXPECT_EQ(form->txbSelectedReport, QString());
    EXPECT_EQ(form->txbSelectedReportDesc, QString());
    EXPECT_EQ(form->strCurrentReport, QString());
    EXPECT_EQ(EditReportDef(), ReportDefRec{});
    EXPECT_EQ(Texts(form->lstReports), (QStringList{"Dup", "Empty", "O'Brien"}));
    // With no report current, the other tabs refuse again just as they do right after loading.
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("No report selected"));
    form->tbs_Click(frmReportBuilder::TabSelectFields);
}

// Records whether a write transaction was open while a box showed.
class TransactionProbeBox : public IMessageBox {
public:
    // The flag can only go from false to true, so a single box shown inside a transaction is
    // remembered even if later boxes come outside one. It answers OK at once, which lets the
    // handler run on to its end.
    MsgAnswer Show(const QString& text, const QString&, MsgButtons, MsgIcon) override
    {
        texts << text;
        openDuringBox = openDuringBox || SqlTransaction::InTransaction(adoConn());
        return MsgAnswer::OK;
    }
    QStringList texts;
    bool openDuringBox = false;
};

TEST_F(ReportBuilderTest, AFailingRenameOrDeleteChangesNothingAndShowsItsErrorAfterTheTransaction)
{
    // These triggers make the database refuse to update or delete rows of QX_ReportFields. Rename
    // and Delete also touch other tables, so whatever they had already changed there must be
    // undone when this table refuses.
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("NoFieldMove"), QStringLiteral("UPDATE"), QStringLiteral("QX_ReportFields"),
                                                   QStringLiteral("fields locked")}));
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("NoFieldDelete"), QStringLiteral("DELETE"), QStringLiteral("QX_ReportFields"),
                                                   QStringLiteral("fields locked")}));
    Pick(QStringLiteral("BOM"));
    const QStringList before = Snapshot();
    TransactionProbeBox probe;
    IMessageBox* previous = AppServices().messageBox;
    AppServices().messageBox = &probe;
    // Rename asks for a name, so one answer is queued. Delete needs none, and works on BOM because
    // the failed rename leaves that report current.
    services.input.Expect(QStringLiteral("Bill"));
    form->cmdRename_Click();
    form->cmdDelete_Click();
    // Put back before the checks: a failing ASSERT returns from the test, and the services would
    // then still point to a local object that is gone.
    AppServices().messageBox = previous;
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(probe.texts.size(), 2);
    EXPECT_TRUE(probe.texts[0].startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(probe.texts[0].contains(QStringLiteral("fields locked")));
    EXPECT_TRUE(probe.texts[0].endsWith(QStringLiteral(" in function 'cmdRename_Click'.")));
    EXPECT_TRUE(probe.texts[1].endsWith(QStringLiteral(" in function 'cmdDelete_Click'.")));
    // A box stays open until the user answers. A write transaction held open for that long would
    // keep other writers out of the database.
    EXPECT_FALSE(probe.openDuringBox);
    EXPECT_EQ(form->strCurrentReport, QStringLiteral("BOM"));
}

// ---- merge attributes

TEST_F(ReportBuilderTest, MergeAttrsAddsTheFirstSelectedCandidateAndTheDeleteKeyRewritesTheRows)
{
    Pick(QStringLiteral("Dup"));
    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    // Two candidates are selected, but each click on Merge takes only the first in list order. The
    // second click adds Geometry__Height again, so the merge list accepts duplicates.
    Select(form->lstAttrCands, {QStringLiteral("Geometry__Height"), QStringLiteral("Voltage")}, 1);
    form->cmdMerge_Click();
    form->cmdMerge_Click();
    ASSERT_EQ(EditReportDef().MergeAttrCount(), 2);
    // The header turns the double underscore into a dot, while the list and the stored row keep
    // the attribute name as it is.
    EXPECT_EQ(EditReportDef().MergeAttrs[0].Header, QStringLiteral("Geometry.Height"));
    EXPECT_EQ(Texts(form->lstMerge), (QStringList{"Geometry__Height", "Geometry__Height"}));
    // Joins the name and its position into one text, so "Geometry__Height1" is Geometry__Height at
    // position 1.
    const QString merge = QStringLiteral("SELECT SetV || MOrder FROM QX_Preferences WHERE Setting = "
                                         "'ReportsMergeAttributes' AND Value = 'Dup' ORDER BY MOrder");
    EXPECT_EQ(Column(merge), (QStringList{"Geometry__Height0", "Geometry__Height1"}));

    Select(form->lstAttrCands, {QStringLiteral("Voltage")}, 1);
    form->cmdMerge_Click();
    SelectRow(form->lstMerge, 1);
    // Code 45 must leave all three entries in place, and code 46 removes the selected one. The
    // rows are then numbered from 0 again, which moves Voltage from position 2 to 1.
    form->lstMerge_KeyDown(45);
    EXPECT_EQ(form->lstMerge.Count(), 3);
    form->lstMerge_KeyDown(46);
    EXPECT_EQ(Texts(form->lstMerge), (QStringList{"Geometry__Height", "Voltage"}));
    EXPECT_EQ(Column(merge), (QStringList{"Geometry__Height0", "Voltage1"}));
}

// ---- the "Select Attributes" tab

TEST_F(ReportBuilderTest, TheCandidatesComeInTheirOrderAndTheColumnOrderIsRenumbered)
{
    Pick(QStringLiteral("Dup"));
    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    QStringList lines;
    for (const ListViewItem& item : form->lstAttrCands.Items())
        lines << item.Text + QLatin1Char(':') + item.ListSubItems.value(0);
    // The order is fixed by group, Design before Library before LnkPrice, and is not alphabetical
    // inside a group: Tolerance stands before Geometry__Height. Other tests select by text, so
    // they do not depend on these positions.
    EXPECT_EQ(lines, (QStringList{"Design:RefDes", "Design:Parttype", "Design:Part Version", "Design:Decal",
                                  "Design:Decal Version", "Design:Xloc", "Design:Yloc", "Design:Rotation", "Design:Layer",
                                  "Design:SMT", "Design:NonCAD", "Library:QX_PTypeName", "Library:QX_DECAL",
                                  "Library:QX_LogicFamily", "Library:QX_LIBRARY NAME", "Library:QX_TimeStamp",
                                  "Library:qxObsolete", "Library:Tolerance", "Library:Geometry__Height", "Library:Mfr",
                                  "Library:Voltage", "LnkPrice:PartNo", "LnkPrice:Price"}));
    for (const ListViewItem& item : form->lstAttrCands.Items())
        EXPECT_FALSE(item.Selected);
    // Opening the tab numbers the stored columns from 0 without gaps, which moving them relies on.
    // Both Price columns keep their place, and only the source shown in the list tells them apart.
    EXPECT_EQ(Orders(QStringLiteral("Dup")), (QStringList{"Price:0", "Price:1", "Empty column:2"}));
    EXPECT_EQ(Texts(form->lstSelected, 2), (QStringList{"Design", "LnkPrice", ""}));
}

TEST_F(ReportBuilderTest, AFailingRenumberingWarnsAndTheTabStillOpens)
{
    // The trigger watches the Order column alone, so the renumbering fails while the columns can
    // still be read and listed.
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("NoOrder"), QStringLiteral("UPDATE OF Order"), QStringLiteral("QX_ReportData"),
                                                   QStringLiteral("locked")}));
    Pick(QStringLiteral("Dup"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not update column order. You might not be able to "
                                                        "rearrange columns in the report definition."));
    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Warning:"));
    // The failure costs only the new numbering. The tab opens and lists all three stored columns.
    EXPECT_EQ(form->tbs, frmReportBuilder::TabSelectAttributes);
    EXPECT_EQ(form->lstSelected.Count(), 3);
}

TEST_F(ReportBuilderTest, AddingColumnsStoresTheirRowsAtTheEnd)
{
    Pick(QStringLiteral("Dup"));
    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    // Two candidates are selected, yet only Geometry__Height, the first in list order, becomes a
    // column, as the rows below show.
    Select(form->lstAttrCands, {QStringLiteral("Geometry__Height"), QStringLiteral("Voltage")}, 1);
    form->cmdAttrAdd_Click();
    form->cmdEmptyCol_Click();
    form->cmdEmptyCol_Click();
    form->cmdPositionNumber_Click();
    // In SQL, joining a Null to a text makes the whole result Null, so coalesce is needed to show
    // a SourceTable that is Null.
    const QString rows = QStringLiteral("SELECT Attribute || '|' || Header || '|' || coalesce(SourceTable, '<null>') || '|' "
                                        "|| \"Order\" FROM QX_ReportData WHERE ID_SettingName = 'Dup' ORDER BY \"Order\"");
    // The first three rows are the columns Dup already had. The new ones follow in the order of
    // the clicks, numbered 3 to 6, and an empty column gets a single blank as its header.
    EXPECT_EQ(Column(rows).mid(3), (QStringList{"Geometry__Height|Geometry.Height|Library|3", "Empty column| |<null>|4",
                                                "Empty column| |<null>|5", "Position number|Position number|<null>|6"}));
    EXPECT_EQ(Texts(form->lstSelected).mid(3),
              (QStringList{"Geometry__Height", "Empty column", "Empty column", "Position number"}));
    EXPECT_EQ(Texts(form->lstSelected, 2).at(3), QStringLiteral("Library"));

    // "<" on the second of two "Empty column"s removes its own row.
    const QString secondId = Column(QStringLiteral("SELECT ID FROM QX_ReportData WHERE ID_SettingName = 'Dup' AND "
                                                   "\"Order\" = 5"))
                                 .value(0);
    // The list row equals the stored Order, since both count from 0. Three rows now bear the name
    // "Empty column", at 2, 4 and 5, so the check goes by ID to prove that the selected one went.
    SelectRow(form->lstSelected, 5);
    form->cmdAttrRemove_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QX_ReportData WHERE ID = :n"), secondId), 0);
    // The gap is closed after the removal: "Position number" moves from 6 to 5.
    EXPECT_EQ(Orders(QStringLiteral("Dup")), (QStringList{"Price:0", "Price:1", "Empty column:2", "Geometry__Height:3",
                                                           "Empty column:4", "Position number:5"}));
    EXPECT_EQ(form->lstSelected.Count(), 6);
}

TEST_F(ReportBuilderTest, CollectAddsItemCountOnceAndGuardsItsRemoval)
{
    Pick(QStringLiteral("Dup"));
    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    form->chkCollectedList_Click(true);
    EXPECT_EQ(NamesValue(QStringLiteral("CollectByPartCode"), QStringLiteral("Dup")), QStringLiteral("1"));
    EXPECT_TRUE(form->txbRefdesDelimEnabled);
    // Unchecking leaves the "Item Count" column in place, so checking again has to find it and
    // must not add a second one.
    form->chkCollectedList_Click(false);
    form->chkCollectedList_Click(true);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QX_ReportData WHERE ID_SettingName = :n AND Attribute = 'Item Count'"),
                    QStringLiteral("Dup")),
              1);
    // "Item Count" was added behind Dup's three own columns, which puts it in row 3.
    SelectRow(form->lstSelected, 3);
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Collected type report, \"Item Count\" column required.\r\n"
                                                        "To remove please uncheck \"Collect\" and retry."));
    form->cmdAttrRemove_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Required column..."));
    form->chkCollectedList_Click(false);
    EXPECT_EQ(NamesValue(QStringLiteral("CollectByPartCode"), QStringLiteral("Dup")), QStringLiteral("0"));
    // Unchecking lifts the guard but does not take the column away, so the three own columns and
    // "Item Count" remain.
    EXPECT_EQ(form->lstSelected.Count(), 4);
}

// A column, a merge entry or a title the back end refused is not shown: the list, and every refresh
// of it (a tab switch), shows what is stored, and "Collect" stores its "Item Count" column once the
// back end takes it.
TEST_F(ReportBuilderTest, AColumnIsListedOnlyOnceItsRowIsStored)
{
    Pick(QStringLiteral("Dup"));
    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    const test::Refusal noInsert{QStringLiteral("NoColumn"), QStringLiteral("INSERT"), QStringLiteral("QX_ReportData"),
                                 QStringLiteral("no new column")};
    const test::Refusal noTitle{QStringLiteral("NoTitle"), QStringLiteral("UPDATE OF Header"),
                                QStringLiteral("QX_ReportData"), QStringLiteral("no new title")};
    // The last two values narrow the refusal to rows whose Setting is ReportsMergeAttributes, so
    // other options can still be stored in the same table.
    const test::Refusal noMerge{QStringLiteral("NoMerge"), QStringLiteral("INSERT"), QStringLiteral("QX_Preferences"),
                                QStringLiteral("no merge row"), QStringLiteral("Setting"),
                                QStringLiteral("ReportsMergeAttributes")};
    for (const test::Refusal& r : {noInsert, noTitle, noMerge})
        ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), r));
    const auto stored = [] {
        return Column(QStringLiteral("SELECT Attribute || '|' || Header FROM QX_ReportData WHERE ID_SettingName = 'Dup' "
                                     "ORDER BY \"Order\", ID"));
    };
    const QStringList columns = stored();
    const QStringList listed = Texts(form->lstSelected);
    const QStringList titles = Texts(form->lstSelected, 1);
    ASSERT_EQ(listed.size(), columns.size());
    // The boxes are listed in the order they appear. A refused column gives two, first the
    // database's own message and then the form's, while a refused title or merge entry gives one.
    struct Edit {
        const char* what;
        std::function<void()> step;
        QStringList boxes;  // what each box says
    } const edits[] = {
        {"Add column",
         [this] {
             Select(form->lstAttrCands, {QStringLiteral("Voltage")}, 1);
             form->cmdAttrAdd_Click();
         },
         {QStringLiteral("no new column"), QStringLiteral("Failed to add a column for report Dup.")}},
        {"Collect by part code",
         [this] { form->chkCollectedList_Click(true); },
         {QStringLiteral("no new column"), QStringLiteral("Failed to add a column for report Dup.")}},
        {"Edit Title",
         [this] {
             // The prompt must be answered for the title to reach the database, since a cancelled
             // prompt would write nothing and the trigger would never fire.
             SelectRow(form->lstSelected, 0);
             services.input.Expect(QStringLiteral("Cost"));
             form->cmdEditTitle_Click();
         },
         {QStringLiteral("Failed to save title for field")}},
        {"Merge Attrs",
         [this] {
             Select(form->lstAttrCands, {QStringLiteral("Voltage")}, 1);
             form->cmdMerge_Click();
         },
         {QStringLiteral("in function 'SaveMergeAttrs'.")}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        for (const QString& box : e.boxes)
            services.boxes.Expect(MsgAnswer::OK, box);
        e.step();
        // An empty queue proves that each expected box was shown. A step that failed in silence
        // would leave its boxes waiting here.
        EXPECT_EQ(services.boxes.Pending(), 0);
        test::EndTheCommand();
        // The table and the list are compared separately, because the list could show an entry
        // that was never stored even when the table is unchanged.
        EXPECT_EQ(stored(), columns);
        EXPECT_EQ(Texts(form->lstSelected), listed);
        EXPECT_EQ(Texts(form->lstSelected, 1), titles);
        EXPECT_EQ(form->lstMerge.Count(), 0);
        // A tab switch lists the window's copy again: it holds what is stored.
        form->tbs_Click(frmReportBuilder::TabSelectFields);
        form->tbs_Click(frmReportBuilder::TabSelectAttributes);
        EXPECT_EQ(Texts(form->lstSelected), listed);
        EXPECT_EQ(form->lstMerge.Count(), 0);
    }

    // Once the back end takes it, Collect stores the "Item Count" column it needs.
    for (const test::Refusal& r : {noInsert, noTitle, noMerge})
        ASSERT_TRUE(test::DropRefusingTrigger(adoConn(), r));
    // Unchecking first makes the next call a change from off to on, the step that adds the missing
    // column.
    form->chkCollectedList_Click(false);
    form->chkCollectedList_Click(true);
    EXPECT_EQ(stored().last(), QStringLiteral("Item Count|Item Count"));
    EXPECT_EQ(Texts(form->lstSelected).last(), QStringLiteral("Item Count"));
}

TEST_F(ReportBuilderTest, UpAndDownExchangeNeighboursAndStopAtTheEnds)
{
    Pick(QStringLiteral("Dup"));
    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    // Dup's rows 31, 32 and 33 stand at 0, 1 and 2. Moving row 2 up exchanges the last two
    // numbers, giving 31:0, 33:1, 32:2.
    SelectRow(form->lstSelected, 2);
    form->cmdUpAttr_Click();
    EXPECT_EQ(Column(QStringLiteral("SELECT ID || ':' || \"Order\" FROM QX_ReportData WHERE ID_SettingName = 'Dup' "
                                    "ORDER BY \"Order\"")),
              (QStringList{"31:0", "33:1", "32:2"}));
    // The selection moves along with the column, so a repeated click on Up would move the same one
    // further.
    EXPECT_TRUE(form->lstSelected.Item(1).Selected);
    // The first row cannot go up and the last cannot go down, so the next two clicks change
    // nothing. Only the final Down acts, exchanging 33 and 31.
    SelectRow(form->lstSelected, 0);
    form->cmdUpAttr_Click();
    SelectRow(form->lstSelected, 2);
    form->cmdDownAttr_Click();
    SelectRow(form->lstSelected, 0);
    form->cmdDownAttr_Click();
    EXPECT_EQ(Column(QStringLiteral("SELECT ID || ':' || \"Order\" FROM QX_ReportData WHERE ID_SettingName = 'Dup' "
                                    "ORDER BY \"Order\"")),
              (QStringList{"33:0", "31:1", "32:2"}));
    // The sources identify the rows where the names cannot: 33 has none, 31 is the Price from
    // Design and 32 the one from LnkPrice.
    EXPECT_EQ(Texts(form->lstSelected, 2), (QStringList{"", "Design", "LnkPrice"}));
}

TEST_F(ReportBuilderTest, EditTitleChangesTheSelectedColumnsOwnRowAndCancelChangesNothing)
{
    // Nothing has been picked yet, so the handler stops at this box and never asks for a title.
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Current report selection lost. Please reselect and retry."));
    form->cmdEditTitle_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Problem..."));

    Pick(QStringLiteral("Dup"));
    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    // The first two columns are both titled "Price". Only the second may become "Cost", so the
    // change has to go by the row and not by the attribute or title.
    SelectRow(form->lstSelected, 1);
    services.input.Expect(QStringLiteral("Cost"), QStringLiteral("Type new title for field Price"));
    form->cmdEditTitle_Click();
    EXPECT_EQ(services.input.Calls().last().title, QStringLiteral("Modifying the title..."));
    EXPECT_EQ(services.input.Calls().last().defaultText, QStringLiteral("Price"));
    SelectRow(form->lstSelected, 2);
    services.input.Expect(QStringLiteral("Blank"));
    form->cmdEditTitle_Click();
    SelectRow(form->lstSelected, 0);
    // Cancel is tried on a column whose title was not touched before, so "Price" must still stand
    // there at the end.
    services.input.ExpectCancel();
    form->cmdEditTitle_Click();
    EXPECT_EQ(Column(QStringLiteral("SELECT Header FROM QX_ReportData WHERE ID_SettingName = 'Dup' ORDER BY ID")),
              (QStringList{"Price", "Cost", "Blank"}));
    EXPECT_EQ(Texts(form->lstSelected, 1), (QStringList{"Price", "Cost", "Blank"}));

    Pick(QStringLiteral("BOM"));
    form->tbs_Click(frmReportBuilder::TabSelectAttributes);
    SelectRow(form->lstSelected, 0); // QX_PTypeName, stored as "Library"
    // An empty text confirmed with OK is an answer and not a cancel, so the title is stored as
    // empty.
    services.input.Expect(QString());
    form->cmdEditTitle_Click();
    EXPECT_EQ(Column(QStringLiteral("SELECT Header FROM QX_ReportData WHERE ID = 12")), QStringList{QString()});
    // Picking again loads the report anew. The empty title must come back from storage as it is,
    // without the attribute name taking its place.
    Pick(QStringLiteral("BOM"));
    EXPECT_EQ(EditReportDef().Columns[0].Header, QString());
}

// Cancel at the wait for another user's write ends each stored edit of the builder with nothing
// written and no further box (the window's own "Failed to ..." boxes said a failure the user had
// chosen), and the lists show what is stored.
TEST_F(ReportBuilderTest, CancelAtTheWaitForAnotherUsersWriteWritesNothingAndSaysNothing)
{
    Pick(QStringLiteral("BOM"));
    // Each edit is split in two because tab switches and selections belong before the other
    // program takes the database; only the edit itself is meant to run into the wait.
    struct Edit {
        const char* what;
        std::function<void()> prepare;   // before the other user writes
        std::function<void()> step;
    } const edits[] = {
        {"add a column",
         [this] {
             form->tbs_Click(frmReportBuilder::TabSelectAttributes);
             Select(form->lstAttrCands, {QStringLiteral("Voltage")}, 1);
         },
         [this] { form->cmdAttrAdd_Click(); }},
        {"collect by part code",
         [this] {
             form->tbs_Click(frmReportBuilder::TabSelectAttributes);
             // Makes sure the option is off, so that the step below is a change to on and has
             // something to store.
             form->chkCollectedList_Click(false);
         },
         [this] { form->chkCollectedList_Click(true); }},
        {"move a column up",
         [this] {
             form->tbs_Click(frmReportBuilder::TabSelectAttributes);
             // Row 1 has a neighbour above it, so the move has two rows to exchange and must
             // write.
             SelectRow(form->lstSelected, 1);
         },
         [this] { form->cmdUpAttr_Click(); }},
        {"add a field",
         [this] {
             form->tbs_Click(frmReportBuilder::TabSelectFields);
             Select(form->lstDesignfields, {QStringLiteral("Approved")});
         },
         [this] { form->cmdFieldAdd_Click(); }},
        {"move a field down",
         [this] {
             form->tbs_Click(frmReportBuilder::TabSelectFields);
             SelectRow(form->lstDesignFieldsToReport, 0);
         },
         [this] { form->cmdDown_Click(); }},
        {"retitle a field",
         [this] {
             form->tbs_Click(frmReportBuilder::TabSelectFields);
             SelectRow(form->lstDesignFieldsToReport, 0);
             // Queued ahead of the step, so the prompt is answered with a real title and the
             // Cancel falls on the wait, not on the prompt.
             services.input.Expect(QStringLiteral("Title"));
         },
         [this] { form->cmdEditFieldTitle_Click(); }},
    };
    // Covers columns and fields in one list, so each edit is checked against both tables. COALESCE
    // keeps a field without a title from turning its whole line into Null. ID and rowid settle the
    // order if two rows share a number.
    const auto stored = [] {
        return Column(QStringLiteral("SELECT Attribute || '|' || Header || '|' || \"Order\" FROM QX_ReportData "
                                     "WHERE ID_SettingName = 'BOM' ORDER BY \"Order\", ID")) +
               Column(QStringLiteral("SELECT PassField || '|' || COALESCE(Title, '') || '|' || \"Order\" FROM "
                                     "QX_ReportFields WHERE ReportName = 'BOM' ORDER BY \"Order\", rowid"));
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Done before the texts are recorded, because opening a tab may renumber the columns and
        // fills the lists that are compared later.
        e.prepare();
        test::EndTheCommand();
        const QStringList before = stored();
        const QStringList columns = Texts(form->lstSelected);
        const QStringList fields = Texts(form->lstDesignFieldsToReport, 1);
        const int boxes = services.boxes.Count();
        {
            // The other program's write lasts for this block only. It is over before the stored
            // rows are read again below.
            const test::OtherProgramWrite other(backend.Path());
            test::ScriptedWaitNotice notice;
            // The user cancels at the first wait notice, so the write is given up without another
            // try.
            notice.CancelAt(1);
            e.step();
            // Shows that the step really met the other write. Without a wait, an edit that did
            // nothing at all would pass the checks that follow.
            EXPECT_GE(notice.Waits(), 1);
        }
        EXPECT_EQ(services.boxes.Count(), boxes) << "no box after Cancel";
        test::EndTheCommand();
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(Texts(form->lstSelected), columns) << "the columns as stored";
        // Listed again from the window's copy (a tab switch): still as stored.
        form->RefreshColumnList();
        EXPECT_EQ(Texts(form->lstSelected), columns) << "the window's copy as stored";
        EXPECT_EQ(Texts(form->lstDesignFieldsToReport, 1), fields) << "the fields as stored";
    }
}

// ---- the "Select Fields" tab

TEST_F(ReportBuilderTest, AReportWithoutFieldsStartsWithFieldsBeforePartsAndAddsInListOrder)
{
    Pick(QStringLiteral("Empty"));
    form->tbs_Click(frmReportBuilder::TabSelectFields);
    EXPECT_EQ(Texts(form->lstDesignfields), (QStringList{"Project", "Rev", "Approved"}));
    EXPECT_EQ(form->lstDesignFieldsToReport.Count(), 0);
    // A report without field rows has no stored flag to read, so fields before parts is the
    // starting value, and the rows added below end in 1 for it.
    EXPECT_TRUE(form->chkFldsBeforeParts);
    EXPECT_TRUE(form->blnBeforeBom);
    // The fields are named here in the opposite order to the list, and Project is still added
    // first, at 0, with Approved at 1.
    Select(form->lstDesignfields, {QStringLiteral("Approved"), QStringLiteral("Project")});
    form->cmdFieldAdd_Click();
    // Each line is the field, its title, its order and the flag for fields before parts. A new
    // field takes its own name as its title.
    EXPECT_EQ(FieldRows(QStringLiteral("Empty")), (QStringList{"Project|Project|0|1", "Approved|Approved|1|1"}));
    EXPECT_EQ(Texts(form->lstDesignFieldsToReport), (QStringList{"Project", "Approved"}));
}

TEST_F(ReportBuilderTest, FieldsAreRemovedMovedAndRetitledAndTheFlagIsStoredOnEveryRow)
{
    Pick(QStringLiteral("BOM"));
    form->tbs_Click(frmReportBuilder::TabSelectFields);
    EXPECT_FALSE(form->chkFldsBeforeParts);
    EXPECT_EQ(Texts(form->lstDesignFieldsToReport, 1), (QStringList{"Proj", "Revision", ""}));

    // Rev gets the title "R". The cancelled second prompt must leave that "R" and not bring back
    // "Revision".
    SelectRow(form->lstDesignFieldsToReport, 1);
    services.input.Expect(QStringLiteral("R"));
    form->cmdEditFieldTitle_Click();
    services.input.ExpectCancel();
    form->cmdEditFieldTitle_Click();
    // Approved goes from row 2 to row 1 and Rev takes its place. The titles travel with their
    // fields, and the selection follows the moved one.
    SelectRow(form->lstDesignFieldsToReport, 2);
    form->cmdUp_Click();
    EXPECT_EQ(FieldRows(QStringLiteral("BOM")), (QStringList{"Project|Proj|0|0", "Approved||1|0", "Rev|R|2|0"}));
    EXPECT_TRUE(form->lstDesignFieldsToReport.Item(1).Selected);
    // Down on the last row and Up on the first have no neighbour to exchange with, so the rows
    // stay as they were.
    SelectRow(form->lstDesignFieldsToReport, 2);
    form->cmdDown_Click();
    SelectRow(form->lstDesignFieldsToReport, 0);
    form->cmdUp_Click();
    EXPECT_EQ(FieldRows(QStringLiteral("BOM")), (QStringList{"Project|Proj|0|0", "Approved||1|0", "Rev|R|2|0"}));

    // The flag is stored on each field row. DISTINCT returning a single 0 shows that no row kept
    // the 1 from the first click.
    form->chkFldsBeforeParts_Click(true);
    form->chkFldsBeforeParts_Click(false);
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT BeforeBOM FROM QX_ReportFields WHERE ReportName = 'BOM'")),
              QStringList{"0"});
    Select(form->lstDesignFieldsToReport, {QStringLiteral("Project")});
    form->cmdFieldRemove_Click();
    // Removing the first field moves the other two up to 0 and 1. They keep their titles and the
    // flag.
    EXPECT_EQ(FieldRows(QStringLiteral("BOM")), (QStringList{"Approved||0|0", "Rev|R|1|0"}));
    EXPECT_FALSE(form->chkFldsBeforeParts);

    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Current report selection lost. Please reselect and retry."));
    // The name is cleared by hand while the lists still show BOM's fields, which leads to the same
    // refusal as retitling a column without a report.
    form->strCurrentReport.clear();
    form->cmdEditFieldTitle_Click();
}

// ---- the way to the Template Settings window

TEST_F(ReportBuilderTest, TemplateSettingsShowsTheWindowOnceOnTheCurrentReport)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0")));
    int made = 0;
    // SetWindowOpener returns the opener it replaces, and that one is put back right after the
    // clicks. The lambda refers to this test's local counter and must not be called once the test
    // has ended.
    const WindowOpener previous = SetWindowOpener(QStringLiteral("frmTemplateSettings"), [&] {
        ++made;
        auto* window = new frmTemplateSettings(services.Bundle());
        registry.Load(window);
        window->Form_Load();
        return window;
    });
    Pick(QStringLiteral("BOM"));
    form->cmdTemplateSettings_Click();
    // The window is already loaded at the second click, so it is reused and turned to the new
    // current report: made stays at 1 and the caption names "Empty".
    Pick(QStringLiteral("Empty"));
    form->cmdTemplateSettings_Click();
    SetWindowOpener(QStringLiteral("frmTemplateSettings"), previous);
    auto* settings = qobject_cast<frmTemplateSettings*>(registry.Find(QStringLiteral("frmTemplateSettings")));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(settings->Visible());
    EXPECT_EQ(settings->strCurrentReport, QStringLiteral("Empty"));
    EXPECT_EQ(settings->Caption(), QStringLiteral("Template settings for report: \"Empty\""));
    // This window gets no caller, unlike the writer opened from the menu, and the builder stays
    // visible beside it.
    EXPECT_EQ(settings->frmCaller.data(), nullptr);
    EXPECT_TRUE(form->Visible());
}

// ---- menus and closing

TEST_F(ReportBuilderTest, TheMenusOpenTheWriterShowTheMainWindowAndExit)
{
    // A plain Form under the writer's name is enough, as the test looks only at its visibility and
    // its caller.
    auto* writer = new Form(QStringLiteral("frmReportWriter"));
    const WindowOpener previous = SetWindowOpener(QStringLiteral("frmReportWriter"), [&] {
        registry.Load(writer);
        return writer;
    });
    form->mnuReportWriter_Click();
    SetWindowOpener(QStringLiteral("frmReportWriter"), previous);
    EXPECT_TRUE(writer->Visible());
    EXPECT_EQ(writer->frmCaller.data(), form);
    EXPECT_TRUE(form->Visible());

    // Hidden first, so that being visible afterwards can only be the work of the menu.
    main->Hide();
    form->mnuMain_Click();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(main->Visible());
    // The exit goes through the main window's cmdExit_Click, which here just counts the call, so
    // the test keeps running.
    form->mnuExit_Click();
    EXPECT_EQ(main->exits, 1);
}

TEST_F(ReportBuilderTest, ClosingShowsTheCallerOrTheMainWindowAndEndsOnlyACommandLineRun)
{
    Pick(QStringLiteral("BOM"));
    auto* caller = new Form(QStringLiteral("frmReportWriter"));
    registry.Load(caller);
    form->frmCaller = caller;
    // With a caller set, closing shows that window. The current report is cleared as well, so its
    // name does not outlast the window's use.
    form->Form_QueryUnload();
    EXPECT_TRUE(caller->Visible());
    EXPECT_EQ(form->strCurrentReport, QString());

    main->Hide();
    // Called again without setting a caller anew, the handler turns to the main window and sets
    // blnFrApp on it. The program is not ended, as the exit count of 0 shows.
    form->Form_QueryUnload();
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(main->blnFrApp);
    EXPECT_EQ(main->exits, 0);

    // Nothing but this flag differs from the call before, so it alone decides that closing the
    // builder now ends the program as well.
    main->blnFrCmdline = true;
    form->Form_QueryUnload();
    EXPECT_EQ(main->exits, 1);
}

} // namespace
} // namespace korvane
