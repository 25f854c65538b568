#include <QDir>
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
    EXPECT_FALSE(korvane.waitForFinished(1500)) << "exited early: " << korvane.readAllStandardError().toStdString();
    EXPECT_EQ(korvane.state(), QProcess::Running);
    korvane.terminate();
    if (!korvane.waitForFinished(5000)) {
        korvane.kill();
        korvane.waitForFinished(5000);
    }
}
