// The part browser window on its headless logic: load and activation, the layout, the selection
// and its side panel, the grid's events, the menus, the associated projects, the volume report
// and closing.

#include "BrowserWindowFixture.h"

#include "browser/PartBrowserState.h"
#include "browser/ProjectPartsCheckApi.h"
#include "browser/AssociatedProjectsApi.h"
#include "browser/basBrowserPrefs.h"
#include "browser/frmDataSheets.h"
#include "common/Folders.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/workbook/Workbook.h"
#include "database/Preferences.h"

#include <QFile>

namespace korvane {
namespace {

using test::BrowserWindowFixture;

// The parts-versus-library window as the browser drives it: records its calls.
class FakePartsCheck : public Form, public ProjectPartsCheckApi {
public:
    // Holds the list by reference, so the test's list has to outlive the calls made on this
    // window.
    explicit FakePartsCheck(QStringList& calls) : Form(QStringLiteral("frmProjectPartsCheck")), m_calls(calls) {}
    // Writes one call as one line, for example "frmPartFinder 8 pb RES-22K [Amp]". A missing
    // caller appears as a dash, and the brackets keep an empty project text visible as [].
    void ShowProjectsUsingPart(Form* caller, long projectId, const QString& callerTag, const QString& partType,
                               const QString& projectText) override
    {
        m_calls << QStringLiteral("%1 %2 %3 %4 [%5]")
                       .arg(caller ? caller->Name() : QStringLiteral("-"))
                       .arg(projectId)
                       .arg(callerTag, partType, projectText);
        // Becoming visible matters to the browser, which refreshes the parts check on a new
        // selection while that window is loaded and visible.
        Show();
    }
    void ClearSelectedProject() override { m_calls << QStringLiteral("clear"); }

private:
    QStringList& m_calls;
};

// Adds nothing to the shared fixture; the separate type gives the suite its name.
class PartBrowserWindow : public BrowserWindowFixture {};

TEST_F(PartBrowserWindow, LoadReadsTheRunFlagsAndTheSizeAndTicksMinimizeOnAdd)
{
    // Preferences and registry values have to be in place before OpenBrowser, because the load
    // copies them into the run state and the window. The Dx flag is left unset and has to stay
    // false.
    ASSERT_TRUE(SetPrefBool(QStringLiteral("UseVolumes"), true));
    ASSERT_TRUE(SetPrefBool(QStringLiteral("AttrTables"), true));
    SaveRegSetting(QStringLiteral("MinimizeOnAdd"), QStringLiteral("True"));
    SaveRegSetting(QStringLiteral("PartFinderSize"), QStringLiteral("12000:9000"));
    OpenBrowser();
    const RunState& run = CurrentRun();
    EXPECT_TRUE(run.blnUseVolumes);
    EXPECT_TRUE(run.blnAttrTables);
    EXPECT_FALSE(run.blnDxTables);
    EXPECT_TRUE(run.strDebugLogPath.endsWith(QStringLiteral("/kRVDebugLog.txt")));
    EXPECT_TRUE(browser->AdoConnection.isOpen());
    EXPECT_EQ(browser->Width, 12000);
    EXPECT_EQ(browser->Height, 9000);
    EXPECT_TRUE(browser->chkMinimize);
    EXPECT_EQ(GetRegSetting(QStringLiteral("MinimizeOnAdd")), QStringLiteral("True"));
    EXPECT_TRUE(browser->blnSortAsc);
    EXPECT_EQ(browser->lngRecCount, 4);
    // The activation after the load: the datasheet state and the volume menu.
    EXPECT_TRUE(browser->blnIsActivated());
    EXPECT_EQ(run.strUrlAttributeName, QStringLiteral("Datasheet"));
    // Follows the UseVolumes preference set above.
    EXPECT_TRUE(browser->mnuExcelReportVolEnabled);
    EXPECT_TRUE(services.boxes.Shown().isEmpty());
}

TEST_F(PartBrowserWindow, TheStoredSizeIsRestoredAsFarAsItReads)
{
    OpenBrowser();
    const struct {
        const char* stored;
        int width;
        int height;
    } cases[] = {
        {"", 10665, 7485},        // missing: the design size
        {"12000:9000", 12000, 9000},
        {"12000", 12000, 7485},   // one number sets the width only
        {"wide:9000", 10665, 7485}, // a first part that is no number leaves the size
        {"12000:high", 12000, 7485},
    };
    for (const auto& c : cases) {
        // Back to the design size before each load, so that a size read in one case cannot pass
        // for the result of the next.
        browser->Width = frmPartFinder::kDesignWidth;
        browser->Height = frmPartFinder::kDesignHeight;
        SaveRegSetting(QStringLiteral("PartFinderSize"), QLatin1String(c.stored));
        // Runs the load again on the open window, which is enough to read the stored size anew.
        browser->LoadForm();
        EXPECT_EQ(browser->Width, c.width) << c.stored;
        EXPECT_EQ(browser->Height, c.height) << c.stored;
        // A value that reads only in part is replaced by the size in use: "12000:high" becomes
        // "12000:7485", and "wide:9000" becomes "10665:7485", since a bad width also stops the
        // height from being read.
        EXPECT_EQ(GetRegSetting(QStringLiteral("PartFinderSize")), QStringLiteral("%1:%2").arg(c.width).arg(c.height))
            << "written back";
    }
}

TEST_F(PartBrowserWindow, AFailingLoadStepShowsTheProblemAndTheWindowStillOpens)
{
    // Takes away the table the load reads its preferences from, so that a step fails in the middle
    // of the load.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_Preferences")));
    OpenBrowser();
    ASSERT_FALSE(services.boxes.Shown().isEmpty());
    // Only the start is compared, because the text of the actual problem follows it.
    EXPECT_TRUE(services.boxes.Shown().first().text.startsWith(QStringLiteral("Problem in launching the tool: ")));
    EXPECT_TRUE(browser->Visible());
}

TEST_F(PartBrowserWindow, ActivationRefreshesOnlyWhenAskedAndNotAfterAProjectWasChosen)
{
    OpenBrowser();
    // Inserted behind the browser's back: the grid goes on showing four rows until a search really
    // runs.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily) VALUES ('NEW', 'RES')")));
    // Any refresh has to drop this filter, including the first one, which does not search.
    browser->arrColFilters = {{QStringLiteral("Decal"), QStringLiteral("so8")}};
    // The first refresh after the load only clears blnOnLoad.
    ASSERT_TRUE(browser->blnOnLoad);
    browser->blnRefreshOnActivate = true;
    browser->Form_Activate();
    EXPECT_FALSE(browser->blnOnLoad);
    EXPECT_FALSE(browser->blnRefreshOnActivate);
    EXPECT_TRUE(browser->arrColFilters.isEmpty());
    // Still 4 although the table holds five part types: the request was used up and the filters
    // were emptied, but no search ran.
    EXPECT_EQ(browser->lngRecCount, 4);
    browser->blnRefreshOnActivate = true;
    browser->Form_Activate();
    // blnOnLoad is down by now, so the same request searches and finds the new part type.
    EXPECT_EQ(browser->lngRecCount, 5);

    // After a project was chosen the activation does nothing.
    CurrentRun().strUrlAttributeName.clear();
    // With this flag set the activation returns early. The request stays pending, and the
    // attribute name emptied above is not filled in again.
    browser->blnFromProjects = true;
    browser->blnRefreshOnActivate = true;
    browser->Form_Activate();
    EXPECT_TRUE(browser->blnRefreshOnActivate);
    EXPECT_TRUE(CurrentRun().strUrlAttributeName.isEmpty());
}

TEST_F(PartBrowserWindow, TheControlsFollowTheSizeOnlyAboveItsLimits)
{
    OpenBrowser();
    // Each of these two calls is large enough in one direction only, and neither moves anything:
    // width and height both have to pass their limits.
    browser->Form_Resize(7000, 9000);
    browser->Form_Resize(12000, 3000);
    EXPECT_EQ(browser->DGWidth, 6015);
    EXPECT_EQ(browser->DGHeight, 1875);
    EXPECT_EQ(browser->PicturesLeft, 6600);
    // Both directions pass now. The grid gets 12000 - 2800 = 9200 in width and 9000 - 2400 = 6600
    // in height.
    browser->Form_Resize(12000, 9000);
    EXPECT_EQ(browser->DGHeight, 6600);
    EXPECT_EQ(browser->DGWidth, 9200);
    EXPECT_EQ(browser->PicturesLeft, 9500);
    EXPECT_EQ(browser->cmdAddLeft, 10600);
    EXPECT_EQ(browser->cmdEditLeft, 12000 - 1095 - 50 - 1400);
    // This gives 9000 - 2600 - 4350 = 2050.
    EXPECT_EQ(browser->dgProjectsHeight, 9000 - 2600 - 2 * 2175);
    // The projects grid keeps its height when the space left is 100 twips or less.
    browser->Form_Resize(12000, 7000);
    // The same sum for a height of 7000 leaves 50, which is under the limit, so the 2050 from the
    // previous size stays.
    EXPECT_EQ(browser->dgProjectsHeight, 9000 - 2600 - 2 * 2175);
}

TEST_F(PartBrowserWindow, SelectionFillsTheSidePanelAndShowsTheFirstDecal)
{
    OpenBrowser();
    // RES-10K comes last because the check after the loop reads the search string that its
    // selection leaves behind.
    const struct {
        const char* partType;
        const char* decal;
    } cases[] = {{"74HC00", "No decal"}, {"RES-22K", "SO8"}, {"RES-10K", "SO8"}};
    for (const auto& c : cases) {
        Select(QLatin1String(c.partType), QStringLiteral("Decal"));
        EXPECT_EQ(browser->txbPCBdecal, QLatin1String(c.decal)) << c.partType;
        EXPECT_EQ(browser->txbPtyp, QLatin1String(c.partType));
        EXPECT_EQ(browser->strSelP, QLatin1String(c.partType));
        EXPECT_EQ(browser->strSelectedColumn, QStringLiteral("Decal"));
        EXPECT_EQ(browser->lblFilt, QStringLiteral("Type string for Decal"));
        EXPECT_TRUE(browser->cmdEditEnabled);
    }
    // The search string takes the whole cell, while the side panel shows the part before the
    // colon, SO8.
    EXPECT_EQ(browser->txbSearchString, QStringLiteral("SO8:DIP8")) << "the cell's text";
    // Without PADS Logic the caption says so; the pictures are empty and say why.
    EXPECT_EQ(browser->Caption, QStringLiteral("Part Browser - No Logic session detected..."));
    EXPECT_EQ(browser->Picture1D.pixelColor(5, 5), QColor(0, 128, 128));
    EXPECT_EQ(browser->PictureProblem, QStringLiteral("No picture: PADS Logic is not running."));
}

TEST_F(PartBrowserWindow, TheDatasheetButtonFollowsTheLinksOfTheSelectedPartType)
{
    OpenBrowser();
    Select(QStringLiteral("RES-10K"));
    EXPECT_TRUE(browser->cmdOpenDataSheetEnabled);
    EXPECT_EQ(CurrentRun().DatasheetLink, QStringLiteral("https://example.com/res.pdf"));
    browser->cmdOpenDataSheet_Click();
    // A single link is opened directly, without the datasheet window.
    EXPECT_EQ(services.desktop.Opened(), QStringList{"https://example.com/res.pdf"});

    // Two links: the datasheet window receives the value as read and is shown instead.
    Select(QStringLiteral("RES-22K"));
    EXPECT_TRUE(browser->cmdOpenDataSheetEnabled);
    // The selection alone has already loaded this window, before the button is clicked. The cast
    // gives null if the name belongs to another type of window.
    auto* sheets = dynamic_cast<frmDataSheets*>(registry.Find(QStringLiteral("frmDataSheets")));
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(sheets->lstDatasheets.Count(), 2);
    browser->cmdOpenDataSheet_Click();
    EXPECT_TRUE(sheets->Visible());
    // Still the one link from RES-10K: with two links the button shows the list and opens nothing
    // itself.
    EXPECT_EQ(services.desktop.Opened().size(), 1);

    // An empty value, or none, disables it; an empty part type leaves it as it was.
    Select(QStringLiteral("CONN2"));
    EXPECT_FALSE(browser->cmdOpenDataSheetEnabled);
    // Enables the button again after CONN2, so that the last check can tell "left as it was" from
    // "disabled".
    Select(QStringLiteral("RES-10K"));
    browser->DG.SetCurrentCell(0, 0);
    // An index beyond the last column makes the row read as having no part type.
    browser->lngPtypeColID = 99; // a row without a part type
    browser->DG_RowColChange();
    EXPECT_TRUE(browser->strSelP.isEmpty());
    EXPECT_FALSE(browser->cmdEditEnabled);
    EXPECT_TRUE(browser->cmdOpenDataSheetEnabled);
}

TEST_F(PartBrowserWindow, ThePartEditorFollowsOnlyWhileVisibleAndEditOpensIt)
{
    OpenBrowser();
    Select(QStringLiteral("RES-22K"));
    // Selecting a part type does not load the editor; Edit does.
    EXPECT_EQ(registry.Find(QStringLiteral("frmPartEditor")), nullptr);
    Select(QStringLiteral("RES-10K"), QStringLiteral("Decal"));
    browser->cmdEdit_Click();
    auto* editor = dynamic_cast<frmPartEditor*>(registry.Find(QStringLiteral("frmPartEditor")));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Visible());
    // Edit leaves the browser open beside the editor, so that further selections can drive it.
    EXPECT_TRUE(browser->Visible());
    EXPECT_EQ(editor->frmCaller.data(), browser);
    EXPECT_EQ(editor->strSelP, QStringLiteral("RES-10K"));
    EXPECT_EQ(editor->txbAttrNm, QStringLiteral("Decal")) << "the selected column's item";
    Select(QStringLiteral("74HC00"));
    EXPECT_EQ(editor->strSelP, QStringLiteral("74HC00"));
    editor->Hide();
    Select(QStringLiteral("CONN2"));
    // A hidden editor is still loaded but no longer follows, so it keeps the part type it showed
    // last.
    EXPECT_EQ(editor->strSelP, QStringLiteral("74HC00"));
}

TEST_F(PartBrowserWindow, HeaderClicksSortAndShiftOnlySelectsTheColumn)
{
    OpenBrowser();
    // Looked up by name, because the positions depend on the column set.
    const int parttype = static_cast<int>(browser->strColNames.indexOf(QStringLiteral("Parttype")));
    const int decal = static_cast<int>(browser->strColNames.indexOf(QStringLiteral("Decal")));
    const struct {
        int column;
        bool shift;
        bool ascending;
        const char* first;
    } clicks[] = {
        {0, false, false, "CONN2"},          // column 0 is intSortCol at first: the key order reverses
        {parttype, false, true, "74HC00"},   // a new column sorts ascending
        {parttype, false, false, "RES-22K"}, // the same column reverses
        {decal, true, false, "RES-22K"},     // Shift held: the column is selected, nothing sorted
        {decal, false, true, "74HC00"},      // "" first
    };
    // The clicks build on one another: each starts from the sort column and direction the previous
    // one left, so they cannot be reordered.
    for (const auto& c : clicks) {
        // The shift state comes from the key event and not from the click, so it has to be set
        // before each click; 0 clears it.
        browser->DG_KeyDown(c.shift ? 1 : 0);
        browser->DG_HeadClick(c.column);
        // The clicked column becomes the selected one with or without Shift.
        EXPECT_EQ(browser->strSelectedColumn, browser->strColNames.value(c.column));
        EXPECT_EQ(browser->blnSortAsc, c.ascending) << c.column;
        EXPECT_EQ(browser->DG.Text(0, browser->lngPtypeColID), QLatin1String(c.first)) << c.column;
    }
    browser->DG_KeyUp(0);
    EXPECT_FALSE(browser->bShift);
    browser->DG_KeyDown(1 | 2);
    EXPECT_FALSE(browser->bShift) << "Shift with Ctrl is no Shift alone";
}

TEST_F(PartBrowserWindow, AColumnResizeWritesTheWidthsOfTheColumnSetInUse)
{
    OpenBrowser();
    const QString defaults = BrowserWidthsFile(QStringLiteral("default"));
    const QString res = BrowserWidthsFile(QStringLiteral("RES"));
    // Files left from earlier would make the existence checks below pass without a write.
    QFile::remove(defaults);
    QFile::remove(res);
    browser->DG_ColResize(1, 2000);
    EXPECT_TRUE(browser->blnColWidths);
    ASSERT_TRUE(QFile::exists(defaults));
    QList<double> widths;
    ASSERT_TRUE(ReadFileToDblArray(defaults, widths));
    // One resize writes the widths of all the columns, not just the one that changed; the hidden
    // ID column is written as 0.
    ASSERT_EQ(widths.size(), browser->DG.Columns());
    EXPECT_EQ(widths[0], 0);
    EXPECT_EQ(widths[1], 2000);
    EXPECT_EQ(ReadTextFileToArray(defaults).value(1), QStringLiteral(" 2000 ")) << "as the print statement wrote it";

    browser->cboFamilyfilter = QStringLiteral("RES");
    // Choosing the family switches the column set, and with it the file that the next resize
    // writes to.
    browser->cboFamilyfilter_Click();
    browser->DG_ColResize(1, 1800);
    EXPECT_TRUE(QFile::exists(res));
    QFile::remove(defaults);
    QFile::remove(res);
}

TEST_F(PartBrowserWindow, ShowProjectsListsTheVersionsUsingThePartTypeAndAChoiceOpensThePartsCheck)
{
    // RES-10K is used in version A only and RES-22K in both, which gives one case with a single
    // project row and one with two.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO QX_MG_design_table (ID, DesignProject_name, DesignVersion) VALUES (7, 'Amp', 'A'), (8, 'Amp', 'B');"
        "INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, Parttype) VALUES"
        " (7, 'R1', 'RES-10K'), (7, 'R2', 'RES-22K'), (8, 'R1', 'RES-22K')")));
    SetShowProjects(true);
    QStringList calls;
    FakePartsCheck* check = nullptr;
    // Stands in for the real window. The lambda captures this test's locals by reference, so it
    // must not be called after the test has ended.
    SetWindowOpener(QStringLiteral("frmProjectPartsCheck"), [&] {
        check = new FakePartsCheck(calls);
        Windows().Load(check);
        return static_cast<Form*>(check);
    });
    OpenBrowser();
    EXPECT_TRUE(browser->dgProjectsVisible);
    Select(QStringLiteral("RES-10K"));
    ASSERT_EQ(browser->dgProjects.Rows(), 1);
    EXPECT_EQ(browser->lngSelProjID, 7) << "the only version";
    EXPECT_TRUE(browser->dgProjects.ColumnHidden(2));
    // Integer division: 2295 / 2 is 1147, less 300 gives 847.
    EXPECT_EQ(browser->dgProjects.ColumnWidth(0), 2295 / 2 - 300);
    Select(QStringLiteral("RES-22K"));
    EXPECT_EQ(browser->dgProjects.Rows(), 2);
    // The browser takes over a project by itself only when there is a single one. With two rows
    // the 7 from RES-10K stays until the user chooses.
    EXPECT_EQ(browser->lngSelProjID, 7) << "two versions keep it";
    EXPECT_TRUE(calls.isEmpty()) << "the parts check is not loaded";

    // Row 1 is version B, with the ID 8.
    browser->dgProjects_SelChange(1);
    EXPECT_EQ(browser->lngSelProjID, 8);
    EXPECT_EQ(browser->strSelProject, QStringLiteral("Amp"));
    // Keeps the next activation from refreshing or reading anything, as the activation test shows.
    EXPECT_TRUE(browser->blnFromProjects);
    EXPECT_EQ(calls, QStringList{"frmPartFinder 8 pb RES-22K [Amp]"});

    // With the parts check loaded and visible, a new selection refreshes it with "pbdg".
    Select(QStringLiteral("RES-10K"));
    EXPECT_FALSE(browser->blnFromProjects);
    // The first entry is the choice made above. The new selection first clears the chosen project
    // and then asks for project 7, the only one using RES-10K, with an empty project text.
    EXPECT_EQ(calls.mid(1), (QStringList{"clear", "frmPartFinder 7 pbdg RES-10K []"}));

    // An empty part type hides the grid.
    browser->ShowAssocProjects(QString());
    EXPECT_FALSE(browser->dgProjectsVisible);
    SetShowProjects(false);
    // With the setting switched off, an activation does not bring the hidden grid back.
    browser->Form_Activate();
    EXPECT_FALSE(browser->dgProjectsVisible);
}

