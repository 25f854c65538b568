// The Library Paths window's writes to the back end (the list of replicas kept out of the
// replication, "Save to DB") while another program writes to it: each step waits with the notice,
// and one the user cancels there stores nothing and shows no error box of its own (the user knows:
// he cancelled).

#include "library/manage/basReplication.h"
#include "library/manage/frmLibSettings.h"

#include "common/RunState.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "support/OtherProgramWrite.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

TEST(frmLibSettingsExcludedReplicas, AStepWhoseWaitIsCancelledStoresNothingAndShowsNoBox)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    ASSERT_TRUE(AddExcludedReplicas({QStringLiteral("/srv/kept")}));
    struct Case {
        const char* name;
        std::function<void(frmLibSettings&)> click;
    } const cases[] = {
        {"adding to the list",
         [](frmLibSettings& w) {
             w.lstLib = {QStringLiteral("/srv/new")};
             w.lstLib_Select({0});
             w.cmdAddtoExcludelist_Click();
         }},
        {"clearing the list", [](frmLibSettings& w) { w.cmdClearExcludes_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmLibSettings window;
        test::ScriptedMessageBox boxes;
        {
            const test::OtherProgramWrite other(ConnectionFilePath(adoConn()));
            test::ScriptedWaitNotice notice;
            notice.CancelAt(1);
            c.click(window);
            EXPECT_EQ(notice.Waits(), 1);
        }
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(GetMyExcludedReplicas(), QStringList{QStringLiteral("/srv/kept")});
    }
}

// "Save to DB" waiting behind another program's write: a wait the user cancels stores no path and
// shows no box, not even "Save to DB completed.".
TEST(frmLibSettingsExcludedReplicas, SaveToDbWhoseWaitIsCancelledStoresNothingAndShowsNoBox)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {QStringLiteral("/srv/kept")}));
    frmLibSettings window;
    LibraryRec rec;
    rec.LibPath = QStringLiteral("/srv/new");
    window.CurLibArr = {rec};
    test::ScriptedMessageBox boxes;
    {
        const test::OtherProgramWrite other(ConnectionFilePath(adoConn()));
        test::ScriptedWaitNotice notice;
        notice.CancelAt(1);
        window.cmdSaveToDB_Click();
        EXPECT_EQ(notice.Waits(), 1);
    }
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(GetPrefList(QStringLiteral("librarypaths")), QStringList{QStringLiteral("/srv/kept")});
}

} // namespace
} // namespace korvane
