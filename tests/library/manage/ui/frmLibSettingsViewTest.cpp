// The Qt view of the Library Paths window, offscreen.

#include "library/manage/ui/frmLibSettingsView.h"

#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "database/Preferences.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Follows the data both ways: settings, ini file and stored preference into the widgets, then a
// selection and a button click from the widgets back into the form.
TEST(frmLibSettingsView, ShowsTheListTheBoldStatusAndTheReplicationGroupAndForwardsASelection)
{
    // Declared first and so destroyed last: the folder outlives the back end and the message box
    // script.
    QTemporaryDir dir;
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    // Any message box raised on the way is answered with OK, so none waits for a user.
    boxes.AnswerAll(MsgAnswer::OK);
    CurrentRun().strLibExtension = QStringLiteral("9");
    // These settings are in place before the form is created, and they point it at the temporary
    // folder instead of the machine's own paths.
    SaveRegSetting(QStringLiteral("PadsIniPath"), dir.path());
    SaveRegSetting(QStringLiteral("TWSyncFolder"), dir.filePath(QStringLiteral("sync")));
    const QString libs = dir.filePath(QStringLiteral("libs"));
    QDir().mkpath(libs);
    for (const char* name : {"a", "b"})
        test::WriteBytes(libs + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pt9"), "x");
    // The ini file lists two libraries, a and b, while the preference stored next holds only b.
    // That difference is what the status text checked below reports.
    WriteArrayToFile({"[General]", "[Logic_Family_List]", "CAP=C", "[macros]", "[Library_List]",
                      "Lib1=\"a\" \"" + libs + "/\" YYY", "Lib2=\"b\" \"" + libs + "/\" YYY"},
                     dir.filePath(QStringLiteral("powerlogic.ini")));
    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + "/b"}));

    // The test deletes neither pointer itself. The form is handed to Windows().Load here and given
    // up through Windows().Unload at the end.
    auto* form = new frmLibSettings();
    Windows().Load(form);
    auto* view = new frmLibSettingsView(form);
    form->Show();
    form->Form_Activate();
    // No event loop runs in a test, so pending events are delivered by hand before the window is
    // looked at.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Library Paths"));

    auto* lstLib = view->findChild<QListWidget*>(QStringLiteral("lstLib"));
    auto* txbStatus = view->findChild<QPlainTextEdit*>(QStringLiteral("txbStatus"));
    ASSERT_TRUE(lstLib && txbStatus);
    // One row, libs/b, shows that the list was filled from the preference, since the ini file
    // would have given two. The assertion also guards the item(0) calls, which would return null
    // on an empty list.
    ASSERT_EQ(lstLib->count(), 1);
    EXPECT_EQ(lstLib->item(0)->text(), libs + "/b");
    EXPECT_EQ(txbStatus->toPlainText(), QStringLiteral("Library paths are different."));
    EXPECT_TRUE(txbStatus->font().bold());

    auto* sync = view->findChild<QLineEdit*>(QStringLiteral("txbSyncFolder"));
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->text(), dir.filePath(QStringLiteral("sync")));
    for (const char* name : {"cmdAddtoExcludelist", "cmdClearExcludes", "cmdReplicateNow", "cmdBrowseToLocalSyncFolder"})
        EXPECT_NE(view->findChild<QPushButton*>(QLatin1String(name)), nullptr) << name;
    EXPECT_NE(view->findChild<QCheckBox*>(QStringLiteral("chkUseReplication")), nullptr);
    EXPECT_NE(view->findChild<QListWidget*>(QStringLiteral("lstMonitorlibs")), nullptr);

    // Selecting the row signals at once, with no event processing needed, and the form then holds
    // row index 0. The button click relies on that stored selection: it puts the path of row 0,
    // libs/b, into the monitor list.
    lstLib->item(0)->setSelected(true);
    EXPECT_EQ(form->lstLibSelected, QList<int>{0});
    view->findChild<QPushButton*>(QStringLiteral("cmdAddtoExcludelist"))->click();
    auto* monitor = view->findChild<QListWidget*>(QStringLiteral("lstMonitorlibs"));
    ASSERT_EQ(monitor->count(), 1);
    EXPECT_EQ(monitor->item(0)->text(), libs + "/b");
    EXPECT_EQ(test::LookAt(*view, QStringLiteral("frmLibSettings-replication")), QStringList());

    // Closing has to hide the view. The form is unloaded separately afterwards, and the pending
    // events are handled after each step.
    view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
    Windows().Unload(form);
    QCoreApplication::processEvents();
    // Registry settings outlast the form and the temporary folder, so both are cleared to keep
    // later tests from picking up a path that is gone.
    SaveRegSetting(QStringLiteral("PadsIniPath"), QString());
    SaveRegSetting(QStringLiteral("TWSyncFolder"), QString());
}

TEST(frmLibSettingsView, EveryButtonOptionAndCheckBoxReachesItsOwnHandler)
{
    auto* form = new frmLibSettings();
    Windows().Load(form);
    frmLibSettingsView view(form);
    using F = frmLibSettings;
    // Pairs each widget name with the exact member function it must reach, so two swapped
    // connections fail even though both widgets are connected. Option1 and Option2 are expected to
    // have no handler.
    test::ExpectWiring(view, {
        test::Wired("cmdBrowse", &F::cmdBrowse_Click),
        test::Wired("optPADS", &F::optPADS_Click),
        test::Wired("optDB", &F::optDB_Click),
        test::Unwired("Option1"),
        test::Unwired("Option2"),
        test::Wired("optLibs", &F::optLibs_Click),
        test::Wired("optLFAM", &F::optLFAM_Click),
        test::Wired("cmdAdd", &F::cmdAdd_Click),
        test::Wired("cmdRemove", &F::cmdRemove_Click),
        test::Wired("cmdUp", &F::cmdUp_Click),
        test::Wired("cmdDown", &F::cmdDown_Click),
        test::Wired("cmdSave", &F::cmdSave_Click),
        test::Wired("cmdSaveToDB", &F::cmdSaveToDB_Click),
        test::Wired("cmdIgnoreAndClose", &F::cmdIgnoreAndClose_Click),
        test::Wired("cmdClose", &F::cmdClose_Click),
        test::Wired("chkUseReplication", &F::chkUseReplication_Click),
        test::Wired("chkNoMessage", &F::chkNoMessage_Click),
        test::Wired("cmdBrowseToLocalSyncFolder", &F::cmdBrowseToLocalSyncFolder_Click),
        test::Wired("cmdAddtoExcludelist", &F::cmdAddtoExcludelist_Click),
        test::Wired("cmdClearExcludes", &F::cmdClearExcludes_Click),
        test::Wired("cmdReplicateNow", &F::cmdReplicateNow_Click),
    });
    // The default must survive the whole table, including the two unwired options.
    EXPECT_TRUE(form->optAfter) << "the \"After selected\" option keeps its state";
    // The table includes cmdClose and cmdIgnoreAndClose, so a form that is still loaded shows that
    // the check looked at the connections without carrying out the actions.
    EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
    Windows().Unload(form);
}

} // namespace
} // namespace korvane
