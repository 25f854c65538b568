// The main window's commands for a back end on a server: the address typed beside the list, taken by
// Browse, New and Select Database instead of the file dialog, and the copy of a back-end file into a
// server's empty database. Messages name the address, never a password. The tests that need a
// server skip when the test command has not started one.

#include "MainFixture.h"

#include "database/ServerBackend.h"
#include "database/SqlDialect.h"
#include "support/CommandSteps.h"
#include "support/ServerOutage.h"
#include "support/TempServerDatabase.h"

namespace korvane::test {
namespace {

class ServerBackEndCommands : public MainFixture {
protected:
    void ExpectStillOn(const QString& current)
    {
        EXPECT_EQ(ConnectedFile(), current);
        EXPECT_EQ(main->txbCurDB, current);
        EXPECT_EQ(Backend::strCurDBPath, current);
        EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), current);
    }
    // Every back-end command of the window, by the name a test table gives it.
    void Run(const QString& command)
    {
        if (command == QLatin1String("Browse"))
            main->cmdBrowse_Click();
        else if (command == QLatin1String("New"))
            main->cmdNewDB_Click();
        else if (command == QLatin1String("Select Database"))
            main->mnuOpenDatabase_Click();
        else
            main->mnuCopyToServer_Click();
    }
    static QStringList Commands()
    {
        return {QStringLiteral("Browse"), QStringLiteral("New"), QStringLiteral("Select Database"),
                QStringLiteral("Copy")};
    }
    // The server's test database, or a skip of the test when there is none.
    bool NeedServer()
    {
        if (TempServerDatabase::AdminAddress().isEmpty())
            return false;
        EXPECT_FALSE(server.Address().isEmpty()) << server.ErrorText().toStdString();
        return !server.Address().isEmpty();
    }
    void TearDown() override
    {
        // A server connection holds no file locks for the fixture's check to find.
        if (IsServerAddress(ConnectedFile()))
            ReleaseSharedConnection();
        MainFixture::TearDown();
    }

    TempServerDatabase server;
};

// A typed address that cannot be used is refused by every command before anything is asked or
// changed; an address holding a password is never repeated.
TEST_F(ServerBackEndCommands, ATypedAddressThatCannotBeUsedIsRefusedAndNothingChanges)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {a});
    const QStringList listBefore = ReadListFile();
    const struct {
        const char* typed;
        const char* says;
    } cases[] = {
        {"postgresql://anna:s3cret@db.example.com/korvane", ".pgpass"},
        {"postgresql://db.example.com/", "names no database"},
        {"/home/anna/korvane.mdb", "starts with 'postgresql://'"},
    };
    for (const auto& c : cases) {
        for (const QString& command : Commands()) {
            SCOPED_TRACE(std::string(c.typed) + " / " + command.toStdString());
            main->txbServerAddress = QString::fromUtf8(c.typed);
            SelectInList(a);
            const int shown = boxes.Count();
            boxes.Expect(MsgAnswer::OK, QString::fromUtf8(c.says));
            Run(command);
            ASSERT_EQ(boxes.Count(), shown + 1);
            EXPECT_FALSE(boxes.Last().text.contains(QLatin1String("s3cret")));
            EXPECT_TRUE(dialogs.Calls().isEmpty()) << "the file dialog was asked";
            ExpectStillOn(a);
            EXPECT_EQ(ReadListFile(), listBefore);
            EXPECT_FALSE(main->prgCopy.Visible());
        }
    }
}

// The copy needs a file to copy and an address to copy it to; it says which is missing.
TEST_F(ServerBackEndCommands, TheCopySaysWhatItStillNeeds)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString gone = Path(QStringLiteral("gone.mdb"));
    const QString address = QStringLiteral("postgresql://db.example.com/korvane");
    StartOn(a, {a, gone, address});
    const struct {
        QString selected;
        QString typed;
        QString says;
    } cases[] = {
        {a, QString(), QStringLiteral("Type the address of the server's empty database")},
        {gone, address, QStringLiteral("\"") + gone + QStringLiteral("\" does not exist")},
        {address, address, QStringLiteral("only a file can be copied")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected.toStdString());
        for (int row = 0; row < main->lstBEDBs.Count(); ++row)
            main->lstBEDBs.SetSelected(row, false);
        SelectInList(c.selected);
        main->txbServerAddress = c.typed;
        boxes.Expect(MsgAnswer::OK, c.says);
        main->mnuCopyToServer_Click();
        EXPECT_EQ(boxes.Pending(), 0);
        ExpectStillOn(a);
        EXPECT_EQ(ReadListFile(), (QStringList{a, gone, address}));
    }
}

