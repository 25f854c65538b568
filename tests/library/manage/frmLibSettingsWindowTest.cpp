// The Library Paths window, headless: opening, the options and status texts, saving to the back end
// and to the PADS INI files, browsing for an INI, closing, editing the working list and the
// replication controls.

#include "library/manage/frmLibSettings.h"

#include "LibManageTestSupport.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/Services.h"
#include "common/TextFiles.h"
#include "database/BackendCodePage.h"
#include "database/Preferences.h"
#include "library/manage/IniLibList.h"
#include "library/manage/basReplication.h"
#include "support/CodePageScope.h"
#include "support/FakePadsSession.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedUiServices.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

using test::RuleBoxes;

// A plain function rather than a lambda in the test, because the application's keyboard hook takes
// its address.
Qt::KeyboardModifiers ShiftHeld() { return Qt::ShiftModifier; }

// Reduces library records to their paths, so that a test compares order and content in one step
// and ignores the other fields of a record.
QStringList Paths(const QList<LibraryRec>& list)
{
    QStringList paths;
    for (const LibraryRec& r : list)
        paths << r.LibPath;
    return paths;
}

// Gives each test a private folder, back end and settings in which the two sources disagree on
// purpose: both INI files list a and b, the back end lists a and c. A list seen in the window
// therefore shows which source it came from.
class frmLibSettingsWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::TempBackend backend;
    test::FakePadsSession pads;
    RuleBoxes boxes;
    test::ScriptedFileDialogs dialogs;
    // Declared after the dialogs it is given a pointer to, so it is destroyed before them in any
    // case.
    std::unique_ptr<frmLibSettings> window;
    QString ini;
    QString libs;
    QString sync;

    void SetUp() override
    {
        // This makes the library files end in "9", as in the "*.pt9" filter and the "c.pt9" names
        // the tests expect.
        CurrentRun().strLibExtension = QStringLiteral("9");
        CurrentRun().blnTrackLibPaths = true;
        // Settings outlive a test, so they are blanked here as well as in TearDown. A value left
        // by an earlier test would change the source or the replication state a window opens with.
        for (const char* key : {"UseReplicas", "NoRepMessage", "ShowPathsFrDB"})
            SaveRegSetting(QLatin1String(key), QString());
        for (const char* key : {"TWSyncFolder", "TWLibLoc", "TWiniLoc"})
            SaveRegSetting(QLatin1String(key), QString());
        // The window looks for powerlogic.ini in this folder, which keeps the tests away from an
        // installed PADS.
        SaveRegSetting(QStringLiteral("PadsIniPath"), dir.path());
        libs = dir.filePath(QStringLiteral("libs"));
        sync = dir.filePath(QStringLiteral("sync"));
        // The folder has to exist even where replication is off, because a replication run refuses
        // a folder it can't reach.
        QDir().mkpath(sync);
        for (const char* name : {"a", "b", "c"})
            MakeLib(libs, QLatin1String(name));
        ini = dir.filePath(QStringLiteral("powerlogic.ini"));
        // Both INI files start with the same rows, so a save that reaches one file alone shows up
        // as a difference between them.
        WriteIni(ini, libs, {"a", "b"});
        WriteIni(dir.filePath(QStringLiteral("powerpcb.ini")), libs, {"a", "b"});
        // The families are stored in the opposite order to the INI, and the window still reports
        // the two lists as identical.
        ASSERT_TRUE(SetPrefList(QStringLiteral("logicfamilies"), {"RES=R  RES", "CAP=C  CAP"}));
        ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + "/a", libs + "/c"}));
    }
    void TearDown() override
    {
        // The window goes first, while the settings and the scripted services it works with are
        // still in place.
        window.reset();
        // The temporary folder disappears with the fixture, so a path left here would point later
        // tests at a folder that is gone.
        SaveRegSetting(QStringLiteral("PadsIniPath"), QString());
        for (const char* key : {"UseReplicas", "NoRepMessage", "ShowPathsFrDB", "TWSyncFolder", "TWLibLoc", "TWiniLoc"})
            SaveRegSetting(QLatin1String(key), QString());
    }

    // Creates a whole library: one file per replicated extension, each holding the library's name
    // as content. The fixed default time gives libraries made in different folders equal dates, so
    // a copy placed in the sync folder by a test counts as up to date.
    static void MakeLib(const QString& folder, const QString& name, const QDateTime& when = test::At(2024, 5, 1, 12, 0, 0))
    {
        QDir().mkpath(folder);
        for (const QString& ext : ReplicatedExtensions()) {
            const QString file = folder + QLatin1Char('/') + name + ext;
            test::WriteBytes(file, name.toUtf8());
            test::SetModified(file, when);
        }
    }
    // Writes a complete INI with the sections the window reads and the save relies on. Names are
    // numbered from 1 in list order: name "a" in folder "/x/libs" becomes Lib1="a" "/x/libs/" YYY.
    // The folder gets its trailing slash here, so callers pass it without one.
    static void WriteIni(const QString& path, const QString& folder, const QStringList& names)
    {
        QStringList lines{"[General]", "LibDir=" + folder, "[Logic_Family_List]", "CAP=C  CAP", "RES=R  RES", "[macros]",
                          "[Library_List]"};
        int n = 0;
        // The number is filled in first, then name and folder in one call, so a percent sign with
        // a digit in either of them is not taken for a placeholder.
        for (const QString& name : names)
            lines << QStringLiteral("Lib%1=\"%2\" \"%3/\" YYY").arg(++n).arg(name, folder);
        WriteArrayToFile(lines, path);
    }
    // Reads a saved INI back through the program's own parser and returns folder and name joined,
    // so the results compare directly with paths such as libs + "/a". The file name is relative to
    // the test folder. The two syn values are needed for the call and then dropped.
    QStringList IniPaths(const QString& file) const
    {
        bool synFound = false;
        int synValue = 0;
        return Paths(GetLibPFrINI(ReadFileToArray(dir.filePath(file), QString()), QString(), true, false, synFound, synValue));
    }
    // Shows and activates a new window, which runs the path check, so settings, INI files, back
    // end rows and message box answers must be in place before the call. A second call destroys
    // the previous window, and references returned earlier must not be used after it.
    frmLibSettings& Open()
    {
        Services services;
        services.fileDialogs = &dialogs;
        window = std::make_unique<frmLibSettings>(services);
        window->Show();
        window->Form_Activate();
        return *window;
    }
};

