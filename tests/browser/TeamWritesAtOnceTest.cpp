// Two users of one back end at work at the same time, each with a program of its own: the owner
// loads a library (this test program started again on Worker, which stops half way through the
// load, inside its transaction, until the test lets it go on), while the member, here, saves part
// types and loads another library. On a server the member's writes of other things land at once;
// a save of a part type of the library being loaded waits, with the notice naming the owner and
// the load, and lands after it, or is cancelled and writes nothing. On a back-end file every
// write waits for the load (one writer) and lands after it. Two loads of two libraries store what
// each stores alone, and a name both add is kept once, by the load that commits first. The server
// cases skip without a test server.

#include "browser/basPartEditorData.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/ServerSql.h"
#include "library/formats/PartTypeImport.h"

#include "support/PartTypeLibraryText.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"
#include "support/TempServerMember.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace korvane::test {
namespace {

constexpr char kWorkerBackEnd[] = "KORVANE_TEAM_WORKER_BACKEND";
constexpr char kWorkerLibraryFile[] = "KORVANE_TEAM_WORKER_LIBRARY_FILE";
constexpr char kWorkerLibrary[] = "KORVANE_TEAM_WORKER_LIBRARY";
constexpr char kWorkerPauseAt[] = "KORVANE_TEAM_WORKER_PAUSE_AT";
constexpr char kWorkerFolder[] = "KORVANE_TEAM_WORKER_FOLDER";
constexpr int kWaitForWorkerMs = 120000;

const QString kPaused = QStringLiteral("paused");
const QString kGoOn = QStringLiteral("go-on");
const QString kReport = QStringLiteral("report.txt");

bool WaitForFile(const QString& path)
{
    const QDeadlineTimer deadline(kWaitForWorkerMs);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

void Touch(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The load's progress of the worker: at part type `pauseAt` it tells the test it is half way
// (inside its transaction) and waits until the test lets it go on.
class PausingProgress : public ProgressState {
public:
    PausingProgress(int pauseAt, QString folder) : m_pauseAt(pauseAt), m_folder(std::move(folder)) {}
    void SetValue(int value) override
    {
        ProgressState::SetValue(value);
        if (m_paused || value != m_pauseAt)
            return;
        m_paused = true;
        Touch(QDir(m_folder).filePath(kPaused));
        EXPECT_TRUE(WaitForFile(QDir(m_folder).filePath(kGoOn))) << "the test never let the load go on";
    }

private:
    int m_pauseAt;
    QString m_folder;
    bool m_paused = false;
};

bool Load(const QString& file, const QString& library, IProgress* progress, QStringList& messages)
{
    QStringList notInLib;
    bool duplicates = false;
    // Part types whose time stamps are unchanged keep their rows (and keys) when loaded again.
    return ImportParttypeAsciiToQX(file, {}, library, true, notInLib, false, progress, messages, duplicates).Loaded();
}

// The rows one library holds, table by table: what a load of it alone stores.
QList<qint64> LibraryRows(const QSqlDatabase& db, const QString& library)
{
    QList<qint64> counts;
    const QVariantMap lib{{QStringLiteral(":l"), library}};
    counts << QueryScalar(db, QStringLiteral("SELECT count(*) FROM Parttypes WHERE `QX_LIBRARY NAME` = :l"), lib).toLongLong();
    for (const char* table : {"QX_Attributes", "QX_Parttypes_Gates", "QX_Parttypes_SigPins", "QX_Parttypes_Units"})
        counts << QueryScalar(db,
                              QStringLiteral("SELECT count(*) FROM %1 c JOIN Parttypes p ON p.QX_ID = c.ID_Parttype "
                                             "WHERE p.`QX_LIBRARY NAME` = :l")
                                  .arg(QLatin1String(table)),
                              lib)
                      .toLongLong();
    return counts;
}

enum class Engine { File, Server };

class TeamWritesAtOnce : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(kWorkerBackEnd))
            GTEST_SKIP() << "the worker runs Worker only";
        ASSERT_TRUE(folder.isValid());
        if (GetParam() == Engine::Server) {
            if (TempServerDatabase::AdminAddress().isEmpty())
                GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
            QString error;
            server = TempServerDatabase::OfTheSchema(&error);
            ASSERT_TRUE(server) << error.toStdString();
            owner = server->Address();
            member = std::make_unique<TempServerMember>(owner);
            ASSERT_FALSE(member->Address().isEmpty()) << member->ErrorText().toStdString();
            memberAddress = member->Address();
        } else {
            owner = memberAddress = Path(QStringLiteral("team.mdb"));
            QString error;
            ASSERT_TRUE(CreateBackendFromScript(owner, TempBackend::SchemaScriptPath(), &error)) << error.toStdString();
        }
    }
    void TearDown() override
    {
        if (worker && worker->state() != QProcess::NotRunning) {
            GoOn();
            worker->waitForFinished(kWaitForWorkerMs);
        }
        ReleaseSharedConnection();
    }
    bool OnServer() const { return GetParam() == Engine::Server; }
    QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    QString LibraryFile(const QString& name, const QStringList& partTypes)
    {
        const QString path = Path(name + QStringLiteral(".p"));
        EXPECT_TRUE(WriteArrayToFile(PartTypeLibraryLines(partTypes), path));
        return path;
    }
    // Loads libraries as the owner before the users start.
    void Seed(const QList<QPair<QString, QString>>& libraries)
    {
        ASSERT_TRUE(SetCurrentBackEnd(owner));
        for (const auto& [library, file] : libraries) {
            QStringList messages;
            ASSERT_TRUE(Load(file, library, nullptr, messages)) << messages.join(u'\n').toStdString();
        }
        ReleaseSharedConnection();
    }
    // The owner's program loads `library` from `file` and stops at part type `pauseAt`, inside its
    // transaction, until GoOn.
    void StartOwnersLoad(const QString& file, const QString& library, int pauseAt)
    {
        worker = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kWorkerBackEnd), owner);
        env.insert(QString::fromLatin1(kWorkerLibraryFile), file);
        env.insert(QString::fromLatin1(kWorkerLibrary), library);
        env.insert(QString::fromLatin1(kWorkerPauseAt), QString::number(pauseAt));
        env.insert(QString::fromLatin1(kWorkerFolder), folder.path());
        worker->setProcessEnvironment(env);
        worker->setProcessChannelMode(QProcess::MergedChannels);
        worker->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TeamWorker.Worker")});
        ASSERT_TRUE(WaitForFile(Path(kPaused))) << "the owner's load never got half way: "
                                                << QString::fromLocal8Bit(worker->readAll()).toStdString();
    }
    void GoOn()
    {
        if (!QFile::exists(Path(kGoOn)))
            Touch(Path(kGoOn));
    }
    // Lets the owner's load end and waits for it; its report.
    QStringList OwnersLoadEnds()
    {
        GoOn();
        // A wait of the member's may have seen the owner's program end already.
        if (worker->state() != QProcess::NotRunning)
            EXPECT_TRUE(worker->waitForFinished(kWaitForWorkerMs)) << "still running";
        const QString out = QString::fromLocal8Bit(worker->readAll());
        EXPECT_EQ(worker->exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] TeamWorker.Worker"))) << out.toStdString();
        return ReadFileToArray(Path(kReport), QStringLiteral("TeamWritesAtOnce"));
    }
    bool OwnersLoadStillOpen() const { return worker->state() != QProcess::NotRunning && !QFile::exists(Path(kGoOn)); }
    QString OwnerRole() const
    {
        ServerAddress parts;
        return OnServer() && ParseServerAddress(owner, parts) ? parts.user : QString();
    }

    QTemporaryDir folder;
    std::unique_ptr<TempServerDatabase> server;
    std::unique_ptr<TempServerMember> member;
    QString owner;
    QString memberAddress;
    std::unique_ptr<QProcess> worker;
};

