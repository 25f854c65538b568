/*
 * Checks the conversion between the bytes of ANSI code pages and QString, first on its own and
 * then through the functions that read and write text files. Decoding loses nothing, because a
 * byte without a meaning in the page becomes a private character that encodes back to that byte;
 * encoding refuses text the page cannot hold. The file functions take the page from a PADS header
 * when there is one and otherwise from the user's setting. Tests that need another setting change
 * it with a CodePageScope for the length of a block.
 */
#include "common/CodePage.h"

#include "common/TextFiles.h"
#include "support/CodePageScope.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// All 256 values in order, zero included, so the array is built by appending and not from a string
// literal, which would end at the zero.
QByteArray EveryByte()
{
    QByteArray all;
    // The counter is an int because a char could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    return all;
}

// Any bytes, valid in the page or not, come back unchanged: every single byte, every byte after
// each lead byte, and a line cut in the middle of a double-byte character.
TEST(CodePage, EveryPageKeepsEveryByteThroughARoundTrip)
{
    // Samples two-byte sequences with leads from 0x80 in steps of 7 and trails in steps of 3,
    // which gives 19 leads with 86 trails each. Many pairs are valid in one page and broken in
    // another, and both kinds have to survive.
    QByteArray pairs;
    for (int lead = 0x80; lead < 256; lead += 7) {
        for (int trail = 0; trail < 256; trail += 3) {
            pairs.append(static_cast<char>(lead));
            pairs.append(static_cast<char>(trail));
        }
        pairs.append('\n');
    }
    // In the last sample 0xB5 stands right before the line end. It is a lead byte in pages such as
    // GBK, so a decoder that takes the next byte blindly would swallow the carriage return.
    const QByteArray samples[] = {EveryByte(), pairs, QByteArray("R\xB5\r\n\xE7x\xFF\x80\x81\n")};
    for (const QString& page : AnsiCodePageNames()) {
        for (const QByteArray& bytes : samples) {
            const QString text = DecodeCodePage(bytes, page);
            QByteArray back;
            ASSERT_TRUE(EncodeCodePage(text, page, back)) << page.toStdString();
            EXPECT_EQ(back, bytes) << page.toStdString();
        }
    }
}

