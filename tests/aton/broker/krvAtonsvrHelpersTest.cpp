// The broker client's helpers: URL encoding, the setting check, the debug lines and the PADS
// members on the simulated session.

#include "AtonBrokerFixture.h"

#include "common/RegistrySettings.h"
#include "pads/PadsSessions.h"
#include "support/Paths.h"
#include "support/SimSessionFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace korvane::test {
namespace {

TEST_F(AtonBrokerTest, UrlEncodeKeepsOnlyLettersAndDigitsAndBuildsItsTableOnce)
{
    krvAtonsvr* client = run.NewAtonClient();
    // A character that the Windows code page knows becomes one byte, and any other becomes its
    // UTF-8 bytes. The last but one is a surrogate pair in a QString and must be taken as one
    // character: U+1F600 gives the four bytes F0 9F 98 80, not two groups of three. A space
    // becomes %20, never a plus sign, and even ".", "-", "_" and "~" are encoded.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Ab9"), QStringLiteral("Ab9")},
        {QStringLiteral("a.b_c"), QStringLiteral("a%2Eb%5Fc")},
        {QStringLiteral("C:\\a b.sch"), QStringLiteral("C%3A%5Ca%20b%2Esch")},
        {QStringLiteral("~-"), QStringLiteral("%7E%2D")},
        {QString(QChar(0xE9)), QStringLiteral("%E9")},
        {QString(QChar(0x20AC)), QStringLiteral("%80")},            // the euro sign is in the code page
        {QString(QChar(0x0142)), QStringLiteral("%C5%82")},         // l with stroke is not: its UTF-8 bytes
        {QString::fromUcs4(U"\U0001F600", 1), QStringLiteral("%F0%9F%98%80")},
        {QString(QChar(0x0A)), QStringLiteral("%0A")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(client->URLEncode(c.in), c.out);
    }
    // The same client encoded every case above, so a count of one shows that the table is kept
    // between calls.
    EXPECT_EQ(client->UrlTableBuilds(), 1);
}

TEST_F(AtonBrokerTest, GetPrefWcheckIsTrueOnlyWithAValue)
{
    krvAtonsvr* client = run.NewAtonClient();
    // A missing setting overwrites the caller's old value with an empty one; the old text does not
    // survive as a default.
    QString value = QStringLiteral("old");
    EXPECT_FALSE(client->GetPrefWcheck(QStringLiteral("AtonXMLinFolder"), value));
    EXPECT_EQ(value, QString());
    // A setting that is stored but empty is treated like one that is missing.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), QString()));
    EXPECT_FALSE(client->GetPrefWcheck(QStringLiteral("AtonXMLinFolder"), value));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), QStringLiteral("/srv/in")));
    EXPECT_TRUE(client->GetPrefWcheck(QStringLiteral("AtonXMLinFolder"), value));
    EXPECT_EQ(value, QStringLiteral("/srv/in"));
}

