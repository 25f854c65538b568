// The Library Paths window's path check, headless: the PADS INI it assumes, the lists it reads,
// the comparison with the back end's copy and what it shows.

#include "library/manage/frmLibSettings.h"

#include "library/manage/IniLibList.h"

#include "common/RegistrySettings.h"
#include "common/Services.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "support/FakePadsSession.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Drives frmLibSettings through its public members and reads the outcome back from its fields, the
// settings files and the recorded message boxes. The comparison tests hand two lists straight to
// the window. The fixture tests put one list in a temporary back end and the other in a temporary
// powerlogic.ini, and call SetINis before anything that reads or saves, because it sets the INI
// path the later calls work on. Run state and registry settings outlive a single test, so SetUp
// writes those the checks depend on. The last test goes through the service and opener
// registration instead of building the window itself.
LibraryRec Rec(const char* path)
{
    LibraryRec r;
    r.LibPath = QString::fromLatin1(path);
    return r;
}

// The result comes back twice, in the reference argument and in blnLibPathsOK, and both must
// agree. Paths are compared as plain text: a different letter case or a trailing separator makes
// them different, while two empty lists are identical.
TEST(frmLibSettingsCompare, LibraryPathsCompareExactlyPositionByPosition)
{
    const struct {
        const char* what;
        QList<LibraryRec> a;
        QList<LibraryRec> b;
        bool identical;
    } cases[] = {
        {"same", {Rec("C:\\L\\a"), Rec("C:\\L\\b")}, {Rec("C:\\L\\a"), Rec("C:\\L\\b")}, true},
        {"other order", {Rec("C:\\L\\a"), Rec("C:\\L\\b")}, {Rec("C:\\L\\b"), Rec("C:\\L\\a")}, false},
        {"letter case", {Rec("C:\\L\\a")}, {Rec("c:\\l\\a")}, false},
        {"trailing separator", {Rec("C:\\L\\a")}, {Rec("C:\\L\\a\\")}, false},
        {"both empty", {}, {}, true},
        {"one empty", {Rec("C:\\L\\a")}, {}, false},
        {"one more", {Rec("C:\\L\\a")}, {Rec("C:\\L\\a"), Rec("C:\\L\\b")}, false},
    };
    // One window serves all the cases, so each call has to write blnLibPathsOK both ways:
    // "trailing separator" leaves it false and "both empty" must turn it true again.
    frmLibSettings window;
    for (const auto& c : cases) {
        // Starts as the opposite of the expected result, so a call that never writes the argument
        // fails the case.
        bool identical = !c.identical;
        window.CompareLibPaths(c.a, c.b, identical);
        EXPECT_EQ(identical, c.identical) << c.what;
        EXPECT_EQ(window.blnLibPathsOK, c.identical) << c.what;
        // The comparison must be symmetric. In "one more", a loop over the shorter list alone
        // would find a equal to a and miss the extra b.
        window.CompareLibPaths(c.b, c.a, identical);
        EXPECT_EQ(identical, c.identical) << c.what << ", arguments swapped";
    }
}

// Only the text between the first and the second equals sign counts, as often as it occurs, in
// whatever order. In "repeated value" both lists have two lines and CAP is in both, so only
// counting shows the difference: CAP twice against CAP once and RES once.
TEST(frmLibSettingsCompare, LogicFamiliesCompareAsMultisetsOfValues)
{
    const struct {
        const char* what;
        QStringList db;
        QStringList ini;
        // The return value has the opposite sense of CompareLibPaths: true means different.
        bool different;
        // Set for an empty database list only; an empty INI list is an ordinary difference.
        bool dbEmpty;
    } cases[] = {
        {"other order and keys", {"A=CAP", "B=RES"}, {"X=RES", "Y=CAP"}, false, false},
        {"one more line", {"A=CAP"}, {"A=CAP", "B=RES"}, true, false},
        {"repeated value", {"A=CAP", "B=CAP"}, {"A=CAP", "B=RES"}, true, false},
        {"only the second field counts", {"A=CAP=x"}, {"A=CAP=y"}, false, false},
        {"the INI list empty", {"A=CAP"}, {}, true, false},
        {"the database list empty", {}, {"A=CAP"}, true, true},
    };
    for (const auto& c : cases) {
        frmLibSettings window;
        window.DbLogFams = c.db;
        window.IniLogFams = c.ini;
        bool dbEmpty = false;
        EXPECT_EQ(window.CompareLogFams(dbEmpty), c.different) << c.what;
        EXPECT_EQ(dbEmpty, c.dbEmpty) << c.what;
    }
}

