/*
 * Drives the batch load form through a fixture that scripts its file dialogs, message boxes and
 * PADS sessions, then checks the list rows, the texts of the boxes and the tables of the back end.
 * A typical test fills the list with a search, checks rows by position, queues the answers, clicks
 * load and reads what came out. Answers have to be queued before the click that uses them. The
 * boxes shown pile up for the length of a test, so later steps look at the last box or compare
 * with a count taken beforehand. Row numbers follow the order in which the search lists the files.
 */
#include "projects/frmBatchLoad.h"

#include "BatchLoadFixture.h"
#include "common/Files.h"
#include "common/RunState.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "pads/LayoutPartsExport.h"
#include "projects/ProjectFiles.h"
#include "support/CommandSteps.h"
#include "support/OtherProgramWrite.h"
#include "support/ScriptedUiServices.h"
#include "support/ScriptedWaitNotice.h"
#include "support/UsersHand.h"

#include <QDir>

namespace korvane {
namespace {

using test::Rows;

// Adds a reader and a writer for QX_MG_design_table to the shared fixture, so that a test can
// compare stored versions as plain text or plant a stored file without running a load.
class frmBatchLoadTest : public test::BatchLoadFixture {
protected:
    QStringList Versions()
    {
        // One string per version, such as "7|A|1". Because the ID is part of it, an equal list
        // before and after a run proves that the same rows were kept, not deleted and inserted
        // again under new IDs.
        return Rows("SELECT ID || '|' || DesignProject_name || '|' || DesignVersion FROM QX_MG_design_table ORDER BY ID");
    }
    // Plants a stored version under the fixed name S, so a row that turns bold afterwards was
    // matched by path and date and not by its project name. A failed ASSERT in here returns from
    // this helper alone; the calling test records the failure and carries on.
    void Store(const QString& file, const QDateTime& date)
    {
        const QString sql = QStringLiteral("INSERT INTO QX_MG_design_table (DesignProject_name, DesignVersion, "
                                           "DesignFilePath, FileDate) VALUES ('S', '1', '%1', '%2')")
                                .arg(file, StoreDateText(date));
        QSqlQuery q(adoConn());
        ASSERT_TRUE(RunQuery(q, sql));
    }
};

TEST_F(frmBatchLoadTest, LoadShowsTheStoredRootAndReadsRemapping)
{
    // Read before this test calls Form_Load itself: Logic is preselected, and the link caption
    // therefore names the other application's file.
    EXPECT_TRUE(form->optLogic);
    EXPECT_EQ(form->chkLinkCaption, "Link Layout file");
    EXPECT_FALSE(form->cmdFindVisible);
    SaveRegSetting("BatchLoadDefaultFolder", root);
    // The preference is stored as the text "-1", which has to come back as true in the run state
    // once Form_Load has read it.
    ASSERT_TRUE(SetPrefValue("UseRemapping", "-1"));
    form->Form_Load();
    EXPECT_EQ(form->txbHome, root);
    EXPECT_TRUE(form->cmdFindVisible);
    EXPECT_TRUE(CurrentRun().blnUseRemapping);
    // The test creates no such folder, so the second Form_Load has to hide Find again after the
    // first one showed it.
    SaveRegSetting("BatchLoadDefaultFolder", root + "/gone");
    form->Form_Load();
    EXPECT_FALSE(form->cmdFindVisible);
}

TEST_F(frmBatchLoadTest, ChoosingTheRoot)
{
    // A marker value: any save made on the cancelled or refused paths below would overwrite it.
    SaveRegSetting("BatchLoadDefaultFolder", "/kept");
    // Cancel chooses nothing: the root shown stays, nothing is searched or saved.
    form->txbHome = root;
    dialogs.Expect(test::FileDialogKind::Folder, std::nullopt);
    form->cmdBrowse_Click();
    EXPECT_EQ(dialogs.Last().title, "Please browse to select root folder...");
    EXPECT_EQ(form->txbHome, root);
    // The text box and the root to search are separate. Writing txbHome directly shows a path but
    // does not make it the root, and Cancel must not turn the one into the other.
    EXPECT_TRUE(form->RootFolder().isEmpty());
    EXPECT_TRUE(form->FoundPaths().isEmpty());
    EXPECT_EQ(GetRegSetting("BatchLoadDefaultFolder"), "/kept");
    EXPECT_TRUE(acting.shown.isEmpty());

    dialogs.Expect(test::FileDialogKind::Folder, QStringLiteral("/"));
    acting.Expect(MsgAnswer::No);
    form->cmdBrowse_Click();
    // Texts() gives each box as its text, " | " and its title, so an expected string that ends in
    // " | " stands for a box with an empty title. Comparing the whole list also proves that no
    // other box was shown so far.
    EXPECT_EQ(acting.Texts(), QStringList{"A partition root is selected, are you sure this is the right place to start "
                                          "file search? | Entire partition selected for search?"});
    // After No the picked folder stays visible in the text box, but it is neither searched nor
    // saved as the default.
    EXPECT_EQ(form->txbHome, "/");
    EXPECT_TRUE(form->FoundPaths().isEmpty());
    EXPECT_EQ(GetRegSetting("BatchLoadDefaultFolder"), "/kept");

    // An ordinary folder goes the whole way: it replaces "/kept" as the default, makes Find
    // visible and fills the list.
    Search();
    EXPECT_EQ(GetRegSetting("BatchLoadDefaultFolder"), root);
    EXPECT_TRUE(form->cmdFindVisible);
    EXPECT_EQ(form->lstFiles.Count(), 3);

    // The drive with its trailing backslash counts as a partition root; a folder below it does
    // not.
    EXPECT_TRUE(IsPartitionRoot("C:\\"));
    EXPECT_FALSE(IsPartitionRoot("C:\\jobs"));
    EXPECT_FALSE(IsPartitionRoot(root));
}

TEST_F(frmBatchLoadTest, TheWalkListsEachFolderBeforeItsSubfoldersOnce)
{
    Search();
    // Both files of the root come before the one in sub, and the upper-case extension of A.SCH is
    // accepted. Tests below rely on these positions: row 0 is A.SCH, row 1 is b.sch, which holds
    // no components, and row 2 is sub/e.sch.
    EXPECT_EQ(RowTexts(), (QStringList{root + "/A.SCH", root + "/b.sch", root + "/sub/e.sch"}))
        << "not c.sch.bak or d.pcb; the link back to the root is not walked";
    EXPECT_EQ(form->SearchedApp(), PadsDesignApp::Logic);
    // The bar is back at zero once the search is over.
    EXPECT_EQ(form->prg.Value(), 0);

    // Layout chosen afterwards: the caption changes, the rows stay.
    form->optLayout_Click();
    EXPECT_EQ(form->chkLinkCaption, "Link Logic file");
    EXPECT_EQ(form->lstFiles.Count(), 3);
    // The searched application belongs to the rows and not to the option button: while the Logic
    // rows are still shown it stays Logic, although Layout is now chosen.
    EXPECT_EQ(form->SearchedApp(), PadsDesignApp::Logic);
    form->cmdFind_Click();
    EXPECT_EQ(RowTexts(), QStringList{root + "/d.pcb"});
}

TEST_F(frmBatchLoadTest, NothingFoundAndNoRoot)
{
    // A tree of files that neither session opens as a design; the box names what was looked for.
    test::WriteBytes(path("none/netlist.asc"), "!PADS-POWERPCB-V9.0-MILS! NETLIST FILE FROM PADS LOGIC V9.5\r\n");
    test::WriteBytes(path("none/sub/parts.p"), "*PADS-LIBRARY-PART-TYPES-V9*\r\n");
    // The length is passed because the data starts with a zero byte; without it QByteArray would
    // stop there and the file would be empty. The six bytes are the two binary ones and the
    // letters PADS.
    test::WriteBytes(path("none/sub/binary.sch"), QByteArray("\x00\x01PADS", 6));
    dialogs.Expect(test::FileDialogKind::Folder, path("none"));
    acting.Expect(MsgAnswer::OK);
    form->cmdBrowse_Click();
    EXPECT_EQ(acting.Texts(), QStringList{"No design files found from tree.\r\nSearched for PADS Logic designs (files "
                                          "whose first line begins \"*PADS-LOGIC\" or \"*PADS-POWERLOGIC\") in \"" +
                                          path("none") + "\" and its subfolders. | "});
    EXPECT_EQ(form->lstFiles.Count(), 0);
    form->optLayout_Click();
    acting.Expect(MsgAnswer::OK);
    form->cmdFind_Click();
    EXPECT_EQ(acting.Texts().last(), "No design files found from tree.\r\nSearched for PADS Layout designs (files whose "
                                     "first line begins \"!PADS-\") in \"" +
                                         path("none") + "\" and its subfolders. | ");
    EXPECT_EQ(form->lstFiles.Count(), 0);
    form->optLogic_Click();

    // Cancel of the folder picker that Find opens for want of a root ends Find with no box; the
    // rows found before stay as they were.
    Search();
    const QStringList rows = RowTexts();
    ASSERT_FALSE(rows.isEmpty());
    // Counted as a number because the earlier parts of this test have already shown boxes; an
    // empty list cannot be expected here.
    const int shown = int(acting.shown.size());
    SaveRegSetting("BatchLoadDefaultFolder", QString());
    form->Form_Load();
    ASSERT_TRUE(form->RootFolder().isEmpty());
    dialogs.Expect(test::FileDialogKind::Folder, std::nullopt);
    form->cmdFind_Click();
    EXPECT_EQ(int(acting.shown.size()), shown) << "no box after Cancel";
    EXPECT_EQ(RowTexts(), rows);
    // The paths behind the rows have to survive together with the rows, or a row left on screen
    // would no longer have a file to load.
    EXPECT_EQ(form->FoundPaths().size(), rows.size());
}

TEST_F(frmBatchLoadTest, StoredFilesAreBoldLinkedOnesBlueAndNonLoadedOnlyKeepsTheMap)
{
    const QString a = root + "/A.SCH";
    const QString e = root + "/sub/e.sch";
    // Three rows for three outcomes: A.SCH matches in path and date, b.sch is stored under another
    // letter case, and e.sch is stored with a date 60 seconds older than the file. The first alone
    // counts as stored.
    Store(a, GetFileDateFso(a));
    Store(root + "/b.SCH", GetFileDateFso(root + "/b.sch"));   // another file on Linux
    Store(e, GetFileDateFso(e).addSecs(-60));                  // changed since
    QSqlQuery q(adoConn());
    // The ID is looked up through the path of A.SCH, so the linked file belongs to that version
    // and no other row can turn blue.
    ASSERT_TRUE(RunQuery(q, "INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName) SELECT ID, '/a.pcb' FROM "
                       "QX_MG_design_table WHERE DesignFilePath = '" + a + "'"));
    form->chkLink = true;
    Search();
    EXPECT_EQ(Marks(0), "bold blue");
    EXPECT_EQ(Marks(1), "");
    EXPECT_EQ(Marks(2), "");

    form->chkIgnLoaded = true;
    form->chkIgnLoaded_Click();
    EXPECT_EQ(RowTexts(), (QStringList{root + "/b.sch", e}));
    // The map leads from a visible row to its record. With A.SCH hidden, row 0 stands for record 1
    // and row 1 for record 2; using the row number directly would reach the wrong file.
    EXPECT_EQ(form->RowMap(), (QList<qint32>{1, 2}));

    Store(root + "/b.sch", GetFileDateFso(root + "/b.sch"));
    QSqlQuery update(adoConn());
    // e.sch already has a row, so its date is corrected in place, while b.sch gets a new row under
    // its exact spelling.
    ASSERT_TRUE(RunQuery(update, "UPDATE QX_MG_design_table SET FileDate = '" + StoreDateText(GetFileDateFso(e)) +
                            "' WHERE DesignFilePath = '" + e + "'"));
    // The click reads the store afresh: no new search is made between the change of the tables and
    // this call.
    form->chkIgnLoaded_Click();
    EXPECT_EQ(form->lstFiles.Count(), 0) << "every file stored: an empty list";
    EXPECT_TRUE(acting.shown.isEmpty());
}

TEST_F(frmBatchLoadTest, AssociatedFiles)
{
    form->chkLink = true;
    Search();
    dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
    // Check sets the box without running the handler, so the test calls lstFiles_ItemCheck itself
    // to open the picker. Where a test uses Check alone, no dialog answer is needed even with
    // chkLink on.
    Check(0);
    form->lstFiles_ItemCheck(0, true);
    const test::FileDialogCall& call = dialogs.Last();
    EXPECT_EQ(call.title, "Select associated file");
    EXPECT_EQ(call.folder, root + "/");
    // Both spellings are in the pattern because a case-sensitive file system would otherwise hide
    // files named *.PCB.
    EXPECT_EQ(call.filters, (QList<FileFilter>{{"Layout files (*.pcb)", "*.pcb *.PCB"}}));
    EXPECT_FALSE(call.multiSelect);
    // Cancelling the picker leaves the design checked for loading; it just has no associated file.
    EXPECT_TRUE(form->lstFiles.Item(0).Checked);
    EXPECT_TRUE(form->AssociatedFiles().at(0).FilePath.isEmpty());

    dialogs.Expect(test::FileDialogKind::Open, root + "/d.pcb");
    form->lstFiles_ItemCheck(0, true);
    EXPECT_EQ(form->AssociatedFiles().at(0).FilePath, root + "/d.pcb");
    // The date is taken together with the path, and it has to be the one GetDesignFileDate gives
    // for that file.
    EXPECT_EQ(form->AssociatedFiles().at(0).FileDate, GetDesignFileDate(root + "/d.pcb"));
    // Blue appears as soon as a file is chosen, before anything is stored; bold is added by the
    // load.
    EXPECT_EQ(Marks(0), "blue");
    form->lstFiles_ItemCheck(0, false);
    EXPECT_EQ(form->AssociatedFiles().at(0).FilePath, root + "/d.pcb") << "clearing the check keeps it";
    form->cmdFind_Click();
    EXPECT_TRUE(form->AssociatedFiles().at(0).FilePath.isEmpty()) << "a new search drops it";
}

TEST_F(frmBatchLoadTest, ALogicRunMarksTheRowsStoresAndRecordsTheAssociatedFile)
{
    // The export of e.sch will be refused, while b.sch opens but holds no components. Together
    // with A.SCH this gives one stored, one red and one cyan row in a single run.
    pads.refused = QStringList{"e.sch"};
    RunApp(PadsApp::Logic);
    form->chkLink = true;
    Search();
    dialogs.Expect(test::FileDialogKind::Open, root + "/d.pcb");
    Check(0);
    form->lstFiles_ItemCheck(0, true);
    Check(1);
    Check(2);
    acting.Expect(MsgAnswer::OK);
    // Set up right before the click, since the value left after the run could not show that the
    // bar had moved in between.
    test::ProgressWatch bar(form->prg);
    form->cmdLoad_Click();
    EXPECT_TRUE(bar.Moved()) << "the bar moves while the designs load";
    ASSERT_EQ(acting.shown.size(), 1) << "the reader's box for e.sch waits for the closing report";
    // Three rows were checked and one was stored, hence 1 of 3. The sentence on red rows stands
    // for b.sch and the one on cyan rows for e.sch, and each of them has its reason in the list
    // below.
    EXPECT_EQ(acting.shown.at(0).text, "Projects loaded: 1 of 3 stored. Projects with no parts marked in red.\r\n"
                                       "Unloaded projects displayed in Cyan.\r\n\r\nNot stored:\r\n- " +
                                           root + "/b.sch: it holds no components.\r\n- " + root +
                                           "/sub/e.sch: Could not export parts from file e.sch by Logic. Please try with "
                                           "full license.");
    EXPECT_TRUE(acting.shown.at(0).title.isEmpty());
    EXPECT_EQ(Marks(0), "bold blue");
    EXPECT_EQ(Marks(1), "red");
    EXPECT_EQ(Marks(2), "cyan");
    const QStringList versions = Versions();
    ASSERT_EQ(versions.size(), 1);
    EXPECT_TRUE(versions.first().endsWith("|A|1"));
    // The part before the first bar is the ID: "7|A|1" gives "7".
    const QString id = versions.first().section('|', 0, 0);
    // Ordering by rowid returns the entries as they were inserted: the design's own file first,
    // its associated file second.
    EXPECT_EQ(Rows("SELECT FileName || '|' || ByWhom FROM QX_MG_Project_files_tbl WHERE DesignID = " + id +
                   " ORDER BY rowid"),
              (QStringList{"/A.SCH|alice", "d.pcb|winuser"}))
        << "the design file under the login user, the associated file under the Windows user";
    EXPECT_TRUE(form->Files().at(0).Loaded) << "checked against the store again";
    EXPECT_TRUE(session.State(PadsApp::Logic).Document.isEmpty()) << "an empty document at the end";
    // A load with nothing checked falls back on the selected row, so a selection left over from
    // this run could be loaded by the next click.
    for (const ListViewItem& item : form->lstFiles.Items())
        EXPECT_FALSE(item.Selected);

    // Loaded again: the same version, no second associated row.
    form->cmdUnselect_Click();
    // Row 0 alone is checked after everything was cleared, which is why the second report counts 1
    // of 1.
    Check(0);
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.shown.last().text, "Projects loaded: 1 of 1 stored.");
    EXPECT_EQ(Versions(), versions);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM QX_MG_Project_files_tbl WHERE FileName = 'd.pcb'"), QStringList{"1"});
}

// A schematic whose components PADS cannot list ends its read with the loader's box and nothing
// read: the set still held the design read before it, which was stored again, its version given
// this file's associated file, and the row marked as loaded.
TEST_F(frmBatchLoadTest, ADesignNotReadStoresNothingOfTheDesignBeforeIt)
{
    // An unlisted design fails later than a refused one: it gets the loader's error and a red row,
    // whereas a refused export turns the row cyan.
    pads.unlisted = QStringList{"e.sch"};
    RunApp(PadsApp::Logic);
    form->chkLink = true;
    Search();
    Check(0);
    Check(2);
    dialogs.Expect(test::FileDialogKind::Open, root + "/d.pcb");
    // The associated file is given to the design that fails. Should the set of A.SCH be stored a
    // second time under this row, d.pcb would turn up in the files table against A's version.
    form->lstFiles_ItemCheck(2, true);
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.Texts(), QStringList{"Projects loaded: 1 of 2 stored. Projects with no parts marked in red.\r\n\r\n"
                                          "Not stored:\r\n- " + root +
                                          "/sub/e.sch: Error in module 'CallLoadDataGeneral' from Logic. | "});
    // Bold without blue: A.SCH was stored and must not have picked up the file chosen for e.sch.
    EXPECT_EQ(Marks(0), "bold");
    EXPECT_EQ(Marks(2), "red");
    const QStringList versions = Versions();
    ASSERT_EQ(versions.size(), 1);
    EXPECT_TRUE(versions.first().endsWith("|A|1"));
    EXPECT_EQ(Rows("SELECT FileName FROM QX_MG_Project_files_tbl ORDER BY rowid"), QStringList{"/A.SCH"});
    EXPECT_TRUE(MgDesign().parts.isEmpty()) << "nothing of A.SCH is left to be stored under e.sch";
}