// New with an address typed: the server's empty database gets the schema and becomes the current
// back end, named by its address in the box, the list, the status text and DefaultDB.
TEST_F(ServerBackEndCommands, NewOnATypedServerAddressMakesItTheCurrentBackEnd)
{
    if (!NeedServer())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {a});
    main->txbServerAddress = QStringLiteral("  ") + server.Address() + QStringLiteral(" ");

    main->cmdNewDB_Click();
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << "the file dialog was asked";
    EXPECT_EQ(boxes.Count(), 0);
    ExpectStillOn(server.Address());
    EXPECT_EQ(Backend::strDBStatus, BackendStatusText(server.Address()));
    EXPECT_TRUE(ReadListFile().contains(server.Address()));
    EXPECT_TRUE(SchemaObjectNames(adoConn(), QStringLiteral("table")).contains(QStringLiteral("Parttypes")));
    EXPECT_EQ(main->txbParttypeCount, QStringLiteral("0"));
}

// The status line follows a server that goes away: from the loss box on it says that the back end is
// not connected, a later command says it was not run, and the command after the server is back
// connects again on its own and the status line says so.
TEST_F(ServerBackEndCommands, TheStatusLineSaysNotConnectedFromTheLossBoxOnUntilTheServerIsBack)
{
    if (!NeedServer())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    DbError err;
    ASSERT_TRUE(CreateServerBackEnd(server.Address(), &err)) << err.description.toStdString();
    const QString address = BackendName(server.Address());
    StartOn(address, {address});
    ASSERT_EQ(main->lblDBStatus, BackendStatusText(address));
    {
        ServerOutage outage(address);
        ASSERT_TRUE(outage.Begin());
        boxes.Expect(MsgAnswer::OK, QStringLiteral("The connection to the back end '") + address + QStringLiteral("' was lost"));
        main->UpdDBstatus(QStringLiteral("test"));
        EXPECT_EQ(boxes.Count(), 1);
        EXPECT_EQ(main->lblDBStatus, UnconnectedStatusText(address));
        EndTheCommand();
        boxes.Expect(MsgAnswer::OK, QStringLiteral("The command was not run."));
        main->UpdDBstatus(QStringLiteral("test"));
        EXPECT_EQ(boxes.Count(), 2);
        EXPECT_EQ(main->lblDBStatus, UnconnectedStatusText(address));
        EndTheCommand();
    }
    main->UpdDBstatus(QStringLiteral("test"));
    EXPECT_EQ(main->lblDBStatus, BackendStatusText(address));
    EXPECT_EQ(main->txbParttypeCount, QStringLiteral("0"));
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Pending(), 0);
}

// The copy moves the selected file into the server's empty database with the progress bar counting
// the tables, and the address joins the list; a second copy into the now filled database is refused
// and leaves it as it was.
TEST_F(ServerBackEndCommands, TheCopyMovesTheSelectedFileAndTheAddressJoinsTheList)
{
    if (!NeedServer())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {a});
    DbError err;
    ASSERT_TRUE(SetDateInTblDates(QStringLiteral("moved along"), QDateTime(QDate(2026, 3, 1), QTime(10, 0)), &err));
    SelectInList(a);
    main->txbServerAddress = server.Address();
    QList<int> seen;
    QObject::connect(main, &Form::changed, main, [&] {
        if (main->prgCopy.Visible())
            seen << main->prgCopy.Value();
    });

    boxes.Expect(MsgAnswer::Yes, QStringLiteral("into the empty database '") + server.Address() + QStringLiteral("'"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("was copied to '") + server.Address() + QStringLiteral("'"));
    main->mnuCopyToServer_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    ExpectStillOn(a);
    EXPECT_EQ(ReadListFile(), (QStringList{a, server.Address()}));
    EXPECT_FALSE(main->prgCopy.Visible());
    ASSERT_GT(main->prgCopy.Max(), 10);
    EXPECT_EQ(main->prgCopy.Value(), main->prgCopy.Max());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), 0);
    EXPECT_EQ(seen.last(), main->prgCopy.Max());

    QSqlDatabase copy = OpenBackendFile(server.Address(), &err);
    ASSERT_TRUE(copy.isOpen()) << err.description.toStdString();
    const QByteArray hash = TableContentHash(copy, QStringLiteral("tblDates"));
    EXPECT_EQ(hash, TableContentHash(adoConn(), QStringLiteral("tblDates")));
    EXPECT_EQ(QueryScalar(copy, QStringLiteral("SELECT count(*) FROM tblDates WHERE dteNm = 'moved along'")).toInt(), 1);

    for (int row = 0; row < main->lstBEDBs.Count(); ++row)
        main->lstBEDBs.SetSelected(row, false);
    SelectInList(a);
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Copy the back end"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("was not copied to '") + server.Address() +
                                    QStringLiteral("'; the server's database is left as it was."));
    main->mnuCopyToServer_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_FALSE(main->prgCopy.Visible());
    EXPECT_EQ(TableContentHash(copy, QStringLiteral("tblDates")), hash);
    EXPECT_EQ(ReadListFile(), (QStringList{a, server.Address()}));
    CloseDBConn(copy);
}

} // namespace
} // namespace korvane::test
