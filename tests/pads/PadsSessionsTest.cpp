/*
 * Checks how the program attaches to running PADS applications, derives a library extension from
 * folders or versions, asks before starting Logic, recognises main windows by title and classifies
 * design files by their first line. Tests that need an application put the simulated session into
 * a state through the fixture's session member, then call the functions under test, which find
 * that session by themselves. Results are read from return values, from arguments passed by
 * reference and from the shared CurrentRun() and PadsRun() state. That state outlives a call, so
 * several tests store a marker value first to see whether a call wrote anything. A
 * ScriptedMessageBox has to be given the expected answer and text before the call that shows the
 * box.
 */
#include "pads/PadsSessions.h"

#include "common/Folders.h"
#include "common/RunState.h"
#include "common/RegistrySettings.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimApplications.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;

namespace {

// Every test starts with no session of the current user, no PADS_ROOT and debug mode off.
class PadsSessionsTest : public test::SimSessionFixture {
protected:
    // The environment and the debug mode belong to the whole process, so they are put back here as
    // well as the session. VersionChecks ends with debug mode on and PadsRootAndPt9Library ends
    // with PADS_ROOT set, and either would otherwise reach the tests run after them.
    void Reset() override
    {
        SimSessionFixture::Reset();
        qunsetenv("PADS_ROOT");
        SetDebugMode(false);
    }
};

} // namespace

TEST_F(PadsSessionsTest, AttachFindsOnlyARunningApplication)
{
    // This object is tied to another session file and serves as a marker. A failed attach must
    // leave the caller's pointer as it was, which the comparison with kept shows; a pointer that
    // was null must stay null.
    auto kept = std::make_shared<SimLogicApplication>(QStringLiteral("/elsewhere/padssession.ini"));
    std::shared_ptr<ILogicApplication> logic = kept;
    std::shared_ptr<ILayoutApplication> layout;
    EXPECT_FALSE(GetLogicApp(logic));
    EXPECT_FALSE(GetLogicAppObject(logic));
    EXPECT_EQ(logic, kept);
    EXPECT_FALSE(GetLayoutApp(layout));
    EXPECT_FALSE(GetLayoutApp2(layout));
    EXPECT_FALSE(GetLayoutAppObject(layout));
    EXPECT_EQ(layout, nullptr);
    EXPECT_FALSE(IsLogicRunning());

    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    EXPECT_TRUE(GetLogicApp(logic));
    // A successful attach replaces the pointer the caller passed in, rather than keeping an object
    // that is already there.
    EXPECT_NE(logic, kept);
    EXPECT_EQ(logic->Name(), QStringLiteral("PADS Logic"));
    EXPECT_TRUE(IsLogicRunning());
    EXPECT_FALSE(IsLayoutRunning());

    // The running state follows the session and not the pointers: logic still holds its object
    // here, yet IsLogicRunning is false once the application has quit.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    EXPECT_FALSE(IsLogicRunning());
    ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
    EXPECT_TRUE(GetLayoutAppObject(layout));
    EXPECT_EQ(layout->Name(), QStringLiteral("PADS Layout"));
}

TEST_F(PadsSessionsTest, LibraryExtensionFromFolderOrVersion)
{
    // The text is both input and output: one trailing separator is removed from it, even when it
    // is passed on as a path. Versions 9.5 and VX.2.1 give "9" and 2007.0.1 gives "07". Where no
    // version is recognised the result is false and the extension keeps its former value, as for
    // "C:\PADS\2007PADS", although the bare version 2007.0.1 is accepted.
    struct Case {
        const char* text;
        bool result;
        const char* extension; // after the call, starting from "old"
        const char* textAfter;
    } cases[] = {
        {"", false, "old", ""},
        {"9.5", true, "9", "9.5"},
        {"2007.0.1", true, "07", "2007.0.1"},
        {"C:\\PADS\\9.5PADS\\", true, "9", "C:\\PADS\\9.5PADS"},
        {"C:\\PADS\\padsVX.2.1", true, "9", "C:\\PADS\\padsVX.2.1"},
        {"C:\\PADS\\PADSV", false, "old", "C:\\PADS\\PADSV"},
        {"C:\\PADS\\2007PADS", false, "old", "C:\\PADS\\2007PADS"},
        {"/home/u/pads/9.5/", true, "9", "/home/u/pads/9.5"},
        {"/opt/PADSVX.2.7", true, "9", "/opt/PADSVX.2.7"},
        {"/opt/pads\\PADSVX.2.7", true, "9", "/opt/pads\\PADSVX.2.7"},
        {"C:\\PADS/programs\\tools", false, "old", "C:\\PADS/programs\\tools"},
    };
    for (const Case& c : cases) {
        // Set anew for each row, because the extension is shared state: a "9" left by the row
        // before would hide that a failing call wrote nothing.
        CurrentRun().strLibExtension = QStringLiteral("old");
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(SetstrLibExtensionByVersion(text), c.result) << c.text;
        EXPECT_EQ(CurrentRun().strLibExtension, QString::fromLatin1(c.extension)) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.textAfter)) << c.text;
    }
    // One call takes off one separator, so two backslashes become one and two slashes become one.
    // Forward slashes count too, despite the function's name.
    QString once = QStringLiteral("a\\\\");
    StripLastCharIfBackslash(once);
    EXPECT_EQ(once, QStringLiteral("a\\"));
    QString slash = QStringLiteral("/opt/pads//");
    StripLastCharIfBackslash(slash);
    EXPECT_EQ(slash, QStringLiteral("/opt/pads/"));
}

