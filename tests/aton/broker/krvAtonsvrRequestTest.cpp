// The broker client against the test broker: the URL on the wire, the status texts, replacement
// of a pending request, release, failed loads, the dispatch table and the time-out.

#include "AtonBrokerFixture.h"

#include "aton/broker/BrokerOneShotGet.h"

#include <QElapsedTimer>

namespace korvane::test {
namespace {

// The path is C:\a b{c}% in encoded form. Each escape in it stands for a reserved or unsafe
// character, so the network layer leaves it alone and the same text can be compared on the wire.
const QString kRegisterTarget =
    QStringLiteral("/common/wizard?wizard_name=register_ecad_document&cad_name=PADS&doc_path=C%3A%5Ca%20b%7Bc%7D%25");

TEST_F(AtonBrokerTest, RequestReachesTheBrokerAsBuiltAndShowsItsStatusOnlyOnAVisibleTarget)
{
    // One window is visible and the other is loaded but hidden, which lets the status target and
    // the visibility be told apart.
    auto* doc = LoadWindow<FakeAtonDocWindow>(true);
    auto* part = LoadWindow<FakeAtonNewPartWindow>(false);
    AddFixtureRoute(broker, kRegisterTarget, QStringLiteral("answers/register_wizard.xml"));
    Record(QStringLiteral("RegisterDoc"));
    krvAtonsvr* client = run.NewAtonClient();
    client->strAtonStatSub = QStringLiteral("Step1");

    Send(*client, QStringLiteral("RegisterDoc"), kRegisterTarget, AtonStatusDocWindow);
    // The waiting text is set inside Send, before any event is processed.
    EXPECT_EQ(doc->statuses, QStringList{QStringLiteral("Waiting response from Aton...")});
    ASSERT_TRUE(WaitFor([&] { return !handled.isEmpty(); }, 5000));

    EXPECT_EQ(broker.Requests(), QStringList{kRegisterTarget});
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled.at(0).responseCode, QStringLiteral("2"));
    EXPECT_FALSE(handled.at(0).parseError);
    // The kind and the sub-step are still in place after the answer, so code that runs later can
    // read which request it belonged to.
    EXPECT_EQ(client->AtonStat, QStringLiteral("RegisterDoc"));
    EXPECT_EQ(client->strAtonStatSub, QStringLiteral("Step1"));
    EXPECT_EQ(doc->statuses.last(), QStringLiteral("Response received from Aton, processing..."));