TEST(BatchLoadFiles, TheSetHoldsTheDesignItsHeaderRecords)
{
    // No fixture is needed: the header's file name is the one field set here, and the test creates
    // none of these files, so the answer has to come from the path text.
    DesignSet set;
    set.header.FullFileName = QStringLiteral("/jobs/ctrl.sch");
    // Separators and ".." are evened out before comparing, so "/jobs/../jobs/ctrl.sch" becomes
    // "/jobs/ctrl.sch" and matches; letter case and extension still count.
    const struct {
        const char* file;
        bool holds;
    } cases[] = {
        {"/jobs/ctrl.sch", true},
        {"\\jobs\\ctrl.sch", true},     // either separator
        {"/jobs/../jobs/ctrl.sch", true},  // another form of the same path
        {"/jobs/CTRL.SCH", false},         // another file on Linux
        {"/jobs/ctrl.pcb", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesignSetHolds(set, QString::fromUtf8(c.file)), c.holds) << c.file;
    set.header.FullFileName.clear();
    EXPECT_FALSE(DesignSetHolds(set, QStringLiteral("/jobs/ctrl.sch"))) << "an empty set holds no design";
}

TEST_F(frmBatchLoadTest, AfterARunTheRowsStillReachTheirRecords)
{
    RunApp(PadsApp::Logic);
    Search();
    form->chkIgnLoaded = true;
    // Nothing is stored yet, so the filter hides nothing and the map starts as 0, 1, 2.
    form->chkIgnLoaded_Click();
    form->chkLink = true;
    Check(0);
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_TRUE(form->Files().at(0).Loaded);
    EXPECT_EQ(RowTexts().size(), 3) << "the rows stay as the run left them";
    // A.SCH is stored by now, but the list is not filtered again after a run. If the map alone
    // shrank to {1, 2} while three rows stayed on screen, row 2 would have no entry.
    EXPECT_EQ(form->RowMap(), (QList<qint32>{0, 1, 2}));
    dialogs.Expect(test::FileDialogKind::Open, root + "/d.pcb");
    Check(2);
    form->lstFiles_ItemCheck(2, true);
    EXPECT_EQ(form->AssociatedFiles().at(2).FilePath, root + "/d.pcb");
    // The file chosen at row 2 must land in record 2 and in no other.
    EXPECT_TRUE(form->AssociatedFiles().at(0).FilePath.isEmpty());
}

TEST_F(frmBatchLoadTest, AChangedFileIsLoadedAgainIntoTheSameVersion)
{
    RunApp(PadsApp::Logic);
    Search();
    Check(0);
    // Two answers, one for the closing report of each of the two loads below.
    acting.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    const QStringList before = Versions();
    QFile file(root + "/A.SCH");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A full day ahead makes the file's date differ from the stored one however coarsely either is
    // kept. The file has to be open for setFileTime to work.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    file.close();
    // The new date is noticed through a new search, which compares each file with the store again.
    form->cmdFind_Click();
    EXPECT_EQ(Marks(0), "") << "changed since it was stored";
    Check(0);
    form->cmdLoad_Click();
    EXPECT_EQ(Versions(), before);
    EXPECT_EQ(Marks(0), "bold");
    // One load of this schematic gives two parts. Adding the second load to the first would leave
    // four rows.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM QX_MG_parts_table"), QStringList{"2"}) << "parts replaced";
}

TEST_F(frmBatchLoadTest, RowsToProcessAndTheSessionChecks)
{
    Search();
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    // With nothing checked and nothing selected the run ends before it looks for a PADS session,
    // although Logic is not running at this point.
    EXPECT_EQ(acting.Texts(), QStringList{"No selections. | "});

    // The selected row alone when none is checked; PADS Logic not running.
    form->lstFiles.SetSelected(1, true);
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.Texts().last(), "Logic not running. Please launch and retry. | No Logic session...");

    RunApp(PadsApp::Logic);
    SetDemo(PadsApp::Logic);
    // A demo session brings up a warning first, and Cancel there ends the run before a design is
    // opened.
    acting.Expect(MsgAnswer::Cancel);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.shown.last().title, "Warning!");
    EXPECT_TRUE(session.State(PadsApp::Logic).Document.isEmpty()) << "Cancel opens nothing";

    // The first OK accepts the demo warning and the second closes the report.
    acting.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.shown.last().text, "No projects loaded: 0 of 1 stored. Projects with no parts marked in red.\r\n\r\n"
                                        "Not stored:\r\n- " + root + "/b.sch: it holds no components.");
    // Row 0 was neither checked nor selected, so it keeps its plain look.
    EXPECT_EQ(Marks(0), "");
    EXPECT_EQ(Marks(1), "red");
}

