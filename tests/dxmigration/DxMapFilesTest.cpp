// The map files: written and read back byte for byte, refused names, empty and missing files,
// a bad line that leaves the map as it was, and the report of fixed names.

#include "dxmigration/DxMapFiles.h"

#include "support/Paths.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Must stay in step with golden-map.txt, which is compared byte for byte. The values are the old
// name, the new name, the library, the logic family and the flag. RES 10K stands in two libraries
// with different new names, and the last row has a letter outside ASCII and no family.
DxNameMap GoldenMap()
{
    DxNameMap map;
    map.Append({QStringLiteral("CAP 0.1UF"), QStringLiteral("CAP 0_1UF"), QStringLiteral("passive"), QStringLiteral("CAP"), 1});
    map.Append({QStringLiteral("RES 10K"), QStringLiteral("RES 10K"), QStringLiteral("passive"), QStringLiteral("RES"), 0});
    map.Append({QStringLiteral("RES 10K"), QStringLiteral("_RES 10K"), QStringLiteral("conn"), QStringLiteral("RES"), 2});
    map.Append({QStringLiteral("HDR\u00C42"), QStringLiteral("HDR\u00C42"), QStringLiteral("conn"), QString(), 0});
    return map;
}

// GoogleTest builds a new fixture for each test, so the temporary folder and the scripted boxes
// start empty and the folder is removed afterwards.
class DxMapFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScriptedMessageBox boxes;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(DxMapFilesTest, AWrittenMapEqualsTheGoldenFileAndReadsBackWhole)
{
    const QString path = Path(QStringLiteral("$$$ptypestbl.txt"));
    ASSERT_TRUE(WriteFourColAndIntegerTofile(path, GoldenMap()));
    // The written bytes are checked before anything is read back; a writer and a reader that
    // shared the same mistake would pass the round trip alone.
    EXPECT_EQ(ReadBytes(path), ReadBytes(test::FixturePath(QStringLiteral("dxmigration/golden-map.txt"))));
    DxNameMap read;
    ASSERT_TRUE(ReadFourColAndIntegerFromfile(path, read));
    const DxNameMap golden = GoldenMap();
    ASSERT_EQ(read.Count(), 4);
    for (qint64 i = 0; i < 4; ++i) {
        EXPECT_EQ(read.At(i).LibName, golden.At(i).LibName);
        EXPECT_EQ(read.At(i).OldName, golden.At(i).OldName);
        EXPECT_EQ(read.At(i).NewName, golden.At(i).NewName);
        EXPECT_EQ(read.At(i).LogicFamily, golden.At(i).LogicFamily);
        EXPECT_EQ(read.At(i).Flag, golden.At(i).Flag);
    }
    // Rows 1 and 2 share this old name, and the search gives the first of them.
    EXPECT_EQ(read.FindOldName(QStringLiteral("RES 10K")), 1);

    // A semicolon, an apostrophe and an accented letter are ordinary text in this format, whose
    // separator is the star. The map still holds the four golden rows when it is read into again,
    // so finding the odd name at row 0 shows that reading replaces the contents.
    DxNameMap odd;
    odd.Append({QStringLiteral("a;b'c\u00E9"), QStringLiteral("a;b'c\u00E9"), QStringLiteral("lib"), QString(), 0});
    ASSERT_TRUE(WriteFourColAndIntegerTofile(path, odd));
    ASSERT_TRUE(ReadFourColAndIntegerFromfile(path, read));
    EXPECT_EQ(read.At(0).OldName, QStringLiteral("a;b'c\u00E9"));
}

TEST_F(DxMapFilesTest, EmptyMapsAndFilesAndMissingFiles)
{
    const QString path = Path(QStringLiteral("empty.txt"));
    // An empty map is written successfully as a file of zero bytes. Reading that file returns
    // false without a box and keeps the four rows already in the map.
    ASSERT_TRUE(WriteFourColAndIntegerTofile(path, DxNameMap()));
    EXPECT_TRUE(ReadBytes(path).isEmpty());
    DxNameMap map = GoldenMap();
    EXPECT_FALSE(ReadFourColAndIntegerFromfile(path, map));
    EXPECT_EQ(map.Count(), 4);

    // A missing file also returns false and keeps the rows, but here a box names the function and
    // the path.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'ReadFourColAndIntegerFromfile' when reading '") + Path("missing.txt"));
    EXPECT_FALSE(ReadFourColAndIntegerFromfile(Path(QStringLiteral("missing.txt")), map));
    EXPECT_EQ(map.Count(), 4);
}

