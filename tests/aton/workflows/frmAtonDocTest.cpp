// The Aton document window itself: loading, activation, the design panel, the command words the
// main window hands over (through the main window's own dispatch, menu entry and start-up check,
// reaching the real window by name), closing and the view.

#include "frmAtonDocFixture.h"
#include "common/DebugLog.h"

#include "aton/broker/AtonLayoutHelpers.h"
#include "aton/workflows/ui/frmAtonDocView.h"
#include "support/ViewWiring.h"
#include "common/Folders.h"
#include "pads/DesignFieldOps.h"
#include "shell/CommandLineModes.h"
#include "shell/ShellLinks.h"
#include "shell/StartupChecks.h"
#include "shell/TargetWindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>

namespace korvane::test {
namespace {

using DocWindowLoad = AtonDocWindowTest;

// A window opened by name that records how it was opened.
class RecordingWindow : public Form {
public:
    explicit RecordingWindow(const QString& name) : Form(name) {}
};

// Each starting value differs from what loading should leave behind: the stored path points
// elsewhere, the manual BOM setting is on, and a client already exists. A check that passes
// therefore shows that loading did the work, and not that the value was right beforehand.
TEST_F(DocWindowLoad, LoadingKeepsTheProgramPathMakesANewClientAndReadsTheBomSetting)
{
    SaveRegSetting(QStringLiteral("krvpath"), QStringLiteral("/somewhere/else"));
    SetManualBomUpload(true);
    krvAtonsvr* before = run.NewAtonClient();
    // QPointer turns null when its QObject is destroyed, which lets the test see the end of the
    // earlier client without touching freed memory. That check comes after the pump, so a deletion
    // deferred to the event loop also counts.
    QPointer<krvAtonsvr> old(before);
    Open(false);
    EXPECT_EQ(GetRegSetting(QStringLiteral("krvpath")), KorvaneExeFolder());
    EXPECT_NE(run.objAtonClient(), nullptr);
    Pump(0);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(w->chkManualBom);
    EXPECT_EQ(w->Caption, QStringLiteral("Document-Aton window, V ") + ProgramVersion());
    // An empty login name became the logon name for the rights.
    EXPECT_EQ(UserState::strCurUser, GetWindowsUserName());
    // Without rows every right is granted.
    EXPECT_TRUE(w->mnuAtonSettingsVisible);
    EXPECT_TRUE(w->cmdNewpartVisible);
    EXPECT_TRUE(w->chkDebugVisible);
    EXPECT_TRUE(w->chkManualBomVisible);
}

TEST_F(DocWindowLoad, AGroupThatDeniesTwoRightsHidesTheirControlsAndAMissingRowGrants)
{
    // The name has to be set before Open, because loading looks up the rights; an empty name would
    // be replaced by the Windows logon name. The rights are then found from the user through the
    // group to the group's tblMenuGroups rows.
    UserState::strCurUser = QStringLiteral("anna");
    // The group goes in first. The user row and the menu rows both select gID from tblGroups by
    // name, so without the group those inserts would add no rows.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES ('Designers')")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblUsers (UserName, Alias, \"Group\", GroupID) "
                                            "SELECT 'anna', 'anna', 'Designers', gID FROM tblGroups WHERE GroupName = 'Designers'")));
    // Enabled = 0 denies an item. The 'PADS-Aton Settings' row takes away the settings menu, and
    // the single 'Debug Mode (Aton)' row takes away both chkDebug and chkManualBom. No row is
    // written for the new part right, so cmdNewpart stays visible.
    for (const char* item : {"PADS-Aton Settings", "Debug Mode (Aton)"})
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) "
                                                "SELECT gID, :item, 0 FROM tblGroups WHERE GroupName = 'Designers'"),
                                 {{QStringLiteral(":item"), QString::fromLatin1(item)}}));
    Open(false);
    EXPECT_FALSE(w->mnuAtonSettingsVisible);
    EXPECT_FALSE(w->chkDebugVisible);
    EXPECT_FALSE(w->chkManualBomVisible);
    EXPECT_TRUE(w->cmdNewpartVisible);
}

using DocWindowActivation = AtonDocWindowTest;

