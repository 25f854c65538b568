// The register and search chains against the test broker and the simulated PADS session: one
// request at a time in order, the status texts, what lands in the design and where a chain ends.

#include "AtonWorkflowsFixture.h"

namespace korvane::test {
namespace {

// Regular expressions for the request targets the broker sees, so the literal question mark is
// escaped. The three GetInfo patterns end in $ and match one exact target each; this one stays
// open because parameters such as source_path follow the wizard name, and tests append more
// pattern text to it.
const QString kWizard = QStringLiteral("^/common/wizard\\?wizard_name=register_ecad_document");
const QString kTech = QStringLiteral("^/common/portalapi\\?cmd=item/GetInfo&id=I-1&infosetid=attributes$");
const QString kOther = QStringLiteral("^/common/portalapi\\?cmd=item/GetInfo&id=I-1&infosetid=full$");
const QString kDoc = QStringLiteral("^/common/portalapi\\?cmd=document/GetInfo&id=D-9&infosetid=full$");

// Holds the canned answers for a registration: the wizard's own answer, then the three attribute
// steps. The ids in the wizard answer, I-1 and D-9, are the ones kTech, kOther and kDoc ask for,
// so changing an id in one place without the other leaves the later requests without a matching
// route.
class AtonRegisterTest : public AtonWorkflowsTest {
protected:
    void SetUp() override
    {
        AtonWorkflowsTest::SetUp();
        // Only these three names are on the list of attributes to write. The answers also carry
        // Colour and Designer, which lets the tests tell the list's effect from that of
        // AtonDesignAllFields.
        ASSERT_TRUE(SetPrefList(QStringLiteral("AtonDesFieldsToUpdate"),
                                {QStringLiteral("Title"), QStringLiteral("Owner"), QStringLiteral("Approved")}));
    }
    // The register wizard's answer for the design, with its own attribute children.
    QByteArray Wizard(const QString& design, const QString& attributes) const
    {
        // The attributes text goes between the tags as it stands, so a caller must pass
        // well-formed XML and escape values itself, as the first test does for a path containing
        // an ampersand.
        return Answer({{QStringLiteral("response_code"), QStringLiteral("2")},
                       {QStringLiteral("doc_id"), QStringLiteral("D-9")},
                       {QStringLiteral("document_path"), design},
                       {QStringLiteral("item_id"), QStringLiteral("I-1")},
                       {QStringLiteral("item_code"), QStringLiteral("400-1")},
                       {QStringLiteral("item_ver"), QStringLiteral("3")}},
                      QStringLiteral("<attributes>") + attributes + QStringLiteral("</attributes>"));
    }
    // Answers the three requests that follow a wizard or search answer. The fixtures hold later
    // values for fields the wizard also sends, for example Title "Amplifier board", so the final
    // field value shows which step wrote last.
    void RouteAttributeSteps()
    {
        RouteFixture(kTech, QStringLiteral("item_info_attributes.xml"));
        RouteFixture(kOther, QStringLiteral("item_info_full.xml"));
        RouteFixture(kDoc, QStringLiteral("doc_info_full.xml"));
    }
};

TEST_F(AtonRegisterTest, LogicRegisterRunsTheFourRequestsInTurnAndWritesTheAdmittedFields)
{
    FakeDocWindow* window = LoadDocWindow();
    // The space, ampersand and hash in the name would each break an unencoded URL, and the
    // ampersand would also break unescaped XML. The path must survive both the request and the
    // answer.
    const QString design = StartLogic(QStringLiteral("amp & board #1.sch"));
    Route(kWizard, Wizard(design, QStringLiteral("<Title>Early title</Title><Colour>red</Colour><document_path>") +
                                      design.toHtmlEscaped() + QStringLiteral("</document_path>")));
    RouteAttributeSteps();

    req().RegisterPadsDocument(1);
    ASSERT_TRUE(Settle(4));

    ASSERT_EQ(broker.Requests().size(), 4);
    // QueryValue must give back the exact path; a hash or ampersand left bare in the URL would cut
    // source_path short.
    EXPECT_EQ(QueryValue(broker.Requests().at(0), QStringLiteral("source_path")), design);
    EXPECT_TRUE(broker.Requests().at(0).startsWith(
        QStringLiteral("/common/wizard?wizard_name=register_ecad_document&show_warning=false&cad_name=PADS&source_path=")));
    EXPECT_TRUE(QRegularExpression(kTech).match(broker.Requests().at(1)).hasMatch());
    EXPECT_TRUE(QRegularExpression(kOther).match(broker.Requests().at(2)).hasMatch());
    EXPECT_TRUE(QRegularExpression(kDoc).match(broker.Requests().at(3)).hasMatch());
    EXPECT_EQ(broker.MaxOpen(), 1);

    const QStringList steps{QStringLiteral("Requesting technical attributes (1 of 3)"),
                            QStringLiteral("Requesting other attributes (2 of 3)"),
                            QStringLiteral("Requesting document item attributes (3 of 3)")};
    // Starting from -1 lets one comparison check both presence and order: indexOf gives -1 for a
    // status that was not shown, which is never greater than the last position, so a missing step
    // fails as surely as one out of turn.
    qsizetype at = -1;
    for (const QString& step : steps) {
        const qsizetype next = window->statuses.indexOf(step);
        EXPECT_GT(next, at) << step.toStdString();
        at = next;
    }
    EXPECT_EQ(window->statuses.last(), QStringLiteral("Attributes updated in current job."));
    EXPECT_EQ(window->showstatus, 1);
    EXPECT_TRUE(window->optLogic);
    EXPECT_EQ(window->txbDocID, QStringLiteral("D-9"));
    EXPECT_EQ(window->txbItemID, QStringLiteral("I-1"));
    // The window keeps the wizard's 400-1, while the item_code field in the design ends as
    // 400-1234 from a later step. The two differ on purpose in this data, which shows that they
    // are filled at different points of the chain.
    EXPECT_EQ(window->txbItemCode, QStringLiteral("400-1"));
    EXPECT_EQ(window->txbDocNm, design);

    // The later step's Title wins; listed and ID names are written, the rest is not.
    EXPECT_EQ(Field(QStringLiteral("Title")), QStringLiteral("Amplifier board"));
    EXPECT_EQ(Field(QStringLiteral("Owner")), QStringLiteral("Design"));
    EXPECT_EQ(Field(QStringLiteral("Approved")), QStringLiteral("yes"));
    EXPECT_EQ(Field(QStringLiteral("item_code")), QStringLiteral("400-1234"));
    EXPECT_EQ(Field(QStringLiteral("doc_code")), QStringLiteral("DC-77"));
    EXPECT_EQ(Field(QStringLiteral("document_path")), design);
    // The design file is writable here; the search test with a read-only file expects "readonly"
    // in the same field.
    EXPECT_EQ(Field(QStringLiteral("Status")), QStringLiteral("write"));
    EXPECT_EQ(Field(QStringLiteral("Colour")), QStringLiteral("<none>"));
    EXPECT_EQ(Field(QStringLiteral("Designer")), QStringLiteral("<none>"));
    // blnEndWhenDone is not set in this run, so finishing the chain must leave the program open.
    EXPECT_EQ(main.exits, 0);
}

TEST_F(AtonRegisterTest, AllFieldsWritesEveryNamedRecordAndEndWhenDoneEndsAHiddenRun)
{
    FakeDocWindow* window = LoadDocWindow(false);
    // With this preference on, the list from SetUp no longer limits what is written: Colour from
    // the wizard and Designer from the attribute steps, both absent in the previous test, now
    // reach the design.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonDesignAllFields"), QStringLiteral("1")));
    CurrentRun().blnEndWhenDone = true;
    const QString design = StartLogic();
    Route(kWizard, Wizard(design, QStringLiteral("<Colour>red</Colour>")));
    RouteAttributeSteps();

    req().RegisterPadsDocument(1);
    ASSERT_TRUE(Settle(4));
    EXPECT_EQ(Field(QStringLiteral("Colour")), QStringLiteral("red"));
    EXPECT_EQ(Field(QStringLiteral("Designer")), QStringLiteral("R. Brandt"));
    EXPECT_EQ(window->showstatus, 0);
    EXPECT_EQ(main.exits, 1);
}

TEST_F(AtonRegisterTest, ACancelledFailedOrEmptyWizardAnswerShowsWhyAndSendsNothingMore)
{
    // One wizard answer and the beginning of the status it must lead to. The body matters only
    // where the kind lets it through or where it must be ignored.
    struct Case {
        QByteArray body;
        BrokerAnswer kind;
        QString status;
    };
    // An answer with no response_code counts as cancelled, just like code 1. The unreadable
    // answers are given only up to the opening bracket, since the parser's own message follows it.
    const QList<Case> cases{
        {Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}), BrokerAnswer::Body, QStringLiteral("Cancelled.")},
        {QByteArray(), BrokerAnswer::Http500, QStringLiteral("Aton broker failure: HTTP status 500")},
        {Answer({}), BrokerAnswer::Body, QStringLiteral("Cancelled.")},
        {QByteArray(), BrokerAnswer::NotXml, QStringLiteral("Aton broker failure: the answer is not readable XML (")},
        // Cut off in the middle of an element.
        {Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}).left(30), BrokerAnswer::Body,
         QStringLiteral("Aton broker failure: the answer is not readable XML (")},
        // An error status whose body is a well-formed answer: the status counts, the body is not read.
        {Answer({{QStringLiteral("response_code"), QStringLiteral("2")}, {QStringLiteral("doc_id"), QStringLiteral("D-9")}}),
         BrokerAnswer::Http500, QStringLiteral("Aton broker failure: HTTP status 500")},
    };
    FakeDocWindow* window = LoadDocWindow();
    StartLogic();
    for (int i = 0; i < cases.size(); ++i) {
        // The row number ends the pattern without an anchor, so row=1 would also match row=10.
        // With the six rows 0 to 5 each target fits one route; a list of more than ten cases needs
        // a closing anchor.
        BrokerRoute route;
        route.target = QStringLiteral("^/common/wizard\\?wizard_name=register_ecad_document.*&row=") + QString::number(i);
        route.pattern = true;
        route.body = cases.at(i).body;
        route.kind = cases.at(i).kind;
        broker.AddRoute(route);
    }
    // The route of each row is told apart by a mark the broker sees after the source path.
    for (int i = 0; i < cases.size(); ++i) {
        // The request goes out directly, because RegisterPadsDocument builds its own URL and has
        // no place for the row mark. The client's state is therefore set by hand to that of a
        // waiting registration, and again for each row, so that no row depends on what the
        // previous answer left behind.
        client->AtonStat = QStringLiteral("RegisterDoc");
        client->strAtonStatSub = QStringLiteral("RegisterDocTechAttr");
        client->SendBrokerRequest(client->BaseURL() + QStringLiteral("/common/wizard?wizard_name=register_ecad_document&row=") +
                                      QString::number(i),
                                  AtonStatusDocWindow);
        // The number is the total of requests since the test began, not those of this row, hence i
        // + 1.
        ASSERT_TRUE(Settle(i + 1)) << i;
        EXPECT_TRUE(window->statuses.last().startsWith(cases.at(i).status)) << i << " " << window->statuses.last().toStdString();
        EXPECT_EQ(broker.Requests().size(), i + 1) << i;
    }
    EXPECT_FALSE(FieldNames().contains(QStringLiteral("Status")));
    // The last row sent doc_id D-9 under an HTTP error. An id kept here would mean that its body
    // had been read in spite of the status.
    EXPECT_TRUE(client->strDocID.isEmpty());
}

