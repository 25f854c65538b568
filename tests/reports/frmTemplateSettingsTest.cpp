// The Template Settings window's logic over report_defs.sql: the placeholder preview and its
// markers, picking cells, the template preview read through the workbook layer, the width, Save
// in one transaction and Close; scripted boxes, dialogs and desktop.

#include "reports/frmTemplateSettings.h"

#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/workbook/Workbook.h"
#include "database/Preferences.h"
#include "reports/ReportBuilderFixture.h"
#include "reports/ReportRun.h"
#include "reports/ReportRunState.h"
#include "reports/basReportDefs.h"
#include "reports/basTemplateSettings.h"
#include "support/ScriptedServices.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// The colour behind a marker. Back() gives -1 for a cell that was never coloured and kWhite for
// one whose marker has been removed, so the tests can tell the two apart.
constexpr int kGreen = frmTemplateSettings::kLightGreen;

// Runs each test against a fresh settings window. A test usually changes the report's row in
// QX_RB_Excel_Prefs_tbl, calls Open, drives the handlers directly and then compares three places:
// the window's public fields, its WorkingDef copy and the stored row. Many tests store usetemplate
// = 0 first, because opening a report with the template on reads the workbook instead of drawing
// the placeholder grid.
class TemplateSettingsTest : public test::ReportBuilderFixture {
protected:
    void SetUp() override
    {
        ReportBuilderFixture::SetUp();
        // The window registry is global state. The earlier one is kept so that TearDown can put it
        // back.
        m_previousRegistry = SetWindowRegistry(&registry);
        // A plain Form under the builder's name is enough, since the tests look no further than
        // whether it is visible after Close.
        builder = new Form(QStringLiteral("frmReportBuilder"));
        registry.Load(builder);
        form = new frmTemplateSettings(services.Bundle());
        registry.Load(form);
        // Called by hand, as there is no event loop here to raise it. It also reads the stored
        // preview width, which is why the width test calls it again.
        form->Form_Load();
        form->Show();
    }
    void TearDown() override
    {
        // Must happen before the fixture is destroyed: the global pointer refers to the member
        // `registry` and would dangle in the next test.
        SetWindowRegistry(m_previousRegistry);
        ReportBuilderFixture::TearDown();
    }
    // Reads the report afresh into the shared EditReportDef() and then opens the window on it. An
    // UPDATE therefore has to run before Open to be seen, and a second Open picks up later
    // changes.
    void Open(const QString& report)
    {
        EditReportDef() = readReportDefinitionForEdit(report);
        form->SetInitial(report);
    }
    // Selects the grid cell at sheet row `row`, column `column` (from 1) and clicks.
    void Click(int row, int column)
    {
        // Needed because vbG_Click chooses among everything selected; a cell left from an earlier
        // click with a smaller row would win over the new one.
        form->vbG.ClearSelection();
        form->vbG.SetCellSelected(row - 1, column - 1, true);
        form->vbG_Click();
    }
    // Takes row before column, counted from 1, while the settings are written column:row. The cell
    // for setting "3:2" is Cell(2, 3).
    QString Cell(int row, int column) const { return form->vbG.CellText(row - 1, column - 1); }
    int Back(int row, int column) const { return form->vbG.CellBackColor(row - 1, column - 1); }
    // Reads one stored setting as text. A Null comes back as "<null>", so it can't be confused
    // with an empty string or "0".
    QString Stored(const QString& column, const QString& report = QStringLiteral("BOM"))
    {
        // A column name can't be a bound parameter, so it is quoted into the statement; the report
        // name is bound.
        return Column(QStringLiteral("SELECT coalesce(CAST(%1 AS TEXT), '<null>') FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = :r").arg(QuoteIdent(column)),
                      {{QStringLiteral(":r"), report}})
            .value(0);
    }
    // A template workbook with a text, a number and a date cell under "dd.mm.yyyy".
    QString MakeWorkbook()
    {
        workbook::Workbook book;
        workbook::Worksheet* sheet = book.activeSheet();
        sheet->setText(1, 1, QStringLiteral("Title"));
        sheet->setNumber(2, 2, 42);
        sheet->setDate(3, 1, QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
        // In a workbook a date is a number that its number format marks as a date. This pattern is
        // also fixed, so the preview test can see that the cell's own format isn't the one
        // displayed.
        sheet->setNumberFormat(3, 1, QStringLiteral("dd.mm.yyyy"));
        const QString path = dir.filePath(QStringLiteral("tpl.xlsx"));
        QString error;
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed save is
        // reported here and the test goes on with the path.
        EXPECT_TRUE(book.save(path, error)) << error.toStdString();
        return path;
    }

    test::ScriptedServices services;
    WindowRegistry registry;
    // Both windows are handed to registry.Load in SetUp, and the fixture never deletes them
    // itself.
    Form* builder = nullptr;
    frmTemplateSettings* form = nullptr;
    QTemporaryDir dir;

private:
    WindowRegistry* m_previousRegistry = nullptr;
};

TEST_F(TemplateSettingsTest, SetInitialShowsTheStoredSettingsOnThePlaceholderGrid)
{
    // Three positions that can't be drawn: "0", "5" without a colon, and "40:2", which is column
    // 40 in a grid of 16 columns.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0, "
                                                       "DateInsCell = '0', RevInsCell = '5', VarNmInsCell = '40:2' "
                                                       "WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    EXPECT_EQ(form->Caption(), QStringLiteral("Template settings for report: \"BOM\""));
    EXPECT_TRUE(form->chkInsertRows);
    EXPECT_TRUE(form->chkAutoFormat);
    EXPECT_FALSE(form->chkUseTemplate);
    // The boxes are addressed by index: 0 is the project name cell, 1 the date, 2 the revision, 3
    // the fields row, 4 the titles row and 5 the parts row.
    EXPECT_EQ(form->txbIns[0], QStringLiteral("1:1"));
    EXPECT_EQ(form->txbIns[4], QStringLiteral("6"));
    // The file name is shown even though the template is switched off.
    EXPECT_EQ(form->txbTemplate, QStringLiteral("/tpl/bom.xlsx"));
    EXPECT_EQ(form->txbAddlRows, QStringLiteral("9"));
    ASSERT_EQ(form->vbG.Rows(), 31);
    ASSERT_EQ(form->vbG.Columns(), 16);
    // An unmarked placeholder cell holds its own address as column:row, the same form the settings
    // use, so row 2, column 3 reads "3:2".
    EXPECT_EQ(Cell(2, 3), QStringLiteral("3:2"));
    EXPECT_EQ(Cell(31, 16), QStringLiteral("16:31"));
    // "0", "5" and a cell outside the grid are skipped; the markers after them are still drawn.
    EXPECT_EQ(Cell(1, 1), QStringLiteral("Project Nm"));
    EXPECT_EQ(Back(1, 1), kGreen);
    EXPECT_EQ(Cell(1, 5), QStringLiteral("Variant Rev"));
    // HeaderRow and ColTitlesInsertionRow are drawn separately. Here they differ, 6 and 7, so both
    // markers are visible; box 4 shows the 6.
    EXPECT_EQ(Cell(7, 1), QStringLiteral("Titles row"));
    EXPECT_EQ(Cell(3, 1), QStringLiteral("Fields start"));
    EXPECT_EQ(Cell(6, 1), QStringLiteral("Headers"));
    EXPECT_EQ(Cell(8, 1), QStringLiteral("Parts start"));
    EXPECT_EQ(Back(8, 1), kGreen);
    EXPECT_EQ(Back(2, 2), -1);
    // CellAlign takes the grid's own indices from 0, unlike Cell and Back: this is row 1, column
    // 2.
    EXPECT_EQ(form->vbG.CellAlign(0, 1), 1);

    // A row drawn as titles and as headers ends as "Headers".
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET ProjNmInsCell = '3:1', "
                                                       "ColTitlesInsertionRow = 6 WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("Project Nm"));
    EXPECT_EQ(Cell(6, 1), QStringLiteral("Headers"));
}

