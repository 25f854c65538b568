// The file commands of the project information window: Add File, the drop, Remove, Explore, Open
// and Set PADS paths, on a stored version whose home folder is the fixture's "jobs".

#include "projects/frmProjectInfo.h"

#include "ActingMessageBox.h"
#include "ProjectStoreFixture.h"
#include "common/Folders.h"
#include "pads/sim/PadsSession.h"
#include "support/Paths.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedUiServices.h"
#include "support/TestFiles.h"
#include "support/UsersHand.h"

namespace korvane {
namespace {

using test::Rows;

// The window under test lives in a private WindowRegistry and shows one stored version, P1/9. Only
// the file dialogs reach it through Services; the boxes, the desktop and the PADS session are
// never passed in, so a test talks to them through these members. A test queues its answers first,
// clicks, and then compares the stored rows, the boxes and the session state.
class frmProjectInfoFilesTest : public test::ProjectStoreFixture {
protected:
    WindowRegistry registry;
    // Whatever registry was installed before the test; TearDown must put it back, because the
    // installed registry is shared by the whole process.
    WindowRegistry* previous = nullptr;
    // Created in SetUp and handed to the registry, so it is released with Unload and not with
    // delete.
    frmProjectInfo* info = nullptr;
    test::ActingMessageBox boxes;
    test::ScriptedFileDialogs dialogs;
    test::ScriptedDesktop desktop;
    PadsSession session;
    // The version that SetUp selects and that Files() reads. Tests that insert file rows must use
    // it, or the window would not see them.
    qint32 id = 0;
    QByteArray savedUser;
    QByteArray savedRoot;