// A log that does not exist reads as empty text, so a removed file and one that was never written
// look the same to the checks.
QString ReadLog(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

TEST_F(AtonBrokerTest, DebugLinesFollowTheirSwitchAtTheMomentOfTheLine)
{
    QTemporaryDir dir;
    // Sends the log into a temporary directory that disappears with the test.
    CurrentRun().strAtonLogPath = dir.filePath(QStringLiteral("kRVDebugLog.txt"));
    AddFixtureRoute(broker, QStringLiteral("/a"), QStringLiteral("answers/register_wizard.xml"));
    krvAtonsvr* client = run.NewAtonClient();

    ASSERT_TRUE(SetDebugMode(false));
    Send(*client, QStringLiteral("GetLib"), QStringLiteral("/a"));
    // The switch is turned between the request and its answer. That works without a race because
    // the start line is due inside Send, while the answer is handled only once WaitFor runs the
    // event loop.
    ASSERT_TRUE(SetDebugMode(true));
    ASSERT_TRUE(WaitFor([&] { return !client->IsPending(); }, 5000));
    // Debug mode was off when the request started and on when it completed.
    const QString started = QStringLiteral("Function XMLDom_onreadystatechange, AtonStat: GetLib, readystate= 1.\r\n");
    const QString completed = QStringLiteral("Function XMLDom_onreadystatechange, AtonStat: GetLib, readystate= 4.\r\n");
    QString log = ReadLog(CurrentRun().strAtonLogPath);
    // The log must begin with the completion line, so nothing at all was written while the switch
    // was off.
    EXPECT_TRUE(log.startsWith(completed)) << log.toStdString();
    EXPECT_FALSE(log.contains(started));
    // The status for the document window, which is not loaded, is recorded and dropped.
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Aton status for the document window, which is not loaded: Response received from Aton, processing...\r\n")));

    // Starts an empty log, as the next check looks at its very first line.
    QFile::remove(CurrentRun().strAtonLogPath);
    // With the switch on for the whole request both lines appear, state 1 before state 4.
    Send(*client, QStringLiteral("GetLib"), QStringLiteral("/a"));
    ASSERT_TRUE(WaitFor([&] { return !client->IsPending(); }, 5000));
    log = ReadLog(CurrentRun().strAtonLogPath);
    EXPECT_TRUE(log.startsWith(started)) << log.toStdString();
    EXPECT_TRUE(log.contains(completed));
    ASSERT_TRUE(SetDebugMode(false));

    QFile::remove(CurrentRun().strAtonLogPath);
    // This line follows the run's blnDebug flag and not the debug mode, which was switched off
    // just before. Only "flag on" gets through, with a line end added.
    AtonDebugFlagLine(QStringLiteral("flag off"));
    CurrentRun().blnDebug = true;
    AtonDebugFlagLine(QStringLiteral("flag on"));
    EXPECT_EQ(ReadLog(CurrentRun().strAtonLogPath), QStringLiteral("flag on\r\n"));
}

// The PADS members on the simulated session of the test user.
class AtonPadsMembers : public SimSessionFixture {
protected:
    AtonRun run{Services{}};
    ScriptedMessageBox boxes;
    // Lets the client go in the destructor's body, while the message boxes and the simulated
    // session still exist; the client may be holding application objects of that session.
    ~AtonPadsMembers() override { run.ReleaseAtonClient(); }

    static QString Fixture(const QString& name) { return FixturePath(QStringLiteral("pads/") + name); }
};

TEST_F(AtonPadsMembers, LogicAppIsAttachedOnTheFirstReadWhilePadsLogicRuns)
{
    krvAtonsvr* client = run.NewAtonClient();
    // A read that finds no running application gives null, and this is not remembered: the same
    // client attaches once PADS Logic runs.
    EXPECT_EQ(client->logicApp(), nullptr);
    EXPECT_EQ(client->LogicDocument(), nullptr);
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    const auto app = client->logicApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(client->logicApp(), app); // held
    EXPECT_NE(client->LogicDocument(), nullptr);
}

TEST_F(AtonPadsMembers, LayoutMembersAreHeldApartAndIsPcbObjFollowsTheSession)
{
    krvAtonsvr* client = run.NewAtonClient();
    EXPECT_FALSE(client->isPCBobj());
    EXPECT_EQ(client->LayoutApp(), nullptr);
    ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
    EXPECT_TRUE(client->isPCBobj());
    const auto app = client->LayoutApp();
    const auto obj = client->LayoutAppObj();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(obj, nullptr);
    // The two members hold separate objects for the one running application, and reading one does
    // not replace the other.
    EXPECT_NE(app, obj);
    EXPECT_EQ(client->LayoutApp(), app);
    EXPECT_EQ(client->LayoutAppObj(), obj);
    ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    // The answer follows the session and not the members read above, which were attached before
    // the application quit.
    EXPECT_FALSE(client->isPCBobj());
}

TEST_F(AtonPadsMembers, ClearAppClosesTheDesignOfTheChainsApplication)
{
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
    const QString design = Fixture(QStringLiteral("logic-design.txt"));
    const QString board = Fixture(QStringLiteral("layout-board.asc"));
    // A failed ASSERT leaves only this lambda, not the test, and it needs a lambda that returns
    // nothing.
    const auto openDesigns = [&] {
        ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, design).ok);
        ASSERT_TRUE(session.OpenDocument(PadsApp::Layout, board).ok);
    };
    // Asks the session directly, so that looking does not make the client attach. "not running"
    // keeps a missing application apart from one that has no document open, which gives an empty
    // name.
    const auto logicDoc = [] {
        std::shared_ptr<ILogicApplication> app;
        return GetLogicApp(app) ? ActiveDocumentFullName(*app) : QStringLiteral("not running");
    };
    const auto layoutDoc = [] {
        std::shared_ptr<ILayoutApplication> app;
        return GetLayoutApp(app) ? ActiveDocumentFullName(*app) : QStringLiteral("not running");
    };
    krvAtonsvr* client = run.NewAtonClient();

    openDesigns();
    // Zero selects no application, so both designs stay open.
    client->intAppS = 0;
    client->ClearAPP();
    EXPECT_EQ(logicDoc(), design);
    EXPECT_EQ(layoutDoc(), board);

    // One selects Logic: its design is closed and the board in Layout is untouched. The member is
    // read beforehand to have something to compare with after the clearing.
    client->intAppS = 1;
    const auto heldLogic = client->logicApp();
    client->ClearAPP();
    EXPECT_EQ(logicDoc(), QString());
    EXPECT_EQ(layoutDoc(), board);
    EXPECT_NE(client->logicApp(), heldLogic); // released, attached anew

    // Opens both again, because the step before closed the Logic design. Two then selects Layout,
    // and this time the Logic design has to stay.
    openDesigns();
    client->intAppS = 2;
    const auto heldLayout = client->LayoutApp();
    client->ClearAPP();
    EXPECT_EQ(layoutDoc(), QString());
    EXPECT_EQ(logicDoc(), design);
    EXPECT_NE(client->LayoutApp(), heldLayout);
}

