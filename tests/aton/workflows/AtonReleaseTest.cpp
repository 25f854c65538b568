// Release, BOM load, new part, the BOM folder reset and the view-only check, against the test
// broker and the simulated PADS session.

#include "AtonWorkflowsFixture.h"

#include "common/TextFiles.h"

namespace korvane::test {
namespace {

// These are regular expressions matched against the path and query of a request, so the question
// mark is escaped. The dollar sign on the BOM pattern makes it match only when nothing follows the
// CAD name.
const QString kReleaseWizard = QStringLiteral("^/common/wizard\\?wizard_name=release_ecad_document");
const QString kImport = QStringLiteral("^/common/document/import\\?");
const QString kBom = QStringLiteral("^/common/data/import\\?cad_name=PADS$");

// Writes one byte and sets the permissions last, after the close, so that a file meant to be
// read-only can still be filled. An existing file of that name is overwritten.
void Touch(const QString& file, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    QFile::setPermissions(file, permissions);
}

// Holds the settings a release needs before it will send anything. No design is opened here,
// because the BOM test runs without one; the other tests call StartDesign first.
class AtonReleaseTest : public AtonWorkflowsTest {
protected:
    QString design;
    QString log;
    void SetUp() override
    {
        AtonWorkflowsTest::SetUp();
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonDocIDFldNm"), QStringLiteral("doc_id")));
        // The folder has to exist before a release: with a missing one ReleaseDocN stops with
        // message boxes and sends nothing.
        QDir().mkpath(path(QStringLiteral("xml in")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), path(QStringLiteral("xml in"))));
        log = path(QStringLiteral("aton.log"));
        CurrentRun().strAtonLogPath = log;
        CurrentRun().blnDebug = true;
        // The space and the ampersand are deliberate. Put into a query unencoded, the ampersand
        // would end the value early and the exec_path comparison would fail.
        CurrentRun().strAtonModulePath = QStringLiteral("/opt/aton if/mod&ule");
    }
    // The default ID carries a space and an ampersand for the same reason as the module path, so
    // that a missing encoding step shows up in the doc_id value.
    void StartDesign(const QString& docId = QStringLiteral("D 9&x"))
    {
        design = StartLogic(QStringLiteral("rel board.sch"), {{QStringLiteral("doc_id"), docId}});
    }
    // Cuts the four characters of ".sch", so ".../rel board.sch" gives ".../rel board". It depends
    // on StartDesign having set the path; before that the result is empty.
    QString Stem() const { return design.left(design.size() - 4); }
    // Reads the file again on each call, so it shows the log as it is at that moment. Joining with
    // line feeds lets a test look for text that runs over two lines.
    QString Log() const { return ReadTextFileToArray(log).join(QLatin1Char('\n')); }
};

// Follows a full release through its four requests: wizard, PDF import, ZIP import, BOM. The order
// matters, as the checks below pick the requests by position.
TEST_F(AtonReleaseTest, AReleaseSendsWizardPdfZipAndBomOneAtATimeWithEncodedValues)
{
    FakeDocWindow* window = LoadDocWindow();
    StartDesign();
    // Both attachments must be on disk, since a release passes over a PDF that it can't find and
    // would then send three requests instead of four.
    Touch(Stem() + QStringLiteral(".pdf"));
    Touch(Stem() + QStringLiteral(".zip"));
    RouteFixture(kReleaseWizard, QStringLiteral("release_2_3_UPDATE.xml"));
    // One route serves both imports, as its pattern stops at the question mark and leaves the file
    // type open.
    Route(kImport, Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    RouteFixture(kBom, QStringLiteral("bom_2.xml"));
    client->bPDF = true;
    client->sPdfNm = Stem() + QStringLiteral(".pdf");
    client->bAsciiZip = true;
    client->sAsciiZipname = Stem() + QStringLiteral(".zip");

    req().ReleaseDocN(1, true);
    // The count is the total number of requests since the test began, not the number still to
    // come.
    ASSERT_TRUE(Settle(4));
    const QStringList sent = broker.Requests();
    ASSERT_EQ(sent.size(), 4);
    // At most one request was open at a time, so the next step starts only after the previous
    // answer is in.
    EXPECT_EQ(broker.MaxOpen(), 1);
    // The raw text is compared here to pin the parameter order. Values with special characters are
    // checked through QueryValue instead, which gives them back decoded.
    EXPECT_TRUE(sent.at(0).startsWith(QStringLiteral("/common/wizard?wizard_name=release_ecad_document&cad_name=PADS"
                                                      "&show_warning=false&transfer_structure=false&doc_id=")));
    EXPECT_EQ(QueryValue(sent.at(0), QStringLiteral("doc_id")), QStringLiteral("D 9&x"));
    EXPECT_EQ(QueryValue(sent.at(0), QStringLiteral("exec_path")), QStringLiteral("/opt/aton if/mod&ule"));
    EXPECT_EQ(QueryValue(sent.at(1), QStringLiteral("file.0")), Stem() + QStringLiteral(".pdf"));
    EXPECT_EQ(QueryValue(sent.at(1), QStringLiteral("filename.0")), Stem() + QStringLiteral(".pdf"));
    // The directory value is the design path without its extension, not the folder that holds the
    // file.
    EXPECT_EQ(QueryValue(sent.at(1), QStringLiteral("filedir.0")), Stem());
    EXPECT_EQ(QueryValue(sent.at(1), QStringLiteral("id")), QStringLiteral("D 9&x"));
    EXPECT_TRUE(sent.at(1).endsWith(QStringLiteral("&filetype.0=PDF&overwrite=true")));
    EXPECT_EQ(QueryValue(sent.at(2), QStringLiteral("file.0")), Stem() + QStringLiteral(".zip"));
    EXPECT_TRUE(sent.at(2).endsWith(QStringLiteral("&filetype.0=ZIP&overwrite=true")));
    EXPECT_TRUE(QRegularExpression(kBom).match(sent.at(3)).hasMatch());

    // Later steps write further statuses, so this one is looked for anywhere in the list; only the
    // BOM result can be checked as the last entry.
    EXPECT_TRUE(window->statuses.contains(QStringLiteral("Load BOM command sent to Aton. Loading may take a while...\n"
                                                         "Release document, action \"UPDATE\".")));
    EXPECT_TRUE(window->statuses.contains(QStringLiteral("Waiting response from Aton for ascii zip file...")));
    EXPECT_EQ(window->statuses.last(), QStringLiteral("BOM upload completed."));
    EXPECT_TRUE(Log().contains(QStringLiteral("Release by 'UPDATE'.")));
}

// With the PDF absent the chain goes on rather than stopping: the ZIP import moves up to position
// 1 and the BOM to position 2, three requests in total.
TEST_F(AtonReleaseTest, AMissingPdfIsPassedOverWithItsDebugLine)
{
    LoadDocWindow();
    StartDesign();
    Touch(Stem() + QStringLiteral(".zip"));
    RouteFixture(kReleaseWizard, QStringLiteral("release_2_2_NEWREV.xml"));
    Route(kImport, Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    RouteFixture(kBom, QStringLiteral("bom_2.xml"));
    client->bPDF = true;
    client->sPdfNm = Stem() + QStringLiteral(".pdf");
    client->bAsciiZip = true;
    client->sAsciiZipname = Stem() + QStringLiteral(".zip");
    req().ReleaseDocN(1, true);
    ASSERT_TRUE(Settle(3));
    ASSERT_EQ(broker.Requests().size(), 3);
    EXPECT_TRUE(broker.Requests().at(1).contains(QStringLiteral("filetype.0=ZIP")));
    EXPECT_TRUE(QRegularExpression(kBom).match(broker.Requests().at(2)).hasMatch());
    EXPECT_TRUE(Log().contains(QStringLiteral("PDF file '") + Stem() + QStringLiteral(".pdf' not detected.")));
}

// One row of the release table. An app value of 1 releases the Logic design; 2 makes the test open
// a layout first and release that.
struct ReleaseCase {
    const char* fixture;
    const char* status; // the last status, "" for none beyond the refresh
    int app;
};

// No row here may lead to a BOM request, each for its own reason: the answer is not a completed
// release, the flag is off, the release comes from Layout, or the changes were discarded. The
// check is that the request count grows by exactly one per row.
TEST_F(AtonReleaseTest, ReleaseAnswersShowTheirStatusAndOnlyALogicReleaseWithTheFlagLoadsTheBom)
{
    const QList<ReleaseCase> cases{
        {"release_1.xml", "Cancelled.", 1},
        {"release_empty.xml", "Request cancelled by Aton.", 1},
        {"release_5.xml", "Release document Failed. Aton response code: \"5\".", 1},
        {"release_2_1_NEWITEM.xml", "Released without loading BOM.\nRelease document, action \"New Item\".", 1},
        {"release_2_1_NEWDOC.xml", "Release document, action \"NEW Document\".", 2},
        {"release_2_4_DISCARD.xml", "Release document completed by Discard Changes.", 1},
    };
    FakeDocWindow* window = LoadDocWindow();
    StartDesign();
    RouteFixture(kBom, QStringLiteral("bom_2.xml"));
    BrokerRoute& wizard = Route(kReleaseWizard, QByteArray()); // the last route: the reference stays valid
    for (int i = 0; i < cases.size(); ++i) {
        const ReleaseCase& row = cases.at(i);
        const QString fixture = QString::fromLatin1(row.fixture);
        SCOPED_TRACE(row.fixture);
        // The layout needs a document ID of its own. Setting AtonSaveToPtype to "1" makes it be
        // read from the document attributes, which is where the ID is added two lines further
        // down.
        if (row.app == 2) {
            ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
            StartLayout(false, QStringLiteral("rel.pcb"));
            ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("doc_id"), QStringLiteral("D-9")).ok);
        }
        wizard.body = ReadAtonFixture(QStringLiteral("answers/") + fixture);
        // Clearing the design asks as PADS does about its unsaved changes (the test's own doc_id).
        if (fixture.contains(QStringLiteral("DISCARD")))
            boxes.Expect(MsgAnswer::No, QStringLiteral("Save changes to rel board.sch?"));
        // Requests and refreshes add up over the rows, so both are compared with their value
        // before the call. In the third row, for example, before is 2 and the wait is for 3.
        const int before = static_cast<int>(broker.Requests().size());
        const int showstatus = window->showstatus;
        // The include-BOM flag is on except for the "New Item" row, which shows the line without a BOM.
        req().ReleaseDocN(row.app, !fixture.contains(QStringLiteral("NEWITEM")));
        ASSERT_TRUE(Settle(before + 1));
        EXPECT_EQ(broker.Requests().size(), before + 1);
        EXPECT_EQ(window->statuses.last(), QString::fromLatin1(row.status));
        // A cancelled or empty answer leaves the panel alone, while the failed answer with code 5
        // still refreshes it once. The text "release_1" occurs only in the first fixture name;
        // "release_2_1_NEWITEM.xml" does not contain it.
        const bool refreshed = !fixture.contains(QStringLiteral("release_1")) && !fixture.contains(QStringLiteral("empty"));
        EXPECT_EQ(window->showstatus, showstatus + (refreshed ? 1 : 0));
    }
    // The discard row comes last and clears the Logic design, so no file name is left. A row added
    // after it would have no design to work on.
    EXPECT_EQ(ActiveDocumentFullName(*session.Logic()), QString());
}

// The answer reports success but names an operation the release doesn't know. The panel is
// refreshed once, the BOM is not requested despite the flag, and the status stays at the text
// shown on receipt of the answer.
TEST_F(AtonReleaseTest, AnUnknownOperationChangesOnlyTheDesignPanel)
{
    FakeDocWindow* window = LoadDocWindow();
    StartDesign();
    Route(kReleaseWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("2")},
                                  {QStringLiteral("release_operation"), QStringLiteral("9_OTHER")}}));
    req().ReleaseDocN(1, true);
    ASSERT_TRUE(Settle(1));
    // Lets events run a little longer, so that a follow-up request sent late would still be
    // counted by the next check.
    Pump(100);
    EXPECT_EQ(broker.Requests().size(), 1);
    EXPECT_EQ(window->showstatus, 1);
    EXPECT_EQ(window->statuses.last(), QStringLiteral("Response received from Aton, processing..."));
}