// With the setting blank the window opens on the back end's list; with it true, on the INI's.
// PadsLibSelect is 1 for the first and 0 for the second.
TEST_F(frmLibSettingsWindow, OpensOnTheSourceTheSettingNames)
{
    frmLibSettings& w = Open();
    EXPECT_TRUE(w.optDB);
    EXPECT_TRUE(w.bShowFromDB);
    EXPECT_FALSE(w.blnLoading);
    EXPECT_EQ(w.lstLib, QStringList({libs + "/a", libs + "/c"}));
    EXPECT_EQ(w.PadsLibSelect, 1);
    // This wording, "Library paths are", comes from the check on opening. Choosing an option
    // writes "Library lists are" instead, so the text tells which of the two set the status last.
    EXPECT_EQ(w.txbStatus, QStringLiteral("Library paths are different."));
    EXPECT_TRUE(w.txbStatusBold);

    SaveRegBool(QStringLiteral("ShowPathsFrDB"), true);
    SaveRegBool(QStringLiteral("UseReplicas"), false);
    SaveRegBool(QStringLiteral("NoRepMessage"), true);
    SaveRegSetting(QStringLiteral("TWSyncFolder"), sync);
    ASSERT_TRUE(AddExcludedReplicas({libs + "/b"}));
    // The first window is destroyed here, so from this point on p is the one to use.
    frmLibSettings& p = Open();
    EXPECT_FALSE(p.optDB);
    EXPECT_FALSE(p.bShowFromDB);
    EXPECT_EQ(p.lstLib, QStringList({libs + "/a", libs + "/b"}));
    EXPECT_EQ(p.PadsLibSelect, 0);
    EXPECT_TRUE(p.chkNoMessage);
    EXPECT_FALSE(p.chkUseReplication);
    EXPECT_EQ(p.txbSyncFolder, sync);
    // The excluded libraries are listed although replication is switched off.
    EXPECT_EQ(p.lstMonitorlibs, QStringList({libs + "/b"}));
}

// Separates what the list shows from what a save would use. The options refill lstLib from their
// source, while CurLibArr keeps a and b, the rows loaded by the check on activation.
TEST_F(frmLibSettingsWindow, OptionsShowTheirSourceAndOnlyTheCheckChangesTheWorkingList)
{
    SaveRegBool(QStringLiteral("ShowPathsFrDB"), true);
    frmLibSettings& w = Open();
    EXPECT_EQ(Paths(w.CurLibArr), QStringList({libs + "/a", libs + "/b"}));

    w.optDB_Click();
    EXPECT_EQ(w.lstLib, QStringList({libs + "/a", libs + "/c"}));
    EXPECT_EQ(w.PadsLibSelect, 1);
    EXPECT_TRUE(w.bShowFromDB);
    EXPECT_EQ(Paths(w.CurLibArr), QStringList({libs + "/a", libs + "/b"})) << "the working list stays";
    EXPECT_EQ(w.txbStatus, QStringLiteral("Library lists are different"));

    w.optPADS_Click();
    EXPECT_EQ(w.PadsLibSelect, 0);
    EXPECT_EQ(Paths(w.CurLibArr), QStringList({libs + "/a", libs + "/b"}));
    EXPECT_TRUE(w.bShowFromDB) << "nothing sets it back";

    w.optLFAM_Click();
    EXPECT_EQ(w.lstLib, QStringList({"CAP=C  CAP", "RES=R  RES"}));
    // One expression covers the four buttons: it is false only when add, remove, up and down are
    // all disabled, since families can't be edited here.
    EXPECT_FALSE(w.cmdAddEnabled || w.cmdRemoveEnabled || w.cmdUpEnabled || w.cmdDownEnabled);
    EXPECT_EQ(w.txbStatus, QStringLiteral("Logic family lists are identical"));

    // While loading, "Database" only selects.
    w.optLibs_Click();
    w.blnLoading = true;
    // A marker that neither source contains. Had the click refilled the list, it would hold a and
    // c of the back end.
    w.lstLib = QStringList{"kept"};
    w.optDB_Click();
    EXPECT_EQ(w.lstLib, QStringList{"kept"});
}

