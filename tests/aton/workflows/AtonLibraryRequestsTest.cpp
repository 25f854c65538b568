// The library requests of the broker client against the test broker: all library data, the
// item-code request lists sent block by block from inside the answer handler, the list files, the
// answers that name a library file, and the checks before a request.

#include "AtonWorkflowsFixture.h"

#include "aton/workflows/AtonLibraryRequests.h"
#include "aton/workflows/AtonLibraryRequestsDb.h"
#include "common/TimeStamps.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QXmlStreamReader>

namespace korvane::test {
namespace {

// The library file window as the client sees it: records what it is told and when.
class FakeFileListWindow : public Form, public IAtonFileListWindow {
public:
    // Keeps only a reference to the broker, so the broker has to outlive the window. The form
    // carries the name constant for the library file window rather than one of its own.
    explicit FakeFileListWindow(const TestBroker& broker) : Form(kAtonFileListWindowName), m_broker(broker) {}
    void Getlist() override { ++getlists; }
    // Flattens a call into one text with flags as 0 or 1, so a test compares a whole call with one
    // string. The markers are filled lowest number first, so the order of the arg calls is the
    // order of the fields; file names are joined by commas.
    void UpdateLibFrAton(bool updatePads, const QStringList& files, const QString& folder, bool debug, bool updateList,
                         bool loop) override
    {
        updates << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(int(updatePads))
                       .arg(files.join(u','), folder)
                       .arg(int(debug))
                       .arg(int(updateList))
                       .arg(int(loop));
    }
    // Keeps every status in order of arrival. For the "Request generated" ones it also notes how
    // many requests the broker holds at that moment, which lets a test prove that the status comes
    // before its own request: three blocks give 0, 1, 2.
    void SetUpdLibStat(const QString& text) override
    {
        statuses << text;
        // Requests the broker has received when the status was shown.
        if (text.startsWith(QStringLiteral("Request generated")))
            sentBefore << static_cast<int>(m_broker.Requests().size());
    }
    void SetBlockStat(const QString& text) override { blocks << text; }

    // Counts calls only; the tests expect one for each received file that is listed instead of
    // compared.
    int getlists = 0;
    QStringList updates, statuses, blocks;
    QList<int> sentBefore;

private:
    const TestBroker& m_broker;
};

// One item of a list file. The defaulted comparison checks code and version together, and since
// QString treats null and empty as equal, an expected QString() matches an empty item_ver element.
struct ListEntry {
    QString code;
    QString ver;
    bool operator==(const ListEntry&) const = default;
};

class AtonLibraryRequestsTest : public AtonWorkflowsTest {
protected:
    FakeFileListWindow* files = nullptr;
    QString lists;  // AtonXMLinFolder
    QString export_; // AtonLibraryExportFile