TEST_F(PadsSessionsTest, VersionTextToNumber)
{
    // The first dot is the decimal point and later dots are dropped, so "9.5.1" becomes 9.51 and
    // "2007.0.1" becomes 2007.01. As a consequence "9.10" is 9.1 and sorts below 9.5. Text without
    // a dot gives 0 with ok still true, so ok tells apart only text that is not a number.
    struct Case {
        const char* text;
        double number;
        bool ok;
    } cases[] = {
        {"9.5", 9.5, true},     {"9.5.1", 9.51, true}, {"9.10", 9.1, true}, {"9.0", 9.0, true},
        {"2007.0.1", 2007.01, true}, {"9", 0, true},   {"VX.2", 0, false},  {"9.5a", 0, false},
    };
    for (const Case& c : cases) {
        // Starts as true, so the rows that expect false pass only if the call itself clears it.
        bool ok = true;
        EXPECT_DOUBLE_EQ(VersionTextToNumber(QString::fromLatin1(c.text), &ok), c.number) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST_F(PadsSessionsTest, VersionChecks)
{
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    std::shared_ptr<ILogicApplication> logic;
    ASSERT_TRUE(GetLogicApp(logic));
    // No libraries listed.
    EXPECT_FALSE(CheckPadsVerByLogic(*logic));
    // With no libraries to judge by, the explanation is stored in the extension field itself, so
    // code reading strLibExtension after a failed check may find a sentence there.
    EXPECT_EQ(CurrentRun().strLibExtension, QStringLiteral("No libraries in Logic?"));
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);

    StartWithLibraries(PadsApp::Logic, QStringLiteral("9.0"));
    ASSERT_TRUE(GetLogicApp(logic));
    // Version 9.0 is refused without a trace: the "07" stored here must survive the check, and the
    // PADS version must stay unset.
    CurrentRun().strLibExtension = QStringLiteral("07");
    EXPECT_FALSE(CheckPadsVerByLogic(*logic));
    EXPECT_EQ(CurrentRun().strLibExtension, QStringLiteral("07"));
    EXPECT_EQ(PadsRun().strPadsVersion, QString());
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);

    StartWithLibraries(PadsApp::Logic, QStringLiteral("9.5"));
    // The pointer is fetched again after each start, so that the check runs against the
    // application just started and not the one that has quit.
    ASSERT_TRUE(GetLogicApp(logic));
    EXPECT_TRUE(CheckPadsVerByLogic(*logic));
    EXPECT_EQ(CurrentRun().strLibExtension, QStringLiteral("9"));
    EXPECT_EQ(PadsRun().strPadsVersion, QStringLiteral("9"));

    std::shared_ptr<ILayoutApplication> layout;
    ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
    ASSERT_TRUE(GetLayoutApp(layout));
    EXPECT_FALSE(CheckPadsVerByLayout(*layout));
    EXPECT_EQ(CurrentRun().strLibExtension, QStringLiteral("No libraries in Layout?"));
    ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);

    // "VX.2" is a text VersionTextToNumber rejects. In the Layout check this ends in an error box
    // and a false result instead of a silent refusal.
    StartWithLibraries(PadsApp::Layout, QStringLiteral("VX.2"));
    ASSERT_TRUE(GetLayoutApp(layout));
    {
        // The block ends this script before the next ScriptedMessageBox is created further down.
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 13, Type mismatch in function 'CheckPadsVerByLayout'."));
        EXPECT_FALSE(CheckPadsVerByLayout(*layout));
    }
    ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    StartWithLibraries(PadsApp::Layout, QStringLiteral("9.5"));
    ASSERT_TRUE(GetLayoutApp(layout));
    // In debug mode a successful check also shows the version it detected, so even the good path
    // needs a scripted answer here.
    SetDebugMode(true);
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Detected layout version: 9.5"));
    EXPECT_TRUE(CheckPadsVerByLayout(*layout));
}