TEST_F(AtonReleaseTest, ATimedOutReleaseOrSearchEndsWithItsFailureStatusAndSendsNothingMore)
{
    // The short broker timeout lets the unanswered requests end well within the wait limit of 5000
    // used below.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerTimeout"), QStringLiteral("1")));
    FakeDocWindow* window = LoadDocWindow();
    StartDesign();
    Route(kReleaseWizard, QByteArray(), BrokerAnswer::NeverAnswer);
    Route(QStringLiteral("^/common/wizard\\?wizard_name=generic_search_ecad"), QByteArray(), BrokerAnswer::NeverAnswer);
    // Each timeout brings up one message box, and the box count is what tells the test that a
    // request has ended: 1 after the release, 2 after the search.
    boxes.AnswerAll(MsgAnswer::OK);
    req().ReleaseDocN(1, true);
    ASSERT_TRUE(WaitFor([&] { return boxes.Count() == 1; }, 5000));
    Pump(100);
    // A timed-out release ends with the same status as an empty wizard answer, whereas the search
    // below reports "Cancelled."
    EXPECT_EQ(window->statuses.last(), QStringLiteral("Request cancelled by Aton."));
    EXPECT_EQ(broker.Requests().size(), 1);
    req().OpenDocN();
    ASSERT_TRUE(WaitFor([&] { return boxes.Count() == 2; }, 5000));
    Pump(100);
    EXPECT_EQ(window->statuses.last(), QStringLiteral("Cancelled."));
    EXPECT_EQ(broker.Requests().size(), 2);
    // The failed search must not write to the design: the document ID is still the one StartDesign
    // gave it.
    EXPECT_EQ(Field(QStringLiteral("Status")), QStringLiteral("<none>"));
    EXPECT_EQ(Field(QStringLiteral("doc_id")), QStringLiteral("D 9&x"));
}