    void SetUp() override
    {
        // Has to come first: the lines below use the run, the registry, the database connection
        // and the folder that the base fixture supplies.
        AtonWorkflowsTest::SetUp();
        InstallAtonLibraryRequestHandlers(run);
        files = new FakeFileListWindow(broker);
        registry.Load(files);
        files->SetVisible(true);
        lists = path(QStringLiteral("lists"));
        export_ = path(QStringLiteral("export"));
        // Both folders are made on disk before the preferences point to them; tests that need a
        // bad folder change the preference later.
        QDir().mkpath(lists);
        QDir().mkpath(export_);
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), lists));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibraryExportFile"), export_));
        QSqlQuery q(adoConn());
        // The two columns are added here for the queries under test. They allow Null and have no
        // default, so a row can hold Null, an empty text or a value, and the tests tell these
        // apart.
        ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_code VARCHAR(255)")));
        ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_ver VARCHAR(255)")));
    }

    // Looks the object up from the current client on each call, so after a test replaces `client`
    // it returns the new client's state. Don't keep the reference across such a change.
    AtonLibraryRequests& lib() { return AtonLibraryRequests::Of(*client); }

    // Adds part types with these codes and versions (a null QString stores Null).
    void AddPtypes(const QList<QPair<QString, QString>>& rows)
    {
        // All rows go in with one commit. A failing assertion leaves this helper before Commit,
        // but it returns from the helper only, and the calling test runs on.
        SqlTransaction trans(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
        QSqlQuery q(adoConn());
        ASSERT_TRUE(PrepareQuery(q, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, [QX_LIBRARY NAME], item_code, item_ver) VALUES (?, 'L', ?, ?)")));
        int n = 0;
        for (const auto& r : rows) {
            // Names restart at P1 with each call, so a second call in the same test would repeat
            // them.
            q.addBindValue(QStringLiteral("P%1").arg(++n));
            // Tests isNull and not isEmpty: QStringLiteral("") is empty but not null and is stored
            // as an empty text, while QString() becomes an SQL Null. Several tests depend on this
            // difference.
            q.addBindValue(r.first.isNull() ? QVariant() : QVariant(r.first));
            q.addBindValue(r.second.isNull() ? QVariant() : QVariant(r.second));
            ASSERT_TRUE(q.exec()) << n;
        }
        ASSERT_TRUE(trans.Commit());
    }

    // Starts a request by list as the file window does.
    void StartByList(qint32 blockSize, qint32 firstNumber = 1000)
    {
        // Puts the counters and flags of the chain back to their starting values before the
        // request, because the answer handler goes on from them for each later block.
        client->lPrtCnt = 0;
        client->bGetLibRdyAll = false;
        client->iBlkCnt = 0;
        client->lStartRep = 0;
        // The number in the first list file's name; each further block adds one. With the default
        // 1000, block 2 is written to 1001_libreq.xml.
        client->lSecForFileNm = firstNumber;
        // Set while the chain runs. The tests expect it to be false again however the chain ends:
        // after the last block, at an empty block or after a timeout.
        client->bProcess = true;
        lib().GetLib(true, blockSize);
    }
    // Waits until the chain is over: nothing pending and `count` requests answered.
    bool Chain(int count)
    {
        // `count` is the broker's total since it started, not the number for this chain, so a test
        // that runs two chains has to add the earlier requests. The second condition covers an
        // answer that has arrived but is still being handled.
        const bool ok = WaitFor([&] { return broker.Answered() >= count && !client->IsPending(); }, 20000);
        // Gives the event loop time to start a request too many, which the check after it then
        // sees as pending.
        Pump(100);
        return ok && !client->IsPending();
    }
    QString ListFile(qint32 number) const { return lists + QStringLiteral("/%1_libreq.xml").arg(number); }

    // The file read back by a strict parser: its items, or a failure.
    static ::testing::AssertionResult ReadList(const QString& file, QList<ListEntry>& entries)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure() << "cannot open " << file.toStdString();
        QXmlStreamReader xml(&f);
        ListEntry current;
        // The loop also ends on malformed XML, since atEnd() is true after an error too; that is
        // why hasError() has to be asked afterwards. Entries read before the error stay in the
        // list.
        while (!xml.atEnd()) {
            xml.readNext();
            // readElementText() moves on to the matching end tag, so the end of an item is met
            // only after its code and version have been taken.
            if (xml.isStartElement() && xml.name() == QLatin1String("item_code"))
                current.code = xml.readElementText();
            else if (xml.isStartElement() && xml.name() == QLatin1String("item_ver"))
                current.ver = xml.readElementText();
            else if (xml.isEndElement() && xml.name() == QLatin1String("item"))
                entries << current;
        }
        if (xml.hasError())
            return ::testing::AssertionFailure() << xml.errorString().toStdString() << " at line " << xml.lineNumber();
        return ::testing::AssertionSuccess();
    }
    static QByteArray Bytes(const QString& file)
    {
        QFile f(file);
        // The marker text keeps a file that can't be opened apart from an empty one, so a
        // comparison with expected content fails visibly.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The path is escaped because it stands inside XML; a folder name with "&" would otherwise
    // make the whole answer unreadable.
    QByteArray LibraryAnswer(const QString& code, const QString& libraryPath) const
    {
        return Answer({{QStringLiteral("response_code"), code}},
                      QStringLiteral("<attributes><library_path>") + libraryPath.toHtmlEscaped() + QStringLiteral("</library_path></attributes>"));
    }
};

// Sends the request without a list and lets the broker answer code 2 with no library path. The
// window then gets one plain status, with no list refresh and no comparison, and the request names
// no list file because none was written.
TEST_F(AtonLibraryRequestsTest, AllLibraryDataSendsOneRequestAndShowsItsStatusInTheFileWindowOnly)
{
    // A new-part window that is loaded but hidden is neither shown nor told anything.
    auto* newPart = new FakeNewPartWindow(run);
    registry.Load(newPart);
    newPart->SetVisible(false);
    Route(QStringLiteral("loadlibrary"), Answer({{QStringLiteral("response_code"), QStringLiteral("2")}}));

    lib().GetLib(false, 0);
    ASSERT_TRUE(Settle(1));
    // Compares the whole target: cad_name is PADS here, whereas a request by list sends
    // PADS_LIBRARY together with root_object_file.
    EXPECT_EQ(broker.Requests(), QStringList{QStringLiteral("/common/data/loadlibrary?cad_name=PADS")});
    EXPECT_EQ(files->statuses,
              QStringList{QStringLiteral("Library request sent to Aton. When the file is available, run Update Pads library.")});
    EXPECT_TRUE(newPart->statuses.isEmpty());
    EXPECT_FALSE(newPart->Visible());
    EXPECT_EQ(client->AtonStat, QStringLiteral("GetLib"));
    EXPECT_EQ(files->getlists, 0);
    EXPECT_TRUE(files->updates.isEmpty());
    EXPECT_EQ(QDir(lists).entryList(QDir::Files), QStringList());
}

// Runs a full chain of three blocks and checks it from both ends: what the broker and the window
// saw, and what stands in the files. Code 5 names no library file, so each block counts as not
// compared, yet the chain goes on to the last one.
TEST_F(AtonLibraryRequestsTest, ByListSendsEveryBlockOneAfterTheOtherWithWellFormedLists)
{
    // 2,500 qualifying part types among rows without a code ("---" or Null); versions "---",
    // empty, Null and real; one code with "&" and one with "<".
    QList<QPair<QString, QString>> rows;
    QList<ListEntry> expected;
    for (int i = 0; i < 2500; ++i) {
        // Padded to four digits, so i = 7 gives C0007 and row 3 can be found in the file as C0003.
        QString code = QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
        if (i == 10)
            code = QStringLiteral("A&B");
        if (i == 11)
            code = QStringLiteral("X<Y>Z \u00e9\u20ac");
        // The four kinds of version take turns by i % 4: 0 gives "---", 1 empty, 2 Null and 3 a
        // real one, such as V3 or V7.
        const QStringList versions{QStringLiteral("---"), QStringLiteral(""), QString(), QStringLiteral("V%1").arg(i)};
        const QString ver = versions.at(i % 4);
        rows.append({code, ver});
        // Only the real versions reach the file; "---", empty and Null all come out as an empty
        // item_ver.
        expected.append({code, i % 4 == 3 ? ver : QString()});
        // True for 13 values of i (0, 200, up to 2400), which mixes in 26 rows that must not
        // count. The table holds 2,526 rows, but the statuses have to say 2500.
        if (i % 200 == 0) {
            rows.append({QStringLiteral("---"), QStringLiteral("A")});
            rows.append({QString(), QStringLiteral("A")});
        }
    }
    AddPtypes(rows);
    Route(QStringLiteral("loadlibrary"), Answer({{QStringLiteral("response_code"), QStringLiteral("5")}}));

    const qint32 n = 52133;
    StartByList(1000, n);
    ASSERT_TRUE(Chain(3));
    // 2,500 codes in blocks of 1,000 round up to three.
    EXPECT_EQ(client->iTotBlks, 3);
    EXPECT_FALSE(client->bProcess);
    // No two requests were open at the same time, so each block waited for the answer to the one
    // before.
    EXPECT_EQ(broker.MaxOpen(), 1);
    EXPECT_EQ(files->sentBefore, (QList<int>{0, 1, 2}));
    ASSERT_EQ(broker.Requests().size(), 3);
    for (int k = 0; k < 3; ++k) {
        const QString target = broker.Requests().at(k);
        EXPECT_TRUE(target.startsWith(QStringLiteral("/common/data/loadlibrary?cad_name=PADS_LIBRARY&root_object_file="))) << target.toStdString();
        EXPECT_EQ(QueryValue(target, QStringLiteral("root_object_file")), ListFile(n + k));
    }
    EXPECT_EQ(files->blocks, (QStringList{QStringLiteral("Block 1 of 3."), QStringLiteral("Block 2 of 3."), QStringLiteral("Block 3 of 3.")}));
    // The start advances by the block size (0, 1000, 2000) while the end stays at the total. Each
    // block gives four statuses in this order, and the closing one comes once after the last
    // answer.
    const QStringList wanted{QStringLiteral("Generating item code list..."),
                             QStringLiteral("Generating item code list for parts from 0 to 2500."),
                             QStringLiteral("Request generated for block 1 of 3. Calling Aton..."),
                             QStringLiteral("Aton responded with code = 5"),
                             QStringLiteral("Generating item code list..."),
                             QStringLiteral("Generating item code list for parts from 1000 to 2500."),
                             QStringLiteral("Request generated for block 2 of 3. Calling Aton..."),
                             QStringLiteral("Aton responded with code = 5"),
                             QStringLiteral("Generating item code list..."),
                             QStringLiteral("Generating item code list for parts from 2000 to 2500."),
                             QStringLiteral("Request generated for block 3 of 3. Calling Aton..."),
                             QStringLiteral("Aton responded with code = 5"),
                             // No block was usable: the closing status says so.
                             QStringLiteral("Blocks not compared (no usable answer from Aton): 1 (response code = 5), "
                                            "2 (response code = 5), 3 (response code = 5).")};
    EXPECT_EQ(files->statuses, wanted);

    const QList<qsizetype> sizes{1000, 1000, 500};
    for (int k = 0; k < 3; ++k) {
        QList<ListEntry> entries;
        ASSERT_TRUE(ReadList(ListFile(n + k), entries));
        EXPECT_EQ(entries.size(), sizes.at(k));
        // Compares codes, versions and order. Block k has to begin exactly where the last one
        // stopped, so a row skipped or sent twice at a border fails here: for k = 1 these are
        // entries 1000 to 1999.
        EXPECT_EQ(entries, expected.mid(k * 1000, sizes.at(k))) << k;
        const QByteArray bytes = Bytes(ListFile(n + k));
        // Looks at raw bytes because the parser would accept other line ends and spacing.
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?> <objectArray>\r\n<item>\r\n<item_code>"));
        EXPECT_TRUE(bytes.endsWith("</item>\r\n</objectArray>\r\n"));
        // The counts are equal only if every line feed follows a carriage return.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    }
    const QByteArray first = Bytes(ListFile(n));
    // Row 10 has a Null version (10 % 4 = 2), hence the empty element after the escaped code.
    EXPECT_TRUE(first.contains("<item_code>A&amp;B</item_code>\r\n<item_ver></item_ver>\r\n"));
    // The file declares iso-8859-1: "é" fits as the single byte E9, but the euro sign has no place
    // in that character set and is written as the numeric reference 8364.
    EXPECT_TRUE(first.contains("<item_code>X&lt;Y&gt;Z \xe9&#8364;</item_code>\r\n"));
    EXPECT_TRUE(first.contains("<item_code>C0003</item_code>\r\n<item_ver>V3</item_ver>\r\n</item>\r\n"));
    EXPECT_FALSE(QFileInfo::exists(ListFile(n + 3)));
}

// With block size 1 the three rows make three blocks, in files 7, 8 and 9. The last holds only the
// empty code, so its file is written without items, no request follows and the chain stops after
// two requests.
TEST_F(AtonLibraryRequestsTest, AnEmptyCodeIsCountedButNeverWrittenAndTheEmptyBlockEndsTheChain)
{
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QString()}, {QStringLiteral(""), QStringLiteral("2")}});
    Route(QStringLiteral("loadlibrary"), Answer({{QStringLiteral("response_code"), QStringLiteral("5")}}));
    StartByList(1, 7);
    ASSERT_TRUE(Chain(2));
    // Time for a third request to appear, since the next check is that there is none.
    Pump(200);
    EXPECT_EQ(broker.Requests().size(), 2);
    EXPECT_EQ(client->iTotBlks, 3);
    EXPECT_EQ(client->iBlkCnt, 3);
    EXPECT_FALSE(client->bProcess);
    EXPECT_EQ(Bytes(ListFile(9)), QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?> <objectArray>\r\n</objectArray>\r\n"));
    QList<ListEntry> entries;
    ASSERT_TRUE(ReadList(ListFile(8), entries));
    EXPECT_EQ(entries, (QList<ListEntry>{{QStringLiteral("B"), QString()}}));
}