// Runs the status text through its cases without opening a window, by setting the four source
// lists directly. The flag selects the library or the family half, five texts each: both empty,
// INI empty, back end empty, identical, different.
TEST_F(frmLibSettingsWindow, CompareStatusHasItsTenTexts)
{
    LibraryRec a, b;
    a.LibPath = QStringLiteral("/l/a");
    b.LibPath = QStringLiteral("/l/b");
    const struct {
        bool libraries;
        QList<LibraryRec> ini, db;
        QStringList iniFams, dbFams;
        // Texts are compared exactly, including the double space in the last one. In the family
        // rows A=X and B=X count as identical but A=X and A=Y do not, so the part after the equals
        // sign decides.
        const char* text;
    } cases[] = {
        {true, {}, {}, {}, {}, "No lib paths in the current ini file and in DB."},
        {true, {}, {a}, {}, {}, "No lib paths in the current ini file."},
        {true, {a}, {}, {}, {}, "No lib paths in DB."},
        {true, {a}, {a}, {}, {}, "Library lists are identical"},
        {true, {a}, {b}, {}, {}, "Library lists are different"},
        {false, {}, {}, {}, {}, "No Logic Families in the current ini file and in DB."},
        {false, {}, {}, {}, {"A=X"}, "No Logic Families in the current ini file."},
        {false, {}, {}, {"A=X"}, {}, "No Logic Families in DB."},
        {false, {}, {}, {"A=X"}, {"B=X"}, "Logic family lists are identical"},
        {false, {}, {}, {"A=X"}, {"A=Y"}, "Logic family  lists are different"},
    };
    frmLibSettings w;
    for (const auto& c : cases) {
        w.IniLibArr = c.ini;
        w.DbLibArr = c.db;
        w.IniLogFams = c.iniFams;
        w.DbLogFams = c.dbFams;
        EXPECT_EQ(w.GetCompareStatus(c.libraries), QLatin1String(c.text));
    }
}

// A save to the back end takes one of two sources, depending on the view: the working list for
// libraries, the INI's families for logic families.
TEST_F(frmLibSettingsWindow, SaveToDbStoresTheWorkingListOrTheIniFamilies)
{
    SaveRegBool(QStringLiteral("ShowPathsFrDB"), true);
    frmLibSettings& w = Open();
    w.cmdSaveToDB_Click();
    // The back end held a and c before; c is gone because the save replaces the stored list
    // instead of merging into it.
    EXPECT_EQ(GetPrefList(QStringLiteral("librarypaths")), QStringList({libs + "/a", libs + "/b"}));
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Save to DB completed."));
    // The check runs again after the save, and both sources now hold a and b.
    EXPECT_EQ(w.txbStatus, QStringLiteral("Library paths are identical."));

    // Changes the stored families behind the open window's back. The save must bring back CAP and
    // RES from the INI, even though the database option was chosen last.
    ASSERT_TRUE(SetPrefList(QStringLiteral("logicfamilies"), {"X=Y"}));
    w.optDB_Click();
    w.optLFAM_Click();
    w.cmdSaveToDB_Click();
    EXPECT_EQ(GetPrefList(QStringLiteral("logicfamilies")), QStringList({"CAP=C  CAP", "RES=R  RES"}));

    w.optLibs_Click();
    // An empty working list must not wipe the stored one. The save answers with a single box, and
    // the two paths stored above remain.
    w.CurLibArr.clear();
    const qsizetype before = boxes.shown.size();
    w.cmdSaveToDB_Click();
    EXPECT_EQ(boxes.shown.mid(before), QStringList{"No current paths"});
    EXPECT_EQ(GetPrefList(QStringLiteral("librarypaths")).size(), 2);
}

// The INI's logic families go into a back end that records GBK only when the INI was read in GBK,
// whether the window read it on opening or the user browsed to it: a member whose setting is still
// Windows-1252 keeps the stored list, the box naming both pages.
TEST_F(frmLibSettingsWindow, SaveToDbOfAnIniReadInAnotherPageThanTheBackEndsStoresNothing)
{
    ASSERT_TRUE(RecordCodePage(backend.Db(), QStringLiteral("GBK")));
    // The four escaped bytes are the family name in GBK, which the last lines of this test expect
    // back as text. The escape run ends safely at the equals sign because that is no hex digit.
    const QByteArray gbkIni = "[General]\r\nLibDir=" + libs.toUtf8() + "\r\n[Logic_Family_List]\r\n\xB5\xE7\xD7\xE8=R  RES\r\n"
                              "[macros]\r\n[Library_List]\r\nLib1=\"a\" \"" + libs.toUtf8() + "/\" YYY\r\n";
    const QString other = dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    test::WriteBytes(other + "/powerlogic.ini", gbkIni);
    // Taken as the back end returns it, so the later comparison does not depend on how the list is
    // ordered when stored.
    const QStringList stored = GetPrefList(QStringLiteral("logicfamilies"));
    // Browsed to first: the INI read on opening holds ASCII alone.
    for (const bool browsed : {true, false}) {
        SCOPED_TRACE(browsed ? "an INI browsed to" : "the INI read on opening");
        if (!browsed)
            test::WriteBytes(ini, gbkIni);
        // The page has to be set before the window opens, since the INI is read and decoded during
        // opening.
        const test::CodePageScope user(QStringLiteral("windows-1252"));
        frmLibSettings& w = Open();
        if (browsed) {
            dialogs.Expect(test::FileDialogKind::Open, other + "/powerlogic.ini");
            w.cmdBrowse_Click();
        }
        w.optLFAM_Click();
        // Counted after opening and browsing, so that just the boxes raised by the save are looked
        // at.
        const qsizetype shown = boxes.shown.size();
        w.cmdSaveToDB_Click();
        const QStringList said = boxes.shown.mid(shown);
        // The refusal must appear exactly once, and the completion message not at all, as the box
        // alone tells the user that nothing was stored.
        EXPECT_EQ(said.filter(test::WholePageRefusal(QStringLiteral(
                                  "was read in code page windows-1252 (your ANSI code page), but the text of "
                                  "this back end is in code page GBK"))).size(), 1)
            << said.join(u'\n').toStdString();
        EXPECT_EQ(said.filter(QStringLiteral("Save to DB completed.")).size(), 0);
        EXPECT_EQ(GetPrefList(QStringLiteral("logicfamilies")), stored);
    }
    // The second pass of the loop left the GBK bytes in the INI, so the same file is now read in
    // the back end's own page and the save goes through.
    const test::CodePageScope user(QStringLiteral("GBK"));
    frmLibSettings& w = Open();
    w.optLFAM_Click();
    w.cmdSaveToDB_Click();
    EXPECT_EQ(GetPrefList(QStringLiteral("logicfamilies")), QStringList{QStringLiteral("电阻=R  RES")});
}