    // The base fixture runs first because it fills `ids` and `jobs`. The environment is saved
    // before it is changed, and the registry is installed before the window is loaded into it.
    void SetUp() override
    {
        ProjectStoreFixture::SetUp();
        ResetSession();
        savedUser = qgetenv("USERNAME");
        savedRoot = qgetenv("PADS_ROOT");
        // Open writes this name into ByWhom, so a reserved row reads "1|winuser" on every machine.
        // Adding files records UserState::strCurUser instead, which is why the expected rows there
        // name alice or bob.
        qputenv("USERNAME", "winuser");
        previous = SetWindowRegistry(&registry);
        Services services;
        services.fileDialogs = &dialogs;
        info = new frmProjectInfo(services);
        registry.Load(info);
        info->Show();
        id = ids["P1/9"];
        info->SelectProject(id);
    }
    // Undoes SetUp: the window is unloaded while its own registry is still installed, then the
    // shared state is put back, and the base fixture goes last.
    void TearDown() override
    {
        registry.Unload(info);
        SetWindowRegistry(previous);
        qputenv("USERNAME", savedUser);
        // qgetenv gives a null array for a variable that was not set. In that case it is removed
        // again, since an empty PADS_ROOT is not the same as none.
        if (savedRoot.isNull())
            qunsetenv("PADS_ROOT");
        else
            qputenv("PADS_ROOT", savedRoot);
        ResetSession();
        // An answer still queued means that a box the test announced never came up.
        EXPECT_EQ(boxes.Pending(), 0);
        ProjectStoreFixture::TearDown();
    }
    // The PADS session state outlives a test in the user data folder. It is deleted before and
    // after each test, so a program started in one is not found running in the next.
    void ResetSession()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }
    // The version's file rows as "FileName|CheckedOut|ByWhom", for example "/ctrl.sch|0|alice".
    // They come in rowid order, so a comparison also checks the order in which files were
    // recorded.
    QStringList Files()
    {
        return Rows("SELECT FileName, CheckedOut, ByWhom FROM QX_MG_Project_files_tbl WHERE DesignID = " +
                    QString::number(id) + " ORDER BY rowid");
    }
    // Puts a fixture file into the home folder under another name and returns its full path. The
    // ending may change too: layout-board.asc becomes B.PCB, because Open chooses the program by
    // the ending.
    QString Copy(const QString& fixture, const QString& name)
    {
        const QString target = jobs + "/" + name;
        test::WriteBytes(target, test::ReadBytes(test::FixturePath(fixture)));
        return target;
    }
    // Starts one PADS program from the given folder. A failed ASSERT_TRUE leaves only this helper,
    // so the calling test still runs on after the failure.
    void Run(PadsApp app, const QString& programFolder)
    {
        PadsStartOptions options;
        options.ProgramFolder = programFolder;
        ASSERT_TRUE(session.Start(app, options).ok);
    }
};

TEST_F(frmProjectInfoFilesTest, AddFileCancelledChangesNothing)
{
    // No value means that the user cancelled the dialog.
    dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
    info->cmdAddFile_Click();
    const test::FileDialogCall& call = dialogs.Last();
    EXPECT_EQ(call.title, "Select file...");
    EXPECT_EQ(call.folder, jobs);
    EXPECT_EQ(call.filters, (QList<FileFilter>{{"Files (*.*)", "*"}}));
    EXPECT_TRUE(call.multiSelect);
    EXPECT_EQ(Files(), QStringList{"/ctrl.sch|0|alice"});
    // Row choices are ignored while blnListUpdate is set, so this shows that the cancelled command
    // did not leave the flag on.
    info->DG2_RowColChange(0);
    EXPECT_EQ(info->txbEdit, "/ctrl.sch") << "a later row choice still updates the selected file";
}

TEST_F(frmProjectInfoFilesTest, AddedFilesAreRecordedInOrderAndAListedOneKeepsItsRow)
{
    test::WriteBytes(jobs + "/y.txt", "y");
    test::WriteBytes(jobs + "/x.txt", "x");
    // The listed row is made old and checked out, so that adding the same file again shows what
    // changes: CheckedOut stays 1, while ByWhom becomes bob and the date is renewed.
    backend.Exec("UPDATE QX_MG_Project_files_tbl SET CheckedOut = 1, \"Date\" = '2000-01-01T00:00:00'");
    UserState::strCurUser = "bob";
    // The names are not in alphabetical order, so the rows can only match if they follow the order
    // of choice. The file that is already listed comes last and must not give a second row.
    dialogs.ExpectOpen({jobs + "/y.txt", jobs + "/x.txt", jobs + "/ctrl.sch"});
    info->cmdAddFile_Click();
    EXPECT_EQ(Files(), (QStringList{"/ctrl.sch|1|bob", "/y.txt|0|bob", "/x.txt|0|bob"}));
    EXPECT_EQ(test::One("SELECT \"Date\" FROM QX_MG_Project_files_tbl WHERE FileName = '/ctrl.sch' ORDER BY rowid"),
              "2024-03-05T14:30:15");
    EXPECT_EQ(info->DG2.rows.size(), 3) << "the list is refreshed";
    EXPECT_FALSE(info->blnListUpdate);
}

TEST_F(frmProjectInfoFilesTest, DroppedFilesAreRecordedUnlessTheHomeFolderIsEmpty)
{
    test::WriteBytes(jobs + "/a.txt", "a");
    test::WriteBytes(jobs + "/b.txt", "b");
    const QString home = info->txbHomeFolder;
    // Recorded names are relative to the home folder: jobs + "/b.txt" is stored as "/b.txt". With
    // no home folder there is nothing to cut off, and the drop is ignored without a box.
    info->txbHomeFolder.clear();
    info->Form_OLEDragDrop({jobs + "/a.txt"});
    EXPECT_EQ(Files().size(), 1);
    info->txbHomeFolder = home;
    info->Form_OLEDragDrop({jobs + "/b.txt", jobs + "/a.txt"});
    EXPECT_EQ(Files(), (QStringList{"/ctrl.sch|0|alice", "/b.txt|0|alice", "/a.txt|0|alice"}));
    EXPECT_EQ(info->DG2.rows.size(), 3);
    // An empty drop is valid input and adds nothing.
    info->Form_OLEDragDrop({});
    EXPECT_EQ(Files().size(), 3);
}

// Goes through the four outcomes in turn: no selection, Cancel, a refused delete and a successful
// one. The steps build on each other, because what one outcome leaves in txbEdit decides whether a
// row must be chosen again.
TEST_F(frmProjectInfoFilesTest, Remove)
{
    // Nothing selected: only the window is read again.
    info->txbProjectName = "stale";
    info->cmdRemoveFrList_Click();
    EXPECT_EQ(info->txbProjectName, "P1");
    EXPECT_TRUE(boxes.shown.isEmpty());

    info->DG2_RowColChange(0);
    // Cancel keeps both the row and the selected name. The next click relies on that, as it is
    // made without choosing a row again.
    boxes.Expect(MsgAnswer::Cancel);
    info->cmdRemoveFrList_Click();
    EXPECT_EQ(boxes.Texts().last(),
              "Click 'Ok' to delete the filename \"/ctrl.sch\" from the list? | Removing filename from the database:");
    EXPECT_EQ(info->txbEdit, "/ctrl.sch");
    EXPECT_EQ(Files().size(), 1);

    // The trigger makes the database refuse the DELETE, which brings out the failure path while
    // the row itself stays.
    const test::Refusal noDelete{"no_delete", "DELETE", "QX_MG_Project_files_tbl", "no"};
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), noDelete));
    // The first OK confirms the question, the second closes the failure report.
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK);
    info->cmdRemoveFrList_Click();
    EXPECT_EQ(boxes.Texts().last(), "Failed to remove file from the list... | kRV:");
    // The selection is cleared even though the row is still stored, so the file has to be chosen
    // again before the next attempt.
    EXPECT_TRUE(info->txbEdit.isEmpty());
    EXPECT_EQ(Files().size(), 1);

    ASSERT_TRUE(test::DropRefusingTrigger(adoConn(), noDelete));
    info->DG2_RowColChange(0);
    // A delete that works shows the question only, with no second box.
    boxes.Expect(MsgAnswer::OK);
    info->cmdRemoveFrList_Click();
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(info->DG2.rows.isEmpty());
    EXPECT_TRUE(info->txbEdit.isEmpty());
    EXPECT_FALSE(info->blnListUpdate);
}