// Follows the markers through several picks. A pick has to colour the new place, give the old one
// its white background and address text back, and leave the database alone until Save.
TEST_F(TemplateSettingsTest, PickingSetsTheActiveSettingAndMovesItsMarkerWithoutWriting)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0, "
                                                       "ProjNmInsCell = '0' WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    const QStringList before = Snapshot();
    // Choosing a box makes it the target of the next grid click and sets its label bold; choosing
    // another one below must take the bold away again.
    form->txbIns_Click(7);
    EXPECT_EQ(form->lblMsg, QStringLiteral("Please click a Cell to select location for Variant name."));
    EXPECT_TRUE(form->lblMsgBold);
    EXPECT_TRUE(form->LblBold[7]);

    form->txbIns_Click(4);
    EXPECT_FALSE(form->LblBold[7]);
    EXPECT_TRUE(form->LblBold[4]);
    // Box 4 holds a row, so the clicked column doesn't enter the setting: row 9, column 4 gives 9.
    // The column matters just for the caption, which lands in the clicked cell, while the green
    // also reaches column 1.
    Click(9, 4);
    EXPECT_EQ(form->WorkingDef.Template.HeaderRow, 9);
    // One pick sets both row fields. If they drifted apart, the next opening would draw two
    // markers.
    EXPECT_EQ(form->WorkingDef.Template.ColTitlesInsertionRow, 9);
    EXPECT_EQ(form->txbIns[4], QStringLiteral("9"));
    EXPECT_EQ(Cell(9, 4), QStringLiteral("Titles"));
    EXPECT_EQ(Back(9, 1), kGreen);
    EXPECT_EQ(Back(6, 1), frmTemplateSettings::kWhite);
    EXPECT_EQ(Cell(6, 1), QStringLiteral("1:6"));
    // The second pick checks that a marker set by a click is removed like one drawn on opening.
    Click(7, 2);
    EXPECT_EQ(Back(9, 1), frmTemplateSettings::kWhite);
    EXPECT_EQ(Back(7, 1), kGreen);

    form->txbIns_Click(0);
    // Box 0 holds a cell, so both parts count: row 1, column 3 becomes "3:1".
    Click(1, 3);
    EXPECT_EQ(form->txbIns[0], QStringLiteral("3:1"));
    EXPECT_EQ(form->WorkingDef.Template.ProjNmInsCell, QStringLiteral("3:1"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("Project"));
    EXPECT_EQ(Back(1, 3), kGreen);
    Click(2, 2);
    EXPECT_EQ(Back(1, 3), frmTemplateSettings::kWhite);
    EXPECT_EQ(Cell(1, 3), QStringLiteral("3:1"));

    // Several selected: the lowest row wins, then the lowest column.
    form->vbG.ClearSelection();
    // Indices from 0 here, so the selected cells are row 4 column 1, row 2 column 6 and row 2
    // column 5. Row 2 is the smallest row and 5 its smaller column, which gives "5:2".
    form->vbG.SetCellSelected(3, 0, true);
    form->vbG.SetCellSelected(1, 5, true);
    form->vbG.SetCellSelected(1, 4, true);
    form->vbG_Click();
    EXPECT_EQ(form->txbIns[0], QStringLiteral("5:2"));
    form->vbG.ClearSelection();
    // A click with nothing selected leaves the setting as it was.
    form->vbG_Click();
    EXPECT_EQ(form->txbIns[0], QStringLiteral("5:2"));
    EXPECT_EQ(Snapshot(), before);
}

