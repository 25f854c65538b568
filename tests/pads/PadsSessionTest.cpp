/*
 * Tests the simulated PADS session: starting and quitting Logic and Layout, window titles,
 * documents, INI settings, libraries, macros and edits made by several processes. The state lives
 * in a session file, so separate session objects, the padssim command line and other processes all
 * act on the same applications. An application must be started before Logic() or Layout() gives an
 * object and before a document can be opened. Edits go to a working copy and set Modified; opening
 * another document then decides whether they reach the design's file, a recovery file or stay
 * where they are.
 */
#include "pads/sim/PadsSession.h"

#include "common/Folders.h"
#include "common/TextFiles.h"
#include "pads/LayoutObjects.h"
#include "pads/LogicObjects.h"
#include "support/FileSizeLimit.h"
#include "support/Paths.h"
#include "support/PadssimRun.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

class PadsSessionTest : public ::testing::Test {
protected:
    // Declared before session, whose initialiser needs the folder, and so also destroyed after it.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    // Nothing is started here and the settings folder does not exist yet, so each test begins with
    // no application running.
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        // An ASSERT in a helper leaves only the helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void setModified(PadsApp app)
    {
        // Sets the flag alone, without touching the working copy, for tests that need an unsaved
        // state but no real edit.
        session.Update(app, [](PadsAppState& s) {
            s.Modified = true;
            return PadsStatus::Success();
        });
    }
};

} // namespace

TEST_F(PadsSessionTest, NothingRunsWithoutASessionFile)
{
    EXPECT_EQ(session.Logic(), nullptr);
    EXPECT_EQ(session.Layout(), nullptr);
    EXPECT_TRUE(session.WindowTitles().isEmpty());
    // The queries above must not create the session file merely by looking for it.
    EXPECT_FALSE(QFileInfo::exists(session.SessionFile()));
}

TEST_F(PadsSessionTest, StartWithDefaultsMakesTheFoldersAndTheIni)
{
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    const auto logic = session.Logic();
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(session.Layout(), nullptr);

    // With no options given, the folders come from the user data folder and the version is part of
    // the program folder's path.
    const QString program = UserDataFolder() + QStringLiteral("/pads/9.5");
    EXPECT_EQ(logic->Name(), QStringLiteral("PADS Logic"));
    EXPECT_EQ(logic->Version(), QStringLiteral("9.5"));
    EXPECT_EQ(logic->FullName(), program + QStringLiteral("/powerlogic.exe"));
    EXPECT_EQ(logic->DefaultSystemPath(), program);
    EXPECT_EQ(logic->DefaultFilePath(), UserDataFolder() + QStringLiteral("/pads/designs"));
    EXPECT_TRUE(QFileInfo(logic->DefaultFilePath()).isDir());
    EXPECT_TRUE(logic->Visible());
    // The sections a PADS INI has, so that the library list and the launch scripts can be written.
    const QStringList sections = {QStringLiteral("[General]"), QStringLiteral("[Logic_Family_List]"),
                                  QStringLiteral("[macros]"), QStringLiteral("ScriptCount=0"),
                                  QStringLiteral("[Library_List]"), QString(), QStringLiteral("[Options]")};
    EXPECT_EQ(ReadTextFileToArray(program + QStringLiteral("/powerlogic.ini")), sections);
    EXPECT_EQ(logic->Caption(), QStringLiteral("Untitled - PADS Logic"));
    // The program file stays as a marker after the session ends.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    // The application object is still held after Quit, and its FullName must still lead to the
    // file.
    EXPECT_TRUE(QFileInfo(logic->FullName()).isFile());
}

