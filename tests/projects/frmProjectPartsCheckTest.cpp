/*
 * Checks the window that finds part types missing from the library and the projects that use a
 * given part. Choosing a part type fills the project grid, choosing a project sets lprojID and
 * fills the designators, and clicking a designator can open the design in PADS. Other windows
 * enter halfway along this path through ProjectPartsCheckApi, with a part and a version already
 * given. A visible project browser follows the choice.
 */
#include "projects/frmProjectPartsCheck.h"

#include "ActingMessageBox.h"
#include "PartUseFixture.h"
#include "common/Folders.h"
#include "pads/sim/PadsSession.h"
#include "projects/frmProjectBrowser.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

namespace korvane {
namespace {

// Combines the part-use data with a private registry and a PADS session. Form_Load is called by
// hand in SetUp, so the missing part types are already listed when a test begins.
class frmProjectPartsCheckTest : public test::PartUseFixture {
protected:
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    frmProjectPartsCheck* check = nullptr;
    test::ActingMessageBox boxes;
    PadsSession session;

    void SetUp() override
    {
        PartUseFixture::SetUp();
        ResetSession();
        previous = SetWindowRegistry(&registry);
        check = new frmProjectPartsCheck(Services{});
        registry.Load(check);
        check->Form_Load();
        check->Show();
    }
    void TearDown() override
    {
        registry.Unload(check);
        SetWindowRegistry(previous);
        ResetSession();
        // An answer left over means that an expected box did not appear.
        EXPECT_EQ(boxes.Pending(), 0);
        PartUseFixture::TearDown();
    }
    // The session state is kept in files, so it has to be removed on both sides of a test;
    // otherwise a Logic left running would change the "No Logic?" case.
    void ResetSession()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }
    // Finds a part type in the grid as it was last loaded, so a type inserted later needs
    // LoadMissingPtypes first. If it is not found, the failure is recorded and -1 returned, and
    // the test goes on.
    int RowOf(const QString& partType) const
    {
        for (int r = 0; r < check->DGProjParts.rows.size(); ++r)
            if (check->DGProjParts.rows.at(r).value(0).toString() == partType)
                return r;
        ADD_FAILURE() << partType.toStdString() << " is not listed";
        return -1;
    }
    // The shown texts with their " =V" ending, as in "R2 =V", so the tests compare the mark as
    // well as the designator.
    QStringList Refdes() const
    {
        QStringList out;
        for (const ListViewItem& item : check->lstRefdes.Items())
            out << item.Text;
        return out;
    }
    QStringList Projects() const
    {
        QStringList out;
        for (const QVariantList& row : check->DGProj.rows)
            out << row.value(0).toString();
        return out;
    }
    // Registers a project browser for the check window to find. It is loaded even when hidden,
    // because the tests tell a hidden browser from a visible one.
    frmProjectBrowser* Browser(bool visible)
    {
        auto* browser = new frmProjectBrowser(Services{});
        registry.Load(browser);
        browser->SetVisible(visible);
        return browser;
    }
    // Sets the selection of every row, so that just the matching one stays selected, and then
    // calls the click handler. The text must be the full one, "R3 =V" and not "R3".
    void ClickRefdes(const QString& text)
    {
        for (int r = 0; r < check->lstRefdes.Count(); ++r)
            check->lstRefdes.SetSelected(r, check->lstRefdes.Item(r).Text == text);
        check->lstRefdes_Click();
    }
    // Starts a program from the test's own folder. Its assertion ends only this helper when it
    // fails.
    void Run(PadsApp app)
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath("pads");
        ASSERT_TRUE(session.Start(app, options).ok);
    }
};

