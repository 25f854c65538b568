/*
 * Runs the project browser window and the inventory export against the database rows that
 * ProjectStoreFixture provides. Fake windows, loaded into a registry of the test's own, append the
 * calls they receive to one shared list, so an expected list checks the order across windows as
 * well as the calls. Tests that choose a project call Refreshlist first, because a choice is a row
 * index into the filled grid. Message boxes are scripted: the answer is queued before the click
 * that opens the box. The inventory tests read the written workbook back from disk and then delete
 * it.
 */
#include "projects/frmProjectBrowser.h"

#include "ProjectStoreFixture.h"
#include "common/MainWindowApi.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedMessageBox.h"

namespace korvane {
namespace {

using test::One;

// The calls every fake window receives, in one list shared by all of them.
QStringList g_calls;

// The empty overrides keep status updates out of g_calls, so an expected list holds the exit call
// and what the other fakes log.
class FakeMain : public Form, public MainWindowApi {
public:
    FakeMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override { g_calls << "Main.cmdExit_Click"; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
};

class FakeInfo : public Form, public frmProjectInfoApi {
public:
    FakeInfo() : Form(QStringLiteral("frmProjectInfo")) {}
    void SelectProject(qint32 id) override { g_calls << QStringLiteral("info.SelectProject %1").arg(id); }
};

class FakePartList : public Form, public frmProjectPartListApi {
public:
    FakePartList() : Form(QStringLiteral("frmProjectPartList")) {}
    void LoadFrDB(qint32 id) override { g_calls << QStringLiteral("list.LoadFrDB %1").arg(id); }
    void SetProjectTexts(const QString& p, const QString& r) override { g_calls << "list.texts " + p + "/" + r; }
};

class FakeVolume : public Form, public frmVolumeBrowserApi {
public:
    FakeVolume() : Form(QStringLiteral("frmVolume")) {}
    void SetVersion(const QString& p, const QString& r, qint32 id) override
    {
        g_calls << QStringLiteral("volume.SetVersion %1/%2 %3").arg(p, r).arg(id);
    }
    void CheckMyItemsVariants() override { g_calls << "volume.Check"; }
    void ShowMyItemsVariants() override { g_calls << "volume.Show"; }
    // The bool is formatted as a number, so the log reads "volume.MainVol 1" or "volume.MainVol
    // 0".
    void SetMainVolEnabled(bool on) override { g_calls << QStringLiteral("volume.MainVol %1").arg(on); }
    void ClearVersion() override { g_calls << "volume.Clear"; }
};

class FakeVariants : public Form, public frmVariantManagerBrowserApi {
public:
    FakeVariants() : Form(QStringLiteral("frmVariantManager")) {}
    void OpenStoredVersion(qint32 id, const QString& p, const QString& r) override
    {
        // The first arg() uses up %1, which leaves %2 and %3 for the names: ID 7 with P2 and A
        // gives "variants.Open 7 P2/A".
        g_calls << QStringLiteral("variants.Open %1 %2/%3").arg(id).arg(p, r);
    }
};

class FakeWriter : public Form, public frmReportWriterBrowserApi {
public:
    FakeWriter() : Form(QStringLiteral("frmReportWriter")) {}
    void SetProjectText(const QString& p) override { g_calls << "writer.project " + p; }
    // An empty revision is logged too, as "writer.revision " with its trailing space, so clearing
    // the text can be told from not setting it.
    void SetRevisionText(const QString& r) override { g_calls << "writer.revision " + r; }
    void UpdVarList() override { g_calls << "writer.UpdVarList"; }
    void OpenProject(const QString& p, const QString& r, qint32 id) override
    {
        g_calls << QStringLiteral("writer.Open %1/%2 %3").arg(p, r).arg(id);
    }
};

// Takes the first column in row order, so comparing the result checks the sorting as well as the
// content. It serves both the project and the revision grid.
QStringList Names(const QueryTable& t)
{
    QStringList out;
    for (const QVariantList& row : t.rows)
        out << row.value(0).toString();
    return out;
}

// Holds one browser with its slow or far-reaching steps replaced by recorders. The registry and
// the main window are process-wide settings, so SetUp swaps in its own and TearDown puts the
// former ones back. Forms are created with new and handed to registry.Load; the tests do not
// delete them.
class frmProjectBrowserTest : public test::ProjectStoreFixture {
protected:
    WindowRegistry registry;
    FakeMain* main = nullptr;
    frmProjectBrowser* browser = nullptr;
    test::ScriptedMessageBox boxes;
    QList<double> waits;
    int volumeUpdates = 0;