TEST_F(PadsSessionTest, OptionsReplaceTheStoredOnesAndARunningApplicationStaysAsItIs)
{
    PadsStartOptions options;
    options.Version = QStringLiteral("2007.0.1");
    options.ProgramFolder = path(QStringLiteral("PADS2007/")); // the trailing separator is dropped
    options.FileFolder = path(QStringLiteral("designs"));
    options.Demo = true;
    ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
    auto layout = session.Layout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->Name(), QStringLiteral("PADS Layout"));
    EXPECT_EQ(layout->Version(), QStringLiteral("2007.0.1"));
    // The program folder and the file name are joined by one separator even though the option
    // ended in one.
    EXPECT_EQ(layout->FullName(), path(QStringLiteral("PADS2007/powerpcb.exe")));
    EXPECT_EQ(layout->DefaultSystemPath(), path(QStringLiteral("PADS2007")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("PADS2007/powerpcb.ini"))));
    EXPECT_EQ(layout->DefaultFilePath(), path(QStringLiteral("designs")));
    // The parts of a caption are the document, the demonstration mark and the application name, in
    // that order.
    EXPECT_EQ(layout->Caption(), QStringLiteral("Untitled - Demonstration - PADS Layout"));

    layout->SetVisible(false);
    PadsStartOptions other;
    other.Version = QStringLiteral("9.5");
    // Start on a running application succeeds but ignores its options: the version stays 2007.0.1
    // and the window stays hidden until BringToFront.
    ASSERT_TRUE(session.Start(PadsApp::Layout, other).ok);
    EXPECT_EQ(layout->Version(), QStringLiteral("2007.0.1"));
    EXPECT_FALSE(layout->Visible());
    layout->BringToFront();
    EXPECT_TRUE(layout->Visible());
}

TEST_F(PadsSessionTest, AQuitAndRestartedApplicationIsFoundAgain)
{
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    // Kept across the quit and the restart to show that the object reads the state anew instead of
    // remembering that its application ended.
    const auto before = session.Logic();
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    EXPECT_EQ(session.Logic(), nullptr);
    // A second session object over the same file sees what the first one did.
    PadsSession other(session.SessionFile());
    ASSERT_TRUE(other.Start(PadsApp::Logic).ok);
    EXPECT_NE(session.Logic(), nullptr);
    // The application was restarted through the other session object, yet the old object answers
    // for it, as both share the session file.
    EXPECT_TRUE(before->Visible());
}

TEST_F(PadsSessionTest, StartByProgramFileStartsTheApplicationItNames)
{
    // The only folder made for the cases. The first case names a program file in it, in mixed
    // case, and expects the folder to be stored; the other accepted cases expect the default.
    QDir().mkpath(path(QStringLiteral("PADS/9.5PADS/bin")));
    struct Case {
        QString file;
        bool ok;
        bool logic;
        QString programFolder; // "" = the default
    } cases[] = {
        {path(QStringLiteral("PADS/9.5PADS/bin/PowerLogic.EXE")), true, true,
         path(QStringLiteral("PADS/9.5PADS/bin"))},
        {QStringLiteral("C:\\PADS\\9.5PADS\\bin\\powerpcb.exe"), true, false, QString()},
        {QStringLiteral("powerpcb"), true, false, QString()},
        {QStringLiteral("C:\\Windows\\notepad.exe"), false, false, QString()},
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the index, so the cases use case-0 to case-3
        // and none sees an application started by an earlier one.
        PadsSession s(path(QStringLiteral("case-%1/padssession.ini").arg(&c - cases)));
        const PadsStatus status = s.StartByProgramFile(c.file);
        EXPECT_EQ(status.ok, c.ok) << c.file.toStdString();
        if (!c.ok) {
            EXPECT_EQ(status.number, PadsStatus::Failed);
            // A program file that names neither application must not leave one running.
            EXPECT_EQ(s.Logic(), nullptr);
            EXPECT_EQ(s.Layout(), nullptr);
            continue;
        }
        const PadsApp app = c.logic ? PadsApp::Logic : PadsApp::Layout;
        EXPECT_TRUE(s.State(app).Running) << c.file.toStdString();
        // Exactly one of the two may run: powerlogic.exe must not start Layout, nor powerpcb.exe
        // Logic.
        EXPECT_FALSE(s.State(c.logic ? PadsApp::Layout : PadsApp::Logic).Running);
        EXPECT_EQ(s.State(app).ProgramFolder, c.programFolder) << c.file.toStdString();
    }
}