// Three activations of one window under changing conditions: no PADS application, then Layout,
// then Logic. Preferences are changed between the first two, so the run's flags and the broker URL
// must be read again at each activation and not just at the first.
TEST_F(DocWindowActivation, SetsTheRunsFlagsAndTheStatusNameAndChoosesTheRunningApplication)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UseRemapping"), QStringLiteral("1")));
    // An empty status attribute name falls back to AtonStatusAttr. The fallback is also written to
    // the preference, so the window's own value and the stored one are both checked below.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonStatusAttrNm"), QString()));
    Open(true, 0);
    EXPECT_TRUE(CurrentRun().blnUseRemapping);
    EXPECT_EQ(CurrentRun().strAtonModulePath, moduleFile);
    EXPECT_EQ(w->StatusAttrName(), QStringLiteral("AtonStatusAttr"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("AtonStatusAttrNm")), QStringLiteral("AtonStatusAttr"));
    EXPECT_EQ(w->intApp, 0); // neither application runs
    EXPECT_EQ(CurrentRun().strAtonBaseURL, broker.BaseURL());
    EXPECT_TRUE(w->docButtonsEnabled);
    EXPECT_EQ(boxes.Count(), 0);

    ASSERT_TRUE(SetPrefValue(QStringLiteral("UseRemapping"), QStringLiteral("0")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerIPPort"), QString()));
    // intApp is still 0 from the first activation, so this one chooses an application and settles
    // on 2, Layout. The Include BOM box is hidden with it, as that box belongs to Logic.
    StartLayout(false);
    Activate();
    EXPECT_FALSE(CurrentRun().blnUseRemapping);
    EXPECT_EQ(w->intApp, 2);
    EXPECT_TRUE(w->optLayout);
    EXPECT_FALSE(w->chkIncludeBomVisible);
    EXPECT_EQ(CurrentRun().strAtonBaseURL, QStringLiteral("http://127.0.0.1:4002"));

    StartLogic();
    // Putting intApp back to 0 makes the next activation choose again; it held 2 from the Layout
    // step. The choice now falls on 1, Logic, although this test never quits Layout.
    w->intApp = 0;
    Activate();
    EXPECT_EQ(w->intApp, 1);
    EXPECT_TRUE(w->optLogic);
    EXPECT_TRUE(w->chkIncludeBom);
}

TEST_F(DocWindowActivation, TheModuleAndBomFolderBoxesLetTheWindowGoOn)
{
    // Each row spoils just one of the two paths, so exactly one box is due per activation. The two
    // module file problems leave the document buttons enabled, while the two BOM folder problems
    // disable them. An empty value and a path that does not exist have different texts.
    const struct {
        QString module;
        QString folder;
        QStringList texts;
        bool enabled;
    } cases[] = {
        {QString(), bomFolder,
         {QStringLiteral("The path to the Aton interface module file not found. Please install and launch the Aton interface "
                         "module once and retry.")},
         true},
        {path(QStringLiteral("gone/atonif.exe")), bomFolder,
         {QStringLiteral("The file atonif.exe file was not found from:\n") + path(QStringLiteral("gone/atonif.exe")) +
          QStringLiteral(".\nPlease install and launch atonif.exe once and retry.")},
         true},
        {moduleFile, QString(),
         {QStringLiteral("A Folder for Aton BOM not defined. Please open Aton Settings, check and retry.")},
         false},
        {moduleFile, path(QStringLiteral("no folder")),
         {QStringLiteral("Folder '") + path(QStringLiteral("no folder")) +
          QStringLiteral("' for Aton BOM does not exist. Please check Aton Settings and retry.")},
         false},
    };
    StartLogic();
    Open(false, 1);
    boxes.AnswerAll(MsgAnswer::OK);
    for (const auto& c : cases) {
        SaveRegSetting(QStringLiteral("padsupdatepath"), c.module);
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), c.folder));
        // The count is taken anew for every row, because boxes collects over the whole loop.
        // Comparing with before + 1 catches a missing box as well as a second one.
        const int before = boxes.Count();
        // Emptying the name here makes the last check of the loop meaningful: a value left by the
        // previous activation would pass it even if this one had stopped at the box.
        w->txbDocNm.clear();
        Activate();
        ASSERT_EQ(boxes.Count(), before + 1) << c.texts.first().toStdString();
        EXPECT_EQ(boxes.Last().text, c.texts.first());
        EXPECT_EQ(w->docButtonsEnabled, c.enabled);
        // The activation went on to the design panel.
        EXPECT_FALSE(w->txbDocNm.isEmpty());
    }
}

// Debug mode is read from the setting at activation and copied to the run and to the controls.
// Switching it off hides the debug controls and also hides the Include BOM box, which is then
// forced on so that the BOM is not left out by a box the user cannot see.
TEST_F(DocWindowActivation, DebugModeShowsTheDebugControlsOtherwiseTheyAreHiddenAndIncludeBomTicked)
{
    SetDebugMode(true);
    Open(true, 2);
    EXPECT_TRUE(CurrentRun().blnDebug);
    EXPECT_TRUE(w->chkDebug);
    EXPECT_TRUE(w->chkDebugVisible);
    EXPECT_TRUE(w->cmdManualBomVisible);
    EXPECT_TRUE(w->cmdNewpartVisible);
    EXPECT_EQ(CurrentRun().strAtonLogPath, UserDataFile(QStringLiteral("kRVDebugLog.txt")));

    SetDebugMode(false);
    // Unticked beforehand, so the tick found after the activation must have been set by it.
    w->chkIncludeBom = false;
    Activate();
    EXPECT_FALSE(CurrentRun().blnDebug);
    EXPECT_FALSE(w->chkDebug);
    EXPECT_FALSE(w->chkDebugVisible);
    EXPECT_FALSE(w->cmdManualBomVisible);
    EXPECT_FALSE(w->cmdNewpartVisible);
    EXPECT_FALSE(w->chkIncludeBomVisible);
    EXPECT_TRUE(w->chkIncludeBom);

    // The click works in the other direction: it stores the setting, as GetDebugMode shows, and
    // brings the manual BOM controls back at once, with no activation in between.
    w->chkDebug_Click(true);
    EXPECT_TRUE(GetDebugMode());
    EXPECT_TRUE(w->chkManualBomVisible);
    EXPECT_TRUE(w->cmdManualBomVisible);
}

using DocWindowPanel = AtonDocWindowTest;