TEST_F(AtonRegisterTest, FailedAttributeStepsEndTheChainWithTheFailureNotWithAttributesUpdated)
{
    FakeDocWindow* window = LoadDocWindow();
    const QString design = StartLogic();
    Route(kWizard, Wizard(design, QStringLiteral("<Title>Early title</Title>")));
    // All three steps are set to fail, yet only this one may be asked for: the wizard request and
    // this one make the two requests expected below.
    Route(kTech, QByteArray(), BrokerAnswer::Http500);
    Route(kOther, QByteArray(), BrokerAnswer::Http500);
    Route(kDoc, QByteArray(), BrokerAnswer::Http500);
    req().RegisterPadsDocument(1);
    ASSERT_TRUE(Settle(2));
    // Leaves time for a further request to reach the broker; without the wait, the count could be
    // checked before a chain that wrongly went on had sent its next step.
    Pump(100);
    // The first failed step ends the chain: nothing more is asked, and the status says why.
    EXPECT_EQ(broker.Requests().size(), 2);
    EXPECT_FALSE(window->statuses.contains(QStringLiteral("Attributes updated in current job.")));
    EXPECT_TRUE(window->statuses.last().startsWith(QStringLiteral("Aton broker failure: HTTP status 500")))
        << window->statuses.last().toStdString();
    // The last status joins two parts, the broker's failure at the front and this note on the
    // design at the end, so each is checked from its own side.
    EXPECT_TRUE(window->statuses.last().endsWith(
        QStringLiteral("Attributes not updated; the fields written before this step stay in the design.")));
    // What the wizard step wrote stays; nothing of the attribute steps reached the design.
    EXPECT_EQ(Field(QStringLiteral("Title")), QStringLiteral("Early title"));
    EXPECT_EQ(Field(QStringLiteral("Owner")), QStringLiteral("<none>"));
}

