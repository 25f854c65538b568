// The main window as a team's members use it on a server back end: the address on the command line
// opens it and the status line names it; a member's Set on a back end that needs an upgrade only
// its owner may run shows one box and leaves the window, the list and DefaultDB as they were; on a
// current back end the member's Set works. The tests skip without a test server.

#include "MainFixture.h"

#include "common/DebugLog.h"
#include "database/SchemaCheck.h"
#include "database/ServerBackend.h"
#include "database/ServerSql.h"
#include "shell/CommandLineModes.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvane::test {
namespace {

class ServerTeamWindow : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        if (TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        ASSERT_FALSE(server.Address().isEmpty()) << server.ErrorText().toStdString();
        DbError err;
        ASSERT_TRUE(CreateServerBackEnd(server.Address(), &err)) << err.description.toStdString();
        owner = OpenBackendFile(server.Address(), &err);
        ASSERT_TRUE(owner.isOpen()) << err.description.toStdString();
    }
    void TearDown() override
    {
        if (IsServerAddress(ConnectedFile()))
            ReleaseSharedConnection();
        if (!member.isEmpty()) {
            Exec(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(member), true);
            Exec(QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1").arg(member), true);
        }
        CloseDBConn(owner);
        MainFixture::TearDown();
    }
    void Exec(const QString& sql, bool mayFail = false)
    {
        QSqlQuery q(owner);
        if (!q.exec(sql) && !mayFail)
            ADD_FAILURE() << sql.toStdString() << ": " << DbError::From(q.lastError()).description.toStdString();
    }
    // A member role with the README's grants; its address.
    QString MakeMember()
    {
        member = QStringLiteral("korvane_window_member_%1").arg(QCoreApplication::applicationPid());
        const QString password = qEnvironmentVariable("PGPASSWORD").replace(QLatin1Char('\''), QLatin1String("''"));
        Exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(member), true);
        Exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(member, password));
        Exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(member));
        Exec(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(member));
        ServerAddress parts;
        EXPECT_TRUE(ParseServerAddress(server.Address(), parts));
        parts.user = member;
        return parts.Text();
    }

    TempServerDatabase server;
    QSqlDatabase owner;
    QString member;
};

TEST_F(ServerTeamWindow, TheAddressOnTheCommandLineIsOpenedAndTheStatusLineNamesIt)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    WriteListFile({a});
    SaveRegSetting(QStringLiteral("DefaultDB"), a);
    const CommandLineArguments arguments =
        SplitCommandLineArguments({QStringLiteral("korvane"), server.Address()});
    main->strCommandLine = arguments.commandLine;
    main->strCommandLineBackEnd = arguments.backEnd;
    ASSERT_TRUE(main->Form_Load());
    const QString address = BackendName(server.Address());
    EXPECT_EQ(ConnectedFile(), address);
    EXPECT_EQ(main->txbCurDB, address);
    EXPECT_EQ(main->lblDBStatus, ProgramVersionText() + QStringLiteral(" connected to ") + address);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), address);
    EXPECT_TRUE(ListTexts().contains(address));
    EXPECT_TRUE(main->strCommandLine.isEmpty());
}

// The member's Set: on a back end that needs an upgrade, one box and nothing else, the window
// still on the file it showed and the address still listed; once the owner ran the upgrade, Set
// makes it current for the member without a box.
TEST_F(ServerTeamWindow, AMembersSetOnABackEndThatNeedsTheOwnerShowsOneBoxAndKeepsEverything)
{
    const QString memberAddress = MakeMember();
    Exec(QStringLiteral("DROP INDEX \"Parttypes_QX_Abs_value\""));
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {a, memberAddress});
    const QStringList listBefore = ReadListFile();

    SelectInList(memberAddress);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("index 'Parttypes_QX_Abs_value'"));
    main->cmdSelect_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.contains(memberAddress));
    EXPECT_EQ(ConnectedFile(), a);
    EXPECT_EQ(Backend::strCurDBPath, a);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), a);
    EXPECT_EQ(ReadListFile(), listBefore);
    EXPECT_TRUE(ListTexts().contains(memberAddress));
    EXPECT_FALSE(IndexExists(owner, QStringLiteral("Parttypes_QX_Abs_value")));

    bool daoOpened = false;
    bool upkeep = true;
    ASSERT_TRUE(checkDB(server.Address(), daoOpened, upkeep)); // the owner's start
    EXPECT_TRUE(IndexExists(owner, QStringLiteral("Parttypes_QX_Abs_value")));
    SelectInList(memberAddress);
    main->cmdSelect_Click();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ConnectedFile(), memberAddress);
    EXPECT_EQ(main->lblDBStatus, ProgramVersionText() + QStringLiteral(" connected to ") + memberAddress);
}

} // namespace
} // namespace korvane::test
