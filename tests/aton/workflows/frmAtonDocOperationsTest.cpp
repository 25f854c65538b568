// The document window's operations against the test broker and the simulated PADS session:
// Register Document, the command-line registration, the time-out of a request, Release Document
// with its PDF, zip and BOM, the BOM and test controls, the command-line message and the Aton
// views.

#include "frmAtonDocFixture.h"

#include "aton/broker/AtonLayoutHelpers.h"
#include "common/Folders.h"

#include "pads/DesignFieldOps.h"
#include "pads/sim/SimLayoutDocument.h"

#include <QDateTime>

namespace korvane::test {
namespace {

// Writes a one-byte file, replacing what was there, and back-dates it when a valid time is given;
// the default invalid QDateTime leaves the time of writing. The ASSERT checks return from this
// helper alone, so after a failure here the calling test still runs on.
void Touch(const QString& file, const QDateTime& modified = QDateTime())
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // setFileTime needs the file open, so the time is set before close. Tests pass a time three
    // days back to make a PDF or zip older than the design beside it.
    if (modified.isValid())
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    f.close();
}

// A file that cannot be deleted, for root too: a non-empty folder in its place.
void Block(const QString& file)
{
    // A plain file at this path would make mkpath fail, so it goes first. The path then becomes a
    // folder holding "held", which neither a remove nor an open for writing can get past. Callers
    // undo it with removeRecursively, since QFile::remove does not take folders.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/held")));
}

using RegisterDocument = AtonDocWindowTest;

// Presses the button twice on one design: No must leave the broker untouched, Yes must send one
// wizard request. The box is checked right after each click because it is raised within the click,
// while the request needs the event loop.
TEST_F(RegisterDocument, ADesignWithIdsAsksFirstAndTheRequestReachesTheBroker)
{
    // item_ver is present but empty and item_version holds 3. The question below shows "Item
    // version: 3", so the value comes from item_version, although the settings name item_ver as
    // the version field.
    StartLogic(QStringLiteral("reg.sch"), {{QStringLiteral("item_code"), QStringLiteral("400-1")},
                                            {QStringLiteral("item_ver"), QString()},
                                            {QStringLiteral("item_version"), QStringLiteral("3")},
                                            {QStringLiteral("doc_code"), QStringLiteral("DC")},
                                            {QStringLiteral("doc_rev"), QStringLiteral("B")}});
    // Response code 1 is the answer that ends the request as "Cancelled.", so the test can follow
    // a complete round trip without an import or BOM load behind it.
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Open(true, 1);
    const QString question = QStringLiteral("Previous registration information detected:\n\nItem code: 400-1\nItem version: "
                                            "3\nDocument code: DC\nDocument revision: B\n\nClick \"Yes\" to register anyway.");
    // The answer has to be queued before the click, because the question comes up and is answered
    // inside it.
    boxes.Expect(MsgAnswer::No);
    w->Click(QStringLiteral("cmdRegisterDoc"));
    EXPECT_EQ(boxes.Last().text, question);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Document already registered?"));
    // Running the event loop gives a wrongly sent request time to reach the broker; without the
    // pump the empty list would prove little.
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());

    boxes.Expect(MsgAnswer::Yes);
    w->Click(QStringLiteral("cmdRegisterDoc"));
    // Waits until the broker has the request and the client is no longer pending, so the final
    // status is in place before it is compared.
    ASSERT_TRUE(SettleRequests(1));
    ASSERT_EQ(Count(kRegisterWizard), 1);
    // "Connecting to Aton..." has been overwritten by the time the request settles, so it is
    // looked up in the recorded statuses; lblStatus holds just the last one.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Connecting to Aton...")));
    EXPECT_EQ(w->lblStatus, QStringLiteral("Cancelled."));
    EXPECT_TRUE(w->chkIncludeBom);
}

// Covers both branches in one window: Logic without ids sends at once, then the same window is
// switched to Layout, where an item code on the board brings up the question.
TEST_F(RegisterDocument, ADesignWithoutIdsRegistersWithoutTheQuestionAndTheLayoutBranchAsksWithItsOwnText)
{
    StartLogic();
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Open(true, 1);
    w->Click(QStringLiteral("cmdRegisterDoc"));
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Count(kRegisterWizard), 1);

    StartLayout(false);
    // Mode "1" keeps the ids in the design attributes, so the item code added on the next line is
    // the one the question has to find.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("item_code"), QStringLiteral("500-2")).ok);
    // Runs the option's own handler, which is what moves intApp from 1 to 2 and hides the BOM box,
    // as the last two checks confirm.
    w->optLayout_Click();
    // The Layout wording uses single line breaks, where the Logic question has an empty line after
    // the heading and another before the click hint. Sharing one text between the branches would
    // break one of these tests.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Previous registration information detected:\nItem code: 500-2\nClick"));
    w->Click(QStringLiteral("cmdRegisterDoc"));
    // The count is a running total, because the broker's list is not cleared between presses: one
    // request from Logic plus one from Layout makes 2.
    ASSERT_TRUE(SettleRequests(2));
    EXPECT_EQ(Count(kRegisterWizard), 2);
    EXPECT_EQ(w->intApp, 2);
    EXPECT_FALSE(w->chkIncludeBomVisible);
}

// In mode "2" the ids belong to the placed holder component. The test registers first without a
// holder and then with one, and the design attribute serves as a decoy throughout.
TEST_F(RegisterDocument, ALayoutHolderCarryingIdsAsksAndABoardWithoutTheHolderDoesNot)
{
    StartLayout(true);
    // The setting is in lower case while the part is placed as ATONHOLDER, so the lookup has to
    // work across the difference in case.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("2")));
    // If the design attributes were read in mode "2", this value would raise a question in the
    // first half or show up as an item code in the second.
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("item_code"), QStringLiteral("999-9")).ok);
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Open(true, 2);
    // No holder placed: the design attributes are not read, nothing is asked.
    w->Click(QStringLiteral("cmdRegisterDoc"));
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(boxes.Count(), 0);

    ASSERT_TRUE(AddAtonPartToLayout(*layout(), QStringLiteral("ATONHOLDER")));
    // Collections count from 1, so Item(1) is the first component of the holder type. Its name is
    // then used to reach the same component through the document, where its attributes are
    // written.
    const QString holder = layout()->ActiveDocument()->Parttypes()->Item(QStringLiteral("ATONHOLDER"))->Components()->Item(1)->Name();
    const auto attrs = layout()->ActiveDocument()->Components()->Item(holder)->Attributes();
    // Two of the four ids are set, and the expected text has just those two lines: an id without a
    // value is left out of the question rather than shown empty.
    ASSERT_TRUE(attrs->Add(QStringLiteral("item_version"), QStringLiteral("4")).ok);
    ASSERT_TRUE(attrs->Add(QStringLiteral("doc_rev"), QStringLiteral("C")).ok);
    boxes.Expect(MsgAnswer::No);
    w->Click(QStringLiteral("cmdRegisterDoc"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Document already registered?"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Previous registration information detected:\nItem version: 4\nDocument "
                                                "revision: C\nClick \"Yes\" to register anyway."));
    Pump(50);
    // The one request is from the first press; the No given here must not add a second.
    EXPECT_EQ(broker.Requests().size(), 1);
}