// Goes through the checks in turn, repairing one setting before breaking the next, so that each
// release gets as far as the check under test. Expected boxes are registered before the call that
// shows them.
TEST_F(AtonReleaseTest, MissingSettingsOrAViewOnlyDesignStopBeforeAnythingIsSent)
{
    FakeDocWindow* window = LoadDocWindow();
    StartDesign();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Parameter 'doc_id' missing from Aton settings. Please check and retry."));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonDocIDFldNm"), QString()));
    req().ReleaseDocN(1, true);
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonDocIDFldNm"), QStringLiteral("doc_id")));

    boxes.Expect(MsgAnswer::OK, QStringLiteral("Parameter for Xml input folder is missing. Please open Settings, update and retry."));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), QString()));
    req().ReleaseDocN(1, true);

    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), path(QStringLiteral("nowhere"))));
    // A folder that doesn't exist gives two boxes in this order, first for the folder itself and
    // then for the release that gives up because of it.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("does not exist. Please check and retry."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Aton input folders not defined correctly. Please check settings and retry."));
    req().ReleaseDocN(1, true);

    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), path(QStringLiteral("xml in"))));
    // The settings are valid again, so the marker in the Status field is now what stops the
    // release. Answering No keeps the marker and ends with the cancelled status.
    ASSERT_TRUE(session.Logic()->ActiveDocument()->Fields()->Add(QStringLiteral("Status"), QStringLiteral("readonly")).ok);
    boxes.Expect(MsgAnswer::No, QStringLiteral("Current file was opened as View-only from Aton."));
    req().ReleaseDocN(1, true);
    EXPECT_EQ(window->statuses.last(), QStringLiteral("Cancelled."));
    Pump(100);
    EXPECT_TRUE(broker.Requests().isEmpty());
    // No expected box is left over, which proves that all the stops above really showed their
    // message.
    EXPECT_EQ(boxes.Pending(), 0);
}