    void SetUp() override
    {
        ProjectStoreFixture::SetUp();
        // The list is a global that outlives a test, so entries of the test before would otherwise
        // show up in this one's comparisons.
        g_calls.clear();
        // The registry in place until now is kept for TearDown, because this one is a member and
        // dies with the test object.
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new FakeMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        browser = new frmProjectBrowser(Services{});
        // Records the pause instead of sleeping, so a removal runs at once and its length can
        // still be checked.
        browser->wait = [this](double ms) { waits << ms; };
        // Counts the recalculations and returns a fixed text, which the update menu is later
        // expected to show in its box.
        browser->updatePartVols = [this] { ++volumeUpdates; return QStringLiteral("2 part quantities updated."); };
        registry.Load(browser);
        browser->Show();
    }
    // The globals must be restored here, before the members they point to are destroyed.
    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        ProjectStoreFixture::TearDown();
    }
    // Loads the window and also shows it: a window that is loaded but hidden does not follow the
    // browser's choice.
    template <class W> W* Open()
    {
        auto* w = new W;
        registry.Load(w);
        w->Show();
        return w;
    }
    // Looks the name up in the grid as it is listed now, so a search filter counts: with "ab's",
    // "P1", "P2" listed, "P2" is row 2. A name that is not listed gives -1.
    void Choose(const QString& project)
    {
        browser->DGProj_RowColChange(static_cast<int>(Names(browser->DGProj).indexOf(project)));
    }
    // The choice is held in three places that must agree: the number, its text and the state of
    // the buttons. The project name is left out on purpose of the check, since it stays filled
    // when a project with several revisions is picked.
    void ExpectNothingChosen()
    {
        EXPECT_EQ(browser->lngPID, 0);
        EXPECT_TRUE(browser->txbPID.isEmpty());
        EXPECT_FALSE(browser->versionButtonsEnabled);
    }

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

TEST_F(frmProjectBrowserTest, RefreshSearchAndRevisions)
{
    browser->Refreshlist();
    EXPECT_EQ(browser->DGProj.columns, QStringList{"Project"});
    // In plain byte order 'a' (97) would come after 'P' (80), so "ab's" in front shows that the
    // list is not sorted that way.
    EXPECT_EQ(Names(browser->DGProj), (QStringList{"ab's", "P1", "P2"}));
    EXPECT_TRUE(browser->DGRev.rows.isEmpty());
    ExpectNothingChosen();

    Choose("P1");
    EXPECT_EQ(browser->txbSelProj, "P1");
    // Text order would be 10, 1a, 9. With three revisions to pick from, none is chosen for the
    // user.
    EXPECT_EQ(Names(browser->DGRev), (QStringList{"9", "1a", "10"}));
    ExpectNothingChosen();

    // Setting the field does not run the handler, so the test calls it as the window would. "AB"
    // finding "ab's" shows that the search ignores case.
    browser->txbSearchString = "AB";
    browser->txbSearchString_Change();
    EXPECT_EQ(Names(browser->DGProj), QStringList{"ab's"});
    EXPECT_EQ(Names(browser->DGRev), (QStringList{"9", "1a", "10"})) << "the search leaves the revisions";
    browser->cmdClearF_Click();
    EXPECT_EQ(Names(browser->DGProj), (QStringList{"ab's", "P1", "P2"}));

    // A refresh empties the revisions, and no project stays named over them.
    browser->Refreshlist();
    EXPECT_TRUE(browser->DGRev.rows.isEmpty());
    EXPECT_TRUE(browser->txbSelProj.isEmpty());
    EXPECT_TRUE(browser->strSelectedProject.isEmpty());
    ExpectNothingChosen();
}

TEST_F(frmProjectBrowserTest, OneRevisionIsChosenAndLoadedWindowsFollowInOrder)
{
    // The windows are opened in another order than the one expected below, so the order of the
    // calls is shown to come from the browser and not from the loading.
    Open<FakeVariants>();
    Open<FakeVolume>();
    Open<FakePartList>();
    Open<FakeInfo>();
    auto* hidden = new FakeWriter;   // loaded but not visible: not a follower
    registry.Load(hidden);
    browser->Refreshlist();
    EXPECT_EQ(g_calls, (QStringList{"volume.Clear", "volume.Show", "volume.MainVol 0"}))
        << "the empty revision list empties the volume window";
    g_calls.clear();
    // P2 has a single revision, so picking the project also chooses version A and fills the ID.
    Choose("P2");
    const qint32 id = ids["P2/A"];
    EXPECT_EQ(browser->lngPID, id);
    EXPECT_EQ(browser->txbPID, QString::number(id));
    EXPECT_EQ(browser->txbSelRev, "A");
    EXPECT_TRUE(browser->versionButtonsEnabled);
    const QString n = QString::number(id);
    EXPECT_EQ(g_calls, (QStringList{"info.SelectProject " + n, "list.LoadFrDB " + n, "volume.SetVersion P2/A " + n,
                                    "volume.Check", "volume.Show", "volume.MainVol 1", "variants.Open " + n + " P2/A"}));

    // Several revisions choose nothing and empty the volume window.
    g_calls.clear();
    Choose("P1");
    ExpectNothingChosen();
    EXPECT_EQ(g_calls, (QStringList{"volume.Clear", "volume.Show", "volume.MainVol 0"}));

    // RevsAction: volumes, information, variants; not the part list.
    g_calls.clear();
    // The revision alone is passed; the project is the one picked just before, which is why the
    // log reads P1/10.
    browser->RevsAction("10");
    const QString ten = QString::number(ids["P1/10"]);
    EXPECT_EQ(browser->txbPID, ten);
    EXPECT_TRUE(browser->versionButtonsEnabled);
    EXPECT_EQ(g_calls, (QStringList{"volume.SetVersion P1/10 " + ten, "volume.Check", "volume.Show", "volume.MainVol 1",
                                    "info.SelectProject " + ten, "variants.Open " + ten + " P1/10"}));
}

TEST_F(frmProjectBrowserTest, ReportWriterAsCallerFollowsTheRevisionList)
{
    auto* writer = Open<FakeWriter>();
    browser->frmCaller = writer;
    browser->Refreshlist();
    // Drops what the refresh itself sent to the writer, so the list below holds the calls of the
    // choice alone.
    g_calls.clear();
    Choose("P2");
    // The old revision is cleared before the new one is set, and the variant list is updated once,
    // after both texts are in place.
    EXPECT_EQ(g_calls, (QStringList{"writer.project P2", "writer.revision ", "writer.revision A", "writer.UpdVarList"}));
}

TEST_F(frmProjectBrowserTest, ButtonsWithoutAChosenVersionSayWhy)
{
    browser->Refreshlist();
    boxes.AnswerAll(MsgAnswer::OK);
    browser->cmdProjInfo_Click();
    browser->cmdOpenProjectPartList_Click();
    browser->cmdVariantManager_Click();
    browser->cmdVolumes_Click();
    // Stops here on a wrong count, so the loop below cannot pass by checking too few boxes.
    ASSERT_EQ(boxes.Count(), 4);
    for (const test::ShownBox& box : boxes.Shown()) {
        EXPECT_EQ(box.text, "No project and revision properly selected. Please check and retry.");
        EXPECT_EQ(box.title, "Selection?");
    }
    browser->cmdRemoveProject_Click();
    EXPECT_EQ(boxes.Last().text, "Project and version not selected. Please check and retry.");
    EXPECT_EQ(boxes.Last().title, "Remove project:");
    browser->DGProj_KeyUp(46);
    // Four boxes from the first buttons and one from the remove button make five; the key adds
    // none.
    EXPECT_EQ(boxes.Count(), 5) << "the Delete key does nothing without a chosen revision";
}

TEST_F(frmProjectBrowserTest, TheConfirmationNamesTheVersionThatIsRemoved)
{
    browser->Refreshlist();
    Choose("P2");
    // The parts check's Project button sets the names, not the ID.
    browser->txbSelProj = "P1";
    browser->txbSelRev = "9";
    boxes.Expect(MsgAnswer::Cancel);
    browser->cmdRemoveProject_Click();
    // P2 and A come from the stored row behind the ID, although the boxes now read P1 and 9.
    EXPECT_EQ(boxes.Last().text, "Unload Project \"P2\" Version \"A\". \r\nClick \"Ok\" to continue.");
    EXPECT_EQ(boxes.Last().title, "About to unload a project...");
    EXPECT_EQ(One("SELECT COUNT(*) FROM QX_MG_design_table"), "5") << "Cancel removes nothing";

    boxes.Expect(MsgAnswer::OK);
    browser->cmdRemoveProject_Click();
    EXPECT_EQ(One("SELECT COUNT(*) FROM QX_MG_design_table WHERE DesignProject_name = 'P2'"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM QX_MG_design_table"), "4");
    // One update and, below, one pause for two clicks: the cancelled removal triggered neither.
    EXPECT_EQ(volumeUpdates, 1);
    EXPECT_EQ(waits, QList<double>{500});
    EXPECT_EQ(Names(browser->DGProj), (QStringList{"ab's", "P1"}));
    ExpectNothingChosen();
    EXPECT_TRUE(browser->txbSelProj.isEmpty());

    // An ID without a row removes nothing.
    browser->txbPID = "999";
    boxes.Expect(MsgAnswer::OK);
    browser->cmdRemoveProject_Click();
    // An ID that matches no row gets the same message as an empty selection.
    EXPECT_EQ(boxes.Last().text, "Project and version not selected. Please check and retry.");
    EXPECT_EQ(One("SELECT COUNT(*) FROM QX_MG_design_table"), "4");
}

TEST_F(frmProjectBrowserTest, UnloadAllAndItsFailure)
{
    browser->Refreshlist();
    boxes.Expect(MsgAnswer::No);
    browser->mnuUnloadAll_Click();
    EXPECT_EQ(boxes.Last().title, "Warning!");
    EXPECT_EQ(One("SELECT COUNT(*) FROM QX_MG_design_table"), "5");

    // The trigger refuses deletes on the design table with the message "kept", which must then
    // appear in the error box.
    const test::Refusal noDelete{"no_delete", "DELETE", "QX_MG_design_table", "kept"};
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), noDelete));
    // Two boxes are queued: Yes to the warning, then OK to the error that the refused delete
    // raises.
    boxes.Expect(MsgAnswer::Yes).Expect(MsgAnswer::OK);
    browser->mnuUnloadAll_Click();
    EXPECT_TRUE(boxes.Last().text.startsWith("Error ")) << boxes.Last().text.toStdString();
    EXPECT_TRUE(boxes.Last().text.endsWith(" kept in function 'mnuUnloadAll'."));
    // The 15 part rows are still there, so a refused design delete does not leave the designs
    // without their parts.
    EXPECT_EQ(One("SELECT COUNT(*) FROM QX_MG_parts_table"), "15");