    // The new-part window is loaded but hidden: target 2 shows nothing there.
    Send(*client, QStringLiteral("RegisterDoc"), kRegisterTarget, AtonStatusNewPartWindow);
    EXPECT_TRUE(part->statuses.isEmpty());
    part->Show();
    // The request just above has had no chance to be answered, so this one takes its place. That
    // is why the count below is awaited at 2 and not at 3.
    Send(*client, QStringLiteral("RegisterDoc"), kRegisterTarget, AtonStatusNewPartWindow);
    EXPECT_EQ(part->statuses, QStringList{QStringLiteral("Waiting response from Aton...")});
    ASSERT_TRUE(WaitFor([&] { return handled.size() == 2; }, 5000));
}

// The network layer sends a percent-encoded unreserved character (letters, digits, ".", "-", "_",
// "~") as the character itself, which RFC 3986 makes the same URL; everything else goes as built.
TEST_F(AtonBrokerTest, EncodedUnreservedCharactersGoOutAsThemselves)
{
    // No route is set up for the target. Only what arrives at the broker matters here, and the
    // handler is called whatever the broker says.
    Record(QStringLiteral("OpenDoc"));
    krvAtonsvr* client = run.NewAtonClient();
    const QString target = QStringLiteral("/common/search?doc_path=") + client->URLEncode(QStringLiteral("C:\\a b.sch~-_"));
    // Pins the URL as the client builds it, still fully encoded, so the difference seen at the
    // broker must arise later. There %2E, %7E, %2D and %5F have turned into ".", "~", "-" and "_",
    // while %3A, %5C and %20 are unchanged.
    ASSERT_EQ(target, QStringLiteral("/common/search?doc_path=C%3A%5Ca%20b%2Esch%7E%2D%5F"));
    Send(*client, QStringLiteral("OpenDoc"), target);
    ASSERT_TRUE(WaitFor([&] { return !handled.isEmpty(); }, 5000));
    EXPECT_EQ(broker.Requests(), QStringList{QStringLiteral("/common/search?doc_path=C%3A%5Ca%20b.sch~-_")});
}

TEST_F(AtonBrokerTest, StatusForAWindowThatIsNotLoadedNeverLoadsIt)
{
    AddFixtureRoute(broker, QStringLiteral("/x"), QStringLiteral("answers/register_wizard.xml"));
    krvAtonsvr* client = run.NewAtonClient();
    // "OpenMain" also sets a text of its own in the document window when its answer comes, so this
    // kind tries both ways of reaching a window that is not loaded.
    Send(*client, QStringLiteral("OpenMain"), QStringLiteral("/x"), AtonStatusDocWindow);
    ASSERT_TRUE(WaitFor([&] { return !client->IsPending(); }, 5000));
    EXPECT_EQ(registry.Find(kAtonDocWindowName), nullptr);
    EXPECT_TRUE(registry.Forms().isEmpty());
}

TEST_F(AtonBrokerTest, ASecondRequestReplacesThePendingOneAndOnlyItsAnswerIsDispatched)
{
    BrokerRoute slow;
    slow.target = QStringLiteral("/register");
    slow.body = ReadAtonFixture(QStringLiteral("answers/register_wizard.xml"));
    // Long enough for the second request to overtake the first.
    slow.delayMs = 400;
    broker.AddRoute(slow);
    AddFixtureRoute(broker, QStringLiteral("/open"), QStringLiteral("answers/search_wizard_sch.xml"));
    Record(QStringLiteral("RegisterDoc"));
    Record(QStringLiteral("OpenDoc"));
    krvAtonsvr* client = run.NewAtonClient();
    QStringList dispatched;
    QObject::connect(client, &krvAtonsvr::answerDispatched, [&](const QString& kind) { dispatched.append(kind); });

    Send(*client, QStringLiteral("RegisterDoc"), QStringLiteral("/register"));
    // The first request must have reached the broker before it is replaced. Replaced earlier, it
    // might never leave, and the list of requests below would hold one entry.
    ASSERT_TRUE(WaitFor([&] { return broker.Requests().size() == 1; }, 5000));
    Send(*client, QStringLiteral("OpenDoc"), QStringLiteral("/open"));
    ASSERT_TRUE(WaitFor([&] { return !dispatched.isEmpty(); }, 5000));
    // The delayed first answer comes and goes without reaching anyone.
    ASSERT_TRUE(WaitFor([&] { return broker.Answered() == 2; }, 5000));
    // Gives a wrongly kept answer time to come through the event loop. Without it the checks for a
    // single dispatch could pass too early.
    Pump(100);

    EXPECT_EQ(broker.Requests(), (QStringList{QStringLiteral("/register"), QStringLiteral("/open")}));
    // Both requests were open at the broker at the same time, so the second did not queue behind
    // the first.
    EXPECT_EQ(broker.MaxOpen(), 2);
    EXPECT_EQ(dispatched, QStringList{QStringLiteral("OpenDoc")});
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled.at(0).kind, QStringLiteral("OpenDoc"));
}

TEST_F(AtonBrokerTest, ReleasingTheClientWhileARequestIsPendingDropsItsAnswer)
{
    AddFixtureRoute(broker, QStringLiteral("/register"), QStringLiteral("answers/register_wizard.xml"), 200);
    Record(QStringLiteral("RegisterDoc"));
    Send(*run.NewAtonClient(), QStringLiteral("RegisterDoc"), QStringLiteral("/register"));
    // Releases the client only once the broker has the request, so that there is an answer on its
    // way to be dropped.
    ASSERT_TRUE(WaitFor([&] { return broker.Requests().size() == 1; }, 5000));
    run.ReleaseAtonClient();
    EXPECT_FALSE(run.IsAtonClientAlive());
    ASSERT_TRUE(WaitFor([&] { return broker.Answered() == 1; }, 5000));
    Pump(100);
    EXPECT_TRUE(handled.isEmpty());

    // EnsureAtonClient makes a new one.
    EXPECT_NE(run.EnsureAtonClient(), nullptr);
    EXPECT_TRUE(run.IsAtonClientAlive());
}

