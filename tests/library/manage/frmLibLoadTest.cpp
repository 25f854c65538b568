// The library sync window's logic on the simulated session: the comparison's branches, Load,
// Update, Unload, the automatic update, the option check boxes and the ignored logic families.
#include "library/manage/frmLibLoad.h"

#include "LibLoadTestSupport.h"

#include "common/DebugLog.h"
#include "common/MainWindowApi.h"
#include "common/RegistrySettings.h"
#include "common/Services.h"
#include "database/IgnoreLists.h"
#include "library/formats/AttrSideTables.h"
#include "pads/PadsSessions.h"
#include "support/ScriptedUiServices.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {
namespace {

using test::Ptypes;
using test::Stamp;

// Stands in for the main window. It registers itself on construction and puts the previous one
// back on destruction, so the library window finds it for as long as the fixture lives. It records
// who asked for a status refresh; its other commands do nothing.
class FakeMain : public Form, public MainWindowApi {
public:
    FakeMain() : Form(QStringLiteral("Main")) { m_previous = SetMainWindow(this); }
    ~FakeMain() override { SetMainWindow(m_previous); }
    void cmdExit_Click() override {}
    // Keeps the caller names in the order of the calls, so a test can tell which command asked for
    // the refresh and whether a refused one asked at all.
    void UpdDBstatus(const QString& caller) override { refreshes << caller; }
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
    QStringList refreshes;

private:
    MainWindowApi* m_previous = nullptr;
};

// Stands in for the part browser that the window marks for a refresh after a load. It starts as
// activated, and its flags are open for the tests to read.
class FakeBrowser : public ILibLoadPartBrowser {
public:
    bool blnIsActivated() const override { return activated; }
    void SetRefreshOnActivate(bool on) override { refresh = on; }
    void SetNoEnd(bool on) override { noEnd = on; }
    bool activated = true;
    bool refresh = false;
    bool noEnd = false;
};

// Gives each record as its name, a bar and the first seven characters of its status. An unchanged
// library reads "common|" and a touched one "common|Changed", as "Changed" has exactly seven
// letters.
QStringList Names(const QList<LibFileRec>& list)
{
    QStringList names;
    for (const LibFileRec& rec : list)
        names << rec.LibName + QLatin1Char('|') + rec.PathOrStatus.left(7);
    return names;
}

// Opens the window the way the program does, with Form_Load and then Form_Activate, against a fake
// main window, a fake browser and a scripted input box. The input box is a global service, so the
// previous one is put back in TearDown.
class frmLibLoadTest : public test::LibLoadFixture {
protected:
    void SetUp() override
    {
        test::LibLoadFixture::SetUp();
        // The load writes to the debug log, so its path is moved into the test's folder before the
        // window opens.
        CurrentRun().strDebugLogPath = path(QStringLiteral("kRVDebugLog.txt"));
        // Cleared before Form_Load, so that a value found later must have been stored by the
        // window during the test.
        for (const char* key : {"AutoupdateLibDB", "MakeBackup", "TrackLibPaths", "UseFullLibPath"})
            SaveRegSetting(QLatin1String(key), QString());
        previousInput = AppServices().inputBox;
        AppServices().inputBox = &input;
        form.Form_Load();
        form.Form_Activate();
    }
    void TearDown() override { AppServices().inputBox = previousInput; }
    // Loads the selected only-in-PADS libraries through the window.
    void LoadThroughWindow(const QStringList& names)
    {
        // The comparison runs first, so the names are selected from lists that match the current
        // state. The part-type or decal option stays as the test has set it.
        form.updX(form.optDecal, form.optLogic, true);
        form.selPcbLibListV = names;
        form.cmdLoadLibs_Click();
    }
    // The order of these members matters. The main window is registered before the form is built,
    // the browser and the services exist when the form's constructor takes them, and on the way
    // down the form goes first.
    FakeMain main;
    FakeBrowser browser;
    PartTypeTableServices parts;
    test::ScriptedInputBox input;
    IInputBox* previousInput = nullptr;
    frmLibLoad form{parts, &browser};
};

TEST_F(frmLibLoadTest, LogicRunningListsItsLibrariesAndAnEmptyBackEndHoldsNone)
{
    // Nothing has been loaded yet, so both PADS libraries fall into the list of those missing from
    // the back end, and the two other lists stay empty.
    form.updX(false, true, true);
    EXPECT_EQ(form.lblstat, QStringLiteral("PADS Logic active"));
    EXPECT_TRUE(form.cmdLoadLibsEnabled);
    // Tells the rest of the program that the list came from a running PADS session; it is false
    // when the list had to be read from an ini file.
    EXPECT_TRUE(CurrentRun().blnPadsSessionLibs);
    EXPECT_EQ(form.lstPcbLibListV, QStringList({"common", "resistors"}));
    EXPECT_TRUE(form.InBoth.isEmpty());
    EXPECT_TRUE(form.DbOnly.isEmpty());
}

TEST_F(frmLibLoadTest, LayoutChosenWhileOnlyLogicRunsSwitchesBack)
{
    // The simulated session has Layout running too unless it is switched off here.
    pads.layoutRuns = false;
    form.blnSuppressEvents = false;
    // This chooses Layout. The comparison finds no Layout session but a Logic one, so it sets the
    // option back and reads Logic's libraries.
    form.SetOptLogic(false);
    EXPECT_TRUE(form.optLogic);
    EXPECT_TRUE(form.cmdUpdateNEnabled);
    EXPECT_EQ(form.lblstat, QStringLiteral("PADS Logic active"));
}

TEST_F(frmLibLoadTest, OnlyLayoutRunningUsesItsListAndDisablesLoadUpdateRebuild)
{
    pads.logicRuns = false;
    // Without Logic the library list comes by way of the PADS root folder. The flag that says the
    // variable exists is kept apart from the variable itself, so both are set.
    PadsRun().blnPadsRootEnvExists = true;
    qputenv("PADS_ROOT", path(QStringLiteral("padsroot")).toUtf8());
    form.updX(false, false, true);
    // The variable belongs to the whole process, so it is removed as soon as the comparison is
    // done and cannot reach a later test.
    qunsetenv("PADS_ROOT");
    EXPECT_EQ(form.lblstat, QStringLiteral("PADS Layout active"));
    EXPECT_FALSE(form.optLogic);
    EXPECT_FALSE(form.cmdLoadLibsEnabled && form.cmdUpdateNEnabled && form.cmdRebuildLibsEnabled);
    EXPECT_EQ(form.lstPcbLibListV, QStringList({"common", "resistors"}));
}

TEST_F(frmLibLoadTest, NothingRunningAndNoPadsRootKeepsTheLists)
{
    // This first comparison fills the lists from the running session, so there is something for
    // the second one to keep.
    form.updX(false, true, true);
    pads.logicRuns = false;
    pads.layoutRuns = false;
    // With neither a session nor a root folder there is no source to read, so the comparison says
    // so and leaves the lists as they were.
    form.updX(false, true, true);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("PADS Library definitions?"));
    EXPECT_EQ(form.lstPcbLibListV, QStringList({"common", "resistors"}));
}