TEST_F(frmLibSettingsWindow, SaveToIniAsksFirstWhenTheListIsTheIni)
{
    SaveRegBool(QStringLiteral("ShowPathsFrDB"), true);
    frmLibSettings& w = Open();
    // Disabled by hand, so that a save which succeeds can be recognised by the button being
    // enabled again.
    w.cmdCloseEnabled = false;
    boxes.On(QStringLiteral("Active data is already from the ini file"), MsgAnswer::No);
    // Raw bytes are compared, which also catches a rewrite that leaves the lists equal but alters
    // anything else in the file.
    const QByteArray before = test::ReadBytes(ini);
    w.cmdSave_Click();
    EXPECT_EQ(test::ReadBytes(ini), before);
    EXPECT_FALSE(w.cmdCloseEnabled);

    // An edited list is written into both files without the question.
    w.lstLib_Select({1});
    dialogs.ExpectOpen({libs + "/c.pt9"});
    w.cmdAdd_Click();
    // PADS Logic running: No stops before anything is written.
    pads.logic = test::PadsAppInfo{dir.filePath(QStringLiteral("pads/powerlogic.exe")), {}};
    boxes.On(QStringLiteral("Logic is running, please close"), MsgAnswer::No);
    w.cmdSave_Click();
    pads.logic.reset();
    EXPECT_EQ(boxes.shown.last(), QStringLiteral(
        "Logic is running, please close (leave this message box open) and click Yes to continue, or No to interrupt."));
    EXPECT_EQ(boxes.titles.last(), QStringLiteral("Application running..."));
    EXPECT_EQ(test::ReadBytes(ini), before);
    EXPECT_FALSE(w.cmdCloseEnabled);
    w.cmdSave_Click();
    EXPECT_EQ(IniPaths("powerlogic.ini"), QStringList({libs + "/a", libs + "/c", libs + "/b"}));
    EXPECT_EQ(IniPaths("powerpcb.ini"), QStringList({libs + "/a", libs + "/c", libs + "/b"}));
    EXPECT_TRUE(w.cmdCloseEnabled);
    // The edit had moved the selection to 4, the edited list. Being back at 0 means the window
    // shows the INI's rows again.
    EXPECT_EQ(w.PadsLibSelect, 0) << "the check refreshed the lists";

    w.optLFAM_Click();
    boxes.On(QStringLiteral("Active data"), MsgAnswer::Yes);
    w.cmdSave_Click();
    EXPECT_TRUE(boxes.Saw(QStringLiteral("save logic families not implemented")));
}

// A save that wrote nothing leaves the rows the user added in the window, to be saved again.
TEST_F(frmLibSettingsWindow, AFailedSaveKeepsTheUsersRows)
{
    frmLibSettings& w = Open();
    w.lstLib_Select({1});
    dialogs.ExpectOpen({libs + "/b.pt9"});
    w.cmdAdd_Click();
    const QStringList rows = Paths(w.CurLibArr);
    ASSERT_EQ(rows.size(), 3);
    const QString pcb = dir.filePath(QStringLiteral("powerpcb.ini"));
    QByteArray broken = test::ReadBytes(pcb);
    // Only the second file is damaged. The save must find that out before it writes the first,
    // since otherwise Logic and PCB would end up with different libraries.
    broken.replace("[macros]", "[makros]");
    test::WriteBytes(pcb, broken);
    const QByteArray logicBefore = test::ReadBytes(ini);
    boxes.On(QStringLiteral("Active data"), MsgAnswer::Yes);
    w.cmdSave_Click();
    EXPECT_TRUE(boxes.Saw(QStringLiteral("Corrupted ini file. Could not update. Please restore and retry.")));
    EXPECT_EQ(test::ReadBytes(ini), logicBefore);
    EXPECT_EQ(test::ReadBytes(pcb), broken);
    // These rows exist in the window alone until a save succeeds, so reloading the lists after the
    // failure would lose them.
    EXPECT_EQ(Paths(w.CurLibArr), rows);

    // Mended, the same rows are saved.
    broken.replace("[makros]", "[macros]");
    test::WriteBytes(pcb, broken);
    w.cmdSave_Click();
    EXPECT_EQ(IniPaths("powerlogic.ini"), rows);
    EXPECT_EQ(IniPaths("powerpcb.ini"), rows);
}

