// The design-file rows as the information window's file commands read and write them.

#include "projects/ProjectFiles.h"

#include "DesignStoreFixture.h"
#include "database/Backend.h"

namespace korvane {
namespace {

using test::Rows;

// Puts four file rows under version 7, with a.sch stored twice and different contents in each row,
// so a test can tell which of the two a call read or wrote.
class ProjectFileRowsTest : public test::DesignStoreFixture {
protected:
    void SetUp() override
    {
        DesignStoreFixture::SetUp();
        // Insertion order matters: bob's checked-out a.sch precedes the one of 'second'. The b.pcb
        // row names a user although it is not checked out, and c.txt is checked out but has no
        // folder.
        backend.Exec("INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName, CheckedOut, ByWhom, FolderName) VALUES "
                     "(7, 'a.sch', 1, 'bob', '/home/p'), (7, 'b.pcb', 0, 'bob', '/home/p'), "
                     "(7, 'c.txt', 1, 'bob', ''), (7, 'a.sch', 0, 'second', '/home/p')");
    }
};

TEST_F(ProjectFileRowsTest, CheckOutStateOfTheFirstRowOfThatHomeFolder)
{
    // A user is reported only together with a check-out: b.pcb has ByWhom 'bob' but CheckedOut 0,
    // so the expected user is empty.
    const struct {
        QString name;
        QString home;
        bool checkedOut;
        QString user;
    } cases[] = {
        {"a.sch", "/home/p", true, "bob"},
        {"A.SCH", "/home/p", true, "bob"},   // the column folds case
        {"b.pcb", "/home/p", false, ""},
        {"c.txt", "/home/p", false, ""},     // empty FolderName
        {"a.sch", "/other", false, ""},
        {"none", "/home/p", false, ""},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a name left by an earlier case cannot satisfy a later
        // one.
        QString user;
        EXPECT_EQ(GetFileCheckOutState(adoConn(), 7, c.name, c.home, user), c.checkedOut) << c.name.toStdString();
        EXPECT_EQ(user, c.user) << c.name.toStdString();
    }
}

TEST_F(ProjectFileRowsTest, ListedAndWritten)
{
    EXPECT_TRUE(IsFileInProjectList(7, "b.pcb"));
    EXPECT_FALSE(IsFileInProjectList(8, "b.pcb"));
    EXPECT_FALSE(IsFileInProjectList(7, "x"));

    // The last argument selects the value to write: true takes the flag and ignores the string,
    // false takes the string.
    ASSERT_TRUE(SetProjectFileValue(7, "b.pcb", true, QString(), "CheckedOut", true));
    // Only the first a.sch row changes to carol; the fourth row must still read 'second' below.
    ASSERT_TRUE(SetProjectFileValue(7, "a.sch", false, "carol", "ByWhom", false));
    EXPECT_TRUE(SetProjectFileValue(7, "none", true, QString(), "CheckedOut", true)) << "no row: nothing written";
    EXPECT_FALSE(SetProjectFileValue(7, "a.sch", true, QString(), "NoSuchColumn", true));
    EXPECT_EQ(Rows("SELECT FileName, CheckedOut, ByWhom FROM QX_MG_Project_files_tbl ORDER BY rowid"),
              (QStringList{"a.sch|1|carol", "b.pcb|1|bob", "c.txt|1|bob", "a.sch|0|second"}));
}

TEST_F(ProjectFileRowsTest, TheFileANameStandsFor)
{
    // The name joined with the home folder; an absolute name of an existing file only when the
    // joined one does not exist.
    EXPECT_EQ(ProjectFilePath(jobs, "/ctrl.sch"), jobs + "/ctrl.sch");
    EXPECT_EQ(ProjectFilePath(jobs + "/", "ctrl.sch"), jobs + "/ctrl.sch");
    // Joining would give a path under /elsewhere that does not exist, so the existing absolute
    // file is returned. In the next case neither exists, and the joined path is the result.
    EXPECT_EQ(ProjectFilePath("/elsewhere", designFile), designFile);
    EXPECT_EQ(ProjectFilePath("/elsewhere", "/gone.sch"), "/elsewhere/gone.sch");
}

} // namespace
} // namespace korvane