TEST_F(frmBatchLoadTest, ConversionWritesTextBesideTheSchematicsWithComponents)
{
    // Adds a fourth row after sub/e.sch. It has components, but its export is refused, which sets
    // it apart from b.sch, which has none.
    Design("projects/board.sch", root + "/sub/f.sch");
    pads.refused = QStringList{"f.sch"};
    RunApp(PadsApp::Logic);
    Search();
    form->chkConvToAscii = true;
    form->cmdSelAll_Click();
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(form->cmdLoadCaption, "Conv to ascii");
    // Four rows were processed but the counts add up to three: A.SCH and e.sch are converted,
    // b.sch has no components, and the refused f.sch is in neither number.
    EXPECT_EQ(acting.Texts(), QStringList{"2 projects with components converted.\r\n"
                                          "1 projects with no components (not converted). | "});
    EXPECT_TRUE(QFile::exists(root + "/A.txt"));
    EXPECT_TRUE(QFile::exists(root + "/sub/e.txt"));
    EXPECT_FALSE(QFile::exists(root + "/b.txt"));
    EXPECT_FALSE(QFile::exists(root + "/sub/f.txt"));
    EXPECT_EQ(Marks(0), "bold");
    // The colours are the other way round from a load run: here cyan means no components and red a
    // refused export, while a load marks the first red and the second cyan.
    EXPECT_EQ(Marks(1), "cyan");
    EXPECT_EQ(Marks(2), "bold");
    EXPECT_EQ(Marks(3), "red") << "a refused export is no conversion";
    // Bold means converted in this mode; the back end stays empty.
    EXPECT_TRUE(Versions().isEmpty());
}