    ASSERT_TRUE(test::DropRefusingTrigger(adoConn(), noDelete));
    boxes.Expect(MsgAnswer::Yes);
    browser->mnuUnloadAll_Click();
    EXPECT_EQ(One("SELECT COUNT(*) FROM QX_MG_design_table"), "0");
    EXPECT_TRUE(browser->DGProj.rows.isEmpty());
    // Of the three attempts, the declined and the failed one did not recalculate the volumes.
    EXPECT_EQ(volumeUpdates, 1);
}

TEST_F(frmProjectBrowserTest, InventoryMenuFollowsThePreferenceAndUpdateVolumesShowsItsText)
{
    // Naming std::pair in the first element lets the others be bare braces. Both "1" and "-1"
    // count as on; "0" and an empty value count as off. The preference is read again at each
    // activation, so one browser can go through all four.
    for (const auto& [value, shown] : {std::pair{"1", true}, {"-1", true}, {"0", false}, {"", false}}) {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("UseInventory"), QString::fromLatin1(value)));
        browser->Form_Activate();
        EXPECT_EQ(browser->mnuInventoryToExcelVisible, shown) << value;
    }
    boxes.Expect(MsgAnswer::OK);
    browser->mnuUpdPartVolumes_Click();
    EXPECT_EQ(boxes.Last().text, "2 part quantities updated.");
    EXPECT_TRUE(boxes.Last().title.isEmpty());
}

