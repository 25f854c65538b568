/*
 * Checks how the project folder is written into the ini files of PADS Logic and PADS Layout. The
 * first two tests cover the pure steps, replacing one key's value in a list of lines and deriving
 * the three folder values from the home folder. The fixture tests then run SetPadsIniFolders on
 * copies in a temporary folder and compare whole files byte for byte. The Logic file is written
 * first, and its failure keeps the Layout file from being touched, while a later Layout failure
 * does not undo the Logic file.
 */
#include "projects/PadsIniFolders.h"

#include "support/FileSizeLimit.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

namespace korvane {
namespace {

TEST(PadsIniFolders, LineValues)
{
    const struct {
        QStringList lines;
        QString key;
        QString value;
        QStringList expected;
    } cases[] = {
        // The key keeps its spelling; the value is everything after the first "=".
        {{"[General]", "filedir=D:\\old"}, "FileDir", "C:\\Proj", {"[General]", "filedir=C:\\Proj"}},
        {{"FileDir=a=b"}, "FileDir", "C:\\Proj", {"FileDir=C:\\Proj"}},
        // A key that only starts like another is not it; only the first line of the key changes.
        {{"FileDirX=keep", "FileDir=old", "FileDir=second"}, "FileDir", "/h", {"FileDirX=keep", "FileDir=/h", "FileDir=second"}},
        // No line of the key: nothing is added.
        {{"[General]", "ReuseDir=x"}, "CAMDir", "/h/CAM", {"[General]", "ReuseDir=x"}},
        // Leading blanks do not make a key.
        {{" FileDir=x"}, "FileDir", "/h", {" FileDir=x"}},
    };
    // SetIniLineValue edits the list in place, so each case works on a copy and the original lines
    // remain for the failure text.
    for (const auto& c : cases) {
        QStringList lines = c.lines;
        SetIniLineValue(lines, c.key, c.value);
        EXPECT_EQ(lines, c.expected) << c.lines.join(u'|').toStdString();
    }
}

// FileDir takes the home folder exactly as given, with or without its last separator. CAM and
// Reuse are joined with exactly one separator, a backslash or a slash according to the home folder
// itself, not the platform the test runs on.
TEST(PadsIniFolders, FolderValuesFollowTheHomesSeparator)
{
    const struct {
        QString home;
        QString fileDir;
        QString cam;
        QString reuse;
    } cases[] = {
        {"C:\\Proj\\", "C:\\Proj\\", "C:\\Proj\\CAM", "C:\\Proj\\Reuse"},
        {"C:\\Proj", "C:\\Proj", "C:\\Proj\\CAM", "C:\\Proj\\Reuse"},
        {"/home/u/proj", "/home/u/proj", "/home/u/proj/CAM", "/home/u/proj/Reuse"},
        {"/home/u/proj/", "/home/u/proj/", "/home/u/proj/CAM", "/home/u/proj/Reuse"},
    };
    for (const auto& c : cases) {
        const PadsIniFolderValues v = IniFolderValues(c.home);
        EXPECT_EQ(v.FileDir, c.fileDir);
        EXPECT_EQ(v.CAMDir, c.cam) << c.home.toStdString();
        EXPECT_EQ(v.ReuseDir, c.reuse) << c.home.toStdString();
    }
}

// Gives each test fresh copies of both ini files and keeps their original bytes, from which the
// expected contents are built.
class PadsIniFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScriptedMessageBox boxes;
    QString logicIni;
    QString layoutIni;
    QByteArray logicBefore;
    QByteArray layoutBefore;

    void SetUp() override
    {
        logicIni = dir.filePath("logic/powerlogic.ini");
        layoutIni = dir.filePath("layout/powerpcb.ini");
        logicBefore = test::ReadBytes(test::FixturePath("projects/powerlogic.ini"));
        layoutBefore = test::ReadBytes(test::FixturePath("projects/powerpcb.ini"));
        test::WriteBytes(logicIni, logicBefore);
        test::WriteBytes(layoutIni, layoutBefore);
    }
};

TEST_F(PadsIniFiles, OnlyTheThreeValuesChangeByteForByte)
{
    ASSERT_TRUE(SetPadsIniFolders(logicIni, layoutIni, "C:\\Proj"));
    // The expected file is the original with whole lines replaced, line ends included, so a
    // changed line end, order or spelling such as "filedir" would show as a difference.
    QByteArray logic = logicBefore;
    logic.replace("filedir=D:\\old\r\n", "filedir=C:\\Proj\r\n");
    logic.replace("CAMDir=D:\\old\\CAM\r\n", "CAMDir=C:\\Proj\\CAM\r\n");
    logic.replace("ReuseDir=D:\\old\\Reuse\r\n", "ReuseDir=C:\\Proj\\Reuse\r\n");
    EXPECT_EQ(test::ReadBytes(logicIni), logic) << "the last line keeps having no line end";
    QByteArray layout = layoutBefore;
    layout.replace("FileDir=a=b\r\n", "FileDir=C:\\Proj\r\n");
    layout.replace("ReuseDir=D:\\pcb\\Reuse\r\n", "ReuseDir=C:\\Proj\\Reuse\r\n");
    EXPECT_EQ(test::ReadBytes(layoutIni), layout) << "no CAMDir line is added";
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PadsIniFiles, AFailedLogicWriteLeavesTheLayoutFileAlone)
{
    {
        // The Logic file is larger than the limit, the Layout file smaller.
        ASSERT_GT(logicBefore.size(), 110);
        ASSERT_LT(layoutBefore.size(), 110);
        test::FileSizeLimit limit(110);
        boxes.Expect(MsgAnswer::OK, "Save to Logic ini file failed.");
        EXPECT_FALSE(SetPadsIniFolders(logicIni, layoutIni, "/p"));
    }
    EXPECT_EQ(boxes.Last().title, "kRV:");
    EXPECT_EQ(test::ReadBytes(logicIni), logicBefore);
    EXPECT_EQ(test::ReadBytes(layoutIni), layoutBefore);
}

TEST_F(PadsIniFiles, AFailedLayoutWriteShowsNothingAndKeepsTheLogicFileWritten)
{
    // The 400 added bytes push the Layout file over the limit of 300, while the Logic file still
    // fits and is written.
    QByteArray big = layoutBefore;
    big.append(QByteArray(400, ';')).append("\r\n");
    test::WriteBytes(layoutIni, big);
    {
        test::FileSizeLimit limit(300);
        EXPECT_FALSE(SetPadsIniFolders(logicIni, layoutIni, "/p"));
    }
    // Unlike a failed Logic write, this one shows no message, so the false result is the caller's
    // only sign that the two files now disagree.
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(test::ReadBytes(logicIni).contains("filedir=/p\r\n"));
    EXPECT_EQ(test::ReadBytes(layoutIni), big);
}

TEST_F(PadsIniFiles, AMissingLogicFileIsAFailedSave)
{
    // A missing Logic file is reported like a failed write: it is not created anew, and the Layout
    // file keeps its contents.
    QFile::remove(logicIni);
    boxes.Expect(MsgAnswer::OK, "Save to Logic ini file failed.");
    EXPECT_FALSE(SetPadsIniFolders(logicIni, layoutIni, "/p"));
    EXPECT_FALSE(QFile::exists(logicIni));
    EXPECT_EQ(test::ReadBytes(layoutIni), layoutBefore);
}

} // namespace
} // namespace korvane