TEST_F(frmProjectInfoFilesTest, ExploreHandsTheHomeFolderToTheDesktop)
{
    // One opening is expected. The second click comes with an empty home folder and must ask the
    // desktop for nothing, so Opened() still holds a single entry.
    desktop.Expect(jobs);
    info->cmdExplore_Click();
    info->txbHomeFolder.clear();
    info->cmdExplore_Click();
    EXPECT_EQ(desktop.Opened(), QStringList{jobs});
}

// Each case replaces the table by a single row, starts the wanted programs and clicks Open once.
// It then checks the box, which program got the file and what became of the reservation.
TEST_F(frmProjectInfoFilesTest, Open)
{
    // The loop compares what the desktop was asked to open, so the requests are not announced one
    // by one.
    desktop.AnswerAll();
    const QString sch = Copy("projects/a.sch", "a.sch");
    const QString pcb = Copy("pads/layout-board.asc", "B.PCB");
    test::WriteBytes(jobs + "/notes.txt", "n");
    // The cases spell out the reservation rule for the current user alice. A row "1|bob" with a
    // folder blocks the file, "1|alice" asks first and "0|bob" opens at once. With an empty
    // FolderName even "1|bob" opens without a question. A file gone from the disk opens nowhere,
    // yet its row is still reserved as "1|winuser".
    const struct {
        const char* what;
        QString name;
        QString folderName;     // "<null>" for Null
        QString rowBefore;      // CheckedOut|ByWhom
        bool logic;
        bool layout;
        QList<MsgAnswer> answers;
        QString box;            // the first box's text, begins with
        QString openedIn;       // "Logic", "Layout", "desktop" or ""
        QString rowAfter;
    } cases[] = {
        {"empty FolderName", "/a.sch", "", "1|bob", true, false, {}, "", "Logic", "1|winuser"},
        {"another user", "/a.sch", "<home>", "1|bob", true, false, {MsgAnswer::OK},
         "The requested file was opened by user \"bob\".\r\nPlease open for view only", "", "1|bob"},
        {"same user, OK", "/a.sch", "<home>", "1|alice", true, false, {MsgAnswer::OK},
         "You have reserverd the file already for edit.", "Logic", "1|winuser"},
        {"same user, Cancel", "/a.sch", "<home>", "1|alice", true, false, {MsgAnswer::Cancel},
         "You have reserverd the file already for edit.", "", "1|alice"},
        {"not checked out", "/a.sch", "<home>", "0|bob", true, false, {}, "", "Logic", "1|winuser"},
        {"Logic not running", "/a.sch", "<null>", "0|bob", false, false, {}, "", "desktop", "1|winuser"},
        {"deleted file", "/gone.sch", "<null>", "0|bob", true, false, {}, "", "", "1|winuser"},
        {".PCB with Layout", "/B.PCB", "<null>", "0|bob", false, true, {}, "", "Layout", "1|winuser"},
        {".PCB without Layout", "/B.PCB", "<null>", "0|bob", true, false, {}, "", "desktop", "1|winuser"},
        {"another file", "/notes.txt", "<null>", "0|bob", true, true, {}, "", "desktop", "1|winuser"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a Logic or Layout started by an earlier case would still be running and
        // could take a file that this case expects on the desktop.
        ResetSession();
        // "1|bob" gives CheckedOut 1 and ByWhom bob.
        const QStringList before = c.rowBefore.split(u'|');
        backend.Exec("DELETE FROM QX_MG_Project_files_tbl");
        // The last placeholder has no quotes in the statement: NULL must arrive as a bare word,
        // while a folder text brings its own quotes. "<home>" is replaced by the real folder,
        // which is known only at run time.
        backend.Exec(QStringLiteral("INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName, CheckedOut, ByWhom, FolderName) "
                                    "VALUES (%1, '%2', %3, '%4', %5)")
                         .arg(id)
                         .arg(c.name, before.at(0), before.at(1),
                              c.folderName == "<null>" ? QStringLiteral("NULL")
                                                       : "'" + QString(c.folderName).replace("<home>", jobs) + "'"));
        if (c.logic)
            Run(PadsApp::Logic, dir.filePath("pads"));
        if (c.layout)
            Run(PadsApp::Layout, dir.filePath("pads"));
        for (MsgAnswer a : c.answers)
            boxes.Expect(a);
        // Cleared for each case, so that first() below is this case's first box.
        boxes.shown.clear();
        // The desktop's list keeps growing over the cases, so an opening shows only as a larger
        // count than before the click.
        const int opened = static_cast<int>(desktop.Opened().size());
        // The name is set directly. The row was inserted behind the window's back, and its grid
        // still shows the old list.
        info->txbEdit = c.name;
        info->cmdOpenAsEdit_Click();

        // Only the beginning is compared: the text is cut to the length of the expected prefix.
        EXPECT_EQ(boxes.shown.isEmpty() ? QString() : boxes.shown.first().text.left(c.box.size()), c.box);
        const QString path = jobs + c.name;
        // Comparing two truth values checks both directions: the named program has the file, and a
        // program that is not named does not have it.
        EXPECT_EQ(session.State(PadsApp::Logic).Document == path, c.openedIn == "Logic");
        EXPECT_EQ(session.State(PadsApp::Layout).Document == path, c.openedIn == "Layout");
        EXPECT_EQ(desktop.Opened().size() > opened, c.openedIn == "desktop");
        if (c.openedIn == "desktop")
            EXPECT_EQ(desktop.Opened().last(), path);
        // The table holds just this case's row, so no filter on the version is needed.
        EXPECT_EQ(Rows("SELECT CheckedOut || '|' || ByWhom FROM QX_MG_Project_files_tbl"), QStringList{c.rowAfter});
        // The flag must be off again on every way out, the refused and cancelled ones included.
        EXPECT_FALSE(info->blnOpening);
    }
}

// PADS asks about the unsaved changes of the design it has open: kept (Cancel), the file is not
// opened and not reserved; saved or dropped, it opens and is reserved.
TEST_F(frmProjectInfoFilesTest, OpenOverUnsavedChangesReservesOnlyWhatPadsOpened)
{
    Copy("projects/a.sch", "a.sch");
    // A copy of the same schematic, so that it also contains the R1 edited below, but under a path
    // that differs from the file to be opened.
    const QString other = Copy("projects/a.sch", "other.sch");
    backend.Exec("DELETE FROM QX_MG_Project_files_tbl");
    backend.Exec(QStringLiteral("INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName, CheckedOut, ByWhom, FolderName) "
                                "VALUES (%1, '/a.sch', 0, 'bob', '%2')")
                     .arg(id)
                     .arg(jobs));
    Run(PadsApp::Logic, dir.filePath("pads"));
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, other).ok);
    // Changing R1's Value makes the open design count as modified, which is what brings up the
    // question about saving. A failed assertion in here leaves only the lambda.
    const auto edit = [&] {
        const test::UsersHand hand;
        ASSERT_TRUE(session.Logic()->ActiveDocument()->Components()->Item(QStringLiteral("R1"))->Attributes()->Item(
            QStringLiteral("Value"))->SetValue(QStringLiteral("2n2")).ok);
    };
    edit();
    info->txbEdit = "/a.sch";

    boxes.Expect(MsgAnswer::Cancel);
    info->cmdOpenAsEdit_Click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.last().text, QStringLiteral("Save changes to other.sch?"));
    EXPECT_EQ(session.State(PadsApp::Logic).Document, other);
    // The edit survives the Cancel. The second click needs that, or PADS would have nothing to ask
    // about.
    EXPECT_TRUE(session.State(PadsApp::Logic).Modified);
    EXPECT_EQ(Rows("SELECT CheckedOut || '|' || ByWhom FROM QX_MG_Project_files_tbl"), QStringList{"0|bob"});

    // No drops the edit, so a.sch replaces other.sch, and the row goes from "0|bob" to
    // "1|winuser".
    boxes.Expect(MsgAnswer::No);
    info->cmdOpenAsEdit_Click();
    EXPECT_EQ(session.State(PadsApp::Logic).Document, jobs + "/a.sch");
    EXPECT_EQ(Rows("SELECT CheckedOut || '|' || ByWhom FROM QX_MG_Project_files_tbl"), QStringList{"1|winuser"});
}

