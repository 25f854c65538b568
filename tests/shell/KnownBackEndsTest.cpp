// The known back-end list: where its file lies, how it is read and written, and what the list box
// shows of it.

#include "MainFixture.h"

#include "common/Folders.h"
#include "shell/KnownBackEnds.h"

namespace korvane::test {
namespace {

// Runs a KnownBackEnds object against a real list file and compares its strings in memory with
// what is on disk. The two are separate states: Read fills strKnownDBs from the file, AddSorted
// changes memory alone, Write stores the list, and Remove changes both in one call. GoogleTest
// builds a new fixture for each test, so `known` carries no entries from one test to the next.
class KnownBackEndsTest : public MainFixture {
protected:
    // Opens without QIODevice::Text, so the CR LF pairs stay visible to the comparison; a file
    // that can't be opened gives an empty array.
    QByteArray ListFileBytes() const
    {
        QFile f(ListFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    KnownBackEnds known;
};

TEST_F(KnownBackEndsTest, TheFileLiesInTheChosenFolderElseInTheUserDataFolder)
{
    EXPECT_EQ(KnownBackEnds::FilePath(), ListFile());
    // An empty setting counts as no folder chosen.
    SaveRegSetting(QStringLiteral("KrvFilelistLocation"), QString());
    EXPECT_EQ(KnownBackEnds::FilePath(), UserDataFile(QStringLiteral("krvfilelist.txt")));
}

TEST_F(KnownBackEndsTest, ReadsAnyLineEndAndWritesCrLf)
{
    known.Read(QStringLiteral("test"));
    EXPECT_TRUE(known.strKnownDBs.isEmpty()); // no file yet

    WriteListFile({QStringLiteral("/be/a.mdb"), QStringLiteral("/be/b.mdb")});
    known.Read(QStringLiteral("test"));
    EXPECT_EQ(known.strKnownDBs, (QStringList{QStringLiteral("/be/a.mdb"), QStringLiteral("/be/b.mdb")}));

    EXPECT_TRUE(known.Add(QStringLiteral("/be/c.mdb")));
    EXPECT_FALSE(known.Add(QStringLiteral("/be/a.mdb")));
    EXPECT_TRUE(known.Add(QStringLiteral("/be/A.mdb"))); // the exact text counts
    ASSERT_TRUE(known.Write());
    // Four entries, not five: the refused second "/be/a.mdb" left no line.
    EXPECT_EQ(ListFileBytes(), QByteArray("/be/a.mdb\r\n/be/b.mdb\r\n/be/c.mdb\r\n/be/A.mdb\r\n"));
}

TEST_F(KnownBackEndsTest, BrowsedFilesSortTheListAndRemovalsAreWritten)
{
    known.strKnownDBs = {QStringLiteral("/z.mdb"), QStringLiteral("/m.mdb")};
    known.AddSorted(QStringLiteral("/a.mdb"));
    // Already listed, so the list stays at three entries.
    known.AddSorted(QStringLiteral("/m.mdb"));
    EXPECT_EQ(known.strKnownDBs,
              (QStringList{QStringLiteral("/a.mdb"), QStringLiteral("/m.mdb"), QStringLiteral("/z.mdb")}));
    EXPECT_FALSE(QFile::exists(ListFile())) << "adding alone writes nothing";

    // "/gone.mdb" is not in the list and is passed over.
    known.Remove({QStringLiteral("/m.mdb"), QStringLiteral("/gone.mdb")});
    EXPECT_EQ(known.strKnownDBs, (QStringList{QStringLiteral("/a.mdb"), QStringLiteral("/z.mdb")}));
    EXPECT_EQ(ReadListFile(), (QStringList{QStringLiteral("/a.mdb"), QStringLiteral("/z.mdb")}));
}

TEST_F(KnownBackEndsTest, TheListBoxShowsTheEntriesWithNothingSelected)
{
    ListViewModel list;
    // A selected row left from before: the count of 2 below shows that FillList replaces rows, not
    // appends.
    list.Add(QStringLiteral("old"));
    list.SetSelected(0, true);
    known.strKnownDBs = {QStringLiteral("/a.mdb"), QStringLiteral("/b.mdb")};
    known.FillList(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(0).Text, QStringLiteral("/a.mdb"));
    EXPECT_EQ(list.Item(1).Text, QStringLiteral("/b.mdb"));
    EXPECT_FALSE(list.Item(0).Selected);
    EXPECT_FALSE(list.Item(1).Selected);
}

} // namespace
} // namespace korvane::test