// Runs the same two-block chain twice. With bContinueUpdate set, each received file is passed on
// for comparison at once; without it, the window only refreshes its list and asks the user to
// select the file.
TEST_F(AtonLibraryRequestsTest, ReceivedFilesAreComparedAtOnceOrListed)
{
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("1")}, {QStringLiteral("C"), QStringLiteral("1")}});
    const QString library = export_ + QStringLiteral("/lib 1.xml");
    QFile f(library);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has to exist for the answer to be usable. Its content doesn't matter here, as the
    // fake window only records the call.
    f.write("<x/>");
    f.close();
    Route(QStringLiteral("loadlibrary"), LibraryAnswer(QStringLiteral("2"), library));

    for (const bool continueUpdate : {true, false}) {
        SCOPED_TRACE(continueUpdate);
        files->statuses.clear();
        files->updates.clear();
        files->getlists = 0;
        // A new client for each round, so that nothing left by the first chain affects the second.
        client = run.NewAtonClient();
        client->bContinueUpdate = continueUpdate;
        client->blnUpdatePADSlib = true;
        // The broker keeps counting over both rounds: 0 in the first, 2 in the second. Three part
        // types in blocks of two add two requests each time.
        const int before = static_cast<int>(broker.Requests().size());
        StartByList(2);
        ASSERT_TRUE(Chain(before + 2));
        EXPECT_EQ(broker.Requests().size(), before + 2);
        EXPECT_TRUE(files->statuses.contains(QStringLiteral("Aton received the request Ok, response code = 2")));
        EXPECT_FALSE(client->bProcess);
        if (continueUpdate) {
            // One identical call per block. The fields read: update pads 1, file name without its
            // folder, the folder, debug 0, update list 0, loop 1.
            EXPECT_EQ(files->updates, QStringList(2, QStringLiteral("1|lib 1.xml|") + export_ + QStringLiteral("|0|0|1")));
            EXPECT_TRUE(files->statuses.contains(QStringLiteral("File \"") + library + QStringLiteral("\" received, updating BE...")));
            EXPECT_EQ(files->getlists, 0);
        } else {
            EXPECT_TRUE(files->updates.isEmpty());
            EXPECT_EQ(files->getlists, 2);
            EXPECT_EQ(files->statuses.last(), QStringLiteral("File \"") + library + QStringLiteral("\" received. Please select and process."));
        }
    }
}