// The browsed folder holds just a powerpcb.ini listing c, which appears in neither of the usual
// sources.
TEST_F(frmLibSettingsWindow, BrowseShowsAnotherIniUntilTheNextActivation)
{
    const QString other = dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    WriteIni(other + "/powerpcb.ini", libs, {"c"});
    frmLibSettings& w = Open();
    dialogs.Expect(test::FileDialogKind::Open, other + "/powerpcb.ini");
    w.cmdBrowse_Click();
    EXPECT_EQ(dialogs.Last().title, QStringLiteral("Pick the powerlogic.ini or powerpcb.ini. Tip: under 200XPADS\\SDD_HOME\\Programs"));
    ASSERT_EQ(dialogs.Last().filters.size(), 1);
    EXPECT_EQ(dialogs.Last().filters[0].pattern, QStringLiteral("*.ini"));
    EXPECT_EQ(dialogs.Last().folder, dir.path());
    EXPECT_EQ(w.lstLib, QStringList{libs + "/c"});
    EXPECT_EQ(w.txbINI, other + "/");
    EXPECT_EQ(GetRegSetting(QStringLiteral("TWiniLoc")), other + "/");
    EXPECT_EQ(w.txbSyncFolder, QString()) << "no powerlogic.ini there, no sync folder";
    // Browsing changes the rows shown but not the file the window belongs to, which is why the
    // next activation reads a and b again.
    EXPECT_EQ(w.IniFilePath, ini);
    w.Form_Activate();
    EXPECT_EQ(Paths(w.IniLibArr), QStringList({libs + "/a", libs + "/b"}));

    // Cancel is silent; Shift with an existing file opens it and shows no dialog.
    const qsizetype before = boxes.shown.size();
    // An empty answer stands for a cancelled dialog.
    dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
    w.cmdBrowse_Click();
    EXPECT_EQ(boxes.shown.size(), before);
    test::ScriptedDesktop desktop;
    desktop.Expect(QStringLiteral("powerlogic.ini"));
    // The hook belongs to the whole application, not to this window, and is therefore put back
    // right after the click. Left in place, Shift would seem held in later tests.
    AppServices().keyboard = &ShiftHeld;
    w.cmdBrowse_Click();
    AppServices().keyboard = nullptr;
    EXPECT_EQ(desktop.Opened(), QStringList{ini});
    // The two calls are the browse and the cancelled one; the Shift click added none.
    EXPECT_EQ(dialogs.Calls().size(), 2);
}

// Closing only hides the window: the working list is still there, and Show brings the same window
// back. Ignoring also sets a flag in the run state.
TEST_F(frmLibSettingsWindow, CloseHidesAndIgnoreSkipsLaterChecks)
{
    frmLibSettings& w = Open();
    w.cmdClose_Click();
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(w.CurLibArr.isEmpty());
    EXPECT_FALSE(CurrentRun().blnIgnoreLibPathCheck);
    w.Show();
    w.cmdIgnoreAndClose_Click();
    EXPECT_FALSE(w.Visible());
    EXPECT_TRUE(CurrentRun().blnIgnoreLibPathCheck);
    // The run state is shared by the tests and TearDown does not touch this flag, so it is cleared
    // here.
    CurrentRun().blnIgnoreLibPathCheck = false;
}

// A resize corrects one dimension at a time. At 5000 by 5000 the height is raised and the width
// left alone; with enough height the next call raises the width. Only a size that passes both
// limits moves the controls: at width 10000 the frames start at 7900, the buttons at 8300, and the
// list is 7600 wide.
TEST_F(frmLibSettingsWindow, ResizeSnapsHeightFirstThenWidthThenPlaces)
{
    frmLibSettings w;
    w.Form_Resize(5000, 5000);
    EXPECT_EQ(w.Height, frmLibSettings::kMinHeight);
    EXPECT_EQ(w.Width, 5000);
    w.Form_Resize(5000, 11000);
    EXPECT_EQ(w.Width, frmLibSettings::kMinWidth);
    w.Form_Resize(10000, 11000);
    EXPECT_EQ(w.framesLeft, 7900);
    EXPECT_EQ(w.buttonsLeft, 8300);
    EXPECT_EQ(w.lstLibWidth, 7600);
}

TEST_F(frmLibSettingsWindow, AddInsertsChosenLibrariesIntoTheWorkingList)
{
    SaveRegBool(QStringLiteral("ShowPathsFrDB"), true);
    frmLibSettings& w = Open();
    w.lstLib_Select({0});
    w.optAfter = true;
    // Library names are compared without regard to case, so A collides with a and is dropped with
    // a message, while c from the same choice still goes in after row 0.
    dialogs.ExpectOpen({libs + "/c.pt9", libs + "/A.pt9"});
    w.cmdAdd_Click();
    EXPECT_EQ(dialogs.Last().title, QStringLiteral("Select Libraries..."));
    EXPECT_TRUE(dialogs.Last().multiSelect);
    EXPECT_EQ(dialogs.Last().filters[0].pattern, QStringLiteral("*.pt9"));
    EXPECT_EQ(dialogs.Last().folder, libs) << "the INI's LibDir without TWLibLoc";
    EXPECT_EQ(w.lstLib, QStringList({libs + "/a", libs + "/c", libs + "/b"}));
    EXPECT_EQ(w.PadsLibSelect, 4);
    EXPECT_EQ(w.txbStatus, QStringLiteral("Showing fixed list. Save to PADS, database or both"));
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Duplicate library filenames not allowed, dropped A "));
    EXPECT_EQ(GetRegSetting(QStringLiteral("TWLibLoc")), libs);

    // Up on the added row moves it and keeps the edit.
    w.lstLib_Select({1});
    w.cmdUp_Click();
    EXPECT_EQ(w.lstLib, QStringList({libs + "/c", libs + "/a", libs + "/b"}));
    // The selection follows the moved row from 1 to 0, so that repeated clicks keep moving the
    // same library. At the top a further click changes nothing.
    EXPECT_EQ(w.lstLibSelected, QList<int>{0});
    w.cmdUp_Click();
    EXPECT_EQ(w.lstLib, QStringList({libs + "/c", libs + "/a", libs + "/b"}));

    w.lstLib_Select({});
    w.cmdDown_Click();
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Please select a lib from the list"));
    w.lstLib_Select({0, 1});
    w.cmdDown_Click();
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Please select only one lib to move"));

    // Moving needs exactly one row, but removing accepts several: rows 0 and 1, still selected
    // from above, go together.
    w.cmdRemove_Click();
    EXPECT_EQ(w.lstLib, QStringList({libs + "/b"}));

    // An emptied list is built again from the chosen files.
    w.lstLib_Select({0});
    w.cmdRemove_Click();
    dialogs.ExpectOpen({libs + "/a.pt9"});
    w.cmdAdd_Click();
    EXPECT_EQ(Paths(w.CurLibArr), QStringList({libs + "/a"}));
}