TEST_F(AtonBrokerTest, ACreateRequestClosedWithoutAnAnswerIsNeverSentAgain)
{
    // HTTP software may repeat a GET by itself when a connection closes unanswered. For this
    // target a repeat would ask for a second component, so exactly one request may be seen.
    const QString create = QStringLiteral("/common/wizard?wizard_name=create_ecad_component&cad_name=PADS");
    BrokerRoute route;
    route.target = create;
    route.kind = BrokerAnswer::CloseWithoutAnswer;
    broker.AddRoute(route);
    QList<AtonAnswer> answers;
    run.RegisterAnswerHandler(QStringLiteral("CreatePart"), [&](krvAtonsvr&, const AtonAnswer& answer) {
        answers.append(answer);
        return false;
    });
    krvAtonsvr* client = run.NewAtonClient();
    // The handler is chosen by AtonStat, so the kind has to be set before the request goes out.
    client->AtonStat = QStringLiteral("CreatePart");
    client->SendBrokerRequest(broker.BaseURL() + create, 0);
    ASSERT_TRUE(WaitFor([&] { return !answers.isEmpty(); }, 5000));
    Pump(300); // time for a second request, were one sent
    EXPECT_EQ(broker.Requests(), QStringList{create});
    ASSERT_EQ(answers.size(), 1);
    // A connection that closes without an answer is reported to the handler as a failure with a
    // text of its own, so the caller is not left waiting.
    EXPECT_TRUE(answers.at(0).parseError);
    EXPECT_EQ(answers.at(0).parseErrorText, QStringLiteral("the broker closed the connection without answering"));
    EXPECT_FALSE(client->IsPending());

    // The same connection of its own carries an ordinary answer and an error status.
    AddFixtureRoute(broker, QStringLiteral("/common/wizard?wizard_name=register_ecad_document"),
                    QStringLiteral("answers/register_wizard.xml"));
    // AtonStat still says "CreatePart", so the same handler collects this answer and the next.
    client->SendBrokerRequest(broker.BaseURL() + QStringLiteral("/common/wizard?wizard_name=register_ecad_document"), 0);
    ASSERT_TRUE(WaitFor([&] { return answers.size() == 2; }, 5000));
    EXPECT_FALSE(answers.at(1).parseError);
    EXPECT_EQ(GetElementText(answers.at(1).documentElement(), QStringLiteral("response_code")), QStringLiteral("2"));
    BrokerRoute failing;
    failing.target = QStringLiteral("/common/wizard?wizard_name=x");
    failing.kind = BrokerAnswer::Http500;
    // The body is the same fixture that loaded without error above. The status alone makes this a
    // failed load.
    failing.body = ReadAtonFixture(QStringLiteral("answers/register_wizard.xml"));
    broker.AddRoute(failing);
    client->SendBrokerRequest(broker.BaseURL() + failing.target, 0);
    ASSERT_TRUE(WaitFor([&] { return answers.size() == 3; }, 5000));
    EXPECT_TRUE(answers.at(2).parseError);
    EXPECT_EQ(answers.at(2).parseErrorText, QStringLiteral("HTTP status 500 Internal Server Error"));
}