// Each case spoils the answer in another way and expects the second block to be sent regardless.
// The window shows whatever code text arrived, even none, and no comparison starts.
TEST_F(AtonLibraryRequestsTest, AnswersWithoutAUsableCodeOrFileStillSendTheNextBlock)
{
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("1")}});
    struct Case {
        const char* name;
        QByteArray body;
        BrokerAnswer kind;
        QString status;
    };
    const QList<Case> cases{
        {"not xml", QByteArray(), BrokerAnswer::NotXml, QStringLiteral("Aton responded with code = ")},
        {"no code", Answer({{QStringLiteral("message"), QStringLiteral("x")}}), BrokerAnswer::Body, QStringLiteral("Aton responded with code = ")},
        {"word", Answer({{QStringLiteral("response_code"), QStringLiteral("two")}}), BrokerAnswer::Body, QStringLiteral("Aton responded with code = two")},
        {"missing file", LibraryAnswer(QStringLiteral("2"), export_ + QStringLiteral("/gone.xml")), BrokerAnswer::Body,
         QStringLiteral("Aton received the request Ok, response code = 2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A broker of its own gives each case fresh counts and routes. The preference is changed
        // before the new client is made. The file window still counts the requests of the
        // fixture's broker, so sentBefore means nothing here.
        TestBroker own;
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerIPPort"), own.BaseURL()));
        BrokerRoute route;
        route.target = QStringLiteral("loadlibrary");
        route.pattern = true;
        route.body = c.body;
        route.kind = c.kind;
        own.AddRoute(route);
        files->statuses.clear();
        client = run.NewAtonClient();
        // Set so that a usable file would lead to an update; only then does the empty update list
        // prove that the missing file was turned down.
        client->bContinueUpdate = true;
        StartByList(1);
        ASSERT_TRUE(WaitFor([&] { return own.Answered() >= 2 && !client->IsPending(); }, 8000));
        Pump(100);
        EXPECT_EQ(own.Requests().size(), 2);
        // Two, because both blocks get the same answer.
        EXPECT_EQ(files->statuses.count(c.status), 2);
        EXPECT_TRUE(files->updates.isEmpty());
        EXPECT_FALSE(client->bProcess);
    }
}

TEST_F(AtonLibraryRequestsTest, TheClosingStatusNamesTheBlocksThatWereNeverCompared)
{
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("1")},
               {QStringLiteral("C"), QStringLiteral("1")}});
    const QString library = export_ + QStringLiteral("/lib 1.xml");
    QFile f(library);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<x/>");
    f.close();
    BrokerRoute garbage;
    // Part of block 2's list file name, as the default numbering starts at 1000, so only that
    // block gets the unreadable answer.
    garbage.target = QStringLiteral("1001_libreq");
    garbage.pattern = true;
    garbage.kind = BrokerAnswer::NotXml;
    // Block 2's request also fits the general route added below; this narrower one goes in first
    // and has to be the one that answers.
    broker.AddRoute(garbage);
    Route(QStringLiteral("loadlibrary"), LibraryAnswer(QStringLiteral("2"), library));
    client->bContinueUpdate = true;
    StartByList(1);
    ASSERT_TRUE(Chain(3));
    EXPECT_EQ(broker.Requests().size(), 3);
    // Blocks 1 and 3 were compared; block 2 never was, and the last status says so.
    EXPECT_EQ(files->updates.size(), 2);
    EXPECT_TRUE(files->statuses.last().startsWith(
        QStringLiteral("Blocks not compared (no usable answer from Aton): 2 (Aton broker failure: the answer is not readable XML (")))
        << files->statuses.last().toStdString();
    // The closing status is given once for the whole chain, not after each failed block.
    EXPECT_EQ(files->statuses.filter(QStringLiteral("Blocks not compared")).size(), 1);
}

