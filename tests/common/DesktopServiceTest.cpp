/*
 * Checks how a file or folder is handed to the desktop's default program, and when that is
 * refused. A URL handler stands in for the real opener, and lambdas replace the lookup of the
 * default program, so the outcome does not depend on what is installed. Further tests cover the
 * parsing and finding of desktop entries, the scripted desktop used by other tests, and the
 * message box that reports a refusal.
 */
#include "common/ui/QtDesktopService.h"

#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace korvane {
namespace {

// Takes the "file" URLs that QDesktopServices would hand to the desktop, so no viewer starts.
class FileUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in call order. A refused open must leave this list as it was, which is how the tests
    // tell a refusal from an opener that ran.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

TEST(QtDesktopService, OpensTheFileAsALocalUrl)
{
    FileUrlCatcher catcher;
    // The handler is registered for the whole process, so it is unset below, before the ASSERT
    // that could leave the function early.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QtDesktopService desktop;
    EXPECT_TRUE(desktop.OpenWithDefaultProgram(QStringLiteral("/data/reports/loadreport.txt")));
    // An empty path is refused before any URL is made: the catcher ends up with one entry, from
    // the call above.
    EXPECT_FALSE(desktop.OpenWithDefaultProgram(QString()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), QUrl::fromLocalFile(QStringLiteral("/data/reports/loadreport.txt")));
}

TEST(ScriptedDesktop, AnswersFromTheScriptAndFailsOnAnUnscriptedCall)
{
    // While this object lives, DesktopService() answers from its script.
    test::ScriptedDesktop desktop;
    desktop.Expect(QStringLiteral("report"), false);
    EXPECT_FALSE(DesktopService()->OpenWithDefaultProgram(QStringLiteral("/tmp/report.txt")));
    // The macro catches the failure that the unscripted call reports and passes only if the
    // message contains "unexpected open". Without it this test itself would fail.
    EXPECT_NONFATAL_FAILURE(DesktopService()->OpenWithDefaultProgram(QStringLiteral("/tmp/other.txt")), "unexpected open");
    // The unscripted call is recorded as well as the scripted one.
    EXPECT_EQ(desktop.Opened().size(), 2);
}

TEST(QtDesktopService, AFileWhoseTypeHasNoProgramIsRefusedWithoutStartingTheOpener)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("list.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a;b\n");
    file.close();
    FileUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    // Declared before the service because the lambda holds a reference to it and must not outlive
    // it.
    QStringList asked;
    // The lookup has three answers: a name means a program exists, an empty QString means there is
    // none for this type, and nullopt means the desktop cannot tell. Only when every type asked
    // about gives the empty answer is the file refused.
    QtDesktopService none([&asked](const QString& type) -> std::optional<QString> {
        asked << type;
        return QString();
    });
    EXPECT_FALSE(none.OpenWithDefaultProgram(csv));
    EXPECT_TRUE(asked.contains(QStringLiteral("text/csv")));
    EXPECT_TRUE(asked.contains(QStringLiteral("text/plain"))) << "the types it derives from are asked too";

    // A program for a type it derives from, or a desktop that cannot tell, lets the opener run.
    QtDesktopService plain([](const QString& type) -> std::optional<QString> {
        // text/csv itself has no program here; the answer for text/plain, from which it derives,
        // is enough.
        return type == QLatin1String("text/plain") ? QStringLiteral("viewer.desktop") : QString();
    });
    EXPECT_TRUE(plain.OpenWithDefaultProgram(csv));
    QtDesktopService unknown([](const QString&) -> std::optional<QString> { return std::nullopt; });
    EXPECT_TRUE(unknown.OpenWithDefaultProgram(csv));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Two URLs for three calls: the refused one never reached the handler.
    EXPECT_EQ(catcher.urls.size(), 2);
}

// Explore hands a folder to the desktop: with no program for folders nothing starts, and the box
// says so in the words a file's refusal has; with a file manager the folder is opened.
TEST(QtDesktopService, AFolderWithoutAProgramForFoldersIsRefusedAndSaid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QStringList asked;
    QtDesktopService none([&asked](const QString& type) -> std::optional<QString> {
        asked << type;
        return QString();
    });
    test::ScriptedMessageBox boxes;
    // One box is scripted for the refusal; the later successful open must not ask for a second.
    boxes.Expect(MsgAnswer::OK);
    EXPECT_FALSE(OpenWithDefaultProgramOrSay(&none, dir.path()));
    EXPECT_TRUE(asked.contains(QStringLiteral("inode/directory")));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Cannot open \"%1\" with the default program.").arg(QDir::toNativeSeparators(dir.path())));
    EXPECT_TRUE(catcher.urls.isEmpty()) << "no opener was started";

    // A folder is looked up under the type inode/directory, so a program for that type alone lets
    // it open.
    QtDesktopService files([](const QString& type) -> std::optional<QString> {
        return type == QLatin1String("inode/directory") ? QStringLiteral("files.desktop") : QString();
    });
    EXPECT_TRUE(OpenWithDefaultProgramOrSay(&files, dir.path()));
    EXPECT_EQ(boxes.Count(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), QUrl::fromLocalFile(dir.path()));
}