// Walks through the stops in turn: no session for either program, a save that fails, and a log
// that cannot be written. Nothing may reach the broker until the last press, when all obstacles
// are gone.
TEST_F(RegisterDocument, StopsWithoutASessionOnAFailedSaveAndOnABusyDebugLog)
{
    // Opened before a PADS program is started, so the two session boxes can be provoked first.
    Open(true, 1);
    boxes.AnswerAll(MsgAnswer::OK);
    w->optLogic = true;
    w->Click(QStringLiteral("cmdRegisterDoc"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No Logic session?"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No application active..."));
    w->optLogic_Click();
    // The flags are set directly, without the Layout click handler, and the Layout box still
    // follows: the button picks its branch from the option flags. Both must be changed together,
    // or the two options would be chosen at once.
    w->optLayout = true;
    w->optLogic = false;
    w->Click(QStringLiteral("cmdRegisterDoc"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No Layout session?"));

    const QString design = StartLogic();
    // Puts the window back on Logic after the flags were turned by hand, so the following presses
    // work on the design just opened.
    w->optLogic_Click();
    // A read-only design makes the save fail. The write permission is given back straight after
    // the click, before the checks, since the later presses have to save the same file.
    QFile::setPermissions(design, QFile::ReadOwner);
    w->Click(QStringLiteral("cmdRegisterDoc"));
    QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Failed to save Logic file, please check and retry."));

    // In debug mode the log starts anew, or the registration stops when it cannot.
    const QString log = UserDataFile(QStringLiteral("kRVDebugLog.txt"));
    w->chkDebug_Click(true);
    Block(log);
    w->Click(QStringLiteral("cmdRegisterDoc"));
    // Removed before the checks, because the last part needs a plain file at this path.
    QDir(log).removeRecursively();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("log file busy, pls check and retry."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("could not occupy log.txt..."));
    Pump(50);
    // Covers the four stops so far together: two missing sessions, the failed save and the blocked
    // log.
    EXPECT_TRUE(broker.Requests().isEmpty());

    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    // The old log holds the single line "x". The first line must be the new heading after the
    // registration, which shows that the log was replaced and not appended to.
    Touch(log);
    w->Click(QStringLiteral("cmdRegisterDoc"));
    ASSERT_TRUE(SettleRequests(1));
    const QStringList lines = ReadTextFileToArray(log);
    // Taking first() of an empty list is undefined in Qt, so an empty log has to end the test
    // here.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Register doc log "))) << lines.first().toStdString();
    w->chkDebug_Click(false);
}

// Runs the same refused save through three entries, the two buttons and the direct RegisterDoc
// call, since the direct call words its box differently from the buttons. The settings are
// complete, so the save is the one thing that can stop them.
TEST_F(RegisterDocument, ABoardPadsLayoutWillNotSaveStopsEachLayoutOperationWithItsBox)
{
    StartLayout(true);
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Route(kReleaseWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Open(true, 2);
    // PADS Layout busy with a command of its own refuses the save.
    ASSERT_TRUE(SetLayoutBusy(session.SessionFile(), true).ok);
    // Text and title are what each entry must show. A null title means that the title is not
    // compared for that row.
    const struct {
        std::function<void()> run;
        const char* text;
        const char* title;
    } cases[] = {
        {[this] { w->Click(QStringLiteral("cmdRegisterDoc")); }, "Could not save Layout file. Please save manually and retry.",
         nullptr},
        {[this] { w->Click(QStringLiteral("cmdRelDoc")); }, "Could not save Layout file. Please save manually and retry.",
         nullptr},
        {[this] { w->RegisterDoc(); }, "Failed to save current file. Please check if the file is read-only.", "Save failed?"},
    };
    boxes.AnswerAll(MsgAnswer::OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Counting from the value before the call shows that an entry raises exactly one box, for
        // example 1 to 2 in the second round; a second box after the refused save would fail the
        // test.
        const int before = boxes.Count();
        c.run();
        ASSERT_EQ(boxes.Count(), before + 1);
        EXPECT_EQ(boxes.Last().text, QString::fromLatin1(c.text));
        if (c.title)
            EXPECT_EQ(boxes.Last().title, QString::fromLatin1(c.title));
    }
    // The pump comes after the board is free again, so a registration that was merely put off
    // would also show up as a request.
    ASSERT_TRUE(SetLayoutBusy(session.SessionFile(), false).ok);
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
}

using CommandLineRegister = AtonDocWindowTest;

// Takes one design through the checks in the order RegisterDoc makes them: view-only marker, save,
// existing item code. Each obstacle is removed before the next is tested, so the steps depend on
// their order.
TEST_F(CommandLineRegister, EachCheckStopsWithItsBoxAndOnlyPassingChecksSend)
{
    const QString design = StartLogic(QStringLiteral("cmd.sch"), {{QStringLiteral("Status"), QStringLiteral("readonly")}});
    Open(true, 1);
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));

    // The view-only marker: Yes clears it, either answer stops.
    boxes.Expect(MsgAnswer::No);
    // No leaves the marker in the design, which the second call needs in order to ask again.
    w->RegisterDoc();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Warning - View only file"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Current file was opened as View-only.\nClick 'Yes' to reset View-only "
                                                "attribute 'Status' then save on a new name and retry or 'No' to exit function"));
    EXPECT_EQ(Field(QStringLiteral("Status")), QStringLiteral("readonly"));
    boxes.Expect(MsgAnswer::Yes);
    w->RegisterDoc();
    EXPECT_EQ(Field(QStringLiteral("Status")), QString());
    EXPECT_EQ(w->lblStatus, QStringLiteral("Completed."));

    // The marker was cleared above, so this call gets past the first check and stops at the save.
    // The permission is restored at once for the calls that follow.
    QFile::setPermissions(design, QFile::ReadOwner);
    boxes.Expect(MsgAnswer::OK);
    w->RegisterDoc();
    QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Save failed?"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Failed to save current file. Please check if the file is read-only."));

    // The design can be saved again, so the item code becomes the next reason to stop. Cancel
    // sends nothing, yet the code has already been put into the window's item code box.
    ASSERT_TRUE(session.Logic()->ActiveDocument()->Fields()->Add(QStringLiteral("item_code"), QStringLiteral("400-1")).ok);
    boxes.Expect(MsgAnswer::Cancel);
    w->RegisterDoc();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("The document is already registered (item code:400-1.\nRegister as new?"));
    EXPECT_EQ(w->txbItemCode, QStringLiteral("400-1"));
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());

    // OK to the same question goes on to register, and the request carries the full path of the
    // design as source_path.
    boxes.Expect(MsgAnswer::OK);
    w->RegisterDoc();
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(Count(kRegisterWizard), 1);
    EXPECT_EQ(QueryValue(broker.Requests().first(), QStringLiteral("source_path")), design);
    EXPECT_TRUE(statuses.contains(QStringLiteral("connecting...")));

    // With the field name emptied, the call stops with the parameter box even though the design
    // still holds an item_code, and the number of wizard requests stays at 1.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonItemCodeFldNm"), QString()));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Parameter 'item_code' missing from Aton settings. Please check and retry."));
    w->RegisterDoc();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Missing parameter..."));
    EXPECT_EQ(Count(kRegisterWizard), 1);
}