TEST_F(AtonRegisterTest, ATimedOutStepEndsTheChainWithTheDesignUnchanged)
{
    // The short timeout lets the unanswered request give up well within the 5000 allowed to
    // WaitFor below.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerTimeout"), QStringLiteral("1")));
    FakeDocWindow* window = LoadDocWindow();
    const QString design = StartLogic();
    Route(kWizard, QByteArray(), BrokerAnswer::NeverAnswer);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No answer from the Aton broker"));
    req().RegisterPadsDocument(1);
    // The route never answers, so the end of the chain is recognised by its message box instead of
    // by a settled request.
    ASSERT_TRUE(WaitFor([&] { return boxes.Count() == 1; }, 5000));
    Pump(100);
    EXPECT_EQ(window->statuses.last(), QStringLiteral("Cancelled."));
    EXPECT_EQ(broker.Requests().size(), 1);
    EXPECT_FALSE(FieldNames().contains(QStringLiteral("Status")));
}

TEST_F(AtonRegisterTest, LayoutRegisterWritesDesignAttributesOrTheHolderAddedOnce)
{
    LoadDocWindow();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    // Mode 1 stores the fields as attributes of the design, mode 2 as attributes of a holder
    // component, YATON1. Each pass checks that the other place stayed empty.
    for (const QString mode : {QStringLiteral("1"), QStringLiteral("2")}) {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), mode));
        broker.Requests();
        const QString board = StartLayout(true, QStringLiteral("board") + mode + QStringLiteral(".pcb"));
        // The pattern goes on to the board's file name inside source_path, so board1 and board2
        // each get the answer that carries their own path.
        Route(kWizard + QStringLiteral(".*board") + mode, Wizard(board, QStringLiteral("<Title>T") + mode + QStringLiteral("</Title>")));
        RouteAttributeSteps();
        // The broker keeps its requests across both passes: the first settles at 0 + 4 = 4 and the
        // second at 4 + 4 = 8.
        const qsizetype before = broker.Requests().size();
        req().RegisterPadsDocument(2);
        ASSERT_TRUE(Settle(static_cast<int>(before) + 4)) << mode.toStdString();
        if (mode == QLatin1String("1")) {
            EXPECT_EQ(DocAttr(QStringLiteral("Title")), QStringLiteral("Amplifier board"));
            EXPECT_EQ(DocAttr(QStringLiteral("Status")), QStringLiteral("write"));
            EXPECT_EQ(CompAttr(QStringLiteral("YATON1"), QStringLiteral("Title")), QStringLiteral("<no component>"));
        } else {
            EXPECT_EQ(CompAttr(QStringLiteral("YATON1"), QStringLiteral("Title")), QStringLiteral("Amplifier board"));
            EXPECT_EQ(CompAttr(QStringLiteral("YATON1"), QStringLiteral("Status")), QStringLiteral("write"));
            EXPECT_EQ(CompAttr(QStringLiteral("YATON1"), QStringLiteral("Approved")), QStringLiteral("yes"));
            // Several steps of the chain write fields, and all must reuse YATON1; a second holder
            // would mean that a later step had added its own instead of finding the first.
            EXPECT_EQ(CompAttr(QStringLiteral("YATON2"), QStringLiteral("Title")), QStringLiteral("<no component>"));
            EXPECT_EQ(DocAttr(QStringLiteral("Title")), QStringLiteral("<none>"));
        }
    }
}