// Follows the panel through four states of one window: an editable design, a read-only one, Logic
// closed, and no application chosen. item_ver is empty in the design while item_version holds 7,
// so the version box must fall back to the second field.
TEST_F(DocWindowPanel, ALogicDesignShowsItsPathCountStateAndIds)
{
    const QString design = StartLogic(QStringLiteral("panel.sch"),
                                      {{QStringLiteral("doc_id"), QStringLiteral("D-1")},
                                       {QStringLiteral("item_code"), QStringLiteral("400-1")},
                                       {QStringLiteral("item_id"), QStringLiteral("I-1")},
                                       {QStringLiteral("doc_rev"), QStringLiteral("B")},
                                       {QStringLiteral("doc_code"), QStringLiteral("DC-1")},
                                       {QStringLiteral("item_ver"), QString()},
                                       {QStringLiteral("item_version"), QStringLiteral("7")}});
    // The expected part count is read from the session and not written as a number, so the test
    // does not depend on how many parts StartLogic puts into a design.
    const int parts = session.Logic()->ActiveDocument()->Components()->Count();
    Open(true, 1);
    EXPECT_EQ(w->txbDocNm, design);
    EXPECT_EQ(w->lblDesignStatus, QString::number(parts) + QStringLiteral(" parts, Edit mode."));
    EXPECT_TRUE(w->lblDesignStatusVisible);
    EXPECT_EQ(w->txbDocID, QStringLiteral("D-1"));
    EXPECT_EQ(w->txbItemCode, QStringLiteral("400-1"));
    EXPECT_EQ(w->txbItemID, QStringLiteral("I-1"));
    EXPECT_EQ(w->txbDocRev, QStringLiteral("B"));
    EXPECT_EQ(w->txbDocCode, QStringLiteral("DC-1"));
    EXPECT_EQ(w->txbItemVer, QStringLiteral("7"));
    EXPECT_TRUE(w->chkIncludeBomVisible);

    // A Status field with the value readonly is what turns "Edit mode" into "Read Only". The label
    // follows only when the panel is read again, here through the Refresh button's handler.
    ASSERT_TRUE(session.Logic()->ActiveDocument()->Fields()->Add(QStringLiteral("Status"), QStringLiteral("readonly")).ok);
    w->cmdRefresh_Click();
    EXPECT_EQ(w->lblDesignStatus, QString::number(parts) + QStringLiteral(" parts, Read Only."));

    // PADS Logic gone: the name is emptied, the IDs stay.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    w->Showstatus();
    EXPECT_EQ(w->lblDesignStatus, QStringLiteral("No Logic session."));
    EXPECT_FALSE(w->chkIncludeBomVisible);
    EXPECT_TRUE(w->txbDocNm.isEmpty());
    EXPECT_EQ(w->txbDocID, QStringLiteral("D-1"));

    // No application chosen: every box is emptied.
    w->intApp = 0;
    w->Showstatus();
    EXPECT_TRUE(w->txbDocID.isEmpty());
    EXPECT_TRUE(w->txbItemCode.isEmpty());
    EXPECT_TRUE(w->txbItemVer.isEmpty());
}

// AtonSaveToPtype decides where the IDs are read on a Layout board. With 1 they come from the
// design's own attributes; with 2, or with text that is no number, they come from the holder part.
// Both places hold a doc_id, D-attr and D-holder, so the box shows which one was used.
TEST_F(DocWindowPanel, ALayoutBoardShowsDesignAttributesOrTheHoldersByTheStorageSetting)
{
    const QString board = StartLayout();
    // Written in lower case although the part type added below is ATONHOLDER, so the holder is
    // found only if the lookup ignores letter case.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("doc_id"), QStringLiteral("D-attr")).ok);
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("Status"), QStringLiteral("readonly")).ok);
    ASSERT_TRUE(AddAtonPartToLayout(*layout(), QStringLiteral("ATONHOLDER")));
    const QString holder = layout()->ActiveDocument()->Parttypes()->Item(QStringLiteral("ATONHOLDER"))->Components()->Item(1)->Name();
    const auto holderAttrs = layout()->ActiveDocument()->Components()->Item(holder)->Attributes();
    ASSERT_TRUE(holderAttrs->Add(QStringLiteral("doc_id"), QStringLiteral("D-holder")).ok);
    ASSERT_TRUE(holderAttrs->Add(QStringLiteral("item_version"), QStringLiteral("5")).ok);
    // Counted after the holder was added, because the label includes the holder among the parts.
    // Taken earlier, the number would be too low.
    const int parts = layout()->ActiveDocument()->Components()->Count();

    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
    Open(true, 2);
    EXPECT_EQ(w->txbDocNm, board);
    EXPECT_EQ(w->txbDocID, QStringLiteral("D-attr"));
    EXPECT_EQ(w->lblDesignStatus, QString::number(parts) + QStringLiteral(" parts, Read Only."));
    EXPECT_FALSE(w->chkIncludeBomVisible);

    // The design's Status attribute still says readonly here, yet "Edit mode" is expected: the
    // holder has no Status of its own, so in this mode the state comes from the holder as the IDs
    // do.
    for (const char* mode : {"2", "abc"}) {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QString::fromLatin1(mode)));
        w->Showstatus();
        EXPECT_EQ(w->txbDocID, QStringLiteral("D-holder")) << mode;
        EXPECT_EQ(w->txbItemVer, QStringLiteral("5")) << mode;
        EXPECT_EQ(w->lblDesignStatus, QString::number(parts) + QStringLiteral(" parts, Edit mode.")) << mode;
    }
}

// ---- the main window's paths reach the real window