TEST_F(frmProjectBrowserTest, ResizeAndClosing)
{
    // Too small a size is raised to a minimum: a height of 2000 becomes 3000, and below a width of
    // 7000 becomes 8000.
    browser->Form_Resize(9000, 2000);
    EXPECT_EQ(browser->FormHeight, 3000);
    browser->Form_Resize(7000, 5000);
    EXPECT_EQ(browser->FormWidth, 8000);
    // The expected positions fit together: the right grid starts at 5000, is 4000 wide and so ends
    // at 9000, 200 before the buttons. The first column is 250 narrower than its grid.
    browser->Form_Resize(10800, 6000);
    EXPECT_EQ(browser->DGProjWidth, 4000);
    EXPECT_EQ(browser->DGProjFirstColumnWidth, 3750);
    EXPECT_EQ(browser->DGRevWidth, 4000);
    EXPECT_EQ(browser->DGRevLeft, 5000);
    EXPECT_EQ(browser->GridHeight, 3200);
    EXPECT_EQ(browser->ButtonsLeft, 9200);

    // Hidden first, so that being visible afterwards can be put down to the menu.
    main->Hide();
    browser->mnuMain_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(browser->Visible());
    browser->mnuExit_Click();
    EXPECT_EQ(g_calls, QStringList{"Main.cmdExit_Click"});

    auto* caller = Open<FakeInfo>();
    caller->Hide();
    browser->frmCaller = caller;
    browser->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    // Asks the registry by name, so the check does not touch the browser after its close.
    EXPECT_FALSE(isFormLoaded(QStringLiteral("frmProjectBrowser")));
}

} // namespace
} // namespace korvane