class frmLibSettingsCheck : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::TempBackend backend;
    test::FakePadsSession pads;
    test::ScriptedMessageBox boxes;
    // Declared after the back end, the fake session and the boxes, so it is built after them and
    // destroyed before them.
    frmLibSettings window;
    QString ini;

    void SetUp() override
    {
        boxes.AnswerAll(MsgAnswer::OK);
        CurrentRun().strLibExtension = QStringLiteral("9");
        // "Main, activate" compares the paths only with tracking on; one test below turns it off.
        CurrentRun().blnTrackLibPaths = true;
        SaveRegSetting(QStringLiteral("PadsIniPath"), dir.path());
        SaveRegBool(QStringLiteral("UseReplicas"), false);
        ini = dir.filePath(QStringLiteral("powerlogic.ini"));
        // Folder and name are joined, so Lib1 becomes /srv/libs/a. The Synchronize line sits among
        // the libraries but is read into IniSynFound and IniSynValue, which leaves two libraries,
        // not three.
        WriteArrayToFile({"[General]", "LibDir=/srv/libs", "[Logic_Family_List]", "CAP=C  CAP", "RES=R  RES", "[macros]",
                          "[Library_List]", "Lib1=\"a\" \"/srv/libs/\" YYY", "Lib2=\"b\" \"/srv/libs/\" YYY", "Synchronize=2"},
                         ini);
        // The same families as in the INI but in the other order: they compare equal, and yet the
        // order tells a test which source a list came from.
        ASSERT_TRUE(SetPrefList(QStringLiteral("logicfamilies"), {"RES=R  RES", "CAP=C  CAP"}));
    }
    void TearDown() override
    {
        // The folder is deleted together with the fixture, so the setting must not go on naming
        // it.
        SaveRegSetting(QStringLiteral("PadsIniPath"), QString());
    }
    // A failed ASSERT here leaves only this helper; the calling test records the failure and runs
    // on.
    void StoreDbPaths(const QStringList& paths) { ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), paths)); }
};

TEST_F(frmLibSettingsCheck, SetINisAssumesTheIniOfThePadsFolder)
{
    window.SetINis();
    EXPECT_EQ(window.IniFilePath, ini);
    EXPECT_EQ(window.lblStat, QStringLiteral("Assuming PADS ini file: ") + ini);
    EXPECT_EQ(window.txbINI, ini);
    EXPECT_EQ(CurrentRun().strPadsRoot, dir.path());

    // A running PADS Logic gives the folder; its INI does not exist there.
    const QString program = dir.filePath(QStringLiteral("pads/powerlogic.exe"));
    // Logic's program folder now takes precedence over the PadsIniPath setting. IniFilePath is set
    // even though no such file exists; only txbINI reports that.
    pads.logic = test::PadsAppInfo{program, {}};
    window.SetINis();
    EXPECT_EQ(CurrentRun().strPadsRoot, dir.filePath(QStringLiteral("pads")));
    EXPECT_EQ(window.IniFilePath, dir.filePath(QStringLiteral("pads/powerlogic.ini")));
    EXPECT_EQ(window.txbINI, QStringLiteral("Ini file not found"));
}

TEST_F(frmLibSettingsCheck, EqualListsAreIdenticalAndOtherOnesDifferentInBold)
{
    StoreDbPaths({"/srv/libs/a", "/srv/libs/b"});
    window.SetINis();
    // The return value is not the result of the comparison: it is false here and again below,
    // where the lists differ.
    EXPECT_FALSE(window.LoadChecks(true, QStringLiteral("Main, activate"), true));
    EXPECT_TRUE(window.blnLibPathsOK);
    EXPECT_EQ(window.txbStatus, QStringLiteral("Library paths are identical."));
    EXPECT_FALSE(window.txbStatusBold);
    EXPECT_EQ(window.IniLibArr.size(), 2);
    EXPECT_TRUE(window.IniSynFound);
    EXPECT_EQ(window.IniSynValue, 2);
    EXPECT_EQ(window.IniLibDir, QStringLiteral("/srv/libs"));
    EXPECT_EQ(window.DbLogFams, (QStringList{"RES=R  RES", "CAP=C  CAP"}));

    // The same two paths swapped are different, as position counts. LoadChecks reads the back end
    // anew on each call, so the new order is seen without another SetINis.
    StoreDbPaths({"/srv/libs/b", "/srv/libs/a"});
    EXPECT_FALSE(window.LoadChecks(true, QStringLiteral("Main, select db"), false));
    EXPECT_FALSE(window.blnLibPathsOK);
    EXPECT_EQ(window.txbStatus, QStringLiteral("Library paths are different."));
    EXPECT_TRUE(window.txbStatusBold);
}