TEST_F(PadsSessionTest, WindowTitlesFollowDocumentDemoAndModified)
{
    writeFile(QStringLiteral("designs/amp.sch"), "*PADS-LOGIC-V9.0*\r\n*END*     OF ASCII OUTPUT FILE\r\n");
    writeFile(QStringLiteral("designs/amp.asc"), "!PADS-POWERPCB-V9.0-MILS!\r\n*END*     OF ASCII OUTPUT FILE\r\n");
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    PadsStartOptions demo;
    demo.Demo = true;
    // A design can be given with the start itself; Logic gets its design from a separate
    // OpenDocument call below, and both must show up in the titles.
    demo.Design = path(QStringLiteral("designs/amp.asc"));
    ASSERT_TRUE(session.Start(PadsApp::Layout, demo).ok);
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, path(QStringLiteral("designs/amp.sch"))).ok);
    setModified(PadsApp::Logic);
    ASSERT_TRUE(session.AddWindow(QStringLiteral("Find - PADS Logic")).ok);
    ASSERT_TRUE(session.AddWindow(QStringLiteral("Untitled - Notepad")).ok);

    // Logic comes first, then Layout, then the added windows in the order they were added. The
    // star comes from Modified, so only the Logic title has it.
    EXPECT_EQ(session.WindowTitles(),
              (QStringList{QStringLiteral("*amp.sch - PADS Logic"), QStringLiteral("amp.asc - Demonstration - PADS Layout"),
                           QStringLiteral("Find - PADS Logic"), QStringLiteral("Untitled - Notepad")}));

    EXPECT_FALSE(session.AddWindow(QStringLiteral("two\nlines")).ok);
    // Clears only the added windows; the titles of running applications remain, so after Logic
    // quits the one of Layout is left.
    ASSERT_TRUE(session.ClearWindows().ok);
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    EXPECT_EQ(session.WindowTitles(), QStringList{QStringLiteral("amp.asc - Demonstration - PADS Layout")});
}

