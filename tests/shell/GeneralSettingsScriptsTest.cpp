// The launch-scripts tab: the PADS INI folder and installing the scripts for PADS.

#include "GeneralSettingsFixture.h"

#include "common/Folders.h"
#include "common/TextFiles.h"
#include "support/Paths.h"

namespace korvane::test {
namespace {

// Checks how the launch scripts are written to disk and registered in the INI files of PADS Logic
// and PADS Layout, and how the tab finds the folder of those files. The folder comes from a stored
// setting or from a running Logic session, so each test first arranges one, both or neither, and
// then opens the window. The install button writes the script files, adds their entries to
// powerlogic.ini and powerpcb.ini, and reports the outcome for each script in its closing box.
// SetUp prepares writable INI copies and removes the script folders, so whatever a test finds
// there was made by its own click.
class ScriptsTabTest : public GeneralSettingsFixture {
public:
    void SetUp() override
    {
        GeneralSettingsFixture::SetUp();
        iniFolder = Path(QStringLiteral("pads ini"));
        programFolder = Path(QStringLiteral("pads prog"));
        QDir().mkpath(iniFolder);
        QDir().mkpath(programFolder);
        QFile::copy(FixturePath(QStringLiteral("shell/powerlogic.ini")), iniFolder + QStringLiteral("/powerlogic.ini"));
        QFile::copy(FixturePath(QStringLiteral("shell/powerlogic.ini")), iniFolder + QStringLiteral("/powerpcb.ini"));
        for (const char* name : {"/powerlogic.ini", "/powerpcb.ini"})
            QFile::setPermissions(iniFolder + QLatin1String(name), QFile::ReadOwner | QFile::WriteOwner);
        QDir(LogicScriptFolder()).removeRecursively();
        QDir(LayoutScriptFolder()).removeRecursively();
    }
    void StartLogic()
    {
        PadsStartOptions options;
        options.ProgramFolder = programFolder;
        options.IniFolder = iniFolder;
        // The session object is a temporary, but the Logic it starts keeps running after it, and
        // the window finds it later through a session of its own.
        ASSERT_TRUE(PadsSession().Start(PadsApp::Logic, options).ok);
    }
    static QByteArray Bytes(const QString& path)
    {
        // A file that cannot be opened gives an empty array here, so a test has to restore a
        // file's permissions before reading it.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QString iniFolder;
    QString programFolder;
};

TEST_F(ScriptsTabTest, InstallWritesScriptsAndRegistersThemOnceInBothIniFiles)
{
    StartLogic();
    Open();
    EXPECT_EQ(form->LogicScripts.size(), 5);
    // The Layout list has Reports in fourth place, with its own command word; in the Logic list it
    // is the fifth.
    EXPECT_EQ(form->LayoutScripts[3].CommandWord, QStringLiteral("ReportsLayout"));
    EXPECT_EQ(form->LogicScripts[4].Caption, QStringLiteral("Reports"));
    const QString message = QStringLiteral("Completed. If Logic or Layout is running");
    boxes.Expect(MsgAnswer::OK, message);
    form->cmdAddScriptsToPads_Click();
    // No folder was stored beforehand, so the click has to take it from the running Logic,
    // remember it and show it in the text box.
    EXPECT_EQ(GetRegSetting(QStringLiteral("PadsIniPath")), iniFolder);
    EXPECT_EQ(form->txbINIpath, iniFolder);

    const QStringList logic = ReadTextFileToArray(iniFolder + QStringLiteral("/powerlogic.ini"));
    const QString logicFolder = LogicScriptFolder();
    EXPECT_TRUE(logic.contains(QStringLiteral("VBScript2=") + logicFolder + QStringLiteral("/Verify.bas|1")));
    EXPECT_TRUE(logic.contains(QStringLiteral("VBScript7=") + logicFolder + QStringLiteral("/Reports.bas|1")));
    EXPECT_TRUE(logic.contains(QStringLiteral("ScriptCount=7")));
    EXPECT_TRUE(QFile::exists(logicFolder + QStringLiteral("/Variants.bas")));
    EXPECT_TRUE(QFile::exists(LayoutScriptFolder() + QStringLiteral("/Reports.bas")));
    // Read as bytes so that the CR LF line end stays visible. The Layout copy of the script must
    // carry the Layout command word.
    EXPECT_TRUE(Bytes(LayoutScriptFolder() + QStringLiteral("/Reports.bas")).contains("\"\" ReportsLayout\"\r\n"));
    EXPECT_TRUE(ReadTextFileToArray(iniFolder + QStringLiteral("/powerpcb.ini")).contains(QStringLiteral("ScriptCount=6")));

    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("PADS Logic: Reports.bas registered.")));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("PADS Layout: Verify.bas registered.")));

    // Nothing new the second time: the message says so, and asks for no restart.
    const QByteArray first = Bytes(iniFolder + QStringLiteral("/powerlogic.ini"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Nothing was changed: every launch script was registered already."));
    form->cmdAddScriptsToPads_Click();
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("PADS Logic: kRV.bas was registered already.")));
    EXPECT_EQ(Bytes(iniFolder + QStringLiteral("/powerlogic.ini")), first);
}