TEST_F(frmProjectInfoFilesTest, OpenWithoutAVersionOrWithoutARow)
{
    desktop.AnswerAll();
    // The BOM origin file has no row: it opens and no row changes.
    info->txbBomOrigin_Click();
    info->cmdOpenAsEdit_Click();
    // The file went to the desktop because no PADS program was started in this test.
    EXPECT_EQ(desktop.Opened(), QStringList{designFile});
    EXPECT_EQ(Files(), QStringList{"/ctrl.sch|0|alice"});

    info->txbEdit.clear();
    info->cmdOpenAsEdit_Click();
    EXPECT_EQ(desktop.Opened().size(), 1) << "no selected name: nothing happens";

    // Zero means no current project. The selected name is still empty here, yet the box appears,
    // so the project is checked before the name.
    info->lPID = 0;
    boxes.Expect(MsgAnswer::OK);
    info->cmdOpenAsEdit_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{"No current project. Please reselect and retry. | kRV:"});
}

// Adds a PADS installation below the test folder: PADS_ROOT points at it, and both ini files are
// copies of fixtures whose bytes are kept for comparison. The program files are left out, so each
// test decides whether a program can be found, is running or is missing.
class SetPadsPaths : public frmProjectInfoFilesTest {
protected:
    QString programs;   // PADS_ROOT + "/Programs"
    QByteArray logicIni;
    QByteArray layoutIni;

