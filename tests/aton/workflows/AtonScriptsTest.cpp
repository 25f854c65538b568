// The Aton menu scripts for PADS: the script files, their registration in powerlogic.ini and
// powerpcb.ini, the INI folder of the running Logic or PADS_ROOT, and every failure.

#include "aton/workflows/AtonScripts.h"
#include "aton/workflows/frmAtonSetup.h"
#include "common/Folders.h"
#include "common/TextFiles.h"
#include "common/WindowRegistry.h"
#include "pads/sim/PadsSession.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Gives the raw bytes, so line endings count in every comparison. A file that cannot be opened
// yields a marker text instead of an empty array, which keeps an absent file apart from an empty
// one in the checks.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each test works on its own copies of the two INI files in a temporary folder. The simulated
// session, the script folders and PADS_ROOT lie outside that folder and outlive a test, so SetUp
// clears them.
class AtonScriptsTest : public ::testing::Test {
protected:
    ScriptedMessageBox boxes;
    QTemporaryDir dir;
    QString iniFolder;
    QByteArray padsRootBefore;

    void SetUp() override
    {
        ResetSession();
        // The value has to be read before it is unset. With PADS_ROOT left in place, a test that
        // runs without Logic would reach the machine's own INI folder instead of the case it sets
        // up.
        padsRootBefore = qgetenv("PADS_ROOT");
        qunsetenv("PADS_ROOT");
        // The blank in the folder name makes the tests cover INI paths with spaces.
        iniFolder = dir.filePath(QStringLiteral("pads ini"));
        QDir().mkpath(iniFolder);
        CopyIni(QStringLiteral("powerlogic.ini"));
        CopyIni(QStringLiteral("powerpcb.ini"));
        // Scripts left by an earlier test would satisfy the checks that a file exists and break
        // the checks that it does not.
        QDir(LogicScriptFolder()).removeRecursively();
        QDir(LayoutScriptFolder()).removeRecursively();
    }
    void TearDown() override
    {
        ResetSession();
        // qgetenv gives an empty array both for an unset variable and for an empty one, so both
        // come back as unset.
        if (padsRootBefore.isEmpty())
            qunsetenv("PADS_ROOT");
        else
            qputenv("PADS_ROOT", padsRootBefore);
    }
    // Runs before and after each test, because a session file left on disk would make Logic look
    // as if it were running.
    static void ResetSession()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }
    void CopyIni(const QString& name, const QString& folder = QString())
    {
        const QString target = (folder.isEmpty() ? iniFolder : folder) + u'/' + name;
        // QFile::copy does not overwrite, so an existing target has to go first. The copy also
        // takes over the fixture's permissions, and a read-only fixture would give an INI that
        // cannot be updated; hence the explicit owner rights below.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("aton/ini/") + name), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    // The PadsSession is a temporary and is gone after the call. SaveAtonScripts therefore finds
    // Logic and its INI folder through the state that the session leaves behind, not through an
    // object passed to it.
    void StartLogic()
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("prog"));
        options.IniFolder = iniFolder;
        ASSERT_TRUE(PadsSession().Start(PadsApp::Logic, options).ok);
    }
    QString Ini(const char* name) const { return iniFolder + u'/' + QLatin1String(name); }
    static QString Program() { return KorvaneExeFolder() + u'/' + KorvaneExeFile(); }
};