// Opens the window without showing it, so the default for the empty setting has to come from
// RegisterDoc itself.
TEST_F(CommandLineRegister, BeforeTheFirstActivationAnEmptyStatusNameGetsItsDefault)
{
    // "RegLogicDoc": the main window calls RegisterDoc before the window's activation has run.
    StartLogic();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonStatusAttrNm"), QString()));
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Open(false, 1);
    w->RegisterDoc();
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(Count(kRegisterWizard), 1);
    // The default is written back to the settings, not just used for this one call, and no box
    // tells the user about it.
    EXPECT_EQ(GetPrefValue(QStringLiteral("AtonStatusAttrNm")), QStringLiteral("AtonStatusAttr"));
    EXPECT_EQ(boxes.Count(), 0);
}

// Two stops in order: first the holder name is missing from the settings, then the name is known
// but no library has the part. The second box can be reached only once the first setting is filled
// in.
TEST_F(CommandLineRegister, TheLayoutChecksNeedTheHolderNameAndATitleBlockInALibrary)
{
    StartLayout(false);
    Open(true, 2);
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Parameter 'Parttype name to save design parameters' missing from Aton "
                                               "settings. Please check and retry."));
    w->RegisterDoc();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("2")));
    boxes.Expect(MsgAnswer::OK);
    w->RegisterDoc();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Title block part missing from library..."));
    // The box names the part in capitals although the setting was written as atonholder.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Title block item \"ATONHOLDER\" not found in current Layout libraries. "
                                                "Please check and retry."));
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
}

// The Layout counterpart of the Logic chain: marker first, then item code, both read from the
// placed holder in mode "2". Four calls raise four boxes, and just the last one sends.
TEST_F(CommandLineRegister, TheHolderOfALayoutBoardIsAskedAboutAsTheLogicDesignIs)
{
    StartLayout(true);
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("2")));
    ASSERT_TRUE(AddAtonPartToLayout(*layout(), QStringLiteral("ATONHOLDER")));
    // Finds the name under which the board placed the holder, so the test does not rely on a fixed
    // reference name.
    const QString holder = layout()->ActiveDocument()->Parttypes()->Item(QStringLiteral("ATONHOLDER"))->Components()->Item(1)->Name();
    const auto attrs = layout()->ActiveDocument()->Components()->Item(holder)->Attributes();
    ASSERT_TRUE(attrs->Add(QStringLiteral("Status"), QStringLiteral("readonly")).ok);
    ASSERT_TRUE(attrs->Add(QStringLiteral("item_code"), QStringLiteral("500-2")).ok);
    // A design attribute of the same name is not where mode "2" keeps the values.
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("item_code"), QStringLiteral("999-9")).ok);
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Open(true, 2);

    // The holder's view-only marker: Yes clears it on the holder, either answer stops.
    boxes.Expect(MsgAnswer::No);
    w->RegisterDoc();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Warning - View only file"));
    EXPECT_EQ(CompAttr(holder, QStringLiteral("Status")), QStringLiteral("readonly"));
    boxes.Expect(MsgAnswer::Yes);
    w->RegisterDoc();
    // Clearing happens on the holder component, and the attribute reads as empty afterwards. The
    // next call can therefore get past the marker and reach the item code.
    EXPECT_EQ(CompAttr(holder, QStringLiteral("Status")), QString());
    EXPECT_EQ(w->lblStatus, QStringLiteral("Completed."));
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());

    // The holder's item code asks with the Layout text; Cancel stops, OK registers once.
    const QString ask = QStringLiteral("Item code '500-2' found from the current file.You are supposed to release the doc. "
                                       "Click Cancel or OK to register as new.");
    // The expected text carries 500-2, the holder's value, so reading the design attribute 999-9
    // would fail here as well.
    boxes.Expect(MsgAnswer::Cancel, ask);
    w->RegisterDoc();
    EXPECT_EQ(w->txbItemCode, QStringLiteral("500-2"));
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
    boxes.Expect(MsgAnswer::OK, ask);
    w->RegisterDoc();
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(Count(kRegisterWizard), 1);
    // The total is No, Yes, Cancel and OK; a further box, for instance after the registration,
    // would make it 5.
    EXPECT_EQ(boxes.Count(), 4);
}

// The plain passing case: holder name set, part in a library, no holder on the board yet.
// RegisterDoc then sends one request without a box, so the missing holder is no obstacle in
// itself.
TEST_F(CommandLineRegister, ALayoutBoardWithTheTitleBlockInALibraryRegistersOnce)
{
    StartLayout(true);
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("2")));
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Open(true, 2);
    w->RegisterDoc();
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(Count(kRegisterWizard), 1);
    EXPECT_EQ(boxes.Count(), 0);
}

// With the end-when-done mark set, a RegisterDoc that cannot start must still ask the main window
// to end, or a command-line run would hang with the window open. No PADS session exists, so each
// case fails at its first check.
TEST_F(CommandLineRegister, FailurePathsEndACommandWordRun)
{
    Open(true, 1);
    CurrentRun().blnEndWhenDone = true;
    const struct {
        int app;
        const char* text;
    } cases[] = {
        {1, "This function requires a Logic session. Please launch and retry."},
        {2, "This function requires a Layout session. Please launch and retry."},
        {0, "No application parameter?"},
    };
    boxes.AnswerAll(MsgAnswer::OK);
    for (const auto& c : cases) {
        // The counter is reset each round, since it would otherwise add up to 2 and 3. The mark is
        // set once before the loop, and the repeated ends show that a failure leaves it set.
        mainWindow->exits = 0;
        w->intApp = c.app;
        w->RegisterDoc();
        EXPECT_EQ(boxes.Last().text, QString::fromLatin1(c.text));
        Pump(10);
        EXPECT_EQ(mainWindow->exits, 1) << c.text;
    }
    // Without the mark the run goes on.
    CurrentRun().blnEndWhenDone = false;
    // The same failure with the mark off must not end anything, which ties the ends above to the
    // mark and not to the failure alone.
    mainWindow->exits = 0;
    w->intApp = 1;
    w->RegisterDoc();
    Pump(10);
    EXPECT_EQ(mainWindow->exits, 0);
}

