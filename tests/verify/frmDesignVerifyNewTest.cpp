// The new-items window on the fixture design open in the simulated PADS Logic or PADS Layout, on
// the small verification library: the three lists, the messages, the cross-probe, the window's
// settings and layout, the "Verify tools" entries and the closing rule.

#include "verify/frmDesignVerifyNew.h"

#include "VerifyWindowFixture.h"
#include "common/RegistrySettings.h"
#include "common/WindowOpeners.h"
#include "pads/load/LogicVerifyLoader.h"
#include "support/ScriptedUiServices.h"

#include <QFileInfo>

namespace korvane {
namespace {

using namespace test;

class frmDesignVerifyNewTest : public VerifyWindowFixture {
protected:
    frmDesignVerifyNew* form = nullptr;

    void SetUp() override
    {
        VerifyWindowFixture::SetUp();
        form = new frmDesignVerifyNew(AppServices());
        registry.Load(form);
        form->Form_Load();
        form->Show();
    }
    // Runs "Verify" and answers the closing box; its text.
    QString Run()
    {
        const int before = boxes.Count();
        boxes.AnswerAll(MsgAnswer::OK);
        form->cmdRun_Click();
        EXPECT_GT(boxes.Count(), before);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Verify completed"));
        return boxes.Last().text;
    }
    void Select(ListViewModel& list, const QString& text)
    {
        for (int row = 0; row < list.Count(); ++row)
            list.SetSelected(row, list.Item(row).Text == text);
    }
    QStringList Selection(PadsApp app) { return session.State(app).Selection; }
};

TEST_F(frmDesignVerifyNewTest, ALogicRunListsWhatTheLibraryLacks)
{
    OpenLogicDesign();
    EXPECT_TRUE(form->optLogic) << "Logic is chosen when the window is first shown";
    test::ProgressWatch bar(form->prgbar);
    EXPECT_EQ(Run(), QStringLiteral("Completed"));
    EXPECT_TRUE(bar.Moved()) << "the bar moves while the design is read";
    // NEW-IC is missing, R5 names the missing substitute SUBST-X (CAP-0603 is stored), R'S is
    // stored as "R_/_S". J1 of the suppressed family CON is dropped, with its gate and PCB decals.
    EXPECT_EQ(Texts(form->lstNotInLibrary), (QStringList{"NEW-IC", "R5:SUBST-X"}));
    EXPECT_EQ(form->lblTotalNewPD, "Total New: 1");
    EXPECT_EQ(Texts(form->lstDecals), QStringList{"NEWGATE"});
    EXPECT_EQ(form->lblTotalNewLD, "Total New: 1");
    EXPECT_EQ(Texts(form->lstLayoutDecals), QStringList{"NEWDEC"});
    EXPECT_EQ(form->lblTotalNewLaD, "Total New: 1");
    ASSERT_EQ(form->MissingSubstitutes.size(), 1);
    QStringList refDeses;
    for (const DesignPartRec& p : form->DesignParts)
        refDeses << p.RefDes;
    EXPECT_EQ(refDeses, (QStringList{"R1", "R2", "R3", "R5", "R7", "U1"}));
    for (const ListViewModel* list : {&form->lstNotInLibrary, &form->lstDecals, &form->lstLayoutDecals})
        for (const ListViewItem& item : list->Items())
            EXPECT_FALSE(item.Selected);
    EXPECT_FALSE(QFileInfo::exists(LogicVerifyExportPath())) << "the working file is gone";
    EXPECT_FALSE(form->prgbarVisible);
}

TEST_F(frmDesignVerifyNewTest, AnEmptySuppressedListDropsNothing)
{
    be.Exec(QStringLiteral("DELETE FROM QX_IgnoredAttributes WHERE ID_Setting = 2"));
    OpenLogicDesign();
    Run();
    // 'SuppressedLF' reads as one empty entry: J1 stays, with its gate and PCB decals.
    EXPECT_EQ(Texts(form->lstDecals), (QStringList{"HDR-G", "NEWGATE"}));
    EXPECT_EQ(Texts(form->lstLayoutDecals), (QStringList{"HDR2", "NEWDEC"}));
    EXPECT_EQ(form->DesignParts.size(), 7);
}

TEST_F(frmDesignVerifyNewTest, TheRemapAttributeIsReadOnEveryRun)
{
    OpenLogicDesign();
    Run();
    EXPECT_TRUE(Texts(form->lstNotInLibrary).contains("NEW-IC"));
    // Remapping stays off; the name alone makes U1 the stored IC-SO8, leaving only the substitute.
    Pref("RemapAttribute", QStringLiteral("LibName"));
    EXPECT_EQ(Run(), QStringLiteral("Completed"));
    EXPECT_EQ(Texts(form->lstNotInLibrary), QStringList{"R5:SUBST-X"});
    EXPECT_EQ(form->lblTotalNewPD, "Total New: 0") << "the total counts part types only";
    EXPECT_EQ(CurrentRun().strRemapAttribute, "LibName");
}

TEST_F(frmDesignVerifyNewTest, ALayoutRunIgnoresEmptyAndNullDecalsAndKeepsTheLogicResults)
{
    be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL) VALUES ('NEW-IC', 'NEWDEC')"));
    OpenLogicDesign();
    OpenLayoutDesign();
    Run();
    EXPECT_EQ(Texts(form->lstDecals), QStringList{"NEWGATE"});
    EXPECT_EQ(form->MissingSubstitutes.size(), 1);