    // The base SetUp must come first: it creates `info` and saves the real PADS_ROOT, which its
    // TearDown puts back after the change made here.
    void SetUp() override
    {
        frmProjectInfoFilesTest::SetUp();
        programs = dir.filePath("root/Programs");
        qputenv("PADS_ROOT", dir.filePath("root").toLocal8Bit());
        logicIni = test::ReadBytes(test::FixturePath("projects/powerlogic.ini"));
        layoutIni = test::ReadBytes(test::FixturePath("projects/powerpcb.ini"));
        test::WriteBytes(programs + "/powerlogic.ini", logicIni);
        test::WriteBytes(programs + "/powerpcb.ini", layoutIni);
        // Only the text box is changed, not the stored version. Its value is what the ini files
        // are expected to receive.
        info->txbHomeFolder = "C:\\Proj";
    }
    // Empty files are enough, since these programs are only looked for and not started. The
    // spelling differs in case from the names in the boxes, which the search has to accept.
    void ProgramFiles()
    {
        test::WriteBytes(programs + "/POWERLOGIC.EXE", "");
        test::WriteBytes(programs + "/powerpcb.exe", "");
    }
    // Looks at the Logic file alone. The line end is part of the search, so a longer path
    // beginning with C:\Proj would not match.
    bool Rewritten() { return test::ReadBytes(programs + "/powerlogic.ini").contains("filedir=C:\\Proj\r\n"); }
    // Compares both files byte for byte, so even a rewrite with the same meaning would show.
    bool Untouched()
    {
        return test::ReadBytes(programs + "/powerlogic.ini") == logicIni &&
               test::ReadBytes(programs + "/powerpcb.ini") == layoutIni;
    }
    bool Running(PadsApp app) { return session.State(app).Running; }
};