TEST_F(PadsSessionTest, OpenDocumentChecksTheFileAndKeepsUnsavedEdits)
{
    writeFile(QStringLiteral("designs/amp.sch"), "*PADS-LOGIC-V9.0*\r\n*END*     OF ASCII OUTPUT FILE\r\n");
    writeFile(QStringLiteral("designs/old.sch"), "*PADS-POWERLOGIC-V5.0-MILS*\r\n*END*     OF ASCII OUTPUT FILE\r\n");
    writeFile(QStringLiteral("designs/board.asc"), "!PADS-POWERPCB-V9.0-MILS!\r\n");
    // Fetches the object on each use, so the lambda can be defined before Logic is started, while
    // session.Logic() is still null.
    const auto logic = [&] { return session.Logic(); };
    // The file exists and is valid, but Logic is not running yet, so the open fails with
    // NoDocument and not with a file error.
    EXPECT_EQ(session.OpenDocument(PadsApp::Logic, path(QStringLiteral("designs/amp.sch"))).number, PadsStatus::NoDocument);
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);

    const PadsStatus missing = logic()->OpenDocument(path(QStringLiteral("designs/none.sch")));
    EXPECT_EQ(missing.number, PadsStatus::FileNotFound);
    // A Layout file given to Logic: the first line decides, and the description has to name both
    // the file and that line.
    const PadsStatus wrong = logic()->OpenDocument(path(QStringLiteral("designs/board.asc")));
    EXPECT_EQ(wrong.number, PadsStatus::Failed);
    EXPECT_TRUE(wrong.description.contains(QStringLiteral("board.asc")));
    EXPECT_TRUE(wrong.description.contains(QStringLiteral("line 1")));
    // The older header is accepted too, so the check must not insist on the form used in amp.sch.
    EXPECT_TRUE(logic()->OpenDocument(path(QStringLiteral("designs/old.sch"))).ok);
    ASSERT_TRUE(logic()->OpenDocument(path(QStringLiteral("designs/amp.sch"))).ok);
    EXPECT_EQ(session.State(PadsApp::Logic).Document, path(QStringLiteral("designs/amp.sch")));

    // Edits in the working copy that were never saved and are discarded survive the next open in
    // a recovery file.
    writeFile(QStringLiteral("settings/padssim/logic.asc"), "*PADS-LOGIC-V9.0*\r\nedited\r\n");
    setModified(PadsApp::Logic);
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::No, QStringLiteral("Save changes to amp.sch?"));
    // An empty name opens an untitled document, which replaces amp.sch and so raises the same
    // question as opening a file.
    ASSERT_TRUE(logic()->OpenDocument(QString()).ok);
    EXPECT_EQ(session.State(PadsApp::Logic).Document, QString());
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
    const QStringList recovered = QDir(session.RecoveryFolder()).entryList(QDir::Files);
    ASSERT_EQ(recovered.size(), 1);
    // The recovery file starts with the base name of the design it came from, so that the lost
    // edits can be traced to it.
    EXPECT_TRUE(recovered[0].startsWith(QStringLiteral("amp-")));
    QFile copy(session.RecoveryFolder() + QLatin1Char('/') + recovered[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // Byte for byte what the working copy held, not the content of the design's file.
    EXPECT_EQ(copy.readAll(), QByteArray("*PADS-LOGIC-V9.0*\r\nedited\r\n"));
    QFile log(session.WorkFolder() + QStringLiteral("/padssim.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log has to name the recovery file, which is how a user can find it later.
    EXPECT_TRUE(log.readAll().contains(recovered[0].toUtf8()));
}

// PADS asks before another design replaces one with unsaved changes, in both applications and on
// every open (a file or an untitled one): Yes saves them into the design's file, No drops them (a
// copy still goes to the recovery folder), Cancel keeps the design open and changed and the open
// gives 18. A file PADS refuses is refused before any question.
TEST_F(PadsSessionTest, OpeningOverUnsavedChangesAsksToSaveDiscardOrKeepThem)
{
    struct App {
        PadsApp app;
        const char* fixture;
        const char* name;
        // Makes one real change through the object model, so that the application itself sets
        // Modified and rewrites the working copy.
        std::function<PadsStatus(PadsSession&)> edit;
    };
    const App apps[] = {
        {PadsApp::Logic, "pads/logic-design.txt", "amp.sch",
         [](PadsSession& s) {
             return s.Logic()->ActiveDocument()->Components()->Item(QStringLiteral("R1"))->Attributes()->Item(
                 QStringLiteral("Value"))->SetValue(QStringLiteral("5.6K"));
         }},
        {PadsApp::Layout, "pads/layout-board.asc", "board.pcb",
         [](PadsSession& s) {
             return s.Layout()->ActiveDocument()->Components()->Item(QStringLiteral("R2"))->Attributes()->Item(
                 QStringLiteral("part number"))->SetValue(QStringLiteral("RC0805-22K"));
         }},
    };
    const MsgAnswer answers[] = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    for (const App& a : apps) {
        // Two applications, three answers and two kinds of open make twelve rounds, each starting
        // from fresh files.
        for (const MsgAnswer answer : answers) {
            for (const bool untitled : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, answer %2%3")
                                 .arg(PadsSession::AppName(a.app))
                                 .arg(int(answer))
                                 .arg(untitled ? QStringLiteral(", closing") : QString())
                                 .toStdString());
                // Emptied on each round because the number of recovery files is checked exactly
                // below.
                QDir(session.RecoveryFolder()).removeRecursively();
                const QString design = path(QStringLiteral("designs/") + QLatin1String(a.name));
                const QString other = path(QStringLiteral("designs/other-") + QLatin1String(a.name));
                const QByteArray original = test::ReadBytes(test::FixturePath(QLatin1String(a.fixture)));
                // Written anew each time, as a round answered with Yes leaves the edited text in
                // the design's file.
                writeFile(QStringLiteral("designs/") + QLatin1String(a.name), original);
                writeFile(QStringLiteral("designs/other-") + QLatin1String(a.name), original);
                ASSERT_TRUE(session.Start(a.app).ok);
                // Through the application, as every caller opens a design.
                const auto open = [&](const QString& file) {
                    return a.app == PadsApp::Logic ? session.Logic()->OpenDocument(file)
                                                   : session.Layout()->OpenDocument(file);
                };
                ASSERT_TRUE(open(design).ok);
                ASSERT_TRUE(a.edit(session).ok);
                // What is no edit leaves the changes unsaved: a selection, an export, the other
                // application's run.
                const QString exported = path(QStringLiteral("designs/exported.asc"));
                if (a.app == PadsApp::Logic) {
                    const auto doc = session.Logic()->ActiveDocument();
                    ASSERT_TRUE(doc->SelectObjects(LogicObjectAll, QString(), true).ok);
                    ASSERT_TRUE(doc->ExportASCII(exported).ok);
                } else {
                    const auto doc = session.Layout()->ActiveDocument();
                    ASSERT_TRUE(doc->SelectObjects(LayoutObjectAll, QString(), true).ok);
                    ASSERT_TRUE(doc->ExportASCII(exported, 0).ok);
                }
                const PadsApp otherApp = a.app == PadsApp::Logic ? PadsApp::Layout : PadsApp::Logic;
                // Starting and quitting the other application changes the same session file, and
                // must leave this application's Modified flag alone.
                ASSERT_TRUE(session.Start(otherApp).ok);
                ASSERT_TRUE(session.Quit(otherApp).ok);
                ASSERT_TRUE(session.State(a.app).Modified);
                const QByteArray edited = test::ReadBytes(session.WorkingCopy(a.app));
                // If the working copy equalled the original, saving and discarding would look
                // alike in the checks below.
                ASSERT_NE(edited, original);

                test::ScriptedMessageBox boxes;
                // No answer is scripted yet, so a question at this point would show in the count.
                // The missing file has to be noticed before the unsaved changes are considered.
                EXPECT_EQ(open(path(QStringLiteral("designs/none"))).number, PadsStatus::FileNotFound);
                EXPECT_EQ(boxes.Count(), 0) << "a file PADS refuses asks nothing";
                boxes.Expect(answer, QStringLiteral("Save changes to ") + QLatin1String(a.name) + QLatin1Char('?'));
                const PadsStatus opened = open(untitled ? QString() : other);
                EXPECT_EQ(boxes.Last().title, PadsSession::AppName(a.app));
                EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNoCancel);

                const PadsAppState state = session.State(a.app);
                const QStringList recovered = QDir(session.RecoveryFolder()).entryList(QDir::Files);
                // Cancel must change nothing at all: the same document, still modified, the same
                // working copy, the design's file untouched and no recovery file.
                if (answer == MsgAnswer::Cancel) {
                    EXPECT_EQ(opened.number, PadsStatus::UnsavedChanges);
                    EXPECT_EQ(state.Document, design);
                    EXPECT_TRUE(state.Modified);
                    EXPECT_EQ(test::ReadBytes(session.WorkingCopy(a.app)), edited);
                    EXPECT_EQ(test::ReadBytes(design), original);
                    EXPECT_TRUE(recovered.isEmpty());
                } else {
                    EXPECT_TRUE(opened.ok) << opened.description.toStdString();
                    EXPECT_EQ(state.Document, untitled ? QString() : other);
                    EXPECT_FALSE(state.Modified);
                    // Yes puts the edited bytes into the design's file; No leaves the original
                    // there.
                    EXPECT_EQ(test::ReadBytes(design), answer == MsgAnswer::Yes ? edited : original);
                    // Only discarded edits need a recovery file. Saved ones are already in the
                    // design, so Yes expects none.
                    EXPECT_EQ(recovered.size(), answer == MsgAnswer::No ? 1 : 0);
                }
                // The design being opened is only read, whichever answer was given.
                EXPECT_EQ(test::ReadBytes(other), original);
                // Ends the application so that the next round starts it again without an open
                // design.
                ASSERT_TRUE(session.Quit(a.app).ok);
            }
        }
    }
}

// A command line has no one to ask: padssim replaces a design with unsaved changes only when told
// to save or discard them, and otherwise fails naming both options, the design left as it was.
TEST_F(PadsSessionTest, PadssimOpensOverUnsavedChangesOnlyWhenToldWhatBecomesOfThem)
{
    const QByteArray original = test::ReadBytes(test::FixturePath(QStringLiteral("pads/layout-board.asc")));
    writeFile(QStringLiteral("designs/board.pcb"), original);
    writeFile(QStringLiteral("designs/other.pcb"), original);
    const QString board = path(QStringLiteral("designs/board.pcb"));
    const QString other = path(QStringLiteral("designs/other.pcb"));
    struct Case {
        QStringList args;
        int rc;
        QString document; // open afterwards
        bool saved;
    };
    // The first two give no option and the third gives both, which is as undecided as none; these
    // fail and leave board.pcb open. The last one puts the option after the file, so the position
    // must not matter.
    const Case cases[] = {
        {{"open", "layout", other}, 1, board, false},
        {{"close", "layout"}, 1, board, false},
        {{"open", "layout", "--save", "--discard", other}, 1, board, false},
        {{"open", "layout", "--discard", other}, 0, other, false},
        {{"close", "layout", "--discard"}, 0, QString(), false},
        {{"open", "layout", other, "--save"}, 0, other, true},
    };
    ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        writeFile(QStringLiteral("designs/board.pcb"), original);
        // Discards explicitly, because the failed cases leave their edits unsaved and a plain open
        // would stop to ask about them.
        ASSERT_TRUE(session.OpenDocument(PadsApp::Layout, board, UnsavedEdits::Discard).ok);
        ASSERT_TRUE(session.Layout()->ActiveDocument()->Components()->Item(QStringLiteral("R2"))->Attributes()->Item(
                        QStringLiteral("part number"))->SetValue(QStringLiteral("RC0805-22K")).ok);
        // Taken before the command runs, since a successful open replaces the working copy.
        const QByteArray edited = test::ReadBytes(session.WorkingCopy(PadsApp::Layout));
        // padssim is given this session, so its effect can be read back from the session object
        // right afterwards.
        const test::CommandRun run = test::Padssim(session, c.args);
        EXPECT_EQ(run.rc, c.rc) << run.err.toStdString();
        EXPECT_EQ(session.State(PadsApp::Layout).Document, c.document);
        // A failed command leaves the edits pending, and a successful one has either saved or
        // discarded them, so Modified matches the exit code.
        EXPECT_EQ(session.State(PadsApp::Layout).Modified, c.rc != 0);
        EXPECT_EQ(test::ReadBytes(board), c.saved ? edited : original);
        // Picks the failures that gave no option: they have two or three arguments. The case with
        // both options has five and is not held to this message.
        if (c.rc != 0 && c.args.size() <= 3)
            EXPECT_TRUE(run.err.contains(QStringLiteral("give --save or --discard"))) << run.err.toStdString();
    }
}