// The real exports come back byte for byte in every page, and through the text files under the
// default setting.
TEST(CodePage, TheRealExportsRoundTripInEveryPage)
{
    const char* const samples[] = {"drl_passives.p", "drl_passives.c", "OV7725_SCH.p", "OV7725_PCB.d",
                                   "logic_v9_schematic.txt", "layout_v5_partsandattr.asc"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int found = 0;
    for (const char* name : samples) {
        const QString path = test::SamplePath(QString::fromLatin1(name));
        // A sample that is not at hand is passed over; the test counts as skipped only if none was
        // found.
        if (path.isEmpty())
            continue;
        ++found;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (const QString& page : AnsiCodePageNames()) {
            QByteArray back;
            ASSERT_TRUE(EncodeCodePage(DecodeCodePage(bytes, page), page, back)) << name << page.toStdString();
            // Compared inside EXPECT_TRUE so that a failure does not print two whole files.
            EXPECT_TRUE(back == bytes) << name << " " << page.toStdString();
        }
        QString text;
        // No page is named here, so reader and writer each have to settle on the same one for the
        // bytes to agree.
        ASSERT_TRUE(ReadAnsiText(path, text));
        const QString out = QDir(dir.path()).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(WriteAnsiText(out, text));
        QFile o(out);
        ASSERT_TRUE(o.open(QIODevice::ReadOnly));
        EXPECT_TRUE(o.readAll() == bytes) << name;
    }
    if (found == 0)
        GTEST_SKIP() << "the real PADS exports are not available";
}

TEST(CodePage, RealCharactersInAndOut)
{
    // Each case is checked in both directions. The first two share the byte 0xEC, which is "ě" in
    // windows-1250 and "ì" in windows-1252, so ignoring the page would show. In the Big5 and
    // Shift_JIS cases some second bytes, 0x71 and 0x52, are ASCII letters when read alone, so
    // pairs must be taken together.
    struct Case {
        const char* page;
        QByteArray bytes;
        QString text;
    } const cases[] = {
        {"windows-1250", QByteArray("sv\xECtlovod"), QStringLiteral("světlovod")},
        {"windows-1252", QByteArray("sv\xECtlovod"), QStringLiteral("svìtlovod")},
        {"windows-1251", QByteArray("\xD0\xE5\xE7\xE8\xF1\xF2\xEE\xF0"), QStringLiteral("Резистор")},
        {"GBK", QByteArray("\xB5\xE7\xD7\xE8 10k"), QStringLiteral("电阻 10k")},
        {"GB18030", QByteArray("\xB5\xE7\xC8\xDD"), QStringLiteral("电容")},
        {"Big5", QByteArray("\xB9\x71\xAA\xFD"), QStringLiteral("電阻")},
        {"Shift_JIS", QByteArray("\x92\xEF\x8D\x52"), QStringLiteral("抵抗")},
        {"EUC-KR", QByteArray("\xC0\xFA\xC7\xD7"), QStringLiteral("저항")},
    };
    for (const Case& c : cases) {
        const QString page = QString::fromLatin1(c.page);
        EXPECT_EQ(DecodeCodePage(c.bytes, page), c.text) << c.page;
        QByteArray bytes;
        ASSERT_TRUE(EncodeCodePage(c.text, page, bytes)) << c.page;
        EXPECT_EQ(bytes, c.bytes) << c.page;
    }
}

// A byte the page refuses is kept as a private character of its own, not as a replacement.
TEST(CodePage, StrayBytesStayBytes)
{
    // In GBK 0x81 opens a pair, but a space cannot close it, so it stays alone. 0xB5 0xE7 is a
    // valid pair, and the last 0xB5 has nothing after it.
    const QByteArray bytes("a\x81 \xB5\xE7\t\xB5");
    const QString text = DecodeCodePage(bytes, QStringLiteral("GBK"));
    // A stray byte maps to 0x10FF00 plus its value, so 0x81 becomes 0x10FF81. That lies outside
    // the range of one QChar, hence the comparison by whole code points: seven bytes give six of
    // them.
    EXPECT_EQ(text.toUcs4(), (QList<uint>{u'a', 0x10FF81, u' ', 0x7535, u'\t', 0x10FFB5}));
    // The replacement character would be the same for each stray byte, and the byte could not be
    // found again.
    EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    QByteArray back;
    ASSERT_TRUE(EncodeCodePage(text, QStringLiteral("GBK"), back));
    EXPECT_EQ(back, bytes);
    // Control bytes read as themselves in every page (ICU's Shift_JIS would swap some).
    EXPECT_EQ(DecodeCodePage(QByteArray("\x1A\x1C\x7F"), QStringLiteral("Shift_JIS")), QStringLiteral("\x1A\x1C\x7F"));
}

TEST(CodePage, CharactersThePageCannotHoldAreRefusedNeverMadeQuestionMarks)
{
    struct Case {
        const char* page;
        QString text;
        // A position in UTF-16 units, counted from 0: in "světlo Ω" six letters and a space come
        // first, so it is 7.
        qsizetype badAt;
        // The whole character, even when it takes two units as the emoji does.
        QString bad;
    } const cases[] = {
        {"windows-1252", QStringLiteral("VΩ"), 1, QStringLiteral("Ω")},
        {"windows-1252", QStringLiteral("Vř"), 1, QStringLiteral("ř")},
        {"windows-1250", QStringLiteral("světlo Ω"), 7, QStringLiteral("Ω")},
        {"GBK", QStringLiteral("电阻ř"), 2, QStringLiteral("ř")},
        {"windows-1250", QString::fromUcs4(U"ok\U0001F600", 3), 2, QString::fromUcs4(U"\U0001F600", 1)},
        {"Shift_JIS", QStringLiteral("x\uFF21y\u0100"), 3, QStringLiteral("\u0100")},
        // A run ended by a control character (a line end) is refused as a last run is.
        {"windows-1250", QStringLiteral("Ω\r\nsvětlo"), 0, QStringLiteral("Ω")},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so finding it empty proves that a refusal clears the output and
        // leaves no half-encoded text for a caller to write.
        QByteArray bytes("untouched");
        qsizetype badAt = -1;
        EXPECT_FALSE(EncodeCodePage(c.text, QString::fromLatin1(c.page), bytes, &badAt)) << c.page;
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(badAt, c.badAt) << c.page;
        EXPECT_EQ(FirstCharNotIn(c.text, QString::fromLatin1(c.page)), c.bad) << c.page;
    }
    // An empty result means that the page holds the whole text; "ř" exists in windows-1250 though
    // not in windows-1252.
    EXPECT_EQ(FirstCharNotIn(QStringLiteral("Vř"), QStringLiteral("windows-1250")), QString());
    // The page is passed by an alias, and the message must show its canonical name.
    EXPECT_EQ(CodePageRefusalText(QStringLiteral("VΩ"), QStringLiteral("variant name"), QStringLiteral("/d/x.eco"),
                                  QStringLiteral("cp1252")),
              QStringLiteral("The character \"Ω\" in \"VΩ\" (variant name) cannot be written in code page windows-1252 to "
                             "\"/d/x.eco\". Nothing was written."));
}

TEST(CodePage, NamesAndHeaders)
{
    // Names are matched without regard to letter case, by number or by name. A page that is not
    // among the supported ANSI ones, such as UTF-8 or CP437, gives an empty string and not a
    // guess.
    const std::pair<const char*, const char*> names[] = {
        {"CP1250", "windows-1250"}, {"1250", "windows-1250"}, {"Windows-1257", "windows-1257"}, {"cp936", "GBK"},
        {"gbk", "GBK"},             {"CP950", "Big5"},        {"CP932", "Shift_JIS"},          {"CP949", "EUC-KR"},
        {"CP54936", "GB18030"},     {"utf-8", ""},            {"CP437", ""},                   {"", ""},
    };
    for (const auto& [in, out] : names)
        EXPECT_EQ(CanonicalCodePage(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    EXPECT_EQ(AnsiCodePageNames().first(), DefaultCodePage());
    // This count and the default's first place are fixed here, so adding a page means changing the
    // test as well.
    EXPECT_EQ(AnsiCodePageNames().size(), 14);

    // The page counts only in a PADS header at the very start of the text. The same words after a
    // remark or on a later line give nothing, and neither does a header without a CP part.
    const std::pair<const char*, const char*> headers[] = {
        {"*PADS-LOGIC-V9.0-CP1250* DESIGN EXPORT FILE FROM PADS LOGIC V9.5\r\n", "windows-1250"},
        {"*PADS-LIBRARY-PART-TYPES-V9-CP936*\r\n*REMARK*", "GBK"},
        {"!PADS-POWERPCB-V9.5-MILS-CP1250! DESIGN DATABASE ASCII FILE 1.0", "windows-1250"},
        {"*PADS-LOGIC-V9.0* DESIGN EXPORT FILE FROM PADS LOGIC VVX.0\n", ""},
        {"*PADS-LIBRARY-PART-TYPES-V2007*", ""},
        {"!PADS-POWERPCB-V5.0-BASIC! DESIGN DATABASE ASCII FILE 1.0", ""},
        {"*REMARK* -CP1250", ""},
        {"[Library]\r\nx=*PADS-LOGIC-V9.0-CP1250*", ""},
    };
    for (const auto& [text, page] : headers) {
        EXPECT_EQ(PadsHeaderCodePage(QByteArray(text)), QString::fromLatin1(page)) << text;
        // The overload for decoded text has to agree with the one for raw bytes, since a file is
        // judged by its bytes when read and by its text when written.
        EXPECT_EQ(PadsHeaderCodePage(QStringView(QString::fromLatin1(text))), QString::fromLatin1(page)) << text;
    }
}

// The text files follow the setting, and a PADS header's code page wins over it for its file,
// read and write.
TEST(CodePage, TextFilesFollowTheSettingAndTheHeader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("f.txt"));
    // The file closes when the lambda returns, so the bytes are on disk before the next read.
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const auto bytesOf = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The rest of the test builds on this default, and the last line checks that the scope has
    // restored it.
    EXPECT_EQ(UserAnsiCodePage(), QStringLiteral("windows-1252"));
    write("sv\xECtlovod\r\n");
    EXPECT_EQ(ReadTextFileToArray(path), QStringList{QStringLiteral("svìtlovod")});
    {
        test::CodePageScope czech(QStringLiteral("windows-1250"));
        EXPECT_EQ(UserAnsiCodePage(), QStringLiteral("windows-1250"));
        // The same bytes on disk read differently once the setting changes: 0xEC is now "ě".
        EXPECT_EQ(ReadTextFileToArray(path), QStringList{QStringLiteral("světlovod")});
        ASSERT_TRUE(WriteLinesToFile({QStringLiteral("Vř")}, path));
        // "ř" is 0xF8 in windows-1250, and each line written ends with CR LF.
        EXPECT_EQ(bytesOf(), QByteArray("V\xF8\r\n"));
        // A GBK header wins over the Czech setting.
        const QByteArray gbk("*PADS-LIBRARY-PART-TYPES-V9-CP936*\r\n\xB5\xE7\xD7\xE8\r\n");
        write(gbk);
        const QStringList lines = ReadTextFileToArray(path);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1], QStringLiteral("电阻"));
        // The writer finds the page in the first of the lines it is given. Under the setting alone
        // this would be refused, as windows-1250 has no "电".
        ASSERT_TRUE(WriteLinesToFile(lines, path));
        EXPECT_EQ(bytesOf(), gbk);
    }
    EXPECT_EQ(UserAnsiCodePage(), QStringLiteral("windows-1252"));
}