// Loads the BOM directly, without a release before it. In a command line run only the completed
// load asks the program to exit; after the failed one the exit count is still 0.
TEST_F(AtonReleaseTest, BomAnswerCompletesOrFailsAndACompletedCommandLineRunEnds)
{
    FakeDocWindow* window = LoadDocWindow();
    CurrentRun().blnCmdLineRun = true;
    BrokerRoute& route = Route(kBom, ReadAtonFixture(QStringLiteral("answers/bom_1.xml")));
    req().LoadBomCommand();
    ASSERT_TRUE(Settle(1));
    EXPECT_EQ(window->statuses.last(), QStringLiteral("BOM upload failed."));
    // The search text contains a line feed: the heading is one log line and the broker's answer
    // starts on the next.
    EXPECT_TRUE(Log().contains(QStringLiteral("Fail return message:\n<?xml")));
    EXPECT_EQ(main.exits, 0);
    route.body = ReadAtonFixture(QStringLiteral("answers/bom_2.xml"));
    req().LoadBomCommand();
    ASSERT_TRUE(Settle(2));
    EXPECT_EQ(window->statuses.last(), QStringLiteral("BOM upload completed."));
    EXPECT_EQ(main.exits, 1);
    // Exactly two requests for two calls, so a failed load is not repeated on its own.
    EXPECT_EQ(broker.Requests(), QStringList(2, QStringLiteral("/common/data/import?cad_name=PADS")));
}