// The owner's program: loads its library, pausing half way as the test asked, and leaves its
// report for the test.
TEST(TeamWorker, Worker)
{
    if (!qEnvironmentVariableIsSet(kWorkerBackEnd))
        GTEST_SKIP() << "a program of the two-user tests; they run it";
    ASSERT_TRUE(SetCurrentBackEnd(qEnvironmentVariable(kWorkerBackEnd)));
    PausingProgress progress(qEnvironmentVariableIntValue(kWorkerPauseAt), qEnvironmentVariable(kWorkerFolder));
    QStringList messages;
    const bool loaded = Load(qEnvironmentVariable(kWorkerLibraryFile), qEnvironmentVariable(kWorkerLibrary), &progress, messages);
    EXPECT_TRUE(WriteArrayToFile(messages, QDir(qEnvironmentVariable(kWorkerFolder)).filePath(kReport)));
    EXPECT_TRUE(loaded) << messages.join(u'\n').toStdString();
    ReleaseSharedConnection();
}

// The member saves an attribute of a part type of another library and one of the library being
// loaded. On a server the first lands at once, while the load is still open; the second waits
// for the load, saying so, and lands after it. On a file both wait for the load.
TEST_P(TeamWritesAtOnce, AMembersSaveDuringTheOwnersLoadLandsAfterItOnlyWhereItMust)
{
    const QString team = LibraryFile(QStringLiteral("teamlib"), NumberedNames(QStringLiteral("TEAM"), 200));
    const QString edit = LibraryFile(QStringLiteral("editlib"), NumberedNames(QStringLiteral("EDIT"), 5));
    Seed({{QStringLiteral("teamlib"), team}, {QStringLiteral("editlib"), edit}});
    StartOwnersLoad(team, QStringLiteral("teamlib"), 100);

    ASSERT_TRUE(SetCurrentBackEnd(memberAddress));
    struct Case {
        const char* partType;
        bool waitsOnServer;
    } const cases[] = {{"EDIT3", false}, {"TEAM5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partType);
        const bool waits = (c.waitsOnServer || !OnServer()) && OwnersLoadStillOpen();
        PtypeEntries entries;
        DbError err;
        ASSERT_TRUE(ReadPtypeEntries(QString::fromLatin1(c.partType), entries, &err)) << err.description.toStdString();
        ASSERT_TRUE(entries.found);
        ScriptedWaitNotice notice;
        notice.OnFirstWait([this] { GoOn(); });
        ASSERT_TRUE(SavePtypeAttr(entries.qxId, QStringLiteral("Checked"), QStringLiteral("by the member"), &err))
            << err.description.toStdString();
        EXPECT_EQ(notice.Waits() > 0, waits);
        if (waits && OnServer()) {
            ASSERT_FALSE(notice.Texts().isEmpty());
            EXPECT_TRUE(notice.Texts().first().contains(QStringLiteral("'%1'").arg(OwnerRole())))
                << notice.Texts().first().toStdString();
            EXPECT_TRUE(notice.Texts().first().contains(QLatin1String("loading the library 'teamlib'")))
                << notice.Texts().first().toStdString();
        }
        if (!waits && OnServer())
            EXPECT_TRUE(OwnersLoadStillOpen()) << "the save waited for the load";
    }
    OwnersLoadEnds();
    const QSqlDatabase db = adoConn();
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = a.ID_Parttype "
                                             "WHERE a.AttributeName = 'Checked' AND p.QX_PTypeName IN ('EDIT3', 'TEAM5')"))
                  .toInt(),
              2);
    EXPECT_EQ(LibraryRows(db, QStringLiteral("teamlib")).value(0), 200);
}