    const QString logPath = QDir(be.Folder()).filePath(QStringLiteral("debug.txt"));
    CurrentRun().strDebugLogPath = logPath;
    SetDebugMode(true);
    form->optLogic = false;
    form->optLayout = true;
    EXPECT_EQ(Run(), QStringLiteral("Completed"));
    // F1 (decal PCBNULL) and X1 (a part type the board lacks: no decal) give no record.
    QStringList decals;
    for (const DesignPartRec& p : form->DesignParts)
        decals << p.Parttype + "@" + p.Decal;
    EXPECT_EQ(decals, (QStringList{"RES-0805@R0805", "RES-0805@R0805", "NEW-IC@NEWDEC", "IC-SO8@SO8"}));
    EXPECT_EQ(Texts(form->lstNotInLibrary), QStringList{});
    EXPECT_EQ(form->lblTotalNewPD, "Total New: 0");
    EXPECT_EQ(Texts(form->lstLayoutDecals), QStringList{"NEWDEC"});
    EXPECT_EQ(Texts(form->lstDecals), QStringList{"NEWGATE"}) << "the Logic decals stay";
    // A board has no Logic decals: the total under the kept list says whose they are.
    EXPECT_EQ(form->lblTotalNewLD, "Earlier Logic run: 1");
    EXPECT_EQ(form->MissingSubstitutes.size(), 1) << "the Logic substitutes stay";
    const QString log = QString::fromUtf8(ReadBytes(logPath));
    EXPECT_TRUE(log.contains("Function 'doVerify' about to connect to Layout"));
    EXPECT_TRUE(log.contains("Found 6 comps. About to call 'getPTypInfoFrPCB'."));
    EXPECT_TRUE(log.contains("Function 'getPTypInfoFrPCB' about to scan components for parttypes and decals"));
    EXPECT_TRUE(log.contains("Function 'getPTypInfoFrPCB' picked Decal PCBNULL from F1"));
    EXPECT_TRUE(log.contains("Function 'getPTypInfoFrPCB' picked Parttype IC-SO8 from U2"));

    // With the decal stored too, Layout misses nothing although the Logic run found a substitute.
    be.Exec(QStringLiteral("INSERT INTO Decals (QX_DECAL) VALUES ('NEWDEC')"));
    EXPECT_EQ(Run(), QStringLiteral("No new items found."));
    EXPECT_EQ(Texts(form->lstDecals), QStringList{"NEWGATE"});
    EXPECT_EQ(form->lblTotalNewLD, "Earlier Logic run: 1");