TEST_F(frmLibSettingsCheck, WhatTheOptionsShow)
{
    // One path here against two in the INI, so the rows reveal their source and the status is
    // "different" in each case, even while families are shown.
    StoreDbPaths({"/srv/libs/a"});
    window.SetINis();
    const struct {
        bool db;
        bool libs;
        // Follows optDB alone: 1 for the database, 0 for the INI, whether libraries or families
        // are shown.
        int select;
        QStringList rows;
        const char* status;
    } cases[] = {
        {true, true, 1, {"/srv/libs/a"}, "Library paths are different."},
        {false, true, 0, {"/srv/libs/a", "/srv/libs/b"}, "Library paths are different."},
        {true, false, 1, {"RES=R  RES", "CAP=C  CAP"}, "Library paths are different."},
        {false, false, 0, {"CAP=C  CAP", "RES=R  RES"}, "Library paths are different."},
    };
    for (const auto& c : cases) {
        window.optDB = c.db;
        window.optLibs = c.libs;
        window.LoadChecks(c.db, QStringLiteral("Load"), true);
        EXPECT_EQ(window.PadsLibSelect, c.select);
        EXPECT_EQ(window.lstLib, c.rows);
        EXPECT_EQ(window.cmdAddEnabled, c.libs);
        EXPECT_EQ(window.cmdDownEnabled, c.libs);
        EXPECT_EQ(window.txbStatus, QLatin1String(c.status));
    }

    // Without bDisp the list keeps its rows and the status box gets its text.
    window.optDB = true;
    window.optLibs = true;
    // A marker row that any refill would replace. The stored paths now equal the INI's, so the
    // status must change while this row stays.
    window.lstLib = QStringList{"kept"};
    StoreDbPaths({"/srv/libs/a", "/srv/libs/b"});
    window.LoadChecks(true, QStringLiteral("Main, select db"), false);
    EXPECT_EQ(window.lstLib, QStringList{"kept"});
    EXPECT_EQ(window.txbStatus, QStringLiteral("Library paths are identical."));
}

TEST_F(frmLibSettingsCheck, MainActivateWithoutTrackingAndReplicationReadsNothing)
{
    CurrentRun().blnTrackLibPaths = false;
    StoreDbPaths({"/srv/libs/a"});
    window.SetINis();
    // The stored list lacks /srv/libs/b, so a comparison would turn this false; that it stays true
    // shows none ran.
    window.blnLibPathsOK = true;
    EXPECT_FALSE(window.LoadChecks(true, QStringLiteral("Main, activate"), true));
    EXPECT_TRUE(window.DbLibArr.isEmpty());
    EXPECT_TRUE(window.IniLibArr.isEmpty());
    EXPECT_TRUE(window.blnLibPathsOK);

    // Replication on: its check runs instead of the comparison, which leaves blnLibPathsOK.
    SaveRegBool(QStringLiteral("UseReplicas"), true);
    // With no folder defined, the replication check ends in the box asking for one. The database
    // list has been read by then, hence the one entry below.
    SaveRegSetting(QStringLiteral("TWSyncFolder"), QString());
    EXPECT_FALSE(window.LoadChecks(true, QStringLiteral("Main, activate"), true));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Please define the replication folder."));
    EXPECT_TRUE(window.blnLibPathsOK);
    EXPECT_EQ(window.DbLibArr.size(), 1);
    SaveRegBool(QStringLiteral("UseReplicas"), false);
}

TEST_F(frmLibSettingsCheck, NoIniAndNoLogicKeepsTheLists)
{
    QFile::remove(ini);
    window.SetINis();
    // A planted entry: with neither a file nor a running Logic there is nothing to read, and the
    // call must not clear what the window holds.
    window.IniLibArr = {Rec("/kept/a")};
    window.ReadLibPathsFromIni(true);
    EXPECT_EQ(window.txbINI, QStringLiteral("No ini path. Please lauch Logic and retry."));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Failed to recognize INI file. No Logic running. Please launch and retry."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic?"));
    ASSERT_EQ(window.IniLibArr.size(), 1);
    EXPECT_EQ(window.IniLibArr[0].LibPath, QStringLiteral("/kept/a"));
}