// A save that waits for the owner's load and is cancelled writes nothing; the load lands whole.
TEST_P(TeamWritesAtOnce, AMembersSaveCancelledWhileItWaitsWritesNothing)
{
    const QString team = LibraryFile(QStringLiteral("teamlib"), NumberedNames(QStringLiteral("TEAM"), 200));
    Seed({{QStringLiteral("teamlib"), team}});
    StartOwnersLoad(team, QStringLiteral("teamlib"), 100);
    ASSERT_TRUE(SetCurrentBackEnd(memberAddress));
    PtypeEntries entries;
    DbError err;
    ASSERT_TRUE(ReadPtypeEntries(QStringLiteral("TEAM5"), entries, &err));
    {
        ScriptedWaitNotice notice;
        notice.CancelAt(1);
        EXPECT_FALSE(SavePtypeAttr(entries.qxId, QStringLiteral("Checked"), QStringLiteral("by the member"), &err));
        EXPECT_TRUE(err.cancelled) << err.description.toStdString();
        EXPECT_EQ(notice.Dones(), 1);
    }
    EXPECT_TRUE(OwnersLoadStillOpen());
    OwnersLoadEnds();
    EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName = 'Checked'")).toInt(), 0);
    EXPECT_EQ(LibraryRows(adoConn(), QStringLiteral("teamlib")).value(0), 200);
}