class DocWindowThroughMain : public AtonDocWindowTest {
protected:
    // The base set-up comes first, and only then is the opener registered with the run. Once it is
    // registered, opening by the window's name creates the real frmAtonDoc.
    void SetUp() override
    {
        AtonDocWindowTest::SetUp();
        RegisterAtonDocWindowOpener(run);
    }
    // The opener is removed after the base tear-down, so it cannot serve a later test with this
    // test's run. The loops below call AtonDocWindowTest::TearDown() by its qualified name, which
    // skips this override and keeps the opener for the next Dispatch.
    void TearDown() override
    {
        AtonDocWindowTest::TearDown();
        SetWindowOpener(kAtonDocWindowName, {});
    }
    // Gives null when no window of that name is loaded, and also when the one loaded under it is
    // not a frmAtonDoc. Tests rely on this to see that a command never reached the window.
    frmAtonDoc* Loaded() { return dynamic_cast<frmAtonDoc*>(registry.Find(kAtonDocWindowName)); }
    // Sends the text the way a command-line start does, with the run marked as such before the
    // dispatch. The pump gives queued work a chance to run, and w is then looked up afresh, since
    // the previous window may be gone. It can be null afterwards, so callers check it before use.
    void Dispatch(const QString& text)
    {
        CurrentRun().blnCmdLineRun = true;
        DispatchCommandLine(text, *mainWindow, *mainWindow, nullptr);
        Pump(20);
        w = Loaded();
    }
};

TEST_F(DocWindowThroughMain, TheMenuEntryOpensTheWindowWithTheMainWindowAsCaller)
{
    // This path does not go through Dispatch, so blnCmdLineRun is not set here and w has to be
    // looked up by hand.
    OpenWithCaller(QStringLiteral("frmAtonDoc"), *mainWindow, CallerOrder::AfterShow);
    Pump(20);
    w = Loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->frmCaller.data(), mainWindow);
    EXPECT_EQ(w->Caption, QStringLiteral("Document-Aton window, V ") + ProgramVersion());
}

TEST_F(DocWindowThroughMain, TheStartupLibraryCheckOpensTheWindow)
{
    // Always reports the library as out of date and supplies the reason. The same text is expected
    // in the question box below, which ties the box to this service's answer.
    class StaleLibrary : public IAtonServices {
    public:
        bool CheckAtonLibFileDate(QString& reason) override
        {
            reason = QStringLiteral("Aton library export is newer");
            return false;
        }
        void ShowProjectItemCodes(const QString&) override {}
    } aton;
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibStartupCheck"), QStringLiteral("1")));
    // The answer has to be lined up before the checks run, since the question comes up inside
    // RunStartupChecks. Yes is the answer that leads to the document window.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Aton library export is newer"));
    RunStartupChecks(*mainWindow, *mainWindow, ShellLinks{nullptr, nullptr, nullptr, &aton});
    Pump(20);
    w = Loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
}

struct WordCase {
    const char* word;
    const char* target; // the request the word's operation sends
    bool layout;
};

// Runs every word through the main window's dispatch and checks that it sends one request, of the
// right kind, for the right application. The IDs differ by application, D-1 and I-1 in Logic, D-2
// and I-2 in Layout, so a word that read the wrong design would show up in its URL.
TEST_F(DocWindowThroughMain, EachCommandWordRunsItsOperationOnce)
{
    const WordCase cases[] = {
        {"LogicDoc", "^/common/wizard\\?wizard_name=generic_search_ecad", false},
        {"OpenLayoutDoc", "^/common/wizard\\?wizard_name=generic_search_ecad", true},
        {"RegLogicDoc", "^/common/wizard\\?wizard_name=register_ecad_document", false},
        {"RegLayoutDoc", "^/common/wizard\\?wizard_name=register_ecad_document", true},
        {"RelLogicDoc", "^/common/wizard\\?wizard_name=release_ecad_document", false},
        {"RelLayoutDoc", "^/common/wizard\\?wizard_name=release_ecad_document", true},
        {"OpenMainLogic", "^/common/openmodule\\?app_name=MSTDOC&id=D-1$", false},
        {"OpenMainLayout", "^/common/openmodule\\?app_name=MSTDOC&id=D-2$", true},
        {"OpenMainItemLogic", "^/common/openmodule\\?app_name=MSTITEM&id=I-1$", false},
        {"OpenMainItemLayout", "^/common/openmodule\\?app_name=MSTITEM&id=I-2$", true},
        {"ComponentMainInformationLo", "^/common/openmodule\\?app_name=MSTITEM&code=400-7&ver=2$", false},
    };
    // Every answer is a cancellation, so no chain goes past its first request.
    Route(QStringLiteral("^/common/"), Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    // With storage mode 1 the Layout IDs are read from the design attributes, which is where D-2
    // and I-2 are put below. In holder mode they would not be found there.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("ATONHOLDER")));
    StartLogic(QStringLiteral("words.sch"), {{QStringLiteral("doc_id"), QStringLiteral("D-1")},
                                             {QStringLiteral("item_id"), QStringLiteral("I-1")}});
    const auto r1 = session.Logic()->ActiveDocument()->Components()->Item(QStringLiteral("R1"));
    ASSERT_TRUE(r1->Attributes()->Add(QStringLiteral("item_code"), QStringLiteral("400-7")).ok);
    ASSERT_TRUE(r1->Attributes()->Add(QStringLiteral("item_ver"), QStringLiteral("2")).ok);
    // ComponentMainInformationLo works on the selected part, not on the design. With R1 selected,
    // its item_code and item_ver make up the end of the expected request, code=400-7&ver=2.
    ASSERT_TRUE(r1->SetSelected(true).ok);
    StartLayout(false);
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("doc_id"), QStringLiteral("D-2")).ok);
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("item_id"), QStringLiteral("I-2")).ok);
    boxes.AnswerAll(MsgAnswer::OK);
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word);
        AtonDocWindowTest::TearDown();
        // The BOM folder is emptied for each word, so a file written for one operation cannot
        // influence the next.
        ASSERT_TRUE(QDir(bomFolder).removeRecursively() && QDir().mkpath(bomFolder));
        mainWindow->Show();
        mainWindow->exits = 0;
        // The broker keeps the requests of all words. Remembering the size here lets mid(before)
        // cut out those of the current word, for example only the third request in the third
        // round.
        const int before = broker.Requests().size();
        Dispatch(QString::fromLatin1(c.word));
        ASSERT_NE(w, nullptr);
        // Waits for the first request and then pumps a little longer. Without the extra time a
        // second, unwanted request could arrive after the count was checked.
        WaitFor([&] { return broker.Requests().size() > before; }, 5000);
        Pump(100);
        const QStringList sent = broker.Requests().mid(before);
        ASSERT_EQ(sent.size(), 1) << sent.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.target)).match(sent.first()).hasMatch())
            << sent.first().toStdString();
        EXPECT_EQ(w->intApp, c.layout ? 2 : 1);
        EXPECT_FALSE(mainWindow->Visible());
        // Coming back from another window runs nothing again.
        if (w->Visible())
            Activate();
        Pump(50);
        EXPECT_EQ(broker.Requests().size(), before + 1);
    }
}