TEST_F(frmLibSettingsCheck, NoIniWithLogicRunningTakesLogicsSystemFolder)
{
    pads.logic = test::PadsAppInfo{dir.filePath(QStringLiteral("pads/powerlogic.exe")), {}};
    window.SetINis();
    window.IniLibArr = {Rec("/kept/a")};
    // The INI assumed beside the program does not exist, so the path moves to the system folder
    // Logic reports. Only the path changes in this call, and no box is shown.
    window.ReadLibPathsFromIni(true);
    const QString expected = JoinPath(pads.Logic()->DefaultSystemPath(), QStringLiteral("powerlogic.ini"));
    EXPECT_EQ(window.IniFilePath, expected);
    EXPECT_EQ(window.txbINI, expected);
    EXPECT_EQ(window.IniLibArr.size(), 1) << "the lists are read at the next check";
    EXPECT_EQ(boxes.Count(), 0);
}

// Two switches choose what is saved: PadsLibSelect 1 takes the libraries from the database, while
// bShowFromDB false takes the logic families from the INI.
TEST_F(frmLibSettingsCheck, SaveToInisWritesTheListPadsLibSelectNames)
{
    // This file starts without families, so those found in it at the end were put there by the
    // save.
    WriteArrayToFile({"[General]", "[Logic_Family_List]", "[macros]", "[Library_List]", "Lib1=\"a\" \"/srv/libs/\" YYY", ""},
                     dir.filePath(QStringLiteral("powerpcb.ini")));
    StoreDbPaths({"/srv/db/x"});
    window.SetINis();
    // Fills the lists that the save draws on; it comes before PadsLibSelect is set, as LoadChecks
    // sets that field too.
    window.LoadChecks(true, QStringLiteral("Load"), false);
    window.bShowFromDB = false;
    window.PadsLibSelect = 1;
    // Both files held other libraries: the user lets them go.
    SaveToInisResult r;
    {
        // Takes over from the fixture's boxes for the save. Each file is asked about separately,
        // since /srv/db/x replaces a and b in one and a in the other.
        test::ScriptedMessageBox asked;
        asked.Expect(MsgAnswer::Yes, QStringLiteral("powerlogic.ini' would remove these libraries"))
            .Expect(MsgAnswer::Yes, QStringLiteral("powerpcb.ini' would remove these libraries"));
        r = window.SaveToInis(QStringLiteral("cmdSave"), 0);
    }
    EXPECT_TRUE(r.written);
    bool synFound = false;
    int synValue = 0;
    for (const char* name : {"powerlogic.ini", "powerpcb.ini"}) {
        const QList<LibraryRec> back =
            GetLibPFrINI(ReadFileToArray(dir.filePath(QLatin1String(name)), QString()), QString(), true, false, synFound, synValue);
        ASSERT_EQ(back.size(), 1) << name;
        EXPECT_EQ(back[0].LibPath, QStringLiteral("/srv/db/x")) << name;
    }
    // CAP before RES is the INI's order; the database holds RES first.
    EXPECT_EQ(PickLFFrStr(ReadFileToArray(dir.filePath(QStringLiteral("powerpcb.ini")), QString()), QString()),
              (QStringList{"CAP=C  CAP", "RES=R  RES"}))
        << "the INI's families while the window shows INI data";
}

TEST(frmLibSettingsServices, TheWindowIsLoadedByNameOncePerRun)
{
    WindowOpeners openers;
    // Kept to be put back at the end, because openers is a local object and the services must not
    // point to it after the test.
    WindowOpeners* previous = AppServices().openers;
    AppServices().openers = &openers;
    RegisterLibManageWindowOpeners();
    test::ScriptedMessageBox boxes;
    LibManageServices services;
    frmLibSettingsApi* first = services.frmLibSettings();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(services.frmLibSettings(), first);
    EXPECT_FALSE(first->blnLibPathsOK);
    EXPECT_TRUE(first->cmdCloseEnabled);
    // The replication runs through the window: without a sync folder it stops at its first box.
    SaveRegSetting(QStringLiteral("TWSyncFolder"), QString());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("' not defined. Please check and retry."));
    services.ReplicateNow(true);
    // The window outlives the calls that returned it, so it is unloaded here, before its opener is
    // unregistered. The cast is needed because the service hands out the interface type, not a
    // Form.
    Windows().Unload(dynamic_cast<Form*>(first));
    UnregisterLibManageWindowOpeners();
    AppServices().openers = previous;
}

} // namespace
} // namespace korvane