TEST_F(AtonRegisterTest, AFailingHolderWriteShowsItsBoxAndTheChainGoesOn)
{
    LoadDocWindow();
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("NOSUCHHOLDER")));
    const QString board = StartLayout(false);
    Route(kWizard, Wizard(board, QStringLiteral("<Title>T</Title>")));
    RouteAttributeSteps();
    // Every box is answered with OK, as the test does not fix how many appear during the chain. It
    // then looks through all the shown boxes for one with the expected title.
    boxes.AnswerAll(MsgAnswer::OK);
    req().RegisterPadsDocument(2);
    ASSERT_TRUE(Settle(4));
    // A failed field write does not stop the requests, unlike a failed broker answer, which ends
    // the chain at once.
    EXPECT_EQ(broker.Requests().size(), 4);
    bool fieldBox = false;
    for (const ShownBox& box : boxes.Shown())
        fieldBox = fieldBox || box.title == QLatin1String("Field update problem...");
    EXPECT_TRUE(fieldBox);
}

// ---- search

class AtonSearchTest : public AtonRegisterTest {
protected:
    // The search answer differs in form from the register one: the version is named item_version,
    // not item_ver, and the path sits in a file element nested in document_path. The path is
    // escaped here because it is placed directly into the XML.
    QByteArray SearchAnswer(const QString& file) const
    {
        return Answer({{QStringLiteral("response_code"), QStringLiteral("2")},
                       {QStringLiteral("doc_id"), QStringLiteral("D-9")},
                       {QStringLiteral("item_id"), QStringLiteral("I-1")},
                       {QStringLiteral("item_code"), QStringLiteral("400-NEW")},
                       {QStringLiteral("item_version"), QStringLiteral("4")}},
                      QStringLiteral("<document_path><files><file>") + file.toHtmlEscaped() +
                          QStringLiteral("</file></files></document_path>"));
    }
    // Returns the route by reference so that a test can replace its body between two searches, as
    // the PDF test does, without adding a second route for the same target.
    BrokerRoute& RouteSearch(const QString& file) { return Route(QStringLiteral("^/common/wizard\\?wizard_name=generic_search_ecad"), SearchAnswer(file)); }
};

