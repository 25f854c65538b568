// The write-backs of Update Library from Excel ("Update DB and PADS Library") and of the Part
// Editor's Save PT to PADS cut between the commit of their values and their write into PADS: the
// part types they changed are marked with their values, so that whatever happens there leaves
// them marked, and Library sync lists their library as changed, until the write takes them.

#include "UpdateLibFixture.h"

#include "browser/frmPartEditor.h"
#include "common/Files.h"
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
// takes it into the library, which clears the mark and leaves the library in step.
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
             editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
             editor->txbAttrNm = QStringLiteral("Value");
             editor->txbAttrVal = value;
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
            const int shown = boxes.Count();
            const test::CutSeen seen = test::RunWithCut(c, QStringLiteral("common"), [&] { road.run(value); });
            QStringList texts;
            for (qsizetype b = shown; b < boxes.Count(); ++b)
                texts << boxes.Shown()[b].text;
            test::ExpectWhatTheCutLeft(c, seen, QStringLiteral("common"), QStringLiteral("R10K"), texts);
            if (c.cut == WriteBackCut::ConnectionLost)
                EXPECT_FALSE(texts.contains(QStringLiteral("Saved to PADS library using Logic."))) << texts.join(u'|').toStdString();
            EXPECT_EQ(Attr(QStringLiteral("Value")), value);
            EXPECT_TRUE(test::ReadBytes(file).contains(QStringLiteral("\"Value\" %1").arg(value).toLatin1()));
        }
    }
    registry.Unload(editor);
}

} // namespace
} // namespace korvane