TEST_F(frmProjectPartsCheckTest, LoadListsTheMissingPartTypes)
{
    EXPECT_EQ(check->Caption(), "Project parts vs Library");
    ASSERT_EQ(check->DGProjParts.rows.size(), 2);
    EXPECT_EQ(check->DGProjParts.rows.at(0).value(0).toString(), "MISS-A");
    EXPECT_EQ(check->DGProjParts.rows.at(1).value(0).toString(), "SUB-X");
    EXPECT_EQ(check->DGProj.columns, (QStringList{"Project Name", "Rev"}));
    EXPECT_FALSE(check->IsBusy());

    // Without the view and the table the query cannot run, which forces the error box.
    backend.ExecScript("DROP VIEW qryQtyVsubst; DROP TABLE QX_MG_AVnames;");
    boxes.Expect(MsgAnswer::OK);
    check->LoadMissingPtypes();
    ASSERT_EQ(boxes.shown.size(), 1);
    // Only the frame of the text is compared: the error number 1 at the start and the bracket at
    // the end. The wording in between is the database's own.
    EXPECT_TRUE(boxes.shown.first().text.startsWith("Error in checking parts vs library ( 1 "));
    EXPECT_TRUE(boxes.shown.first().text.endsWith(" )"));
    EXPECT_EQ(boxes.shown.first().title, "kRV:");
    // The busy state must also be cleared on the error path, or the window would stay blocked.
    EXPECT_FALSE(check->IsBusy());
}

TEST_F(frmProjectPartsCheckTest, ChoosingAMissingPartType)
{
    // One version: chosen at once.
    check->DGProjParts_RowColChange(RowOf("SUB-X"));
    EXPECT_EQ(check->sPtyp, "SUB-X");
    EXPECT_EQ(check->txbPart, "SUB-X");
    EXPECT_EQ(check->lprojID, ids["P1"]);
    EXPECT_EQ(check->txbSelectedProject, "P1");
    EXPECT_TRUE(check->cmdOpenProjectEnabled);
    EXPECT_EQ(Refdes(), QStringList{"R2 =V"});
    // The third column gets no width, so it takes no room beside the name and the revision.
    EXPECT_EQ(check->DGProjWidths.value(2), 0);

    // Several: none until a row is chosen.
    check->DGProjParts_RowColChange(RowOf("MISS-A"));
    EXPECT_EQ(Projects(), (QStringList{"P1", "P2", "P3"}));
    // -1 stands for no version chosen, which also keeps the open button off.
    EXPECT_EQ(check->lprojID, -1);
    EXPECT_FALSE(check->cmdOpenProjectEnabled);
    EXPECT_TRUE(Refdes().isEmpty());
    // Row 1 of P1, P2, P3 is P2.
    check->DGProj_RowColChange(1);
    EXPECT_EQ(check->lprojID, ids["P2"]);
    EXPECT_EQ(check->txbSelectedProject, "P2");
    EXPECT_TRUE(check->cmdOpenProjectEnabled);
    EXPECT_EQ(Refdes(), QStringList{"R5"});
    EXPECT_EQ(check->sCaller, "proj");

    // None: the two empty columns.
    backend.Exec("INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, Parttype) VALUES (999, 'X1', 'ORPHAN')");
    // The inserted part belongs to a version that does not exist. The list is read again so that
    // RowOf can find it.
    check->LoadMissingPtypes();
    check->DGProjParts_RowColChange(RowOf("ORPHAN"));
    EXPECT_EQ(check->DGProj.columns, (QStringList{"ProjNm", "Rev"}));
    EXPECT_TRUE(check->DGProj.rows.isEmpty());
    EXPECT_FALSE(check->cmdOpenProjectEnabled);
    EXPECT_TRUE(Refdes().isEmpty());
}

TEST_F(frmProjectPartsCheckTest, DesignatorsOwnSubstitutedAndBoth)
{
    // Sets the part type directly, since PX is not among the missing ones and has no row to
    // choose.
    check->sPtyp = "PX";
    check->PartSelect();
    EXPECT_EQ(Refdes(), (QStringList{"R1", "R3 =V", "R2 =V"}));
    // Nothing may be selected in advance, as a selected designator is what a click opens.
    for (const ListViewItem& item : check->lstRefdes.Items())
        EXPECT_FALSE(item.Selected);
}

TEST_F(frmProjectPartsCheckTest, AVisibleProjectBrowserFollowsTheChoice)
{
    // SUB-X is used in one version only, so the browser is narrowed to that project and revision
    // at once.
    frmProjectBrowser* browser = Browser(true);
    check->DGProjParts_RowColChange(RowOf("SUB-X"));
    ASSERT_EQ(browser->DGProj.rows.size(), 1);
    EXPECT_EQ(browser->DGProj.rows.first().value(0).toString(), "P1");
    ASSERT_EQ(browser->DGRev.rows.size(), 1);
    EXPECT_EQ(browser->DGRev.rows.first().value(1).toInt(), ids["P1"]);

    // The browser stays loaded while hidden, so this shows that being visible decides and not
    // being registered.
    browser->Hide();
    check->DGProjParts_RowColChange(RowOf("MISS-A"));
    check->DGProj_RowColChange(1);
    EXPECT_EQ(browser->DGProj.rows.first().value(0).toString(), "P1") << "a hidden browser does not follow";
}