TEST_F(frmLibLoadTest, LoadMovesBothLibrariesToInBothAndRefreshes)
{
    test::ProgressWatch bar(form.prgbar);
    // Both libraries move from the PADS list to the common one with an empty status, which means
    // they match the files they were loaded from.
    LoadThroughWindow({"common", "resistors"});
    EXPECT_TRUE(bar.Moved()) << "the bar moves while the libraries load";
    EXPECT_EQ(Names(form.InBoth), QStringList({"common|", "resistors|"}));
    EXPECT_TRUE(form.lstPcbLibListV.isEmpty());
    // The main window and the browser show data from the back end, so a load has to make both of
    // them refresh.
    EXPECT_TRUE(main.refreshes.contains(QStringLiteral("cmdLoadlibs")));
    EXPECT_TRUE(browser.refresh);
    EXPECT_TRUE(test::ReadBytes(CurrentRun().strDebugLogPath).startsWith("Create  log "));
    // The load records a time stamp for the library, and later comparisons use it to tell whether
    // the file has changed.
    EXPECT_TRUE(Stamp("common", 0).isValid());
}

// The report of a load of several libraries holds every library's lines whole: two libraries that
// each add one part type both say so under their own dash line, and no heading stands over
// suppressed part types when there are none.
TEST_F(frmLibLoadTest, TheLoadReportHoldsEveryLibrarysLinesWhole)
{
    // A third library holding a single part type, like resistors, gives two report blocks of the
    // same shape, which differ in their library and part names.
    AddLibraryFrom(QStringLiteral("capacitors"), test::FixturePath(QStringLiteral("library/manage/capacitors.p")));
    // Yes to the closing question opens the report, which is how the test gets at the path of the
    // file.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Library 'resistors' processed."));
    // The names are not in alphabetical order, so the report is shown to follow the order of the
    // selection.
    LoadThroughWindow({"resistors", "capacitors", "common"});
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Library load report..."));
    ASSERT_EQ(desktop.Opened().size(), 1);
    EXPECT_TRUE(desktop.Opened().last().endsWith(QStringLiteral("/loadreport.txt")));
    const QString dashes(47, u'-');
    // A block is a heading, a line of 47 dashes, the count and the part names, followed by two
    // empty lines before the next block.
    QStringList expected{QStringLiteral("Library 'resistors' processed."), dashes, QStringLiteral("1 new parts added"),
                         QStringLiteral("resistors: RES10K"), QString(), QString(),
                         QStringLiteral("Library 'capacitors' processed."), dashes, QStringLiteral("1 new parts added"),
                         QStringLiteral("capacitors: CAP100N"), QString(), QString(),
                         QStringLiteral("Library 'common' processed."), dashes, QStringLiteral("2 new parts added")};
    const QStringList lines = QString::fromLatin1(test::ReadBytes(desktop.Opened().last())).split(QStringLiteral("\r\n"));
    // The report has to go on for at least two lines after the count for common, so that the
    // comparison below is not reading a report cut short.
    ASSERT_GE(lines.size(), expected.size() + 2) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    EXPECT_FALSE(lines.contains(QStringLiteral("Ignored parttypes by logic family:")));
    EXPECT_EQ(Ptypes("capacitors"), 1);
}