// The member moves a part type into the library the owner is loading (the Part Editor's "Library"
// entry): the move waits for the load, with the notice naming it, and lands after it. The load
// stores what its file holds and nothing of the move (no part type of the file is kept or marked
// beside it); the part type moved keeps its rows in the library it went into.
TEST_P(TeamWritesAtOnce, AMoveIntoALibraryBeingLoadedWaitsForTheLoad)
{
    const QString team = LibraryFile(QStringLiteral("teamlib"), NumberedNames(QStringLiteral("TEAM"), 200));
    const QString edit = LibraryFile(QStringLiteral("editlib"), NumberedNames(QStringLiteral("EDIT"), 5));
    Seed({{QStringLiteral("teamlib"), team}, {QStringLiteral("editlib"), edit}});
    ASSERT_TRUE(SetCurrentBackEnd(memberAddress));
    PtypeEntries entries;
    DbError err;
    ASSERT_TRUE(ReadPtypeEntries(QStringLiteral("EDIT3"), entries, &err)) << err.description.toStdString();
    const QList<qint64> moved = LibraryRows(adoConn(), QStringLiteral("editlib"));
    ReleaseSharedConnection();

    StartOwnersLoad(team, QStringLiteral("teamlib"), 100);
    ASSERT_TRUE(SetCurrentBackEnd(memberAddress));
    {
        ScriptedWaitNotice notice;
        notice.OnFirstWait([this] {
            EXPECT_TRUE(OwnersLoadStillOpen());
            GoOn();
        });
        EXPECT_TRUE(SavePtypeColumn(entries.qxId, QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("teamlib"), &err))
            << err.description.toStdString();
        EXPECT_GT(notice.Waits(), 0) << "the move did not wait for the load of the library it goes into";
        if (OnServer()) {
            ASSERT_FALSE(notice.Texts().isEmpty());
            EXPECT_TRUE(notice.Texts().first().contains(QLatin1String("loading the library 'teamlib'")))
                << notice.Texts().first().toStdString();
        }
    }
    const QStringList report = OwnersLoadEnds();
    EXPECT_FALSE(report.join(u'\n').contains(QLatin1String("EDIT3"))) << report.join(u'\n').toStdString();
    const QSqlDatabase db = adoConn();
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_ID = :k"),
                          {{QStringLiteral(":k"), entries.qxId}})
                  .toString(),
              QStringLiteral("teamlib"));
    // The file's 200 part types and the one moved after the load; one part type's rows fewer in
    // the library it left.
    QList<qint64> teamRows = LibraryRows(db, QStringLiteral("teamlib"));
    QList<qint64> editRows = LibraryRows(db, QStringLiteral("editlib"));
    ASSERT_EQ(teamRows.size(), moved.size());
    EXPECT_EQ(teamRows.value(0), 201);
    for (qsizetype i = 0; i < moved.size(); ++i)
        EXPECT_EQ(editRows.value(i), moved.value(i) - moved.value(i) / 5) << "table " << i;
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM Parttypes WHERE `QX_LIBRARY NAME` = 'NotInPadsLib'")).toInt(), 0);
}

