/*
 * Starts the built korvane program as a separate process and judges it from outside, by whether it
 * is still running after a set time and by the files it leaves. The second test gives it a
 * temporary home and runs the korvane_defaultdb tool before it, twice over. The back end and the
 * setting from the first round are still there in the second, so both programs also have to cope
 * with a user who is already set up. Both are started from KORVANE_BIN_DIR and must be built
 * first.
 */
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// The program starts without a display and keeps running until it is closed.
TEST(ProgramSmoke, StartsOffscreenAndKeepsRunning)
{
    QProcess korvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    korvane.setProcessEnvironment(env);
    korvane.start(QDir(QStringLiteral(KORVANE_BIN_DIR)).filePath(QStringLiteral("korvane")), {});
    ASSERT_TRUE(korvane.waitForStarted(10000)) << korvane.errorString().toStdString();
    // False means that the wait ran out with the program still alive, which is the wanted result.
    EXPECT_FALSE(korvane.waitForFinished(1500)) << "exited early: " << korvane.readAllStandardError().toStdString();
    EXPECT_EQ(korvane.state(), QProcess::Running);
    korvane.terminate();
    // A program that does not react to terminate is killed, so that none outlives the test.
    if (!korvane.waitForFinished(5000)) {
        korvane.kill();
        korvane.waitForFinished(5000);
    }
}

// The run script's first step gives a user without DefaultDB the back end "korvane.mdb" in the
// per-user data folder; korvane then starts on it with no dialog, and a second start reuses it.
TEST(ProgramSmoke, DefaultBackEndToolPreparesTheFirstRun)
{
    const QString bin = QStringLiteral(KORVANE_BIN_DIR);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Keeps the user's own settings and data out of the test.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    const QString backEnd = home.filePath(QStringLiteral("data/Varnholt/Korvane/korvane.mdb"));
    const QString conf = home.filePath(QStringLiteral("config/Varnholt/Korvane.conf"));

    for (int run = 0; run < 2; ++run) {
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QDir(bin).filePath(QStringLiteral("korvane_defaultdb")), {});
        ASSERT_TRUE(tool.waitForFinished(20000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        ASSERT_TRUE(QFileInfo::exists(backEnd));
        QSettings settings(conf, QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("Korvane/defaultdb")).toString(), backEnd);

        QProcess korvane;
        korvane.setProcessEnvironment(env);
        korvane.start(QDir(bin).filePath(QStringLiteral("korvane")), {});
        ASSERT_TRUE(korvane.waitForStarted(10000));
        EXPECT_FALSE(korvane.waitForFinished(2500)) << korvane.readAllStandardError().toStdString();
        korvane.terminate();
        if (!korvane.waitForFinished(5000)) {
            korvane.kill();
            korvane.waitForFinished(5000);
        }
        // The first start ran the upkeep on the copy: it carries the version mark now.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("smoke"));
        db.setDatabaseName(backEnd);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'AppVerChk'")));
        EXPECT_TRUE(q.next()) << "run " << run;
        q.finish();
        db.close();
        // Qt wants the handle dropped before the connection is removed. The name must be free
        // again for the next round.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("smoke"));
    }
}
