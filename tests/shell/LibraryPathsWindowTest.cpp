// The start-up path check with library management's own Library Paths window: hidden when the
// back end's library paths equal the PADS INI's, shown with Close disabled when they differ.

#include "ActivationFixture.h"

#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "library/manage/frmLibSettings.h"
#include "support/TestFiles.h"

namespace korvane::test {
namespace {

// Puts the real library management services behind the main window in place of the fixture's fake,
// and prepares two library lists to compare: the [Library_List] of a powerlogic.ini in the
// temporary folder, and the librarypaths preference that each test stores in the back end, or
// leaves out. The tests then drive the main window and look at the Library Paths window it loaded.
class LibraryPathsWindow : public ActivationFixture {
protected:
    LibManageServices service;
    WindowOpeners openers;
    WindowOpeners* previousOpeners = nullptr;

    void SetUp() override
    {
        // Has to come before the base SetUp: Links() hands this pointer to the main window when
        // that is constructed, and a later change would not reach it.
        libManage = &service;
        previousOpeners = AppServices().openers;
        // The test's own openers are made current before the registration below, and TearDown puts
        // the previous ones back.
        AppServices().openers = &openers;
        RegisterLibManageWindowOpeners();
        ActivationFixture::SetUp();
        // From here on the order matters the other way round: the base SetUp resets the run state
        // and clears the stored settings, so values set before it would be lost.
        CurrentRun().strLibExtension = QStringLiteral("9");
        const QString libs = Path(QStringLiteral("libs"));
        QDir().mkpath(libs);
        // Both libraries of the INI get a part-type file whose ending, pt9, matches the library
        // extension 9 set above.
        for (const char* name : {"a", "b"})
            WriteBytes(libs + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pt9"), "*PADS-LIBRARY-PART-TYPES-V9*\r\n");
        WriteArrayToFile({"[General]", "[Logic_Family_List]", "CAP=C", "[macros]", "[Library_List]",
                          "Lib1=\"a\" \"" + libs + "/\" YYY", "Lib2=\"b\" \"" + libs + "/\" YYY"},
                         Path(QStringLiteral("powerlogic.ini")));
        // The setting holds the folder of powerlogic.ini, not the path of the file.
        SaveRegSetting(QStringLiteral("PadsIniPath"), dir.path());
        SaveRegBool(QStringLiteral("TrackLibPaths"), true);
    }
    void TearDown() override
    {
        // The base goes first, so the windows are destroyed while the openers are still in place.
        // The pointer must be restored because openers ends with the fixture.
        ActivationFixture::TearDown();
        AppServices().openers = previousOpeners;
    }
    // Null when there is no window or it is of another type, so the tests assert on it before
    // using it.
    frmLibSettings* Window() { return dynamic_cast<frmLibSettings*>(service.frmLibSettings()); }
};

TEST_F(LibraryPathsWindow, StaysHiddenWhenThePathsAgreeAndShowsWithCloseDisabledWhenNot)
{
    const QString libs = Path(QStringLiteral("libs"));
    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + QStringLiteral("/a"), libs + QStringLiteral("/b")}));
    main->Form_Activate();
    frmLibSettings* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->blnLibPathsOK);
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(window->txbStatus, QStringLiteral("Library paths are identical."));

    // The same two libraries in reverse order count as different: the comparison includes the
    // order of the list.
    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + QStringLiteral("/b"), libs + QStringLiteral("/a")}));
    main->Form_Activate();
    EXPECT_FALSE(window->blnLibPathsOK);
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(window->cmdCloseEnabled);
    EXPECT_EQ(window->frmCaller, main);
    EXPECT_EQ(window->txbStatus, QStringLiteral("Library paths are different."));
}

TEST_F(LibraryPathsWindow, ABackEndChosenThroughTheMenuShowsTheWindowAlsoWhenThePathsAgree)
{
    const QString libs = Path(QStringLiteral("libs"));
    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + QStringLiteral("/a"), libs + QStringLiteral("/b")}));
    // This test does not call Form_Activate, so it sets the run's flag directly as well as having
    // the stored setting.
    CurrentRun().blnTrackLibPaths = true;
    dialogs.ExpectOpen({backEnd});
    main->mnuOpenDatabase_Click();
    frmLibSettings* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->blnLibPathsOK);
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(window->cmdCloseEnabled);
}

TEST_F(LibraryPathsWindow, TheMenuEntryShowsTheRealWindowBesideTheMainWindowAndItsActivationRuns)
{
    const QString libs = Path(QStringLiteral("libs"));
    // One library against the INI's two, so the lists differ and lstLib below can only have come
    // from the back end.
    ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + QStringLiteral("/a")}));
    main->mnuLibPaths_Click();
    frmLibSettings* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(window->frmCaller, main);
    // The activation of a shown window is queued, so the event loop has to run before its results
    // can be checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->blnLoading) << "the activation ran";
    EXPECT_EQ(window->lstLib, QStringList{libs + QStringLiteral("/a")});
    EXPECT_EQ(window->txbStatus, QStringLiteral("Library paths are different."));
}

// The start-up with replication on runs the replication through the Library Paths window, loaded
// hidden: with no library paths stored it stops at its box.
TEST_F(LibraryPathsWindow, TheStartUpWithReplicationOnReplicatesThroughTheHiddenWindow)
{
    SaveRegBool(QStringLiteral("UseReplicas"), true);
    QDir().mkpath(Path(QStringLiteral("sync")));
    SaveRegSetting(QStringLiteral("TWSyncFolder"), Path(QStringLiteral("sync")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Replication problem: No original paths found from the current database."));
    // Form_Load still succeeds: a replication that stops at its box does not stop the start-up.
    ASSERT_TRUE(main->Form_Load());
    // Nothing pending means that the expected box really was shown.
    EXPECT_EQ(boxes.Pending(), 0);
    frmLibSettings* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->Visible());
}

} // namespace
} // namespace korvane::test