TEST_F(frmLibLoadTest, ATouchedLibraryIsChangedAndUpdateClearsIt)
{
    LoadThroughWindow({"common"});
    // The load has only just taken its stamp, so a time a minute ahead is sure to differ from it,
    // however coarse the file system's clock is.
    test::SetModified(LibFile("common", ".pt9"), QDateTime::currentDateTime().addSecs(60));
    form.updX(false, true, true);
    ASSERT_EQ(form.lstQXLibsV, QList<QStringList>({{"common", "Changed"}}));
    const int before = boxes.Count();
    form.selQXLibsV = {"common"};
    // The update loads the library again and takes a new stamp, so the comparison that follows
    // finds the file unchanged and clears the status.
    form.cmdUpdateN_Click();
    EXPECT_EQ(form.lstQXLibsV, QList<QStringList>({{"common", ""}}));
    ASSERT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
}

TEST_F(frmLibLoadTest, UnloadRemovesTheLibraryAndItsStamp)
{
    // Two libraries are loaded and one is unloaded, so the test also shows that the other one
    // keeps its stamp.
    LoadThroughWindow({"common", "resistors"});
    form.selQXLibsV = {"common"};
    form.cmdUnload_Click();
    EXPECT_EQ(Ptypes("common"), 0);
    EXPECT_FALSE(Stamp("common", 0).isValid());
    EXPECT_TRUE(Stamp("resistors", 0).isValid());
    // PADS Logic still lists common, so once the back end has dropped it the library is offered
    // for loading again.
    EXPECT_EQ(form.lstPcbLibListV, QStringList({"common"}));
    EXPECT_TRUE(main.refreshes.contains(QStringLiteral("cmdUnload")));
}