TEST_F(PadsSessionsTest, PadsRootAndPt9Library)
{
    CheckPADSRootEnv();
    EXPECT_FALSE(PadsRun().blnPadsRootEnvExists);
    qputenv("PADS_ROOT", dir.path().toLocal8Bit());
    CheckPADSRootEnv();
    EXPECT_TRUE(PadsRun().blnPadsRootEnvExists);
    qputenv("PADS_ROOT", "");
    CheckPADSRootEnv();
    EXPECT_TRUE(PadsRun().blnPadsRootEnvExists);
    // The variable is still set at this point, but it names a folder that does not exist, and the
    // flag goes back to false. The flag therefore says more than that the variable is present.
    qputenv("PADS_ROOT", path(QStringLiteral("missing")).toLocal8Bit());
    CheckPADSRootEnv();
    EXPECT_FALSE(PadsRun().blnPadsRootEnvExists);

    // Library paths are listed without an ending, and ".pt9" is added for the lookup. Only the
    // first entry decides: with common first the answer is true, with the same two entries swapped
    // it is false, and an empty list gives false.
    writeFile(path(QStringLiteral("libs/common.pt9")), "");
    EXPECT_TRUE(IsPt9Library({path(QStringLiteral("libs/common")), path(QStringLiteral("libs/other"))}));
    EXPECT_FALSE(IsPt9Library({path(QStringLiteral("libs/other")), path(QStringLiteral("libs/common"))}));
    EXPECT_FALSE(IsPt9Library({}));
}

TEST_F(PadsSessionsTest, RequireLogicSessionAsksBeforeStarting)
{
    writeFile(path(QStringLiteral("amp.sch")), "*PADS-LOGIC-V9.0*\r\n*END*     OF ASCII OUTPUT FILE\r\n");
    ScriptedMessageBox boxes;
    // An empty question argument selects this default text. Answering No must return false and
    // leave Logic stopped.
    boxes.Expect(MsgAnswer::No, QStringLiteral("PADS Logic session required to use this feature. Press OK to open PADS Logic."));
    EXPECT_FALSE(RequireLogicSession(QString(), path(QStringLiteral("amp.sch"))));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNo);
    EXPECT_FALSE(IsLogicRunning());

    // A question passed in replaces the default text. Yes starts Logic and opens the file in the
    // same call, which the Document check below confirms.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Open it?"));
    EXPECT_TRUE(RequireLogicSession(QStringLiteral("Open it?"), path(QStringLiteral("amp.sch"))));
    EXPECT_TRUE(IsLogicRunning());
    EXPECT_EQ(session.State(PadsApp::Logic).Document, path(QStringLiteral("amp.sch")));

    // Running: no question, the file is opened or the failure shown.
    EXPECT_TRUE(RequireLogicSession(QString(), QString()));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Opening file ") + path(QStringLiteral("none.sch")) + QStringLiteral(" failed."));
    EXPECT_FALSE(RequireLogicSession(QString(), path(QStringLiteral("none.sch"))));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error in opening file..."));
}

TEST_F(PadsSessionsTest, OpenDocInLogicWithoutLogicFails)
{
    // Opening a document needs a Logic that already runs; without one it fails with the same box
    // as a file that cannot be opened. LaunchLogic must still work after such a failure.
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Opening file x.sch failed."));
    EXPECT_FALSE(OpenDocInLogic(QStringLiteral("x.sch")));
    EXPECT_TRUE(LaunchLogic());
    EXPECT_TRUE(IsLogicRunning());
}

