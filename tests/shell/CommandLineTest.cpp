// The command line at activation: the mode words, the "BOM" prefix, Aton command messages, the
// debug suffix, and one dispatch per run.

#include "ActivationFixture.h"
#include "MainStandIn.h"

#include "shell/CommandLineModes.h"

namespace korvane::test {
namespace {

using CommandLine = ActivationFixture;

TEST(CommandLineText, IsTheArgumentsAfterTheProgramJoinedByBlanks)
{
    EXPECT_EQ(CommandLineFromArguments({QStringLiteral("korvane")}), QString());
    EXPECT_EQ(CommandLineFromArguments(
                  {QStringLiteral("korvane"), QStringLiteral("PartBrowser"), QStringLiteral("True")}),
              QStringLiteral("PartBrowser True"));
    // The blank and the quotes inside a single argument come through as they are, with no quoting
    // added around it.
    EXPECT_EQ(CommandLineFromArguments({QStringLiteral("korvane"), QStringLiteral("<a b=\"1\">")}),
              QStringLiteral("<a b=\"1\">"));
}

// The cut takes "True" and one more character whatever it is: the blank in "PartBrowser True", but
// the "y" in "VerifyTrue", which leaves "Verif". With "True" alone there is no character before it
// and the text becomes empty.
TEST(CommandLineText, TheDebugSuffixAndTheCharacterBeforeItAreCut)
{
    const struct {
        const char* line;
        const char* text;
        bool debug;
    } cases[] = {
        {"PartBrowser True", "PartBrowser", true},
        {"PartBrowser true", "PartBrowser true", false}, // case-sensitive
        {"True", "", true},
        {"VerifyTrue", "Verif", true},
        {"Verify", "Verify", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        const CommandText command = SplitDebugSuffix(QString::fromLatin1(c.line));
        EXPECT_EQ(command.text, QString::fromLatin1(c.text)) << c.line;
        EXPECT_EQ(command.debug, c.debug) << c.line;
    }
}

// The dispatch on its own, over a stand-in for the main window.
class CommandLineModesTest : public MainFixture {
protected:
    // Clearing after the base set-up lets a test compare the whole log with what its dispatch
    // alone wrote.
    void SetUp() override
    {
        MainFixture::SetUp();
        log.clear();
    }
    // Built on the same log as the fake windows, so hiding the main window and opening another
    // appear in their true order.
    MainStandIn stand{log};
};

// Both words end the run when their window is done. They differ in blnFrCmdline, which a document
// word leaves false.
TEST_F(CommandLineModesTest, ModeWordsMarkTheRunWhileDocumentWordsDoNot)
{
    const struct {
        const char* word;
        QStringList expected;
        bool frCmdline;
    } cases[] = {
        {"PartBrowser", {"Main hidden", "frmPartFinder shown sortAsc"}, true},
        {"OpenMainLogic", {"Main hidden", "frmAtonDoc optLogic", "frmAtonDoc OpenMainDocWindow app=1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // A new set for each row, so that a window made for one word is not there when the next is
        // dispatched.
        FakeWindows windows(log);
        // The row before left the stand hidden and the flags set. The log is cleared last so that
        // nothing written by this reset is compared.
        stand.Show();
        stand.blnFrCmdline = false;
        CurrentRun().blnEndWhenDone = false;
        log.clear();
        DispatchCommandLine(QString::fromLatin1(c.word), stand, stand, &atonServices);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(stand.blnFrCmdline, c.frCmdline);
        EXPECT_TRUE(CurrentRun().blnEndWhenDone);
    }
}

// Each word misses for its own reason: the two BOM texts need the services, which are null here,
// and "Anything" is no mode word and has only 8 characters, too short for a command message. State
// is not reset between the words, so an effect of one would still show at the next.
TEST_F(CommandLineModesTest, WithoutAtonServicesABomTextAndShortUnknownWordsDoNothing)
{
    FakeWindows windows(log);
    for (const char* word : {"BOMLayout", "Anything", "BOM"}) {
        DispatchCommandLine(QString::fromLatin1(word), stand, stand, nullptr);
        EXPECT_TRUE(log.isEmpty()) << word;
        EXPECT_TRUE(stand.Visible());
        EXPECT_FALSE(CurrentRun().blnEndWhenDone);
    }
}

TEST_F(CommandLine, EachModeWordHidesMainAndOpensItsWindow)
{
    struct Row {
        const char* word;
        QStringList expected; // after "Main hidden"
        // False only for the two Variants words: the variant manager can hand back to the main
        // window, so the run has to go on after it.
        bool endWhenDone;
        // False for the words that frmAtonDoc serves, true for the others.
        bool frCmdline;
    };
    const Row rows[] = {
        {"ReportsLogic", {"frmReportWriter optLogic", "frmReportWriter shown"}, true, true},
        {"ReportsLayout", {"frmReportWriter optLayout", "frmReportWriter shown"}, true, true},
        {"PartBrowser", {"frmPartFinder shown sortAsc"}, true, true},
        {"VariantsLogic",
         {"frmVariantManager shown", "frmVariantManager CallLoadData(Logic)", "frmVariantManager focus"},
         false,
         true},
        {"VariantsLayout",
         {"frmVariantManager shown", "frmVariantManager CallLoadData(Layout)", "frmVariantManager focus"},
         false,
         true},
        {"Verify", {"frmDesignVerifyNew shown"}, true, true},
        {"NewPart", {"frmAddNewPartviaAton shown"}, true, true},
        {"LogicDoc", {"frmAtonDoc optLogic cmd=LogicDoc", "frmAtonDoc shown app=1 cmd=LogicDoc"}, true, false},
        {"RegLogicDoc",
         {"frmAtonDoc optLogic cmd=RegLogicDoc", "frmAtonDoc shown app=1 cmd=RegLogicDoc",
          "frmAtonDoc RegisterDoc app=1 cmd=RegLogicDoc"},
         true,
         false},
        {"RelLogicDoc", {"frmAtonDoc optLogic cmd=RelLogicDoc", "frmAtonDoc shown app=1 cmd=RelLogicDoc"}, true, false},
        {"OpenMainLogic", {"frmAtonDoc optLogic", "frmAtonDoc OpenMainDocWindow app=1"}, true, false},
        {"OpenLayoutDoc", {"frmAtonDoc optLayout", "frmAtonDoc cmdOpenDoc_Click app=2"}, true, false},
        {"OpenMainLayout", {"frmAtonDoc optLayout", "frmAtonDoc OpenMainDocWindow app=2"}, true, false},
        {"OpenMainItemLogic", {"frmAtonDoc optLogic", "frmAtonDoc OpenItemMainwindow app=1"}, true, false},
        {"ComponentMainInformationLo",
         {"frmAtonDoc optLogic", "frmAtonDoc cmdOpenComponentMainInformation_Click app=1"},
         true,
         false},
        {"OpenMainItemLayout", {"frmAtonDoc optLayout", "frmAtonDoc OpenItemMainwindow app=2"}, true, false},
        {"RegLayoutDoc", {"frmAtonDoc optLayout cmd=RegLayoutDoc", "frmAtonDoc shown app=2 cmd=RegLayoutDoc"}, true, false},
        // Shown with the word handed on, like RegLayoutDoc, rather than left loaded and unseen.
        {"RelLayoutDoc", {"frmAtonDoc optLayout cmd=RelLayoutDoc", "frmAtonDoc shown app=2 cmd=RelLayoutDoc"}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        // Each row needs a new run, as a second activation in the same run would dispatch nothing.
        // The framework's own SetUp precedes the first pair and its TearDown follows the last, so
        // the calls stay balanced.
        TearDown();
        SetUp();
        main->strCommandLine = QString::fromLatin1(row.word);
        main->Form_Activate();
        QStringList expected{QStringLiteral("Main hidden")};
        expected += row.expected;
        EXPECT_EQ(log, expected);
        EXPECT_FALSE(main->Visible());
        EXPECT_EQ(CurrentRun().blnEndWhenDone, row.endWhenDone);
        EXPECT_EQ(main->blnFrCmdline, row.frCmdline);
        EXPECT_TRUE(CurrentRun().blnCmdLineRun);
    }
}

// The text is handed over with its "BOM" prefix still on. Unlike a mode word it neither hides the
// main window nor marks the run to end.
TEST_F(CommandLine, BomTextsGoWholeToTheProjectBomCheckOnly)
{
    main->strCommandLine = QStringLiteral("BOMLogic");
    main->Form_Activate();
    EXPECT_EQ(log, QStringList{QStringLiteral("ShowProjectItemCodes(BOMLogic)")});
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(CurrentRun().blnEndWhenDone);
}

TEST_F(CommandLine, AtonCommandMessagesStartAt31Characters)
{
    // One character short of the limit, and neither a mode word nor a BOM text, so it is dropped
    // without a trace in the log.
    const QString thirty(30, u'x');
    main->strCommandLine = thirty;
    main->Form_Activate();
    EXPECT_TRUE(log.isEmpty());

    TearDown();
    SetUp();
    // The full text has 36 characters. The first 31 end with the "<" of the last closing tag, so
    // what is sent is not well-formed, and length alone makes it a command message.
    const QString message = QStringLiteral("<kRV><Field name=\"A\">1</Field></kRV>").left(31);
    ASSERT_EQ(message.size(), 31);
    main->strCommandLine = message;
    main->Form_Activate();
    EXPECT_EQ(log, QStringList{QStringLiteral("frmAtonDoc UpdateAtonFields(") + message + QStringLiteral(",False)")});
    EXPECT_TRUE(main->Visible());
    // The document window is made to do the update but stays hidden, while the main window remains
    // on screen.
    EXPECT_FALSE(windows->Made(QStringLiteral("frmAtonDoc"))->Visible());
    EXPECT_TRUE(CurrentRun().blnCmdLineRun);
}

TEST_F(CommandLine, TheDebugSuffixSwitchesDebugOnAndIsCutBeforeTheWordIsCompared)
{
    main->strCommandLine = QStringLiteral("PartBrowser True");
    main->Form_Activate();
    EXPECT_TRUE(CurrentRun().blnDebug);
    EXPECT_EQ(main->strCommandText, QStringLiteral("PartBrowser"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("Main hidden"), QStringLiteral("frmPartFinder shown sortAsc")}));

    // The suffix is case-sensitive; a suffix alone leaves an empty command text.
    TearDown();
    SetUp();
    // The lower-case "true" is not cut, so the whole text is compared and matches no mode word; at
    // 16 characters it is no command message either.
    main->strCommandLine = QStringLiteral("PartBrowser true");
    main->Form_Activate();
    EXPECT_FALSE(CurrentRun().blnDebug);
    EXPECT_TRUE(log.isEmpty());
    TearDown();
    SetUp();
    main->strCommandLine = QStringLiteral("True");
    main->Form_Activate();
    EXPECT_TRUE(CurrentRun().blnDebug);
    EXPECT_EQ(main->strCommandText, QString());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CommandLine, TheVariantManagerReturnsToMainWithoutASecondDispatch)
{
    main->strCommandLine = QStringLiteral("VariantsLogic");
    main->Form_Activate();
    // Makes sure the first dispatch took place, otherwise the empty result after the second
    // activation would prove nothing.
    ASSERT_EQ(log.count(QStringLiteral("frmVariantManager CallLoadData(Logic)")), 1);
    log.clear();

    // Its Close sets blnSkip and shows the main window, which activates it again.
    FakeTarget* manager = windows->Made(QStringLiteral("frmVariantManager"));
    // Set before the window is shown, since the activation that follows reads it. strCommandLine
    // still holds "VariantsLogic" at that point and would otherwise be a candidate for dispatch.
    main->blnSkip = true;
    manager->Hide();
    main->Show();
    main->Form_Activate();
    EXPECT_EQ(log, (QStringList{QStringLiteral("frmVariantManager hidden"), QStringLiteral("Main shown")}));
    EXPECT_TRUE(main->Visible());
    // The second activation counts as an ordinary one: it takes back the flag and the command text
    // that the first had set.
    EXPECT_FALSE(CurrentRun().blnCmdLineRun);
    EXPECT_EQ(main->strCommandText, QString());
}

TEST_F(CommandLine, IsDispatchedOncePerRunAndTheStartupChecksNeverRunInSuchARun)
{
    // With the date check on and Logic closed a start-up check would show "No Logic...".
    SaveRegBool(QStringLiteral("Checklibdates"), true);
    main->strCommandLine = QStringLiteral("PartBrowser");
    main->Form_Activate();
    EXPECT_TRUE(main->CommandLineDispatched());
    // Here blnSkip stays false, so only the record of the earlier dispatch holds the second
    // activation back. The log is cleared after Show to leave out the line Show writes.
    main->Show();
    log.clear();
    main->Form_Activate();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(CurrentRun().blnCmdLineRun);
}

TEST_F(CommandLine, WithBlnSkipSetNothingIsHandedOn)
{
    main->blnSkip = true;
    // Forty characters would be enough for a command message, so the empty log is due to blnSkip
    // and not to the length.
    main->strCommandLine = QString(40, u'a');
    main->Form_Activate();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(main->strCommandText, QString());
    EXPECT_FALSE(CurrentRun().blnCmdLineRun);
    // A skipped activation does not use up the one dispatch of the run.
    EXPECT_FALSE(main->CommandLineDispatched());
}

// The main window may be hidden, and the run marked to end, only once the other window has opened.
// In the other order a failed opening would leave the program running with nothing on screen.
TEST_F(CommandLine, AModeWordWhoseWindowThisBuildLacksLeavesMainVisible)
{
    windows.reset(); // no window can be opened
    main->strCommandLine = QStringLiteral("PartBrowser");
    main->Form_Activate();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(CurrentRun().blnEndWhenDone);
    EXPECT_FALSE(main->blnFrCmdline);
}

} // namespace
} // namespace korvane::test