// Covers the full run: script text, the set of files per program, the exact bytes of both INI
// files, and a repeated run.
TEST_F(AtonScriptsTest, BothSetsAreWrittenAndRegisteredOnceKeepingTheRestOfEachIni)
{
    StartLogic();
    // Kept only to show at the end that the run really changed the files, which a fixture already
    // holding the expected entries would hide.
    const QByteArray logicBefore = Bytes(Ini("powerlogic.ini"));
    const QByteArray layoutBefore = Bytes(Ini("powerpcb.ini"));
    EXPECT_TRUE(SaveAtonScripts());
    EXPECT_EQ(boxes.Count(), 0);

    const QString logicFolder = LogicScriptFolder();
    const QString layoutFolder = LayoutScriptFolder();
    // Inside a Basic string a doubled quote stands for one quote. The assignment therefore yields
    // the program path in quotes, then a blank and RelLogicDoc, so a path with spaces stays one
    // argument for Shell.
    const QByteArray release = Bytes(logicFolder + QStringLiteral("/Release Document.bas"));
    EXPECT_EQ(release, "Sub Main()\r\nDim strKRV As String\r\nstrKRV = \"\"\"" + Program().toUtf8() +
                           "\"\" RelLogicDoc\"\r\nX = Shell(strKRV, vbNormalFocus)\r\nAppActivate X\r\nEnd Sub\r\n");
    // The order matters as well as the names, because the expected INI entries below are numbered
    // by position in this list.
    const QStringList logicFiles{QStringLiteral("Search Document.bas"), QStringLiteral("Open Item Main.bas"),
                                 QStringLiteral("Register Document.bas"), QStringLiteral("Release Document.bas"),
                                 QStringLiteral("New Aton Part.bas"), QStringLiteral("Component Main Information.bas")};
    const QStringList layoutFiles{QStringLiteral("Search Document.bas"), QStringLiteral("Open Doc Main.bas"),
                                  QStringLiteral("Open Item Main.bas"), QStringLiteral("Register Document.bas"),
                                  QStringLiteral("Release Document.bas")};
    for (const QString& f : logicFiles)
        EXPECT_TRUE(QFile::exists(logicFolder + u'/' + f)) << f.toStdString();
    for (const QString& f : layoutFiles)
        EXPECT_TRUE(QFile::exists(layoutFolder + u'/' + f)) << f.toStdString();
    // This script belongs to the Logic set alone, so finding it here would mean that the sets were
    // mixed.
    EXPECT_FALSE(QFile::exists(layoutFolder + QStringLiteral("/Component Main Information.bas")));
    // Both sets have a script of this name. Only the command word inside tells them apart, so the
    // content is checked too.
    EXPECT_TRUE(Bytes(layoutFolder + QStringLiteral("/Search Document.bas")).contains("\"\" OpenLayoutDoc\"\r\n"));

    // The expected text is built whole, so the sections around the macros and the two entries
    // already present must survive byte for byte.
    QByteArray logicExpected = "[General]\r\nUnits=Mils\r\n[macros]\r\nVBScript1=/home/u/macros/Bom.bas|1\r\n"
                               "VBScript2=/home/u/macros/Plot.bas|1\r\n";
    // Numbering goes on after the two existing entries: index 0 becomes VBScript3 and index 5
    // becomes VBScript8, which is also the new ScriptCount.
    for (int i = 0; i < logicFiles.size(); ++i)
        logicExpected += "VBScript" + QByteArray::number(i + 3) + '=' + logicFolder.toUtf8() + '/' + logicFiles[i].toUtf8() + "|1\r\n";
    logicExpected += "ScriptCount=8\r\n[Library_List]\r\nLib1=main\r\n";
    EXPECT_EQ(Bytes(Ini("powerlogic.ini")), logicExpected);
    QByteArray layoutExpected = "[Display]\r\nGrid=25\r\n[macros]\r\nVBScript1=/home/u/macros/Drill.bas|1\r\n"
                                "VBScript2=/home/u/macros/Gerber.bas|1\r\n";
    // Two existing entries plus five scripts give VBScript3 to VBScript7 and a ScriptCount of 7.
    for (int i = 0; i < layoutFiles.size(); ++i)
        layoutExpected += "VBScript" + QByteArray::number(i + 3) + '=' + layoutFolder.toUtf8() + '/' + layoutFiles[i].toUtf8() + "|1\r\n";
    layoutExpected += "ScriptCount=7\r\n[Recent]\r\nFile1=board.pcb\r\n";
    EXPECT_EQ(Bytes(Ini("powerpcb.ini")), layoutExpected);
    EXPECT_NE(logicBefore, logicExpected);
    EXPECT_NE(layoutBefore, layoutExpected);

    // A second run changes neither INI.
    EXPECT_TRUE(SaveAtonScripts());
    // Registering again without looking for existing entries would add VBScript9 to VBScript14
    // here and raise ScriptCount to 14.
    EXPECT_EQ(Bytes(Ini("powerlogic.ini")), logicExpected);
    EXPECT_EQ(Bytes(Ini("powerpcb.ini")), layoutExpected);
}

// Goes through the button handler of the setup window, since the success message is checked there
// and not in the direct calls to SaveAtonScripts.
TEST_F(AtonScriptsTest, UpdatePadsMenusShowsTheSuccessMessageOnlyAfterSuccess)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    auto* form = new frmAtonSetup(Services{});
    registry.Load(form);
    StartLogic();
    // The answer has to be scripted before the click, because the box is shown and answered while
    // the handler runs.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Scripts added to Tools-Basic Scripts Menus"));
    form->cmdUpdPMenu_Click();
    EXPECT_EQ(boxes.Count(), 1);

    // An INI without "[macros]": "Failed", that INI unchanged, no success message.
    QFile layout(Ini("powerpcb.ini"));
    // Truncating drops the entries made by the first click along with the section itself. The
    // Logic INI stays complete, so the failure can come only from the Layout side.
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly | QIODevice::Truncate));
    layout.write("[Display]\r\nGrid=25\r\n");
    layout.close();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed"));
    form->cmdUpdPMenu_Click();
    // The count runs over both clicks. Two means one box for each, so no success message followed
    // the failure.
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(Bytes(Ini("powerpcb.ini")), "[Display]\r\nGrid=25\r\n");
    // The form has to leave the registry while that registry is still the installed one; the
    // registry is a local object and ends with this test.
    registry.Unload(form);
    SetWindowRegistry(previous);
}