TEST_F(AtonSearchTest, AFoundDesignIsOpenedItsIdsBroughtInLineAndTheAttributeStepsFollow)
{
    LoadDocWindow();
    const QString design = StartLogic(QStringLiteral("found.sch"), {{QStringLiteral("item_code"), QStringLiteral("400-OLD")}});
    // Opening an empty path moves the session off the design that StartLogic opened. Otherwise the
    // design could still be active at the end without the search having opened it.
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, QString(), UnsavedEdits::Discard).ok);
    RouteSearch(design);
    RouteAttributeSteps();
    req().OpenDocN();
    ASSERT_TRUE(Settle(4));
    EXPECT_EQ(broker.MaxOpen(), 1);
    EXPECT_EQ(ActiveDocumentFullName(*session.Logic()), design);
    // The code passes through three values: 400-OLD in the design at the start, 400-NEW in the
    // search answer and 400-1234 in the attribute answers.
    EXPECT_EQ(Field(QStringLiteral("item_code")), QStringLiteral("400-1234")); // the item step writes it last
    EXPECT_EQ(Field(QStringLiteral("item_id")), QStringLiteral("I-1"));
    EXPECT_EQ(Field(QStringLiteral("item_ver")), QStringLiteral("4"));
    EXPECT_EQ(Field(QStringLiteral("Status")), QStringLiteral("write"));
}

TEST_F(AtonSearchTest, WriteIdFieldsReportsWhatItChanged)
{
    StartLogic(QStringLiteral("ids.sch"), {{QStringLiteral("item_code"), QStringLiteral("400-OLD")},
                                           {QStringLiteral("item_id"), QStringLiteral("I-1")}});
    // Selects Logic, by the same number that RegisterPadsDocument takes for it.
    client->intAppS = 1;
    client->strItemID = QStringLiteral("I-1");
    client->strItemCode = QStringLiteral("400-NEW");
    // The design already holds I-1 as its item_id, so the report has no line for it; only the
    // item_code that differs is written and named.
    EXPECT_EQ(req().WriteIdFields(), QStringLiteral("Updated id fields:\nUpdated item_code from 400-OLD to 400-NEW."));
    EXPECT_EQ(Field(QStringLiteral("item_code")), QStringLiteral("400-NEW"));
}