// Adds replication to the same starting point. Tests that never call TurnOn keep it off.
class frmLibSettingsReplication : public frmLibSettingsWindow {
protected:
    // Call this before opening a window, because the check on activation already acts on both
    // settings.
    void TurnOn()
    {
        SaveRegBool(QStringLiteral("UseReplicas"), true);
        SaveRegSetting(QStringLiteral("TWSyncFolder"), sync);
    }
};

// Replication switched on without a folder: the check stops with a message and leaves the INI
// bytes alone. A run started by hand names the empty folder between quotes.
TEST_F(frmLibSettingsReplication, AnEmptySyncFolderStopsTheCheckBeforeAnyIni)
{
    SaveRegBool(QStringLiteral("UseReplicas"), true);
    const QByteArray before = test::ReadBytes(ini);
    frmLibSettings& w = Open();
    EXPECT_TRUE(boxes.Saw(QStringLiteral("Please define the replication folder.")));
    EXPECT_EQ(test::ReadBytes(ini), before);
    w.ReplicateNow(true);
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Replication folder '' not defined. Please check and retry."));
}

TEST_F(frmLibSettingsReplication, YesPointsBothInisAtTheSyncFolderAndReplicates)
{
    TurnOn();
    ASSERT_TRUE(AddExcludedReplicas({libs + "/b"}));
    boxes.On(QStringLiteral("do not point to replication folder"), MsgAnswer::Yes);
    frmLibSettings& w = Open();
    // Of the INI's rows, a moves to the sync folder and b keeps its path because it is excluded.
    const QStringList remapped{sync + "/a", libs + "/b"};
    EXPECT_EQ(IniPaths("powerlogic.ini"), remapped);
    EXPECT_EQ(IniPaths("powerpcb.ini"), remapped);
    EXPECT_EQ(w.PadsLibSelect, 3);
    EXPECT_EQ(w.lstLib, remapped);
    // The files to copy come from the back end's list, not from the INI: two libraries with four
    // files each make 8.
    EXPECT_TRUE(boxes.Saw(QStringLiteral("8 files replicated.")));   // a and c of the back end
    EXPECT_TRUE(QFileInfo::exists(sync + "/a.pt9"));
    EXPECT_EQ(w.txbStatus, QStringLiteral("Library paths updated with changes"));

    // Now everything lies in the sync folder, and the next run finds the dates equal.
    w.Form_Activate();
    // The second activation asks nothing about the paths: a already points to the sync folder, and
    // the excluded b is not held against it.
    EXPECT_EQ(w.txbStatus, QStringLiteral("Replication in use. Paths can be different."));
    w.ReplicateNow(true);
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Dates match, no need for replication."));
    EXPECT_EQ(w.txbStatus, QStringLiteral("Dates match, no need for replication."));
}

// Runs the check the way start-up does, through Form_Load and LoadChecks without Show or
// Form_Activate. The exclusions must be known by then, or b would be treated like any other
// library.
TEST_F(frmLibSettingsReplication, TheStartUpCheckOfAWindowNeverActivatedKeepsTheExcludedLibrariesPaths)
{
    TurnOn();
    ASSERT_TRUE(AddExcludedReplicas({libs + "/b"}));
    boxes.On(QStringLiteral("do not point to replication folder"), MsgAnswer::No);
    // "No" sets the paths of the libraries whose files already lie in the sync folder.
    MakeLib(sync, QStringLiteral("a"));
    Services services;
    services.fileDialogs = &dialogs;
    window = std::make_unique<frmLibSettings>(services);
    window->Form_Load();
    window->LoadChecks(true, QStringLiteral("Main, activate"), true);
    const QStringList remapped{sync + "/a", libs + "/b"};
    EXPECT_EQ(IniPaths("powerlogic.ini"), remapped);
    EXPECT_EQ(IniPaths("powerpcb.ini"), remapped);

    // Adding to the list keeps what was excluded before, in the window and in the store.
    window->Form_Activate();
    // The list is filled by hand, so that row 0 is the original path of a and not the one in the
    // sync folder.
    window->lstLib = QStringList({libs + "/a", libs + "/b"});
    window->lstLib_Select({0});
    window->cmdAddtoExcludelist_Click();
    // The new exclusion is appended: b was there first and a follows it, in the store as well as
    // in the window.
    EXPECT_EQ(GetMyExcludedReplicas(), QStringList({libs + "/b", libs + "/a"}));
    EXPECT_EQ(window->lstMonitorlibs, QStringList({libs + "/b", libs + "/a"}));
}

// Covers two ways of ending up with unchanged INI files: the user cancels, or one of the two files
// can't be written.
TEST_F(frmLibSettingsReplication, CancelWritesNothingAndAFailedWriteIsNotReportedAsDone)
{
    TurnOn();
    boxes.On(QStringLiteral("do not point to replication folder"), MsgAnswer::Cancel);
    const QByteArray before = test::ReadBytes(ini);
    frmLibSettings& w = Open();
    EXPECT_EQ(test::ReadBytes(ini), before);
    EXPECT_EQ(Paths(w.CurLibArr), QStringList({libs + "/a", libs + "/b"}));

    // No: the paths are set without a run; with powerpcb.ini gone nothing is written.
    MakeLib(sync, QStringLiteral("a"));
    QFile::remove(dir.filePath(QStringLiteral("powerpcb.ini")));
    // Answers the path question with No where the first set of rules says Cancel, and records only
    // the boxes of this activation.
    RuleBoxes no;
    no.On(QStringLiteral("do not point to replication folder"), MsgAnswer::No);
    w.Form_Activate();
    EXPECT_EQ(test::ReadBytes(ini), before);
    EXPECT_NE(w.txbStatus, QStringLiteral("Library paths updated with changes"));
    EXPECT_FALSE(no.Saw(QStringLiteral("Following libraries need replication")));
}

