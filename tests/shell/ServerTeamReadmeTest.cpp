// The README's "Sharing a back end" followed as written, with its two roles: the server's
// administrator makes the owner, the database and the citext extension; the owner makes the schema
// (File > New with the address typed); the administrator gives the member the README's grants,
// default privileges included. Then each user starts the program on the address in a program and
// home folder of its own (this test program started again on Worker), loads a library, edits a
// part type of it and stores a project, and neither sees a box. Skipped without a test server.

#include "MainFixture.h"

#include "browser/basPartEditorData.h"
#include "common/DebugLog.h"
#include "common/TextFiles.h"
#include "shell/BackEndChoice.h"
#include "database/ServerBackend.h"
#include "database/ServerSql.h"
#include "library/formats/PartTypeImport.h"
#include "projects/DesignStore.h"
#include "support/TempServerDatabase.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace korvane::test {
namespace {

constexpr char kWorkerAddress[] = "KORVANE_README_WORKER_ADDRESS";
constexpr char kWorkerName[] = "KORVANE_README_WORKER_NAME";   // names its library, part types and project
constexpr char kWorkerFolder[] = "KORVANE_README_WORKER_FOLDER";
constexpr int kPartTypes = 3;

QStringList Library(const QString& prefix)
{
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*"), QString()};
    for (int p = 0; p < kPartTypes; ++p) {
        lines << QStringLiteral("%1%2 R0805 I RES 2 1 0 0 0").arg(prefix).arg(p) << QStringLiteral("TIMESTAMP 2026.01.02.03.04.05")
              << QStringLiteral("\"Value\" %1k").arg(p + 1) << QStringLiteral("\"Tolerance\" 5%")
              << QStringLiteral("GATE 1 2 0") << QStringLiteral("RES")
              << QStringLiteral("1 0 U") << QStringLiteral("2 0 U") << QString();
    }
    lines << QStringLiteral("*END*");
    return lines;
}

class ServerTeamReadme : public MainFixture {
protected:
    void TearDown() override
    {
        if (IsServerAddress(ConnectedFile()))
            ReleaseSharedConnection();
        MainFixture::TearDown();
    }
    // A statement of the server's administrator on `database` ("" for the administrative one).
    static bool Admin(const QString& sql, const QString& database = QString())
    {
        ServerAddress parts;
        if (!ParseServerAddress(TempServerDatabase::AdminAddress(), parts))
            return false;
        if (!database.isEmpty())
            parts.database = database;
        DbError err;
        QSqlDatabase db = OpenBackendFile(parts.Text(), &err);
        bool ok = db.isOpen();
        if (ok) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        } else {
            ADD_FAILURE() << err.description.toStdString();
        }
        CloseDBConn(db);
        return ok;
    }
    static QString As(const QString& address, const QString& role)
    {
        ServerAddress parts;
        EXPECT_TRUE(ParseServerAddress(address, parts));
        parts.user = role;
        return parts.Text();
    }
    std::unique_ptr<QProcess> StartWorker(const QString& address, const QString& name, const QString& home)
    {
        auto worker = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QString::fromLatin1(kWorkerAddress), address);
        env.insert(QString::fromLatin1(kWorkerName), name);
        env.insert(QString::fromLatin1(kWorkerFolder), home);
        worker->setProcessEnvironment(env);
        worker->setProcessChannelMode(QProcess::MergedChannels);
        worker->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ServerTeamReadme.Worker")});
        return worker;
    }
    static void ExpectWorkerPassed(QProcess& worker, const char* role)
    {
        SCOPED_TRACE(role);
        ASSERT_TRUE(worker.waitForFinished(5 * 60 * 1000)) << "still running";
        const QString out = QString::fromLocal8Bit(worker.readAll());
        EXPECT_EQ(worker.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] ServerTeamReadme.Worker"))) << out.toStdString();
    }
};

