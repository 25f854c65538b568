/*
 * Checks the debug log against real files in temporary folders, comparing raw bytes so that
 * encoding and line ends count too. AppendToLog is given its path directly, while
 * AddToArrayWithLog finds it in the global run state, which its test has to set and put back.
 */
#include "common/DebugLog.h"

#include "common/RunState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Logs are UTF-8: every character of a line is kept, whatever the ANSI code page.
TEST(DebugLog, AppendToLogAddsTheTextAndCrLf)
{
    QTemporaryDir dir;
    const QString log = QDir(dir.path()).filePath(QStringLiteral("kRVDebugLog.txt"));
    AppendToLog(QStringLiteral("a"), log);
    AppendToLog(QStringLiteral("b"), log);
    // An empty text still writes its line end, which gives the blank line in the expected bytes.
    AppendToLog(QString(), log);
    AppendToLog(QStringLiteral("caption\r\nfile \u00E4 \u03A9"), log);
    EXPECT_EQ(Bytes(log), QByteArray("a\r\nb\r\n\r\ncaption\r\nfile \xC3\xA4 \xCE\xA9\r\n"));
}

TEST(DebugLog, AppendToLogNeverFailsTowardsItsCaller)
{
    QTemporaryDir dir;
    // Three targets that cannot be written: a folder, a file in a folder that does not exist, and
    // no path. The empty listing afterwards shows that no missing folder or stray file was
    // created.
    AppendToLog(QStringLiteral("lost"), dir.path());
    AppendToLog(QStringLiteral("lost"), QDir(dir.path()).filePath(QStringLiteral("nofolder/log.txt")));
    AppendToLog(QStringLiteral("lost"), QString());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(DebugLog, AddToArrayWithLogReplacesTheLogWhenAsked)
{
    QTemporaryDir dir;
    const QString log = QDir(dir.path()).filePath(QStringLiteral("kRVDebugLog.txt"));
    AppendToLog(QStringLiteral("earlier run"), log);
    // The run state is shared by the whole process, so it is copied here and restored at the end.
    // The checks between are EXPECTs, which do not leave the function, so a failing one cannot
    // skip the restore.
    const RunState saved = CurrentRun();
    CurrentRun().strDebugLogPath = log;

    QStringList messages;
    AddToArrayWithLog(messages, QStringLiteral("first"), false);
    EXPECT_EQ(messages, QStringList{QStringLiteral("first")});
    EXPECT_EQ(Bytes(log), QByteArray("earlier run\r\n"));
    AddToArrayWithLog(messages, QStringLiteral("second \u4E2D"), true);
    // With true the file is rewritten from the whole list: "first" appears although its own call
    // left the file alone, and "earlier run" is gone.
    EXPECT_EQ(Bytes(log), QByteArray("first\r\nsecond \xE4\xB8\xAD\r\n"));

    CurrentRun() = saved;
}

TEST(DebugLog, ProgramVersionTextAndLogPath)
{
    EXPECT_EQ(ProgramVersionText(), QStringLiteral("kRV 9.7.65"));
    EXPECT_TRUE(DebugLogFilePath().endsWith(QStringLiteral("/kRVDebugLog.txt")));
    EXPECT_TRUE(DebugLogFilePath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

} // namespace
} // namespace korvane