// Against the simulated PADS's own INI files, as a new user meets them: every script is
// registered, and PADS Logic finds the first script in its macro section.
TEST_F(ScriptsTabTest, InstallRegistersTheScriptsInTheSessionsOwnIniFiles)
{
    // The same folder serves for programs and INI files, and the copies made by SetUp are not
    // used, so the entries start from what the simulated programs write themselves.
    PadsStartOptions options;
    options.ProgramFolder = programFolder;
    options.IniFolder = programFolder;
    ASSERT_TRUE(PadsSession().Start(PadsApp::Logic, options).ok);
    ASSERT_TRUE(PadsSession().Start(PadsApp::Layout, options).ok);
    Open();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed. If Logic or Layout is running"));
    form->cmdAddScriptsToPads_Click();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("could not")));
    const QStringList logic = ReadTextFileToArray(programFolder + QStringLiteral("/powerlogic.ini"));
    // Skips two lines and takes the next seven: the section heading, the five scripts numbered
    // from 1, and the count. A script placed outside the section or out of order would break the
    // match.
    EXPECT_EQ(logic.mid(2, 7), (QStringList{QStringLiteral("[macros]"),
                                            QStringLiteral("VBScript1=") + LogicScriptFolder() + QStringLiteral("/kRV.bas|1"),
                                            QStringLiteral("VBScript2=") + LogicScriptFolder() + QStringLiteral("/Part Browser.bas|1"),
                                            QStringLiteral("VBScript3=") + LogicScriptFolder() + QStringLiteral("/Verify.bas|1"),
                                            QStringLiteral("VBScript4=") + LogicScriptFolder() + QStringLiteral("/Variants.bas|1"),
                                            QStringLiteral("VBScript5=") + LogicScriptFolder() + QStringLiteral("/Reports.bas|1"),
                                            QStringLiteral("ScriptCount=5")}));
    EXPECT_TRUE(ReadTextFileToArray(programFolder + QStringLiteral("/powerpcb.ini")).contains(QStringLiteral("ScriptCount=4")));
}

// With only PADS Logic started there is no powerpcb.ini: the Layout scripts are named as not
// registered and "Completed." is not shown.
TEST_F(ScriptsTabTest, AScriptThatCouldNotBeRegisteredIsNamedAndNothingIsCalledComplete)
{
    PadsStartOptions options;
    options.ProgramFolder = programFolder;
    options.IniFolder = programFolder;
    ASSERT_TRUE(PadsSession().Start(PadsApp::Logic, options).ok);
    Open();
    // The failure is reported first and the summary comes second, so the checks on the last box
    // read the summary.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Not every launch script could be registered:"));
    form->cmdAddScriptsToPads_Click();
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("PADS Logic: kRV.bas registered.")));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("PADS Layout: kRV.bas could not be registered.")));
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("Completed")));
}

TEST_F(ScriptsTabTest, OnlyLayoutTickedLeavesPowerlogicIniAloneButMakesBasLogic)
{
    // Every slash of the stored path is doubled, and the folder must be found all the same.
    // Neither program is running, so this setting is the only source.
    SaveRegSetting(QStringLiteral("PadsIniPath"), QString(iniFolder).replace(u'/', QStringLiteral("//")));
    Open();
    form->cmdNoneLogic_Click();
    // Read before the permissions are taken away, since Bytes could not open the file afterwards.
    const QByteArray before = Bytes(iniFolder + QStringLiteral("/powerlogic.ini"));
    // With no permissions left, an attempt to open powerlogic.ini during the click would normally
    // fail, so "Completed." also shows that the file was not needed.
    QFile::setPermissions(iniFolder + QStringLiteral("/powerlogic.ini"), QFileDevice::Permissions());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed."));
    form->cmdAddScriptsToPads_Click();
    QFile::setPermissions(iniFolder + QStringLiteral("/powerlogic.ini"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Bytes(iniFolder + QStringLiteral("/powerlogic.ini")), before);
    // The Logic script folder is still created, but it stays empty because no Logic script is
    // ticked.
    EXPECT_TRUE(QDir(LogicScriptFolder()).exists());
    EXPECT_TRUE(QDir(LogicScriptFolder()).isEmpty());
    EXPECT_TRUE(ReadTextFileToArray(iniFolder + QStringLiteral("/powerpcb.ini")).contains(QStringLiteral("ScriptCount=6")));
}

TEST_F(ScriptsTabTest, NoIniFolderAndNoLogicGivesItsMessage)
{
    // The fixture has quit both programs and no folder is stored, so the click must stop at its
    // message before it creates the script folder.
    Open();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not define the location of PADS ini files. Please launch Logic and retry."));
    form->cmdAddScriptsToPads_Click();
    EXPECT_FALSE(QDir(LogicScriptFolder()).exists());
}

TEST_F(ScriptsTabTest, RefreshClearsAVanishedFolderAndTakesTheRunningLogicsFolder)
{
    // This folder is never created, so the stored setting points nowhere when the tab is
    // refreshed.
    SaveRegSetting(QStringLiteral("PadsIniPath"), Path(QStringLiteral("gone")));
    StartLogic();
    Open();
    form->TabStrip1_Click(4);
    // The replacement is the program folder of the running Logic with a slash at the end, not the
    // INI folder given at its start.
    EXPECT_EQ(form->txbINIpath, programFolder + u'/');
    EXPECT_EQ(GetRegSetting(QStringLiteral("PadsIniPath")), programFolder + u'/');
    // Erasing empties both the stored setting and the text box, and the folder is not filled in
    // again although Logic is still running.
    form->cmdEraseInipath_Click();
    EXPECT_EQ(GetRegSetting(QStringLiteral("PadsIniPath")), QString());
    EXPECT_TRUE(form->txbINIpath.isEmpty());
}

} // namespace
} // namespace korvane::test