TEST_F(PartBrowserWindow, TheMenusOpenTheirWindows)
{
    OpenBrowser();
    // Setup: the settings window with this caller, the browser hidden.
    Form* settings = nullptr;
    // A plain Form with the expected name is enough here, because the menu's effect is checked on
    // the caller and on visibility.
    SetWindowOpener(QStringLiteral("frmPartBrowserSettings"), [&] {
        settings = Windows().Load(new Form(QStringLiteral("frmPartBrowserSettings")));
        return settings;
    });
    browser->mnuSetup_Click();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->frmCaller.data(), browser);
    EXPECT_TRUE(settings->Visible());
    EXPECT_FALSE(browser->Visible());
    // Setup has hidden the browser, and the checks below need it visible again.
    browser->Show();

    // Affected Projects: nothing without a part type.
    int whereUsedOpened = 0;
    SetWindowOpener(QStringLiteral("frmAssociatedProjects"), [&] {
        ++whereUsedOpened;
        return Windows().Load(new Form(QStringLiteral("frmAssociatedProjects")));
    });
    // The menu takes its part type from this field, so emptying it has to keep the window from
    // opening.
    browser->txbPtyp.clear();
    browser->mnuAffectedProjects_Click();
    EXPECT_EQ(whereUsedOpened, 0);

    // Find by any attribute and the decal browser are only shown.
    browser->mnuFindByAny_Click();
    Form* finder = registry.Find(QStringLiteral("frmFindByAnyAttribute"));
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->Visible());
    // Unlike Setup, this menu leaves the browser on screen.
    EXPECT_TRUE(browser->Visible());

    // Setup on a back end without part types says so.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM Parttypes")));
    browser->mnuSetup_Click();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No parts loaded in current database. Please load parts and retry."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No parts?"));
    // The part types are checked before the browser is hidden, so a refusal leaves the user with a
    // window.
    EXPECT_TRUE(browser->Visible());
}