// ---- the BOM folder

TEST_F(AtonWorkflowsTest, ResetLoadFolderDeletesUpToNineXmlFilesAndNothingElse)
{
    // The folder is named in the settings but not yet created, so the first call fails. Once it
    // exists, an empty folder counts as a successful reset.
    const QString folder = path(QStringLiteral("bom"));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), folder));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Aton input folder \"") + folder + QStringLiteral("\" does not exist."));
    EXPECT_FALSE(req().ResetLoadFolder());
    QDir().mkpath(folder);
    EXPECT_TRUE(req().ResetLoadFolder());

    // Nine files is the largest number accepted. Odd numbers get the extension in capitals, as in
    // "b1.XML", to show that letter case doesn't matter.
    for (int i = 0; i < 9; ++i)
        Touch(folder + QStringLiteral("/b%1.%2").arg(i).arg(i % 2 ? QStringLiteral("XML") : QStringLiteral("xml")));
    EXPECT_TRUE(req().ResetLoadFolder());
    EXPECT_TRUE(QDir(folder).isEmpty());

    for (int i = 0; i < 10; ++i)
        Touch(folder + QStringLiteral("/b%1.xml").arg(i));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Aton BOM load folder contains abnormally many files (10)."));
    EXPECT_FALSE(req().ResetLoadFolder());
    // QDir counts the "." and ".." entries too: 12 entries less 2 gives the 10 files, so the
    // refusal came before anything was deleted.
    EXPECT_EQ(QDir(folder).count() - 2, 10u);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    // One foreign file blocks the whole reset. That a.xml survives shows that the folder is
    // checked in full before the first delete.
    Touch(folder + QStringLiteral("/a.xml"));
    Touch(folder + QStringLiteral("/notes.txt"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("contains other than .xml files:\n\nnotes.txt\n\nMake sure"));
    EXPECT_FALSE(req().ResetLoadFolder());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/a.xml")));
    QFile::remove(folder + QStringLiteral("/notes.txt"));

    // On Unix a file's own read-only permission doesn't prevent its removal, so the reset itself
    // has to respect it. A failure is not rolled back: a.xml is gone while z.xml stays.
    Touch(folder + QStringLiteral("/z.xml"), QFile::ReadOwner);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in resetting bom load folder: "));
    EXPECT_FALSE(req().ResetLoadFolder());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/a.xml")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/z.xml")));
    QFile::setPermissions(folder + QStringLiteral("/z.xml"), QFile::ReadOwner | QFile::WriteOwner);

    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), QString()));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Missing Aton input folder definition. Please check and retry"));
    EXPECT_FALSE(req().ResetLoadFolder());
    EXPECT_EQ(boxes.Pending(), 0);
}