// The INI points to the sync folder and the setting names the same folder in capitals. The
// comparison respects case, so the check returns false and asks.
TEST_F(frmLibSettingsReplication, AnIniFolderDifferingOnlyInCaseAsks)
{
    TurnOn();
    SaveRegSetting(QStringLiteral("TWSyncFolder"), sync.toUpper());
    frmLibSettings w;
    w.IniFilePath = ini;
    QString status;
    int code = 0;
    // Starts as OK, which a Yes, No, Cancel box can't return, so the No found afterwards must come
    // from the question.
    MsgAnswer answer = MsgAnswer::OK;
    boxes.On(QStringLiteral("do not point"), MsgAnswer::No);
    WriteIni(ini, sync, {"a"});
    EXPECT_FALSE(w.CheckLibPathsForReplication(ini, status, code, answer));
    EXPECT_EQ(code, 3);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(status, QStringLiteral("Replication in use. Paths may be different"));
    EXPECT_EQ(boxes.buttons.last(), MsgButtons::YesNoCancel);
}

// Walks through the points where a run stops, in the order it meets them: folder unreachable, no
// original paths, nothing left after the exclusions, copying cancelled, path question cancelled.
// Each step repairs the cause of the previous stop.
TEST_F(frmLibSettingsReplication, ReplicateNowStopsExcludesAndAlwaysTellsNothingToDo)
{
    TurnOn();
    SaveRegSetting(QStringLiteral("TWSyncFolder"), dir.filePath("gone"));
    frmLibSettings w;
    w.ReplicateNow(false);
    EXPECT_EQ(boxes.shown.last(), "Replication folder '" + dir.filePath("gone") + "' unreachable. Please check and retry.");
    SaveRegSetting(QStringLiteral("TWSyncFolder"), sync);
    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {}));
    w.ReplicateNow(false);
    EXPECT_TRUE(boxes.shown.last().startsWith("Replication problem: No original paths found"));

    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + "/a"}));
    ASSERT_TRUE(AddExcludedReplicas({libs + "/a"}));
    // Turns the messages off, and the run is called with false as well; the user is still told
    // that there is nothing to do.
    SaveRegBool(QStringLiteral("NoRepMessage"), true);
    w.ReplicateNow(false);
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("No libs to replicate."));

    // An exclusion in other letter case excludes nothing; Cancel copies nothing and empties the status.
    ASSERT_TRUE(ClearExcludedReplicas());
    ASSERT_TRUE(AddExcludedReplicas({libs.toUpper() + "/A"}));
    // The second path does not exist. It raises the question about unreachable libraries, and Yes
    // lets the run go on with a alone.
    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + "/a", dir.filePath("nowhere/x")}));
    boxes.On(QStringLiteral("Some of the libraries unreachable:"), MsgAnswer::Yes)
        .On(QStringLiteral("do not point"), MsgAnswer::No)
        .On(QStringLiteral("Following libraries need replication:"), MsgAnswer::Cancel);
    w.Show();
    // A visible old text, so that clearing the status on Cancel can be told from never having set
    // it.
    w.txbStatus = QStringLiteral("old");
    w.ReplicateNow(true);
    EXPECT_TRUE(boxes.Saw(QStringLiteral("Following libraries need replication:\n") + libs + "/a.pt9"));
    EXPECT_FALSE(QFileInfo::exists(sync + "/a.pt9"));
    EXPECT_EQ(w.txbStatus, QString());

    // "Cancel for no action" at the path question ends the run: no copy question follows.
    boxes.On(QStringLiteral("do not point"), MsgAnswer::Cancel);
    const qsizetype before = boxes.shown.size();
    const QByteArray iniBefore = test::ReadBytes(ini);
    w.ReplicateNow(true);
    const QStringList after = boxes.shown.mid(before);
    // Guards the call to last() below, which must not be made on an empty list.
    ASSERT_FALSE(after.isEmpty());
    EXPECT_TRUE(after.last().contains(QStringLiteral("do not point"))) << after.join(u'|').toStdString();
    EXPECT_EQ(test::ReadBytes(ini), iniBefore);
    EXPECT_FALSE(QFileInfo::exists(sync + "/a.pt9"));
}