TEST_F(AtonBrokerTest, TheAnswerReaderOfTheOwnConnectionJoinsChunksAndRefusesCutOffAnswers)
{
    int status = 0;
    QString reason, error;
    QByteArray body;
    // The two chunks of 3 and 4 bytes split the text after "<a>", and the chunk of size 0 ends it.
    // The sizes and line ends between the chunks must not show up in the body.
    ASSERT_TRUE(BrokerOneShotGet::ParseAnswer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                              "3\r\n<a>\r\n4\r\n</a>\r\n0\r\n\r\n",
                                              status, reason, body, error));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(reason, QStringLiteral("OK"));
    EXPECT_EQ(body, QByteArray("<a></a>"));
    // Only bytes after the empty line count against the announced length: "ab" completes a length
    // of 2 and falls short of 3.
    EXPECT_TRUE(BrokerOneShotGet::AnswerComplete("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab"));
    EXPECT_FALSE(BrokerOneShotGet::AnswerComplete("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nab"));
    // An answer cut off by a closed connection must fail here, as half a document could otherwise
    // be taken for the whole.
    EXPECT_FALSE(BrokerOneShotGet::ParseAnswer("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nab", status, reason, body, error));
    EXPECT_FALSE(BrokerOneShotGet::ParseAnswer("garbage", status, reason, body, error));
    // Text without a status line leaves 0 behind, so the 200 of the first parse is not carried
    // over.
    EXPECT_EQ(status, 0);
}

TEST_F(AtonBrokerTest, EveryFailedLoadReachesThePendingHandlerOnceWithAnEmptyDocument)
{
    BrokerRoute route;
    route.target = QStringLiteral("/500");
    route.kind = BrokerAnswer::Http500;
    // The same fixture loads without error elsewhere in these tests, so a failure here comes from
    // the HTTP status and not from the text.
    route.body = ReadAtonFixture(QStringLiteral("answers/register_wizard.xml"));
    broker.AddRoute(route);
    route.target = QStringLiteral("/notxml");
    route.kind = BrokerAnswer::NotXml;
    broker.AddRoute(route);
    route.target = QStringLiteral("/closed");
    route.kind = BrokerAnswer::CloseWithoutAnswer;
    broker.AddRoute(route);
    AddFixtureRoute(broker, QStringLiteral("/malformed"), QStringLiteral("answers/not_wellformed.xml"));
    AddFixtureRoute(broker, QStringLiteral("/doctype"), QStringLiteral("answers/doctype.xml"));
    // Nothing accepts connections on this port, which gives a failure before any HTTP is spoken.
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(TestBroker::RefusingPort());

    struct Case {
        const char* name;
        QString url;
    } cases[] = {
        {"refused connection", refused + QStringLiteral("/x")},
        {"HTTP 500", broker.BaseURL() + QStringLiteral("/500")},
        {"not XML", broker.BaseURL() + QStringLiteral("/notxml")},
        {"closed without answer", broker.BaseURL() + QStringLiteral("/closed")},
        {"not well-formed", broker.BaseURL() + QStringLiteral("/malformed")},
        {"document type declaration", broker.BaseURL() + QStringLiteral("/doctype")},
    };
    krvAtonsvr* client = run.NewAtonClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        QList<AtonAnswer> answers;
        // Registered anew in each pass, because the handler refers to the answer list of that
        // pass, which is gone when the pass ends.
        run.RegisterAnswerHandler(QStringLiteral("CreatePart"), [&](krvAtonsvr&, const AtonAnswer& answer) {
            answers.append(answer);
            return false;
        });
        client->AtonStat = QStringLiteral("CreatePart");
        client->SendBrokerRequest(c.url, 0);
        ASSERT_TRUE(WaitFor([&] { return !answers.isEmpty(); }, 5000));
        // Leaves room for a second dispatch of the same failure, which the count below would then
        // show.
        Pump(50);
        ASSERT_EQ(answers.size(), 1);
        const AtonAnswer& answer = answers.at(0);
        EXPECT_TRUE(answer.parseError);
        // A handler may go on to read a failed answer without checking first. The readers have to
        // cope with the empty document and give empty text, false or zero.
        EXPECT_EQ(GetElementText(answer.documentElement(), QStringLiteral("response_code")), QString());
        EXPECT_EQ(GetDocPathFrElement(answer.documentElement(), QStringLiteral("document_path")), QString());
        QStringList fields{QStringLiteral("Title")};
        QList<NameValueRec> attrs;
        // On failure the picker leaves the caller's value as it was, so a default set beforehand
        // survives.
        QString value = QStringLiteral("kept");
        EXPECT_FALSE(PickSingleAttribute(answer, QStringLiteral("library_path"), value, QStringLiteral("attributes")));
        EXPECT_EQ(value, QStringLiteral("kept"));
        EXPECT_EQ(PickTechnicalAttributesN(answer, fields, true, attrs), 0);
        EXPECT_EQ(PickTechnicalAttributesDocN2(answer, fields, true, attrs), 0);
        EXPECT_EQ(PickDocItemAttributesN(answer, fields, true, attrs), 0);
        EXPECT_EQ(PickTechnicalAttributesDoc3N(answer, attrs), 0);
        // One list went through all four readers, so none of them may have added even a partial
        // record.
        EXPECT_TRUE(attrs.isEmpty());
    }
}

