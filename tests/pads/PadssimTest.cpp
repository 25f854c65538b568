/*
 * Checks the padssim command by its exit code, its output and error text, and the state it leaves
 * in a PADS session. Except for one test, commands run through the Padssim helper on a session
 * file in a temporary folder; that one test starts the real program and watches it from this
 * process through the user's default session. Commands within a test build on each other, since
 * opening a design or adding a library relies on an application started earlier. The refusal tests
 * compare the state before and after, because a failed command must leave the open document, the
 * library folder and the INI files alone.
 */
#include "pads/sim/PadsSimCommand.h"

#include "common/Folders.h"
#include "pads/PadsSessions.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimApplications.h"
#include "support/PadssimRun.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::CommandRun;
using korvane::test::Padssim;

namespace {

// padssim as its own process, on the session of this test process's user.
CommandRun PadssimProcess(const QStringList& args)
{
    // The arguments go to the program as a list without a shell, so spaces in a path or window
    // title need no quoting.
    QProcess process;
    process.start(QDir(QStringLiteral(KORVANE_BIN_DIR)).filePath(QStringLiteral("padssim")), args);
    CommandRun run;
    // False means that the program did not start or did not end within 30 seconds. Both give -1,
    // which differs from the 0 and 1 that padssim itself is expected to return, and leave the
    // output texts empty.
    if (!process.waitForFinished(30000)) {
        run.rc = -1;
        return run;
    }
    // The exit code has a meaning only after a normal exit, so a crash is also turned into -1.
    run.rc = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

TEST(Padssim, CommandsChangeTheSession)
{
    QTemporaryDir dir;
    // A session file of its own keeps this test away from the user's default session, which other
    // tests use.
    PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
    QDir().mkpath(dir.filePath(QStringLiteral("designs")));
    QFile design(dir.filePath(QStringLiteral("designs/amp.sch")));
    ASSERT_TRUE(design.open(QIODevice::WriteOnly));
    design.write("*PADS-LOGIC-V9.0*\r\n*END*     OF ASCII OUTPUT FILE\r\n");
    // The command reads the design from disk, so the buffered bytes must be written out before it
    // runs.
    design.close();

    // The design is the one argument without an option name and comes after the options. The
    // checks that follow read each value back from the session, not from the command's output.
    EXPECT_EQ(Padssim(session, {QStringLiteral("start"), QStringLiteral("logic"), QStringLiteral("--version"),
                                QStringLiteral("9.5.1"), QStringLiteral("--program-folder"), dir.filePath(QStringLiteral("pads")),
                                QStringLiteral("--demo"), dir.filePath(QStringLiteral("designs/amp.sch"))})
                  .rc,
              0);
    const PadsAppState logic = session.State(PadsApp::Logic);
    EXPECT_TRUE(logic.Running);
    EXPECT_EQ(logic.version(), QStringLiteral("9.5.1"));
    EXPECT_EQ(logic.programFolder(), dir.filePath(QStringLiteral("pads")));
    EXPECT_EQ(logic.Document, dir.filePath(QStringLiteral("designs/amp.sch")));
    EXPECT_TRUE(logic.Demo);

    EXPECT_EQ(Padssim(session, {QStringLiteral("window"), QStringLiteral("add"), QStringLiteral("Find - PADS Logic")}).rc, 0);
    const CommandRun status = Padssim(session, {QStringLiteral("status")});
    EXPECT_EQ(status.rc, 0);
    EXPECT_TRUE(status.out.contains(QStringLiteral("PADS Logic: running")));
    // The --demo option shows up in the window title, between the design's name and the
    // application's name.
    EXPECT_TRUE(status.out.contains(QStringLiteral("amp.sch - Demonstration - PADS Logic")));
    EXPECT_TRUE(status.out.contains(QStringLiteral("  Find - PADS Logic")));

    // Closing empties the document but is not the end of the application, which is why quit
    // follows as a command of its own.
    EXPECT_EQ(Padssim(session, {QStringLiteral("close"), QStringLiteral("logic")}).rc, 0);
    EXPECT_EQ(session.State(PadsApp::Logic).Document, QString());
    EXPECT_EQ(Padssim(session, {QStringLiteral("window"), QStringLiteral("clear")}).rc, 0);
    EXPECT_EQ(Padssim(session, {QStringLiteral("quit"), QStringLiteral("logic")}).rc, 0);
    // The list can be empty only after both steps: the added "Find" window had to be cleared, and
    // the application's own window goes when it quits.
    EXPECT_EQ(session.WindowTitles(), QStringList());
}

TEST(Padssim, BadCommandsExitOneWithAMessage)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
    QFile bad(dir.filePath(QStringLiteral("bad.sch")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a design\r\n");
    bad.close();
    struct Case {
        QStringList args;
        QString message;
    } cases[] = {
        {{}, QStringLiteral("no command")},
        {{QStringLiteral("begin"), QStringLiteral("logic")}, QStringLiteral("unknown command begin")},
        {{QStringLiteral("start"), QStringLiteral("router")}, QStringLiteral("start needs logic or layout")},
        {{QStringLiteral("start"), QStringLiteral("logic"), QStringLiteral("--version")}, QStringLiteral("--version needs a value")},
        {{QStringLiteral("start"), QStringLiteral("logic"), QStringLiteral("--colour")}, QStringLiteral("unknown option --colour")},
        {{QStringLiteral("open"), QStringLiteral("logic"), dir.filePath(QStringLiteral("bad.sch"))},
         QStringLiteral("is not running")},
        {{QStringLiteral("start"), QStringLiteral("logic"), dir.filePath(QStringLiteral("bad.sch"))},
         dir.filePath(QStringLiteral("bad.sch")) + QStringLiteral(", line 1")},
        {{QStringLiteral("open"), QStringLiteral("logic"), dir.filePath(QStringLiteral("none.sch"))},
         QStringLiteral("File not found: ") + dir.filePath(QStringLiteral("none.sch"))},
        {{QStringLiteral("window"), QStringLiteral("add")}, QStringLiteral("usage: padssim window")},
        {{QStringLiteral("window"), QStringLiteral("add"), QStringLiteral("a\nb")}, QStringLiteral("one line")},
        {{QStringLiteral("status"), QStringLiteral("now")}, QStringLiteral("status takes no arguments")},
    };
    // The rows share one session and their order matters. "open" reports "is not running" because
    // nothing has started yet. The next row's start is refused for its bad design but leaves Logic
    // running, so the last "open" gets as far as reporting the missing file.
    for (const Case& c : cases) {
        const CommandRun run = Padssim(session, c.args);
        EXPECT_EQ(run.rc, 1) << c.args.join(u' ').toStdString();
        // Besides the message itself, each failure has to name the program at the start of its
        // error text, as users see it among the output of other commands.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("padssim: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

// The attach forms find PADS Logic that another process started and lose it when it quits.
TEST(Padssim, AttachFollowsStartAndQuitOfAnotherProcess)
{
    if (!QFileInfo::exists(QDir(QStringLiteral(KORVANE_BIN_DIR)).filePath(QStringLiteral("padssim"))))
        GTEST_SKIP() << "padssim is not built";
    // The child process and the attach functions meet in the default session file. One left over
    // from an earlier run could make Logic appear to run already and break the first checks.
    QFile::remove(PadsSession::DefaultSessionFile());
    // A marker object again: the failed attach below must hand it back unchanged.
    auto before = std::make_shared<SimLogicApplication>(QStringLiteral("/elsewhere/padssession.ini"));
    std::shared_ptr<ILogicApplication> logic = before;
    std::shared_ptr<ILayoutApplication> layout;
    EXPECT_FALSE(GetLogicApp(logic));
    EXPECT_FALSE(GetLayoutApp(layout));
    EXPECT_EQ(logic, before);

    CommandRun run = PadssimProcess({QStringLiteral("start"), QStringLiteral("logic")});
    // The rest of the test means nothing if the child failed, so this stops the test and shows the
    // child's error text.
    ASSERT_EQ(run.rc, 0) << run.err.toStdString();
    EXPECT_TRUE(GetLogicApp(logic));
    EXPECT_TRUE(GetLogicAppObject(logic));
    // No version or program folder was given to start, so this also pins the defaults: version 9.5
    // in the pads folder below the user's data folder.
    EXPECT_EQ(logic->FullName(), UserDataFolder() + QStringLiteral("/pads/9.5/powerlogic.exe"));
    EXPECT_FALSE(IsLayoutRunning());

    run = PadssimProcess({QStringLiteral("quit"), QStringLiteral("logic")});
    ASSERT_EQ(run.rc, 0) << run.err.toStdString();
    EXPECT_FALSE(IsLogicRunning());
    // A second start after quit shows that the session file left by the first round can be used
    // again.
    run = PadssimProcess({QStringLiteral("start"), QStringLiteral("logic")});
    ASSERT_EQ(run.rc, 0) << run.err.toStdString();
    EXPECT_TRUE(IsLogicRunning());
    run = PadssimProcess({QStringLiteral("status")});
    EXPECT_EQ(run.rc, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("PADS Logic: running")));
    // Leaves nothing running and no session file behind for tests that use the same default
    // session. The result is not checked, as this is only tidying up.
    PadssimProcess({QStringLiteral("quit"), QStringLiteral("logic")});
    QFile::remove(PadsSession::DefaultSessionFile());
}

// "padssim start" and "padssim open" read the design as the applications do: a design cut off before
// its "*END*" line is refused with its file and last line, and the open design stays.
TEST(Padssim, ADesignCutOffBeforeItsEndIsRefusedByStartAndOpen)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
    const struct {
        const char* app;
        const char* name;
        QByteArray whole;
    } cases[] = {
        {"logic", "amp.sch", "*PADS-LOGIC-V9.0*\r\n*END*     OF ASCII OUTPUT FILE\r\n"},
        {"layout", "amp.asc", "!PADS-POWERPCB-V9.0-MILS!\r\n*END*     OF ASCII OUTPUT FILE\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        const QString whole = dir.filePath(QLatin1String(c.name));
        const QString cut = dir.filePath(QStringLiteral("cut-") + QLatin1String(c.name));
        for (const auto& [path, bytes] : {std::pair{whole, c.whole}, std::pair{cut, c.whole.left(c.whole.indexOf('*', 1))}}) {
            // The file object ends with each pass of the loop, which closes it and writes out its
            // bytes before padssim reads them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const CommandRun refused = Padssim(session, {"start", c.app, cut});
        EXPECT_EQ(refused.rc, 1);
        EXPECT_TRUE(refused.err.contains(cut + QStringLiteral(", line 1"))) << refused.err.toStdString();
        // This succeeds without another start, so the refused start above must have left the
        // application running, just without a document. The whole design opened here is what the
        // next refusal must not replace.
        ASSERT_EQ(Padssim(session, {"open", c.app, whole}).rc, 0);
        EXPECT_EQ(Padssim(session, {"open", c.app, cut}).rc, 1);
        EXPECT_TRUE(Padssim(session, {"status"}).out.contains(QStringLiteral("Document: ") + whole));
    }
}

// A netlist PADS Logic writes for PADS Layout is no design: start and open refuse it naming what
// it is, and the open board stays.
TEST(Padssim, ANetlistIsRefusedByStartAndOpenNamingWhatItIs)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
    const QString netlist = dir.filePath(QStringLiteral("filter.asc"));
    const QString board = dir.filePath(QStringLiteral("board.asc"));
    // Copies in the temporary folder give the paths that the expected messages contain.
    // QFile::copy does not overwrite, so each name has to be new in that folder.
    ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("pads/layout-netlist.asc")), netlist));
    ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("pads/layout-reader.asc")), board));
    // The message joins the text of NotADesignOfAppText with the file and line. Start and open are
    // held to the same wording.
    const QString said = QStringLiteral("Not a PADS Layout design: the file is a \"NETLIST FILE FROM PADS LOGIC V9.5\": file ")
                         + netlist + QStringLiteral(", line 1");
    const CommandRun started = Padssim(session, {"start", "layout", netlist});
    EXPECT_EQ(started.rc, 1);
    EXPECT_TRUE(started.err.contains(said)) << started.err.toStdString();
    // The refused start left Layout running, so the board can be opened at once; it is the
    // document the second refusal must keep.
    ASSERT_EQ(Padssim(session, {"open", "layout", board}).rc, 0);
    const CommandRun opened = Padssim(session, {"open", "layout", netlist});
    EXPECT_EQ(opened.rc, 1);
    EXPECT_TRUE(opened.err.contains(said)) << opened.err.toStdString();
    EXPECT_TRUE(Padssim(session, {"status"}).out.contains(QStringLiteral("Document: ") + board));
}

