/*
 * Checks CPath, which holds one path as text and answers questions about it or edits it under both
 * Windows and Linux rules, whatever platform the test runs on. Most tests walk a table of cases:
 * queries must leave the stored path alone, while edits must store the new path and return the
 * same text. Only the last test touches the file system. The shortening test measures text with a
 * font, so it needs a running QGuiApplication.
 */
#include "common/CPath.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;

// Outer spaces are dropped when a path is set. The long path has 6 + 300 + 10 = 316 characters,
// more than the 260 of the Windows MAX_PATH, so a fixed buffer of that size would not hold it.
TEST(CPath, HoldsTheTrimmedPathOfAnyLength)
{
    CPath p;
    EXPECT_EQ(p.path(), "");
    p.setPath("  C:\\Designs\\board.sch  ");
    EXPECT_EQ(p.path(), "C:\\Designs\\board.sch");

    // Long paths are held whole, not lost.
    const QString longPath = "/data/" + QString(300, u'x') + "/board.sch";
    p.setPath(longPath);
    EXPECT_EQ(p.path(), longPath);
    EXPECT_EQ(p.GetFilename(), "board.sch");
    EXPECT_EQ(p.GetDirectory(), "/data/" + QString(300, u'x'));
    EXPECT_EQ(p.RenameExtension(".pcb"), "/data/" + QString(300, u'x') + "/board.pcb");
}