TEST_F(PadsSessionsTest, SeveralPadsSessionsCountsMainWindowTitlesOnly)
{
    // A title counts when it ends in the exact application name and shows a main window, such as
    // "Untitled", a named design file or a demonstration. "Find" and a bare ".sch" do not count,
    // nor does "pads logic" in lower case. Two windows with the same title make several sessions,
    // though the found list holds that title once. For an unknown application, two titles bring up
    // a box and the answer false, while one title passes quietly.
    struct Case {
        QStringList titles;
        const char* app;
        bool several;
        QStringList found;
        bool unknownBox = false;
    } cases[] = {
        {{QStringLiteral("Untitled - PADS Logic"), QStringLiteral("*amp.sch - PADS Logic")}, "PADS Logic", true,
         {QStringLiteral("Untitled - PADS Logic"), QStringLiteral("*amp.sch - PADS Logic")}},
        {{QStringLiteral("amp.sch - PADS Logic"), QStringLiteral("Find - PADS Logic")}, "PADS Logic", false,
         {QStringLiteral("amp.sch - PADS Logic")}},
        {{QStringLiteral("a.sch - PADS Logic"), QStringLiteral(".sch - PADS Logic")}, "PADS Logic", false,
         {QStringLiteral("a.sch - PADS Logic")}},
        {{QStringLiteral("a.sch - PADS Logic"), QStringLiteral("a.sch - PADS Logic")}, "PADS Logic", true,
         {QStringLiteral("a.sch - PADS Logic")}},
        {{QStringLiteral("x - Demonstration - PADS Logic"), QStringLiteral("b.SCH - pads logic")}, "PADS Logic", false,
         {QStringLiteral("x - Demonstration - PADS Logic")}},
        {{QStringLiteral("*b.pcb - PADS Layout"), QStringLiteral("Untitled - PADS Layout")}, "PADS Layout", true,
         {QStringLiteral("*b.pcb - PADS Layout"), QStringLiteral("Untitled - PADS Layout")}},
        {{QStringLiteral("a - Editor"), QStringLiteral("b - Editor")}, "Editor", false, {}, true},
        {{QStringLiteral("a - Editor")}, "Editor", false, {QStringLiteral("a - Editor")}},
    };
    for (const Case& c : cases) {
        // The session lasts through all rows, so windows of the row before have to go first or
        // they would be counted again.
        ASSERT_TRUE(session.ClearWindows().ok);
        for (const QString& t : c.titles)
            ASSERT_TRUE(session.AddWindow(t).ok);
        ScriptedMessageBox boxes;
        if (c.unknownBox)
            boxes.Expect(MsgAnswer::OK, QStringLiteral("Unknown title to detect. Please report to kRV vendor."));
        EXPECT_EQ(IsSeveralPadsSessions(QString::fromLatin1(c.app)), c.several) << c.titles.join(u'|').toStdString();
        // The row with the unknown application leaves the found titles unchecked and is judged by
        // its box and result alone.
        if (!c.unknownBox) {
            EXPECT_EQ(PadsRun().strFoundTitles, c.found) << c.titles.join(u'|').toStdString();
        }
    }
}

TEST_F(PadsSessionsTest, WindowTitlesOfTheRunningApplicationsAreSeen)
{
    PadsStartOptions demo;
    demo.Demo = true;
    ASSERT_TRUE(session.Start(PadsApp::Logic, demo).ok);
    EXPECT_TRUE(IsWindowTitleFound(QStringLiteral("- Demonstration - PADS Logic")));
    EXPECT_FALSE(IsWindowTitleFound(QStringLiteral("- demonstration - PADS Logic")));
    // The demonstration's own window does not count towards several sessions here: one added title
    // still gives false, the second gives true, and the found list names just the two added ones
    // in order.
    ASSERT_TRUE(session.AddWindow(QStringLiteral("Untitled - PADS Logic")).ok);
    EXPECT_FALSE(IsSeveralPadsSessions(QStringLiteral("PADS Logic")));
    ASSERT_TRUE(session.AddWindow(QStringLiteral("*other.sch - PADS Logic")).ok);
    EXPECT_TRUE(IsSeveralPadsSessions(QStringLiteral("PADS Logic")));
    EXPECT_EQ(PadsRun().strFoundTitles,
              (QStringList{QStringLiteral("Untitled - PADS Logic"), QStringLiteral("*other.sch - PADS Logic")}));
}