using BrokerTimeOut = AtonDocWindowTest;

// Lets a registration and a release run into the broker time-out. Both show the same box and end
// the run, but they leave different statuses, and neither may write to the design's fields.
TEST_F(BrokerTimeOut, ARegisterOrReleaseWithoutAnswerShowsTheBoxItsStatusAndEndsTheRun)
{
    // The time-out has to run out well within the 6000 ms that the loop below waits for the box.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerTimeout"), QStringLiteral("2")));
    StartLogic(QStringLiteral("late.sch"), {{QStringLiteral("doc_id"), QStringLiteral("D-1")}});
    // These routes take the request and keep it unanswered, so what ends the wait is the client's
    // own time-out and not a refused connection.
    Route(kRegisterWizard, QByteArray(), BrokerAnswer::NeverAnswer);
    Route(kReleaseWizard, QByteArray(), BrokerAnswer::NeverAnswer);
    Open(true, 1);
    // Kept for comparison after each round: a request without an answer must not add or remove
    // fields in the schematic.
    const QStringList fieldsBefore = FieldNames();
    boxes.AnswerAll(MsgAnswer::OK);
    const struct {
        std::function<void()> run;
        const char* status;
    } cases[] = {
        {[this] { w->RegisterDoc(); }, "Cancelled."},
        {[this] { w->cmdRelDoc_Click(); }, "Request cancelled by Aton."},
    };
    for (const auto& c : cases) {
        // Set anew in each round, so the second case does not depend on what the first left
        // behind.
        CurrentRun().blnEndWhenDone = true;
        mainWindow->exits = 0;
        const int before = boxes.Count();
        c.run();
        // The box appears from the event loop some time after the call has returned, so the test
        // waits for the count to rise instead of checking at once.
        ASSERT_TRUE(WaitFor([&] { return boxes.Count() > before; }, 6000));
        Pump(20);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Aton broker time-out"));
        EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("No answer from the Aton broker at ") + broker.BaseURL()))
            << boxes.Last().text.toStdString();
        EXPECT_EQ(w->lblStatus, QString::fromLatin1(c.status));
        EXPECT_EQ(mainWindow->exits, 1);
        EXPECT_EQ(FieldNames(), fieldsBefore);
    }
}

using ReleaseDocument = AtonDocWindowTest;

// A missing module file raises a box, but does not hold back the release, despite the words
// "Cannot complete Release." in that box.
TEST_F(ReleaseDocument, AMissingModuleIsToldAndTheReleaseStillGoesOut)
{
    StartLogic(QStringLiteral("rel.sch"), {{QStringLiteral("doc_id"), QStringLiteral("D-1")}});
    Route(kReleaseWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Open(true, 1);
    // Saved after the window has opened, so the activation still found the module file made in
    // SetUp and the box comes from the release button.
    SaveRegSetting(QStringLiteral("padsupdatepath"), path(QStringLiteral("gone/atonif.exe")));
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdRelDoc"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("The path to atonif.exe file not found. Please install and launch "
                                                "atonif.exe once and retry.\nCannot complete Release."));
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(Count(kReleaseWizard), 1);
    // The request carries the path as it is in the settings, without regard to the file being
    // missing.
    EXPECT_EQ(QueryValue(broker.Requests().first(), QStringLiteral("exec_path")), path(QStringLiteral("gone/atonif.exe")));
}

// Follows a whole release: PDF made, release wizard, import of the PDF, then BOM load. The zip
// beside the design is three days old, so it must be left out and the omission reported in both
// status and log.
TEST_F(ReleaseDocument, TheReleaseMakesItsPdfFirstAndLeavesAnOldZipOut)
{
    CurrentRun().blnDebug = true;
    const QString log = path(QStringLiteral("aton.log"));
    const QString design = StartLogic(QStringLiteral("board.sch"), {{QStringLiteral("doc_id"), QStringLiteral("D-1")}});
    // Cuts the four characters of ".sch", so board.sch gives the common stem for board.pdf and
    // board.zip in the same folder.
    const QString stem = design.left(design.size() - 4);
    Touch(stem + QStringLiteral(".zip"), QDateTime::currentDateTime().addDays(-3));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonGeneratePDF"), QStringLiteral("1")));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonGenerateAscii"), QStringLiteral("1")));
    // The three routes answer the steps in turn: the UPDATE answer starts the import, code 2 lets
    // the import pass, and the BOM answer ends the chain. Without one of them the third request or
    // the final status would not come.
    RouteFixture(kReleaseWizard, QStringLiteral("release_2_3_UPDATE.xml"));
    Route(kImportTarget, Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    RouteFixture(kBomTarget, QStringLiteral("bom_2.xml"));
    Open(true, 1);
    // The debug mark is set again after the window has loaded and activated, together with the log
    // path, because both must be in place when the button is pressed.
    CurrentRun().blnDebug = true;
    CurrentRun().strAtonLogPath = log;
    w->Click(QStringLiteral("cmdRelDoc"));
    // The PDF is there before anything went out.
    EXPECT_TRUE(QFileInfo::exists(stem + QStringLiteral(".pdf")));
    EXPECT_EQ(client->sPdfNm, stem + QStringLiteral(".pdf"));
    // The client is given the zip name even though the zip is old, so leaving it out is decided
    // later, when the files are sent.
    EXPECT_EQ(client->sAsciiZipname, stem + QStringLiteral(".zip"));
    ASSERT_TRUE(SettleRequests(3));
    const QStringList sent = broker.Requests();
    // The size is asserted before at(1) and at(2) are read, as an index past the end would stop
    // the whole test program.
    ASSERT_EQ(sent.size(), 3) << sent.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QRegularExpression(kReleaseWizard).match(sent.at(0)).hasMatch());
    EXPECT_EQ(QueryValue(sent.at(1), QStringLiteral("file.0")), stem + QStringLiteral(".pdf"));
    // The query goes from file.0 straight to its end, so there is no second file entry and the zip
    // is not sent along unnoticed.
    EXPECT_TRUE(sent.at(1).endsWith(QStringLiteral("&filetype.0=PDF&overwrite=true")));
    EXPECT_TRUE(QRegularExpression(kBomTarget).match(sent.at(2)).hasMatch());
    EXPECT_TRUE(statuses.contains(QStringLiteral("Old zip not sent.")));
    // The log words a zip left out for its age as "not detected", though the file exists; the
    // status line calls it old.
    EXPECT_TRUE(ReadTextFileToArray(log).contains(QStringLiteral("Zip file '") + stem + QStringLiteral(".zip' not detected.")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Load BOM command sent to Aton. Loading may take a while...\n"
                                                 "Release document, action \"UPDATE\".")));
    EXPECT_EQ(w->lblStatus, QStringLiteral("BOM upload completed."));
}