TEST_F(AtonBrokerTest, DispatchTableOfTheBuiltInKinds)
{
    auto* doc = LoadWindow<FakeAtonDocWindow>(true);
    AddFixtureRoute(broker, QStringLiteral("/a"), QStringLiteral("answers/register_wizard.xml"));
    krvAtonsvr* client = run.NewAtonClient();
    // Gives the texts that one answer of this kind leaves in the document window. Send gets no
    // status target here, so the lists below hold no waiting text from the request itself. The
    // wait uses EXPECT because ASSERT cannot be used in a lambda that returns a value.
    const auto answerOf = [&](const QString& kind) {
        doc->statuses.clear();
        Send(*client, kind, QStringLiteral("/a"));
        EXPECT_TRUE(WaitFor([&] { return !client->IsPending(); }, 5000)) << kind.toStdString();
        return doc->statuses;
    };
    const QString received = QStringLiteral("Response received from Aton, processing...");

    // A kind without a text of its own and an unknown kind behave alike: the general text appears
    // and nothing follows.
    EXPECT_EQ(answerOf(QStringLiteral("GetLib")), QStringList{received});
    EXPECT_EQ(answerOf(QStringLiteral("NoSuchKind")), QStringList{received});
    // The order matters: the general text comes first and the kind's own text replaces it in the
    // window.
    EXPECT_EQ(answerOf(QStringLiteral("OpenMain")), (QStringList{received, QStringLiteral("Request sent.")}));
    EXPECT_EQ(answerOf(QStringLiteral("LoadPDF")),
              (QStringList{received, QStringLiteral("Waiting response from Aton for pdf...")}));
    EXPECT_EQ(answerOf(QStringLiteral("LoadAsciiZip")),
              (QStringList{received, QStringLiteral("Waiting response from Aton for ascii zip...")}));

    // Hidden but loaded: only "OpenMain" still sets its text.
    doc->Hide();
    EXPECT_EQ(answerOf(QStringLiteral("OpenMain")), QStringList{QStringLiteral("Request sent.")});
    EXPECT_TRUE(answerOf(QStringLiteral("LoadPDF")).isEmpty());
    EXPECT_TRUE(answerOf(QStringLiteral("LoadAsciiZip")).isEmpty());
    EXPECT_EQ(main.exits, 0);
    // Only the document window loaded by the test is registered, so no kind opened another one.
    EXPECT_EQ(registry.Forms().size(), 1);
}

