// Two programs on one back end lose nothing. This test program holds the back end as the first
// program; the second is this test program started again on one test (SecondProgram), which
// either starts the program on the same back end, writes and exits, or writes through a plain
// SQLite connection. Every write of both must be in the file once both have ended.

#include "MainFixture.h"

#include "common/ui/QtUiServices.h"
#include "database/Backend.h"
#include "database/SchemaCheck.h"
#include "shell/BackEndChoice.h"
#include "support/SqliteLockProbe.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QProcess>
#include <QSqlQuery>
#include <QTimer>

namespace korvane::test {
namespace {

constexpr char kSecondProgramBackEnd[] = "KORVANE_SECOND_PROGRAM_BACKEND";
constexpr char kSecondProgramPlain[] = "KORVANE_SECOND_PROGRAM_PLAIN";

// The names stored in tblDates, in order, read by a connection of its own after everything ended.
QStringList StoredNames(const QString& path, QString* integrity)
{
    QStringList names;
    const QString name = QStringLiteral("sharing-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT dteNm FROM tblDates ORDER BY dteNm"));
            while (q.next())
                names << q.value(0).toString();
            q.exec(QStringLiteral("PRAGMA integrity_check"));
            if (q.next())
                *integrity = q.value(0).toString();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return names;
}

class SharingPrograms : public MainFixture {
protected:
    // The first program's start on `path` as its DefaultDB.
    void StartOn(const QString& path)
    {
        SaveRegSetting(QStringLiteral("DefaultDB"), path);
        ASSERT_TRUE(main->Form_Load());
        ASSERT_EQ(ConnectedFile(), path);
    }
    static void Write(const QString& name)
    {
        DbError err;
        ASSERT_TRUE(SetDateInTblDates(name, QDateTime(QDate(2026, 3, 1), QTime(10, 0)), &err))
            << err.description.toStdString();
    }
    // Runs the second program to its end: the program's start, a write and its exit, or (`plain`)
    // a plain SQLite connection that writes.
    static void RunSecondProgram(const QString& path, bool plain)
    {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSecondProgramBackEnd), path);
        if (plain)
            env.insert(QString::fromLatin1(kSecondProgramPlain), QStringLiteral("1"));
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=SharingPrograms.SecondProgram")});
        ASSERT_TRUE(second.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(second.readAll());
        ASSERT_EQ(second.exitCode(), 0) << out.toStdString();
        ASSERT_TRUE(out.contains(QStringLiteral("[       OK ] SharingPrograms.SecondProgram"))) << out.toStdString();
    }
    // The first program's exit, then what is in the file.
    void ExitAndExpectEveryWrite(const QString& path)
    {
        main->cmdExit_Click();
        EXPECT_FALSE(adoConn().isOpen());
        EXPECT_TRUE(HoldsNoSqliteLocks(path));
        QString integrity;
        EXPECT_EQ(StoredNames(path, &integrity).join(QStringLiteral(", ")).toStdString(),
                  "A after, A before, B plain, B program");
        EXPECT_EQ(integrity, QStringLiteral("ok"));
    }
};

// The second program, run by the tests below only.
TEST_F(SharingPrograms, SecondProgram)
{
    const QString path = qEnvironmentVariable(kSecondProgramBackEnd);
    if (path.isEmpty())
        GTEST_SKIP() << "the second program of the two-program tests; they run it";
    if (qEnvironmentVariableIsEmpty(kSecondProgramPlain)) {
        StartOn(path);
        Write(QStringLiteral("B program"));
        main->cmdExit_Click();
        ASSERT_FALSE(adoConn().isOpen());
        return;
    }
    const QString name = QStringLiteral("plain");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('B plain', '2026-03-01T10:00:00')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The first program checks the back end and opens a window's second connection (each opening and
// closing connections of its own on the file) before the second program comes and goes.
TEST_F(SharingPrograms, ConnectionsOfTheFirstKeepItsLocks)
{
    const QString path = MakeBackEnd(QStringLiteral("shared.mdb"));
    StartOn(path);
    Write(QStringLiteral("A before"));
    bool daoOpened = false;
    bool upkeep = true;
    ASSERT_TRUE(checkDB(path, daoOpened, upkeep));
    QSqlDatabase second;
    ASSERT_TRUE(SetNewDBConn(path, second));
    CloseDBConn(second);
    EXPECT_TRUE(HoldsSqliteLocks(path));

    RunSecondProgram(path, false);
    Write(QStringLiteral("A after"));
    RunSecondProgram(path, true);
    ExitAndExpectEveryWrite(path);
}

// The first program shows its back-end dialog on the back end's folder before the second program
// comes and goes.
TEST_F(SharingPrograms, TheFileDialogOfTheFirstKeepsItsLocks)
{
    const QString path = MakeBackEnd(QStringLiteral("shared.mdb"));
    StartOn(path);
    Write(QStringLiteral("A before"));
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-shm")));

    // Cancelled once the dialog has read the folder and the types of its files.
    QStringList shown;
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* files = dialog->findChild<QFileSystemModel*>();
        const QModelIndex folder = files ? files->index(dir.path()) : QModelIndex();
        if (!files || files->rowCount(folder) < 1 || ++ticks < 10)
            return;
        QAbstractProxyModel* proxy = dialog->proxyModel();
        QAbstractItemModel* view = proxy ? static_cast<QAbstractItemModel*>(proxy) : files;
        const QModelIndex viewFolder = proxy ? proxy->mapFromSource(folder) : folder;
        for (int row = 0; row < view->rowCount(viewFolder); ++row)
            shown << view->index(row, 0, viewFolder).data().toString();
        timer->stop();
        dialog->reject();
    });
    timer->start();
    QtFileDialogs dialogs;
    EXPECT_TRUE(AskBackEndFile(dialogs).isEmpty());
    delete timer;
    EXPECT_TRUE(shown.contains(QStringLiteral("shared.mdb"))) << shown.join(u' ').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("shared.mdb-shm")));
    EXPECT_FALSE(shown.contains(QStringLiteral("shared.mdb-wal")));
    EXPECT_TRUE(HoldsSqliteLocks(path));

    RunSecondProgram(path, false);
    Write(QStringLiteral("A after"));
    RunSecondProgram(path, true);
    ExitAndExpectEveryWrite(path);
}

} // namespace
} // namespace korvane::test