// The desktop's opener runs the default program detached and tells nobody when it cannot: a
// terminal program without a terminal, or a program that is not installed, counts as no program.
TEST(QtDesktopService, ADefaultProgramThatCannotStartHereCountsAsNone)
{
    // The result depends on TERMINAL, so the variable is saved, removed for the table and restored
    // further down.
    const QByteArray terminal = qgetenv("TERMINAL");
    qunsetenv("TERMINAL");
    // Each row pairs an entry with the programs taken as installed. With vim present but no
    // terminal, the first row fails; adding xterm makes the same kind of entry run. TryExec and
    // Exec must both be found: "viewer" alone does not help when "helper" is missing. In the env
    // row the program tested is viewer, not env or the LANG=C assignment.
    const struct {
        const char* name;
        const char* entry;
        QStringList installed;
        bool runs;
    } cases[] = {
        {"terminal program, no terminal",
         "[Desktop Entry]\nName=Vim\nTryExec=vim\nExec=vim %F\nTerminal=true\n", {"vim"}, false},
        {"terminal program in xterm",
         "[Desktop Entry]\nTryExec=vim\nExec=vim %F\nTerminal=true\n", {"vim", "xterm"}, true},
        {"viewer installed", "[Desktop Entry]\nExec=\"viewer\" --new %U\nTerminal=false\n", {"viewer"}, true},
        {"viewer gone", "[Desktop Entry]\nExec=viewer %U\n", {}, false},
        {"TryExec gone", "[Desktop Entry]\nTryExec=helper\nExec=viewer %U\n", {"viewer"}, false},
        {"through env", "[Desktop Entry]\nExec=env LANG=C viewer %F\n", {"viewer"}, true},
        {"an action's program does not count",
         "[Desktop Entry]\nExec=viewer\n\n[Desktop Action new]\nExec=gone --new\n", {"viewer"}, true},
        {"no Exec: the desktop may know", "[Desktop Entry]\nName=Odd\n", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the search of the real PATH, so a row sees just its own installed list.
        const auto onPath = [&c](const QString& program) { return c.installed.contains(program); };
        EXPECT_EQ(DesktopEntryRuns(QString::fromUtf8(c.entry), onPath), c.runs);
    }
    // TERMINAL may carry arguments: the lookup knows "myterm" but not "myterm -x", so only the
    // first word is taken as the program.
    qputenv("TERMINAL", "myterm -x");
    EXPECT_TRUE(DesktopEntryRuns(QStringLiteral("[Desktop Entry]\nExec=vim\nTerminal=true\n"),
                                 [](const QString& p) { return p == QLatin1String("vim") || p == QLatin1String("myterm"); }));
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed again instead of being set to an empty string.
    if (terminal.isNull())
        qunsetenv("TERMINAL");
    else
        qputenv("TERMINAL", terminal);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("kde4"));
    for (const char* name : {"vim.desktop", "kde4/kate.desktop"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file names its own relative path in Exec, so the text that comes back shows which
        // file was read.
        file.write(QByteArray("[Desktop Entry]\nExec=") + name);
    }
    // The first folder does not exist; the search has to go on to the second.
    const QStringList folders{dir.filePath(QStringLiteral("none")), dir.path()};
    EXPECT_EQ(DesktopEntryText(QStringLiteral("vim.desktop"), folders), QStringLiteral("[Desktop Entry]\nExec=vim.desktop"));
    // A dash in an entry's id can stand for a subfolder, so kde4-kate.desktop is found as
    // kde4/kate.desktop.
    EXPECT_EQ(DesktopEntryText(QStringLiteral("kde4-kate.desktop"), folders),
              QStringLiteral("[Desktop Entry]\nExec=kde4/kate.desktop"));
    EXPECT_EQ(DesktopEntryText(QStringLiteral("gedit.desktop"), folders), std::nullopt);
}

TEST(DesktopService, ARefusedOpenIsSaidInABox)
{
    test::ScriptedMessageBox boxes;
    test::ScriptedDesktop desktop;
    // Both answers match the same file name and are used in order: refused first, then opened.
    desktop.Expect(QStringLiteral("list.csv"), false).Expect(QStringLiteral("list.csv"), true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Cannot open \"/tmp/list.csv\" with the default program."));
    EXPECT_FALSE(OpenWithDefaultProgramOrSay(&desktop, QStringLiteral("/tmp/list.csv")));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(OpenWithDefaultProgramOrSay(&desktop, QStringLiteral("/tmp/list.csv")));
    EXPECT_EQ(boxes.Count(), 1);
    // With no service at all the call returns false and shows no box.
    EXPECT_FALSE(OpenWithDefaultProgramOrSay(nullptr, QStringLiteral("/tmp/list.csv")));
    EXPECT_EQ(boxes.Count(), 1);
}

} // namespace
} // namespace korvane

#include "DesktopServiceTest.moc"
