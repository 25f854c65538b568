// Editing the library search list: entries from chosen files, where Add inserts them, duplicates,
// removal and moves.

#include "library/manage/LibPathEdit.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Drives the list editing functions on records held in memory. Libs builds a list in which each
// record has the same folder, "/libs/", the functions change that list in place, and Names reduces
// the result to its names, so that an expectation shows order and nothing else. An insertion takes
// two steps: InsertIndex turns the selected rows into a position, then InsertLibs puts the new
// records there and returns the names it dropped.
LibraryRec Lib(const QString& name)
{
    LibraryRec r;
    r.LibName = name;
    r.Folder = QStringLiteral("/libs/");
    r.LibPath = r.Folder + name;
    return r;
}

QList<LibraryRec> Libs(const QStringList& names)
{
    QList<LibraryRec> list;
    for (const QString& n : names)
        list << Lib(n);
    return list;
}

QStringList Names(const QList<LibraryRec>& list)
{
    QStringList names;
    for (const LibraryRec& r : list)
        names << r.LibName;
    return names;
}

TEST(LibPathEdit, CutExtensionDropsOnlyTheLastExtension)
{
    EXPECT_EQ(CutExtension(QStringLiteral("my.lib.pt9")), QStringLiteral("my.lib"));
    EXPECT_EQ(CutExtension(QStringLiteral("common")), QStringLiteral("common"));
    // A trailing dot counts as an empty extension and is cut as well.
    EXPECT_EQ(CutExtension(QStringLiteral("name.")), QStringLiteral("name"));
}

TEST(LibPathEdit, EntriesFromOneFileAndFromAMultiSelection)
{
    QString folder;
    QList<LibraryRec> one = LibEntriesFromDialog({QStringLiteral("/srv/libs/my.lib.pt9")}, folder);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].LibName, QStringLiteral("my.lib"));
    EXPECT_EQ(one[0].Folder, QStringLiteral("/srv/libs/"));
    EXPECT_EQ(one[0].LibPath, QStringLiteral("/srv/libs/my.lib"));
    EXPECT_EQ(folder, QStringLiteral("/srv/libs/"));

    // In a multi-selection the first string is the folder and the rest are bare file names, so
    // three strings make two entries. The separator is added in each record's Folder, while the
    // folder handed back stays as it came.
    QList<LibraryRec> many =
        LibEntriesFromDialog({QStringLiteral("C:\\Libs"), QStringLiteral("a.pt9"), QStringLiteral("b.pt9")}, folder);
    ASSERT_EQ(many.size(), 2);
    EXPECT_EQ(many[1].LibPath, QStringLiteral("C:\\Libs\\b"));
    EXPECT_EQ(many[1].Folder, QStringLiteral("C:\\Libs\\"));
    EXPECT_EQ(folder, QStringLiteral("C:\\Libs"));

    // Choosing nothing also clears the folder left over from the call before.
    EXPECT_TRUE(LibEntriesFromDialog({}, folder).isEmpty());
    EXPECT_TRUE(folder.isEmpty());
}

TEST(LibPathEdit, AddInsertsBeforeTheFirstOrAfterTheLastSelectedRow)
{
    // The position counts in the old list. With rows 0 and 1 selected, After gives 2, so D lands
    // behind B; with rows 0 and 2 selected, Before gives 0. Without a selection it is 0 for Before
    // and the list's size for After.
    const struct {
        const char* what;
        QStringList list;
        QList<int> selected;
        bool after;
        QStringList expected;
    } cases[] = {
        {"B selected, Before", {"A", "B", "C"}, {1}, false, {"A", "D", "B", "C"}},
        {"B selected, After", {"A", "B", "C"}, {1}, true, {"A", "B", "D", "C"}},
        {"A selected, After", {"A", "B", "C"}, {0}, true, {"A", "D", "B", "C"}},
        {"A and C selected, Before", {"A", "B", "C"}, {0, 2}, false, {"D", "A", "B", "C"}},
        {"A and B selected, After", {"A", "B", "C"}, {0, 1}, true, {"A", "B", "D", "C"}},
        {"nothing selected, Before", {"A", "B", "C"}, {}, false, {"D", "A", "B", "C"}},
        {"nothing selected, After", {"A", "B", "C"}, {}, true, {"A", "B", "C", "D"}},
        {"empty list", {}, {}, true, {"D"}},
        {"one entry, After", {"A"}, {}, true, {"A", "D"}},
        {"one entry selected, After", {"A"}, {0}, true, {"A", "D"}},
    };
    for (const auto& c : cases) {
        QList<LibraryRec> list = Libs(c.list);
        const QString dropped =
            InsertLibs(Libs({"D"}), list, InsertIndex(c.selected, static_cast<int>(list.size()), c.after), "cmdAdd");
        EXPECT_EQ(Names(list), c.expected) << c.what;
        EXPECT_TRUE(dropped.isEmpty()) << c.what;
    }
}

TEST(LibPathEdit, NamesAlreadyListedOrChosenTwiceAreDroppedIgnoringCase)
{
    QList<LibraryRec> list = Libs({"Common"});
    // The result holds each dropped name as it was chosen, followed by a space. The entry already
    // listed keeps its own spelling.
    EXPECT_EQ(InsertLibs(Libs({"common"}), list, 1, "cmdAdd"), QStringLiteral("common "));
    EXPECT_EQ(Names(list), QStringList({"Common"}));

    EXPECT_EQ(InsertLibs(Libs({"common", "misc"}), list, 1, "cmdAdd"), QStringLiteral("common "));
    EXPECT_EQ(Names(list), QStringList({"Common", "misc"}));

    // Two chosen files that differ only in their extension make one entry.
    QList<LibraryRec> empty;
    // The check also covers entries added by the same call: "x" goes in first, so "X" is dropped.
    EXPECT_EQ(InsertLibs(Libs({"x", "X"}), empty, 0, "cmdAdd"), QStringLiteral("X "));
    EXPECT_EQ(Names(empty), QStringList({"x"}));
    EXPECT_TRUE(empty[0].IsNew);
}

TEST(LibPathEdit, RemoveDropsTheSelectedRowsInOrder)
{
    QList<LibraryRec> list = Libs({"a", "b", "c", "d"});
    // Row numbers mean the list as it was before the call: 0 and 2 take out "a" and "c". If row 2
    // were counted after "a" had gone, "d" would be lost instead. Row 9 is past the end and is
    // ignored.
    RemoveFrPadsLib({0, 2, 9}, list, "cmdRemove");
    EXPECT_EQ(Names(list), QStringList({"b", "d"}));
    RemoveFrPadsLib({}, list, "cmdRemove");
    EXPECT_EQ(Names(list), QStringList({"b", "d"}));
}

TEST(LibPathEdit, MoveSwapsWithTheNeighbourAndStopsAtTheEnds)
{
    QList<LibraryRec> list = Libs({"a", "b", "c"});
    int row = 0;
    EXPECT_FALSE(MoveInList(list, row, true));
    row = 2;
    EXPECT_FALSE(MoveInList(list, row, false));
    EXPECT_EQ(Names(list), QStringList({"a", "b", "c"}));
    row = 1;
    // The row is passed by reference and follows the entry: "b" goes from 1 to 0, so the next
    // call, moving down, picks up the same entry and restores the order.
    EXPECT_TRUE(MoveInList(list, row, true));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(Names(list), QStringList({"b", "a", "c"}));
    EXPECT_TRUE(MoveInList(list, row, false));
    EXPECT_EQ(Names(list), QStringList({"a", "b", "c"}));
}

} // namespace
} // namespace korvane