// The style is judged from the path itself, so both separators are understood in one run. A root
// keeps its separator as directory ("c:\" for "c:\board.sch"), where other directories come
// without one.
TEST(CPath, QueriesOfAWindowsAndALinuxPath)
{
    struct Case {
        const char* path;
        const char* directory;
        // The text after the last dot of the whole path, without the dot. A dot in a directory
        // counts, so "C:\My.Designs\board" gives "Designs\board", and a path with no dot comes
        // back whole.
        const char* extension;
        const char* filename;
        // Null means that the root is not checked for this case, as for the URL.
        const char* root;
        // Upper case even for "c:\", and '@' when the path has no drive letter.
        char drive;
        // Counted from A = 0, so C is 2. '@' is the character just before 'A', which fits the -1
        // of a path without a drive.
        int driveNumber;
    };
    const Case cases[] = {
        {"C:\\Designs\\board.sch", "C:\\Designs", "sch", "board.sch", "C:\\", 'C', 2},
        {"C:\\My.Designs\\board", "C:\\My.Designs", "Designs\\board", "board", "C:\\", 'C', 2},
        {"C:\\Designs\\", "C:\\Designs", "C:\\Designs\\", "", "C:\\", 'C', 2},
        {"c:\\board.sch", "c:\\", "sch", "board.sch", "c:\\", 'C', 2},
        {"/home/u/board.sch", "/home/u", "sch", "board.sch", "/", '@', -1},
        {"/board.sch", "/", "sch", "board.sch", "/", '@', -1},
        {"board.sch", "", "sch", "board.sch", "", '@', -1},
        {"\\\\server\\share\\lib\\a.pt9", "\\\\server\\share\\lib", "pt9", "a.pt9", "\\\\server\\share", '@', -1},
        {"//server/share/a.pt9", "//server/share", "pt9", "a.pt9", "//server/share", '@', -1},
        {"http://host/doc/a.pdf", "http://host/doc", "pdf", "a.pdf", nullptr, '@', -1},
        {"", "", "", "", "", '@', -1},
    };
    for (const Case& c : cases) {
        CPath p(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(p.GetDirectory(), QString::fromUtf8(c.directory));
        EXPECT_EQ(p.GetExtension(), QString::fromUtf8(c.extension));
        EXPECT_EQ(p.GetFilename(), QString::fromUtf8(c.filename));
        if (c.root) {
            EXPECT_EQ(p.GetRoot(), QString::fromUtf8(c.root));
        }
        EXPECT_EQ(p.GetDrive(), QChar(c.drive));
        EXPECT_EQ(p.GetDriveNumber(), c.driveNumber);
        EXPECT_EQ(p.path(), QString::fromUtf8(c.path)); // queries leave the path alone
    }
}

// The kinds are not exclusive: "\\server\share" is UNC, a server with share and a root all at
// once, while one more part, as in "\\server\share\x", leaves only UNC. A URL has neither drive
// nor leading separator and so counts as relative.
TEST(CPath, KindsOfPath)
{
    struct Case {
        const char* path;
        // The flags stand in the same order as the checks in the loop. fileSpec means a bare name
        // without a separator, which the empty path also meets.
        bool relative, root, unc, uncServer, uncServerShare, url, fileSpec;
    };
    const Case cases[] = {
        {"C:\\Designs\\board.sch", false, false, false, false, false, false, false},
        {"C:\\", false, true, false, false, false, false, false},
        {"C:/", false, true, false, false, false, false, false},
        {"/", false, true, false, false, false, false, false},
        {"/home/u", false, false, false, false, false, false, false},
        {"board.sch", true, false, false, false, false, false, true},
        {"sub/board.sch", true, false, false, false, false, false, false},
        {"\\\\server", false, true, true, true, false, false, false},
        {"\\\\server\\share", false, true, true, false, true, false, false},
        {"//server/share", false, true, true, false, true, false, false},
        {"\\\\server\\share\\x", false, false, true, false, false, false, false},
        {"http://host/x", true, false, false, false, false, true, false},
        {"", true, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        const CPath p(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(p.IsRelative(), c.relative);
        EXPECT_EQ(p.IsRoot(), c.root);
        EXPECT_EQ(p.IsUNC(), c.unc);
        EXPECT_EQ(p.IsUNCServer(), c.uncServer);
        EXPECT_EQ(p.IsUNCServerShare(), c.uncServerShare);
        EXPECT_EQ(p.IsURL(), c.url);
        EXPECT_EQ(p.IsFileSpec(), c.fileSpec);
    }
}

// Append trims the added part, avoids a doubled separator and resolves dots: "/home/u" with
// "../v/a.sch" gives "/home/v/a.sch". Combine ignores the stored path and joins its two arguments.
// A second argument that starts at the root replaces the directory but keeps its drive, so
// "C:\Out\sub" with "\board.sch" gives "C:\board.sch", and one with a drive of its own replaces
// everything.
TEST(CPath, EditsStoreAndReturnTheNewPath)
{
    struct Case {
        const char* path;
        // A plain function pointer, so the lambdas in the table cannot capture anything; all they
        // need has to come through the path.
        QString (*edit)(CPath&);
        const char* result;
    };
    // The edge cases pin where an edit must do nothing. RemoveExtension leaves a dot in a
    // directory alone, and an ending with a space in it ("a.b c") is no extension. A separator is
    // added in the path's own style, never twice and never to an empty path, and is not removed
    // from a root. AddExtension keeps an extension that is there, where RenameExtension replaces
    // it. RemoveDirectory on "C:\Designs\" keeps the last part with its separator, and a lone
    // quote unquotes to nothing.
    const Case cases[] = {
        {"C:\\Designs\\board.sch", [](CPath& p) { return p.RemoveExtension(); }, "C:\\Designs\\board"},
        {"C:\\My.Designs\\board", [](CPath& p) { return p.RemoveExtension(); }, "C:\\My.Designs\\board"},
        {"/home/u/a.b c", [](CPath& p) { return p.RemoveExtension(); }, "/home/u/a.b c"},
        {"C:\\Designs", [](CPath& p) { return p.AddBackslash(); }, "C:\\Designs\\"},
        {"/home/u", [](CPath& p) { return p.AddBackslash(); }, "/home/u/"},
        {"/home/u/", [](CPath& p) { return p.AddBackslash(); }, "/home/u/"},
        {"", [](CPath& p) { return p.AddBackslash(); }, ""},
        {"C:\\Designs\\", [](CPath& p) { return p.RemoveBackslash(); }, "C:\\Designs"},
        {"C:\\", [](CPath& p) { return p.RemoveBackslash(); }, "C:\\"},
        {"/", [](CPath& p) { return p.RemoveBackslash(); }, "/"},
        {"/home/u/board", [](CPath& p) { return p.AddExtension(".sch"); }, "/home/u/board.sch"},
        {"/home/u/board.pcb", [](CPath& p) { return p.AddExtension(".sch"); }, "/home/u/board.pcb"},
        {"/home/u/board", [](CPath& p) { return p.AddExtension(""); }, "/home/u/board"},
        {"C:\\a\\board.sch", [](CPath& p) { return p.RenameExtension(".pdf"); }, "C:\\a\\board.pdf"},
        {"C:\\a\\board", [](CPath& p) { return p.RenameExtension(".pdf"); }, "C:\\a\\board.pdf"},
        {"C:\\Designs\\board.sch", [](CPath& p) { return p.RemoveFilename(); }, "C:\\Designs"},
        {"C:\\board.sch", [](CPath& p) { return p.RemoveFilename(); }, "C:\\"},
        {"C:\\Designs\\board.sch", [](CPath& p) { return p.RemoveDirectory(); }, "board.sch"},
        {"/home/u/board.sch", [](CPath& p) { return p.RemoveDirectory(); }, "board.sch"},
        {"C:\\Designs\\", [](CPath& p) { return p.RemoveDirectory(); }, "Designs\\"},
        {"C:\\My Designs\\a.sch", [](CPath& p) { return p.QuotePath(); }, "\"C:\\My Designs\\a.sch\""},
        {"C:\\Designs\\a.sch", [](CPath& p) { return p.QuotePath(); }, "C:\\Designs\\a.sch"},
        {"\"C:\\My Designs\\a.sch\"", [](CPath& p) { return p.UnquotePath(); }, "C:\\My Designs\\a.sch"},
        {"\"", [](CPath& p) { return p.UnquotePath(); }, ""},
        {"C:\\Designs", [](CPath& p) { return p.Append("  board.sch "); }, "C:\\Designs\\board.sch"},
        {"C:\\Designs\\", [](CPath& p) { return p.Append("\\board.sch"); }, "C:\\Designs\\board.sch"},
        {"/home/u", [](CPath& p) { return p.Append("/sub/board.sch"); }, "/home/u/sub/board.sch"},
        {"/home/u", [](CPath& p) { return p.Append("../v/a.sch"); }, "/home/v/a.sch"},
        {"C:\\x\\y", [](CPath& p) { return p.Append(".\\..\\a.sch"); }, "C:\\x\\a.sch"},
        {"/home/u", [](CPath& p) { return p.Append(""); }, "/home/u"},
        {"/old/path", [](CPath& p) { return p.Combine("C:\\Out", "board_copy.sch"); }, "C:\\Out\\board_copy.sch"},
        {"/old/path", [](CPath& p) { return p.Combine("/out", "board_copy.sch"); }, "/out/board_copy.sch"},
        {"", [](CPath& p) { return p.Combine("C:\\Out\\sub", "\\board.sch"); }, "C:\\board.sch"},
        {"", [](CPath& p) { return p.Combine("/out/sub", "/board.sch"); }, "/board.sch"},
        {"", [](CPath& p) { return p.Combine("/out", "D:\\x.sch"); }, "D:\\x.sch"},
        {"", [](CPath& p) { return p.Combine("", "a.sch"); }, "a.sch"},
        {"", [](CPath& p) { return p.Combine("/out", ""); }, "/out"},
    };
    for (const Case& c : cases) {
        CPath p(c.path);
        const QString returned = c.edit(p);
        EXPECT_EQ(returned, QString::fromUtf8(c.result)) << c.path;
        // Returning the right text is not enough: the object must hold it too.
        EXPECT_EQ(p.path(), returned) << c.path;
    }
}

TEST(CPath, PrefixAndSpecMatchIgnoreLetterCase)
{
    const CPath p("C:\\Designs\\Board.sch");
    EXPECT_TRUE(p.IsPrefix("C:\\Designs"));
    EXPECT_TRUE(p.IsPrefix("c:\\designs"));
    EXPECT_TRUE(p.IsPrefix("C:\\"));
    // A prefix has to end at a whole path part, so "C:\Des" is no prefix of "C:\Designs\Board.sch"
    // although the letters agree. The same goes for "/ho" below.
    EXPECT_FALSE(p.IsPrefix("C:\\Des"));
    EXPECT_FALSE(p.IsPrefix("D:\\"));
    EXPECT_FALSE(p.IsPrefix(""));
    const CPath linux("/home/u/board.sch");
    EXPECT_TRUE(linux.IsPrefix("/home"));
    EXPECT_TRUE(linux.IsPrefix("/"));
    EXPECT_FALSE(linux.IsPrefix("/ho"));
    EXPECT_FALSE(CPath("\\\\srv\\share\\x").IsPrefix("C:\\"));
    EXPECT_TRUE(CPath("\\\\srv\\share\\x").IsPrefix("\\\\SRV\\share"));

    EXPECT_TRUE(p.MatchSpec("*.SCH"));
    // Patterns are separated by semicolons, spaces around them do not count, and one match is
    // enough.
    EXPECT_TRUE(p.MatchSpec("*.pcb; *.sch"));
    EXPECT_TRUE(p.MatchSpec("C:\\Designs\\B?ard.*"));
    EXPECT_TRUE(p.MatchSpec("*.*"));
    // By Windows custom "*.*" also takes names without a dot.
    EXPECT_TRUE(CPath("README").MatchSpec("*.*"));
    EXPECT_FALSE(p.MatchSpec("board.sch")); // the pattern covers the whole path
    EXPECT_FALSE(p.MatchSpec("*.pcb"));
    EXPECT_FALSE(p.MatchSpec(""));
    // A star in the path is an ordinary character; only the pattern's stars are wildcards.
    EXPECT_TRUE(CPath("a*b").MatchSpec("a*b*"));
    // A long path under many stars is where a matcher that backtracks can become very slow.
    EXPECT_TRUE(CPath(QString(2000, u'a') + "b").MatchSpec("*a*a*a*a*a*a*a*a*a*b"));
}

TEST(CPath, CompactShortensInTheMiddle)
{
    const CPath p("C:\\Designs\\Customer\\Project\\board.sch");
    EXPECT_EQ(p.CompactEx(100, "\\"), p.path());
    // The limit counts characters and includes the dots: 7 of "C:\Desi", 3 dots and 10 of
    // "\board.sch" make 20. The file name is kept as long as it fits.
    EXPECT_EQ(p.CompactEx(20, "\\"), "C:\\Desi...\\board.sch");
    EXPECT_EQ(p.CompactEx(20).size(), 20);
    // At 12 there is room for the dots and the 9 letters of the name but not for a separator.
    // Below that the name is cut as well, and under 3 the dots themselves are.
    EXPECT_EQ(p.CompactEx(12), "...board.sch");
    EXPECT_EQ(p.CompactEx(8), "...board");
    EXPECT_EQ(p.CompactEx(2), "..");
    EXPECT_EQ(p.CompactEx(0), "");
    // Without a directory there is no middle to drop, so the end of the name goes: 7 letters and 3
    // dots make 10.
    EXPECT_EQ(CPath("averyveryverylongname.sch").CompactEx(10), "averyve...");
    EXPECT_EQ(p.path(), "C:\\Designs\\Customer\\Project\\board.sch");

    // The braces matter: with round brackets this line would declare a function instead of a
    // variable.
    const QFontMetrics metrics{QFont()};
    const QString compact = p.Compact(metrics, 80);
    EXPECT_LE(metrics.horizontalAdvance(compact), 80);
    // The limit here is in pixels, and the mark may be the single ellipsis character or three
    // dots.
    EXPECT_TRUE(compact.contains(QChar(0x2026)) || compact.contains("...")) << compact.toStdString();
    EXPECT_EQ(p.Compact(metrics, 10000), p.path());
}

TEST(CPath, ExistsAndIsDirectoryAskTheFileSystem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath("board.sch");
    QFile f(file);
    // Opening for writing creates the file, and an empty one is enough for these checks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_TRUE(CPath(dir.path()).Exists());
    EXPECT_TRUE(CPath(dir.path()).IsDirectory());
    EXPECT_TRUE(CPath(file).Exists());
    EXPECT_FALSE(CPath(file).IsDirectory());
    EXPECT_FALSE(CPath(file + "x").Exists());
    // An empty path is not taken for the current directory.
    EXPECT_FALSE(CPath("").Exists());
    EXPECT_FALSE(CPath("").IsDirectory());
    // "\" is a separator on the way in.
    QString windowsForm = file;
    // On Linux a backslash is a legal character in a file name, so the path has to be translated
    // before the system is asked.
    windowsForm.replace(u'/', u'\\');
    EXPECT_TRUE(CPath(windowsForm).Exists());
}