// ---- the view-only check

TEST_F(AtonWorkflowsTest, ViewOnlyCheckOnALogicDesign)
{
    // Starts with the marker set and the document ID empty, so both conditions can be tried on one
    // design. The last argument of the check is true for a release and false for a register.
    const QString design = StartLogic(QStringLiteral("vo.sch"), {{QStringLiteral("Status"), QStringLiteral("readonly")},
                                                                 {QStringLiteral("doc_id"), QString()}});
    QString docId;
    // With intAppS at 0 the check passes without any box, even though this design carries the
    // marker and has no document ID.
    client->intAppS = 0;
    EXPECT_TRUE(req().CheckFileStyleReadOnlyOK(QStringLiteral("doc_id"), docId, true));
    client->intAppS = 1;

    boxes.Expect(MsgAnswer::No, QStringLiteral("Click 'Yes' to reset View-only attribute 'Status'"));
    EXPECT_FALSE(req().CheckFileStyleReadOnlyOK(QStringLiteral("doc_id"), docId, false));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Warning - View only file"));

    // Yes alone is not enough: the file on disk must be writable as well. The marker is left in
    // place in that case, which is why the next call asks again.
    QFile::setPermissions(design, QFile::ReadOwner);
    boxes.Expect(MsgAnswer::Yes).Expect(MsgAnswer::OK, QStringLiteral("Current Logic file is read-only. Please check and retry."));
    EXPECT_FALSE(req().CheckFileStyleReadOnlyOK(QStringLiteral("doc_id"), docId, false));
    QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);

    boxes.Expect(MsgAnswer::Yes);
    EXPECT_TRUE(req().CheckFileStyleReadOnlyOK(QStringLiteral("doc_id"), docId, false));
    // Only an accepted reset on a writable file empties the field.
    EXPECT_EQ(Field(QStringLiteral("Status")), QString());

    // Another letter case is not the marker; a register goes on, a release needs the document ID.
    ASSERT_TRUE(session.Logic()->ActiveDocument()->Fields()->Add(QStringLiteral("Status"), QStringLiteral("Readonly")).ok);
    EXPECT_TRUE(req().CheckFileStyleReadOnlyOK(QStringLiteral("doc_id"), docId, false));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Document ID found. Please register first and retry."));
    EXPECT_FALSE(req().CheckFileStyleReadOnlyOK(QStringLiteral("doc_id"), docId, true));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Doc ID?"));

    // Without the marker there is no question to answer; a file that is read-only on disk is
    // refused at once, for a register too.
    QFile::setPermissions(design, QFile::ReadOwner);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The current file is read-only. It was probably opened for view-only."));
    EXPECT_FALSE(req().CheckFileStyleReadOnlyOK(QStringLiteral("doc_id"), docId, false));
    QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);

    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonStatusAttrNm"), QString()));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Parameter 'AtonStatusAttrNm' missing from Aton settings. Please check and retry."));
    EXPECT_FALSE(req().CheckFileStyleReadOnlyOK(QStringLiteral("doc_id"), docId, false));
    EXPECT_EQ(boxes.Pending(), 0);
}