TEST_F(frmLibLoadTest, AutomaticUpdateListsOnlyWhatItLoadedAndEndsOnDecals)
{
    // Both libraries are changed afterwards, but the file of resistors no longer holds a library.
    // Its update fails, and the report has to name common alone.
    LoadThroughWindow({"common", "resistors"});
    test::SetModified(LibFile("common", ".pt9"), QDateTime::currentDateTime().addSecs(60));
    test::WriteBytes(LibFile("resistors", ".pt9"), "not a library\r\n");
    // Writing the file sets its time to the present, so the later time has to be set after the
    // write.
    test::SetModified(LibFile("resistors", ".pt9"), QDateTime::currentDateTime().addSecs(60));
    const int before = boxes.Count();
    // The window is shown first, so that the update can be seen to hide it and bring the main
    // window back.
    form.Show();
    form.UpdateChangedLibs();
    // The update goes through the part types and then the decals, and leaves the window on the
    // last kind it compared.
    EXPECT_TRUE(form.optDecal);
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(GetRegSetting(QStringLiteral("AutoupdateLibDB")), QStringLiteral("-1"));
    ASSERT_GT(boxes.Count(), before);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Autoupdate Report:"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Updated libraries:\r\nParttype: common"));
}

// The back end's library list that cannot be read (here its time stamps, after the names were
// read) is said, in a box and on the status line, and no list is built from it: none of the three
// lists shows a library, so nothing is offered for loading again, and the automatic update loads
// nothing. Once the back end can be read, Read Library list shows the lists as they are.
TEST_F(frmLibLoadTest, ALibraryListThatCannotBeReadIsSaidAndNoListIsBuiltFromIt)
{
    LoadThroughWindow({"common"});
    ASSERT_EQ(form.lstQXLibsV, QList<QStringList>({{"common", ""}}));
    // Kept to prove at the end that the automatic update did not load the library again, which
    // would have given it a new stamp.
    const QVariant stamp = Stamp("common", 0);
    // With the list readable, this file would count as changed. That makes the cleared flag below
    // a real result and not just the lack of a change.
    test::SetModified(LibFile("common", ".pt9"), QDateTime::currentDateTime().addSecs(60));
    // Renaming the table makes the read of the stamps fail without losing its rows, so the same
    // data is back once the name is restored.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE QX_Libraries RENAME TO QX_Libraries_away")));
    const int before = boxes.Count();
    form.cmdReadLibList_Click();
    ASSERT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: library list"));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("The libraries of the back end '") + ShownBackendName(Backend::strCurDBPath) +
                                             QStringLiteral("' could not be read: ")))
        << boxes.Last().text.toStdString();
    EXPECT_TRUE(form.lstPcbLibListV.isEmpty() && form.lstQXLibsV.isEmpty() && form.lstOnlyInKRVV.isEmpty());
    EXPECT_TRUE(form.PadsOnly.isEmpty() && form.InBoth.isEmpty() && form.DbOnly.isEmpty());
    EXPECT_TRUE(form.lblStatus.contains(QLatin1String("could not be read"))) << form.lblStatus.toStdString();
    EXPECT_FALSE(CurrentRun().blnLibsChanged);

    // The automatic update finds nothing changed in a list it could not read.
    form.UpdateChangedLibs();
    EXPECT_NE(boxes.Last().title, QStringLiteral("Autoupdate Report:"));

    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE QX_Libraries_away RENAME TO QX_Libraries")));
    EXPECT_EQ(Stamp("common", 0), stamp) << "nothing was loaded again";
    // The automatic update left the window on decals, and the lists expected below are those of
    // the part types.
    form.SetOptDecal(false);
    form.cmdReadLibList_Click();
    // Now the lists show the real state: resistors was never loaded, and common has been newer
    // than its stamp since the file was touched. The status line no longer carries the error.
    EXPECT_EQ(form.lstPcbLibListV, QStringList({"resistors"}));
    EXPECT_EQ(form.lstQXLibsV, QList<QStringList>({{"common", "Changed"}}));
    EXPECT_TRUE(form.lblStatus.isEmpty());
}