TEST_F(DocWindowThroughMain, RegLogicDocWithoutPadsLogicStopsWithItsBoxAndTheWindowStays)
{
    // The specific expectation is queued ahead of the general answer, so the first box must be the
    // missing session one, while any later box is simply answered with OK.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("This function requires a Logic session. Please launch and retry."));
    boxes.AnswerAll(MsgAnswer::OK);
    Dispatch(QStringLiteral("RegLogicDoc"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(boxes.Shown().first().title, QStringLiteral("No Logic session..."));
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
    EXPECT_TRUE(w->Visible());
    // Unlike the words in the next test, this one leaves the window open for the user after its
    // box, and the program keeps running.
    EXPECT_EQ(mainWindow->exits, 0);
}

// For these words a failed precondition shows its box and then ends the program, because nobody is
// at a window to go on. RegLayoutDoc is among them although RegLogicDoc is not, so the two should
// not be assumed to behave alike.
TEST_F(DocWindowThroughMain, AFailurePathOfAWordsOperationEndsTheRun)
{
    // PADS Logic runs with nothing selected; PADS Layout does not run.
    StartLogic();
    const struct {
        const char* word;
        const char* text;
    } cases[] = {
        {"RegLayoutDoc", "This function requires a Layout session. Please launch and retry."},
        {"OpenMainLayout", "This function requires a Layout session. Please launch and retry."},
        {"OpenMainItemLayout", "This function requires a Layout session. Please launch and retry."},
        {"ComponentMainInformationLo", "No parts selected in Logic. Please select one and try again."},
    };
    boxes.AnswerAll(MsgAnswer::OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        AtonDocWindowTest::TearDown();
        mainWindow->Show();
        // Reset per word, so that the check for 1 below means one exit for this word and not a sum
        // over the loop.
        mainWindow->exits = 0;
        Dispatch(QString::fromLatin1(c.word));
        ASSERT_NE(w, nullptr);
        WaitFor([&] { return mainWindow->exits > 0; }, 3000);
        EXPECT_EQ(boxes.Last().text, QString::fromLatin1(c.text));
        EXPECT_EQ(mainWindow->exits, 1);
    }
    EXPECT_TRUE(broker.Requests().isEmpty());
}

TEST_F(DocWindowThroughMain, AHiddenSearchCancelledAtTheItemCodeQuestionEndsTheRun)
{
    // An empty item code field name makes the search ask for it before anything is sent.
    // Cancelling that question must end the run: the window is hidden, so otherwise the program
    // would stay alive with nothing on screen.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonItemCodeFldNm"), QString()));
    boxes.AnswerAll(MsgAnswer::Cancel);
    Dispatch(QStringLiteral("OpenLayoutDoc"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Visible());
    ASSERT_TRUE(WaitFor([&] { return mainWindow->exits > 0; }, 3000));
    EXPECT_EQ(mainWindow->exits, 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Missing parameter..."));
    EXPECT_TRUE(broker.Requests().isEmpty());
}

// The length decides how the text is read. Up to 30 characters it counts as a command word, and an
// unknown one does not even load the window. From 31 on it is handed to the window as an XML
// message, and a row of x then fails to parse.
TEST_F(DocWindowThroughMain, ACommandLineOf31CharactersIsAMessageAndOneOf30NeverReachesTheWindow)
{
    StartLogic();
    Dispatch(QString(30, QLatin1Char('x')));
    EXPECT_EQ(w, nullptr);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Parse error in reading xml message..."));
    Dispatch(QString(31, QLatin1Char('x')));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem..."));
    EXPECT_FALSE(w->Visible());
}

// The window stays hidden for a view word, so the run has to end by itself, and it may do so only
// when the broker's answer has arrived. The status text shows that response code 2 was taken as a
// request that went out.
TEST_F(DocWindowThroughMain, AViewWordEndsTheRunOnceItsAnswerIsIn)
{
    Route(QStringLiteral("^/common/openmodule"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    StartLogic(QStringLiteral("view.sch"), {{QStringLiteral("doc_id"), QStringLiteral("D-1")}});
    Dispatch(QStringLiteral("OpenMainLogic"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Visible());
    ASSERT_TRUE(WaitFor([&] { return mainWindow->exits > 0; }, 5000));
    EXPECT_EQ(mainWindow->exits, 1);
    EXPECT_EQ(w->lblStatus, QStringLiteral("Request sent."));
}

TEST_F(DocWindowThroughMain, AViewWordEndsTheRunOnceWhenTheLoadFailsOrTimesOut)
{
    // The short timeout lets the request that is never answered give up within the 6000 allowed to
    // WaitFor below.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerTimeout"), QStringLiteral("2")));
    StartLogic(QStringLiteral("view.sch"));
    Route(QStringLiteral("id=I-500$"), QByteArray(), BrokerAnswer::Http500);
    Route(QStringLiteral("id=I-late$"), QByteArray(), BrokerAnswer::NeverAnswer);
    boxes.AnswerAll(MsgAnswer::OK);
    for (const char* itemId : {"I-500", "I-late"}) {
        SCOPED_TRACE(itemId);
        AtonDocWindowTest::TearDown();
        // The item ID ends up at the end of the request URL, so changing it in the design selects
        // the broker route: I-500 gets an HTTP 500 and I-late gets no answer at all.
        ASSERT_TRUE(SetDesignField(*session.Logic(), QStringLiteral("item_id"), QString::fromLatin1(itemId)));
        mainWindow->Show();
        mainWindow->exits = 0;
        Dispatch(QStringLiteral("OpenMainItemLogic"));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(WaitFor([&] { return mainWindow->exits > 0; }, 6000));
        // Gives a second exit time to happen. A failed load and a timeout could each try to end
        // the run, and exits must still be 1.
        Pump(100);
        EXPECT_EQ(mainWindow->exits, 1);
    }
}

TEST_F(DocWindowThroughMain, AWordInOtherLetterCaseRunsNothing)
{
    StartLogic();
    Open(false, 1);
    // Sets the command text on the window directly, without the main window's dispatch, so it is
    // the window's own comparison that is tested. LogicDoc would send a search request; the
    // lower-case form must send none.
    w->sKomentorivi = QStringLiteral("logicdoc");
    Activate();
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
}

TEST_F(DocWindowThroughMain, ALongCommandLineWritesTheMessageIntoTheLogicDesign)
{
    StartLogic();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonDesignAllFields"), QStringLiteral("1")));
    // Far longer than 30 characters, so it is treated as a message and not as a word. Each child
    // of the attributes element names a field and carries its value: Owner becomes a design field
    // holding Anna.
    Dispatch(QStringLiteral("<?xml version=\"1.0\"?><message><attributes><Owner>Anna</Owner></attributes></message>"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Visible());
    EXPECT_TRUE(mainWindow->Visible());
    EXPECT_EQ(Field(QStringLiteral("Owner")), QStringLiteral("Anna"));

    // PADS Logic not running: the session error reaches the main window's activation.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    // Calls the dispatch directly because the exception itself is what matters: AtonSessionError
    // is not swallowed on the way but comes out of DispatchCommandLine, so whoever calls it has to
    // handle it.
    EXPECT_THROW(DispatchCommandLine(QStringLiteral("<?xml version=\"1.0\"?><m><attributes><A>1</A></attributes></m>"),
                                     *mainWindow, *mainWindow, nullptr),
                 AtonSessionError);
}

// ---- closing

using DocWindowClosing = AtonDocWindowTest;

TEST_F(DocWindowClosing, CloseShowsMainReleasesTheClientAndUnloadsShowingTheCaller)
{
    auto* caller = new RecordingWindow(QStringLiteral("frmCallerWindow"));
    registry.Load(caller);
    Open(true, 0);
    w->frmCaller = caller;
    // Hidden first, so that finding the main window visible afterwards proves that closing showed
    // it.
    mainWindow->Hide();
    w->cmdClose_Click();
    EXPECT_TRUE(mainWindow->Visible());
    EXPECT_EQ(run.objAtonClient(), nullptr);
    EXPECT_TRUE(caller->Visible());
    // Closing has unloaded the window, so from here on w must not be used and the check goes
    // through the registry. The exit count stays 0 because this is not a command-line run.
    EXPECT_EQ(registry.Find(kAtonDocWindowName), nullptr);
    EXPECT_EQ(mainWindow->exits, 0);
}

TEST_F(DocWindowClosing, AnAnswerPendingWhenTheWindowClosesIsNeverHandled)
{
    StartLogic();
    // The delay leaves room to close the window between the request reaching the broker and the
    // answer coming back. The 600 pumped after closing exceeds the 300 of the delay, so an answer
    // still being listened for would have been delivered by then.
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}})).delayMs = 300;
    Open(true, 1);
    w->RegisterDoc();
    ASSERT_TRUE(WaitFor([&] { return broker.Requests().size() == 1; }, 5000));
    w->cmdClose_Click();
    Pump(600);
    EXPECT_EQ(broker.Requests().size(), 1);
    EXPECT_EQ(registry.Find(kAtonDocWindowName), nullptr);
    EXPECT_EQ(run.objAtonClient(), nullptr);
}

TEST_F(DocWindowClosing, UnloadingInACommandLineRunEndsTheProgram)
{
    Open(true, 0);
    // Set after opening, so only the unload sees a command-line run. This flag is what separates
    // ending the program here from returning to the main window in the close test above.
    CurrentRun().blnCmdLineRun = true;
    registry.Unload(w);
    EXPECT_EQ(mainWindow->exits, 1);
}

TEST_F(DocWindowClosing, BackToMainSettingsAndFieldsOpenTheirWindows)
{
    Open(true, 0);
    mainWindow->Hide();
    w->Click(QStringLiteral("mnuMain"));
    EXPECT_TRUE(mainWindow->blnSkip);
    EXPECT_FALSE(w->Visible());
    EXPECT_TRUE(mainWindow->Visible());

    // Going back to main hid the window, so it is shown again before the next entry is tried. The
    // settings and new part windows hide it too, while the fields window leaves it visible beside
    // itself.
    w->Show();
    Pump(20);
    SetWindowOpener(QStringLiteral("frmAtonSetup"), [] {
        auto* form = new RecordingWindow(QStringLiteral("frmAtonSetup"));
        Windows().Load(form);
        return static_cast<Form*>(form);
    });
    w->Click(QStringLiteral("mnuAtonSettings"));
    Form* settings = registry.Find(QStringLiteral("frmAtonSetup"));
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->Visible());
    EXPECT_EQ(settings->frmCaller.data(), w);
    EXPECT_FALSE(w->Visible());

    w->Show();
    Pump(20);
    int made = 0;
    SetWindowOpener(QStringLiteral("frmPADSFields"), [&made] {
        ++made;
        auto* form = new RecordingWindow(QStringLiteral("frmPADSFields"));
        Windows().Load(form);
        return static_cast<Form*>(form);
    });
    w->Click(QStringLiteral("mnuFields"));
    Form* fields = registry.Find(QStringLiteral("frmPADSFields"));
    ASSERT_NE(fields, nullptr);
    EXPECT_TRUE(fields->Visible());
    EXPECT_EQ(fields->frmCaller.data(), w);
    EXPECT_TRUE(w->Visible());
    // With the caller cleared, a second click that opened the window again would set it to w once
    // more. Finding it still null shows that the visible window was not touched.
    fields->frmCaller.clear();
    w->Click(QStringLiteral("mnuFields"));
    EXPECT_EQ(fields->frmCaller.data(), nullptr); // visible already: left alone
    SetWindowOpener(QStringLiteral("frmAtonSetup"), {});
    // This opener holds a reference to the local variable made, so it must be removed before the
    // test returns; otherwise a later call would use a variable that no longer exists.
    SetWindowOpener(QStringLiteral("frmPADSFields"), {});

    SetWindowOpener(QStringLiteral("frmAddNewPartviaAton"), [] {
        auto* form = new RecordingWindow(QStringLiteral("frmAddNewPartviaAton"));
        Windows().Load(form);
        return static_cast<Form*>(form);
    });
    w->Click(QStringLiteral("cmdNewpart"));
    Form* newPart = registry.Find(QStringLiteral("frmAddNewPartviaAton"));
    ASSERT_NE(newPart, nullptr);
    EXPECT_TRUE(newPart->Visible());
    EXPECT_FALSE(w->Visible());
    SetWindowOpener(QStringLiteral("frmAddNewPartviaAton"), {});
}

// ---- the view

TEST_F(DocWindowLoad, TheViewOpensHeadlessWithItsCaptionsAndKeepsHiddenControlsHidden)
{
    Open(false, 0);
    // The view is attached before the window is shown, so showing w is what brings the view up.
    auto* view = new frmAtonDocView(w);
    w->Show();
    Pump(20);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Document-Aton window, V ") + ProgramVersion());
    // findChild goes by object name, so the view's widgets must keep exactly these names. A
    // renamed button gives null and stops the test at the assertion in the loop.
    const auto button = [view](const char* name) { return view->findChild<QPushButton*>(QLatin1String(name)); };
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"cmdRefresh", "Refresh"},
        {"cmdOpenDoc", "Document Search"},
        {"cmdRegisterDoc", "Register Document"},
        {"cmdRelDoc", "Release Document"},
        {"cmdOpenComponentMainInformation", "Open Component Main information"},
        {"cmdOpenMain", "Open Document Main information"},
        {"cmdOpenItemMain", "Open Item Main information"},
        {"cmdTest", "Test pdf"},
        {"cmdPDFtoAton", "PDF to Aton"},
        {"cmdClose", "Close"},
        {"cmdManualBom", "Load BOM"},
        {"cmdNewpart", "Create New Part"},
        {"cmdExit", "Exit"},
        {"cmdRelLogItem", "Release Item"},
        {"cmdBOM", "BOM"},
        {"cmdTestRelDoc", "Test Rel Doc cmdline"},
    };
    for (const auto& c : captions) {
        QPushButton* b = button(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), QString::fromLatin1(c.caption));
    }
    EXPECT_EQ(button("cmdManualBom")->toolTip(), QStringLiteral("Send load BOM command to Aton"));
    for (const char* hidden : {"cmdExit", "cmdRelLogItem", "cmdBOM", "cmdTestRelDoc"})
        EXPECT_FALSE(button(hidden)->isVisible()) << hidden;
    EXPECT_FALSE(view->findChild<QGroupBox*>(QStringLiteral("fraLibUpd"))->isVisible());
    // isVisible is true only when all of a widget's parents are shown as well. This check
    // therefore also gives the hidden ones above their meaning: in a view that was never shown
    // they would all pass.
    EXPECT_TRUE(button("cmdOpenDoc")->isVisible());
    EXPECT_EQ(view->findChild<QCheckBox*>(QStringLiteral("chkManualBom"))->text(), QStringLiteral("Load BOM separately"));
    EXPECT_EQ(view->findChild<QCheckBox*>(QStringLiteral("chkIncludeBom"))->text(), QStringLiteral("Include BOM"));
    EXPECT_EQ(view->findChild<QGroupBox*>(QStringLiteral("fraApp"))->title(), QStringLiteral("Application"));
    w->SetStat(QStringLiteral("Status shown"));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Status shown"));
}