// A load that failed (the connection refused, an HTTP error) never reads "Response received from
// Aton, processing..." in the document window, nor the texts of an answer that came: the status
// says the failure, whatever the kind of the request.
TEST_F(AtonBrokerTest, AFailedLoadIsSaidInTheStatusNotAnAnswerReceived)
{
    auto* doc = LoadWindow<FakeAtonDocWindow>(true);
    BrokerRoute route;
    route.target = QStringLiteral("/500");
    route.kind = BrokerAnswer::Http500;
    broker.AddRoute(route);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(TestBroker::RefusingPort());
    krvAtonsvr* client = run.NewAtonClient();
    // Both ways of failing are crossed with kinds that have a text of their own and kinds that do
    // not, ten requests in all. The failure must win over each of those texts.
    for (const QString& url : {refused, broker.BaseURL() + QStringLiteral("/500")}) {
        for (const char* kind : {"GetLib", "NoSuchKind", "OpenMain", "LoadPDF", "LoadAsciiZip"}) {
            SCOPED_TRACE(std::string(kind) + " " + url.toStdString());
            doc->statuses.clear();
            client->AtonStat = QString::fromLatin1(kind);
            client->SendBrokerRequest(url, AtonStatusDocWindow);
            ASSERT_TRUE(WaitFor([&] { return !client->IsPending(); }, 5000));
            // A text may still be set just after the request stops pending, and it would replace
            // the failure as the last one.
            Pump(20);
            ASSERT_FALSE(doc->statuses.isEmpty());
            // Only the last text is compared, since this request names the document window as its
            // target and other texts may come before the failure.
            EXPECT_TRUE(doc->statuses.last().startsWith(QStringLiteral("Aton broker failure: ")))
                << doc->statuses.last().toStdString();
            EXPECT_FALSE(doc->statuses.contains(QStringLiteral("Response received from Aton, processing...")));
            EXPECT_FALSE(doc->statuses.contains(QStringLiteral("Request sent.")));
        }
    }
    // The last request of the loops went to the address that answers 500, so the code must appear
    // in what the user reads.
    EXPECT_TRUE(doc->statuses.last().contains(QStringLiteral("500")));
}

TEST_F(AtonBrokerTest, ATrueBomLoadAnswerEndsACommandLineRunOnly)
{
    AddFixtureRoute(broker, QStringLiteral("/bom"), QStringLiteral("answers/bom_2.xml"));
    // The run ends only when both hold: it was started from the command line and the handler
    // returned true. Each of the other two cases takes one of these away.
    struct Case {
        bool cmdLineRun;
        bool result;
        int exits;
    } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command line " << c.cmdLineRun << ", result " << c.result);
        // The exit counter is shared by all passes and is set back so that each case counts only
        // its own.
        main.exits = 0;
        CurrentRun().blnCmdLineRun = c.cmdLineRun;
        handled.clear();
        Record(QStringLiteral("LoadBomCommand"), c.result);
        krvAtonsvr* client = run.NewAtonClient();
        Send(*client, QStringLiteral("LoadBomCommand"), QStringLiteral("/bom"));
        ASSERT_TRUE(WaitFor([&] { return !handled.isEmpty(); }, 5000));
        EXPECT_EQ(main.exits, c.exits);
    }
}

// Sets the time-out to two seconds and adds a route that takes a request and never answers, so
// that only the time-out can end it. The base class is set up first.
class AtonBrokerTimeoutTest : public AtonBrokerTest {
protected:
    void SetUp() override
    {
        AtonBrokerTest::SetUp();
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerTimeout"), QStringLiteral("2")));
        BrokerRoute silent;
        silent.target = QStringLiteral("/silent?x=1");
        silent.kind = BrokerAnswer::NeverAnswer;
        broker.AddRoute(silent);
    }
};