// A cell or row typed into a box is the setting, as a click in the grid would make it: Save
// stores it and the report writer's Direct to Excel finds it.
TEST_F(TemplateSettingsTest, ATypedSettingIsKeptSavedAndUsedByTheReport)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0, HeaderRow = 0, "
                                                       "ColTitlesInsertionRow = 0, VarNmInsCell = '', PartInsertionRow = 8 "
                                                       "WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    // The cases run in order on the same window, so a later one replaces what an earlier one set:
    // box 5 goes to 0 with "-2" and ends at 12. Blanks and leading zeros are dropped, " 03:2 "
    // becoming "3:2". Unusable text turns a cell into an empty string and a row into 0 instead of
    // keeping the previous value.
    const struct {
        int box;
        const char* typed;
        const char* setting; // as the working copy holds it afterwards
    } cases[] = {
        {4, "7", "7"}, {0, " 03:2 ", "3:2"}, {6, "4:", ""},  {6, "4:5", "4:5"}, {1, "0", ""},
        {1, "2:1", "2:1"}, {3, "x", "0"},  {3, "3", "3"}, {5, "-2", "0"},   {5, "12", "12"},
    };
    // A reference, not a copy, so each case reads what txbIns_Change has just left in the working
    // copy.
    const ReportTemplateRec& t = form->WorkingDef.Template;
    // Returns a box's setting as text so that cells and rows can share one table. The default
    // branch serves box 6; a case for another box needs its own branch, or it would be compared
    // with the variant name.
    const auto setting = [&t](int box) {
        switch (box) {
        case 0: return t.ProjNmInsCell;
        case 1: return t.DateInsCell;
        case 3: return QString::number(t.FieldInsertionRow);
        case 4: return QString::number(t.HeaderRow);
        case 5: return QString::number(t.PartInsertionRow);
        default: return t.VarNmInsCell;
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form->txbIns_Change(c.box, QLatin1String(c.typed));
        EXPECT_EQ(form->txbIns[size_t(c.box)], QLatin1String(c.typed)) << "the box keeps what was typed";
        EXPECT_EQ(setting(c.box), QLatin1String(c.setting));
    }
    EXPECT_EQ(t.ColTitlesInsertionRow, 7) << "the titles row is one setting";
    // The placeholder moves the markers along.
    EXPECT_EQ(Cell(7, 1), QStringLiteral("Headers"));
    EXPECT_EQ(Cell(2, 3), QStringLiteral("Project Nm"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("1:1")) << "the project name's old cell";
    EXPECT_EQ(Back(1, 1), frmTemplateSettings::kWhite);
    EXPECT_EQ(Cell(12, 1), QStringLiteral("Parts start"));
    EXPECT_EQ(Back(8, 1), frmTemplateSettings::kWhite);

    // Answers whatever Save asks about settings the table left undefined.
    services.boxes.AnswerAll(MsgAnswer::OK);
    form->cmdSave_Click();
    EXPECT_EQ(Stored(QStringLiteral("HeaderRow")), QStringLiteral("7"));
    EXPECT_EQ(Stored(QStringLiteral("ColTitlesInsertionRow")), QStringLiteral("7"));
    EXPECT_EQ(Stored(QStringLiteral("ProjNmInsCell")), QStringLiteral("3:2"));
    EXPECT_EQ(Stored(QStringLiteral("VarNmInsCell")), QStringLiteral("4:5"));
    EXPECT_EQ(Stored(QStringLiteral("PartInsertionRow")), QStringLiteral("12"));

    // Read back from the database and not taken from the window, so the check passes only on what
    // Save stored.
    ReportDefRec run = ReadReportDefinition(QStringLiteral("BOM"));
    run.DirectToExcel = true;
    run.AttributeHeaders = true;
    run.JobFileName = true;
    // Save may have shown boxes of its own, so the check below compares with the count at this
    // point.
    const int shown = services.boxes.Count();
    bool nameSet = false;
    EXPECT_TRUE(CheckExcelTemplateDef(run, nameSet));
    EXPECT_EQ(services.boxes.Count(), shown) << "no \"No Titles insertion row defined\"";
}

TEST_F(TemplateSettingsTest, UseTemplateWritesAtOnceAndPreviewsTheTemplateWorkbook)
{
    const QString path = MakeWorkbook();
    Open(QStringLiteral("Tpl"));
    EXPECT_FALSE(form->chkUseTemplate); // a Null template file turns the template off
    form->txbTemplate = path;
    services.boxes.AnswerAll(MsgAnswer::OK);
    // Unlike the other options this one writes to the database on the click, without waiting for
    // Save.
    form->chkUseTemplate_Click(true);
    EXPECT_EQ(Stored(QStringLiteral("usetemplate"), QStringLiteral("Tpl")), QStringLiteral("1"));
    // The box was emptied and the report names no file: the preview has nothing to read.
    ASSERT_EQ(services.boxes.Count(), 1);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("File not found. Please check the filename and retry"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No file?..."));
    // A preview that finds no file leaves the placeholder grid in place.
    EXPECT_EQ(form->vbG.Rows(), 31);

    form->txbTemplate = path;
    form->cmdPreview_Click();
    // The preview turns the path into an absolute one and puts it in both the box and the working
    // copy, so that Save stores the workbook being looked at.
    EXPECT_EQ(form->txbTemplate, QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(form->WorkingDef.Template.TemplateFile, QFileInfo(path).absoluteFilePath()) << "the previewed workbook";
    EXPECT_EQ(form->lblTitle, QStringLiteral("Connected to: tpl.xlsx. Previewing 30 first rows."));
    EXPECT_EQ(form->lblMsg, QStringLiteral("Click one of the green fields above and then the insertion cell in the preview."));
    // The placeholder has 31 rows and the preview 30, however few the workbook uses; this one ends
    // at row 3.
    EXPECT_EQ(form->vbG.Rows(), 30);
    EXPECT_EQ(form->vbG.Columns(), 16); // columns are never removed
    EXPECT_EQ(Cell(1, 1), QStringLiteral("Title"));
    EXPECT_EQ(Cell(2, 2), QStringLiteral("42"));
    // The date is shown in the locale's short format and not as "dd.mm.yyyy". Building the
    // expected text from the same locale keeps the test independent of the machine's settings.
    EXPECT_EQ(Cell(3, 1), QLocale().toString(QDate(2024, 5, 17), QLocale::ShortFormat));
    // Column 11 is empty in the workbook. Its placeholder text "11:1" must be gone, or it would
    // pass for template content.
    EXPECT_EQ(Cell(1, 11), QString());
    EXPECT_EQ(Back(1, 1), -1);

    // This file exists, so it passes the "File not found" check and fails later, on reading,
    // because an Excel workbook of this kind is a zip archive. The box has to name the file and
    // the grid has to keep the previous preview.
    const QString old = dir.filePath(QStringLiteral("old.xls"));
    QFile bytes(old);
    ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
    bytes.write("not a zip");
    // Closing flushes the bytes to disk before the preview opens the file.
    bytes.close();
    form->txbTemplate = old;
    form->cmdPreview_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("kRV "));
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("old.xls")));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("Title"));
}