TEST_F(PartBrowserWindow, MainReturnsToTheMainWindowWhichSkipsItsDispatch)
{
    OpenBrowser();
    // Hidden first, so that its being visible later is the work of the menu.
    main->Hide();
    browser->mnuMain_Click();
    EXPECT_TRUE(main->blnSkip);
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(registry.Find(QStringLiteral("frmPartFinder")), nullptr);
    // Leaving through the menu unloads the browser but lets the program go on.
    EXPECT_FALSE(registry.RunEnded());
}

TEST_F(PartBrowserWindow, TheVolumeReportAsksAndWritesTheRowsWithAVolume)
{
    ASSERT_TRUE(SetPrefBool(QStringLiteral("UseVolumes"), true));
    // Three part types remain, with the quantities 100, 0 and 20. A quantity of 0 does not count
    // as a volume, so the question has to speak of two.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "DELETE FROM Parttypes WHERE QX_ID = 4;"
        "INSERT INTO tblPartQtys (pTyp, Qty) VALUES ('RES-10K', 100), ('RES-22K', 0), ('74HC00', 20)")));
    OpenBrowser();
    ASSERT_EQ(browser->lngRecCount, 3);
    services.boxes.Expect(MsgAnswer::No, QStringLiteral("2 parttypes with volume. Do you want the listing in Excel?"));
    browser->mnuExcelReportVol_Click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Parttype volume report"));
    // Answering No ends the report before any workbook is opened.
    EXPECT_TRUE(services.desktop.Opened().isEmpty());

    services.boxes.Expect(MsgAnswer::Yes);
    browser->mnuExcelReportVol_Click();
    ASSERT_EQ(services.desktop.Opened().size(), 1);
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(services.desktop.Opened().first(), error)) << error.toStdString();
    // Reads one row more than the report should have: the header, two part types and a fourth row
    // that has to be empty.
    const QList<QStringList> rows = book.activeSheet()->texts(1, 1, 4, browser->DG.Columns());
    EXPECT_EQ(rows[0].first(), QString()) << "QX_ID has no header";
    EXPECT_TRUE(rows[0].contains(QStringLiteral("Parttype")));
    // The sheet is read from its first column into zero-based lists, so the grid's column index
    // fits unchanged.
    EXPECT_EQ(rows[1].value(browser->lngPtypeColID), QStringLiteral("74HC00"));
    EXPECT_EQ(rows[2].value(browser->lngPtypeColID), QStringLiteral("RES-10K"));
    EXPECT_TRUE(rows[3].join(QString()).isEmpty()) << "three rows";
}