TEST_F(AtonSearchTest, AReadOnlyFoundDesignGetsTheStatusReadonly)
{
    LoadDocWindow();
    const QString design = StartLogic(QStringLiteral("ro.sch"));
    // The file must be read-only before the search opens it and stay so until the chain has
    // settled, since the Status field reflects the file's state during the run. Write permission
    // is given back before the check.
    QFile::setPermissions(design, QFile::ReadOwner);
    RouteSearch(design);
    RouteAttributeSteps();
    req().OpenDocN();
    ASSERT_TRUE(Settle(4));
    QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Field(QStringLiteral("Status")), QStringLiteral("readonly"));
}

TEST_F(AtonSearchTest, APdfOpensWithTheDesktopAndAnExecutableIsRefused)
{
    LoadDocWindow();
    const QString pdf = path(QStringLiteral("manual.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
    f.close();
    // The reference is kept because the second half of the test changes this route's body to name
    // another file.
    BrokerRoute& search = RouteSearch(pdf);
    req().OpenDocN();
    ASSERT_TRUE(Settle(1));
    EXPECT_EQ(desktop.opened, QStringList{pdf});
    // A PDF has no design fields to fill, so the chain ends after the search and no attribute step
    // is asked for.
    EXPECT_EQ(broker.Requests().size(), 1);

    const QString script = path(QStringLiteral("tool.run"));
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("#!/bin/sh\n");
    s.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    search.body = SearchAnswer(script);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Cannot open '") + script + QStringLiteral("'."));
    req().OpenDocN();
    ASSERT_TRUE(Settle(2));
    // The list still holds the PDF alone, so the script was never handed to the desktop; the empty
    // queue of expected boxes confirms that the refusal was shown.
    EXPECT_EQ(desktop.opened, QStringList{pdf});
    EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(AtonSearchTest, AMissingFileOrPadsNotRunningEndsTheChainWithItsBox)
{
    LoadDocWindow();
    // The file is never created and no PADS application is started, so the chain has nothing to
    // open. It must stop after the search request with the box about the file.
    RouteSearch(path(QStringLiteral("gone.sch")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("not found. Please check and retry."));
    req().OpenDocN();
    ASSERT_TRUE(Settle(1));
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(broker.Requests().size(), 1);
}

// ---- open views

TEST_F(AtonWorkflowsTest, OpenViewsSendTheirEncodedUrlsAndTwoReportCompletion)
{
    FakeDocWindow* window = LoadDocWindow();
    Route(QStringLiteral("^/common/openmodule"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));
    req().OpenMain(QStringLiteral("400 & 1"), QStringLiteral("3#"));
    // Checked before the request settles: the status is set when the request is sent and does not
    // wait for the broker's answer.
    EXPECT_EQ(window->statuses.last(), QStringLiteral("Request completed."));
    ASSERT_TRUE(Settle(1));
    // Clears the completion text of the first call, which would otherwise be found when checking
    // that OpenMainWindow reports none.
    window->statuses.clear();
    req().OpenMainWindow(QStringLiteral("I+1"));
    EXPECT_FALSE(window->statuses.contains(QStringLiteral("Request completed.")));
    ASSERT_TRUE(Settle(2));
    req().OpenMainWindowDoc(QStringLiteral("D%9"));
    EXPECT_EQ(window->statuses.last(), QStringLiteral("Request completed."));
    ASSERT_TRUE(Settle(3));
    // The targets are compared as sent, still encoded. Each argument holds a character with a
    // meaning of its own in a URL: the ampersand must become %26, the hash %23, the plus %2B and
    // the percent sign itself %25, or the broker would read a different or shortened value.
    EXPECT_EQ(broker.Requests(),
              (QStringList{QStringLiteral("/common/openmodule?app_name=MSTITEM&code=400%20%26%201&ver=3%23"),
                           QStringLiteral("/common/openmodule?app_name=MSTITEM&id=I%2B1"),
                           QStringLiteral("/common/openmodule?app_name=MSTDOC&id=D%259")}));
}

} // namespace
} // namespace korvane::test
