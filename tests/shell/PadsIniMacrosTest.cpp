// Registering launch scripts in the [macros] section of the PADS INI files, and the INI file
// round trip that never cuts or half-writes the user's file.

#include "common/TextFiles.h"
#include "shell/LaunchScripts.h"
#include "pads/PadsIniMacros.h"
#include "shell/LaunchScripts.h"
#include "support/FileSizeLimit.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// No slash at the end: the expected lines put one between the folder and the file name.
const QString kFolder = QStringLiteral("/home/u/.local/share/Korvane/basLogic");

// Every item made here is selected. A test that needs an unselected one builds its list by hand.
QList<MacroScriptItem> Scripts(std::initializer_list<const char*> files)
{
    QList<MacroScriptItem> items;
    for (const char* f : files)
        items.append({true, QString::fromLatin1(f)});
    return items;
}

// Reads the file anew on each call, so a test may change the lines it gets without touching
// another test's.
QStringList FixtureLines() { return ReadTextFileToArray(FixturePath(QStringLiteral("shell/powerlogic.ini"))); }

TEST(PadsIniMacros, NewScriptIsAppendedAndCountRewrittenKeepingOtherSections)
{
    QStringList lines = FixtureLines();
    // The tests below address lines by index, such as 4 for the second script and 6 for the count,
    // so a changed fixture should stop here first.
    ASSERT_EQ(lines.size(), 9);
    // The result is 0 although one script was added, so it is not the number of scripts
    // registered.
    EXPECT_EQ(AddScriptsToIniMacros(lines, Scripts({"kRV.bas"}), kFolder), 0);
    // Three scripts are there, so the new one takes number 4 and stands right before the count
    // line, which goes from 3 to 4. Script lines that are not concerned keep their own spelling,
    // as in "vbscript1" and "VBSCRIPT3", while the fixture's "SCRIPTCOUNT" comes back as
    // "ScriptCount".
    const QStringList expected = {
        QStringLiteral("[GENERAL]"),
        QStringLiteral("UNITS=MILS"),
        QStringLiteral("[MACROS]"),
        QStringLiteral("vbscript1=C:\\PADS\\Macros\\Report.bas|1"),
        QStringLiteral("VBScript2=C:\\Old\\basLogic\\VERIFY.BAS|1"),
        QStringLiteral("VBSCRIPT3=D:\\Tools\\Export.bas|1"),
        QStringLiteral("VBScript4=") + kFolder + QStringLiteral("/kRV.bas|1"),
        QStringLiteral("ScriptCount=4"),
        QStringLiteral("[Library_List]"),
        QStringLiteral("LIB1=\"Main\" \"C:\\Libs\\\""),
    };
    EXPECT_EQ(lines, expected);
}

TEST(PadsIniMacros, RegisteredScriptInOtherFolderOrCaseIsRewrittenInPlace)
{
    QStringList lines = FixtureLines();
    // The fixture holds this script as C:\Old\basLogic\VERIFY.BAS. Only the file name is compared,
    // without regard to case, so the line is taken over instead of a second one being added.
    AddScriptsToIniMacros(lines, Scripts({"Verify.bas"}), kFolder);
    // The script keeps its number 2, while the folder and the spelling of the name come from the
    // call.
    EXPECT_EQ(lines[4], QStringLiteral("VBScript2=") + kFolder + QStringLiteral("/Verify.bas|1"));
    EXPECT_EQ(lines[6], QStringLiteral("ScriptCount=3"));
    EXPECT_EQ(lines.size(), 9);
}

TEST(PadsIniMacros, RegisteringTwiceGivesTheSameLines)
{
    QStringList once = FixtureLines();
    // Two new scripts and one that is there under another folder: the first pass adds numbers 4
    // and 5 and rewrites number 2. The second pass must then recognise its own lines, or the count
    // would grow with every install.
    const auto scripts = Scripts({"kRV.bas", "Part Browser.bas", "Verify.bas"});
    AddScriptsToIniMacros(once, scripts, kFolder);
    QStringList twice = once;
    AddScriptsToIniMacros(twice, scripts, kFolder);
    EXPECT_EQ(twice, once);
}