TEST_F(SetPadsPaths, NeitherRunningRewritesBothFilesAndStartsNothing)
{
    ProgramFiles();
    boxes.Expect(MsgAnswer::OK);
    info->cmdSetPADS_Click();
    EXPECT_EQ(boxes.Texts(), QStringList{"PADS environment set in ini file. Ready to open files. | "});
    EXPECT_TRUE(Rewritten());
    // Layout gets two lines from the one home folder: the folder itself and its Reuse subfolder.
    EXPECT_TRUE(test::ReadBytes(programs + "/powerpcb.ini").contains("FileDir=C:\\Proj\r\nReuseDir=C:\\Proj\\Reuse\r\n"));
    // Only programs that were running before are started again, and here neither was.
    EXPECT_FALSE(Running(PadsApp::Logic));
    EXPECT_FALSE(Running(PadsApp::Layout));
}

TEST_F(SetPadsPaths, MissingProgramFiles)
{
    // With no program file at all, the search stops at Logic. Once PowerLogic.exe is there, the
    // second click gets as far as Layout and stops there.
    boxes.Expect(MsgAnswer::OK);
    info->cmdSetPADS_Click();
    test::WriteBytes(programs + "/PowerLogic.exe", "");
    boxes.Expect(MsgAnswer::OK);
    info->cmdSetPADS_Click();
    EXPECT_EQ(boxes.Texts(), (QStringList{"Cannot detect Powerlogic.exe. Please launch Logic and retry. | kRV:",
                                          "Cannot detect PowerPCB.exe. Please launch Layout and retry. | kRV:"}));
    EXPECT_TRUE(Untouched());
}