// Takes the three ways through the fallback in turn: no variable at all, the question answered
// with Cancel, and the question answered with OK.
TEST_F(AtonScriptsTest, WithoutLogicTheIniFolderComesFromPadsRootAfterTheQuestion)
{
    // Neither Logic nor PADS_ROOT: only the message, no INI touched, no script folder made.
    const bool scriptFolders = QFileInfo::exists(LogicScriptFolder()) || QFileInfo::exists(LayoutScriptFolder());
    const QByteArray logicBefore = Bytes(Ini("powerlogic.ini"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic Session detected, could not find ini file. Please launch Logic and retry. "));
    EXPECT_FALSE(SaveAtonScripts());
    // Compares the whole text of the box, including the blank at its end.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No Logic Session detected, could not find ini file. Please launch Logic and retry. "));
    EXPECT_EQ(Bytes(Ini("powerlogic.ini")), logicBefore);

    const QString root = dir.filePath(QStringLiteral("F"));
    // The INI files are looked for in the Programs folder below PADS_ROOT, not in PADS_ROOT
    // itself, and the question shows that full path.
    const QString programs = root + QStringLiteral("/Programs");
    QDir().mkpath(programs);
    CopyIni(QStringLiteral("powerlogic.ini"), programs);
    CopyIni(QStringLiteral("powerpcb.ini"), programs);
    qputenv("PADS_ROOT", root.toLocal8Bit());
    const QByteArray before = Bytes(programs + QStringLiteral("/powerlogic.ini"));
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("PADS_ROOT is pointing to \r\n") + programs + QStringLiteral("\r\n"));
    EXPECT_FALSE(SaveAtonScripts());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Check location..."));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::OKCancel);
    EXPECT_EQ(Bytes(programs + QStringLiteral("/powerlogic.ini")), before);
    // Compared with the state noted at the start, so the check is about what this run created and
    // not about what was there before.
    EXPECT_EQ(QFileInfo::exists(LogicScriptFolder()) || QFileInfo::exists(LayoutScriptFolder()), scriptFolders)
        << "Cancel makes no script folder";
    // The situation is the same as before the Cancel; only the answer differs, and now the INI in
    // the PADS_ROOT folder is updated.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Logic session not detected."));
    EXPECT_TRUE(SaveAtonScripts());
    EXPECT_TRUE(Bytes(programs + QStringLiteral("/powerlogic.ini")).contains("Release Document.bas|1\r\n"));
}

// Logic is handled completely before Layout. With the Layout INI gone, the Logic scripts and
// entries are therefore already in place when the run stops, and nothing is rolled back.
TEST_F(AtonScriptsTest, AMissingIniEndsTheRunWithWhatWasWrittenBefore)
{
    StartLogic();
    QFile::remove(Ini("powerpcb.ini"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Layout ini file found.."));
    EXPECT_FALSE(SaveAtonScripts());
    EXPECT_TRUE(Bytes(Ini("powerlogic.ini")).contains("New Aton Part.bas|1\r\n"));
    EXPECT_TRUE(QFile::exists(LogicScriptFolder() + QStringLiteral("/New Aton Part.bas")));
    // This name exists only in the Layout set, so its absence shows that the run stopped before
    // writing the Layout scripts.
    EXPECT_FALSE(QFile::exists(LayoutScriptFolder() + QStringLiteral("/Open Doc Main.bas")));

    // Both INI files are missing now, and the Logic message is the last one shown, so the run ends
    // there.
    QFile::remove(Ini("powerlogic.ini"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic ini file found.."));
    EXPECT_FALSE(SaveAtonScripts());
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No Logic ini file found.."));
}

// An INI without the macros section is a milder failure than a missing one: the result is false,
// yet the run carries on with the other program.
TEST_F(AtonScriptsTest, ALogicIniWithoutMacrosFailsAndStaysAsItWas)
{
    StartLogic();
    QFile logic(Ini("powerlogic.ini"));
    ASSERT_TRUE(logic.open(QIODevice::WriteOnly | QIODevice::Truncate));
    logic.write("[General]\r\nUnits=Mils\r\n");
    logic.close();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed"));
    EXPECT_FALSE(SaveAtonScripts());
    EXPECT_EQ(Bytes(Ini("powerlogic.ini")), "[General]\r\nUnits=Mils\r\n");
    // The other INI and the scripts are still written.
    EXPECT_TRUE(Bytes(Ini("powerpcb.ini")).contains("Open Doc Main.bas|1\r\n"));
    EXPECT_TRUE(QFile::exists(LogicScriptFolder() + QStringLiteral("/Search Document.bas")));
}

} // namespace
} // namespace korvane::test