// The same name is stored in two places with different values, "H-1" in the holder part and "A-1"
// in the document attributes, so the value returned tells which place was read.
TEST_F(AtonWorkflowsTest, LayoutValuesAreReadWhereTheSettingSaysTheyAreKept)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    StartLayout();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("2")));
    ASSERT_TRUE(SaveAtonIdsToLayout(*layout(), QStringLiteral("doc_id"), QStringLiteral("H-1")));
    ASSERT_TRUE(layout()->ActiveDocument()->Attributes()->Add(QStringLiteral("doc_id"), QStringLiteral("A-1")).ok);
    // An unset mode and one that isn't a number both fall back to the holder, while "1" reads the
    // attributes.
    for (const auto& [mode, expected] : QList<QPair<QString, QString>>{{QString(), QStringLiteral("H-1")},
                                                                      {QStringLiteral("abc"), QStringLiteral("H-1")},
                                                                      {QStringLiteral("1"), QStringLiteral("A-1")}}) {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), mode));
        EXPECT_EQ(req().ReadPmFrLayout(layout().get(), QStringLiteral("doc_id")), expected) << mode.toStdString();
        // A name that isn't stored gives an empty string in all three modes. Qt treats null and
        // empty strings as equal, so this doesn't tell them apart.
        EXPECT_EQ(req().ReadPmFrLayout(layout().get(), QStringLiteral("missing")), QString());
    }
    EXPECT_EQ(req().ReadPmFrLogic(nullptr, QStringLiteral("doc_id")), QString());
}

// ---- new part

class AtonNewPartTest : public AtonWorkflowsTest {
protected:
    FakeNewPartWindow* window = nullptr;
    // The wizard pattern must match to the end of the request. The item pattern is left open
    // because the code, version and info set follow it.
    const QString kWizard = QStringLiteral("^/common/wizard\\?wizard_name=create_ecad_component&cad_name=PADS$");
    const QString kItem = QStringLiteral("^/common/portalapi\\?cmd=item/GetInfo&code=");
    void SetUp() override
    {
        AtonWorkflowsTest::SetUp();
        window = new FakeNewPartWindow(run);
        registry.Load(window);
        window->SetVisible(true);
        // These names act as a filter: other attributes in the answers are dropped unless the
        // setting for all fields is on.
        ASSERT_TRUE(SetPrefList(QStringLiteral("AtonFieldsToUpdate"), {QStringLiteral("Value"), QStringLiteral("Description")}));
    }
};

// One part takes two requests. The wizard answer fills list A and supplies the item code and
// version for the second request, whose answer fills list B; after that the part is made in the
// given library.
TEST_F(AtonNewPartTest, TheWizardAndItemAnswersFillBothListsAndThePartIsMade)
{
    RouteFixture(kWizard, QStringLiteral("create_component.xml"));
    RouteFixture(kItem, QStringLiteral("item_info_by_code_9.xml"));
    req().CreatePart(QStringLiteral("mylib"));
    // Read straight after the call, because this status is shown before any answer has arrived.
    EXPECT_EQ(window->statuses.first(), QStringLiteral("Waiting response from Aton...phase 1 of 5"));
    ASSERT_TRUE(Settle(2));
    EXPECT_EQ(broker.Requests().at(1), QStringLiteral("/common/portalapi?cmd=item/GetInfo&code=510-0042&ver=1&infosetid=attributes"));
    EXPECT_EQ(broker.MaxOpen(), 1);
    EXPECT_EQ(window->listA, QStringList{QStringLiteral("Value=10k")});
    EXPECT_EQ(window->listB, QStringList{QStringLiteral("Description=Resistor")});
    EXPECT_EQ(window->nPa, 1);
    EXPECT_TRUE(window->statuses.contains(QStringLiteral("Requesting Item attributes \"510-0042\"...phase 3 of 5")));
    EXPECT_EQ(window->created, QStringList{QStringLiteral("mylib")});

    // "-1" is not "all fields"; "1" is.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibUpdateAllFields"), QStringLiteral("-1")));
    req().CreatePart(QStringLiteral("mylib"));
    // Can be checked before the answers come in, since the setting is read when CreatePart starts.
    // The waits go 2, 4, 6, as each run adds two requests.
    EXPECT_FALSE(client->blnPartAllFields);
    ASSERT_TRUE(Settle(4));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibUpdateAllFields"), QStringLiteral("1")));
    req().CreatePart(QStringLiteral("mylib"));
    ASSERT_TRUE(Settle(6));
    EXPECT_TRUE(client->blnPartAllFields);
    // Tolerance is not in the list of fields to update, so it appears only now that all fields are
    // taken.
    EXPECT_EQ(window->listA, (QStringList{QStringLiteral("Value=10k"), QStringLiteral("Tolerance=1%")}));
}