// The double quote in the file name is what makes the PDF fail. Cancel must stop before a request
// goes out; OK must release and load the BOM, but without importing a PDF.
TEST_F(ReleaseDocument, AFailedPdfAsksOkReleasesWithoutAnyPdfAndCancelSendsNothing)
{
    const QString design = StartLogic(QStringLiteral("q\"board.sch"), {{QStringLiteral("doc_id"), QStringLiteral("D-1")}});
    const QString stem = design.left(design.size() - 4);
    // A PDF of an earlier state lies beside the design.
    Touch(stem + QStringLiteral(".pdf"), QDateTime::currentDateTime().addDays(-3));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonGeneratePDF"), QStringLiteral("1")));
    RouteFixture(kReleaseWizard, QStringLiteral("release_2_3_UPDATE.xml"));
    Route(kImportTarget, Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    RouteFixture(kBomTarget, QStringLiteral("bom_2.xml"));
    Open(true, 1);
    const QString problem = QStringLiteral("Failed to generate PDF from file ") + design +
                            QStringLiteral(".\nClick \"Ok\" to continue or \"Cancel\" to interrupt.");
    // With the mark set, Cancel also has to end the run, which the exit count of 1 confirms.
    CurrentRun().blnEndWhenDone = true;
    boxes.Expect(MsgAnswer::Cancel);
    w->Click(QStringLiteral("cmdRelDoc"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem:"));
    EXPECT_EQ(boxes.Last().text, problem);
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
    EXPECT_EQ(mainWindow->exits, 1);

    CurrentRun().blnEndWhenDone = false;
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdRelDoc"));
    // Two requests are the release and the BOM load. The import count of 0 shows that neither a
    // failed nor an old PDF went out.
    ASSERT_TRUE(SettleRequests(2));
    EXPECT_EQ(Count(kReleaseWizard), 1);
    EXPECT_EQ(Count(kImportTarget), 0);
    EXPECT_EQ(Count(kBomTarget), 1);
}

// Both designs are called board, so the Logic release leaves a board.pdf just where the Layout
// release looks for its own. The age of the file is what keeps it from being sent with the wrong
// document.
TEST_F(ReleaseDocument, ALayoutReleaseAfterALogicOneSendsNoneOfTheLogicDesignsFiles)
{
    StartLogic(QStringLiteral("board.sch"), {{QStringLiteral("doc_id"), QStringLiteral("D-1")}});
    StartLayout(false, QStringLiteral("board.pcb"));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("doc_id"), QStringLiteral("D-2")).ok);
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonGeneratePDF"), QStringLiteral("1")));
    RouteFixture(kReleaseWizard, QStringLiteral("release_2_3_UPDATE.xml"));
    Route(kImportTarget, Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    RouteFixture(kBomTarget, QStringLiteral("bom_2.xml"));
    Open(true, 1);
    // Without the BOM the first release makes two requests, the wizard and the PDF import, which
    // gives the Layout step a known start.
    w->chkIncludeBom = false;
    w->Click(QStringLiteral("cmdRelDoc"));
    ASSERT_TRUE(SettleRequests(2));
    ASSERT_EQ(Count(kImportTarget), 1);

    // The Logic release's PDF is older than the board the Layout release saves: it stays out.
    w->optLayout_Click();
    w->Click(QStringLiteral("cmdRelDoc"));
    ASSERT_TRUE(SettleRequests(3));
    // The third request is the Layout release itself; the extra pump leaves time for a fourth, an
    // import of the Logic PDF, to show up before the size is checked.
    Pump(100);
    const QStringList sent = broker.Requests();
    ASSERT_EQ(sent.size(), 3) << sent.join(QLatin1Char(' ')).toStdString();
    // D-2 is the board's own id, so the last request belongs to the Layout design and not to a
    // repeat of D-1.
    EXPECT_EQ(QueryValue(sent.last(), QStringLiteral("doc_id")), QStringLiteral("D-2"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Old PDF not sent.")));
    EXPECT_EQ(boxes.Count(), 0);
}

// The first two presses stop before anything is sent, once at the save and once at the BOM folder.
// The next two go out without a BOM load, one from Logic and one from Layout.
TEST_F(ReleaseDocument, StopsOnAFailedSaveOrABusyBomFolderAndLayoutSendsNoBom)
{
    const QString design = StartLogic(QStringLiteral("rel.sch"), {{QStringLiteral("doc_id"), QStringLiteral("D-1")}});
    RouteFixture(kReleaseWizard, QStringLiteral("release_2_3_UPDATE.xml"));
    RouteFixture(kBomTarget, QStringLiteral("bom_2.xml"));
    Open(true, 1);
    QFile::setPermissions(design, QFile::ReadOwner);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to save Logic file, please check and retry."));
    w->Click(QStringLiteral("cmdRelDoc"));
    QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);

    // A single foreign file in the folder set as AtonXMLinFolder is enough to stop a release that
    // includes the BOM. It is removed again before the release that should go through.
    Touch(bomFolder + QStringLiteral("/stray.txt"));
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdRelDoc"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("BOM Folder not empty..."));
    QFile::remove(bomFolder + QStringLiteral("/stray.txt"));
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());

    // "Include BOM" unticked: the release goes without the BOM load.
    w->chkIncludeBom = false;
    w->Click(QStringLiteral("cmdRelDoc"));
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(Count(kBomTarget), 0);
    EXPECT_EQ(w->lblStatus, QStringLiteral("Released without loading BOM.\nRelease document, action \"UPDATE\"."));

    StartLayout(false);
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("doc_id"), QStringLiteral("D-2")).ok);
    w->optLayout_Click();
    w->Click(QStringLiteral("cmdRelDoc"));
    // The total of 2 is one Logic and one Layout release; with no BOM requests between them, the
    // last entry is the Layout one.
    ASSERT_TRUE(SettleRequests(2));
    EXPECT_EQ(Count(kReleaseWizard), 2);
    EXPECT_EQ(QueryValue(broker.Requests().last(), QStringLiteral("doc_id")), QStringLiteral("D-2"));
    EXPECT_EQ(Count(kBomTarget), 0);
    EXPECT_EQ(w->intApp, 2);
}

using BomAndTestControls = AtonDocWindowTest;