TEST_F(TemplateSettingsTest, AFailedUseTemplateWriteKeepsTheRest)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0 WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    // Added after the UPDATE above, since the trigger refuses every update of this table,
    // including the test's own.
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("NoUse"), QStringLiteral("UPDATE"), QStringLiteral("QX_RB_Excel_Prefs_tbl"),
                                                   QStringLiteral("locked")}));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("Parameter save failed."));
    form->chkUseTemplate_Click(true);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Fail..."));
    // The working copy keeps the stored value after the refused write, while blnUseTemplate holds
    // the value that was clicked. Neither the grid nor the file box changes.
    EXPECT_FALSE(form->WorkingDef.Template.usetemplate);
    EXPECT_TRUE(form->blnUseTemplate);
    EXPECT_EQ(form->vbG.Rows(), 31);
    EXPECT_EQ(form->txbTemplate, QStringLiteral("/tpl/bom.xlsx"));
}

TEST_F(TemplateSettingsTest, BrowseAndOpenSetTheTemplateFileOnlyThroughOpen)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0 WHERE ID_Report = 'BOM'")));
    const QString path = MakeWorkbook();
    Open(QStringLiteral("BOM"));
    // No path means the dialog was cancelled, which must leave the box untouched.
    services.dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
    form->cmdBrowse_Click();
    EXPECT_EQ(form->txbTemplate, QStringLiteral("/tpl/bom.xlsx"));
    const test::FileDialogCall call = services.dialogs.Calls().last();
    EXPECT_EQ(call.title, QStringLiteral("Pick the Excel file"));
    // An ASSERT, because the next line would index an empty list.
    ASSERT_EQ(call.filters.size(), 1);
    EXPECT_EQ(call.filters[0].description, QStringLiteral("Excel  files (*.xlsx *.xlsm)"));

    services.dialogs.Expect(test::FileDialogKind::Open, path);
    form->cmdBrowse_Click();
    EXPECT_EQ(form->txbTemplate, path);
    // Browsing changes the box and the run's source workbook. The working copy, from which Save
    // writes, still names the old file until Open or Preview takes the new one over.
    EXPECT_EQ(CurrentRun().strExcelSourceWorkbook, path);
    EXPECT_EQ(form->WorkingDef.Template.TemplateFile, QStringLiteral("/tpl/bom.xlsx"));

    services.desktop.Expect(QStringLiteral("tpl.xlsx"));
    form->cmdOpenFile_Click();
    EXPECT_EQ(form->WorkingDef.Template.TemplateFile, path);

    form->txbTemplate = dir.filePath(QStringLiteral("gone.xlsx"));
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("File not found. Please check the filename and retry"));
    // Open takes the name over before it finds the file missing, so the working copy holds it
    // despite the box.
    form->cmdOpenFile_Click();
    EXPECT_EQ(form->WorkingDef.Template.TemplateFile, dir.filePath(QStringLiteral("gone.xlsx")));
    form->txbTemplate.clear();
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral("File not found."));
    form->cmdOpenFile_Click();
}

