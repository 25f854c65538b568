// The library update from a received Aton file cut between the commit of its values and their
// write into PADS: the part types it changed are marked with their values, so that whatever
// happens there leaves them marked, and Library sync lists their library as changed, until the
// write takes them.

#include "FileListFixture.h"

#include "aton/workflows/frmAtonFileList.h"
#include "common/Files.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LibraryTimeStamps.h"
#include "support/WriteBackCuts.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// CONN3's new value from lib1.xml goes into the library "A", cut at the import: at the cut the
// back end holds it marked and Library sync lists "A" as changed (what a crash or a killed program
// leaves there); a connection lost there leaves them so once the server is back; a load there keeps
// the value (its question answered No) and the write then takes it into the library, which clears
// the mark and leaves the library in step; PADS refusing the write (twice: the same file again
// writes the part type still marked, and is refused again), or another member's newer values
// committed there, leave it marked and named, the back end holding the newest values.
TEST_F(FileListTest, TheUpdateLeavesWhatItChangedMarkedWhereverItIsCut)
{
    Build();
    StartLogicWithLibraryA();
    Open();
    window->chkUpdate_Click(true);
    boxes.AnswerAll(MsgAnswer::No);
    int run = 0;
    for (const WriteBackCutCase& c : kWriteBackCuts) {
        if (!CutOnThisBackEnd(c))
            continue;
        SCOPED_TRACE(c.name);
        const QString added = QStringLiteral("v%1").arg(++run);
        const QString newer = QStringLiteral("10n newer ") + added;
        ReceiveLib1WithValueAdded(added.toLatin1());
        const QString file = QDir(libs).absoluteFilePath(QDir(libs).entryList({QStringLiteral("A.pt*")}, QDir::Files).value(0));
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Parttypes_BackEndOnly")));
        ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("A"), GetFileDateFso(file), kLibKindPartTypes));
        ASSERT_FALSE(ListedChanged(QStringLiteral("A")));
        // Another member's write-back commits newer values of CONN3 (and PADS refuses them).
        const auto newerCommit = [&] {
            const qint64 id = QueryScalar(adoConn(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = 'CONN3'"))
                                  .toLongLong();
            SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(id));
            const WriteBack writeBack;
            EXPECT_TRUE(tx.IsActive()
                        && RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET Value = :v WHERE QX_ID = :id"),
                                        {{QStringLiteral(":v"), newer}, {QStringLiteral(":id"), id}})
                        && MarkWrittenBack(adoConn(), {id}) && tx.Commit());
        };
        for (int time = 1; time <= (c.cut == WriteBackCut::Refused ? 2 : 1); ++time) {
            SCOPED_TRACE(time == 1 ? "the first write" : "refused again");
            const int shown = boxes.Count();
            const CutSeen seen = RunWithCut(
                c, QStringLiteral("A"),
                [&] {
                    window->lstFilelist.SetSelected(0, false);
                    Select({QStringLiteral("lib1.xml")});
                    window->cmdUpdate_Click();
                },
                file, newerCommit);
            QStringList texts;
            for (qsizetype b = shown; b < boxes.Count(); ++b)
                texts << boxes.Shown()[b].text;
            ExpectWhatTheCutLeft(c, seen, QStringLiteral("A"), QStringLiteral("CONN3"), texts);
        }
        EXPECT_EQ(Value(QStringLiteral("CONN3")), c.cut == WriteBackCut::NewerCommit ? newer : QStringLiteral("10n ") + added);
        EXPECT_EQ(LibraryA().contains(QStringLiteral("10n ") + added), LibraryTakesTheValue(c));
    }
}

} // namespace
} // namespace korvane::test