// A write that does not fit (files may not grow past 160 bytes here, for root too; the lock files
// fit) is reported and leaves the session file and the working copy as they were, never cut.
TEST_F(PadsSessionTest, AWriteThatDoesNotFitLeavesTheFilesWhole)
{
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    auto doc = session.Logic()->ActiveDocument();
    ASSERT_TRUE(doc->Fields()->Add(QStringLiteral("Title"), QStringLiteral("Amp")).ok);
    const QString working = session.WorkingCopy(PadsApp::Logic);
    const QByteArray sessionBefore = korvane::test::ReadBytes(session.SessionFile());
    const QByteArray workingBefore = korvane::test::ReadBytes(working);
    // Both files must already be longer than the limit. If they were shorter, the writes below
    // could fit and the test would prove nothing.
    ASSERT_GT(sessionBefore.size(), 160);
    ASSERT_GT(workingBefore.size(), 160);
    // Declared outside the block so that the results are checked after the limit object is gone.
    PadsStatus window;
    PadsStatus field;
    {
        korvane::test::FileSizeLimit limit(160);
        // One write goes to the session file and the other to the working copy, so both paths are
        // tried under the limit.
        window = session.AddWindow(QStringLiteral("Find - PADS Logic"));
        field = doc->Fields()->Add(QStringLiteral("Drawn By"), QStringLiteral("K. M."));
    }
    EXPECT_EQ(window.number, PadsStatus::PermissionDenied);
    EXPECT_EQ(field.number, PadsStatus::PermissionDenied);
    // Compared as bytes: a file cut at 160, or emptied before the failed write, would show here.
    EXPECT_EQ(korvane::test::ReadBytes(session.SessionFile()), sessionBefore);
    EXPECT_EQ(korvane::test::ReadBytes(working), workingBefore);
}

