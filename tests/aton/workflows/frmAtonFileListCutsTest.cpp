// The library update from a received Aton file cut between the commit of its values and their
// write into PADS: the part types it changed are marked with their values, so that whatever
// happens there leaves them marked, and Library sync lists their library as changed, until the
// write takes them.

#include "FileListFixture.h"

#include "aton/workflows/frmAtonFileList.h"
#include "common/Files.h"
#include "database/SqlHelpers.h"
#include "library/formats/LibraryTimeStamps.h"
#include "support/WriteBackCuts.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// CONN3's new value from lib1.xml goes into the library "A", cut at the import: at the cut the
// back end holds it marked and Library sync lists "A" as changed (what a crash or a killed program
// leaves there); a connection lost there leaves them so once the server is back; a load there keeps
// the value (its question answered No) and the write then takes it into the library, which clears
// the mark and leaves the library in step.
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
        ReceiveLib1WithValueAdded(added.toLatin1());
        const QString file = QDir(libs).absoluteFilePath(QDir(libs).entryList({QStringLiteral("A.pt*")}, QDir::Files).value(0));
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Parttypes_BackEndOnly")));
        ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("A"), GetFileDateFso(file), kLibKindPartTypes));
        ASSERT_FALSE(ListedChanged(QStringLiteral("A")));
        const int shown = boxes.Count();
        const CutSeen seen = RunWithCut(c, QStringLiteral("A"), [&] {
            window->lstFilelist.SetSelected(0, false);
            Select({QStringLiteral("lib1.xml")});
            window->cmdUpdate_Click();
        });
        QStringList texts;
        for (qsizetype b = shown; b < boxes.Count(); ++b)
            texts << boxes.Shown()[b].text;
        ExpectWhatTheCutLeft(c, seen, QStringLiteral("A"), QStringLiteral("CONN3"), texts);
        EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("10n ") + added);
        EXPECT_TRUE(LibraryA().contains(QStringLiteral("10n ") + added));
    }
}

} // namespace
} // namespace korvane::test
