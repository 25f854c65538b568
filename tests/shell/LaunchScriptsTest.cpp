// The six-line launch scripts, the scripts offered for PADS Logic and PADS Layout, their folders
// and the folder creation of their installation.

#include "common/Folders.h"
#include "shell/LaunchScripts.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Reads the file as raw bytes, without QIODevice::Text, so that line ends reach the comparison
// untranslated. A file that cannot be opened gives an empty array, which fails both comparisons
// made with it below.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(LaunchScripts, LineThreeQuotesTheProgramPathAndKeepsTheBlankBeforeAnEmptyWord)
{
    // In a Basic string a doubled quote stands for one quote, so the first case assigns "/opt/my
    // tools/korvane" PartBrowser, with the path still quoted for the command line. With an empty
    // word the blank after the closing quote stays. In the last case the folder is a, backslash,
    // quote, b: the backslash is doubled and the quote gets its own backslash, giving three
    // backslashes, and then the macro doubles the quote.
    const struct {
        const char* folder;
        const char* word;
        const char* line3;
    } cases[] = {
        {"/opt/my tools", "PartBrowser", "strKRV=\"\"\"/opt/my tools/korvane\"\" PartBrowser\""},
        {"/opt/my tools", "", "strKRV=\"\"\"/opt/my tools/korvane\"\" \""},
        // A quote in the folder stays inside the quoted path: \" in the command, doubled in the macro.
        {"/opt/my \"tools\"", "Verify", "strKRV=\"\"\"/opt/my \\\"\"tools\\\"\"/korvane\"\" Verify\""},
        {"/opt/a\\\"b", "Verify", "strKRV=\"\"\"/opt/a\\\\\\\"\"b/korvane\"\" Verify\""},
    };
    for (const auto& c : cases) {
        const LaunchScriptRec rec{true, QStringLiteral("x"), QStringLiteral("x.bas"), QString::fromLatin1(c.word),
                                  QStringLiteral("korvane")};
        const QStringList lines = LaunchScriptLines(rec, QString::fromLatin1(c.folder));
        // An ASSERT, because lines[2] below would be out of range in a shorter list.
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[2], QString::fromLatin1(c.line3));
    }
}

TEST(LaunchScripts, WritesSelectedScriptsWithCrLfAndLeavesOthersAlone)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("Verify.bas"));
    {
        // The inner block closes the file, so "old" is on disk before the scripts are written.
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Verify.bas is in the list but not selected, and a file of that name already exists: it must
    // be neither rewritten nor emptied.
    const QList<LaunchScriptRec> scripts = {
        {true, QStringLiteral("KRV Main"), QStringLiteral("kRV.bas"), QString(), KorvaneExeFile()},
        {false, QStringLiteral("Verify"), QStringLiteral("Verify.bas"), QStringLiteral("Verify"), KorvaneExeFile()},
    };
    ASSERT_TRUE(WriteLaunchScripts(scripts, dir.path()));
    // The whole file is compared, so the last line must end in CR LF too, and the folder must be
    // written in the local 8-bit encoding.
    const QByteArray expected = "Sub Main()\r\nDim strKRV As String\r\nstrKRV=\"\"\"" + KorvaneExeFolder().toLocal8Bit() +
                                "/korvane\"\" \"\r\nX = Shell(strKRV, vbNormalFocus)\r\nAppActivate X\r\nEnd Sub\r\n";
    EXPECT_EQ(Bytes(dir.filePath(QStringLiteral("kRV.bas"))), expected);
    EXPECT_EQ(Bytes(kept), QByteArray("old"));
}

TEST(LaunchScripts, FailedWriteStopsWithItsMessage)
{
    QTemporaryDir dir;
    // Both scripts are selected and neither can be written, because the target folder does not
    // exist and WriteLaunchScripts does not create it. A single box, for a.bas, shows that the
    // loop ends at the first failure.
    const QList<LaunchScriptRec> scripts = {
        {true, QString(), QStringLiteral("a.bas"), QString(), KorvaneExeFile()},
        {true, QString(), QStringLiteral("b.bas"), QString(), KorvaneExeFile()},
    };
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to write script 'a.bas'. Action interrupted."));
    EXPECT_FALSE(WriteLaunchScripts(scripts, dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(boxes.Count(), 1);
}

TEST(LaunchScripts, TheScriptsOfferedForLogicAndLayout)
{
    // Flattens each record to one string so that a mismatch is readable. An empty command word
    // shows as two adjacent bars, as in "kRV.bas||korvane".
    const auto describe = [](const QList<LaunchScriptRec>& scripts) {
        QStringList lines;
        for (const LaunchScriptRec& r : scripts)
            lines << QStringList{r.Caption, r.ScriptFile, r.CommandWord, r.ExeFile, r.Selected ? "on" : "off"}.join(u'|');
        return lines;
    };
    EXPECT_EQ(describe(LogicLaunchScripts()), (QStringList{
                                                  "KRV Main|kRV.bas||korvane|on",
                                                  "Part Browser|Part Browser.bas|PartBrowser|korvane|on",
                                                  "Verify|Verify.bas|Verify|korvane|on",
                                                  "Variants|Variants.bas|VariantsLogic|korvane|on",
                                                  "Reports|Reports.bas|ReportsLogic|korvane|on",
                                              }));
    // Layout has no Variants script, and its Reports script passes ReportsLayout where Logic's
    // passes ReportsLogic, although both files are named Reports.bas.
    EXPECT_EQ(describe(LayoutLaunchScripts()), (QStringList{
                                                   "KRV Main|kRV.bas||korvane|on",
                                                   "Part Browser|Part Browser.bas|PartBrowser|korvane|on",
                                                   "Verify|Verify.bas|Verify|korvane|on",
                                                   "Reports|Reports.bas|ReportsLayout|korvane|on",
                                               }));
    EXPECT_EQ(LogicScriptFolder(), UserDataFolder() + QStringLiteral("/basLogic"));
    EXPECT_EQ(LayoutScriptFolder(), UserDataFolder() + QStringLiteral("/basLayout"));
}

TEST(LaunchScripts, AnyScriptSelected)
{
    QList<LaunchScriptRec> scripts = LayoutLaunchScripts();
    EXPECT_TRUE(AnyScriptSelected(scripts));
    for (LaunchScriptRec& r : scripts)
        r.Selected = false;
    EXPECT_FALSE(AnyScriptSelected(scripts));
    // Only the last entry is on, so the search has to reach the end of the list.
    scripts.last().Selected = true;
    EXPECT_TRUE(AnyScriptSelected(scripts));
    EXPECT_FALSE(AnyScriptSelected({}));
}

} // namespace
} // namespace korvane::test