#include "common/workbook/Workbook.h"
#include "projects/InventorySheet.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedUiServices.h"

namespace korvane {
namespace {

// Adds three part types that cover the stock cases: no inventory row, a quantity of zero, and a
// quantity with a price. The desktop is scripted, so opening the workbook is recorded as a path
// that the tests can read back and delete.
class InventorySheetTest : public test::ProjectStoreFixture {
protected:
    test::ScriptedMessageBox boxes;
    test::ScriptedDesktop desktop;
    void SetUp() override
    {
        ProjectStoreFixture::SetUp();
        desktop.AnswerAll(true);
        backend.Exec("INSERT INTO Parttypes (QX_PTypeName) VALUES ('A-NOSTOCK'), ('B-ZERO'), ('C-PRICED')");
        backend.Exec("INSERT INTO QX_MG_Inventory (Part_Code, Qty, Unit_Price) VALUES ('B-ZERO', 0, 2.5), "
                     "('C-PRICED', 4, 1.25)");
    }
    // Reads the first four columns of rows 1 to `rows`, counted from 1. A formula is returned as
    // "=" plus its text, so tests compare the formula and not its result. The count must cover
    // heading, parts and total: three parts need 1 + 3 + 1 = 5.
    QList<QStringList> Sheet(const QString& path, int rows)
    {
        workbook::Workbook book;
        QString error;
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(book.open(path, error)) << error.toStdString();
        QList<QStringList> out;
        for (int r = 1; r <= rows; ++r) {
            QStringList cells;
            for (int c = 1; c <= 4; ++c) {
                const workbook::CellValue v = book.activeSheet()->value(r, c);
                cells << (v.formula.isEmpty() ? book.activeSheet()->text(r, c) : "=" + v.formula);
            }
            out << cells;
        }
        return out;
    }
};

TEST_F(InventorySheetTest, AllPartTypesAndPositiveOnly)
{
    ProgressState progress;
    QString path;
    boxes.Expect(MsgAnswer::OK, "Completed. See Excel.");
    WriteInventoryToExcel(&progress, true, &path);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(desktop.Opened(), QStringList{path});
    EXPECT_EQ(progress.Max(), 4);
    // Each total refers to its own sheet row, and the first part is in row 2. The sum ends at the
    // last part row, so three parts give D2:D4. A part without an inventory row has blank cells,
    // while a stored zero is written as 0.
    EXPECT_EQ(Sheet(path, 5), (QList<QStringList>{{"Parttypename", "Qty", "Unit Price", "Total"},
                                                 {"A-NOSTOCK", "", "", "=1*(+B2*C2)"},
                                                 {"B-ZERO", "0", "2.5", "=1*(+B3*C3)"},
                                                 {"C-PRICED", "4", "1.25", "=1*(+B4*C4)"},
                                                 {"Total:", "", "", "=SUM(D2:D4)"}}));
    QFile::remove(path);

    boxes.Expect(MsgAnswer::OK, "Completed. See Excel.");
    // With false, the part without stock and the one at zero are both left out, so C-PRICED moves
    // up to row 2 and its formulas move with it. The same progress object is used again and must
    // start over.
    WriteInventoryToExcel(&progress, false, &path);
    EXPECT_EQ(progress.Value(), 1);
    EXPECT_EQ(Sheet(path, 3), (QList<QStringList>{{"Parttypename", "Qty", "Unit Price", "Total"},
                                                 {"C-PRICED", "4", "1.25", "=1*(+B2*C2)"},
                                                 {"Total:", "", "", "=SUM(D2:D2)"}}));
    QFile::remove(path);
}

TEST_F(InventorySheetTest, TheBrowsersMenuAsksAndRestoresItsCaption)
{
    frmProjectBrowser browser(Services{});
    // The first answer goes to the question and picks the short list; the second closes the final
    // message.
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::OK, "Completed. See Excel.");
    browser.mnuInventoryToExcel_Click();
    EXPECT_EQ(boxes.Shown().first().text, "Click 'Yes' to list all parttypes or 'No' for >0 only.");
    EXPECT_EQ(boxes.Shown().first().title, "kRV:");
    EXPECT_EQ(browser.Caption(), "Project Browser");
    EXPECT_FALSE(browser.Prg.Visible());
    ASSERT_EQ(desktop.Opened().size(), 1);
    QFile::remove(desktop.Opened().first());