// One rule tells what a design file is, by its first line, as the sessions open designs; "Open
// original file" also sends PADS's own ".sch" and ".pcb" files to their application, whatever they
// hold.
TEST(DesignFileRule, TheFirstLineTellsTheApplicationAndTheEndingTellsPadsOwnFiles)
{
    QTemporaryDir dir;
    // The two columns differ only for the binary files, whose content names no application while
    // their ending does; "binary.SCH" shows that the ending's case is ignored. The header alone is
    // enough for "bare.asc", but the same kind of header followed by "NETLIST FILE" is no design
    // for either rule. "notes.txt" lacks the leading mark and is refused too.
    const struct {
        const char* name;
        QByteArray firstLine;
        std::optional<PadsDesignApp> session;  // AsciiDesignAppOfFile
        std::optional<PadsDesignApp> original; // DesignAppOfFile
    } cases[] = {
        {"a.txt", "*PADS-LOGIC-V9.0* DESIGN EXPORT FILE FROM PADS LOGIC V9.5\r\n", PadsDesignApp::Logic, PadsDesignApp::Logic},
        {"older.txt", "*PADS-POWERLOGIC-V5.0* DESIGN EXPORT FILE\r\n", PadsDesignApp::Logic, PadsDesignApp::Logic},
        {"OLDER.SCH", "*PADS-POWERLOGIC-V5.0*\n", PadsDesignApp::Logic, PadsDesignApp::Logic},
        {"binary.SCH", QByteArray("\x00\x01\x02", 3), std::nullopt, PadsDesignApp::Logic},
        {"binary.pcb", QByteArray("\x00\x01\x02", 3), std::nullopt, PadsDesignApp::Layout},
        {"board.asc", "!PADS-POWERPCB-V9.5-MILS! DESIGN DATABASE ASCII FILE 1.0\r\n", PadsDesignApp::Layout,
         PadsDesignApp::Layout},
        {"bare.asc", "!PADS-POWERPCB-V9.5-MILS!\r\n", PadsDesignApp::Layout, PadsDesignApp::Layout},
        {"netlist.asc", "!PADS-POWERPCB-V9.0-MILS! NETLIST FILE FROM PADS LOGIC V9.5\r\n", std::nullopt, std::nullopt},
        {"parts.p", "*PADS-LIBRARY-PART-TYPES-V9*\r\n", std::nullopt, std::nullopt},
        {"notes.txt", "PADS-LOGIC\r\n", std::nullopt, std::nullopt},
        {"empty.txt", QByteArray(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // More text follows so that the result must come from the first line. For "empty.txt" this
        // makes "rest of the file" the first line.
        out.write(c.firstLine + "rest of the file\r\n");
        // Closing writes out the buffered bytes; the functions below open the file by its path and
        // must find it complete.
        out.close();
        EXPECT_EQ(AsciiDesignAppOfFile(file), c.session);
        EXPECT_EQ(DesignAppOfFile(file), c.original);
    }
    EXPECT_EQ(AsciiDesignAppOfFile(dir.filePath(QStringLiteral("missing.txt"))), std::nullopt);
    EXPECT_EQ(AsciiDesignAppOfFile(dir.path()), std::nullopt) << "a folder is no design";
    // A pipe is not opened: reading it would wait for a writer.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.txt")));
    // Where the file system cannot create a pipe, this check is left out instead of failing the
    // test.
    if (::mkfifo(fifo.constData(), 0600) == 0)
        EXPECT_EQ(AsciiDesignAppOfFile(QFile::decodeName(fifo)), std::nullopt);
    // The answer depends on what follows the header: nothing after it gives the short sentence,
    // while a description such as the netlist's is quoted. A header that fits the application
    // gives no text at all, which also holds for the older POWERLOGIC form.
    EXPECT_EQ(NotADesignOfAppText(PadsDesignApp::Layout, QStringLiteral("*PADS-LOGIC-V9.0*")),
              QStringLiteral("Not a PADS Layout design"));
    EXPECT_EQ(NotADesignOfAppText(PadsDesignApp::Layout,
                                  QStringLiteral("!PADS-POWERPCB-V9.0-MILS! NETLIST FILE FROM PADS LOGIC V9.5")),
              QStringLiteral("Not a PADS Layout design: the file is a \"NETLIST FILE FROM PADS LOGIC V9.5\""));
    EXPECT_EQ(NotADesignOfAppText(PadsDesignApp::Logic, QStringLiteral("*PADS-POWERLOGIC-V5.0*")), QString());
}