// Two loads of two libraries at the same time store what each stores loaded alone (on a server
// the member's load does not wait for the owner's; on a file it waits and follows it). A name both
// libraries add is kept once, in the library whose load committed first; the other load names it
// among its dropped duplicates.
TEST_P(TeamWritesAtOnce, TwoLoadsOfTwoLibrariesAtOnceStoreWhatEachStoresAlone)
{
    const QString shared = QStringLiteral("SHARED1");
    // The owner's load stores the shared name before it stops half way: the member's load finds
    // it free (not yet committed).
    const QString libA = LibraryFile(QStringLiteral("liba"), QStringList{shared} + NumberedNames(QStringLiteral("A"), 300));
    const QString libB = LibraryFile(QStringLiteral("libb"), NumberedNames(QStringLiteral("B"), 300) << shared);
    // What each library stores loaded alone into an empty back end.
    QHash<QString, QList<qint64>> alone;
    for (const auto& [library, file] : {qMakePair(QStringLiteral("liba"), libA), qMakePair(QStringLiteral("libb"), libB)}) {
        TempBackend empty;
        ASSERT_TRUE(empty.IsValid());
        QStringList messages;
        ASSERT_TRUE(Load(file, library, nullptr, messages));
        alone.insert(library, LibraryRows(empty.Db(), library));
    }
    ReleaseSharedConnection();

    StartOwnersLoad(libA, QStringLiteral("liba"), 100);
    ASSERT_TRUE(SetCurrentBackEnd(memberAddress));
    QStringList memberReport;
    {
        ScriptedWaitNotice notice;
        notice.OnFirstWait([this] { GoOn(); });
        ASSERT_TRUE(Load(libB, QStringLiteral("libb"), nullptr, memberReport)) << memberReport.join(u'\n').toStdString();
        EXPECT_EQ(notice.Waits() > 0, !OnServer());
        if (OnServer())
            EXPECT_TRUE(OwnersLoadStillOpen()) << "the member's load waited for the owner's";
    }
    const QStringList ownerReport = OwnersLoadEnds();

    // The load that committed first keeps the shared name: the member's on a server, the owner's
    // on a file; the other drops it.
    const QString keeper = OnServer() ? QStringLiteral("libb") : QStringLiteral("liba");
    const QString dropper = OnServer() ? QStringLiteral("liba") : QStringLiteral("libb");
    const QSqlDatabase db = adoConn();
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_PTypeName = :n"),
                          {{QStringLiteral(":n"), shared}})
                  .toString(),
              keeper);
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = :n"), {{QStringLiteral(":n"), shared}})
                  .toInt(),
              1);
    EXPECT_EQ(LibraryRows(db, keeper), alone.value(keeper));
    // The other library holds one part type fewer; each part type of the files stores as many rows.
    QList<qint64> oneFewer = alone.value(dropper);
    const qint64 partTypes = oneFewer.value(0);
    for (qint64& rows : oneFewer)
        rows -= rows / partTypes;
    EXPECT_EQ(LibraryRows(db, dropper), oneFewer);
    const QStringList droppedReport = OnServer() ? ownerReport : memberReport;
    EXPECT_TRUE(droppedReport.join(u'\n').contains(QStringLiteral("%1: %2").arg(dropper, shared))) << droppedReport.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, TeamWritesAtOnce, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return info.param == Engine::File ? std::string("File") : std::string("Server");
                         });

} // namespace
} // namespace korvane::test
