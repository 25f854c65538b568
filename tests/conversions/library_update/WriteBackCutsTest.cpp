// The write-backs of Update Library from Excel ("Update DB and PADS Library") and of the Part
// Editor's Save PT to PADS cut between the commit of their values and their write into PADS: the
// part types they changed are marked with their values, so that whatever happens there leaves
// them marked, and Library sync lists their library as changed, until the write takes them.

#include "UpdateLibFixture.h"

#include "browser/frmPartEditor.h"
#include "common/Files.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LibraryTimeStamps.h"
#include "support/WriteBackCuts.h"

namespace korvane {
namespace {

using test::CutOnThisBackEnd;
using test::ListedChanged;
using test::WriteBackCut;

using test::UpdateLibFixture;

// Each road changes R10K's "Value" and writes it into the library "common", cut at the import: at
// the cut the back end holds the new value marked and Library sync lists "common" as changed (what
// a crash or a killed program leaves there); a connection lost there leaves them so once the
// server is back; a load there keeps the value (its question answered No) and the write then
// takes it into the library, which clears the mark and leaves the library in step; PADS refusing
// the write, or another member's newer values committed there, leave it marked and named, the
// back end holding the newest values. The road whose value a plain Save committed before Save PT
// to PADS (which then saves nothing) meets every cut alike, and a refusal again of a part type
// still marked names it again.
TEST_F(UpdateLibFixture, EveryWriteBackLeavesWhatItChangedMarkedWhereverItIsCut)
{
    StartLogic();
    MakeForm();
    form->optShow_Click(2);
    auto* editor = new frmPartEditor(AppServices());
    registry.Load(editor);
    editor->Form_Load();
    boxes.AnswerAll(MsgAnswer::No);
    const QString file = path(QStringLiteral("libs/common.pt9"));
    const auto entry = [&](const QString& value) {
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        editor->txbAttrNm = QStringLiteral("Value");
        editor->txbAttrVal = value;
    };
    const struct Road {
        const char* name;
        std::function<void(const QString& value)> run;
    } roads[] = {
        {"Update DB and PADS Library",
         [&](const QString& value) {
             Loaded({{"PartNo", "Value"}, {"K1", value}});
             form->cmdRun_Click();
         }},
        {"Save PT to PADS",
         [&](const QString& value) {
             entry(value);
             editor->cmdSavetoPADS_Click();
         }},
        {"Save, then Save PT to PADS",
         [&](const QString& value) {
             entry(value);
             editor->cmdSave_Click();
             editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
             editor->txbAttrNm.clear();
             editor->cmdSavetoPADS_Click();
         }},
    };
    int run = 0;
    for (const Road& road : roads) {
        for (const test::WriteBackCutCase& c : test::kWriteBackCuts) {
            if (!CutOnThisBackEnd(c))
                continue;
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            // The library in step with the back end, nothing marked.
            ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Parttypes_BackEndOnly")));
            ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("common"), GetFileDateFso(file), kLibKindPartTypes));
            ASSERT_FALSE(ListedChanged(QStringLiteral("common")));
            const QString value = QStringLiteral("%1k").arg(47 + run++);
            const QString newer = value + QStringLiteral(" newer");
            // Another member's write-back commits newer values of R10K (and PADS refuses them).
            const auto newerCommit = [&] {
                SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(1));
                const WriteBack writeBack;
                EXPECT_TRUE(tx.IsActive()
                            && RunStatement(adoConn(),
                                            QStringLiteral("UPDATE QX_Attributes SET AttributeValue = :v WHERE "
                                                           "ID_Parttype = 1 AND AttributeName = 'Value'"),
                                            {{QStringLiteral(":v"), newer}})
                            && MarkWrittenBack(adoConn(), {1}) && tx.Commit());
            };
            const QByteArray before = test::ReadBytes(file);
            for (int time = 1; time <= (c.cut == WriteBackCut::Refused ? 2 : 1); ++time) {
                SCOPED_TRACE(time == 1 ? "the first write" : "refused again");
                const int shown = boxes.Count();
                const test::CutSeen seen =
                    test::RunWithCut(c, QStringLiteral("common"), [&] { road.run(value); }, file, newerCommit);
                QStringList texts;
                for (qsizetype b = shown; b < boxes.Count(); ++b)
                    texts << boxes.Shown()[b].text;
                test::ExpectWhatTheCutLeft(c, seen, QStringLiteral("common"), QStringLiteral("R10K"), texts);
                if (c.cut == WriteBackCut::ConnectionLost || c.cut == WriteBackCut::NewerCommit)
                    EXPECT_FALSE(texts.contains(QStringLiteral("Saved to PADS library using Logic.")))
                        << texts.join(u'|').toStdString();
            }
            EXPECT_EQ(Attr(QStringLiteral("Value")), c.cut == WriteBackCut::NewerCommit ? newer : value);
            EXPECT_EQ(test::ReadBytes(file).contains(QStringLiteral("\"Value\" %1").arg(value).toLatin1()),
                      test::LibraryTakesTheValue(c));
            if (!test::LibraryTakesTheValue(c))
                EXPECT_EQ(test::ReadBytes(file), before);
        }
    }
    registry.Unload(editor);
}

} // namespace
} // namespace korvane