// Ticking the box stores the setting and shows the separate button; unticking reverses both. The
// button is then pressed while hidden, and its command still goes to the broker.
TEST_F(BomAndTestControls, LoadBomSeparatelyStoresItsStateAndLoadBomSendsTheCommand)
{
    RouteFixture(kBomTarget, QStringLiteral("bom_2.xml"));
    Open(true, 1);
    w->chkManualBom_Click(true);
    EXPECT_TRUE(GetManualBomUpload());
    EXPECT_TRUE(w->cmdManualBomVisible);
    w->chkManualBom_Click(false);
    EXPECT_FALSE(GetManualBomUpload());
    EXPECT_FALSE(w->cmdManualBomVisible);
    w->Click(QStringLiteral("cmdManualBom"));
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(Count(kBomTarget), 1);
    EXPECT_EQ(w->lblStatus, QStringLiteral("BOM upload completed."));
}

// Goes through the controls kept for testing or left over. They may make a PDF, fill text boxes or
// show a message, but the broker must stay empty to the end.
TEST_F(BomAndTestControls, TheTestAndLeftoverControlsSendNothing)
{
    Open(true, 1);
    boxes.AnswerAll(MsgAnswer::OK);
    // Without a Logic session both controls stop with the same short box, so this loop has to run
    // before StartLogic.
    for (const char* control : {"cmdTest", "cmdPDFtoAton"}) {
        w->Click(QString::fromLatin1(control));
        EXPECT_EQ(boxes.Last().text, QStringLiteral("no logic?")) << control;
    }
    const QString design = StartLogic(QStringLiteral("t.sch"), {{QStringLiteral("item_id"), QStringLiteral("I-1")},
                                                                 {QStringLiteral("item_code"), QStringLiteral("400-1")}});
    const QString pdf = design.left(design.size() - 4) + QStringLiteral(".pdf");
    w->Click(QStringLiteral("cmdPDFtoAton"));
    // The button looks for the PDF beside the design under the same stem, and names the full path
    // when it is missing.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("PDF file '") + pdf + QStringLiteral("' not found?"));

    // "Test pdf" makes the PDF when the setting asks for it.
    const int before = boxes.Count();
    // The first press, with the PDF setting still off, must leave no file; the second, after the
    // setting is turned on, must make it.
    w->Click(QStringLiteral("cmdTest"));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonGeneratePDF"), QStringLiteral("1")));
    w->Click(QStringLiteral("cmdTest"));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    w->Click(QStringLiteral("cmdPDFtoAton"));
    // Three presses without a new box: a skipped PDF, a made PDF, and a PDF that the other button
    // now finds.
    EXPECT_EQ(boxes.Count(), before);

    w->Click(QStringLiteral("cmdRelLogItem"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("not in use"));
    EXPECT_EQ(w->lblStatus, QStringLiteral("connecting..."));
    // The item id lands in the document id box, while the item code box stays empty although the
    // design has an item_code of 400-1.
    EXPECT_EQ(w->txbDocID, QStringLiteral("I-1"));
    EXPECT_TRUE(w->txbItemCode.isEmpty());
    // Emptying the field name shows that the settings are still checked first: the parameter box
    // then comes up instead of "not in use".
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonItemVerFldNm"), QString()));
    w->Click(QStringLiteral("cmdRelLogItem"));
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Parameter 'item_ver' field name missing from Aton settings. Please check and retry."));
    w->Click(QStringLiteral("cmdBOM"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("not in use"));
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
}

// The double quote in the name makes the PDF fail, and the test button has to raise the same
// question as a release does.
TEST_F(BomAndTestControls, TestPdfAsksItsQuestionWhenThePdfFails)
{
    const QString design = StartLogic(QStringLiteral("t\"q.sch"));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonGeneratePDF"), QStringLiteral("1")));
    Open(true, 1);
    boxes.Expect(MsgAnswer::Cancel);
    w->Click(QStringLiteral("cmdTest"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem:"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Failed to generate PDF from file ") + design +
                                     QStringLiteral(".\nClick \"Ok\" to continue or \"Cancel\" to interrupt."));
}

// ---- the command-line message

using CommandMessage = AtonDocWindowTest;

// Runs one message under three values of AtonDesignAllFields. It checks which pairs become fields,
// that they follow the order of the message and not of the settings list, and that the text before
// the XML is cut from the saved copy.
TEST_F(CommandMessage, TheMessageIsCutCopiedAndItsListedPairsBecomeFieldsInOrder)
{
    StartLogic();
    // The list has Owner before Approved, the reverse of the message, so the expected order below
    // can come only from the message.
    ASSERT_TRUE(SetPrefList(QStringLiteral("AtonFieldsToUpdate"), {QStringLiteral("Owner"), QStringLiteral("Approved")}));
    Open(false, 1);
    // "owner" and "Owner" differ just in case, and Colour is not in the list. These three pairs
    // tell the list-bound modes apart from the one that takes all.
    const QString body = QStringLiteral("<?xml version=\"1.0\"?><message><attributes><Approved>yes</Approved>"
                                        "<owner>lower</owner><Colour>red</Colour><Owner>Anna</Owner></attributes></message>");
    // With "0" and "-1" the lower-case owner is passed over and Owner is added. With "1" owner
    // creates the field, and the later Owner pair writes to that same field, giving three new
    // fields and not four.
    const struct {
        const char* all;
        QStringList added;
    } cases[] = {
        {"0", {QStringLiteral("Approved"), QStringLiteral("Owner")}},
        {"-1", {QStringLiteral("Approved"), QStringLiteral("Owner")}},
        {"1", {QStringLiteral("Approved"), QStringLiteral("owner"), QStringLiteral("Colour")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.all);
        // Field names match without regard to case, so deleting Owner also removes the owner field
        // of an earlier round, and each round starts from the same design.
        for (const char* name : {"Approved", "Owner", "Colour"})
            DeleteDesignField(*session.Logic(), QString::fromLatin1(name));
        const QStringList before = FieldNames();
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonDesignAllFields"), QString::fromLatin1(c.all)));
        w->UpdateAtonFields(QStringLiteral("korvane ") + body, false);
        // New fields come at the end of the list, so cutting off the earlier ones leaves what this
        // call added, in the order it was added.
        EXPECT_EQ(FieldNames().mid(before.size()), c.added);
        EXPECT_EQ(Field(QStringLiteral("Owner")), QStringLiteral("Anna"));
        // The copy holds the body as one line without the leading "korvane ", so the cut is made
        // before the file is written.
        EXPECT_EQ(ReadTextFileToArray(frmAtonDoc::MessageCopyFile()), QStringList{body});
    }
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(w->Visible());
}

// Pairs are written one after another with no rollback: First stays, Second fails, and Third is
// not tried. An empty attributes element is no failure and raises no box.
TEST_F(CommandMessage, AFailedFieldStopsWithTheEarlierOnesWrittenAndNoPairShowsNothing)
{
    const QString design = StartLogic();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonDesignAllFields"), QStringLiteral("1")));
    Open(false, 1);
    w->UpdateAtonFields(QStringLiteral("<?xml version=\"1.0\"?><m><attributes/></m>"), false);
    EXPECT_EQ(boxes.Count(), 0);

    boxes.AnswerAll(MsgAnswer::OK);
    CurrentRun().blnEndWhenDone = true;
    // The character reference becomes a line break within the value, which the field does not
    // accept; that makes the second of the three pairs fail.
    w->UpdateAtonFields(QStringLiteral("<?xml version=\"1.0\"?><m><attributes><First>1</First><Second>a&#10;b</Second>"
                                       "<Third>3</Third></attributes></m>"),
                        false);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Field update problem..."));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Failed to update field 'Second in schematic '") + QFileInfo(design).fileName() +
                                     QStringLiteral("'. Action interrupted."));
    EXPECT_EQ(Field(QStringLiteral("First")), QStringLiteral("1"));
    EXPECT_EQ(Field(QStringLiteral("Third")), QStringLiteral("<none>"));
    Pump(10);
    EXPECT_EQ(mainWindow->exits, 1);
}

// Three starts: a blocked probe file stops before the design is touched, the test button reads its
// message from a file, and the same button without PADS Logic ends in an error box.
TEST_F(CommandMessage, ABusyProbeStopsAndTheTestButtonReadsTheTestMessage)
{
    StartLogic();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonDesignAllFields"), QStringLiteral("1")));
    Open(false, 1);
    Block(frmAtonDoc::MessageProbeFile());
    boxes.Expect(MsgAnswer::OK);
    w->UpdateAtonFields(QStringLiteral("<?xml version=\"1.0\"?><m><attributes><A>1</A></attributes></m>"), false);
    // The folder is cleared before the checks, since it would also block the two later calls.
    QDir(frmAtonDoc::MessageProbeFile()).removeRecursively();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Temp file failed"));
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Temp file ") + frmAtonDoc::MessageProbeFile() + QStringLiteral(" busy. Please check and retry."));
    EXPECT_EQ(Field(QStringLiteral("A")), QStringLiteral("<none>"));

    // The message is split over two lines of the file on purpose; the button has to join them
    // before the pairs can be read.
    ASSERT_TRUE(WriteArrayToFile({QStringLiteral("<?xml version=\"1.0\"?>"),
                                  QStringLiteral("<m><attributes><FromTest>yes</FromTest></attributes></m>")},
                                 frmAtonDoc::TestMessageFile()));
    w->Click(QStringLiteral("cmdTestRelDoc"));
    EXPECT_EQ(Field(QStringLiteral("FromTest")), QStringLiteral("yes"));
    QFile::remove(frmAtonDoc::TestMessageFile());

    // Started by the button, a missing PADS Logic is the window's error box.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    ASSERT_TRUE(WriteArrayToFile({QStringLiteral("<?xml version=\"1.0\"?><m><attributes><B>2</B></attributes></m>")},
                                 frmAtonDoc::TestMessageFile()));
    // The expected text names UpdateAtonFields, so the button goes through the same function as a
    // command-line message, but reports the missing program as an error.
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdTestRelDoc"));
    QFile::remove(frmAtonDoc::TestMessageFile());
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Error 91 PADS Logic is not running in function 'UpdateAtonFields'."));
}