    // Every part type listed: the bar moves row by row, and hides once the workbook is written.
    test::ProgressWatch bar(browser.Prg);
    boxes.Expect(MsgAnswer::Yes).Expect(MsgAnswer::OK, "Completed. See Excel.");
    browser.mnuInventoryToExcel_Click();
    EXPECT_TRUE(bar.Moved());
    EXPECT_FALSE(browser.Prg.Visible());
    ASSERT_EQ(desktop.Opened().size(), 2);
    QFile::remove(desktop.Opened().last());
}

TEST_F(InventorySheetTest, NoPartTypesMakesNoWorkbookAndAFailureIsShown)
{
    backend.Exec("DELETE FROM Parttypes");
    QString path;
    boxes.Expect(MsgAnswer::OK, "Completed. See Excel.");
    // A null progress object is accepted. With no part types the closing message still appears,
    // but no path is returned and nothing is opened.
    WriteInventoryToExcel(nullptr, true, &path);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(desktop.Opened().isEmpty());

    // Part types are still empty here, so the failure shows that the inventory table is queried
    // even when there is nothing to list.
    backend.Exec("DROP TABLE QX_MG_Inventory");
    boxes.Expect(MsgAnswer::OK, "QX_MG_Inventory");
    WriteInventoryToExcel(nullptr, true, &path);
    EXPECT_EQ(boxes.Count(), 2) << "no closing message after a failure";
}

} // namespace
} // namespace korvane