// Nothing is written when one character does not fit: the file keeps its bytes, and the box names
// the character, the text, the line and the file.
TEST(CodePage, AWriteThatCannotBeEncodedLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("lib.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Library]\r\nold\r\n");
    }
    // The expected box is set up before the write, with its full text. Both "库" and "Ω" are
    // missing from windows-1252, but the first one is named, and lines count from 1.
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The character \"库\" in \"/libs/库-Ω\" (line 2) cannot be written in "
                                               "code page windows-1252 to \"%1\". Nothing was written.")
                                    .arg(path));
    EXPECT_FALSE(WriteLinesToFile({QStringLiteral("[Library]"), QStringLiteral("/libs/库-Ω")}, path));
    EXPECT_EQ(boxes.Count(), 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old bytes can survive only if the text is encoded before the file is opened for writing,
    // since opening would already empty it.
    EXPECT_EQ(f.readAll(), QByteArray("[Library]\r\nold\r\n"));

    FileFailure failure;
    // A caller that passes a FileFailure gets the refusal as text and no box, so the count below
    // stays at 1. The number is 0 although the write failed, so a caller must go by the return
    // value.
    EXPECT_FALSE(WriteAnsiText(path, QStringLiteral("VΩ"), &failure));
    EXPECT_EQ(failure.number, 0);
    EXPECT_TRUE(failure.description.contains(QStringLiteral("\"Ω\" in \"VΩ\" (line 1)")));
    EXPECT_EQ(boxes.Count(), 1);
}