// One user's program, run by the test below only: the start on the address (the schema gate and
// the connection), a library loaded, a part type of it edited, a project stored; no box.
TEST_F(ServerTeamReadme, Worker)
{
    const QString address = qEnvironmentVariable(kWorkerAddress);
    if (address.isEmpty())
        GTEST_SKIP() << "a program of the README test; it runs it";
    const QString name = qEnvironmentVariable(kWorkerName);
    const QString file = QDir(qEnvironmentVariable(kWorkerFolder)).filePath(name + QStringLiteral(".p"));
    ASSERT_TRUE(WriteArrayToFile(Library(name.toUpper()), file));
    boxes.AnswerAll(MsgAnswer::OK);

    SaveRegSetting(QStringLiteral("DefaultDB"), address);
    ASSERT_TRUE(main->Form_Load());
    ASSERT_EQ(ConnectedFile(), address);
    EXPECT_EQ(main->lblDBStatus, ProgramVersionText() + QStringLiteral(" connected to ") + address);

    QStringList messages, notInLib;
    bool duplicates = false;
    ASSERT_TRUE(ImportParttypeAsciiToQX(file, {}, name, false, notInLib, false, nullptr, messages, duplicates).Loaded())
        << messages.join(u'\n').toStdString();

    PtypeEntries entries;
    DbError err;
    const QString partType = name.toUpper() + QStringLiteral("1");
    ASSERT_TRUE(ReadPtypeEntries(partType, entries, &err)) << err.description.toStdString();
    ASSERT_TRUE(entries.found);
    ASSERT_TRUE(SavePtypeAttr(entries.qxId, QStringLiteral("Checked"), QStringLiteral("by ") + name, &err))
        << err.description.toStdString();

    QList<DesignPartRec> parts;
    for (int p = 0; p < kPartTypes; ++p) {
        DesignPartRec part;
        part.RefDes = QStringLiteral("R%1").arg(p + 1);
        part.Parttype = name.toUpper() + QString::number(p);
        part.Decal = QStringLiteral("R0805");
        parts << part;
    }
    ProjectHeaderRec header;
    header.ProjectName = name.toUpper() + QStringLiteral("BOARD");
    header.Version = QStringLiteral("1.0");
    header.DesignName = name + QStringLiteral(".sch");
    header.ImportApp = QStringLiteral("Logic");
    header.Active = true;
    qint32 id = 0;
    ASSERT_EQ(SaveDesignVersion(header, parts, {}, false, id, &err), VersionSave::Saved) << err.description.toStdString();
    for (const ShownBox& box : boxes.Shown())
        ADD_FAILURE() << "a box: " << box.title.toStdString() << ": " << box.text.toStdString();
    main->cmdExit_Click();
}

TEST_F(ServerTeamReadme, TheOwnerAndAMemberSetUpAsTheReadmeSaysLoadEditAndStoreWithoutABox)
{
    if (TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    TempServerDatabase server; // the database; the README's createdb --owner gives it to the owner
    ASSERT_FALSE(server.Address().isEmpty()) << server.ErrorText().toStdString();
    ServerAddress parts;
    ASSERT_TRUE(ParseServerAddress(server.Address(), parts));
    const QString database = parts.database;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString owner = QStringLiteral("anna_") + pid;
    const QString member = QStringLiteral("ben_") + pid;
    // The test cluster's login rule wants the test user's password, which libpq reads from
    // PGPASSWORD for every role.
    const QString password = qEnvironmentVariable("PGPASSWORD").replace(QLatin1Char('\''), QLatin1String("''"));
    for (const QString& role : {owner, member}) {
        Admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        ASSERT_TRUE(Admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)));
    }
    ASSERT_TRUE(Admin(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(database, owner)));
    ASSERT_TRUE(Admin(QStringLiteral("CREATE EXTENSION citext"), database));

    // The owner makes the schema: File > New with the address typed.
    const QString ownerAddress = As(server.Address(), owner);
    const QString memberAddress = As(server.Address(), member);
    DbError err;
    ASSERT_TRUE(CreateServerBackEnd(ownerAddress, &err)) << err.description.toStdString();
    for (const char* grant : {
             "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %2",
             "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %2",
             "ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2",
             "ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %2"})
        ASSERT_TRUE(Admin(QString::fromLatin1(grant).replace(QLatin1String("%1"), owner).replace(QLatin1String("%2"), member),
                          database));

    // The owner starts first (as after installing a new version), then the member.
    QTemporaryDir ownerHome;
    QTemporaryDir memberHome;
    auto first = StartWorker(ownerAddress, QStringLiteral("annalib"), ownerHome.path());
    ExpectWorkerPassed(*first, "the owner");
    auto second = StartWorker(memberAddress, QStringLiteral("benlib"), memberHome.path());
    ExpectWorkerPassed(*second, "the member");

    // Both users' writes are there, as the owner reads them.
    ASSERT_TRUE(MakeBackEndCurrent(ownerAddress, QStringLiteral("check")));
    for (const QString& name : {QStringLiteral("annalib"), QStringLiteral("benlib")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE `QX_LIBRARY NAME` = :l"),
                              {{QStringLiteral(":l"), name}})
                      .toInt(),
                  kPartTypes);
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName = 'Checked' "
                                                        "AND AttributeValue = :v"),
                              {{QStringLiteral(":v"), QStringLiteral("by ") + name}})
                      .toInt(),
                  1);
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_MG_parts_table p JOIN QX_MG_design_table d "
                                                        "ON d.ID = p.DesignProjectID WHERE d.DesignProject_name = :p"),
                              {{QStringLiteral(":p"), name.toUpper() + QStringLiteral("BOARD")}})
                      .toInt(),
                  kPartTypes);
    }
    EXPECT_EQ(boxes.Count(), 0);
    ReleaseSharedConnection();
    for (const QString& role : {owner, member}) {
        Admin(QStringLiteral("REASSIGN OWNED BY %1 TO CURRENT_USER").arg(role), database);
        Admin(QStringLiteral("DROP OWNED BY %1").arg(role), database);
    }
}

} // namespace
} // namespace korvane::test