TEST(PadsIniMacros, BlankLineInBlockStaysAndCountsAndSameNewNameTwiceGetsTwoLines)
{
    // The blank line takes up number 2. Numbering by lines in the block, not by scripts found,
    // makes the next number 3.
    QStringList lines = {QStringLiteral("[macros]"), QStringLiteral("VBScript1=a/x.bas|1"), QString(),
                         QStringLiteral("ScriptCount=2")};
    // The second "n.bas" is not matched with the line just added for the first, so both get a
    // line: numbers 3 and 4, and a count of 4.
    AddScriptsToIniMacros(lines, Scripts({"n.bas", "n.bas"}), QStringLiteral("/f"));
    const QStringList expected = {QStringLiteral("[macros]"), QStringLiteral("VBScript1=a/x.bas|1"), QString(),
                                  QStringLiteral("VBScript3=/f/n.bas|1"), QStringLiteral("VBScript4=/f/n.bas|1"),
                                  QStringLiteral("ScriptCount=4")};
    EXPECT_EQ(lines, expected);
}

TEST(PadsIniMacros, UnselectedScriptsAreNotRegistered)
{
    QStringList lines = FixtureLines();
    QStringList expected = lines;
    expected[6] = QStringLiteral("ScriptCount=3"); // the count line is always written anew
    // kRV.bas is not in the fixture, so registering it by mistake would show up as a fourth script
    // line.
    AddScriptsToIniMacros(lines, QList<MacroScriptItem>{{false, QStringLiteral("kRV.bas")}}, kFolder);
    EXPECT_EQ(lines, expected);
}