TEST_F(TemplateSettingsTest, SaveWritesTheBrowsedFileOnlyAfterOpen)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0 WHERE ID_Report = 'BOM'")));
    const QString path = MakeWorkbook();
    Open(QStringLiteral("BOM"));
    services.dialogs.Expect(test::FileDialogKind::Open, path);
    form->cmdBrowse_Click();
    // The first Save shows that browsing alone isn't enough: the stored file is still the old one.
    // Only after Open does the second Save write the new path, to the table and to the shared
    // EditReportDef().
    form->cmdSave_Click();
    EXPECT_EQ(Stored(QStringLiteral("TemplateFile")), QStringLiteral("/tpl/bom.xlsx"));
    services.desktop.Expect(QStringLiteral("tpl.xlsx"));
    form->cmdOpenFile_Click();
    form->cmdSave_Click();
    EXPECT_EQ(Stored(QStringLiteral("TemplateFile")), path);
    EXPECT_EQ(EditReportDef().Template.TemplateFile, path);
}

// Another workbook browsed and previewed, its cells picked: Save stored the template the report
// named before, so the report filled the cells picked in one workbook into another. The workbook
// the preview shows is the template Save stores.
TEST_F(TemplateSettingsTest, SaveStoresTheWorkbookThePreviewShows)
{
    const QString first = MakeWorkbook();
    const QString second = dir.filePath(QStringLiteral("second.xlsx"));
    // The two workbooks have the same content, so the title line is what tells which one is
    // connected.
    ASSERT_TRUE(QFile::copy(first, second));
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 1, TemplateFile = :f "
                                                       "WHERE ID_Report = 'BOM'"),
                             {{QStringLiteral(":f"), first}}));
    Open(QStringLiteral("BOM"));
    // With the template on and its file present, opening the report previews it at once, without a
    // click on Preview.
    ASSERT_EQ(form->lblTitle, QStringLiteral("Connected to: tpl.xlsx. Previewing 30 first rows."));
    services.dialogs.Expect(test::FileDialogKind::Open, second);
    form->cmdBrowse_Click();
    // Open isn't used in this test; the preview alone has to make the second workbook the
    // template.
    form->cmdPreview_Click();
    EXPECT_EQ(form->lblTitle, QStringLiteral("Connected to: second.xlsx. Previewing 30 first rows."));
    form->txbIns_Click(0);
    Click(1, 3);
    services.boxes.AnswerAll(MsgAnswer::OK);
    form->cmdSave_Click();
    EXPECT_EQ(Stored(QStringLiteral("TemplateFile")), QFileInfo(second).absoluteFilePath());
    EXPECT_EQ(Stored(QStringLiteral("ProjNmInsCell")), QStringLiteral("3:1"));
    EXPECT_EQ(ReadReportDefinition(QStringLiteral("BOM")).Template.TemplateFile, QFileInfo(second).absoluteFilePath());
}

