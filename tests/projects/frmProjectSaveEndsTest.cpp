// Every way a "Save Project" of the project window ends: the status line says whether the project
// was saved (never "Saving project..." after the command), a Cancel at any of its questions or at
// the wait for another user's write ends it with nothing stored and no further box, and a refusal
// of the back end says why.

#include "projects/frmProject.h"

#include "common/CodePage.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "projects/DesignLoad.h"
#include "projects/DesignStore.h"
#include "projects/DesignStoreFixture.h"
#include "projects/ProjectWindowFixture.h"
#include "support/CommandSteps.h"
#include "support/OtherProgramWrite.h"
#include "support/ScriptedWaitNotice.h"

#include <functional>
#include <optional>

using namespace korvane;
using namespace korvane::test;

namespace {

using ProjectSaveEnds = ProjectWindowFixture;

ProjectHeaderRec Header(const QString& name)
{
    ProjectHeaderRec h;
    h.ProjectName = name;
    h.Version = QStringLiteral("1");
    h.DesignName = QStringLiteral("amp.sch");
    h.DesignPath = QStringLiteral("/jobs");
    h.FullFileName = QStringLiteral("/jobs/amp.sch");
    h.ImportApp = QStringLiteral("Logic");
    return h;
}

TEST_F(ProjectSaveEnds, EveryEndSaysWhetherTheProjectWasSavedAndCancelStoresNothing)
{
    {
        QList<DesignPartRec> parts = {Part(QStringLiteral("R9"), QStringLiteral("RES-1K"), 1, 1)};
        ProjectHeaderRec stored = Header(QStringLiteral("Kept"));
        qint32 id = 0;
        ASSERT_EQ(SaveDesignVersion(stored, parts, {}, false, id), VersionSave::Saved);
    }
    struct Box {
        MsgAnswer answer;
        QString textContains;
    };
    struct Case {
        const char* what;
        QString name;
        QString rev;
        std::function<void(korvane::DesignSet&)> prepare;  // the set before the save
        QList<Box> boxes;                                   // every box, in order, and its answer
        bool cancelWait = false;                            // another user writes; the wait is cancelled
        QString lastBoxLines;                               // the last box's lines joined by "|", when told
    };
    const QString failed = QStringLiteral("Save as Project failed. Please check and retry.");
    const Case cases[] = {
        {"an empty project name", QString(), QStringLiteral("1"), {},
         {{MsgAnswer::OK, QStringLiteral("Illegal project name. Please check and retry.")}}},
        {"Cancel at the missing revision", QStringLiteral("New"), QString(), {},
         {{MsgAnswer::Cancel, QStringLiteral("No project revision defined.")}}},
        {"Cancel at a length check", QString(300, u'n'), QStringLiteral("1"), {},
         {{MsgAnswer::Cancel, QStringLiteral("Project name is too long.")}}},
        {"Cancel at the stored version", QStringLiteral("Kept"), QStringLiteral("1"), {},
         {{MsgAnswer::Cancel, QStringLiteral("Project exists. Click 'Ok' to update")}}},
        {"Cancel at the wait for another user's write", QStringLiteral("New"), QStringLiteral("1"), {}, {}, true},
        {"a design refused for its code page", QStringLiteral("New"), QStringLiteral("1"),
         [](korvane::DesignSet& set) {
             set.header.TextPage.file = QStringLiteral("/jobs/amp.sch");
             set.header.TextPage.page = QStringLiteral("windows-1250");
             set.header.TextPage.from = FileTextPage::From::Header;
             set.header.TextPage.ascii = false;
         },
         // Its one box says what was refused, that nothing was stored and the way on.
         {{MsgAnswer::OK, QStringLiteral("Nothing of it was stored. Set your ANSI code page to windows-1250")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvane::DesignSet& set = MgDesign();
        set.Clear();
        set.header = Header(c.name);
        set.parts = {Part(QStringLiteral("C1"), QStringLiteral("CAP-100N"), 1, 1),
                     Part(QStringLiteral("C2"), QStringLiteral("CAP-100N"), 2, 1)};
        if (c.prepare)
            c.prepare(set);
        form->txbProjectName = c.name;
        form->txbProjectRev = c.rev;
        form->cmdSaveToDBEnabled = true;
        const QStringList versionsBefore = Rows(QStringLiteral("SELECT DesignProject_name || '|' || DesignVersion FROM "
                                                               "QX_MG_design_table ORDER BY ID"));
        const QStringList partsBefore = Rows(QStringLiteral("SELECT DesignProjectID || ':' || RefDes FROM QX_MG_parts_table "
                                                            "ORDER BY ID"));
        for (const Box& b : c.boxes)
            boxes.Expect(b.answer, b.textContains);
        const int before = boxes.Count();
        {
            std::optional<OtherProgramWrite> other;
            std::optional<ScriptedWaitNotice> notice;
            if (c.cancelWait) {
                other.emplace(be.Path());
                notice.emplace();
                notice->CancelAt(1);
            }
            form->cmdSaveToDB_Click();
            if (notice)
                EXPECT_GE(notice->Waits(), 1) << "the save waited";
        }
        EndTheCommand();
        EXPECT_EQ(boxes.Count() - before, c.boxes.size()) << "no box beyond those listed";
        EXPECT_EQ(boxes.Pending(), 0);
        if (!c.lastBoxLines.isEmpty())
            EXPECT_EQ(boxes.Last().text.split(QStringLiteral("\r\n")).join(u'|'), c.lastBoxLines);
        EXPECT_EQ(form->lblStat, QStringLiteral("Project not saved"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT DesignProject_name || '|' || DesignVersion FROM QX_MG_design_table ORDER BY ID")),
                  versionsBefore);
        EXPECT_EQ(Rows(QStringLiteral("SELECT DesignProjectID || ':' || RefDes FROM QX_MG_parts_table ORDER BY ID")),
                  partsBefore);
    }

    // And the save that goes through says so.
    form->txbProjectName = QStringLiteral("New");
    form->txbProjectRev = QStringLiteral("1");
    MgDesign().header = Header(QStringLiteral("New"));
    form->cmdSaveToDB_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    EXPECT_NE(GetDesignIDFrNameVer(QStringLiteral("New"), QStringLiteral("1")), 0);
}

// While a box of the save waits for the user, the status line says what is true then: a question
// ("No revision?", a length check, "Exists?") comes under the words that nothing is saved yet, and
// its OK puts "Saving project..." back; a box that ends the save comes under "Project not saved".
TEST_F(ProjectSaveEnds, WhileABoxWaitsTheStatusSaysNothingIsSavedYet)
{
    const QString waiting = QStringLiteral("Waiting for your answer: nothing is saved yet");
    const QString saving = QStringLiteral("Saving project...");
    // The name the length check keeps: the last 50 characters.
    const QString typed = QString(296, u'n') + QStringLiteral("Kept");
    const QString kept = typed.right(50);
    {
        QList<DesignPartRec> parts = {Part(QStringLiteral("R9"), QStringLiteral("RES-1K"), 1, 1)};
        ProjectHeaderRec stored = Header(kept);
        qint32 id = 0;
        ASSERT_EQ(SaveDesignVersion(stored, parts, {}, false, id), VersionSave::Saved);
    }
    // The status each time the window changed, with the number of boxes shown by then.
    QList<QPair<int, QString>> seen;
    QObject::connect(form, &Form::changed, form, [&] { seen.append({boxes.Count(), form->lblStat}); });
    // The status under the box numbered `box` (1-based): the last one before it was shown.
    const auto statusAt = [&](int box) {
        QString status;
        for (const auto& [count, text] : seen)
            if (count == box - 1)
                status = text;
        return status;
    };
    // The first status once the box was answered.
    const auto statusAfter = [&](int box) {
        for (const auto& [count, text] : seen)
            if (count == box)
                return text;
        return QString();
    };
    const struct {
        const char* what;
        QString name;
        QString rev;
        QStringList boxes;    // the boxes of the save, each answered OK
        QStringList statuses; // the status under each
        QString end;
    } cases[] = {
        {"an empty project name", QString(), QStringLiteral("1"),
         {QStringLiteral("Illegal project name. Please check and retry.")}, {QStringLiteral("Project not saved")},
         QStringLiteral("Project not saved")},
        {"the revision, a length check and the stored version asked", typed, QString(),
         {QStringLiteral("No project revision defined."), QStringLiteral("Project name is too long."),
          QStringLiteral("Project exists. Click 'Ok' to update")},
         {waiting, waiting, waiting}, QStringLiteral("Project Saved")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        korvane::DesignSet& set = MgDesign();
        set.Clear();
        set.header = Header(c.name);
        set.parts = {Part(QStringLiteral("C1"), QStringLiteral("CAP-100N"), 1, 1),
                     Part(QStringLiteral("C2"), QStringLiteral("CAP-100N"), 2, 1)};
        form->txbProjectName = c.name;
        form->txbProjectRev = c.rev;
        form->cmdSaveToDBEnabled = true;
        for (const QString& text : c.boxes)
            boxes.Expect(MsgAnswer::OK, text);
        const int before = boxes.Count();
        seen.clear();
        form->cmdSaveToDB_Click();
        EndTheCommand();
        ASSERT_EQ(boxes.Count() - before, c.boxes.size());
        for (qsizetype i = 0; i < c.statuses.size(); ++i) {
            EXPECT_EQ(statusAt(before + int(i) + 1), c.statuses[i]) << i;
            // An OK to a question lets the save go on, and the status says so again.
            if (c.statuses[i] == waiting)
                EXPECT_EQ(statusAfter(before + int(i) + 1), saving) << i;
        }
        EXPECT_EQ(form->lblStat, c.end);
    }
    // The version asked about holds the parts saved over it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT p.RefDes FROM QX_MG_parts_table p JOIN QX_MG_design_table d ON d.ID = "
                                  "p.DesignProjectID WHERE d.DesignProject_name = '%1' ORDER BY p.RefDes")
                       .arg(kept)),
              (QStringList{"C1", "C2"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM QX_MG_design_table")), QStringList{QStringLiteral("1")});
}

} // namespace