namespace {

// Asked for, the usage is the answer; an unknown word still fails with it.
TEST(Padssim, HelpPrintsTheUsageAndLibAddTellsWhatItDid)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
    // The three spellings must act alike: exit code 0, the usage on standard output and nothing on
    // the error output. An unknown word goes the other way, with code 1 and text on the error
    // output.
    for (const char* word : {"--help", "-h", "help"}) {
        SCOPED_TRACE(word);
        const CommandRun help = Padssim(session, {QLatin1String(word)});
        EXPECT_EQ(help.rc, 0);
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: padssim start"))) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QStringLiteral("padssim lib add")));
    }
    const CommandRun unknown = Padssim(session, {QStringLiteral("--frobnicate")});
    EXPECT_EQ(unknown.rc, 1);
    EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("padssim: unknown command --frobnicate")));

    const QString libs = dir.filePath(QStringLiteral("libs"));
    QDir().mkpath(libs);
    {
        // The block closes the file, and so writes it out, before "lib add" reads it.
        QFile p(libs + QStringLiteral("/mine.p"));
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write("*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\nCONN2 HDR2 I CON 0 1 0 2 0\r\nTIMESTAMP 2020.01.02.03.04.05\r\n"
                "GATE 1 2 0\r\nPIN\r\n1 0 U\r\n2 0 U\r\n\r\n*END*\r\n");
    }
    // The INI folder lies inside the temporary folder, so the library rows added below do not end
    // up in a real installation's settings.
    ASSERT_EQ(Padssim(session, {"start", "logic", "--ini-folder", dir.filePath(QStringLiteral("ini"))}).rc, 0);
    const CommandRun added = Padssim(session, {"lib", "add", "logic", "mine", libs});
    ASSERT_EQ(added.rc, 0) << added.err.toStdString();
    // Empty parts are skipped because the output ends with a line break, which would otherwise
    // count as a third line.
    const QStringList lines = added.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << added.out.toStdString();
    // The first line tells which file was made from "mine.p", and the second repeats the new row:
    // application, library name and path, separated by tabs. The path has no ending, which is also
    // how "lib list" prints it, there without the application.
    EXPECT_EQ(lines[0], QStringLiteral("wrote ") + libs + QStringLiteral("/mine.pt9"));
    EXPECT_EQ(lines[1], QStringLiteral("logic\tmine\t") + libs + QStringLiteral("/mine"));
    EXPECT_TRUE(QFileInfo::exists(libs + QStringLiteral("/mine.pt9")));
    const CommandRun listed = Padssim(session, {"lib", "list", "logic"});
    EXPECT_EQ(listed.out, QStringLiteral("mine\t") + libs + QStringLiteral("/mine\n"));

    // Added again (the file exists, the row is there): nothing written, the line again.
    const CommandRun again = Padssim(session, {"lib", "add", "logic", "mine", libs});
    ASSERT_EQ(again.rc, 0);
    // The whole output is compared, so an extra "wrote" line would fail the test.
    EXPECT_EQ(again.out, QStringLiteral("logic\tmine\t") + libs + QStringLiteral("/mine\n"));
}

} // namespace

