// The rows of a PADS INI "[Library_List]" block and what one row says.

#include "pads/PadsLibraryList.h"
#include "pads/sim/SimApplications.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A row is either a library, a Synchronize row or nothing known, and the last kind gives a record
// with empty fields rather than an error.
TEST(PadsLibraryList, RowGrammar)
{
    const struct {
        const char* row;
        const char* name;
        // The folder is kept as the row has it, closing separator or not; the path gets a
        // separator only where one is missing. "/srv/libs" with "padded" gives "/srv/libs/padded",
        // while "C:\Libs\" with "common" gets no second backslash.
        const char* folder;
        const char* path;
        bool syn;
        // Read from the text between the first and second "=": "Synchronize=7=8" gives 7. Text
        // that is no number, or no "=" at all, gives 0 but still sets SynFlag.
        int synValue;
    } cases[] = {
        {"Lib1=\"common\" \"C:\\Libs\\\" YYY", "common", "C:\\Libs\\", "C:\\Libs\\common", false, 0},
        {"Lib2=\"my lib\" \"D:\\PADS Libs\\\" YNN", "my lib", "D:\\PADS Libs\\", "D:\\PADS Libs\\my lib", false, 0},
        {"Lib2=mylib \"D:\\Libs\\\" YYY", "mylib", "D:\\Libs\\", "D:\\Libs\\mylib", false, 0},
        {"Lib1=\"common\" \"/srv/libs/\" YYY", "common", "/srv/libs/", "/srv/libs/common", false, 0},
        {"lib3=\"misc\" \"C:\\Libs\\\" YYY", "misc", "C:\\Libs\\", "C:\\Libs\\misc", false, 0},
        {"Lib1=\" padded \" \"/srv/libs\" YYY", "padded", "/srv/libs", "/srv/libs/padded", false, 0},
        {"Synchronize=3", "", "", "", true, 3},
        {"SYNCHRONIZE=x", "", "", "", true, 0},
        {"Synchronize", "", "", "", true, 0},
        {"Synchronize=7=8", "", "", "", true, 7},
        {"[Pin_Decal_List]", "", "", "", false, 0},
        {"Lib1", "", "", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const LibraryRec rec = PickLibNameFrRow(QString::fromLatin1(c.row));
        EXPECT_EQ(rec.LibName, QLatin1String(c.name));
        // For these rows the key equals the name after its outer blanks are trimmed, so " padded "
        // is looked up as "padded".
        EXPECT_EQ(rec.NameKey, QLatin1String(c.name));
        EXPECT_EQ(rec.Folder, QLatin1String(c.folder));
        EXPECT_EQ(rec.LibPath, QLatin1String(c.path));
        EXPECT_EQ(rec.SynFlag, c.syn);
        EXPECT_EQ(rec.SynValue, c.synValue);
        // A row says nothing about the file itself, so parsing leaves the date null and the new
        // mark off.
        EXPECT_TRUE(rec.FileDate.isNull());
        EXPECT_FALSE(rec.IsNew);
    }
    // Only a quote right after the "=" counts; the one that opens the folder later in the row does
    // not.
    EXPECT_TRUE(HasQuoteAt(QStringLiteral("Lib1=\"a\" \"b\"")));
    EXPECT_FALSE(HasQuoteAt(QStringLiteral("Lib1=a \"b\"")));
}

TEST(PadsLibraryList, TheBlockRunsFromItsExactHeaderToTheFirstOtherRowOrTheLastLine)
{
    // Two lines stand before the header, so a reader that took the block to start at the top of
    // the file would fail.
    const QStringList head{"[General]", "X=1"};
    const struct {
        const char* what;
        QStringList lines;
        // The header must match in case, but the keys of the rows need not: "SYNCHRONIZE=3" and
        // "lib2" belong to the block. Rows after its end stay out even if they look like
        // libraries, as "Lib9" does after "[Pin_Decal_List]".
        QStringList rows;
    } cases[] = {
        {"ends at a section", head + QStringList{"[Library_List]", "Lib1=\"a\" \"/l/\" YYY", "SYNCHRONIZE=3", "[Pin_Decal_List]", "Lib9=\"z\" \"/l/\" YYY"},
         {"Lib1=\"a\" \"/l/\" YYY", "SYNCHRONIZE=3"}},
        {"ends at an empty line", head + QStringList{"[Library_List]", "Lib1=\"a\" \"/l/\" YYY", "", "Lib2=\"b\" \"/l/\" YYY", "[X]"},
         {"Lib1=\"a\" \"/l/\" YYY"}},
        {"runs to the last line", head + QStringList{"[Library_List]", "Lib1=\"a\" \"/l/\" YYY", "lib2=\"b\" \"/l/\" YYY"},
         {"Lib1=\"a\" \"/l/\" YYY", "lib2=\"b\" \"/l/\" YYY"}},
        {"header in other case", head + QStringList{"[LIBRARY_LIST]", "Lib1=\"a\" \"/l/\" YYY", ""}, {}},
        {"header on the last line", head + QStringList{"[Library_List]"}, {}},
        {"no header", head, {}},
        {"empty file", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLibraryListRows(c.lines), c.rows) << c.what;
}

TEST(PadsLibraryList, TheSessionReadsTheSameRowsTheLastLineIncluded)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("powerlogic.ini"));
    // The block ends the file without a closing empty line; "Empty filename" lists no library.
    test::WriteBytes(ini, "[General]\r\n[Library_List]\r\nLib1=\"a\" \"C:\\Libs\\\" YYY\r\n"
                          "Lib2=\"Empty filename\" \"\" YYY\r\nSynchronize=2\r\nLib3=\"last\" \"/srv/libs/\" YYY");
    // Four rows are in the block and two are libraries: the "Empty filename" row and the
    // Synchronize row are dropped, and neither ends the block, as "last" comes after both.
    const QList<SimLibraryRow> rows = ReadLibraryRows(ini);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("a"));
    // Here the folder is normalised, unlike in PickLibNameFrRow: forward slashes and no closing
    // separator.
    EXPECT_EQ(rows[0].folder, QStringLiteral("C:/Libs"));
    EXPECT_EQ(rows[1].name, QStringLiteral("last"));
    EXPECT_EQ(rows[1].folder, QStringLiteral("/srv/libs"));
}

} // namespace
} // namespace korvane
