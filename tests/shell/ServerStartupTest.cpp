// The start on a server back end that cannot be used: a wrong password, a database that does not
// exist, a server that is not there, a server older than the back end runs on, a login the owner
// granted nothing. Each is said in one box with the server's own reason (for an older server both
// versions; for the login, what it lacks and who grants it); the activation that follows says
// nothing more, the status line says that nothing is connected, and DefaultDB, the known list and
// the server are as they were. Skipped without a test server.

#include "MainFixture.h"

#include "database/ServerSession.h"
#include "database/ServerSql.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <memory>

namespace korvane::test {
namespace {

class ServerStartup : public MainFixture {
public:
    void SetUp() override
    {
        MainFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (TempServerDatabase::AdminAddress().isEmpty())
            GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
        QString error;
        server = TempServerDatabase::OfTheSchema(&error);
        ASSERT_TRUE(server) << error.toStdString();
        ASSERT_FALSE(server->Address().isEmpty()) << server->ErrorText().toStdString();
    }
    void TearDown() override
    {
        for (const QString& role : roles)
            Admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        MainFixture::TearDown();
        server.reset();
    }
    // A statement of the server's administrator, sent as written.
    static bool Admin(const QString& sql)
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(TempServerDatabase::AdminAddress(), &err);
        bool ok = db.isOpen();
        if (ok) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        CloseDBConn(db);
        return ok;
    }
    // A login role of the test's own; its password is the test login's (which libpq reads from
    // PGPASSWORD for every role) unless `password` is given.
    QString Role(const QString& what, const QString& password = QString())
    {
        const QString role = QStringLiteral("korvane_%1_%2").arg(what).arg(QCoreApplication::applicationPid());
        const QString given = password.isEmpty() ? qEnvironmentVariable("PGPASSWORD") : password;
        Admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        Admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, QString(given).replace(u'\'', QLatin1String("''"))));
        roles << role;
        return role;
    }
    QString Address(const QString& role, const QString& database = QString(), int port = -1) const
    {
        ServerAddress parts;
        EXPECT_TRUE(ParseServerAddress(server->Address(), parts));
        if (!role.isEmpty())
            parts.user = role;
        if (!database.isEmpty())
            parts.database = database;
        if (port >= 0) {
            parts.host = QStringLiteral("127.0.0.1");
            parts.port = port;
        }
        return parts.Text();
    }
    // The tables of the back end's database, counted by its administrator.
    qint64 Tables() const
    {
        DbError err;
        QSqlDatabase db = OpenBackendFile(server->Address(), &err);
        EXPECT_TRUE(db.isOpen()) << err.description.toStdString();
        QSqlQuery q(db);
        const bool ok = q.exec(QStringLiteral("SELECT count(*) FROM pg_class WHERE relkind = 'r' AND "
                                              "relnamespace = 'public'::regnamespace")) && q.next();
        const qint64 n = ok ? q.value(0).toLongLong() : -1;
        CloseDBConn(db);
        return n;
    }

    std::unique_ptr<TempServerDatabase> server;
    QStringList roles;
};