// What a write into the back end holds against the page the back end records: the page the file
// was read in (its header's, else the user's, as the reader chose) and whether that mattered at all,
// and for a workbook's values the page of the PADS files the same step writes.
TEST(CodePage, TheCodePageAFilesTextWasReadInAndWhetherItMatters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Fixes the setting, so the cases without a page in their header have a known answer.
    test::CodePageScope western(QStringLiteral("windows-1252"));
    struct Case {
        const char* what;
        QByteArray bytes;
        QString page;
        // Tells whether the page came from the header or from the user's setting.
        FileTextPage::From from;
        // True as soon as one byte lies outside ASCII, even a stray one. Plain ASCII reads the
        // same in these pages, so the choice does not matter there, whatever the header says.
        bool matters;
    } const cases[] = {
        {"a GBK header", "*PADS-LIBRARY-PART-TYPES-V9-CP936*\r\n\xB5\xE7\xD7\xE8\r\n", QStringLiteral("GBK"),
         FileTextPage::From::Header, true},
        {"no page in the header", "*PADS-LIBRARY-PART-TYPES-V9*\r\n\xB5\xE7\xD7\xE8\r\n", QStringLiteral("windows-1252"),
         FileTextPage::From::UserSetting, true},
        {"ASCII alone", "*PADS-LIBRARY-PART-TYPES-V9*\r\nR-10K 0603\r\n", QStringLiteral("windows-1252"),
         FileTextPage::From::UserSetting, false},
        {"a header page, ASCII alone", "*PADS-LOGIC-V9.0-CP1250*\r\nR1\r\n", QStringLiteral("windows-1250"),
         FileTextPage::From::Header, false},
        {"a stray byte of no character", "R1 \x81\r\n", QStringLiteral("windows-1252"), FileTextPage::From::UserSetting, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("f.p"));
        QFile f(path);
        // The cases share one file name, so nothing of a longer earlier case may remain behind a
        // shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closed before the check, which opens the file again by its path and must find all bytes
        // there.
        f.close();
        // The page can be found from the file itself or from text already decoded, and both ways
        // must give the same answer in every field.
        for (const FileTextPage& read : {FileTextPageOf(path), PageOfFileText(path, DecodeAnsiFile(c.bytes))}) {
            EXPECT_EQ(read.file, path);
            EXPECT_EQ(read.page, c.page);
            EXPECT_EQ(read.from, c.from);
            EXPECT_EQ(read.Matters(), c.matters);
        }
    }
    // A file that cannot be read has no text whose page could matter, and the same holds for a
    // default object.
    EXPECT_FALSE(FileTextPageOf(QDir(dir.path()).filePath(QStringLiteral("missing.p"))).Matters());
    EXPECT_FALSE(FileTextPage().Matters());

    // A workbook has no code page of its own, so the values take the page of the files to be
    // written, here the user's. One value outside ASCII among several is enough to make it matter.
    const FileTextPage values = PageOfValuesWrittenToFiles(QStringLiteral("book.xlsx"), {QStringLiteral("10k"), QStringLiteral("电阻")});
    EXPECT_EQ(values.page, QStringLiteral("windows-1252"));
    EXPECT_EQ(values.from, FileTextPage::From::FilesWritten);
    EXPECT_TRUE(values.Matters());
    EXPECT_FALSE(PageOfValuesWrittenToFiles(QStringLiteral("book.xlsx"), {QStringLiteral("10k")}).Matters());
}

} // namespace
} // namespace korvane