TEST_F(frmBatchLoadTest, ClosingReports)
{
    // Each case is a run over a single row, so that each sentence of the report can be seen alone.
    // In the last case the refused design is neither converted nor counted as having no
    // components, which leaves a report of 0.
    const struct {
        const char* what;
        QStringList refused;
        QList<int> rows;
        bool convert;
        QString report;
    } cases[] = {
        {"load, all stored", {}, {0}, false, "Projects loaded: 1 of 1 stored."},
        {"load, red only", {}, {1}, false, "No projects loaded: 0 of 1 stored. Projects with no parts marked in red.\r\n"
                                           "\r\nNot stored:\r\n- " + root + "/b.sch: it holds no components."},
        {"conversion, converted only", {}, {0}, true, "1 projects with components converted."},
        {"conversion, none with components", {}, {1}, true, "No components in selected projects."},
        {"conversion, export refused", {"A.SCH"}, {0}, true, "0 projects with no components (not converted)."},
    };
    RunApp(PadsApp::Logic);
    Search();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaced for each case, so a refusal does not carry over; clearing the checks below does
        // the same for the rows, as the list is searched just once.
        pads.refused = c.refused;
        form->chkConvToAscii = c.convert;
        form->cmdUnselect_Click();
        for (int row : c.rows)
            Check(row);
        acting.Expect(MsgAnswer::OK);
        form->cmdLoad_Click();
        EXPECT_EQ(acting.shown.last().text, c.report);
    }
}