TEST_F(frmLibLoadTest, NothingRunningWithPadsRootReadsTheIniUnderProgramsAndDisablesLoad)
{
    pads.logicRuns = false;
    pads.layoutRuns = false;
    const QString root = path(QStringLiteral("padsroot"));
    // The ini file is placed in the Programs folder and not in the root itself, so the comparison
    // has to look there to find it.
    QDir().mkpath(root + QStringLiteral("/Programs"));
    test::WriteBytes(root + QStringLiteral("/Programs/powerlogic.ini"),
                     ("[Library_List]\r\nLib1=\"common\" \"" + libs() + "/\" YYY\r\n[Other]\r\n").toUtf8());
    qputenv("PADS_ROOT", root.toUtf8());
    PadsRun().blnPadsRootEnvExists = true;
    // Set to true beforehand, so that finding it false shows the comparison cleared it.
    CurrentRun().blnPadsSessionLibs = true;
    // The last argument keeps the views as they are. The records now hold the one library named in
    // the ini file, while the list view still shows the two that were read when the window opened.
    form.updX(false, true, false);
    qunsetenv("PADS_ROOT");
    EXPECT_EQ(form.lblstat, QStringLiteral("PADS not active"));
    EXPECT_TRUE(form.lblPadsINI.endsWith(QStringLiteral("/Programs/powerlogic.ini")));
    EXPECT_FALSE(form.cmdLoadLibsEnabled);
    EXPECT_FALSE(CurrentRun().blnPadsSessionLibs);
    ASSERT_EQ(form.PadsOnly.size(), 1);
    EXPECT_EQ(form.PadsOnly[0].LibName, QStringLiteral("common"));
    EXPECT_EQ(form.lstPcbLibListV, QStringList({"common", "resistors"})) << "bDisp false keeps the list views";
}

TEST_F(frmLibLoadTest, LoadWithoutTheApplicationLoadsNothingAndWithoutSelectionOnlyRefreshes)
{
    form.updX(false, true, true);
    form.selPcbLibListV = {"common"};
    // Logic goes away after the comparison and the selection, so the load itself has to notice
    // that there is no session.
    pads.logicRuns = false;
    form.cmdLoadLibs_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No Logic session, cannot access library."));
    // A refused load returns before it reaches the refresh of the main window.
    EXPECT_TRUE(main.refreshes.isEmpty());
    pads.logicRuns = true;
    form.selPcbLibListV.clear();
    // With nothing selected the load has no library to go through, but it still reaches the
    // refresh at its end and shows no box.
    form.cmdLoadLibs_Click();
    EXPECT_EQ(main.refreshes, QStringList({"cmdLoadlibs"}));
    EXPECT_FALSE(Stamp("common", 0).isValid());
}

TEST_F(frmLibLoadTest, AutomaticUpdateWithPadsGoneListsNothingForTheRefusedPass)
{
    LoadThroughWindow({"common"});
    test::SetModified(LibFile("common", ".pt9"), QDateTime::currentDateTime().addSecs(60));
    // The comparison runs while PADS is still there, so it sets the flag that would start an
    // automatic update.
    form.updX(false, true, false);
    ASSERT_TRUE(CurrentRun().blnLibsChanged);
    // PADS Logic quits once the comparison has run: the update is refused with its own box.
    QStringList report, added, loaded;
    bool duplicates = false;
    pads.logicRuns = false;
    pads.layoutRuns = false;
    // The last argument collects the libraries that were really loaded, and the automatic report
    // is built from such a list. A refused pass leaves it empty, so common is not reported as
    // updated although it was asked for.
    form.UpdateSelectedLibraries({"common"}, report, duplicates, added, &loaded);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Logic not active. Please check and retry"));
}

TEST_F(frmLibLoadTest, LoadingAndActivatingStoreNoSettingAndClicksStoreTheirOwn)
{
    // The window has been loaded and activated once by SetUp. A second activation must not write
    // its option boxes back to the settings either.
    form.Form_Activate();
    for (const char* key : {"AutoupdateLibDB", "MakeBackup", "TrackLibPaths", "UseFullLibPath"})
        EXPECT_TRUE(GetRegSetting(QLatin1String(key)).isEmpty()) << key;
    // Set to true so that the change made by SetTrackLibPaths further down can be seen.
    CurrentRun().blnIgnoreLibPathCheck = true;
    form.SetUseFullPath(true);
    EXPECT_EQ(GetRegSetting(QStringLiteral("UseFullLibPath")), QStringLiteral("True"));
    // A click stores its own setting and no other, so the backup option still has no value.
    EXPECT_TRUE(GetRegSetting(QStringLiteral("MakeBackup")).isEmpty());
    form.SetTrackLibPaths(false);
    EXPECT_EQ(GetRegSetting(QStringLiteral("TrackLibPaths")), QStringLiteral("False"));
    // Turning the tracking option off also clears this flag, so the path check is not skipped
    // because of an earlier choice.
    EXPECT_FALSE(CurrentRun().blnIgnoreLibPathCheck);
    pads.logicRuns = false;
    form.SetMakeBackup(true);
    EXPECT_EQ(form.lblBackupfolder, QStringLiteral("Backup root folder= \"\"."));
    EXPECT_TRUE(form.lblBackupfolderVisible);
}