// Unlike an unreadable answer, a timeout stops the chain: the user gets one message box, and block
// 2 is neither requested nor written to a file.
TEST_F(AtonLibraryRequestsTest, ATimedOutBlockEndsTheChain)
{
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("1")}});
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerTimeout"), QStringLiteral("1")));
    Route(QStringLiteral("loadlibrary"), QByteArray(), BrokerAnswer::NeverAnswer);
    // Registered before the start, because the box comes up while the test is waiting further
    // down.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No answer from the Aton broker at "));
    StartByList(1);
    ASSERT_TRUE(WaitFor([&] { return boxes.Count() == 1 && !client->IsPending(); }, 8000));
    // Leaves time for a wrongly sent second request before the count is checked.
    Pump(200);
    EXPECT_EQ(broker.Requests().size(), 1);
    EXPECT_FALSE(client->bProcess);
    EXPECT_FALSE(QFileInfo::exists(ListFile(1001)));
}

TEST_F(AtonLibraryRequestsTest, TheListPathIsEncodedInTheRequest)
{
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}});
    // A backslash is a separator on the way in, as in a stored Windows-form folder.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("my lists/x.d"))));
    const QString odd = path(QStringLiteral("my lists")) + QStringLiteral("\\x.d");
    // The spaces around the folder have to be trimmed, while the one inside "my lists" belongs to
    // the path and must survive.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), QStringLiteral("  ") + odd + QStringLiteral(" ")));
    Route(QStringLiteral("loadlibrary"), Answer({{QStringLiteral("response_code"), QStringLiteral("5")}}));
    StartByList(10, 5);
    ASSERT_TRUE(Chain(1));
    // value(0) gives an empty text if nothing was sent, so the checks fail instead of reading past
    // the list.
    const QString target = broker.Requests().value(0);
    // The full stop and the underscore go out as themselves (the network layer's rule for unreserved
    // characters); every other character of the path stays encoded.
    EXPECT_TRUE(target.contains(QStringLiteral("%2Fmy%20lists%5Cx.d%2F5_libreq.xml"))) << target.toStdString();
    EXPECT_FALSE(target.contains(u' '));
    // The broker gets the folder as it was stored, backslash included, although the file itself is
    // written under the path with forward slashes.
    EXPECT_EQ(QueryValue(target, QStringLiteral("root_object_file")), odd + QStringLiteral("/5_libreq.xml"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("my lists/x.d/5_libreq.xml"))));
}