TEST_F(frmProjectPartsCheckTest, ThePartBrowsersHandOver)
{
    auto* caller = new Form("frmPartFinder");
    registry.Load(caller);
    // Called through the interface, as the part browsers do. The window is hidden first, so it
    // starts from the state they may find it in.
    ProjectPartsCheckApi* api = check;
    check->Hide();
    api->ShowProjectsUsingPart(caller, ids["P2"], "pb", "MISS-A", "given");
    EXPECT_EQ(check->Caption(), "Projects using part");
    EXPECT_FALSE(check->DGProjPartsVisible);
    EXPECT_FALSE(check->Label3Visible);
    EXPECT_EQ(check->frmCaller, caller);
    // MISS-A is used in P1, P2 and P3. Without a given ID none would be chosen; here P2 stays, and
    // its designators are listed.
    EXPECT_EQ(check->lprojID, ids["P2"]) << "several versions: the given ID stays";
    EXPECT_EQ(Refdes(), QStringList{"R5"});
    // Activating the window must not bring back the list of missing part types.
    check->Form_Activate();
    EXPECT_FALSE(check->DGProjPartsVisible);

    // The first choice keeps the given ID and name; the next reads the row.
    check->DGProj_RowColChange(0);
    // Row 0 is P1, yet P2 and "given" remain, because this first choice still counts as the
    // caller's. It sets sCaller to "proj", and so the same choice made again reads the row and
    // gives P1.
    EXPECT_EQ(check->lprojID, ids["P2"]);
    EXPECT_EQ(check->txbSelectedProject, "given");
    EXPECT_EQ(check->sCaller, "proj");
    check->DGProj_RowColChange(0);
    EXPECT_EQ(check->lprojID, ids["P1"]);
    EXPECT_EQ(check->txbSelectedProject, "P1");

    api->ClearSelectedProject();
    EXPECT_TRUE(check->txbSelectedProject.isEmpty());
}

TEST_F(frmProjectPartsCheckTest, TheProjectButtonShowsTheVersionInTheBrowser)
{
    frmProjectBrowser* browser = Browser(false);
    // No version is chosen with 0, so the button must leave the browser hidden.
    check->lprojID = 0;
    check->cmdOpenProject_Click();
    EXPECT_FALSE(browser->Visible());

    check->lprojID = ids["P4"];
    check->cmdOpenProject_Click();
    EXPECT_TRUE(browser->Visible());
    // The name and revision are looked up from the ID, since only lprojID was set.
    EXPECT_EQ(check->sProjpc, "P4");
    EXPECT_EQ(check->sProjpv, "1");
    EXPECT_EQ(browser->txbSelProj, "P4");
    EXPECT_EQ(browser->txbSelRev, "1");
    ASSERT_EQ(browser->DGProj.rows.size(), 1);
    EXPECT_EQ(browser->DGProj.rows.first().value(0).toString(), "P4");
    EXPECT_EQ(browser->DGProj.columns, QStringList{"Project"}) << "headed as the browser's own list, not by the column";
}