TEST_F(AtonPadsMembers, CheckAppRunNamesWhatIsMissing)
{
    const QString sch = path(QStringLiteral("amp.sch"));
    const QString pcb = path(QStringLiteral("amp.PCB"));
    const QString txt = path(QStringLiteral("amp.txt"));
    // One byte is enough: the check goes by existence and extension and does not read these as
    // designs. The upper-case "PCB" shows that this extension is accepted in capitals.
    for (const QString& f : {sch, pcb, txt})
        writeFile(f, "x");
    krvAtonsvr* client = run.NewAtonClient();
    // An empty text means that no box may appear. None is scripted then, and the count before and
    // after the call shows whether one came up anyway.
    const auto check = [&](const QString& file, bool expected, const QString& text, const QString& title) {
        SCOPED_TRACE(file.toStdString());
        const int before = boxes.Count();
        if (!text.isEmpty())
            boxes.Expect(MsgAnswer::OK);
        EXPECT_EQ(client->CheckAppRun(file), expected);
        if (text.isEmpty()) {
            EXPECT_EQ(boxes.Count(), before);
        } else {
            ASSERT_EQ(boxes.Count(), before + 1);
            EXPECT_EQ(boxes.Last().text, text);
            EXPECT_EQ(boxes.Last().title, title);
        }
    };
    const QString missing = path(QStringLiteral("gone.sch"));
    check(QString(), false, QStringLiteral("No document filename?"), QStringLiteral("kRV: Cannot open..."));
    // The extension is a known one, yet the complaint is about the missing file: existence is
    // checked before the application is looked for.
    check(missing, false, QStringLiteral("File \"") + missing + QStringLiteral("\" does not exist."),
          QStringLiteral("File missing..."));
    // A known document whose application is not running is refused without a box. Only an unknown
    // extension, as below, is worth a message.
    check(sch, false, QString(), QString());
    check(pcb, false, QString(), QString());
    check(txt, false, QStringLiteral("Unrecognized document '") + txt + QStringLiteral("'"),
          QStringLiteral("No PADS document?"));
    ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
    // The extension picks the application to look for, so with Logic alone running the schematic
    // passes and the board does not.
    check(sch, true, QString(), QString());
    check(pcb, false, QString(), QString());
    ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
    check(pcb, true, QString(), QString());
}

} // namespace
} // namespace korvane::test