// ---- the Aton views

using AtonViews = AtonDocWindowTest;

// Runs both views over the places an id can be: Logic fields, Layout design attributes in mode
// "1", and the holder in mode "2". The window stays open and only intApp and the mode change
// between rows.
TEST_F(AtonViews, TheViewsReadTheIdsWhereTheDesignKeepsThem)
{
    Route(QStringLiteral("^/common/openmodule"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    StartLogic(QStringLiteral("v.sch"), {{QStringLiteral("doc_id"), QStringLiteral("D-1")}, {QStringLiteral("item_id"), QStringLiteral("I-1")}});
    StartLayout(true);
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    // The document id is on the design and the item id is on the holder alone, so a row that
    // looked in the wrong place would find nothing and raise a box.
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("doc_id"), QStringLiteral("D-attr")).ok);
    ASSERT_TRUE(AddAtonPartToLayout(*layout(), QStringLiteral("ATONHOLDER")));
    const QString holder = layout()->ActiveDocument()->Parttypes()->Item(QStringLiteral("ATONHOLDER"))->Components()->Item(1)->Name();
    ASSERT_TRUE(layout()->ActiveDocument()->Components()->Item(holder)->Attributes()->Add(QStringLiteral("item_id"), QStringLiteral("I-holder")).ok);
    Open(true, 1);
    // For example, app 2 with mode "2" and the item view must send id=I-holder, while app 2 with
    // mode "1" and the document view must send id=D-attr.
    const struct {
        int app;
        const char* mode;
        bool item;
        const char* target;
    } cases[] = {
        {1, "1", false, "/common/openmodule?app_name=MSTDOC&id=D-1"},
        {1, "1", true, "/common/openmodule?app_name=MSTITEM&id=I-1"},
        {2, "1", false, "/common/openmodule?app_name=MSTDOC&id=D-attr"},
        {2, "2", true, "/common/openmodule?app_name=MSTITEM&id=I-holder"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QString::fromLatin1(c.mode)));
        w->intApp = c.app;
        // The list keeps the requests of the earlier rows, so each row waits for one more than it
        // found.
        const int before = broker.Requests().size();
        if (c.item)
            w->OpenItemMainwindow();
        else
            w->OpenMainDocWindow();
        ASSERT_TRUE(SettleRequests(before + 1));
        EXPECT_EQ(broker.Requests().last(), QString::fromLatin1(c.target));
        EXPECT_EQ(w->lblStatus, QStringLiteral("Request sent."));
    }
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(mainWindow->exits, 0);
}

