// Two programs of two users (each with a home folder of its own) on one back end on a server: one,
// on a slower path than the machine's own (a relay adding 3 ms to each round trip, as a site link
// does), loads a library of 10,000 part types while the other edits part types and stores a project.
// Afterwards every write of both is there, neither showed a box, and the schema gate of a third
// start finds nothing to do. The two programs are this test program started again on one test
// (Worker) with the role it plays. Skipped when the test command has not started a server.

#include "MainFixture.h"

#include "browser/basPartEditorData.h"
#include "common/TextFiles.h"
#include "database/SchemaCheck.h"
#include "database/ServerAddress.h"
#include "database/ServerBackend.h"
#include "database/SqlDialect.h"
#include "library/formats/PartTypeImport.h"
#include "projects/DesignStore.h"
#include "shell/BackEndChoice.h"
#include "support/DelayingRelay.h"
#include "support/PartTypeLibraryText.h"
#include "support/TempServerDatabase.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <memory>

namespace korvane::test {
namespace {

constexpr char kRole[] = "KORVANE_SERVER_WORKER";          // "load" or "edit"
constexpr char kAddress[] = "KORVANE_SERVER_WORKER_ADDRESS";
constexpr char kLibraryFile[] = "KORVANE_SERVER_WORKER_LIBRARY";
constexpr int kLoadedPartTypes = 10000;
constexpr int kEditedPartTypes = 20;

const QString kTeamLibrary = QStringLiteral("teamlib");
const QString kEditLibrary = QStringLiteral("editlib");
const QString kProject = QStringLiteral("TEAMBOARD");

// A part-type library in the PADS export's layout: `count` part types named prefix0, prefix1, ...
// with two attributes and two pins each.
QStringList Library(const QString& prefix, int count)
{
    return PartTypeLibraryLines(NumberedNames(prefix, count));
}

QString EditedValue(int i) { return QStringLiteral("checked by the editor, round %1").arg(i); }

class ServerSharingPrograms : public MainFixture {
protected:
    void TearDown() override
    {
        // A server connection holds no file locks for the fixture's check to find.
        if (IsServerAddress(ConnectedFile()))
            ReleaseSharedConnection();
        MainFixture::TearDown();
    }
    // A start of the program on `address` as its DefaultDB: the schema gate, the connection.
    void StartOn(const QString& address)
    {
        SaveRegSetting(QStringLiteral("DefaultDB"), address);
        ASSERT_TRUE(main->Form_Load());
        ASSERT_EQ(ConnectedFile(), address);
    }
    static bool Load(const QString& file, const QString& library, QStringList& messages)
    {
        QStringList notInLib;
        bool duplicates = false;
        return ImportParttypeAsciiToQX(file, {}, library, false, notInLib, false, nullptr, messages, duplicates)
            .Loaded();
    }
    // A program of a user of its own: this test program on Worker, with a home folder of its own.
    std::unique_ptr<QProcess> StartWorker(const QString& role, const QString& address, const QString& library,
                                          const QString& home)
    {
        auto worker = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QString::fromLatin1(kRole), role);
        env.insert(QString::fromLatin1(kAddress), address);
        env.insert(QString::fromLatin1(kLibraryFile), library);
        worker->setProcessEnvironment(env);
        worker->setProcessChannelMode(QProcess::MergedChannels);
        worker->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=ServerSharingPrograms.Worker")});
        return worker;
    }
    static void ExpectWorkerPassed(QProcess& worker, const char* role, QDeadlineTimer deadline)
    {
        SCOPED_TRACE(role);
        ASSERT_TRUE(worker.waitForFinished(static_cast<int>(deadline.remainingTime()))) << "still running";
        const QString out = QString::fromLocal8Bit(worker.readAll());
        EXPECT_EQ(worker.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] ServerSharingPrograms.Worker"))) << out.toStdString();
    }
};

// One user's program, run by the test below only.
TEST_F(ServerSharingPrograms, Worker)
{
    const QString role = qEnvironmentVariable(kRole);
    if (role.isEmpty())
        GTEST_SKIP() << "a program of the two-user test; it runs it";
    StartOn(qEnvironmentVariable(kAddress));
    QStringList messages;
    if (role == QLatin1String("load")) {
        ASSERT_TRUE(Load(qEnvironmentVariable(kLibraryFile), kTeamLibrary, messages))
            << messages.join(u'\n').toStdString();
    } else {
        // Edits part types one save at a time, as the part editor does, then stores a project
        // that places them.
        QList<DesignPartRec> parts;
        for (int i = 0; i < kEditedPartTypes; ++i) {
            PtypeEntries entries;
            DbError err;
            const QString name = QStringLiteral("EDIT%1").arg(i);
            ASSERT_TRUE(ReadPtypeEntries(name, entries, &err)) << err.description.toStdString();
            ASSERT_TRUE(entries.found) << name.toStdString();
            ASSERT_TRUE(SavePtypeAttr(entries.qxId, QStringLiteral("Checked"), EditedValue(i), &err))
                << err.description.toStdString();
            DesignPartRec part;
            part.RefDes = QStringLiteral("R%1").arg(i + 1);
            part.Parttype = name;
            part.Decal = QStringLiteral("R0805");
            parts << part;
        }
        ProjectHeaderRec header;
        header.ProjectName = kProject;
        header.Version = QStringLiteral("1.0");
        header.DesignName = QStringLiteral("teamboard.sch");
        header.ImportApp = QStringLiteral("Logic");
        header.Active = true;
        qint32 id = 0;
        DbError err;
        ASSERT_EQ(SaveDesignVersion(header, parts, {}, false, id, &err), VersionSave::Saved)
            << err.description.toStdString();
    }
    main->cmdExit_Click();
    EXPECT_FALSE(adoConn().isOpen());
}

TEST_F(ServerSharingPrograms, TwoUsersLoadAndEditAtOnceAndEveryWriteIsThere)
{
    if (TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    TempServerDatabase server;
    const QString address = server.Address();
    ASSERT_FALSE(address.isEmpty()) << server.ErrorText().toStdString();
    DbError err;
    ASSERT_TRUE(CreateServerBackEnd(address, &err)) << err.description.toStdString();

    // The part types the editor works on are in the back end before either program starts.
    const QString teamFile = Path(QStringLiteral("teamlib.p"));
    const QString editFile = Path(QStringLiteral("editlib.p"));
    ASSERT_TRUE(WriteArrayToFile(Library(QStringLiteral("TEAM"), kLoadedPartTypes), teamFile));
    ASSERT_TRUE(WriteArrayToFile(Library(QStringLiteral("EDIT"), kEditedPartTypes), editFile));
    {
        ASSERT_TRUE(MakeBackEndCurrent(address, QStringLiteral("seed")));
        QStringList messages;
        ASSERT_TRUE(Load(editFile, kEditLibrary, messages)) << messages.join(u'\n').toStdString();
        ReleaseSharedConnection();
    }

    // The loader reaches the server through a relay that makes each round trip 3 ms longer.
    ServerAddress serverParts;
    ASSERT_TRUE(ParseServerAddress(address, serverParts));
    DelayingRelay relay(serverParts.host, serverParts.port > 0 ? serverParts.port : 5432,
                        std::chrono::milliseconds(3));
    ASSERT_NE(relay.Port(), 0);

    QTemporaryDir loaderHome;
    QTemporaryDir editorHome;
    const QDeadlineTimer deadline(std::chrono::minutes(15));
    auto loader = StartWorker(QStringLiteral("load"), relay.AddressThrough(address), teamFile, loaderHome.path());
    auto editor = StartWorker(QStringLiteral("edit"), address, QString(), editorHome.path());
    ExpectWorkerPassed(*editor, "the editor", deadline);
    ExpectWorkerPassed(*loader, "the loader", deadline);
    // (Each program's settings live in a home folder of its own: the test program's main makes one
    // per process, beneath the one given here.)

    // The third start: the schema gate finds the back end current and runs no upkeep.
    bool daoOpened = false;
    bool upkeep = false;
    EXPECT_TRUE(checkDB(address, daoOpened, upkeep));
    EXPECT_FALSE(upkeep) << "the schema gate brought the back end up to date again";
    StartOn(address);
    EXPECT_EQ(boxes.Count(), 0);

    const QSqlDatabase db = adoConn();
    const auto count = [&db](const QString& sql, const QVariantMap& values = {}) {
        return QueryScalar(db, sql, values).toInt();
    };
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE `QX_LIBRARY NAME` = :l"),
                    {{QStringLiteral(":l"), kTeamLibrary}}),
              kLoadedPartTypes);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = a.ID_Parttype "
                                   "WHERE p.`QX_LIBRARY NAME` = :l"),
                    {{QStringLiteral(":l"), kTeamLibrary}}),
              2 * kLoadedPartTypes);
    EXPECT_EQ(main->txbParttypeCount, QString::number(kLoadedPartTypes + kEditedPartTypes));
    for (int i = 0; i < kEditedPartTypes; ++i) {
        PtypeEntries entries;
        ASSERT_TRUE(ReadPtypeEntries(QStringLiteral("EDIT%1").arg(i), entries));
        QString checked;
        for (const NameValueRec& entry : entries.entries)
            if (entry.Name == QLatin1String("Checked"))
                checked = entry.Value;
        EXPECT_EQ(checked, EditedValue(i)) << "EDIT" << i;
    }
    const int projectId = count(QStringLiteral("SELECT ID FROM QX_MG_design_table WHERE DesignProject_name = :p"),
                                {{QStringLiteral(":p"), kProject}});
    EXPECT_GT(projectId, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM QX_MG_parts_table WHERE DesignProjectID = :id"),
                    {{QStringLiteral(":id"), projectId}}),
              kEditedPartTypes);
}

} // namespace
} // namespace korvane::test