    // The next Logic run counts its own decals again.
    form->optLogic = true;
    form->optLayout = false;
    Run();
    EXPECT_EQ(form->lblTotalNewLD, "Total New: 1");
}

// Each result of the window belongs to the run and the design it is shown with: a run that ends
// early shows no list or total of the run before it (the Logic decals, which a board lacks, stay
// marked as the earlier Logic run's), and a Layout run before any Logic run leaves the Logic
// decals uncounted.
TEST_F(frmDesignVerifyNewTest, EveryListAndTotalIsTheRunsShownOrMarked)
{
    OpenLogicDesign();
    Run();
    ASSERT_EQ(form->lblTotalNewPD, "Total New: 1");
    ASSERT_EQ(Texts(form->lstLayoutDecals), QStringList{"NEWDEC"});

    struct Step {
        const char* what;
        bool logic;
        bool emptyDesign;
        QString decalsTotal;   // under the Logic decals
        QStringList decals;
    } const steps[] = {
        {"an empty board", false, true, "Earlier Logic run: 1", {"NEWGATE"}},
        {"an empty schematic", true, true, "Total:", {}},
        {"a board after a Logic run that ended early", false, false, "Total:", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.emptyDesign)
            Open(step.logic ? PadsApp::Logic : PadsApp::Layout, QString());
        else if (step.logic)
            OpenLogicDesign();
        else
            OpenLayoutDesign();
        form->optLogic = step.logic;
        form->optLayout = !step.logic;
        const QString said = Run();
        EXPECT_EQ(Texts(form->lstDecals), step.decals);
        EXPECT_EQ(form->lblTotalNewLD, step.decalsTotal);
        if (step.emptyDesign) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("No components found"))) << said.toStdString();
            EXPECT_TRUE(Texts(form->lstNotInLibrary).isEmpty()) << "nothing of the run before";
            EXPECT_TRUE(Texts(form->lstLayoutDecals).isEmpty());
            EXPECT_EQ(form->lblTotalNewPD, "Total:");
            EXPECT_EQ(form->lblTotalNewLaD, "Total:");
        } else {
            EXPECT_EQ(Texts(form->lstLayoutDecals), QStringList{"NEWDEC"});
            EXPECT_EQ(form->lblTotalNewLaD, "Total New: 1");
        }
    }

    // The application of the run not running: the lists of the run before go too.
    OpenLogicDesign();
    form->optLogic = true;
    form->optLayout = false;
    Run();
    ASSERT_FALSE(Texts(form->lstNotInLibrary).isEmpty());
    ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    form->optLogic = false;
    form->optLayout = true;
    EXPECT_EQ(Run(), QStringLiteral("No Layout session detected. Please open your layout and retry."));
    EXPECT_TRUE(Texts(form->lstNotInLibrary).isEmpty());
    EXPECT_TRUE(Texts(form->lstLayoutDecals).isEmpty());
    EXPECT_EQ(form->lblTotalNewPD, "Total:");
    EXPECT_EQ(form->lblTotalNewLaD, "Total:");
    EXPECT_EQ(form->lblTotalNewLD, "Earlier Logic run: 1") << "a board has no Logic decals";
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    form->optLogic = true;
    form->optLayout = false;
    EXPECT_EQ(Run(), QStringLiteral("No Logic session detected. Please open your schematic and retry."));
    EXPECT_TRUE(Texts(form->lstDecals).isEmpty());
    EXPECT_EQ(form->lblTotalNewLD, "Total:");
}

TEST_F(frmDesignVerifyNewTest, NothingMissingIsSaidSo)
{
    be.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_PTypeName) VALUES ('NEW-IC'), ('SUBST-X');"
        "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (1, 'NEWGATE');"
        "INSERT INTO Decals (QX_DECAL) VALUES ('NEWDEC');"));
    OpenLogicDesign();
    EXPECT_EQ(Run(), QStringLiteral("No new items found."));
    EXPECT_EQ(form->lblTotalNewPD, "Total New: 0");
    EXPECT_EQ(form->lblTotalNewLD, "Total New: 0");
    EXPECT_EQ(form->lblTotalNewLaD, "Total New: 0");
}

TEST_F(frmDesignVerifyNewTest, TheMessagesOfARun)
{
    // No PADS.
    EXPECT_EQ(Run(), QStringLiteral("No Logic session detected. Please open your schematic and retry."));
    form->optLogic = false;
    EXPECT_EQ(Run(), QStringLiteral("No Layout session detected. Please open your layout and retry."));
    // Empty designs.
    Open(PadsApp::Logic, QString());
    Open(PadsApp::Layout, QString());
    EXPECT_EQ(Run(), QStringLiteral("No components found in the current Layout session. Please check and retry."));
    form->optLogic = true;
    EXPECT_EQ(Run(), QStringLiteral("No components found in the current Logic session. Please check and retry."));
    // Every part suppressed.
    OpenLogicDesign();
    be.Exec(QStringLiteral("INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) VALUES (2, 'RES'), (2, 'IC')"));
    boxes.AnswerAll(MsgAnswer::OK);
    const int before = boxes.Count();
    form->cmdRun_Click();
    ASSERT_EQ(boxes.Count(), before + 2);
    EXPECT_EQ(boxes.Shown()[before].title, "No parts ?");
    EXPECT_EQ(boxes.Shown()[before].text,
              "7 parts detected in Logic, none could be extracted.\r\nYou might run Logic in demo mode or all parts "
              "belong to ignored logic families.");
    EXPECT_EQ(boxes.Last().text, "Completed");
    // No libraries.
    be.Exec(QStringLiteral("DELETE FROM Parttypes"));
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Last().text, "No Libraries loaded. Please load and retry.");
    EXPECT_EQ(boxes.Last().title, "No libraries...");
}

