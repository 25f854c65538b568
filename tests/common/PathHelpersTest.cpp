/*
 * Checks the helpers that cut, join and classify paths and URLs, clean field names, and write and
 * convert numbers. Most tests are tables of input and expected text, run through ExpectAll or a
 * loop of their own, so one wrong row does not hide the others. Paths in Windows and Unix form are
 * treated alike on every platform, as text; JoinPathOrUrl is also tried on a folder that exists.
 * The number test changes the process-wide default locale and relies on LocaleGuard to put it
 * back.
 */
#include "common/PathHelpers.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Sets the default locale for one test and puts the previous one back.
class LocaleGuard {
public:
    // A default-constructed QLocale is a copy of the current default, so it must be taken in the
    // initializer, before the body replaces that default.
    explicit LocaleGuard(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    // Guards may be nested: they end in reverse order, each restoring what it found.
    ~LocaleGuard() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

struct UnaryCase {
    const char* in;
    const char* out;
};

// Runs one text function over a table. The texts are read as UTF-8, so a row may hold any
// character as escaped bytes, and the name and input are printed with a failed row.
void ExpectAll(QString (*op)(const QString&), const char* name, std::initializer_list<UnaryCase> cases)
{
    for (const UnaryCase& c : cases)
        EXPECT_EQ(op(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << name << "(\"" << c.in << "\")";
}

} // namespace

// Exactly one separator goes, so "C:\\\\" keeps one of its two. A lone "/" stays, since removing
// it would turn the root into an empty path, while "//" becomes "/".
TEST(PathHelpers, StripTrailingSeparatorRemovesOneOfEitherKind)
{
    const std::initializer_list<UnaryCase> cases = {
        {"C:\\", "C:"},    {"C:\\\\", "C:\\"}, {"C:\\x", "C:\\x"}, {"", ""},
        {"/home/u/", "/home/u"}, {"/", "/"}, {"//", "/"}, {"a/b\\", "a/b"},
    };
    // Both names run over the same table and must give the same results.
    ExpectAll(StripBackslashFromEnd, "StripBackslashFromEnd", cases);
    ExpectAll(StripTrailingBackslash, "StripTrailingBackslash", cases);
}

TEST(PathHelpers, FolderAndFileNameSplitAtTheLastSeparator)
{
    // Without a separator the whole text comes back, where GetFolderFrPath below answers an empty
    // one.
    ExpectAll(PickPathFromFullFilename, "PickPathFromFullFilename",
              {{"C:\\a\\b.txt", "C:\\a\\"}, {"file.txt", "file.txt"}, {"", ""}, {"/home/u/f.txt", "/home/u/"},
               {"C:\\a/b\\c.txt", "C:\\a/b\\"}});
    ExpectAll(GetFileNameFrPath, "GetFileNameFrPath",
              {{"a/b/c.txt", "c.txt"}, {"C:\\dir\\", ""}, {"", ""}, {"C:\\dir\\f.sch", "f.sch"},
               {"plain", "plain"}, {"C:\\a/b.txt", "b.txt"}, {"http://host/doc.pdf", "doc.pdf"}});
    // Outer blanks are ignored when looking for the file name: "  /x/y.txt" gives "/x/". A text
    // that ends in a separator apart from such blanks comes back untouched, trailing blank
    // included.
    ExpectAll(GetFolderFrPath, "GetFolderFrPath",
              {{"C:\\a\\b.txt", "C:\\a\\"},
               {"C:\\a\\", "C:\\a\\"},
               {"file.txt", ""},
               {"scheme://host/dir/file.pdf", "scheme://host/dir/"},
               {"C:\\a\\ ", "C:\\a\\ "},
               {"/home/u/board.sch", "/home/u/"},
               {"  /x/y.txt", "/x/"}});
}

// The separator follows the folder: "C:\\x" gets a backslash, the mixed "C:\\x/y" a slash, and an
// empty folder a slash too. When both sides bring a separator, JoinPath keeps the two and
// ConcatFolderAndFile leaves one.
TEST(PathHelpers, JoiningUsesTheSeparatorOfTheTextItExtends)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* joinPath;
        const char* concat;
    };
    const Case cases[] = {
        {"/home/u", "f.txt", "/home/u/f.txt", "/home/u/f.txt"},
        {"C:\\x\\", "\\f.txt", "C:\\x\\\\f.txt", "C:\\x\\f.txt"},
        {"C:\\x", "f.txt", "C:\\x\\f.txt", "C:\\x\\f.txt"},
        {"/home/u/", "/f.txt", "/home/u//f.txt", "/home/u/f.txt"},
        {"C:\\x/y", "f.txt", "C:\\x/y/f.txt", "C:\\x/y/f.txt"},
        {"", "f.txt", "/f.txt", "/f.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinPath(c.folder, c.name), QString::fromUtf8(c.joinPath)) << c.folder << " + " << c.name;
        EXPECT_EQ(ConcatFolderAndFile(c.folder, c.name), QString::fromUtf8(c.concat)) << c.folder << " + " << c.name;
    }
}

TEST(PathHelpers, JoinPathOrUrlTellsFoldersUrlsAndDrives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A real folder, so that the case of an existing one is covered; the path has no separator at
    // its end, and both forms must give the same result.
    const QString folder = dir.path();
    EXPECT_EQ(JoinPathOrUrl(folder, "f.txt"), folder + "/f.txt");
    EXPECT_EQ(JoinPathOrUrl(folder + "/", "f.txt"), folder + "/f.txt");
    EXPECT_EQ(JoinPathOrUrl("http://broker:8080/files/", "f.txt"), "http://broker:8080/files/f.txt");
    EXPECT_EQ(JoinPathOrUrl("http://broker:8080/files", "f.txt"), "http://broker:8080/files/f.txt");
    // A Windows-form folder that does not exist here, and a single letter before ":" is a drive.
    EXPECT_EQ(JoinPathOrUrl("C:\\x", "f.txt"), "C:\\x\\f.txt");
    EXPECT_EQ(JoinPathOrUrl("C:\\x\\", "f.txt"), "C:\\x\\f.txt");
    EXPECT_EQ(JoinPathOrUrl("/no/such/folder", "f.txt"), "/no/such/folder/f.txt");
    // The base is tested trimmed but kept as it was.
    EXPECT_EQ(JoinPathOrUrl("http://h/ ", "f.txt"), "http://h/ f.txt");
}

// A scheme starts with a letter, which rules out "1ab", and holds no blank. It needs no "//" after
// the colon, as "mailto:" shows. The minimum of two characters keeps drive letters out.
TEST(PathHelpers, UrlSchemeNeedsTwoCharacters)
{
    EXPECT_TRUE(HasUrlScheme("http://x"));
    EXPECT_TRUE(HasUrlScheme("svn+ssh://x"));
    EXPECT_TRUE(HasUrlScheme("mailto:a@b"));
    EXPECT_FALSE(HasUrlScheme("C:\\x"));
    EXPECT_FALSE(HasUrlScheme("c:/x"));
    EXPECT_FALSE(HasUrlScheme("/home/u"));
    EXPECT_FALSE(HasUrlScheme("1ab://x"));
    EXPECT_FALSE(HasUrlScheme("no scheme: here"));
}

// The search does not stop at a separator: "C:\\my.dir\\file" has the extension ".dir\\file".
// Callers that want a file's extension must pass the bare file name.
TEST(PathHelpers, ExtensionsCountTheLastFullStopAnywhere)
{
    ExpectAll(StripFileExtension, "StripFileExtension",
              {{"archive.tar.gz", "archive.tar"}, {"name", "name"}, {".profile", ""}, {"name.", "name"}, {"", ""}});
    ExpectAll(GetFileExtension, "GetFileExtension",
              {{"report_2020.xls", ".xls"}, {"C:\\my.dir\\file", ".dir\\file"}, {"name", ""}, {"name.", "."}});
}

TEST(PathHelpers, MakeValidFieldNameReplacesByCharacter)
{
    // Outer blanks are trimmed first, then each character not allowed becomes two underscores, so
    // " ." gives "__". The emoji is two QChars but is replaced once; going QChar by QChar would
    // give four underscores.
    ExpectAll(MakeValidFieldName, "MakeValidFieldName",
              {{"Tol. %", "Tol__ %"},
               {"  Value  ", "Value"},
               {"[A]", "__A__"},
               {"\xC3\xA4", "__"},                 // a-umlaut
               {"x\xF0\x9F\x98\x80y", "x__y"},     // one character outside the basic plane
               {"a!b", "a__b"},
               {"a\tb\x7F", "a__b__"},
               {"\"#$%&'()*+,-/09:;<=>?@AZ\\^_`az{|}~", "\"#$%&'()*+,-/09:;<=>?@AZ\\^_`az{|}~"},
               {" .", "__"}});
    EXPECT_EQ(ValidFieldNameChar(QChar(u'.')), "__");
    EXPECT_EQ(ValidFieldNameChar(QChar(u' ')), " ");
}

// A run at either end also shrinks to one blank and is not trimmed away; tabs are left alone.
TEST(PathHelpers, CollapseSpacesKeepsOneBlankOfEveryRun)
{
    ExpectAll(CollapseSpaces, "CollapseSpaces",
              {{"  a   b", " a b"}, {"a b", "a b"}, {"", ""}, {"a  ", "a "}, {"a\t\tb", "a\t\tb"}});
}

TEST(PathHelpers, NumbersAreWrittenWithAFullStopUnderAnyLocale)
{
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    // Proves that the guard took effect; otherwise the checks below could pass under a locale that
    // writes a full stop anyway.
    ASSERT_EQ(GetDecimalSeparator(), ",");
    EXPECT_EQ(DblToDotStr(1.5), "1.5");
    EXPECT_EQ(DblToDotStr(1234.5), "1234.5");
    EXPECT_EQ(DblToDotStr(-0.25), "-0.25");
    EXPECT_EQ(DblToDotStr(100), "100");
    // The sum is 0.30000000000000004 as a double, so the text must be rounded to fewer digits than
    // a double can hold.
    EXPECT_EQ(DblToDotStr(0.1 + 0.2), "0.3");
    {
        // Arabic as used in Egypt has its own digits and decimal sign, so this also shows that the
        // digits stay ASCII.
        LocaleGuard arabic(QLocale(QLocale::Arabic, QLocale::Egypt));
        EXPECT_EQ(DblToDotStr(1.5), "1.5");
    }
    LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GetDecimalSeparator(), ".");
    EXPECT_EQ(GetCrLf(), "\r\n");
}

// 0.0625 inch is 1.5875 mm and becomes 1.588, while 0.1875 inch is 4.7625 mm and becomes 4.762.
// Rounding halves up would give 4.763. Negative values mirror the positive ones.
TEST(PathHelpers, UnitConversionsRoundToThreeDecimalsHalfToEven)
{
    struct Case {
        double (*op)(double);
        double in;
        double out;
    };
    const Case cases[] = {
        {MilsToMm, 100, 2.54},      {InchToMm, 0.1, 2.54},
        {InchToMm, 0.0625, 1.588},  // 1.5875: the tie goes up to the even 8
        {InchToMm, 0.1875, 4.762},  // 4.7625: the tie goes down to the even 2
        {MilsToMm, 62.5, 1.588},    {InchToMm, -0.1875, -4.762},
        {MilsToMm, 1, 0.025},       // 0.0254
        {MilsToMm, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.op(c.in), c.out) << c.in;
}