TEST_F(DocWindowLoad, EveryButtonMenuEntryAndOptionReachesItsOwnHandler)
{
    Open(false, 0);
    auto* view = new frmAtonDocView(w);
    using F = frmAtonDoc;
    using test::Unwired;
    using test::Wired;
    // Pairs each control with the one handler it must reach, so two swapped handlers are noticed.
    // Controls listed as Unwired are only read by other code or have no click action; a new
    // control or handler needs its entry here.
    test::ExpectWiring(*view, {
        Wired("mnuMain", &F::mnuMain_Click),
        Wired("mnuAtonSettings", &F::mnuAtonSettings_Click),
        Wired("mnuFields", &F::mnuFields_Click),
        Wired("optLogic", &F::optLogic_Click),
        Wired("optLayout", &F::optLayout_Click),
        Wired("cmdRefresh", &F::cmdRefresh_Click),
        Wired("cmdOpenDoc", &F::cmdOpenDoc_Click),
        Wired("cmdRegisterDoc", &F::cmdRegisterDoc_Click),
        Wired("cmdRelDoc", &F::cmdRelDoc_Click),
        Unwired("chkIncludeBom"),
        Wired("chkManualBom", &F::chkManualBom_Click),
        Wired("cmdManualBom", &F::cmdManualBom_Click),
        Wired("cmdOpenComponentMainInformation", &F::cmdOpenComponentMainInformation_Click),
        Wired("cmdOpenMain", &F::cmdOpenMain_Click),
        Wired("cmdOpenItemMain", &F::cmdOpenItemMain_Click),
        Wired("chkDebug", &F::chkDebug_Click),
        Wired("cmdNewpart", &F::cmdNewpart_Click),
        Wired("cmdTest", &F::cmdTest_Click),
        Wired("cmdPDFtoAton", &F::cmdPDFtoAton_Click),
        Unwired("chkTestpdf"),
        Wired("cmdClose", &F::cmdClose_Click),
        Wired("cmdExit", &F::cmdExit_Click),
        Wired("cmdRelLogItem", &F::cmdRelLogItem_Click),
        Wired("cmdBOM", &F::cmdBOM_Click),
        Wired("cmdTestRelDoc", &F::cmdTestRelDoc_Click),
        Wired("cmdRequestLibdata", &F::cmdRequestLibdata_Click),
        Wired("cmdUpdatePADSlib", &F::cmdUpdatePADSlib_Click),
        Wired("chkUpdate", &F::chkUpdate_Click),
        Wired("cmdUpdateLibrary", &F::cmdUpdateLibrary_Click),
        Wired("optLoadDataFrAton", &F::optLoadDataFrAton_Click),
        Wired("optUpdatePadsLibrary", &F::optUpdatePadsLibrary_Click),
        Unwired("chkNew"),
        Unwired("chkUpdPadsLib"),
        Unwired("chkUpdatePAdb"),
        Unwired("chkLoadDataFrAton"),
    });
    // cmdClose is among the wired controls and its handler unloads the window. That the window is
    // still loaded shows the wiring was checked without running it.
    EXPECT_TRUE(w->IsLoaded()) << "no handler ran";
}

