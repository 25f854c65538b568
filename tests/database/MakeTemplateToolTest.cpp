/*
 * Runs the separately built template tool as a child process and checks its exit code, its
 * messages and the file it leaves. A bad script comes first and a good one second, on the same two
 * paths, so the second run has to replace the file that the first one kept.
 */
#include "SchemaTestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QString ToolPath()
{
    return QDir(QStringLiteral(KORVANE_BIN_DIR)).filePath(QStringLiteral("../buildtools/korvane_mktemplate"));
}

void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // ASSERT_TRUE returns from this helper alone, not from the calling test. The file closes on
    // return, before the tool reads it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(MakeTemplateTool, BadScriptNamesFileAndLineAndLeavesTheOldTemplate)
{
    if (!QFile::exists(ToolPath()))
        GTEST_SKIP() << "template tool not built";
    test::SchemaFiles files;
    const QString script = files.PathOf(QStringLiteral("bad.sql"));
    const QString output = files.PathOf(QStringLiteral("qxdb.1"));
    WriteFile(script, "CREATE TABLE a (x);\n\nCREATE TABLE a (y);\n");
    WriteFile(output, "previous");

    QProcess tool;
    tool.start(ToolPath(), {script, output});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_NE(tool.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
    EXPECT_TRUE(err.contains(script)) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("line 3"))) << err.toStdString();
    QFile kept(output);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous"));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral(".building")));

    WriteFile(script, "CREATE TABLE a (x);\n");
    tool.start(ToolPath(), {script, output});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QSqlDatabase db = files.Open(output);
    EXPECT_EQ(test::Scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'a'")).toInt(), 1);
}

} // namespace
} // namespace korvane