TEST_F(frmProjectPartsCheckTest, OpeningTheDesignByDesignator)
{
    const QString sch = jobs + "/a.sch";
    test::WriteBytes(sch, test::ReadBytes(test::FixturePath("projects/a.sch")));
    const QString id = QString::number(ids["P4"]);
    backend.Exec("UPDATE QX_MG_design_table SET DesignFileName = 'a.sch' WHERE ID = " + id);
    check->sPtyp = "PX";
    check->lprojID = ids["P4"];
    // Fills the designator list for the version without a choice in the grid, so that ClickRefdes
    // has rows to select.
    check->DGProjExec(ids["P4"]);

    // Without "Open file by Refdes" a click does nothing.
    Run(PadsApp::Logic);
    ClickRefdes("R1");
    EXPECT_TRUE(session.State(PadsApp::Logic).Document.isEmpty());

    check->chkOpenBoth = true;
    // Opening both files only makes sense on a click, so switching it on also switches on opening
    // by click. Switching it off again leaves that option on.
    check->chkOpenBoth_Click();
    EXPECT_TRUE(check->chkOpenByClick);
    check->chkOpenBoth = false;
    check->chkOpenBoth_Click();
    EXPECT_TRUE(check->chkOpenByClick);

    ClickRefdes("R1");
    EXPECT_EQ(session.State(PadsApp::Logic).Document, sch);
    EXPECT_EQ(session.State(PadsApp::Logic).Selection, QStringList{"R1"});
    EXPECT_EQ(session.State(PadsApp::Logic).ActiveSheet, "Second") << "the sheet of its first gate";

    // The companion board from the same folder; the designator is not on it, which is no failure.
    const QString pcb = jobs + "/a.pcb";
    test::WriteBytes(pcb, test::ReadBytes(test::FixturePath("pads/layout-board.asc")));
    // The board is found through the version's file list, so it needs a row there as well as the
    // file on disk.
    backend.Exec("INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName) VALUES (" + id + ", '/a.pcb')");
    Run(PadsApp::Layout);
    check->chkOpenBoth = true;
    // The " =V" ending is not part of the designator; R3 is what PADS is asked to select.
    ClickRefdes("R3 =V");
    EXPECT_TRUE(session.State(PadsApp::Logic).Selection.isEmpty()) << "cleared; R3 is not on this schematic";
    EXPECT_EQ(session.State(PadsApp::Layout).Document, pcb);
    EXPECT_TRUE(boxes.shown.isEmpty());

    // No session of either kind.
    session.Quit(PadsApp::Logic);
    session.Quit(PadsApp::Layout);
    // chkOpenBoth is still on, so both programs are tried. Each missing one gets its own box,
    // Logic first, and the first does not stop the second.
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK);
    ClickRefdes("R1");
    EXPECT_EQ(boxes.Texts(), (QStringList{"No Logic? | ", "No Layout? | "}));
}

TEST_F(frmProjectPartsCheckTest, ACapitalEndingAndAMissingFile)
{
    // The ending is in capitals, and the file must still be taken for a schematic.
    const QString sch = jobs + "/B.SCH";
    test::WriteBytes(sch, test::ReadBytes(test::FixturePath("projects/a.sch")));
    backend.Exec("UPDATE QX_MG_design_table SET DesignFileName = 'B.SCH' WHERE ID = " + QString::number(ids["P4"]));
    check->sPtyp = "PX";
    check->lprojID = ids["P4"];
    check->DGProjExec(ids["P4"]);
    check->chkOpenByClick = true;
    Run(PadsApp::Logic);
    ClickRefdes("R1");
    EXPECT_EQ(session.State(PadsApp::Logic).Document, sch);

    // Logic keeps running, so the box can only come from the missing file. It names the full path.
    QFile::remove(sch);
    boxes.Expect(MsgAnswer::OK);
    ClickRefdes("R1");
    EXPECT_EQ(boxes.Texts(), QStringList{"File \"" + sch + "\" not available. Could not open. | No file?"});
}

TEST_F(frmProjectPartsCheckTest, Arranging)
{
    // Width and height have separate lower limits: 9000 is raised to 10000, and 2000 is raised to
    // 3000.
    check->Form_Resize(9000, 5000);
    EXPECT_EQ(check->FormWidth, 10000);
    check->Form_Resize(9000, 2000);
    EXPECT_EQ(check->FormHeight, 3000);
    check->Form_Resize(14100, 7600);
    // Fixed margins again: 7600 - 2600 = 5000 for the height and 14100 - 6100 = 8000 for the
    // project grid.
    EXPECT_EQ(check->GridHeight, 5000);
    EXPECT_EQ(check->DGProjWidth, 8000);
    // The two visible columns add up to 7990, 10 less than the grid's 8000, and the third stays at
    // zero.
    EXPECT_EQ(check->DGProjWidths, (QList<int>{5995, 1995, 0}));
    // The designator list and the button share one left edge, 14100 - 1800 = 12300.
    EXPECT_EQ(check->lstRefdesLeft, 12300);
    EXPECT_EQ(check->cmdOpenProjectLeft, 12300);
}

} // namespace
} // namespace korvane