TEST_F(DocWindowLoad, ADeniedSettingsRightLeavesNoSettingsMenuInTheView)
{
    UserState::strCurUser = QStringLiteral("anna");
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES ('Designers')")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblUsers (UserName, Alias, \"Group\", GroupID) "
                                            "SELECT 'anna', 'anna', 'Designers', gID FROM tblGroups WHERE GroupName = 'Designers'")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblMenuGroups (GroupID, MenuItem, Enabled) SELECT gID, "
                                            "'PADS-Aton Settings', 0 FROM tblGroups WHERE GroupName = 'Designers'")));
    Open(false, 0);
    auto* view = new frmAtonDocView(w);
    w->Show();
    Pump(20);
    // A QMenu is a popup and reports itself as not visible until it is opened. Whether its entry
    // appears in the menu bar depends on menuAction(), so that is what has to be asked.
    EXPECT_FALSE(view->findChild<QMenu*>(QStringLiteral("mnuAtonSettingsTop"))->menuAction()->isVisible());
    EXPECT_TRUE(view->findChild<QMenu*>(QStringLiteral("mnuLogicFields"))->menuAction()->isVisible());
}

TEST_F(DocWindowLoad, TheHiddenLibraryControlsSetTheirCaptions)
{
    Open(false, 0);
    w->chkUpdate_Click(true);
    EXPECT_EQ(w->chkUpdateCaption, QStringLiteral("Update PADS library"));
    w->chkUpdate_Click(false);
    EXPECT_EQ(w->chkUpdateCaption, QStringLiteral("Compare PADS library"));
    w->Click(QStringLiteral("optLoadDataFrAton"));
    EXPECT_EQ(w->cmdUpdateLibraryCaption, QStringLiteral("Request data From Aton"));
    w->Click(QStringLiteral("optUpdatePadsLibrary"));
    EXPECT_EQ(w->cmdUpdateLibraryCaption, QStringLiteral("Update PADS lib"));
    w->Click(QStringLiteral("cmdUpdateLibrary"));
    EXPECT_FALSE(w->PrgVisible);
    // Lined up before the click, since the box comes up while the handler runs. The status text is
    // checked afterwards and must survive the box.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("use other window..."));
    w->Click(QStringLiteral("cmdRequestLibdata"));
    EXPECT_EQ(w->lblStatus, QStringLiteral("Requesting data..."));
    // Click reports an unknown control name by returning false, so a mistyped name in a test can
    // be told from a handler that did nothing.
    EXPECT_FALSE(w->Click(QStringLiteral("noSuchControl")));
}

} // namespace
} // namespace korvane::test