TEST_F(frmBatchLoadTest, ALayoutRun)
{
    // The argument false searches for boards instead of schematics.
    Search(false);
    Check(0);
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.Texts(), QStringList{"Layout not running. Please launch and retry. | No Layout session..."});

    // Layout is still not running, yet the box speaks of the conversion: that check comes before
    // the one for the session.
    form->chkConvToAscii = true;
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.Texts().last(), "PCB file to ascii translation not implemented | ");

    RunApp(PadsApp::Layout);
    form->chkConvToAscii = false;
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(acting.shown.last().text, "Projects loaded: 1 of 1 stored.");
    EXPECT_EQ(Marks(0), "bold");
    ASSERT_EQ(Versions().size(), 1);
    EXPECT_TRUE(Versions().first().endsWith("|d|1")) << "a board is stored with revision 1";
}

// The closing box of a load run says how many of the designs it went through were stored, and
// names each one it did not store with why, on both roads: a board of footprints alone, a board
// whose export PADS Layout writes without part types (the box of that board names the board and
// says what to do), a schematic without components. The back end holds the stored ones alone.
TEST_F(frmBatchLoadTest, TheClosingBoxSaysHowManyOfHowManyWereStoredAndWhyTheOthersWereNot)
{
    // Boards and schematics get folders of their own, so each list has fixed positions in name
    // order: empty, good, good2, noparttypes, zbad for the boards and a, b, c, d for the
    // schematics.
    const QString boards = path(QStringLiteral("boards"));
    Design("pads/layout-footprint-only.asc", boards + "/empty.pcb");
    Design("pads/layout-board.asc", boards + "/good.pcb");
    Design("pads/layout-board-variants.asc", boards + "/good2.pcb");
    Design("pads/layout-board-no-parttypes.asc", boards + "/noparttypes.pcb");
    const QString schematics = path(QStringLiteral("schematics"));
    Design("projects/board.sch", schematics + "/a.sch");
    Design("projects/empty.sch", schematics + "/b.sch");
    Design("projects/board.sch", schematics + "/c.sch");
    // A schematic and a board that PADS cannot open (cut off before their "*END*" line; found by their
    // first line): named among the designs not stored.
    CutOff("projects/board.sch", schematics + "/d.sch");
    // The name sorts last, so this board becomes row 4 and leaves the positions of the others as
    // they are.
    CutOff("pads/layout-board.asc", boards + "/zbad.pcb");
    const QString noComponents = ": it holds no components.";
    // Ends right before the line number because the entries are compared by their beginning.
    const QString noPartTypes = ": The parts of the board \"" + boards +
                                "/noparttypes.pcb\" could not be read. Error 5: The export holds no part types "
                                "(*PARTTYPE*), at line ";
    // Appended to the expected heads of schematic runs alone; a board without components is listed
    // with its reason but brings no sentence about red rows.
    const QString red = " Projects with no parts marked in red.";
    struct Case {
        const char* what;
        bool logic;
        QList<int> rows;          // in the list of the folder, in name order
        QString head;             // the closing box up to its list of designs not stored
        QStringList refused;      // each line of that list starts so
        QStringList stored;       // the project names of the stored versions
    };
    // In "boards, some refused", for example, rows 0, 1 and 3 are empty, good and noparttypes: one
    // of three is stored and two entries follow in list order.
    const Case cases[] = {
        {"boards, all stored", false, {1, 2}, "Projects loaded: 2 of 2 stored.", {}, {"good", "good2"}},
        {"boards, some refused", false, {0, 1, 3}, "Projects loaded: 1 of 3 stored.",
         {"- " + boards + "/empty.pcb" + noComponents, "- " + boards + "/noparttypes.pcb" + noPartTypes}, {"good"}},
        {"boards, none stored", false, {0, 3}, "No projects loaded: 0 of 2 stored.",
         {"- " + boards + "/empty.pcb" + noComponents, "- " + boards + "/noparttypes.pcb" + noPartTypes}, {}},
        {"schematics, all stored", true, {0, 2}, "Projects loaded: 2 of 2 stored.", {}, {"a", "c"}},
        {"schematics, some refused", true, {0, 1}, "Projects loaded: 1 of 2 stored." + red,
         {"- " + schematics + "/b.sch" + noComponents}, {"a"}},
        {"schematics, none stored", true, {1}, "No projects loaded: 0 of 1 stored." + red,
         {"- " + schematics + "/b.sch" + noComponents}, {}},
        {"schematics, one PADS Logic cannot open", true, {0, 3}, "Projects loaded: 1 of 2 stored." + red,
         {"- " + schematics + "/d.sch: PADS Logic could not open it: "}, {"a"}},
        {"boards, one PADS Layout cannot open", false, {1, 4}, "Projects loaded: 1 of 2 stored.",
         {"- " + boards + "/zbad.pcb: PADS Layout could not open it: "}, {"good"}},
    };
    RunApp(PadsApp::Logic);
    RunApp(PadsApp::Layout);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied so that the queries below see this case alone. Parts left from
        // an earlier case would have no design any more and be counted by the NOT IN query.
        QSqlQuery clear(adoConn());
        ASSERT_TRUE(RunQuery(clear, QStringLiteral("DELETE FROM QX_MG_parts_table")));
        ASSERT_TRUE(RunQuery(clear, QStringLiteral("DELETE FROM QX_MG_design_table")));
        // The answer is queued and the application chosen before the browse click, because picking
        // the folder starts the search at once.
        dialogs.Expect(test::FileDialogKind::Folder, c.logic ? schematics : boards);
        if (c.logic)
            form->optLogic_Click();
        else
            form->optLayout_Click();
        form->cmdBrowse_Click();
        for (int row : c.rows)
            Check(row);
        const int before = int(acting.shown.size());
        acting.Expect(MsgAnswer::OK);
        form->cmdLoad_Click();
        ASSERT_EQ(acting.shown.size(), before + 1) << "the closing box alone";
        const QStringList lines = acting.shown.last().text.split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.first(), c.head);
        if (c.refused.isEmpty()) {
            EXPECT_EQ(lines.size(), 1) << acting.shown.last().text.toStdString();
        } else {
            ASSERT_EQ(lines.size(), 3 + c.refused.size()) << acting.shown.last().text.toStdString();
            EXPECT_EQ(lines.mid(1, 2), (QStringList{QString(), "Not stored:"}));
            for (qsizetype i = 0; i < c.refused.size(); ++i)
                EXPECT_TRUE(lines.at(3 + i).startsWith(c.refused.at(i))) << lines.at(3 + i).toStdString();
        }
        QStringList stored = Rows("SELECT DesignProject_name FROM QX_MG_design_table ORDER BY DesignProject_name");
        EXPECT_EQ(stored, c.stored);
        // Counts the versions that own parts. It equals the number of stored names when each
        // stored version has at least one part.
        EXPECT_EQ(Rows("SELECT COUNT(DISTINCT DesignProjectID) FROM QX_MG_parts_table WHERE DesignProjectID IN "
                       "(SELECT ID FROM QX_MG_design_table)"),
                  QStringList{QString::number(c.stored.size())})
            << "the parts of the stored versions";
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM QX_MG_parts_table WHERE DesignProjectID NOT IN (SELECT ID FROM QX_MG_design_table)"),
                  QStringList{"0"}) << "nothing of the others";
    }
    const QString reason = acting.shown.at(2).text.split(QStringLiteral("\r\n")).value(4);
    EXPECT_TRUE(reason.endsWith(QStringLiteral("in PADS Layout, check that the board's parts have part types (File > "
                                               "Export, ASCII, with Part Types selected), save the board and load it again.")))
        << reason.toStdString();
    // The file that the parts of a board are exported to must not be left behind after the runs,
    // the failed ones included.
    EXPECT_FALSE(QFile::exists(LayoutPartsExportPath()));
}