TEST_F(frmDesignVerifyNewTest, AFailedExportIsAnErrorNotAnEmptyDesign)
{
    OpenLogicDesign();
    ScriptedLogicSession failing(
        [](const QString&) { return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("Disk locked")); });
    boxes.AnswerAll(MsgAnswer::OK);
    form->cmdRun_Click();
    ASSERT_GE(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[boxes.Count() - 2].text, "Error 70 Disk locked in function 'doVerify'.");
    EXPECT_EQ(boxes.Last().text, "Completed");
    EXPECT_FALSE(QFileInfo::exists(LogicVerifyExportPath()));
}

TEST_F(frmDesignVerifyNewTest, TheLogicCrossProbeSelectsThePartsOfTheClickedItems)
{
    OpenLogicDesign();
    Run();
    form->chkCrossProbe = true;
    form->chkPantoSel = true;
    const QString viewBefore = session.State(PadsApp::Logic).View;
    Select(form->lstNotInLibrary, "NEW-IC");
    form->lstNotInLibrary_Click();
    EXPECT_EQ(Selection(PadsApp::Logic), QStringList{"U1"});
    EXPECT_NE(session.State(PadsApp::Logic).View, viewBefore) << "panned to U1's gate";

    Select(form->lstDecals, "NEWGATE");
    form->lstDecals_Click();
    EXPECT_EQ(Selection(PadsApp::Logic), QStringList{"U1"});
    // A substitute entry clears the selection and selects nothing.
    Select(form->lstNotInLibrary, "R5:SUBST-X");
    form->lstNotInLibrary_Click();
    EXPECT_TRUE(Selection(PadsApp::Logic).isEmpty());
    // Without "Crossprobe" a click does nothing.
    form->chkCrossProbe = false;
    Select(form->lstLayoutDecals, "NEWDEC");
    form->lstLayoutDecals_Click();
    EXPECT_TRUE(Selection(PadsApp::Logic).isEmpty());
}

TEST_F(frmDesignVerifyNewTest, TheLayoutCrossProbeSelectsByPartTypeAndDecal)
{
    OpenLayoutDesign();
    form->optLogic = false;
    Run();
    form->chkCrossProbe = true;
    Select(form->lstLayoutDecals, "NEWDEC");
    form->lstLayoutDecals_Click();
    EXPECT_EQ(Selection(PadsApp::Layout), QStringList{"U1"});
    Select(form->lstNotInLibrary, "NEW-IC");
    form->lstNotInLibrary_Click();
    EXPECT_EQ(Selection(PadsApp::Layout), QStringList{"U1"});
}

TEST_F(frmDesignVerifyNewTest, CrossProbeFailuresAreReportedAndTheProgramGoesOn)
{
    form->chkCrossProbe = true;
    form->lstNotInLibrary.Add("NEW-IC");
    form->lstNotInLibrary.SetSelected(0, true);
    boxes.AnswerAll(MsgAnswer::OK);
    form->lstNotInLibrary_Click();
    EXPECT_EQ(boxes.Last().text, "Could not connect to Logic.");
    EXPECT_EQ(boxes.Last().title, "No active Logic session?");
    form->optLogic = false;
    form->lstNotInLibrary_Click();
    EXPECT_EQ(boxes.Last().text, "Could not connect to Layout.");
    EXPECT_EQ(boxes.Last().title, "No active Layout session?");

    // Parts of a Layout run carry no designators: a Logic cross-probe with them fails.
    OpenLogicDesign();
    OpenLayoutDesign();
    Run();
    form->optLogic = true;
    Select(form->lstLayoutDecals, "NEWDEC");
    form->lstLayoutDecals_Click();
    EXPECT_TRUE(boxes.Last().text.startsWith("Error 9 "));
    EXPECT_TRUE(boxes.Last().text.endsWith(" in function 'CrossProbeListItems'."));
    EXPECT_TRUE(boxes.Last().title.isEmpty());
}