TEST_F(PartBrowserWindow, ClosingReturnsToTheCallerOrEndsTheRun)
{
    OpenBrowser(true);
    main->Hide();
    // Differs from the design width, so the stored size shows what the window had on closing and
    // not what it was loaded with.
    browser->Width = 11000;
    registry.Unload(browser);
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(GetRegSetting(QStringLiteral("PartFinderSize")), QStringLiteral("11000:7485"));
    EXPECT_FALSE(registry.RunEnded());

    // Opened by the command line (blnNoEnd false): closing ends the program.
    OpenBrowser(false);
    registry.Unload(browser);
    EXPECT_TRUE(registry.RunEnded());
}

TEST_F(PartBrowserWindow, ClosingAWindowOfACommandLineRunUnloadsEveryWindow)
{
    OpenBrowser(true);
    // Outweighs the argument passed to OpenBrowser, with which closing would otherwise return to
    // the main window.
    main->blnFrCmdline = true;
    registry.Unload(browser);
    EXPECT_TRUE(registry.Forms().isEmpty());
    EXPECT_TRUE(registry.RunEnded());
}

TEST_F(PartBrowserWindow, AnActivationThatCannotReadTheDatasheetStateSaysSo)
{
    OpenBrowser();
    // Dropped after the load, so that the failure belongs to the activation and not to opening the
    // window.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_urlpaths")));
    browser->Form_Activate();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Problem in launching tool..."));
    // The failed read does not undo the activation; the window still counts as active.
    EXPECT_TRUE(browser->blnIsActivated());
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

TEST_F(PartBrowserWindow, TheRunsBrowserStateAnswersForTheLoadedWindowOnly)
{
    // No browser is loaded yet, so the state answers false, and the three calls that follow have
    // to pass without a window to act on.
    EXPECT_FALSE(RunPartBrowserState().blnIsActivated());
    SetPartBrowserNoEnd(true);
    SetPartBrowserRefreshOnActivate(true);
    RunPartBrowserState().ReleaseAdoRs();
    OpenBrowser(true);
    EXPECT_TRUE(RunPartBrowserState().blnIsActivated());
    SetPartBrowserNoEnd(false);
    // With a window loaded, the same setters reach its fields.
    EXPECT_FALSE(browser->blnNoEnd);
    SetPartBrowserRefreshOnActivate(true);
    EXPECT_TRUE(browser->blnRefreshOnActivate);
    RunPartBrowserState().ReleaseAdoRs();
    // Releasing the records empties the grid while the window itself stays loaded.
    EXPECT_EQ(browser->DG.Rows(), 0);
}

} // namespace
} // namespace korvane