TEST_F(AtonLibraryRequestsTest, RequestChecksStopBeforeAnythingIsWrittenOrSent)
{
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}});
    // No folder for the lists.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), QString()));
    // The box has to be announced before the call that brings it up; the check of Pending() at the
    // end shows that each announced box was used.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Parameter for Xml input folder is missing. Please open Settings, update and retry."));
    StartByList(10);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Parameter missing..."));

    // Block size 0, and a folder that cannot be written.
    const QString notAFolder = path(QStringLiteral("plain-file"));
    // An ordinary file under the name used as the folder, so no list file can be created below it.
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Folder and block size: first a good folder with size 0, then the file posing as a folder
    // with a good size. Both end in the same message, which names the folder.
    const QList<QPair<QString, qint32>> failing{{lists, 0}, {notAFolder, 10}};
    for (const auto& f : failing) {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), f.first));
        client = run.NewAtonClient();
        const QString text = QStringLiteral("Failed to generate file '") + f.first + QStringLiteral("'.");
        boxes.Expect(MsgAnswer::OK, text);
        StartByList(f.second);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV:"));
        EXPECT_EQ(files->statuses.last(), text);
    }
    Pump(100);
    EXPECT_TRUE(broker.Requests().isEmpty());
    // Shows that block size 0 is turned down before a list file is created, since that case used
    // this very folder.
    EXPECT_EQ(QDir(lists).entryList(QDir::Files), QStringList());
    EXPECT_EQ(boxes.Pending(), 0);
}