TEST_F(frmDesignVerifyNewTest, TheSettingsAndTheLayoutOfTheWindow)
{
    // Nothing stored: the designed size, its lists several lines high (the least size would
    // leave them one line high).
    EXPECT_EQ(form->Width, 7200);
    EXPECT_EQ(form->Height, 5850);
    EXPECT_EQ(form->ListHeight, 2200);
    form->Form_Resize(8000, 6000);
    EXPECT_EQ(form->ListHeight, 2350);
    EXPECT_EQ(form->ListWidth, 2400);
    EXPECT_EQ(form->ListColumnWidth, 2390);
    EXPECT_EQ(form->lstDecals.ColumnHeaders().first().Width, 2390);
    EXPECT_EQ(form->lstNotInLibraryLeft, 2800);
    EXPECT_EQ(form->lstLayoutDecalsLeft, 5300);
    EXPECT_EQ(form->ButtonsLeft, 6400);
    EXPECT_EQ(form->TotalsTop, 4600);
    EXPECT_EQ(form->prgbarTop, 4850);
    EXPECT_EQ(form->prgbarWidth, 7400);
    form->Form_Resize(1000, 1000, true);
    EXPECT_EQ(form->Width, 8000) << "nothing while minimized";
    form->Form_Resize(5000, 2000);
    EXPECT_EQ(form->Width, 6800);
    EXPECT_EQ(form->Height, 3800);

    form->Form_Resize(9001, 7002);
    form->chkCrossProbe = true;
    form->chkPantoSel = false;
    form->frmCaller = main;
    registry.Unload(form);
    EXPECT_EQ(GetRegDouble("DesignVerifyNewX"), 9001);
    EXPECT_EQ(GetRegDouble("DesignVerifyNewY"), 7002);
    auto* again = new frmDesignVerifyNew(AppServices());
    registry.Load(again);
    again->Form_Load();
    EXPECT_EQ(again->Width, 9001);
    EXPECT_EQ(again->Height, 7002);
    EXPECT_TRUE(again->chkCrossProbe);
    EXPECT_FALSE(again->chkPantoSel);
    EXPECT_EQ(again->ListWidth, 2734);
}

TEST_F(frmDesignVerifyNewTest, VerifyToolsEntriesOpenTheirWindowsByName)
{
    CurrentRun().strDebugLogPath = QDir(be.Folder()).filePath(QStringLiteral("debug.txt"));
    // Not in this build: nothing changes, a debug-log line is written.
    form->mnuAttributes_Click();
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(CurrentRun().strDebugLogPath)).contains("frmDesignVerifyAttrs"));

    for (const char* name : {"frmDesignVerifyAttrs", "frmDesignVerifyLocalAttrs", "frmVerifyUpdateSelAttrs"}) {
        SCOPED_TRACE(name);
        const QString window = QString::fromLatin1(name);
        SetWindowOpener(window, [window, this] { return registry.Load(new StandInWindow(window)); });
        form->Show();
        if (window == "frmDesignVerifyAttrs")
            form->mnuAttributes_Click();
        else if (window == "frmDesignVerifyLocalAttrs")
            form->mnuLocalAttributes_Click();
        else
            form->mnuUpdateSelectedAttributes_Click();
        Form* opened = registry.Find(window);
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->Visible());
        EXPECT_EQ(opened->frmCaller.data(), form);
        EXPECT_FALSE(form->Visible());
        SetWindowOpener(window, {});
    }
    form->mnuMain_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(main->blnSkip);
    form->mnuExit_Click();
    EXPECT_EQ(main->exits, 1);
}

TEST_F(frmDesignVerifyNewTest, ClosingReturnsToTheCallerOrMainAndEndsOnlyACommandLineRun)
{
    // A valid caller is shown again.
    auto* caller = new StandInWindow(QStringLiteral("frmDesignVerifyLocalAttrs"));
    registry.Load(caller);
    form->frmCaller = caller;
    main->Hide();
    form->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(main->blnFrCmdline);
    EXPECT_FALSE(registry.RunEnded());

    // No caller in an interactive run: back to the main window.
    form = new frmDesignVerifyNew(AppServices());
    registry.Load(form);
    form->Form_Load();
    form->Show();
    main->Hide();
    registry.Unload(caller);
    form->frmCaller = caller;   // unloaded: no longer a valid caller
    registry.Unload(form);
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(main->blnFrApp);
    EXPECT_FALSE(registry.RunEnded());

    // The "Verify" word: no caller, a command-line run; Close ends the program.
    form = new frmDesignVerifyNew(AppServices());
    registry.Load(form);
    form->Form_Load();
    main->Hide();
    main->blnFrCmdline = true;
    CurrentRun().blnCmdLineRun = true;
    form->Show();
    form->cmdClose_Click();
    EXPECT_TRUE(registry.RunEnded());
}

} // namespace
} // namespace korvane