// An expected text starting with "box:" stands for a message box, other texts for the last status.
// The prefix belongs to this test and is cut off before the comparison.
TEST_F(AtonNewPartTest, WizardAnswersThatBringNoItemStopThePhases)
{
    BrokerRoute& wizard = Route(kWizard, QByteArray());
    const QList<QPair<QByteArray, QString>> cases{
        {Answer({}), QStringLiteral("box:No response from Aton, check if broker is running.")},
        {Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}), QStringLiteral("Cancelled in Aton...")},
        {Answer({{QStringLiteral("response_code"), QStringLiteral("5")}}), QStringLiteral("box:No item created in Aton, response code: 5.")},
    };
    for (int i = 0; i < cases.size(); ++i) {
        wizard.body = cases.at(i).first;
        const QString expected = cases.at(i).second;
        // A box has to be registered before CreatePart runs, whereas a status can only be checked
        // once the answer has been handled.
        if (expected.startsWith(QStringLiteral("box:")))
            boxes.Expect(MsgAnswer::OK, expected.mid(4));
        req().CreatePart(QStringLiteral("lib"));
        // One request per case, because the item request is not sent when the wizard brings no
        // item.
        ASSERT_TRUE(Settle(i + 1));
        if (!expected.startsWith(QStringLiteral("box:")))
            EXPECT_EQ(window->statuses.last(), expected);
    }
    EXPECT_EQ(broker.Requests().size(), cases.size());
    EXPECT_TRUE(window->created.isEmpty());
    EXPECT_EQ(boxes.Pending(), 0);
}

// A message in the item answer is shown and ends the run before a part is made. An item answer
// without attributes is no failure: list B takes over the records of list A and the part is made.
TEST_F(AtonNewPartTest, AnItemMessageStopsAndAnItemWithoutAttributesGivesListBTheRecordsOfListA)
{
    RouteFixture(kWizard, QStringLiteral("create_component.xml"));
    BrokerRoute& item = Route(kItem, Answer({{QStringLiteral("message"), QStringLiteral("Item locked")},
                                             {QStringLiteral("code"), QStringLiteral("3")}}));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Item locked"));
    req().CreatePart(QStringLiteral("lib"));
    ASSERT_TRUE(Settle(2));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Return message from Aton:"));
    EXPECT_TRUE(window->created.isEmpty());

    // The route's answer is exchanged through the reference, so the same request now succeeds. The
    // wizard is asked again as well, which brings the total to four.
    item.body = Answer({{QStringLiteral("code"), QStringLiteral("2")}});
    req().CreatePart(QStringLiteral("lib"));
    ASSERT_TRUE(Settle(4));
    EXPECT_EQ(window->listB, window->listA);
    // A single entry after two runs confirms that the first one made no part.
    EXPECT_EQ(window->created, QStringList{QStringLiteral("lib")});
}

} // namespace
} // namespace korvane::test