TEST_F(PadsSessionTest, GetIniSettingIgnoresCaseOfSectionAndKey)
{
    PadsStartOptions options;
    options.IniFolder = path(QStringLiteral("ini"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    // Written after the start, so the values below must come from the file as it now stands and
    // not from anything read while starting.
    writeFile(QStringLiteral("ini/powerlogic.ini"),
              "[Library_List]\r\nLib1=\"common\" \"C:\\Libs\\\" YYY\r\n\r\n[Options]\r\n FileDir = C:\\Designs \r\n"
              "[Other]\r\nLibDir=x\r\n");
    const auto logic = session.Logic();
    // Blanks around the key and the value are dropped: " FileDir = C:\Designs " gives C:\Designs.
    EXPECT_EQ(logic->GetIniSetting(QStringLiteral("options"), QStringLiteral("FILEDIR"), QStringLiteral("-")),
              QStringLiteral("C:\\Designs"));
    // LibDir exists only under [Other], so asking for it in [Options] must give the default
    // instead of running on into the next section.
    EXPECT_EQ(logic->GetIniSetting(QStringLiteral("Options"), QStringLiteral("LibDir"), QStringLiteral("-")),
              QStringLiteral("-"));
    EXPECT_EQ(logic->GetIniSetting(QStringLiteral("Missing"), QStringLiteral("FileDir"), QString()), QString());
}

TEST_F(PadsSessionTest, LibrariesAreTheLibRowsInSearchOrder)
{
    PadsStartOptions options;
    options.ProgramFolder = path(QStringLiteral("pads"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const auto logic = session.Logic();
    QFile ini(logic->DefaultSystemPath() + QStringLiteral("/powerlogic.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Three of these rows count. Synchronize is not a Lib row, and Lib4 stands after the blank
    // line that ends the list. The case of the key does not matter, and the blanks inside " spaced
    // " are trimmed.
    ini.write("[Library_List]\r\n"
              "Lib1=\"common\" \"C:\\Libs\\\" YYY\r\n"
              "Synchronize=3\r\n"
              "lib2=Common \"/home/pads/libs/\" YYY\r\n"
              "LIB3=\" spaced \" \"/data\" YYY\r\n"
              "\r\n"
              "Lib4=\"after\" \"/x/\" YYY\r\n");
    // Closed first, so that the buffered rows are in the file before Libraries() is asked for
    // them.
    ini.close();

    const auto libs = logic->Libraries();
    ASSERT_EQ(libs->Count(), 3);
    // The folder is given with backslashes and a trailing one; the full name uses forward slashes
    // with a single separator before the library name.
    EXPECT_EQ(libs->Item(1)->fullName(), QStringLiteral("C:/Libs/common"));
    EXPECT_EQ(libs->Item(2)->fullName(), QStringLiteral("/home/pads/libs/Common"));
    EXPECT_EQ(libs->Item(3)->Name(), QStringLiteral("spaced"));
    // Two libraries differ only in case. The exact spelling wins, so Common gives the second;
    // COMMON matches neither exactly and falls back to the first in search order.
    EXPECT_EQ(libs->Item(QStringLiteral("Common"))->fullName(), QStringLiteral("/home/pads/libs/Common"));
    EXPECT_EQ(libs->Item(QStringLiteral("COMMON"))->fullName(), QStringLiteral("C:/Libs/common"));
    EXPECT_EQ(libs->Item(QStringLiteral("after")), nullptr);
    EXPECT_EQ(libs->Item(4), nullptr);
}

TEST_F(PadsSessionTest, RunMacroLogsEachStatement)
{
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    writeFile(QStringLiteral("m.mcr"), "Application.ExecuteCommand (\"Part Editor\")\r\nDlgOpenPart.Ok.Click()\r\n");
    const auto logic = session.Logic();
    EXPECT_TRUE(logic->RunMacro(path(QStringLiteral("m.mcr")), QStringLiteral("Mac1")).ok);
    EXPECT_EQ(logic->RunMacro(path(QStringLiteral("none.mcr")), QStringLiteral("Mac1")).number, PadsStatus::FileNotFound);
    const QStringList log = ReadTextFileToArray(QFileInfo(session.SessionFile()).absolutePath() + QStringLiteral("/padsmacro.log"));
    // Two statements of m.mcr plus one line for the file that was not found, so a failed run
    // leaves a trace too.
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].contains(QStringLiteral("PADS Logic | Mac1 | ")));
    EXPECT_TRUE(log[1].contains(QStringLiteral("DlgOpenPart.Ok.Click()")));
    EXPECT_TRUE(log[2].contains(QStringLiteral("file not found")));
}

namespace {

// Used by the parent to set the variable and by the worker to read it, so the two cannot drift
// apart.
const char* const kWorkerSession = "KORVANE_EDIT_WORKER_SESSION";

// Run only by the test below, in processes of their own: 50 changes of the open document, each
// adding a field (Logic) or board attribute (Layout) named after the worker.
TEST(SimDocumentEdits, DISABLED_Worker)
{
    // The worker builds its own session object over the file the parent names, so the processes
    // share nothing but files.
    PadsSession session(qEnvironmentVariable(kWorkerSession));
    const QString tag = qEnvironmentVariable("KORVANE_EDIT_WORKER_TAG");
    const bool layout = qEnvironmentVariable("KORVANE_EDIT_WORKER_APP") == QLatin1String("layout");
    for (int i = 0; i < 50; ++i) {
        const QString name = tag + QString::number(i);
        // The document is fetched again for each change, and so each one goes through the whole
        // path from the session to the file.
        const PadsStatus added = layout ? session.Layout()->ActiveDocument()->Attributes()->Add(name, QStringLiteral("1"))
                                        : session.Logic()->ActiveDocument()->Fields()->Add(name, QStringLiteral("1"));
        // The first change that fails ends the worker, and its non-zero exit code is what the
        // parent checks.
        ASSERT_TRUE(added.ok) << added.description.toStdString();
    }
}

// Two processes each make 50 changes of the same document at once; every change is kept.
void RunTwoWorkers(const QString& sessionFile, const char* app)
{
    QProcess workers[2];
    for (int w = 0; w < 2; ++w) {
        // Starts from the parent's own environment, so the child keeps whatever the test program
        // needs in order to run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kWorkerSession), sessionFile);
        // The tags keep the names apart: A0 to A49 and B0 to B49. An edit overwritten by the other
        // process then shows up as a missing name.
        env.insert(QStringLiteral("KORVANE_EDIT_WORKER_TAG"), w == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        env.insert(QStringLiteral("KORVANE_EDIT_WORKER_APP"), QString::fromLatin1(app));
        workers[w].setProcessEnvironment(env);
        // Runs this same test program again. The flag is needed because the worker is a disabled
        // test, and the filter keeps the child from running the whole suite, which would start
        // workers of its own.
        workers[w].start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=SimDocumentEdits.DISABLED_Worker")});
    }
    // Waits only after both have been started; waiting inside the first loop would run them one
    // after the other and the edits would never meet.
    for (QProcess& worker : workers) {
        // The limit is in milliseconds, four minutes for each worker.
        ASSERT_TRUE(worker.waitForFinished(240000));
        EXPECT_EQ(worker.exitCode(), 0) << worker.readAllStandardOutput().toStdString();
    }
}

} // namespace

TEST_F(PadsSessionTest, TwoProcessesEditingTheLogicDesignAtOnceKeepEveryEdit)
{
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    RunTwoWorkers(session.SessionFile(), "logic");
    // Fetched after both workers have ended, so it has to show what they left in the shared
    // document: 100 fields in all.
    auto fields = session.Logic()->ActiveDocument()->Fields();
    for (const char* tag : {"A", "B"})
        for (int i = 0; i < 50; ++i)
            EXPECT_TRUE(fields->Item(QString::fromLatin1(tag) + QString::number(i))) << tag << i;
}

TEST_F(PadsSessionTest, TwoProcessesEditingTheBoardAtOnceKeepEveryEdit)
{
    ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
    const QString board = path(QStringLiteral("board.pcb"));
    ASSERT_TRUE(QFile::copy(korvane::test::FixturePath(QStringLiteral("pads/layout-board.asc")), board));
    // QFile::copy carries the permissions over as well, so a read-only fixture would otherwise
    // give a read-only board.
    QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(session.OpenDocument(PadsApp::Layout, board).ok);
    RunTwoWorkers(session.SessionFile(), "layout");
    // The same check as for Logic, but on the attributes of the board, which is what the worker
    // adds to when it is told to use layout.
    auto attributes = session.Layout()->ActiveDocument()->Attributes();
    for (const char* tag : {"A", "B"})
        for (int i = 0; i < 50; ++i)
            EXPECT_TRUE(attributes->Item(QString::fromLatin1(tag) + QString::number(i))) << tag << i;
}