TEST_F(TemplateSettingsTest, TheOptionsChangeOnlyTheWorkingCopy)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0 WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    const QStringList before = Snapshot();
    form->chkInsertRows_Click(false);
    form->chkAutoFormat_Click(false);
    // The number of rows is rounded with halves going to the even neighbour: 2.5 gives 2 and 3.5
    // gives 4. The box keeps a number as typed, but text and a number out of range, such as 40000,
    // become 0 in both places. Negative numbers are accepted.
    const struct {
        const char* typed;
        const char* shown;
        int rows;
    } cases[] = {{"abc", "0", 0}, {"2.5", "2.5", 2}, {"3.5", "3.5", 4}, {"40000", "0", 0}, {"-3", "-3", -3}};
    for (const auto& c : cases) {
        form->txbAddlRows_Change(QLatin1String(c.typed));
        EXPECT_EQ(form->txbAddlRows, QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(form->WorkingDef.Template.AddlRows, c.rows) << c.typed;
    }
    EXPECT_FALSE(form->WorkingDef.Template.InsertRows);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(TemplateSettingsTest, WidthButtonsStoreThePerUserWidth)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0 WHERE ID_Report = 'BOM'")));
    int width = 7;
    // Before a report has been opened the call does nothing: it returns false and leaves the
    // caller's width at 7.
    EXPECT_FALSE(form->SetGridColumnWidths(-10, QStringLiteral("vbgLinkExcelW"), width, false));
    EXPECT_EQ(width, 7);
    Open(QStringLiteral("BOM"));
    EXPECT_EQ(form->txbW, QStringLiteral("60"));
    EXPECT_EQ(form->vbG.ColumnWidth(15), 60);
    form->cmdDecreaseW_Click();
    EXPECT_EQ(form->txbW, QStringLiteral("50"));
    // The first and last columns are checked because the width applies to the whole grid: 60 less
    // a step of 10 is 50.
    EXPECT_EQ(form->vbG.ColumnWidth(0), 50);
    EXPECT_EQ(form->vbG.ColumnWidth(15), 50);
    EXPECT_EQ(GetRegSetting(QStringLiteral("vbgLinkExcelW")), QStringLiteral("50"));
    // With true as the last argument 5 is the width itself, not a step; a step would lead to 55
    // and then 45. Ten less than 5 would be negative, so the 10 shown below is the lower limit.
    form->SetGridColumnWidths(5, QString(), width, true);
    form->cmdDecreaseW_Click();
    EXPECT_EQ(form->txbW, QStringLiteral("10"));

    // The starting width comes from this preference when Form_Load runs. A number is taken as it
    // is, and an empty or non-numeric value falls back to 60.
    for (const auto& [stored, shown] : {std::pair{"", "60"}, {"80", "80"}, {"abc", "60"}}) {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("ExTemplatePrevW"), QLatin1String(stored)));
        form->Form_Load();
        EXPECT_EQ(form->txbW, QLatin1String(shown)) << stored;
    }
}