TEST_F(DxMapFilesTest, ABadLineLeavesTheMapAsItWasAndNamesItsRow)
{
    const QString fourFields = test::FixturePath(QStringLiteral("dxmigration/bad-third-line.txt"));
    const QString sixFields = Path(QStringLiteral("six.txt"));
    // A good line splits at the stars into five parts, the fourth being empty here. In both files
    // written here two good lines come first, so a reader that filled the map as it went would be
    // caught; the third line has too many parts here and a flag that is no number in the next
    // file.
    WriteBytes(sixFields, "l*a*a**0\r\nl*b*b**0\r\nl*c*d*e*f**0\r\n");
    const QString badFlag = Path(QStringLiteral("flag.txt"));
    WriteBytes(badFlag, "l*a*a**0\r\nl*b*b**0\r\nl*c*c**x\r\n");
    for (const QString& file : {fourFields, sixFields, badFlag}) {
        SCOPED_TRACE(file.toStdString());
        DxNameMap map = GoldenMap();
        // The reader counts rows from 0, so the third line is reported as row 2.
        boxes.Expect(MsgAnswer::OK, QStringLiteral("processing row:2"));
        EXPECT_FALSE(ReadFourColAndIntegerFromfile(file, map));
        EXPECT_TRUE(boxes.Last().text.contains(file));
        EXPECT_EQ(map.Count(), 4);
        EXPECT_EQ(map.At(0).OldName, QStringLiteral("CAP 0.1UF"));
    }
}

TEST_F(DxMapFilesTest, ANameHoldingAStarIsRefusedAndTheOldFileStays)
{
    const QString path = Path(QStringLiteral("map.txt"));
    WriteBytes(path, "old\r\n");
    DxNameMap map = GoldenMap();
    map[2].NewName = QStringLiteral("x");
    DxNameMap starred;
    for (qint64 i = 0; i < 2; ++i)
        starred.Append(map.At(i));
    // The star separates the fields, so a name containing one could not be read back as a single
    // field.
    starred.Append({QStringLiteral("R*1"), QStringLiteral("R_1"), QStringLiteral("conn"), QString(), 1});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("line 3"));
    EXPECT_FALSE(WriteFourColAndIntegerTofile(path, starred));
    EXPECT_TRUE(boxes.Last().text.contains(path));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("R*1")));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("conn")));
    EXPECT_EQ(ReadBytes(path), QByteArray("old\r\n"));
}

TEST_F(DxMapFilesTest, FixedNamesAreShownInBlocksAndWrittenOnYes)
{
    test::ScriptedDesktop desktop;
    const QString report = Path(QStringLiteral("$$$namefixes.txt"));
    // With three empty lists there is nothing to show: no box appears and no question is asked.
    ShowFixedNames({}, {}, {}, report);
    EXPECT_EQ(boxes.Count(), 0);

    boxes.Expect(MsgAnswer::No);
    // The arguments are gates, part types and decals in that order, while the text puts part types
    // first. Answering No leaves no report on disk.
    ShowFixedNames({QStringLiteral("g1")}, {QStringLiteral("p1")}, {QStringLiteral("d1")}, report);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Fixed names:\r\nPartttype names, Library OldNm FixedNm:\r\np1\r\n\r\n"
                                                "Gate names, Library OldNm FixedNm:\r\ng1\r\n\r\n"
                                                "Decal names, Library OldNm FixedNm:\r\nd1\r\nView the full list in default text editor?"));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNo);
    EXPECT_FALSE(QFile::exists(report));

    // Eleven lines: the heading and ten part types; twelve with one more.
    QStringList ten;
    // Gives p0 to p9. With the heading of the part types that makes eleven lines, which are still
    // shown in full.
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("p%1").arg(i);
    boxes.Expect(MsgAnswer::No, QStringLiteral("View the full list in default text editor?"));
    ShowFixedNames({}, ten, {}, report);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Fixed names:\r\n")));
    desktop.Expect(QStringLiteral("$$$namefixes.txt"));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Fixed names (first 10 rows shown):\r\n"));
    // The eleventh name brings the total to twelve lines, so the box stops after p9 and says it is
    // cut. The report still gets all twelve: the heading and p0 to p10.
    ShowFixedNames({}, ten + QStringList{QStringLiteral("p10")}, {}, report);
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("p9\r\nView the full list?")));
    EXPECT_EQ(ReadBytes(report).count('\n'), 12);
    // Only the last call was answered with Yes, so the report is opened once.
    EXPECT_EQ(desktop.Opened(), QStringList{report});
}

} // namespace
} // namespace korvane
