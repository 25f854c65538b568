/*
 * Checks the text file readers and writers against real files in a temporary folder: where lines
 * are split, what an absent or unreadable file gives, which bytes a write leaves and when it
 * reports failure. The fixture tests mostly lay down exact bytes with Make, call a reader or
 * writer, and compare the list or the raw bytes on disk. Where a message box is expected, it is
 * scripted before the call that shows it. PickIniValue and SplitLinesKeepingEnds work on text in
 * memory and so need no fixture.
 */
#include "common/TextFiles.h"

#include "support/FileSizeLimit.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

using test::ScriptedMessageBox;

// GoogleTest builds a new fixture object for each TEST_F, so file names can repeat between tests:
// each test gets its own folder, and QTemporaryDir removes it when the object is destroyed.
class TextFiles : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a path built
    // from an invalid folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString P(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // Creates or truncates the file and returns its full path. It opens without QIODevice::Text,
    // so line ends reach the disk exactly as given. The QFile is closed, and thereby flushed, on
    // return, before the caller opens the path again.
    QString Make(const QString& name, const QByteArray& bytes) const
    {
        QFile f(P(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return P(name);
    }
    // A file that cannot be opened gives "<missing>" rather than an empty array, so comparing with
    // QByteArray() proves that the file exists and is empty.
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

TEST_F(TextFiles, ReadersSplitAtEveryLineEnd)
{
    // A line end closes a line and does not open another: "a\r\nb\r\n" gives two lines, while
    // "a\r\n\r\n" gives "a" and one empty line. Only CR followed by LF is a pair, so the LF CR in
    // "a\n\rb" counts twice and leaves an empty line between.
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } const cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const QString path = Make(QStringLiteral("lines.txt"), c.bytes);
        bool ok = false;
        EXPECT_EQ(ReadFileToArray(path, QStringLiteral("test"), &ok), c.lines) << c.bytes.toStdString();
        EXPECT_TRUE(ok);
        EXPECT_EQ(ReadTextFileToArray(path), c.lines);
    }
}

