// The main window as a team's members use it on a server back end: the address on the command line
// opens it and the status line names it; a member's Set on a back end that needs an upgrade only
// its owner may run shows one box and leaves the window, the list and DefaultDB as they were; on a
// current back end the member's Set works. The tests skip without a test server.

#include "MainFixture.h"

#include "common/DebugLog.h"
#include "database/ColumnChanges.h"
#include "database/SchemaCheck.h"
#include "database/ServerBackend.h"
#include "database/ServerSql.h"
#include "shell/CommandLineModes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

    // Rows of a statement of the owner's, one text per row with its columns joined by "|".
    QStringList Rows(const QString& sql)
    {
        QSqlQuery q(owner);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << DbError::From(q.lastError()).description.toStdString();
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(u'|');
        }
        return rows;
    }
    // Every object of the back end's schema as the server's catalogue holds it: tables, views and
    // indexes with their owners and comments, the views' text, the columns with their types.
    QStringList SchemaObjects()
    {
        return Rows(QStringLiteral(
                   "SELECT c.relname, c.relkind, pg_get_userbyid(c.relowner), coalesce(obj_description(c.oid, 'pg_class'), ''), "
                   "CASE WHEN c.relkind = 'v' THEN pg_get_viewdef(c.oid) ELSE '' END FROM pg_class c "
                   "WHERE c.relnamespace = 'public'::regnamespace ORDER BY 1")) +
               Rows(QStringLiteral("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                   "JOIN pg_class c ON c.oid = a.attrelid WHERE c.relnamespace = 'public'::regnamespace "
                                   "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY 1, a.attnum"));
    }
    // The row versions of the tables a Set reads and may write: a row written again, even with the
    // values it had, gets a new one.
    QStringList RowVersions()
    {
        QStringList versions;
        for (const char* table : {"QX_Preferences", "QX_MG_AV_tbl", "tblGroups", "Parttypes", "QX_Attributes"})
            versions << Rows(QStringLiteral("SELECT '%1', xmin::text FROM \"%1\" ORDER BY ctid").arg(QLatin1String(table)));
        return versions;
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

// A member's Set on a current back end whose attribute names grew since the crosstab was made:
// no object of the schema changes and no row is written again (the variants' projects, a setting
// of the full width, the version mark are right already), and the member's session reads the
// crosstab of the current names. A second Set changes nothing either.
TEST_F(ServerTeamWindow, AMembersSetChangesNoSchemaObjectRewritesNoRowAndLeavesNoStaleCrosstab)
{
    const QString memberAddress = MakeMember();
    Exec(QStringLiteral("INSERT INTO \"Parttypes\" (\"QX_ID\", \"QX_PTypeName\") VALUES (1, 'R1K')"));
    Exec(QStringLiteral("INSERT INTO \"QX_Attributes\" (\"ID_Parttype\", \"AttributeName\", \"AttributeValue\") "
                        "VALUES (1, 'Tol', '5%')"));
    Exec(QStringLiteral("INSERT INTO \"QX_MG_AVnames\" (\"avID\", \"projID\") VALUES (1, 10)"));
    Exec(QStringLiteral("INSERT INTO \"QX_MG_AV_tbl\" (\"avnID\", \"Substitute\", \"Installed\", \"DesID\") "
                        "VALUES (1, 'SUB1', 1, 10)"));
    Exec(QStringLiteral("INSERT INTO \"QX_Preferences\" (\"Setting\", \"Value\") VALUES ('Wide', repeat('w', 255))"));
    // The owner's check and Set leave a current back end with its crosstab of today's names.
    bool daoOpened = false;
    bool upkeep = true;
    ASSERT_TRUE(checkDB(server.Address(), daoOpened, upkeep));
    ASSERT_TRUE(UpgradeBEFields(server.Address()));
    ReleaseSharedConnection();
    // A member stores a part type with a new attribute name.
    Exec(QStringLiteral("INSERT INTO \"QX_Attributes\" (\"ID_Parttype\", \"AttributeName\", \"AttributeValue\") "
                        "VALUES (1, 'Pkg', '0603')"));
    const QStringList schema = SchemaObjects();
    const QStringList rows = RowVersions();

    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {a, memberAddress});
    for (int set = 1; set <= 2; ++set) {
        SCOPED_TRACE(set);
        SelectInList(memberAddress);
        main->cmdSelect_Click();
        EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : std::string());
        ASSERT_EQ(ConnectedFile(), memberAddress);
        EXPECT_EQ(SchemaObjects(), schema);
        EXPECT_EQ(RowVersions(), rows);
        DbError err;
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT Pkg FROM qryAttrsCrosstab WHERE ID_Parttype = 1"), {},
                              nullptr, &err)
                      .toString(),
                  QStringLiteral("0603"))
            << err.description.toStdString();
    }
    // The owner's next Set brings the back end's own crosstab to the new names.
    ReleaseSharedConnection();
    ASSERT_TRUE(UpgradeBEFields(server.Address()));
    EXPECT_TRUE(Rows(QStringLiteral("SELECT \"Pkg\" FROM \"qryAttrsCrosstab\"")).contains(QStringLiteral("0603")));
}

// "Test file size" on a server says what a size means there and recommends none. A member, who owns
// no table, is told that only the owner can compact and nothing runs; a login that owns some of the
// tables compacts those and is told which were left; the owner compacts all.
TEST_F(ServerTeamWindow, CompactingSaysWhatTheLoginCouldNotCompact)
{
    const QString memberAddress = MakeMember();
    const QString ownerRole = Rows(QStringLiteral("SELECT current_user")).value(0);
    const int tables = Rows(QStringLiteral("SELECT 1 FROM pg_tables WHERE schemaname = 'public'")).size();
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {a, memberAddress});
    SelectInList(memberAddress);
    main->cmdSelect_Click();
    ASSERT_EQ(ConnectedFile(), memberAddress);

    boxes.Expect(MsgAnswer::OK, QStringLiteral("The back end '") + memberAddress + QStringLiteral("' is a database on a server."));
    main->cmdTst_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::OK);
    for (const QString& part : {QStringLiteral(" MB, is the server's count"), QStringLiteral("does not apply"),
                                QStringLiteral("The role '") + member + QStringLiteral("' may compact none of its tables: only their owner '") +
                                    ownerRole + QStringLiteral("' can. Nothing has been changed.")})
        EXPECT_TRUE(boxes.Last().text.contains(part)) << part.toStdString() << " in " << boxes.Last().text.toStdString();

    // A login that owns one table compacts that one, and says which it left.
    Exec(QStringLiteral("ALTER TABLE \"tblLogs\" OWNER TO %1").arg(member));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("The back end '"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Compacted 1 of the back end's %1 tables. Current size: ").arg(tables));
    main->cmdTst_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("Not compacted, since only their owner '%1' can: ").arg(ownerRole)))
        << boxes.Last().text.toStdString();
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("tblLogs")));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("QX_Preferences")));
    EXPECT_EQ(browser.releases, 1);
    Exec(QStringLiteral("ALTER TABLE \"tblLogs\" OWNER TO %1").arg(ownerRole));

    // The owner compacts every table.
    ReleaseSharedConnection();
    ASSERT_TRUE(SetCurrentBackEnd(server.Address()));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("The back end '"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Compacted. Current size: "));
    main->cmdTst_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Compress?"));
}

} // namespace
} // namespace korvane::test