TEST(PadsIniMacros, SectionsThatCannotBeSplitGiveFailedAndNoChange)
{
    // The section has to hold its own count line before the next header. Borrowing the one from
    // [Other] would put the new script line into a foreign section, so these cases must fail as a
    // whole instead of being repaired.
    const struct {
        const char* what;
        QStringList lines;
    } cases[] = {
        {"no [macros] section", {QStringLiteral("[General]"), QStringLiteral("VBScript1=x.bas|1"), QStringLiteral("ScriptCount=1")}},
        {"[macros] without script lines or count line",
         {QStringLiteral("[macros]"), QStringLiteral("[Other]"), QStringLiteral("ScriptCount=0")}},
        {"count line only in a later section",
         {QStringLiteral("[macros]"), QStringLiteral("VBScript1=a\\x.bas|1"), QStringLiteral("[Other]"),
          QStringLiteral("Key=1"), QStringLiteral("ScriptCount=5")}},
        {"script and count lines only in a later section",
         {QStringLiteral("[macros]"), QStringLiteral("Key=1"), QStringLiteral("[Other]"),
          QStringLiteral("VBScript1=a\\x.bas|1"), QStringLiteral("ScriptCount=1")}},
        {"empty file", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessageBox boxes;
        // The answer has to be scripted before the call that raises the box.
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed"));
        QStringList lines = c.lines;
        AddScriptsToIniMacros(lines, Scripts({"kRV.bas"}), kFolder);
        // The list is edited in place, so a failure must leave no half-done change in it: the
        // caller still holds these lines.
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(boxes.Count(), 1);
    }
}

// A fresh PADS INI holds the section with its count line and no script yet.
TEST(PadsIniMacros, SectionWithOnlyItsCountLineGetsTheFirstScript)
{
    // An empty block is valid as long as the count line is there. The new script gets number 1 and
    // the count goes from 0 to 1, while the VBScript1 and ScriptCount lines of [Other] play no
    // part in the numbering and stay as they are.
    QStringList lines = {QStringLiteral("[General]"), QStringLiteral("[MACROS]"), QStringLiteral("ScriptCount=0"),
                         QStringLiteral("[Other]"), QStringLiteral("VBScript1=a\\x.bas|1"), QStringLiteral("ScriptCount=1")};
    QList<ScriptRegistration> outcomes;
    AddScriptsToIniMacros(lines, Scripts({"kRV.bas"}), QStringLiteral("/f"), &outcomes);
    const QStringList expected = {QStringLiteral("[General]"), QStringLiteral("[MACROS]"), QStringLiteral("VBScript1=/f/kRV.bas|1"),
                                  QStringLiteral("ScriptCount=1"), QStringLiteral("[Other]"), QStringLiteral("VBScript1=a\\x.bas|1"),
                                  QStringLiteral("ScriptCount=1")};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(outcomes, QList<ScriptRegistration>{ScriptRegistration::Registered});
}

TEST(PadsIniMacros, EachSelectedScriptSaysWhatBecameOfIt)
{
    QStringList lines = FixtureLines();
    // Report.bas is in the fixture but not selected here, so it gets no outcome. Three items give
    // two outcomes, which means that an outcome's index is not the index of its item.
    const QList<MacroScriptItem> scripts = {{true, QStringLiteral("kRV.bas")},
                                            {false, QStringLiteral("Report.bas")},
                                            {true, QStringLiteral("Verify.bas")}};
    QList<ScriptRegistration> first;
    AddScriptsToIniMacros(lines, scripts, kFolder, &first);
    // Verify.bas counts as Registered too, because its line named another folder and had to be
    // rewritten. Only a line that is already right gives AlreadyRegistered, as the second call
    // shows.
    EXPECT_EQ(first, (QList<ScriptRegistration>{ScriptRegistration::Registered, ScriptRegistration::Registered}));
    QList<ScriptRegistration> second;
    AddScriptsToIniMacros(lines, scripts, kFolder, &second);
    EXPECT_EQ(second, (QList<ScriptRegistration>{ScriptRegistration::AlreadyRegistered, ScriptRegistration::AlreadyRegistered}));

    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed"));
    // Without a [macros] section nothing can be placed, so each selected script is marked Failed,
    // not just the first one.
    QStringList noSection = {QStringLiteral("[General]")};
    QList<ScriptRegistration> failed;
    AddScriptsToIniMacros(noSection, scripts, kFolder, &failed);
    EXPECT_EQ(failed, (QList<ScriptRegistration>{ScriptRegistration::Failed, ScriptRegistration::Failed}));
}

TEST(PadsIniMacros, TheReportNamesEveryScriptAndNeverCallsAFailureComplete)
{
    const QString completed = QStringLiteral("Completed. If Logic or Layout is running please close and restart without "
                                             "doing anything else to enable macros.");
    const ScriptOutcome registered{QStringLiteral("PADS Logic"), QStringLiteral("kRV.bas"), ScriptRegistration::Registered};
    const ScriptOutcome there{QStringLiteral("PADS Logic"), QStringLiteral("Verify.bas"), ScriptRegistration::AlreadyRegistered};
    const ScriptOutcome failed{QStringLiteral("PADS Layout"), QStringLiteral("kRV.bas"), ScriptRegistration::Failed};
    // The first line of the report depends on the whole list. One failure is enough for "Not every
    // launch script", even beside a success. Without a failure, one new registration gives
    // "Completed", and a list of scripts that were all there before gives "Nothing was changed".
    // An empty list gives the bare "Completed" text with no lines under it.
    const struct {
        QList<ScriptOutcome> outcomes;
        QString text;
    } cases[] = {
        {{}, completed},
        {{registered, there},
         completed + QStringLiteral("\n\nPADS Logic: kRV.bas registered.\nPADS Logic: Verify.bas was registered already.")},
        {{there}, QStringLiteral("Nothing was changed: every launch script was registered already.\n\n"
                                 "PADS Logic: Verify.bas was registered already.")},
        {{registered, failed}, QStringLiteral("Not every launch script could be registered:\n\nPADS Logic: kRV.bas registered.\n"
                                              "PADS Layout: kRV.bas could not be registered.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaunchScriptsReport(c.outcomes), c.text);
}

TEST(PadsIniMacros, SplitPieces)
{
    QStringList head, block, tail;
    // The three pieces together are the nine lines of the fixture. The head ends with the [MACROS]
    // line itself, the block is the three script lines, and the tail starts at the count line and
    // runs through the later sections.
    ASSERT_TRUE(SplitIniAtMacros(FixtureLines(), head, block, tail));
    EXPECT_EQ(head.size(), 3);
    EXPECT_EQ(block.size(), 3);
    EXPECT_EQ(tail.first(), QStringLiteral("SCRIPTCOUNT=3"));
    EXPECT_EQ(tail.size(), 3);
}

TEST(PadsIniMacros, ScriptFileFrVbLine)
{
    // The name is what stands between the last separator, of either kind, and the bar. A line
    // without a separator is read from its start, and a line without a bar, or with nothing before
    // it, gives an empty name.
    const struct {
        const char* line;
        const char* file;
    } cases[] = {
        {"VBScript1=C:\\PADS\\kRV.bas|1", "kRV.bas"},
        {"VBScript1=/home/u/basLogic/Part Browser.bas|1", "Part Browser.bas"},
        {"kRV.bas|1", "kRV.bas"},
        {"", ""},
        {"x", ""},
        {"C:\\a\\|", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptFileFrVbLine(QString::fromLatin1(c.line)), QString::fromLatin1(c.file)) << c.line;
}

TEST(PadsIniMacros, IniFileInFolderTakesEitherSeparatorAndDoubledOnes)
{
    // Backslashes become slashes and doubled ones shrink to one, with or without a separator at
    // the end. The two slashes that open a network path must survive, since "/server/pads" would
    // be a local folder.
    const struct {
        const char* folder;
        const char* file;
    } cases[] = {
        {"/a//b//", "/a/b/powerpcb.ini"},
        {"C:\\\\PADS\\\\ini", "C:/PADS/ini/powerpcb.ini"},
        {"C:\\PADS\\ini\\", "C:/PADS/ini/powerpcb.ini"},
        {"//server/pads", "//server/pads/powerpcb.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFileInFolder(QString::fromLatin1(c.folder), QStringLiteral("powerpcb.ini")), QString::fromLatin1(c.file))
            << c.folder;
}

// Each test gets a temporary folder of its own, which is deleted with the fixture object, so INI
// files never pass from one test to the next.
class IniFileTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    QString Copy()
    {
        const QString path = dir.filePath(QStringLiteral("powerlogic.ini"));
        QFile::copy(FixturePath(QStringLiteral("shell/powerlogic.ini")), path);
        // QFile::copy takes over the permissions of the source. If the fixtures are read-only the
        // copy would be too, and registering could not write to it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // Reads without text translation, so a changed line ending counts as a difference.
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

TEST_F(IniFileTest, SecondInstallLeavesTheFileByteIdentical)
{
    const QString ini = Copy();
    const auto scripts = Scripts({"kRV.bas", "Verify.bas"});
    EXPECT_EQ(RegisterScriptsInIniFile(ini, scripts, kFolder, QStringLiteral("t")), IniRegistration::Written);
    const QByteArray first = Bytes(ini);
    // Looked up as bytes to see the CRLF line ends: the added line gets them like the rest of the
    // file, and the next section follows the count line directly.
    EXPECT_TRUE(first.contains("VBScript4=" + kFolder.toLatin1() + "/kRV.bas|1\r\nScriptCount=4\r\n[Library_List]\r\n"));
    // Unchanged, where the first call gave Written, because the lines come out the same.
    EXPECT_EQ(RegisterScriptsInIniFile(ini, scripts, kFolder, QStringLiteral("t")), IniRegistration::Unchanged);
    EXPECT_EQ(Bytes(ini), first);
}

TEST_F(IniFileTest, MissingFileIsNotMade)
{
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed"));
    const QString ini = dir.filePath(QStringLiteral("powerpcb.ini"));
    // A missing file ends like an empty one: with the "Failed" box and Unchanged, not with
    // ReadFailed.
    EXPECT_EQ(RegisterScriptsInIniFile(ini, Scripts({"kRV.bas"}), kFolder, QStringLiteral("t")), IniRegistration::Unchanged);
    EXPECT_FALSE(QFile::exists(ini));
}

// A folder where the INI file should be cannot be read, for root as for anyone: it is reported
// and nothing is written there.
TEST_F(IniFileTest, UnreadableFileIsLeftAlone)
{
    const QString ini = dir.filePath(QStringLiteral("powerlogic.ini"));
    ASSERT_TRUE(QDir().mkpath(ini));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("cmdAddScriptsToPads Logic"));
    QList<ScriptRegistration> outcomes;
    EXPECT_EQ(RegisterScriptsInIniFile(ini, Scripts({"kRV.bas"}), kFolder, QStringLiteral("cmdAddScriptsToPads Logic"),
                                       &outcomes),
              IniRegistration::ReadFailed);
    EXPECT_EQ(boxes.Count(), 1);
    // The outcomes are filled in even though reading failed, so the report can still name the
    // script.
    EXPECT_EQ(outcomes, QList<ScriptRegistration>{ScriptRegistration::Failed});
    EXPECT_TRUE(QFileInfo(ini).isDir());
    EXPECT_TRUE(QDir(ini).isEmpty());
}

// The new content cannot be written whole (files of the process may not grow past 64 bytes, which
// holds for root too): the failure is reported and the INI file keeps every byte.
TEST_F(IniFileTest, FailedWriteIsReportedAndFileStaysWhole)
{
    const QString ini = Copy();
    const QByteArray before = Bytes(ini);
    // Guards the test itself: a file of up to 64 bytes might be rewritten within the limit, and
    // nothing would fail.
    ASSERT_GT(before.size(), 64);
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to write '") + ini + QStringLiteral("'."));
    QList<ScriptRegistration> outcomes;
    {
        // The inner block ends the life of the limit before the results are checked.
        FileSizeLimit limit(64);
        EXPECT_EQ(RegisterScriptsInIniFile(ini, Scripts({"kRV.bas"}), kFolder, QStringLiteral("t"), &outcomes),
                  IniRegistration::WriteFailed);
    }
    EXPECT_EQ(outcomes, QList<ScriptRegistration>{ScriptRegistration::Failed});
    EXPECT_EQ(Bytes(ini), before);
    // Hidden files are listed too, so a leftover temporary file from the broken write would be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("powerlogic.ini")});
}

TEST_F(IniFileTest, InstallRegistersInBothIniFilesAndWritesTheScripts)
{
    const QString logicIni = Copy();
    QFile::copy(logicIni, dir.filePath(QStringLiteral("powerpcb.ini")));
    // Both script folders lie outside the temporary folder, so files from earlier tests are
    // cleared away before the counts below.
    QDir(LogicScriptFolder()).removeRecursively();
    QDir(LayoutScriptFolder()).removeRecursively();
    QList<LaunchScriptRec> layout = LayoutLaunchScripts();
    // Only Verify.bas stays selected for Layout, while the Logic list is used as it is delivered.
    for (LaunchScriptRec& r : layout)
        r.Selected = r.ScriptFile == QLatin1String("Verify.bas");
    ASSERT_TRUE(InstallLaunchScripts(LogicLaunchScripts(), layout, dir.path() + u'/', QStringLiteral("t")));
    const QStringList logicLines = ReadTextFileToArray(logicIni);
    EXPECT_TRUE(logicLines.contains(QStringLiteral("ScriptCount=7")));
    EXPECT_TRUE(logicLines.contains(QStringLiteral("VBScript2=") + LogicScriptFolder() + QStringLiteral("/Verify.bas|1")));
    const QStringList layoutLines = ReadTextFileToArray(dir.filePath(QStringLiteral("powerpcb.ini")));
    EXPECT_TRUE(layoutLines.contains(QStringLiteral("VBScript2=") + LayoutScriptFolder() + QStringLiteral("/Verify.bas|1")));
    EXPECT_TRUE(layoutLines.contains(QStringLiteral("ScriptCount=3")));
    EXPECT_EQ(QDir(LogicScriptFolder()).entryList(QDir::Files).size(), 5);
    // Scripts that are not selected are not written to the folder either.
    EXPECT_EQ(QDir(LayoutScriptFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Verify.bas")});
}

TEST_F(IniFileTest, AScriptFolderThatCannotBeMadeStopsTheInstallBeforeAnyIniFile)
{
    const QString ini = Copy();
    const QByteArray before = Bytes(ini);
    QDir(LogicScriptFolder()).removeRecursively();
    {
        // A plain file of that name keeps the folder from being made whatever the user's rights
        // are, so this works for root too.
        QFile blocker(LogicScriptFolder()); // a file where the folder would be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not create a folder for Logic macros at '") + LogicScriptFolder() +
                                    QStringLiteral("'. Please check and retry."));
    EXPECT_FALSE(InstallLaunchScripts(LogicLaunchScripts(), LayoutLaunchScripts(), dir.path(), QStringLiteral("t")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Folder problem..."));
    // The folders come before the INI files, so that no INI file points to scripts that were never
    // written.
    EXPECT_EQ(Bytes(ini), before);
    // Has to go: removeRecursively works on folders and would leave this file in the way of later
    // tests.
    QFile::remove(LogicScriptFolder());
}

} // namespace
} // namespace korvane::test