TEST_F(TextFiles, MissingFiles)
{
    // The flag starts as the opposite of the first expected result, and the second call then has
    // to turn it back. A reader that left it alone would fail here. The two readers differ on
    // purpose: an absent file is fine for ReadFileToArray and a failure for ReadTextFileToArray.
    bool ok = false;
    EXPECT_TRUE(ReadFileToArray(P("missing.txt"), QStringLiteral("test"), &ok).isEmpty());
    EXPECT_TRUE(ok); // a missing file is no read error
    EXPECT_TRUE(ReadTextFileToArray(P("missing.txt"), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(TextFiles, ReadErrorIsReportedToTheCaller)
{
    // The process's own memory file exists, yet reading it from offset 0 fails.
    const QString path = QStringLiteral("/proc/self/mem");
    if (!QFile::exists(path))
        GTEST_SKIP() << "no /proc";
    ScriptedMessageBox boxes;
    // The expected fragment ends with the caller text passed in below, so this also checks that
    // the second argument finds its way into the message.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in module ReadFileToArray, caller: INI install"));
    // Starts true, so the check for false holds only if the reader really clears it.
    bool ok = true;
    EXPECT_TRUE(ReadFileToArray(path, QStringLiteral("INI install"), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
}

TEST_F(TextFiles, WritersReplaceTheWholeFileWithCrLfLines)
{
    using Writer = std::function<bool(const QStringList&, const QString&)>;
    const Writer writers[] = {WriteArrayToFile, WriteLinesToFile};
    for (const Writer& write : writers) {
        // The old content is longer than the new, so a write that did not cut the file off would
        // leave a tail behind "y\r\n".
        const QString path = Make(QStringLiteral("out.txt"), "a much longer earlier content\r\nline 2\r\n");
        EXPECT_TRUE(write({QStringLiteral("x"), QStringLiteral("y")}, path));
        EXPECT_EQ(Bytes(path), QByteArray("x\r\ny\r\n"));

        // An empty list returns false, yet the file is emptied, or created if it was absent. A
        // false result therefore does not mean that the target was left alone.
        EXPECT_FALSE(write({}, path));
        EXPECT_EQ(Bytes(path), QByteArray());
        EXPECT_FALSE(write({}, P("new.txt")));
        EXPECT_EQ(Bytes(P("new.txt")), QByteArray());
        // The second writer must also start without new.txt, and the folder listing at the end
        // expects out.txt alone.
        QFile::remove(P("new.txt"));

        // A target that cannot be written: a folder, or a file under a missing folder.
        EXPECT_FALSE(write({QStringLiteral("x")}, m_dir.path()));
        EXPECT_FALSE(write({QStringLiteral("x")}, P("nofolder/out.txt")));
    }
    // The temporary files of the writes are gone.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.txt")});
}

// A shared PADS INI lies in a folder the user may not create files in: with no temporary file
// beside it, the target itself is written, and a failure of that write is reported. A name too
// long for the temporary file's ".XXXXXX" stands in for such a folder, for root too.
TEST_F(TextFiles, WithNoTemporaryFileBesideItTheTargetIsWrittenInPlace)
{
    // The usual limit for a file name on Linux is 255 bytes: 250 fit, but with the seven
    // characters of ".XXXXXX" the name would need 257.
    const QString longName = P(QString(250, u'i'));
    const QString inLockedFolder = P(QStringLiteral("shared/powerlogic.ini"));
    QDir().mkpath(P(QStringLiteral("shared")));
    Make(QStringLiteral("shared/powerlogic.ini"), "old\r\n");
    // Without write permission on the folder no new file can be created in it, but the file
    // already there can still be opened for writing. That is why powerlogic.ini is made before
    // this line.
    QFile::setPermissions(P(QStringLiteral("shared")), QFile::ReadOwner | QFile::ExeOwner);
    for (const QString& path : {longName, inLockedFolder}) {
        // Only the long name gets its content here, because the other file could not be created
        // any more if it did not exist yet.
        if (path == longName)
            Make(QString(250, u'i'), "a much longer earlier content\r\n");
        EXPECT_TRUE(WriteArrayToFile({QStringLiteral("[macros]"), QStringLiteral("ScriptCount=0")}, path)) << path.size();
        EXPECT_EQ(Bytes(path), QByteArray("[macros]\r\nScriptCount=0\r\n"));
    }
    // The folder needs its write permission back, or QTemporaryDir could not delete the file in
    // it.
    QFile::setPermissions(P(QStringLiteral("shared")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QDir(P(QStringLiteral("shared"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("powerlogic.ini")});
    {
        // The write in place fails part way: reported, not taken for done.
        test::FileSizeLimit limit(8);
        EXPECT_FALSE(WriteArrayToFile({QStringLiteral("a line longer than the limit")}, longName));
    }
    {
        // Through a temporary file the same failure leaves the target as it was.
        const QString path = Make(QStringLiteral("whole.ini"), "[macros]\r\nScriptCount=0\r\n");
        test::FileSizeLimit limit(8);
        EXPECT_FALSE(WriteArrayToFile({QStringLiteral("a line longer than the limit")}, path));
        EXPECT_EQ(Bytes(path), QByteArray("[macros]\r\nScriptCount=0\r\n"));
    }
    // A device is written, never replaced by a regular file; a full one fails the write.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        EXPECT_FALSE(WriteArrayToFile({QStringLiteral("x")}, QStringLiteral("/dev/full")));
        EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    }
}

TEST_F(TextFiles, EveryByteSurvivesAReadAndAWrite)
{
    // One line carries the 254 byte values that are not line ends; CR and LF would split it.
    QByteArray line;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            line.append(static_cast<char>(b));
    }
    const QByteArray content = line + "\r\n" + QByteArray("\x80\x81\xE4") + "\r\n";
    const QString path = Make(QStringLiteral("bytes.txt"), content);
    const QStringList lines = ReadFileToArray(path, QStringLiteral("test"));
    ASSERT_EQ(lines.size(), 2);
    // These are the Windows-1252 readings: 0x80 is the euro sign U+20AC, 0xE4 is U+00E4, and 0x81,
    // which has no character there, passes through as U+0081. If it became a replacement
    // character, the copy below could not restore the byte.
    EXPECT_EQ(lines[1], QString(QChar(0x20AC)) + QChar(0x81) + QChar(0xE4));
    ASSERT_TRUE(WriteArrayToFile(lines, P("copy.txt")));
    EXPECT_EQ(Bytes(P("copy.txt")), content);
}

TEST_F(TextFiles, FixedArrayAdvancesTheCountAndReportsOverflow)
{
    QByteArray twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += "line " + QByteArray::number(i) + "\r\n";
    const QString path = Make(QStringLiteral("twelve.txt"), twelve);

    // The size of the list is its capacity, and count is the index of the next free place. The
    // reader fills places and does not grow the list.
    QStringList lines(10);
    int count = 0;
    {
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'ReadFileToFixedArray', reading file '%1'.").arg(path));
        EXPECT_FALSE(ReadFileToFixedArray(lines, count, path));
        EXPECT_EQ(boxes.Count(), 1);
    }
    EXPECT_EQ(count, 10);
    EXPECT_EQ(lines[9], QStringLiteral("line 10"));

    // Two files after one another in one list.
    QStringList joined(5);
    // Starting at 1 leaves place 0 untouched. "a" and "b" go to places 1 and 2, count becomes 3,
    // "c" goes to place 3 and count ends at 4, so place 4 stays empty too.
    count = 1;
    EXPECT_TRUE(ReadFileToFixedArray(joined, count, Make(QStringLiteral("two.txt"), "a\r\nb")));
    EXPECT_TRUE(ReadFileToFixedArray(joined, count, Make(QStringLiteral("one.txt"), "c\n")));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(joined, (QStringList{"", "a", "b", "c", ""}));

    EXPECT_FALSE(ReadFileToFixedArray(joined, count, P("missing.txt")));
    EXPECT_EQ(count, 4);
}

TEST_F(TextFiles, DoublesRoundTripUnderTheDefaultLocale)
{
    // The values are compared for exact equality, so the text of 1.0 / 3.0 must carry enough
    // digits to give the same double back. The small and large values bring in exponents.
    const QList<double> numbers{0.0, 1.5, -2.25, 1e-7, 123456789.125, 1.0 / 3.0, 4e21, 1440.0};
    for (const QLocale& locale : {QLocale(QLocale::C), QLocale(QLocale::German, QLocale::Germany)}) {
        // A default-constructed QLocale takes the default of this moment, so it has to be made
        // before setDefault changes it.
        const QLocale saved;
        QLocale::setDefault(locale);
        for (auto write : {WriteDblArrayToFile, WritePairsToFile}) {
            ASSERT_TRUE(write(numbers, P("widths.whs")));
            QList<double> read;
            EXPECT_TRUE(ReadFileToDblArray(P("widths.whs"), read));
            EXPECT_EQ(read, numbers) << locale.name().toStdString();
        }
        QLocale::setDefault(saved);
    }
}

TEST_F(TextFiles, PairsArePrintedWithBlanks)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(WritePairsToFile({1.5, -2.0, 0.0, 1234567.0}, P("pairs.txt")));
    // The default locale applies to the whole process, so it is put back before the comparisons
    // and before other tests run.
    QLocale::setDefault(saved);
    // A blank stands where a minus sign would be, and another follows the number: 1.5 becomes "
    // 1,5 " and -2.0 becomes "-2 ". The decimal comma follows the locale, but 1234567 gets no
    // group separators.
    EXPECT_EQ(Bytes(P("pairs.txt")), QByteArray(" 1,5 \r\n-2 \r\n 0 \r\n 1234567 \r\n"));
    EXPECT_FALSE(WritePairsToFile({}, P("pairs.txt")));
    EXPECT_EQ(Bytes(P("pairs.txt")), QByteArray());
}

TEST_F(TextFiles, DoubleReaderRefusesWhatIsNoListOfNumbers)
{
    // The 7.0 shows what happens to earlier content: an absent file leaves it in place, and a
    // successful read replaces it.
    QList<double> numbers{7.0};
    EXPECT_FALSE(ReadFileToDblArray(P("missing.whs"), numbers));
    EXPECT_EQ(numbers, QList<double>{7.0});
    EXPECT_FALSE(ReadFileToDblArray(Make(QStringLiteral("empty.whs"), ""), numbers));
    // One line that is not a number refuses the file, even though the line before it reads well.
    EXPECT_FALSE(ReadFileToDblArray(Make(QStringLiteral("bad.whs"), "1\r\nwide\r\n"), numbers));
    EXPECT_TRUE(ReadFileToDblArray(Make(QStringLiteral("good.whs"), "  12  \r\n-3\r\n"), numbers));
    EXPECT_EQ(numbers, (QList<double>{12.0, -3.0}));
}

TEST(PickIniValue, TakesTheFirstLineThatBeginsWithTheKey)
{
    // The key must open the line, apart from leading blanks, so "OldLibDir" and ";LibDir" do not
    // match. The value runs from the first '=' to the end, which keeps the second '=' of "a=b",
    // and loses one closing slash or backslash. An absent key and an empty value both give an
    // empty string.
    struct Case {
        QStringList lines;
        QString key;
        QString value;
    } const cases[] = {
        {{"LibDir=C:\\x\\", "[Pads]", "LibDir=C:\\lib\\"}, "LibDir", "C:\\lib"},     // index 0 is never read
        {{"[Pads]", "OldLibDir=C:\\old", ";LibDir=C:\\c", "LibDir=D:\\lib"}, "LibDir", "D:\\lib"},
        {{"[Pads]", "  FileDir=/home/pads/files/"}, "FileDir", "/home/pads/files"},
        {{"[Pads]", "Macro=a=b\\\\"}, "Macro", "a=b\\"},                                // one separator only
        {{"[Pads]", "libdir=C:\\x"}, "LibDir", ""},                                      // letters compared exactly
        {{"[Pads]", "Other=1"}, "LibDir", ""},
        {{"[Pads]", "LibDir="}, "LibDir", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickIniValue(c.lines, c.key), c.value) << c.lines.join(u'|').toStdString();
}

TEST(PickIniValue, TooFewLinesShowTheBox)
{
    // One answer is scripted per call, and Pending() must fall to 0, so each of the two calls has
    // to show its box. A single line is too few because the line at index 0 is not searched.
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in function PickIniValue"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in function PickIniValue"));
    EXPECT_EQ(PickIniValue({QStringLiteral("LibDir=C:\\x")}, QStringLiteral("LibDir")), QString());
    EXPECT_EQ(PickIniValue({}, QStringLiteral("LibDir")), QString());
    EXPECT_EQ(boxes.Pending(), 0);
}

// A text over a million characters is split in pieces at once. Lines of every length with every
// line end (CR LF, a lone CR, LF, an empty line, a CR right before a LF-only line) and a last line
// without an end come out as a one-character-at-a-time split gives them, wherever the pieces meet.
TEST(SplitLinesKeepingEnds, ALargeTextSplitsAsCharacterByCharacter)
{
    const QString ends[] = {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n")};
    QString text;
    // A fixed seed gives the same text on every run; the unsigned 32-bit arithmetic wraps around
    // by definition.
    quint32 seed = 20261214;
    for (int i = 0; text.size() < 1500000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top six bits of the seed give a length from 0 to 63, so empty lines occur as well.
        text += QString(static_cast<qsizetype>(seed >> 26), QChar(u'a' + i % 26));
        text += ends[(seed >> 8) % 3];
    }
    text += QStringLiteral("last line without an end");

    QStringList expectedLines, expectedEnds;
    // The expected lists are worked out from the finished text, not from the pieces put in: a line
    // ended by a lone CR, followed by an empty line ended by LF, reads as one CR LF.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\r' && text.at(i) != u'\n')
            continue;
        expectedLines << text.mid(start, i - start);
        const bool crLf = text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
        expectedEnds << (crLf ? QStringLiteral("\r\n") : QString(text.at(i)));
        // Steps over the LF of a pair so that it does not end a second, empty line. In "ab\r\nc"
        // the CR is at 2, i moves to 3 and the next line starts at 4.
        i += crLf ? 1 : 0;
        start = i + 1;
    }
    expectedLines << text.mid(start);
    // The last line has no end and gets an empty one, which keeps both lists the same length.
    expectedEnds << QString();

    // The old entry must be gone afterwards: the function replaces the list and does not append to
    // it.
    QStringList lineEnds{QStringLiteral("left from before")};
    const QStringList lines = SplitLinesKeepingEnds(text, lineEnds);
    ASSERT_EQ(lines.size(), expectedLines.size());
    EXPECT_EQ(lines, expectedLines);
    EXPECT_EQ(lineEnds, expectedEnds);
    // Lines and ends together must account for each character of the text, with none lost or
    // doubled where pieces meet.
    EXPECT_EQ(lines.join(QString()).size() + lineEnds.join(QString()).size(), text.size());
}

} // namespace
} // namespace korvane