// The Save questions, in order, for a report whose every insertion setting is undefined.
TEST_F(TemplateSettingsTest, SaveAsksForEveryUndefinedSettingThenWritesInOneGo)
{
    // Covers the different ways a setting can be undefined: "0", an empty string and Null for
    // cells, 0 for rows.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0, ProjNmInsCell = '0', "
                                                       "RevInsCell = '', DateInsCell = NULL, VarNmInsCell = '0', "
                                                       "VarRevInsCell = '', HeaderRow = 0, ColTitlesInsertionRow = 0, "
                                                       "PartInsertionRow = 0, FieldInsertionRow = 0, InsertRows = 0 "
                                                       "WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    ASSERT_TRUE(form->WorkingDef.InclFields);
    // A cell's question says how a cell is typed.
    const QString cellForm = QStringLiteral(" A cell is typed as column:row, 3:1 for the third column of the first row.");
    // The order matters, as the loop below compares by position. The undefined part row accounts
    // for two of the nine, the third and the sixth.
    const QStringList questions = {
        "Please define a column and row value for Project name insertion cell." + cellForm,
        "Please define a column and row value for Project Revision  insertion cell." + cellForm,
        "Please define a row value (greater than 0) for Part insertion cell.",
        "Please define a row value (greater than 0) for Titles insertion row.",
        "Please define a row value (greater than 0) for Date insertion cell." + cellForm,
        "Please define a row value (greater than 0) for Part insertion row.",
        "Please define a row value (greater than 0) for Fields insertion row.",
        "Please define a column and row value for Variant name insertion cell." + cellForm,
        "Please define a column and row value for Variant Revision insertion cell." + cellForm};

    // Cancel at the third question writes nothing.
    form->chkAutoFormat_Click(false);
    form->txbAddlRows_Change(QStringLiteral("4"));
    const QStringList before = Snapshot();
    const ReportDefRec builderDef = EditReportDef();
    // The answers are used in order: two questions are passed with OK and the third one stops
    // Save.
    services.boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK).Expect(MsgAnswer::Cancel);
    form->cmdSave_Click();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(EditReportDef(), builderDef);

    services.boxes.AnswerAll(MsgAnswer::OK);
    const int shown = services.boxes.Count();
    form->cmdSave_Click();
    // Must be an ASSERT: the loop indexes nine boxes from this offset, which skips the three shown
    // before the cancelled Save.
    ASSERT_EQ(services.boxes.Count() - shown, 9);
    for (int i = 0; i < 9; ++i) {
        const test::ShownBox& box = services.boxes.Shown()[shown + i];
        EXPECT_EQ(box.text, questions[i] + QStringLiteral("\r\nClick OK to continue or Cancel to interrupt"));
        EXPECT_EQ(box.title, QStringLiteral("Missing definition..."));
        EXPECT_EQ(box.buttons, MsgButtons::OKCancel);
    }
    EXPECT_EQ(Stored(QStringLiteral("AddlRows")), QStringLiteral("4"));
    EXPECT_EQ(Stored(QStringLiteral("AutoFormat")), QStringLiteral("0"));
    // An undefined setting confirmed with OK is saved as it was: the Null stays Null and isn't
    // turned into "0".
    EXPECT_EQ(Stored(QStringLiteral("DateInsCell")), QStringLiteral("<null>"));
    EXPECT_EQ(Stored(QStringLiteral("InsertRows")), QStringLiteral("0"));
    EXPECT_EQ(EditReportDef(), form->WorkingDef);

    // Without design fields the Fields question is not asked.
    form->WorkingDef.InclFields = false;
    const int again = services.boxes.Count();
    form->cmdSave_Click();
    EXPECT_EQ(services.boxes.Count() - again, 8);

    // A worksheet's "A1" typed in a cell box is no setting: the question names it and the form.
    form->txbIns_Change(0, QStringLiteral("A1"));
    form->txbIns_Change(2, QStringLiteral("2:1"));
    services.boxes.Expect(MsgAnswer::Cancel);
    form->cmdSave_Click();
    // chopped(1) removes the full stop of the hint, because the sentence goes on with the rejected
    // text.
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Please define a column and row value for Project name insertion cell.") + cellForm.chopped(1) +
                  QStringLiteral("; \"A1\" is not of that form.\r\nClick OK to continue or Cancel to interrupt"));
    EXPECT_EQ(form->WorkingDef.Template.RevInsCell, QStringLiteral("2:1"));
    // The valid "2:1" reached the working copy, but Cancel at the first question kept both changes
    // out of the table.
    EXPECT_EQ(Stored(QStringLiteral("ProjNmInsCell")), QStringLiteral("0"));
}

TEST_F(TemplateSettingsTest, AFailingWriteWritesNothingAndNamesItsStep)
{
    // This trigger fires only on statements that set PartInsertionRow, so the UPDATE below still
    // goes through and Save fails partway.
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("NoPart"), QStringLiteral("UPDATE OF PartInsertionRow"), QStringLiteral("QX_RB_Excel_Prefs_tbl"),
                                                   QStringLiteral("locked")}));
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0 WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    form->txbAddlRows_Change(QStringLiteral("1"));
    form->txbTemplate = QStringLiteral("/other.xlsx");
    services.boxes.AnswerAll(MsgAnswer::OK);
    form->cmdOpenFile_Click(); // missing: the box, but TemplateFile is set
    const QStringList before = Snapshot();
    form->cmdSave_Click();
    // The text in brackets names the step that failed. The equal snapshot then shows that the row
    // count and the file name, also changed here, weren't left half saved.
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Parameter save failed. (Part insertion row)"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Fail..."));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(TemplateSettingsTest, SaveAfterTheBuilderMovedOnStoresThisReportOnly)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0 WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    form->txbAddlRows_Change(QStringLiteral("3"));
    // The builder switches to another report while this window still shows BOM. Save has to write
    // under the report the window was opened with and must not copy its working definition over
    // the shared one, which now belongs to "Empty".
    EditReportDef() = readReportDefinitionForEdit(QStringLiteral("Empty"));
    const ReportDefRec other = EditReportDef();
    form->cmdSave_Click();
    EXPECT_EQ(Stored(QStringLiteral("AddlRows")), QStringLiteral("3"));
    EXPECT_EQ(EditReportDef(), other);
}