// Of six rows, "---" and Null drop out and four stay. The empty code counts as a code, "-- -" only
// resembles the mark, and "%" has to be treated as plain text.
TEST_F(AtonLibraryRequestsTest, TheCountAndListQueriesTakeCodesThatAreNotTheNoValueMark)
{
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("---"), QStringLiteral("1")}, {QString(), QString()},
               {QStringLiteral(""), QStringLiteral("x")}, {QStringLiteral("-- -"), QStringLiteral("---")}, {QStringLiteral("%"), QString()}});
    EXPECT_EQ(CountRequestListPtypes(), 4);
    QList<RequestListPtype> rows;
    ASSERT_TRUE(ReadRequestListPtypes(0, rows));
    QStringList codes;
    // The last letter keeps a Null version (N) apart from an empty one, which look the same in
    // ItemVer.
    for (const RequestListPtype& r : rows)
        codes << r.ItemCode + u'/' + r.ItemVer + u'/' + (r.ItemVerNull ? u'N' : u'-');
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A/1/-"), QStringLiteral("/x/-"), QStringLiteral("-- -/---/-"), QStringLiteral("%//N")}));
    // The start id is exclusive: after the second of four rows two remain. The size also shows
    // that the list is refilled, not added to.
    ASSERT_TRUE(ReadRequestListPtypes(rows.at(1).QxId, rows));
    EXPECT_EQ(rows.size(), 2);
}

