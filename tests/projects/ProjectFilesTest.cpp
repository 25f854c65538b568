/*
 * Checks how design files are recorded for a version, from the name derived from path and folder
 * to the stored row, its update and its removal. The fixture supplies a design file in the jobs
 * folder with a known time, and the current user comes from the shared UserState. Recording reads
 * the file's time from disk, so the tests rewrite the file or name a missing one to steer the
 * stored date.
 */
#include "projects/ProjectFiles.h"

#include "DesignStoreFixture.h"
#include "support/ScriptedMessageBox.h"

namespace korvane {
namespace {

using test::One;
using test::Rows;

class ProjectFilesTest : public test::DesignStoreFixture {};

TEST_F(ProjectFilesTest, RecordedNames)
{
    // The name is what follows the folder, so a folder without a trailing separator leaves one at
    // the front of the name: /w/jobs gives "/ctrl.sch", /w/jobs/ gives "ctrl.sch". Slash and
    // backslash count as equal in the comparison. A shared prefix is not enough: /w/jobs2 does not
    // lie in /w/jobs.
    const struct {
        QString path;
        QString folder;
        QString name;
    } cases[] = {
        {QStringLiteral("/w/jobs/ctrl.sch"), QStringLiteral("/w/jobs"), QStringLiteral("/ctrl.sch")},
        {QStringLiteral("/w/jobs/ctrl.sch"), QStringLiteral("/w/jobs/"), QStringLiteral("ctrl.sch")},
        {QStringLiteral("/w/jobs/cam/top.gbr"), QStringLiteral("/w/jobs/"), QStringLiteral("cam/top.gbr")},
        {QStringLiteral("C:\\Jobs\\ctrl.sch"), QStringLiteral("C:\\Jobs"), QStringLiteral("\\ctrl.sch")},
        {QStringLiteral("C:\\Jobs\\ctrl.sch"), QStringLiteral("C:/Jobs/"), QStringLiteral("ctrl.sch")},
        // Outside the folder, or shorter than it: the whole path.
        {QStringLiteral("/w/other/b.sch"), QStringLiteral("/w/jobs"), QStringLiteral("/w/other/b.sch")},
        {QStringLiteral("/w/jobs2/b.sch"), QStringLiteral("/w/jobs"), QStringLiteral("/w/jobs2/b.sch")},
        {QStringLiteral("/w"), QStringLiteral("/w/jobs"), QStringLiteral("/w")},
        {QStringLiteral("/w/b.sch"), QString(), QStringLiteral("/w/b.sch")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectFileName(c.path, c.folder), c.name) << c.path.toStdString() << " in " << c.folder.toStdString();
}

TEST_F(ProjectFilesTest, RecordingTwiceKeepsOneRowWithTheNewDateAndUser)
{
    ASSERT_TRUE(ExtractAndSaveFileData(4, {designFile}, jobs + QStringLiteral("/")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DesignID, FileName, Date, ByWhom FROM QX_MG_Project_files_tbl")),
              QStringList{QStringLiteral("4|ctrl.sch|2024-03-05T14:30:15|alice")});
    // User and file time both change before the second recording; 3600 seconds move 14:30:15 to
    // 15:30:15.
    UserState::strCurUser = QStringLiteral("bob");
    WriteFile(designFile, fileTime.addSecs(3600));
    // The description is not part of what is recorded. It survives only if the second call updates
    // the existing row; deleting and inserting again would lose 'main'.
    backend.Exec(QStringLiteral("UPDATE QX_MG_Project_files_tbl SET Description = 'main'"));
    ASSERT_TRUE(ExtractAndSaveFileData(4, {designFile}, jobs + QStringLiteral("/")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DesignID, FileName, Date, ByWhom, Description FROM QX_MG_Project_files_tbl")),
              QStringList{QStringLiteral("4|ctrl.sch|2024-03-05T15:30:15|bob|main")});
}

TEST_F(ProjectFilesTest, MissingFileAndFileOutsideTheFolder)
{
    // The apostrophe in the name must reach the table intact.
    const QString elsewhere = dir.filePath(QStringLiteral("other's.pcb"));
    WriteFile(elsewhere, fileTime);
    // A missing file does not stop the recording: it gets a row dated 1899-12-30, and the file
    // after it in the list is still recorded.
    ASSERT_TRUE(ExtractAndSaveFileData(4, {jobs + QStringLiteral("/gone.sch"), elsewhere}, jobs));
    EXPECT_EQ(Rows(QStringLiteral("SELECT FileName, Date FROM QX_MG_Project_files_tbl ORDER BY rowid")),
              (QStringList{QStringLiteral("/gone.sch|1899-12-30T00:00:00"), elsewhere + QStringLiteral("|2024-03-05T14:30:15")}));

    ProjectFileRec record;
    // Preset to a known time so that an untouched date can be told from one that was overwritten.
    // The call reports success even though the file is missing.
    record.Date = fileTime;
    EXPECT_TRUE(ReadFileData(jobs + QStringLiteral("/gone.sch"), record));
    EXPECT_EQ(record.Date, fileTime) << "a missing file leaves the date";
}

TEST_F(ProjectFilesTest, FailureIsToldByItsBox)
{
    // Without its table the recording has to fail.
    backend.Exec(QStringLiteral("DROP TABLE QX_MG_Project_files_tbl"));
    test::ScriptedMessageBox boxes;
    // The answer is scripted before the call that raises the box. The number and description in
    // the middle of the message come from the database, so only its start and end are checked.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'ExtractAndSaveFileData'."));
    EXPECT_FALSE(ExtractAndSaveFileData(4, {designFile}, jobs));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
}

TEST_F(ProjectFilesTest, DeleteRemovesTheFirstMatchingRowOnly)
{
    // Both spellings match a.sch in version 4, so the surviving 'second' row shows that one call
    // removes one row. The row of version 5 shows that the version is compared as well.
    backend.Exec(QStringLiteral("INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName, ByWhom) VALUES "
                                "(4, 'a.sch', 'first'), (4, 'A.SCH', 'second'), (5, 'a.sch', 'other version')"));
    const QStringList before = Rows(QStringLiteral("SELECT * FROM QX_MG_Project_files_tbl"));
    // A name without a row counts as success and leaves the table unchanged.
    EXPECT_TRUE(DeleteProjectFileEntry(4, QStringLiteral("none.sch")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM QX_MG_Project_files_tbl")), before);
    EXPECT_TRUE(DeleteProjectFileEntry(4, QStringLiteral("a.sch")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DesignID, ByWhom FROM QX_MG_Project_files_tbl ORDER BY rowid")),
              (QStringList{QStringLiteral("4|second"), QStringLiteral("5|other version")}));
}

} // namespace
} // namespace korvane