namespace {

// Every file of the folder with its bytes.
QMap<QString, QByteArray> FolderBytes(const QString& folder)
{
    // Keyed by name, so two snapshots differ when a file was added, removed or changed. Only files
    // directly in the folder are taken, and a folder that does not exist gives an empty map.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + QLatin1Char('/') + name);
        // A file that cannot be opened still gets an entry, so it does not drop out of the
        // comparison unnoticed.
        files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

// Creates missing parent folders and replaces a file that is already there. The assertion inside
// leaves only this helper: the test is marked as failed but goes on after the call.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Whatever refuses "lib add" is found before anything is written: the library's folder and both
// INI files are as they were, byte for byte.
TEST(Padssim, ARefusedLibAddWritesNothing)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
    // Both applications get the same INI folder, so one snapshot of it covers the settings of
    // both.
    const QString ini = dir.filePath(QStringLiteral("ini"));
    for (const char* app : {"logic", "layout"})
        ASSERT_EQ(Padssim(session, {"start", app, "--ini-folder", ini}).rc, 0);
    const QByteArray partTypes = "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\nCONN2 HDR2 I CON 0 1 0 2 0\r\n"
                                 "TIMESTAMP 2020.01.02.03.04.05\r\nGATE 1 2 0\r\nPIN\r\n1 0 U\r\n2 0 U\r\n\r\n*END*\r\n";
    const QByteArray decals = "*PADS-LIBRARY-PCB-DECALS-V9*\r\n\r\nHDR2             I 0     0     0 0 0 0 2 1 0\r\n"
                              "T0    0     0     0     1\r\nT100  0     100   0     2\r\nPAD 0 1 P 35\r\n-2 60 R\r\n\r\n*END*\r\n";
    // Layout lists "mine" from the folder "first".
    Write(dir.filePath(QStringLiteral("first/mine.p")), partTypes);
    // Prepares the first two rows below, which need a "mine" that Layout lists and Logic does not.
    ASSERT_EQ(Padssim(session, {"lib", "add", "layout", "mine", dir.filePath(QStringLiteral("first"))}).rc, 0);

    // In the first row only Layout refuses, yet Logic's INI file must stay untouched too, so both
    // are checked before either is changed. "MINE" clashes with "mine", so case does not matter.
    // In the "cut" row the part types are whole and only the decals lack their "*END*" line;
    // converting file by file would already have written one library file. A name with a space
    // fails as a library row cannot hold it.
    const struct {
        const char* name;
        const char* apps;
        const char* library;
        QMap<QString, QByteArray> files; // of the folder "second"
        const char* message;
    } cases[] = {
        {"listed already by one of both", "both", "mine", {{"mine.p", partTypes}, {"mine.d", decals}}, "is listed already"},
        {"listed already", "layout", "MINE", {{"MINE.p", partTypes}}, "is listed already"},
        {"an export cut off", "both", "cut", {{"cut.p", partTypes}, {"cut.d", decals.left(decals.indexOf("*END*"))}},
         "The file ends before its \"*END*\" line"},
        {"a name no row can hold", "logic", "two words", {{"two words.p", partTypes}}, "A library row cannot hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QStringLiteral("second"));
        // The folder is built anew for each row, so that files of the row before are neither read
        // by the command nor part of the snapshot.
        QDir(folder).removeRecursively();
        for (auto f = c.files.cbegin(); f != c.files.cend(); ++f)
            Write(folder + QLatin1Char('/') + f.key(), f.value());
        // Taken after the input files are written and right before the command, so any difference
        // afterwards comes from the command itself.
        const QMap<QString, QByteArray> folderBefore = FolderBytes(folder);
        const QMap<QString, QByteArray> inisBefore = FolderBytes(ini);
        const CommandRun run = Padssim(session, {"lib", "add", c.apps, c.library, folder});
        EXPECT_EQ(run.rc, 1);
        // An empty standard output means that no "wrote" line was printed, not even for the part
        // that could have succeeded.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_EQ(FolderBytes(folder), folderBefore);
        EXPECT_EQ(FolderBytes(ini), inisBefore);
    }
}