// The limit counts codes that aren't empty, and reading goes one row beyond the last one wanted.
TEST_F(AtonLibraryRequestsTest, ABlockReadStopsOneRowAfterTheCodesItWants)
{
    // Rows: A, "" (an empty code), B, C.
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral(""), QStringLiteral("x")},
               {QStringLiteral("B"), QStringLiteral("1")}, {QStringLiteral("C"), QStringLiteral("1")}});
    const auto codesOf = [](const QList<RequestListPtype>& rows) {
        QStringList codes;
        for (const RequestListPtype& r : rows)
            codes << r.ItemCode;
        return codes;
    };
    // With 1 wanted, A fills the quota and the empty code is the extra row. With 2, the empty code
    // doesn't count, B fills it and C is the extra one. With 0, the first row is already the extra
    // one. Only three real codes exist, so 3 reads to the end, and -1 sets no limit.
    const struct {
        qint32 wanted;
        QStringList codes;
    } cases[] = {
        {0, {QStringLiteral("A")}},
        {1, {QStringLiteral("A"), QString()}},
        {2, {QStringLiteral("A"), QString(), QStringLiteral("B"), QStringLiteral("C")}},
        {3, {QStringLiteral("A"), QString(), QStringLiteral("B"), QStringLiteral("C")}},
        {-1, {QStringLiteral("A"), QString(), QStringLiteral("B"), QStringLiteral("C")}},
    };
    for (const auto& c : cases) {
        QList<RequestListPtype> rows;
        ASSERT_TRUE(ReadRequestListPtypes(0, rows, nullptr, c.wanted));
        EXPECT_EQ(codesOf(rows), c.codes) << c.wanted;
    }
}

// The first argument decides whether part types without a version are left out: true gives only A,
// false gives B as well.
TEST_F(AtonLibraryRequestsTest, SetptPartsFillsTheClientsOwnIndex)
{
    AddPtypes({{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QString()}});
    lib().SetptParts(true, path(QStringLiteral("log.txt")));
    ASSERT_EQ(lib().ptParts.size(), 1);
    EXPECT_EQ(lib().ptParts.at(0).ItemCode, QStringLiteral("A"));
    lib().SetptParts(false, path(QStringLiteral("log.txt")));
    // Two and not three: the second call replaces the index instead of adding to it.
    EXPECT_EQ(lib().ptParts.size(), 2);
    // A new client starts with a fresh state.
    client = run.NewAtonClient();
    EXPECT_TRUE(lib().ptParts.isEmpty());
}

} // namespace
} // namespace korvane::test