// The batch load opens its designs in the running PADS: over the user's own design with unsaved
// changes PADS asks first. Cancel stops the run there with that design open and changed as it
// was (its working copy and file unchanged), nothing read or stored and no closing report; Yes
// and No save or drop the changes and the run goes on. For both applications.
TEST_F(frmBatchLoadTest, ARunOverADesignWithUnsavedChangesAsksAndOnCancelLeavesItAsItWas)
{
    struct App {
        PadsApp app;
        const char* fixture;
        const char* name;
        const char* component;
        const char* attribute;
    };
    const App apps[] = {{PadsApp::Logic, "pads/logic-design.txt", "mine.sch", "R1", "Value"},
                        {PadsApp::Layout, "pads/layout-board.asc", "mine.pcb", "R2", "part number"}};
    for (const App& a : apps) {
        // Three answers for each of two applications make six rounds; each starts the application
        // and quits it at the end, so no open document reaches the next round.
        for (const MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Yes, MsgAnswer::No}) {
            SCOPED_TRACE(QStringLiteral("%1, answer %2").arg(PadsSession::AppName(a.app)).arg(int(answer)).toStdString());
            QSqlQuery clear(adoConn());
            ASSERT_TRUE(RunQuery(clear, QStringLiteral("DELETE FROM QX_MG_design_table")));
            // Emptied first, so a file found there after Cancel can come from this round alone.
            QDir(session.RecoveryFolder()).removeRecursively();
            RunApp(a.app);
            const QString mine = path(QLatin1String(a.name));
            const QByteArray original = test::ReadBytes(test::FixturePath(QLatin1String(a.fixture)));
            test::WriteBytes(mine, original);
            ASSERT_TRUE(session.OpenDocument(a.app, mine, UnsavedEdits::Discard).ok);
            {
                // The inner block lets go of the attributes pointer before the run starts to open
                // other documents.
                const std::shared_ptr<IPadsAttributes> attributes =
                    a.app == PadsApp::Logic
                        ? session.Logic()->ActiveDocument()->Components()->Item(QLatin1String(a.component))->Attributes()
                        : session.Layout()->ActiveDocument()->Components()->Item(QLatin1String(a.component))->Attributes();
                ASSERT_TRUE(test::ByHand([&] { return attributes->Item(QLatin1String(a.attribute))->SetValue(QStringLiteral("edited")); }).ok);
            }
            // The edited state is kept as bytes: after Cancel the working copy must still equal
            // it, and after Yes the user's file must have become equal to it.
            const QByteArray edited = test::ReadBytes(session.WorkingCopy(a.app));
            Search(a.app == PadsApp::Logic);
            form->cmdUnselect_Click();
            Check(0);

            const int before = int(acting.shown.size());
            // The first answer goes to the question about unsaved changes, the second to the
            // closing box, which appears in all three cases.
            acting.Expect(answer).Expect(MsgAnswer::OK);
            form->cmdLoad_Click();
            ASSERT_EQ(acting.shown.size(), before + 2);
            const test::ShownBox& question = acting.shown.at(before);
            EXPECT_EQ(question.text, QStringLiteral("Save changes to ") + QLatin1String(a.name) + QLatin1Char('?'));
            EXPECT_EQ(question.title, PadsSession::AppName(a.app));
            EXPECT_EQ(question.buttons, MsgButtons::YesNoCancel);
            const test::ShownBox& closing = acting.shown.last();
            const PadsAppState state = session.State(a.app);
            if (answer == MsgAnswer::Cancel) {
                EXPECT_TRUE(closing.text.startsWith(QStringLiteral("Batch load stopped before \"") + form->lstFiles.Item(0).Text))
                    << closing.text.toStdString();
                EXPECT_EQ(closing.title, QStringLiteral("Batch load stopped"));
                // What was stored and refused before the stop, in the closing box's words.
                EXPECT_TRUE(closing.text.endsWith(QStringLiteral(".\r\n\r\nNo projects loaded: 0 of 0 stored.")))
                    << closing.text.toStdString();
                EXPECT_EQ(state.Document, mine);
                EXPECT_TRUE(state.Modified);
                EXPECT_EQ(test::ReadBytes(session.WorkingCopy(a.app)), edited);
                EXPECT_EQ(test::ReadBytes(mine), original);
                // Cancel leaves the design open with its changes, and no file may appear in the
                // recovery folder.
                EXPECT_TRUE(QDir(session.RecoveryFolder()).entryList(QDir::Files).isEmpty());
                EXPECT_TRUE(Versions().isEmpty()) << "nothing stored";
                EXPECT_EQ(Marks(0), QString());
            } else {
                EXPECT_TRUE(closing.text.startsWith(QStringLiteral("Projects loaded"))) << closing.text.toStdString();
                // Yes writes the edited bytes to the file; No leaves the bytes it had before the
                // edit.
                EXPECT_EQ(test::ReadBytes(mine), answer == MsgAnswer::Yes ? edited : original);
                EXPECT_EQ(Versions().size(), 1);
                EXPECT_TRUE(state.Document.isEmpty()) << "the run ends with an empty document";
            }
            ASSERT_TRUE(session.Quit(a.app).ok);
        }
    }
}