TEST_F(TemplateSettingsTest, CloseShowsTheBuilderAndReopeningKeepsTheGridAndTheActiveBox)
{
    // No WHERE here, because "Empty" is opened later in the test and needs the placeholder grid as
    // well.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0")));
    Open(QStringLiteral("BOM"));
    form->txbIns_Click(5);
    // Hidden first, so that finding it visible afterwards proves that Close showed it.
    builder->Hide();
    form->cmdClose_Click();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(builder->Visible());
    form->Show();
    EditReportDef() = readReportDefinitionForEdit(QStringLiteral("Empty"));
    // The same window is used again without Form_Load. The active box and its bold label carry
    // over from BOM, while the values and markers must be those of "Empty".
    form->SetInitial(QStringLiteral("Empty"));
    EXPECT_EQ(form->intActive, 5);
    EXPECT_TRUE(form->LblBold[5]);
    EXPECT_EQ(form->txbAddlRows, QStringLiteral("0"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("1:1"));
    EXPECT_EQ(Cell(12, 1), QStringLiteral("Parts start"));
}

// "Insert Rows" is stored by the part insertion row alone, never by the titles row.
TEST_F(TemplateSettingsTest, InsertRowsFollowsThePartRowAlone)
{
    // In the first case the option is ticked but the part row is 0, so "0" is stored and two
    // questions mention the part row. In the second the part row is 7, so "1" is stored and
    // neither question appears.
    const struct {
        const char* name;
        int headerRow;
        int partRow;
        const char* stored;
        int questions;
    } cases[] = {
        {"titles row only", 3, 0, "0", 2},
        {"part row only", 0, 7, "1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets InsertRows back to 0 for each case, so a stored "1" can only come from this case's
        // Save.
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0, InsertRows = 0 "
                                                           "WHERE ID_Report = 'BOM'")));
        Open(QStringLiteral("BOM"));
        // Both titles fields get the same value, as a pick or typed row would give them. Writing
        // to the working copy bypasses the boxes.
        form->WorkingDef.Template.HeaderRow = c.headerRow;
        form->WorkingDef.Template.ColTitlesInsertionRow = c.headerRow;
        form->WorkingDef.Template.PartInsertionRow = c.partRow;
        form->chkInsertRows_Click(true);
        const int before = services.boxes.Count();
        services.boxes.AnswerAll(MsgAnswer::OK);
        form->cmdSave_Click();
        int asked = 0;
        // "for Part insertion" matches both the "cell" and the "row" question, hence the 2
        // expected in the first case.
        for (int i = before; i < services.boxes.Count(); ++i)
            asked += services.boxes.Shown()[i].text.contains(QStringLiteral("for Part insertion")) ? 1 : 0;
        EXPECT_EQ(asked, c.questions);
        EXPECT_EQ(Stored(QStringLiteral("InsertRows")), QLatin1String(c.stored));
    }
}

TEST_F(TemplateSettingsTest, SaveRefusesRowsAndCellsBeyondTheWorksheet)
{
    // Each value is one past the worksheet's limit: 1048576 rows and 16384 columns.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET usetemplate = 0, "
                                                       "PartInsertionRow = 1048577, ProjNmInsCell = '16385:1' "
                                                       "WHERE ID_Report = 'BOM'")));
    Open(QStringLiteral("BOM"));
    form->txbAddlRows_Change(QStringLiteral("4"));
    const QStringList before = Snapshot();
    // The expected text is just a part of the message. One box lists both problems, and the part
    // row is checked below.
    services.boxes.Expect(MsgAnswer::OK, QStringLiteral(" - ProjNmInsCell = \"16385:1\" lies outside the worksheet"));
    form->cmdSave_Click();
    EXPECT_EQ(services.boxes.Count(), 1) << "no question before the refusal";
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Invalid template setting..."));
    EXPECT_TRUE(services.boxes.Last().text.contains(
        QStringLiteral(" - PartInsertionRow = 1048577 lies outside the worksheet (rows 1 to 1048576).")));
    // The valid change to the additional rows is held back as well, since the refusal stops the
    // whole Save.
    EXPECT_EQ(Snapshot(), before) << "nothing stored";
}

} // namespace
} // namespace korvane