TEST_F(SetPadsPaths, RunningProgramsAreClosedFirstAndStartedAgain)
{
    Run(PadsApp::Logic, programs);
    Run(PadsApp::Layout, programs);
    // The ini files are written again after the starts, so that Untouched() compares against known
    // bytes.
    test::WriteBytes(programs + "/powerlogic.ini", logicIni);
    test::WriteBytes(programs + "/powerpcb.ini", layoutIni);
    // The actions run while a box is up, as a user would close the programs. The first closes
    // Logic only, so the re-check still finds Layout and shows the second box. The second closes
    // Layout, and the third box is the final report.
    boxes.Expect(MsgAnswer::OK, [&] { session.Quit(PadsApp::Logic); })
        .Expect(MsgAnswer::OK, [&] {
            EXPECT_TRUE(Untouched()) << "nothing is written while a program runs";
            session.Quit(PadsApp::Layout);
        })
        .Expect(MsgAnswer::OK);
    info->cmdSetPADS_Click();
    EXPECT_EQ(boxes.Texts(),
              (QStringList{"Please close Logic and Layout sessions. Click \"Ok\" when done. | Sessions need to be closed:",
                           "Layout session detected. Please close and try again. | PADS still active...",
                           "PADS environment set in ini file. Ready to open files. | "}));
    EXPECT_TRUE(Rewritten());
    EXPECT_TRUE(Running(PadsApp::Logic));
    EXPECT_TRUE(Running(PadsApp::Layout));
    // The restart must use the folder that the program ran from before.
    EXPECT_EQ(session.State(PadsApp::Logic).ProgramFolder, programs);
}

TEST_F(SetPadsPaths, CancelChangesNothing)
{
    Run(PadsApp::Layout, programs);
    test::WriteBytes(programs + "/powerpcb.ini", layoutIni);
    // Logic is not running here, so its program file has to exist, or the command could end at the
    // missing-program box instead of the question.
    test::WriteBytes(programs + "/powerlogic.exe", "");
    boxes.Expect(MsgAnswer::Cancel);
    info->cmdSetPADS_Click();
    EXPECT_EQ(boxes.Texts(),
              QStringList{"Please close Layout session. Click \"Ok\" when done. | Sessions need to be closed:"});
    // Asked again, the session still running: the re-check's Cancel ends it too.
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::Cancel);
    info->cmdSetPADS_Click();
    EXPECT_EQ(boxes.Texts().last(), "Layout session detected. Please close and try again. | PADS still active...");
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(Running(PadsApp::Layout));
}

TEST_F(SetPadsPaths, AnEmptyHomeFolderWritesNothingAndStartsTheProgramsAgain)
{
    Run(PadsApp::Logic, programs);
    test::WriteBytes(programs + "/powerlogic.ini", logicIni);
    test::WriteBytes(programs + "/powerpcb.exe", "");
    info->txbHomeFolder.clear();
    // The home folder is checked only after the user has closed Logic. The command must therefore
    // start Logic again although it wrote nothing.
    boxes.Expect(MsgAnswer::OK, [&] { session.Quit(PadsApp::Logic); }).Expect(MsgAnswer::OK);
    info->cmdSetPADS_Click();
    EXPECT_EQ(boxes.Texts(),
              (QStringList{"Please close Logic session. Click \"Ok\" when done. | Sessions need to be closed:",
                           "No home folder defined for this project. Please check and retry. | "
                           "kRV cannot set environment for PADS:"}));
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(Running(PadsApp::Logic));
}

TEST_F(SetPadsPaths, AFailedLogicFileIsReportedTwice)
{
    ProgramFiles();
    // With its ini file gone, the Logic step fails. The first box reports that file and the second
    // the command as a whole.
    QFile::remove(programs + "/powerlogic.ini");
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK);
    info->cmdSetPADS_Click();
    EXPECT_EQ(boxes.Texts(), (QStringList{"Save to Logic ini file failed. | kRV:", "Failed to modify ini file(s). | kRV report:"}));
    // The failure ends the work before the Layout file is touched.
    EXPECT_EQ(test::ReadBytes(programs + "/powerpcb.ini"), layoutIni);
}

} // namespace
} // namespace korvane
