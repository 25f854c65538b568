// The broker test window: the request it builds, the exchange with the test broker and Read.

#include "QtPrinters.h"
#include "aton/broker/frmWebClient.h"
#include "aton/broker/ui/frmWebClientView.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/TestBroker.h"
#include "support/ViewWiring.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Compared character by character, so the order of the headers counts. The text ends with its own
// line end; a GET adds two more, which makes the two empty lines.
const QString kHeaders = QStringLiteral(
    "Connection: Keep-Alive\r\n"
    "Host: localhost\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 5.01; Windows NT)\r\n"
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n");

// Each test gets its own window registry and a freshly loaded form. The destructor puts the
// previous registry back in its body, before the members go, so the global one never points at a
// destroyed object.
class WebClient : public ::testing::Test {
protected:
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    ScriptedMessageBox boxes;
    frmWebClient* form = nullptr;

    void SetUp() override
    {
        // Built without any services, so a test that needs file dialogs makes a form of its own.
        form = new frmWebClient(Services{});
        registry.Load(form);
        form->Form_Load();
    }
    ~WebClient() override { SetWindowRegistry(previous); }
};

TEST_F(WebClient, StartValuesAndGetBuildTheRequestLineHeadersAndTwoEmptyLines)
{
    EXPECT_EQ(form->cmbWizardsList.size(), 3);
    EXPECT_EQ(form->RequestText(),
              QStringLiteral("GET /common/wizard?wizard_name=create_ecad_component&cad_name=PADS HTTP/1.1\r\n") +
                  kHeaders + QStringLiteral("\r\n\r\n"));
    // Choosing a wizard changes the wizard name inside the resource and leaves the rest of the
    // query alone.
    form->cmbWizards_Click(QStringLiteral("release_ecad_item"));
    EXPECT_EQ(form->txbResource, QStringLiteral("/common/wizard?wizard_name=release_ecad_item&cad_name=PADS"));
}

TEST_F(WebClient, PostCarriesTheLengthAndTheBodyAndABlankHostUsesTheServer)
{
    form->cmbMethod = QStringLiteral("POST");
    form->txtData = QStringLiteral("abc");
    // For POST the data box is the body itself. "abc" gives a length of 3, then one empty line,
    // then the body with nothing after it.
    EXPECT_TRUE(form->RequestText().endsWith(
        QStringLiteral("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\nContent-Length: 3\r\n\r\nabc")));

    // A host of blanks only counts as blank, and the Host header falls back to the server name.
    form->txtHost = QStringLiteral("  ");
    form->txtServer = QStringLiteral("broker.example");
    EXPECT_TRUE(form->RequestText().contains(QStringLiteral("\r\nHost: broker.example\r\n")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("body.bin"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x\xE9y\r\n");
    // Closed before the form reads it, since QFile may still hold the bytes in its buffer.
    out.close();
    // Each byte becomes one character: the single byte E9 comes back as U+00E9, and the line end
    // is kept. Read as UTF-8 that byte would be invalid.
    EXPECT_EQ(form->GetFileContent(file), QStringLiteral("x\u00E9y\r\n"));
    // For PUT the data box names a file, and its content is the body. The length of 5 counts the
    // file's bytes x, E9, y, CR and LF; written as UTF-8 the same text would take 6.
    form->cmbMethod = QStringLiteral("PUT");
    form->txtData = file;
    EXPECT_TRUE(form->RequestText().endsWith(QStringLiteral("Content-Length: 5\r\n\r\nx\u00E9y\r\n")));

    // The data box still holds the file name here, yet DELETE sends neither length nor body, and
    // it ends with one empty line where GET has two.
    form->cmbMethod = QStringLiteral("DELETE");
    EXPECT_TRUE(form->RequestText().endsWith(QStringLiteral("*/*\r\n\r\n")));
}

TEST_F(WebClient, SendShowsTheRawAnswerAndReadPicksTheItemCode)
{
    TestBroker broker;
    AddFixtureRoute(broker, QStringLiteral("/common/wizard?wizard_name=create_ecad_component&cad_name=PADS"),
                           QStringLiteral("answers/create_component.xml"));
    AddFixtureRoute(broker, QStringLiteral("/cancelled"), QStringLiteral("answers/register_cancelled.xml"));
    form->txtServer = QStringLiteral("127.0.0.1");
    form->cmbPort = QString::number(broker.Port());
    // The view is made before the exchange so that its widgets can be seen to follow the form's
    // fields.
    frmWebClientView view(form);

    form->cmdSend_Click();
    // The answer comes through the event loop and may arrive in pieces, so the wait is for its
    // closing tag rather than for the first text.
    ASSERT_TRUE(WaitFor([&] { return form->txtResponse.contains(QStringLiteral("</response>")); }, 5000));
    EXPECT_TRUE(form->txtResponse.startsWith(QStringLiteral("HTTP/1.1 200 OK\r\n")));
    EXPECT_EQ(QString::fromLatin1(broker.LastRawRequest()), form->RequestText());
    // QPlainTextEdit gives its text back with plain line feeds. The replacement works on a copy
    // because QString::replace changes the string it is called on.
    EXPECT_EQ(view.findChild<QPlainTextEdit*>(QStringLiteral("txtResponse"))->toPlainText(),
              QString(form->txtResponse).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    form->cmdReadMsg_Click();
    EXPECT_EQ(form->txbItemC, QStringLiteral("510-0042"));
    EXPECT_EQ(view.findChild<QLineEdit*>(QStringLiteral("txbItemC"))->text(), QStringLiteral("510-0042"));

    // The first answer ends with the same closing tag, so the next wait means something only
    // because sending empties the response box first.
    form->txbResource = QStringLiteral("/cancelled");
    form->cmdSend_Click();
    ASSERT_TRUE(WaitFor([&] { return form->txtResponse.contains(QStringLiteral("</response>")); }, 5000));
    // The box opens inside the click, so its answer has to be scripted beforehand. A cancelled
    // answer also clears the item code that the first one left.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Cancelled."));
    form->cmdReadMsg_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Cancelled."));
    EXPECT_EQ(form->txbItemC, QString());

    // The form is shown first, as it could not otherwise be seen to hide. Closing hides it but
    // keeps it loaded.
    form->Show();
    form->cmdClose_Click();
    EXPECT_EQ(form->lblStatus, QStringLiteral("Closed"));
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->IsLoaded());
}

TEST_F(WebClient, APortThatIsNoPortNumberConnectsNothing)
{
    // No number at all, and the two values just outside 1 to 65535. The error stands in the status
    // line as soon as the click returns, so nothing is waited for.
    for (const char* port : {"", "abc", "0", "65536"}) {
        SCOPED_TRACE(port);
        form->cmbPort = QString::fromLatin1(port);
        form->cmdSend_Click();
        EXPECT_TRUE(form->lblStatus.startsWith(QStringLiteral("Error: ")));
    }
}

TEST_F(WebClient, ARefusedConnectionIsShownInTheStatusLine)
{
    form->txtServer = QStringLiteral("127.0.0.1");
    form->cmbPort = QString::number(TestBroker::RefusingPort());
    form->cmdSend_Click();
    // Unlike a bad port number, a refusal is known only after the attempt, so the status is
    // awaited.
    ASSERT_TRUE(WaitFor([&] { return form->lblStatus.startsWith(QStringLiteral("Error: ")); }, 5000));
}

TEST_F(WebClient, BrowsePutsTheChosenFileIntoTheDataBoxAndCancelChangesNothing)
{
    ScriptedFileDialogs dialogs;
    Services services;
    services.fileDialogs = &dialogs;
    frmWebClient browsing(services);
    browsing.txtData = QStringLiteral("old");
    // No value stands for a cancelled dialog.
    dialogs.Expect(FileDialogKind::Open, std::nullopt);
    browsing.cmdBrowse_Click();
    EXPECT_EQ(browsing.txtData, QStringLiteral("old"));
    dialogs.ExpectOpen({QStringLiteral("/data/body.txt")});
    browsing.cmdBrowse_Click();
    EXPECT_EQ(browsing.txtData, QStringLiteral("/data/body.txt"));
    // Both scripted dialogs were used up, so both clicks really asked for a file.
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(WebClient, ReadLogicFilenameWithoutPadsLogicAsksToRetry)
{
    // The old text shows that the data box is cleared even though no file name could be read.
    form->txtData = QStringLiteral("old");
    boxes.Expect(MsgAnswer::OK);
    form->cmdReadLogicFilename_Click();
    EXPECT_EQ(boxes.Last().text, QStringLiteral("No Logic session detected. Please check and retry."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic?"));
    EXPECT_EQ(form->txtData, QString());
}


TEST_F(WebClient, EveryButtonReachesItsOwnHandler)
{
    frmWebClientView view(form);
    using F = frmWebClient;
    // Pairs each button's object name with the one handler it must reach, so two buttons wired
    // crosswise are noticed.
    ExpectWiring(view, {
        Wired("cmdSend", &F::cmdSend_Click),
        Wired("cmdReadMsg", &F::cmdReadMsg_Click),
        Wired("cmdReadLogicFilename", &F::cmdReadLogicFilename_Click),
        Wired("cmdBrowse", &F::cmdBrowse_Click),
        Wired("cmdClose", &F::cmdClose_Click),
    });
    EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
}

} // namespace
} // namespace korvane::test