// Cancel at the wait for another user's write ends the run at that design: nothing of it is
// stored, no design after it is opened, and the box that says where the run stopped counts what
// was stored and names what was refused before, in the closing box's words; a Cancel at the
// first design's wait, with nothing done before, ends the run with no further box.
TEST_F(frmBatchLoadTest, ACancelledWaitStopsTheRunAndSaysWhatWasDoneBefore)
{
    const QString schematics = path(QStringLiteral("waits"));
    // Being cut off, a.sch is refused when PADS opens it, before its data is read, so the one wait
    // of the first case falls on b.sch.
    CutOff("projects/board.sch", schematics + "/a.sch");
    Design("projects/board.sch", schematics + "/b.sch");
    Design("projects/board.sch", schematics + "/c.sch");
    RunApp(PadsApp::Logic);
    struct Case {
        const char* what;
        QList<int> rows;
        // In the first case b.sch, where the wait was cancelled, is not part of the count: 0 of 1
        // refers to a.sch alone. In the second case nothing came before the stop, so no box is
        // expected.
        QString closing;   // "" for none
    } const cases[] = {
        {"after a design PADS could not open", {0, 1, 2},
         "Batch load stopped at \"" + schematics + "/b.sch\": the wait for another user's write to the back end was "
         "cancelled; this design is not stored.\r\n\r\nNo projects loaded: 0 of 1 stored. Projects with no parts "
         "marked in red.\r\n\r\nNot stored:\r\n- " + schematics + "/a.sch: PADS Logic could not open it: "},
        {"at the first design", {1, 2}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.Expect(test::FileDialogKind::Folder, schematics);
        form->optLogic_Click();
        form->cmdBrowse_Click();
        for (int row : c.rows)
            Check(row);
        const int before = int(acting.shown.size());
        if (!c.closing.isEmpty())
            acting.Expect(MsgAnswer::OK);
        {
            // The other program's write lasts for this block, so the load meets it at its first
            // design read; it is over before the tables are read below.
            const test::OtherProgramWrite other(be.Path());
            test::ScriptedWaitNotice notice;
            notice.CancelAt(1);
            form->cmdLoad_Click();
            EXPECT_EQ(notice.Waits(), 1) << "one wait, at the first design read";
        }
        test::EndTheCommand();
        if (c.closing.isEmpty()) {
            EXPECT_EQ(int(acting.shown.size()), before) << "no box after Cancel";
        } else {
            ASSERT_EQ(int(acting.shown.size()), before + 1);
            EXPECT_TRUE(acting.shown.last().text.startsWith(c.closing)) << acting.shown.last().text.toStdString();
            EXPECT_EQ(acting.shown.last().title, QStringLiteral("Batch load stopped"));
        }
        EXPECT_TRUE(Versions().isEmpty()) << "nothing stored";
        // Row 2 is c.sch in both cases, and it comes after the design at which the run stops.
        EXPECT_EQ(Marks(2), QString()) << "the design after the stop is left alone";
    }
}

TEST_F(frmBatchLoadTest, APathWithAnApostrophe)
{
    // An apostrophe ends a quoted SQL text, so this path tests both the storing of a design and
    // the later lookup by its path.
    const QString folder = path("o'brien");
    test::BatchLoadFixture::Design("projects/board.sch", folder + "/x.sch");
    RunApp(PadsApp::Logic);
    dialogs.Expect(test::FileDialogKind::Folder, folder);
    form->cmdBrowse_Click();
    Check(0);
    acting.Expect(MsgAnswer::OK);
    form->cmdLoad_Click();
    EXPECT_EQ(Marks(0), "bold");
    // Searching again builds the rows anew, so the bold mark has to come from the store and cannot
    // be left over from the load.
    form->cmdFind_Click();
    EXPECT_EQ(Marks(0), "bold") << "found stored by its path";
}

TEST_F(frmBatchLoadTest, ClosingAndResizing)
{
    // The list width does not follow the form by a fixed margin. At 9000 it is 2150 less, 6850,
    // but the same margin at 7000 would give 4850, and the expected width there is 6015.
    form->Form_Resize(7000, 5000);
    EXPECT_EQ(form->ListWidth, 6015);
    form->Form_Resize(9000, 6000);
    EXPECT_EQ(form->ListWidth, 6850);
    EXPECT_EQ(form->ListHeight, 3600);
    EXPECT_EQ(form->ButtonsLeft, 7400);

    auto* caller = new Form("frmProjectBrowser");
    registry.Load(caller);
    form->frmCaller = caller;
    // With a caller set, closing brings that form back into view and the run goes on.
    form->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    EXPECT_FALSE(registry.RunEnded());

    // The form closed above is not used again; the fixture's pointer moves to a new one that has
    // no caller, and unloading it ends the run.
    form = new frmBatchLoad(Services{});
    registry.Load(form);
    registry.Unload(form);   // the close box with no caller
    EXPECT_TRUE(registry.RunEnded());
    // Cleared so that the fixture does not keep a pointer to a form that was already unloaded.
    form = nullptr;
}

} // namespace
} // namespace korvane