TEST_F(frmLibLoadTest, CloseSetsTheClosedFlagAndShowsMain)
{
    // Shown first, so that closing has a visible window to hide.
    form.Show();
    form.cmdClose_Click();
    EXPECT_TRUE(CurrentRun().blnLibLoadClosed);
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(form.Visible());
}

TEST_F(frmLibLoadTest, IgnoredFamiliesAreThreeUpperCaseLettersOnceEach)
{
    // The answer is stored in upper case, so "hol" and the later "HOL" are one entry. The list is
    // sorted as well: ABC comes first although it was typed second.
    input.Expect(QStringLiteral("hol"));
    form.cmdAddFam_Click();
    input.Expect(QStringLiteral("abc"));
    form.cmdAddFam_Click();
    input.Expect(QStringLiteral("HOL"));
    form.cmdAddFam_Click();
    EXPECT_EQ(form.lstIgnFam, QStringList({"ABC", "HOL"}));
    // Two, four and no characters are all refused with the same message. An empty answer counts as
    // a wrong length here, unlike Cancel, which says nothing.
    for (const char* wrong : {"HO", "HOLE", ""}) {
        const int before = boxes.Count();
        input.Expect(QLatin1String(wrong));
        form.cmdAddFam_Click();
        ASSERT_EQ(boxes.Count(), before + 1) << wrong;
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Wrong number of characters, expecting 3. Please retry"));
    }
    EXPECT_EQ(form.lstIgnFam, QStringList({"ABC", "HOL"}));
    form.selIgnFam = {"HOL"};
    form.cmdDelIgnFam_Click();
    EXPECT_EQ(form.lstIgnFam, QStringList({"ABC"}));
}

// The window's questions before a write: Cancel there stores nothing and shows no further box
// (a blank answer confirmed with OK is refused as above).
TEST_F(frmLibLoadTest, CancelAtAQuestionStoresNothingAndSaysNothing)
{
    // One family is stored first, so a cancel that changed or emptied the list would show.
    input.Expect(QStringLiteral("abc"));
    form.cmdAddFam_Click();
    test::ScriptedFileDialogs dialogs;
    // The scripted dialogs are local to this test, so the previous ones are kept here and put back
    // at the end, before the local object goes away.
    IFileDialogs* previousDialogs = std::exchange(AppServices().fileDialogs, &dialogs);
    // In each row the first function scripts the cancelled answer and the second runs the command
    // that asks for it.
    const struct {
        const char* what;
        std::function<void()> cancel;
        std::function<void()> command;
    } cases[] = {
        {"the ignored logic family's box", [this] { input.ExpectCancel(QStringLiteral("Type ignored Logic Family")); },
         [this] { form.cmdAddFam_Click(); }},
        {"Export's folder picker", [&dialogs] { dialogs.Expect(test::FileDialogKind::Folder, std::nullopt); },
         [this] {
             // Without a selected library the export returns before it opens the picker, and the
             // cancel would never be reached. The selection is cleared again after the call.
             form.selQXLibsV = {QStringLiteral("lib1")};
             form.cmdExport_Click();
             form.selQXLibsV.clear();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = boxes.Count();
        const QString status = form.lblStatus;
        c.cancel();
        c.command();
        EXPECT_EQ(boxes.Count(), before);
        EXPECT_EQ(form.lstIgnFam, QStringList{"ABC"});
        EXPECT_EQ(form.lblStatus, status);
        // No scripted answer is left over, so the input box was really asked and the command did
        // not simply return early.
        EXPECT_EQ(input.Pending(), 0);
    }
    AppServices().fileDialogs = previousDialogs;
}

} // namespace
} // namespace korvane