TEST_F(AtonBrokerTimeoutTest, ARequestWithoutAnswerIsCancelledWithOneBoxAndReachesItsHandlerOnce)
{
    Record(QStringLiteral("ReleaseDoc"));
    // With this flag the run ends once after the time-out is handled. The late-answer test below
    // leaves it alone and sees no exit.
    CurrentRun().blnEndWhenDone = true;
    // Scripted before the request, because the box opens out of the event loop while the test
    // waits. Only the beginning of the text is given here; the whole text with address and seconds
    // is compared further down.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No answer from the Aton broker at "));
    krvAtonsvr* client = run.NewAtonClient();
    QElapsedTimer clock;
    clock.start();
    Send(*client, QStringLiteral("ReleaseDoc"), QStringLiteral("/silent?x=1"));
    ASSERT_TRUE(WaitFor([&] { return !handled.isEmpty(); }, 10000));
    const qint64 waited = clock.elapsed();
    // A coarse Qt timer may fire up to five percent early, which for 2000 milliseconds is 1900.
    EXPECT_GE(waited, 1900);
    // Ending the run may come a turn of the event loop after the handler.
    WaitFor([&] { return main.exits == 1; }, 5000);
    // A second box, dispatch or exit would have time to show up before the counts are taken.
    Pump(200);

    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No answer from the Aton broker at ") + broker.BaseURL() +
                                     QStringLiteral("/silent?x=1 within 2 seconds. The request was cancelled."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Aton broker time-out"));
    ASSERT_EQ(handled.size(), 1);
    // The time-out reaches the handler in the same form as a failed load, so a handler needs no
    // case of its own for it.
    EXPECT_TRUE(handled.at(0).parseError);
    EXPECT_FALSE(client->IsPending());
    EXPECT_EQ(main.exits, 1);
}

TEST_F(AtonBrokerTimeoutTest, AnAnswerWithinTheTimeOutIsDispatchedNormally)
{
    // Well within the two seconds, so a busy machine still answers in time.
    AddFixtureRoute(broker, QStringLiteral("/slow"), QStringLiteral("answers/register_wizard.xml"), 300);
    Record(QStringLiteral("RegisterDoc"));
    krvAtonsvr* client = run.NewAtonClient();
    Send(*client, QStringLiteral("RegisterDoc"), QStringLiteral("/slow"));
    ASSERT_TRUE(WaitFor([&] { return !handled.isEmpty(); }, 5000));
    Pump(1500);
    ASSERT_EQ(handled.size(), 1);
    EXPECT_FALSE(handled.at(0).parseError);
    EXPECT_EQ(handled.at(0).responseCode, QStringLiteral("2"));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(main.exits, 0);
}

TEST_F(AtonBrokerTimeoutTest, ALateAnswerAfterTheTimeOutIsNeverDispatched)
{
    // The time-out strikes after about 2000 milliseconds and the answer follows some 600 later,
    // when the request has already been reported as failed.
    AddFixtureRoute(broker, QStringLiteral("/late"), QStringLiteral("answers/register_wizard.xml"), 2600);
    Record(QStringLiteral("RegisterDoc"));
    boxes.AnswerAll(MsgAnswer::OK);
    krvAtonsvr* client = run.NewAtonClient();
    Send(*client, QStringLiteral("RegisterDoc"), QStringLiteral("/late"));
    ASSERT_TRUE(WaitFor([&] { return !handled.isEmpty(); }, 5000));
    // The broker has to have sent the late answer before its absence means anything; the short
    // pump after it lets the answer arrive.
    ASSERT_TRUE(WaitFor([&] { return broker.Answered() == 1; }, 5000));
    Pump(100);
    ASSERT_EQ(handled.size(), 1);
    EXPECT_TRUE(handled.at(0).parseError);
    EXPECT_EQ(boxes.Count(), 1);
    // An interactive run stays.
    EXPECT_EQ(main.exits, 0);
}

// A box that runs a step of the test while it is open, as a modal box lets the user act.
class ActingBox : public IMessageBox {
public:
    // Takes the place of the current message box service for as long as it lives and puts the
    // earlier one back when it goes. The step is stored before the box is installed, because
    // members are initialised in the order of their declaration, so m_previous must stay behind
    // m_act.
    explicit ActingBox(std::function<void()> act) : m_act(std::move(act)), m_previous(SetMessageBoxService(this)) {}
    ~ActingBox() override { SetMessageBoxService(m_previous); }
    MsgAnswer Show(const QString&, const QString&, MsgButtons, MsgIcon) override
    {
        ++shown;
        // Runs while the caller is still waiting for the answer of the box. The step may therefore
        // release or reuse the very client that opened it.
        m_act();
        return MsgAnswer::OK;
    }
    int shown = 0;

private:
    std::function<void()> m_act;
    IMessageBox* m_previous;
};

TEST_F(AtonBrokerTimeoutTest, WhatHappensWhileTheTimeOutBoxIsOpenWins)
{
    AddFixtureRoute(broker, QStringLiteral("/open"), QStringLiteral("answers/search_wizard_sch.xml"));
    Record(QStringLiteral("ReleaseDoc"));
    Record(QStringLiteral("OpenDoc"));
    // Would end the run after an ordinary time-out, so the zero exits below show that what
    // happened during the box took precedence.
    CurrentRun().blnEndWhenDone = true;

    // Released while the box is open: nothing is dispatched and the run goes on.
    {
        // The client is let go in the middle of its own time-out handling. Once the box returns,
        // that handling must not touch the client again or call the handler.
        ActingBox box([&] { run.ReleaseAtonClient(); });
        Send(*run.NewAtonClient(), QStringLiteral("ReleaseDoc"), QStringLiteral("/silent?x=1"));
        ASSERT_TRUE(WaitFor([&] { return box.shown == 1; }, 10000));
        Pump(100);
        EXPECT_TRUE(handled.isEmpty());
        EXPECT_EQ(main.exits, 0);
    }
    // Another request sent while the box is open: only its own answer is handled.
    {
        krvAtonsvr* client = run.NewAtonClient();
        // The step sends on the same client, so "OpenDoc" becomes its current request before the
        // box closes. The timed-out "ReleaseDoc" then no longer counts: it is not dispatched and
        // does not end the run.
        ActingBox box([&] { Send(*client, QStringLiteral("OpenDoc"), QStringLiteral("/open")); });
        Send(*client, QStringLiteral("ReleaseDoc"), QStringLiteral("/silent?x=1"));
        ASSERT_TRUE(WaitFor([&] { return !handled.isEmpty(); }, 10000));
        Pump(100);
        // Exactly one answer after the pump: the new one, and no failure for the old request
        // behind it.
        ASSERT_EQ(handled.size(), 1);
        EXPECT_EQ(handled.at(0).kind, QStringLiteral("OpenDoc"));
        EXPECT_FALSE(handled.at(0).parseError);
        EXPECT_EQ(main.exits, 0);
    }
}

TEST_F(AtonBrokerTest, TheTimeOutPreferenceFallsBackTo300Seconds)
{
    // Only a whole number above zero counts, with blanks around it ignored; "2.5" is refused
    // rather than rounded. The limit is 86400 seconds, or 86400000 milliseconds, while 3000000
    // seconds would be 3000000000 and beyond a 32-bit int. The last value does not even fit such
    // an int as seconds, yet it counts as too long and not as invalid.
    const struct {
        const char* value;
        int seconds;
    } cases[] = {{"", 300}, {"abc", 300}, {"0", 300}, {"-5", 300}, {"2.5", 300}, {"2", 2}, {" 45 ", 45},
                 // Beyond a day the time-out is cut to a day: the timer's milliseconds must not overflow.
                 {"86400", 86400}, {"3000000", 86400}, {"99999999999", 86400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerTimeout"), QString::fromLatin1(c.value)));
        EXPECT_EQ(krvAtonsvr::BrokerTimeoutSeconds(), c.seconds);
    }
}

TEST_F(AtonBrokerTest, BaseAddressComesFromTheRunThenThePreferenceThenTheConstant)
{
    krvAtonsvr* client = run.NewAtonClient();
    EXPECT_EQ(client->BaseURL(), broker.BaseURL());
    // The address is looked up at each call, so the client made earlier follows the change at
    // once.
    CurrentRun().strAtonBaseURL = QStringLiteral("http://127.0.0.1:9");
    EXPECT_EQ(client->BaseURL(), QStringLiteral("http://127.0.0.1:9"));
    CurrentRun().strAtonBaseURL.clear();
    // With the run's address cleared and the preference empty, only the built-in constant is left.
    // An empty preference therefore counts as not set.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerIPPort"), QString()));
    EXPECT_EQ(client->BaseURL(), QStringLiteral("http://127.0.0.1:4002"));
}

} // namespace
} // namespace korvane::test