// Compares the direct call with the buttons when the design has no id. Cancel on the direct call
// ends a marked run; on a button it just stops and drops the mark. OK sends the view request with
// an empty id.
TEST_F(AtonViews, WithoutAnIdCancelEndsAWordsRunButOnlyStopsAButtonAndOkOpensTheGeneralView)
{
    Route(QStringLiteral("^/common/openmodule"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    StartLogic();
    Open(false, 1);
    CurrentRun().blnEndWhenDone = true;
    boxes.Expect(MsgAnswer::Cancel);
    w->OpenItemMainwindow();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Doc ID?"));
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("No item_id field value found from current document. Click \"Ok\" to open general view."));
    Pump(10);
    EXPECT_EQ(mainWindow->exits, 1);

    mainWindow->exits = 0;
    // The mark is set again so that the button meets the same state as the direct call did.
    CurrentRun().blnEndWhenDone = true;
    boxes.Expect(MsgAnswer::Cancel,
                 QStringLiteral("No doc_id field value found from current Logic document. Click \"Ok\" to open general view."));
    w->Click(QStringLiteral("cmdOpenMain"));
    Pump(10);
    // The button takes the mark away, so nothing later in this window can end the run on its
    // behalf.
    EXPECT_FALSE(CurrentRun().blnEndWhenDone);
    EXPECT_EQ(mainWindow->exits, 0);
    EXPECT_TRUE(broker.Requests().isEmpty());

    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdOpenItemMain"));
    ASSERT_TRUE(SettleRequests(1));
    // An empty id at the end of the query is what asks for the general view.
    EXPECT_EQ(broker.Requests().first(), QStringLiteral("/common/openmodule?app_name=MSTITEM&id="));
}

// Repeats one button while the missing parts are filled in one at a time: selection, item code,
// version. Each press gets one check further, and the last one sends.
TEST_F(AtonViews, TheComponentViewTakesTheFirstSelectedComponent)
{
    Route(QStringLiteral("^/common/openmodule"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    StartLogic();
    Open(true, 1);
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdOpenComponentMainInformation"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No selection..."));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No parts selected in Logic. Please select one and try again."));

    const auto components = session.Logic()->ActiveDocument()->Components();
    const auto r2 = components->Item(QStringLiteral("R2"));
    const auto r1 = components->Item(QStringLiteral("R1"));
    // R2 is selected before R1, and the boxes and the request concern R2 alone, so a second
    // selected component neither stops the view nor takes part in it.
    ASSERT_TRUE(r2->SetSelected(true).ok);
    ASSERT_TRUE(r1->SetSelected(true).ok);
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdOpenComponentMainInformation"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No code?"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No item_code found for R2."));
    ASSERT_TRUE(r2->Attributes()->Add(QStringLiteral("item_code"), QStringLiteral("400-7")).ok);
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdOpenComponentMainInformation"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No ver?"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No item_ver found for R2."));
    // The version is found under item_version, although the box before it asked for item_ver.
    ASSERT_TRUE(r2->Attributes()->Add(QStringLiteral("item_version"), QStringLiteral("4")).ok);
    w->Click(QStringLiteral("cmdOpenComponentMainInformation"));
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(broker.Requests().first(), QStringLiteral("/common/openmodule?app_name=MSTITEM&code=400-7&ver=4"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("connecting...")));

    // Without PADS Logic the offer to start it is declined.
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    // Two boxes follow one another in one click, the offer to start PADS Logic and then the
    // notice, so both answers must be queued in this order.
    boxes.Expect(MsgAnswer::No);
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdOpenComponentMainInformation"));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No Logic session detected. Please open schematic, select a part and retry."));
}

// Pairs the end-when-done mark with a button that has to stop for want of a selection: the box
// appears, no end is asked for, and the window stays visible.
TEST_F(AtonViews, TheComponentViewButtonStopsWithoutEndingARunTheWindowStayedOpenFor)
{
    // A command-word run left the window shown (a release that stopped, say); the button's stop
    // leaves the window to the user, as the other view buttons do.
    StartLogic();
    Open(true, 1);
    CurrentRun().blnEndWhenDone = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts selected in Logic. Please select one and try again."));
    w->Click(QStringLiteral("cmdOpenComponentMainInformation"));
    // An end may arrive through the event loop, so the exit count is read after a pump.
    Pump(20);
    EXPECT_EQ(mainWindow->exits, 0);
    EXPECT_TRUE(w->Visible());
}

// The Layout branch of the component view: no session, then no selection, then a complete
// component. In contrast to Logic, a missing session brings one box and no offer to start the
// program.
TEST_F(AtonViews, WithLayoutChosenTheComponentViewReadsTheSelectedBoardComponent)
{
    Route(QStringLiteral("^/common/openmodule"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    Open(true, 2);
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdOpenComponentMainInformation"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Layout session..."));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No Layout session detected. Please open Layout, select a part and retry."));

    StartLayout(false);
    boxes.Expect(MsgAnswer::OK);
    w->Click(QStringLiteral("cmdOpenComponentMainInformation"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No selection..."));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No parts selected in Layout. Please select one and try again."));

    const auto r2 = layout()->ActiveDocument()->Components()->Item(QStringLiteral("R2"));
    ASSERT_TRUE(r2->Attributes()->Add(QStringLiteral("item_code"), QStringLiteral("400-9")).ok);
    ASSERT_TRUE(r2->Attributes()->Add(QStringLiteral("item_version"), QStringLiteral("6")).ok);
    // Code and version are in place before the selection is made, so the next press goes straight
    // to the request without the code and version boxes.
    ASSERT_TRUE(r2->SetSelected(true).ok);
    w->Click(QStringLiteral("cmdOpenComponentMainInformation"));
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(broker.Requests().first(), QStringLiteral("/common/openmodule?app_name=MSTITEM&code=400-9&ver=6"));
    // The two boxes are the missing session and the missing selection; the press that sends the
    // request must not add one.
    EXPECT_EQ(boxes.Count(), 2);
}

// The search works without a PADS session, but needs the name of the item code field. When that is
// empty the user is asked whether to take the default.
TEST_F(AtonViews, DocumentSearchAsksForTheItemCodeNameAndSendsTheWizard)
{
    Route(kSearchWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Open(true, 2);
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonItemCodeFldNm"), QString()));
    const QString ask = QStringLiteral("Parameter 'item_code' missing from Aton settings. Click Ok to use 'item_code' or "
                                       "Cancel to interrupt.");
    boxes.Expect(MsgAnswer::Cancel, ask);
    w->Click(QStringLiteral("cmdOpenDoc"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Missing parameter..."));
    // Cancel must leave the setting empty; otherwise the second press would not ask again.
    EXPECT_TRUE(GetPrefValue(QStringLiteral("AtonItemCodeFldNm")).isEmpty());
    boxes.Expect(MsgAnswer::OK, ask);
    w->Click(QStringLiteral("cmdOpenDoc"));
    // OK stores the default name in the settings, so later searches need not ask, and the same
    // press goes on to send the wizard request.
    EXPECT_EQ(GetPrefValue(QStringLiteral("AtonItemCodeFldNm")), QStringLiteral("item_code"));
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_EQ(Count(kSearchWizard), 1);
    EXPECT_EQ(w->intApp, 2);
    EXPECT_EQ(w->lblStatus, QStringLiteral("Cancelled."));
}

} // namespace
} // namespace korvane::test