// Goes through the replication controls on one window and checks after each that its value reached
// the settings or the store.
TEST_F(frmLibSettingsReplication, SwitchAndControlsStoreTheirSettings)
{
    frmLibSettings& w = Open();
    // Off with different lists: Yes writes the back end's list into both INI files, and b leaves them.
    boxes.On(QStringLiteral("Replication off. Update library paths from database to Pads?"), MsgAnswer::Yes)
        .On(QStringLiteral("would remove these libraries"), MsgAnswer::Yes);
    w.chkUseReplication_Click(false);
    EXPECT_FALSE(GetRegBool(QStringLiteral("UseReplicas")));
    EXPECT_EQ(IniPaths("powerpcb.ini"), QStringList({libs + "/a", libs + "/c"}));

    // On without a folder: stored first, then the question for a folder.
    w.chkUseReplication_Click(true);
    // The switch is stored before the folder is asked for, so it stays on even while no folder has
    // been chosen.
    EXPECT_TRUE(GetRegBool(QStringLiteral("UseReplicas")));
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Please select a replication folder."));

    dialogs.Expect(test::FileDialogKind::Folder, sync);
    w.cmdBrowseToLocalSyncFolder_Click();
    EXPECT_EQ(dialogs.Last().title, QStringLiteral("Browse to local sync folder."));
    EXPECT_EQ(GetRegSetting(QStringLiteral("TWSyncFolder")), sync);
    // A cancelled picker keeps the folder chosen before.
    dialogs.Expect(test::FileDialogKind::Folder, std::nullopt);
    w.cmdBrowseToLocalSyncFolder_Click();
    EXPECT_EQ(GetRegSetting(QStringLiteral("TWSyncFolder")), sync);
    EXPECT_EQ(w.txbSyncFolder, sync);

    w.chkNoMessage_Click(true);
    EXPECT_TRUE(GetRegBool(QStringLiteral("NoRepMessage")));

    // The apostrophe checks that a path containing a quote is stored and read back unchanged.
    w.lstLib = QStringList({"/l/o'brien", "/l/b", "/l/c"});
    w.lstLib_Select({0, 2});
    w.cmdAddtoExcludelist_Click();
    // The second click repeats the same selection and must not add the rows twice.
    w.cmdAddtoExcludelist_Click();
    EXPECT_EQ(w.lstMonitorlibs, QStringList({"/l/o'brien", "/l/c"}));
    EXPECT_EQ(GetMyExcludedReplicas(), QStringList({"/l/o'brien", "/l/c"}));
    w.cmdClearExcludes_Click();
    EXPECT_TRUE(GetMyExcludedReplicas().isEmpty());
    EXPECT_TRUE(w.lstMonitorlibs.isEmpty());
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// Counts the boxes that report missing libraries by their opening words, as the file names that
// follow differ from notice to notice.
int NoticesOf(const RuleBoxes& boxes)
{
    int n = 0;
    for (const QString& t : boxes.shown)
        n += t.startsWith(QStringLiteral("Warning! Following library files were not found:")) ? 1 : 0;
    return n;
}

// A fresh back end, a PADS INI without logic families (as PADS writes a new one), and a run that
// started before PADS: the missing library is named once with its real file name, and a moved row
// is saved into both INI files.
TEST_F(frmLibSettingsWindow, AFreshBackEndSavesAMovedRowAndNamesAMissingLibraryOnce)
{
    ASSERT_TRUE(SetPrefList(QStringLiteral("logicfamilies"), {}));
    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {}));
    // Nothing has set the extension yet, as in a run started before PADS; the notice below must
    // still name gone.pt9 in full.
    CurrentRun().strLibExtension.clear();
    for (const QString& file : {ini, dir.filePath(QStringLiteral("powerpcb.ini"))}) {
        // Leaves out LibDir and keeps the family section empty, so neither the INI nor the back
        // end has families to offer.
        QStringList lines{"[General]", "[Logic_Family_List]", "[macros]", "ScriptCount=0", "[Library_List]"};
        int n = 0;
        for (const char* name : {"a", "b", "gone"})
            lines << QStringLiteral("Lib%1=\"%2\" \"%3/\" YYY").arg(++n).arg(QLatin1String(name), libs);
        lines << "" << "[Options]";
        WriteArrayToFile(lines, file);
    }
    frmLibSettings& w = Open();
    ASSERT_EQ(NoticesOf(boxes), 1);
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Warning! Following library files were not found:\r\n") + libs +
                                      QStringLiteral("/gone.pt9"));

    // Toggling and activating again read the same list: no new notice.
    w.optPADS_Click();
    w.optDB_Click();
    w.optPADS_Click();
    w.Form_Activate();
    w.optPADS_Click();
    EXPECT_EQ(NoticesOf(boxes), 1);
    EXPECT_TRUE(w.bShowFromDB) << "\"PADS\" leaves the source flag as it was";

    w.lstLib_Select({0});
    // Moves a below b, which gives b, a, gone. The missing library stays in the list and is saved
    // with the others.
    w.cmdDown_Click();
    EXPECT_EQ(w.lstLib, QStringList({libs + "/b", libs + "/a", libs + "/gone"}));
    w.cmdSave_Click();
    EXPECT_FALSE(boxes.Saw(QStringLiteral("No Logic Family data available")));
    EXPECT_EQ(IniPaths("powerlogic.ini"), QStringList({libs + "/b", libs + "/a", libs + "/gone"}));
    EXPECT_EQ(IniPaths("powerpcb.ini"), QStringList({libs + "/b", libs + "/a", libs + "/gone"}));
    // The save must write the library rows without inventing families for the empty section.
    EXPECT_TRUE(PickLFFrStr(ReadFileToArray(ini, QString()), QString()).isEmpty());

    // Its part types gone, the library still holds its other files: no notice.
    QFile::remove(libs + QStringLiteral("/b.pt9"));
    int before = NoticesOf(boxes);
    w.Form_Activate();
    EXPECT_EQ(NoticesOf(boxes), before);
    // Another library gone whole: a new notice naming both.
    for (const QString& ext : ReplicatedExtensions())
        QFile::remove(libs + QStringLiteral("/b") + ext);
    before = NoticesOf(boxes);
    w.Form_Activate();
    EXPECT_EQ(NoticesOf(boxes), before + 1);
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Warning! Following library files were not found:\r\n") + libs +
                                      QStringLiteral("/b.pt9\r\n") + libs + QStringLiteral("/gone.pt9"));
}

} // namespace
} // namespace korvane