// A server that cannot be connected: one box with its reason, OK goes on without it and nothing
// more is said; Cancel ends the run.
TEST_F(ServerStartup, AServerThatCannotBeConnectedIsSaidOnceWithItsReason)
{
    const struct {
        const char* name;
        std::function<QString(ServerStartup&)> address;
        const char* reason;
        int version = 0;   // the version the server is taken to report; 0 for its own
    } cases[] = {
        {"wrong password", [](ServerStartup& t) { return t.Address(t.Role(QStringLiteral("wrongpw"), QStringLiteral("not-the-login's"))); },
         "password authentication failed"},
        {"no such database", [](ServerStartup& t) { return t.Address(QString(), QStringLiteral("korvane_no_such_database")); },
         "does not exist"},
        {"no server", [](ServerStartup& t) { return t.Address(QString(), QString(), 1); }, "Connection refused"},
        {"a server older than the back end runs on", [](ServerStartup& t) { return t.Address(QString()); },
         "the server runs PostgreSQL 14.20, and Korvane needs PostgreSQL 15 or later. Nothing has been changed.", 140020},
    };
    const qint64 tables = Tables();
    for (const auto& c : cases) {
        for (const MsgAnswer answer : {MsgAnswer::OK, MsgAnswer::Cancel}) {
            SCOPED_TRACE(std::string(c.name) + (answer == MsgAnswer::OK ? " / OK" : " / Cancel"));
            TearDown();
            SetUp();
            // The fixture's box service outlives a SetUp of its own.
            const int before = boxes.Count();
            const QString address = c.address(*this);
            const QString known = MakeBackEnd(QStringLiteral("known.mdb"));
            WriteListFile({known});
            SaveRegSetting(QStringLiteral("DefaultDB"), address);
            boxes.Expect(answer, QStringLiteral("Could not establish adodb connection to database '") + address +
                                     QStringLiteral("'.\r\nCould not connect to the back end '") + address);
            auto version = c.version > 0 ? std::make_unique<ServerVersionStandIn>(c.version) : nullptr;
            const bool goesOn = main->Form_Load();
            ASSERT_EQ(boxes.Count() - before, 1);
            EXPECT_TRUE(boxes.Last().text.contains(QLatin1String(c.reason))) << boxes.Last().text.toStdString();
            EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("\r\nClick 'Cancel' to exit.")));
            EXPECT_EQ(goesOn, answer == MsgAnswer::OK);
            EXPECT_EQ(registry->RunEnded(), answer == MsgAnswer::Cancel);
            if (goesOn) {
                EXPECT_EQ(main->lblDBStatus, UnconnectedStatusText(address));
                // The window's first activation: no second box, no rights box, no check.
                main->Form_Activate();
                EXPECT_EQ(boxes.Count() - before, 1);
                version.reset();
                EXPECT_EQ(main->lblDBStatus, UnconnectedStatusText(address));
            }
            EXPECT_FALSE(adoConn().isOpen());
            version.reset();
            EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), address);
            EXPECT_EQ(ReadListFile(), QStringList{known});
            EXPECT_EQ(Tables(), tables);
            EXPECT_EQ(dialogs.Pending(), 0);
        }
    }
}

// A login that may connect but was granted nothing sees no table: the start says that it has no
// rights on the back end, naming the login and the owner, in one box; the back-end dialog follows
// (Cancel ends the run) and nothing is made or changed on the server. Select Database says the same.
TEST_F(ServerStartup, ALoginWithoutRightsIsToldSoAndNothingIsMade)
{
    const QString role = Role(QStringLiteral("norights"));
    const QString address = Address(role);
    const qint64 tables = Tables();
    SaveRegSetting(QStringLiteral("DefaultDB"), address);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The login '") + role + QStringLiteral("' has no rights on the back end '") +
                                    address + QStringLiteral("'"));
    dialogs.Expect(FileDialogKind::Open, std::nullopt);
    EXPECT_FALSE(main->Form_Load());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: back-end rights"));
    EXPECT_TRUE(boxes.Last().text.contains(QLatin1String("README"))) << boxes.Last().text.toStdString();
    EXPECT_TRUE(registry->RunEnded());
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(Tables(), tables);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), address);

    // Select Database with the address typed: the same box, no offer to make a new back end there.
    TearDown();
    SetUp();
    const int before = boxes.Count();
    const QString again = Role(QStringLiteral("norights"));
    const QString known = MakeBackEnd(QStringLiteral("known.mdb"));
    StartOn(known, {known});
    main->txbServerAddress = Address(again);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("has no rights on the back end"));
    main->mnuOpenDatabase_Click();
    EXPECT_EQ(boxes.Count() - before, 1);
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(ConnectedFile(), known);
    EXPECT_EQ(Tables(), tables);
}

} // namespace
} // namespace korvane::test
