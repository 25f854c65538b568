// The main window's menu entries on fake windows: what each shows, hides or keeps, and whether
// frmCaller was set before the window showed.

#include "ActivationFixture.h"

namespace korvane::test {
namespace {

// Runs the main window's menu entries against fake windows that write what happens to them into
// the shared log. A test fires an entry with MenuClick and compares the whole log, so an extra
// step, a missing one or a changed order fails it. The log also takes the main window's own
// hiding, which shows whether it left the screen before or after the other window appeared.
class MenuActions : public ActivationFixture {
protected:
    void SetUp() override
    {
        ActivationFixture::SetUp();
        // Above zero because the Part Browser settings refuse to open without part types. It
        // follows the base SetUp, which makes the window it is set on.
        main->lngParttypeCount = 3;
    }
    // PADS Logic runs (of a version the check does not know, which it only warns about) on the
    // valid back end of the fixture.
    void LogicReadyForNewPart()
    {
        // The empty second value is the version that the check does not know; it leads to the
        // warning expected next, after which the checks go on.
        pads.logic = PadsAppInfo{QStringLiteral("/opt/pads/powerlogic"), QString()};
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning! The current Logic session system folder"));
    }
};

TEST_F(MenuActions, EachEntryOpensItsWindowInTheTablesOrder)
{
    // The log and callerSet together tell when frmCaller was set. "shown caller" means it was
    // there when the window showed, as for frmUpdateLib. Plain "shown" with callerSet true, as for
    // frmLibLoad, means it was set only afterwards. With callerSet false, as for frmLogin, the
    // window is not given the main window at all.
    struct Row {
        const char* entry;
        QStringList expected;
        const char* target; // its frmCaller is Main afterwards when callerSet
        bool callerSet;
        bool mainVisible;
    };
    const Row rows[] = {
        {"mnuLogin", {"Main hidden", "frmLogin shown"}, "frmLogin", false, false},
        {"mnuReportBuilder", {"frmReportBuilder shown"}, "frmReportBuilder", true, true},
        {"mnuReportWriter", {"frmReportWriter shown"}, "frmReportWriter", true, true},
        {"mnuLoadUpdateUnloadLib", {"frmLibLoad shown", "Main hidden"}, "frmLibLoad", true, false},
        {"mnuDupCheck", {"frmDupCheck shown"}, "frmDupCheck", true, true},
        {"mnuUpdateLibFrExcel", {"frmUpdateLib shown caller", "Main hidden"}, "frmUpdateLib", true, false},
        {"mnuOpenGeneralSettings", {"Main hidden", "frmGeneralSettings shown"}, "frmGeneralSettings", false, false},
        {"mnuPartBrowserSettings", {"Main hidden", "frmPartBrowserSettings shown"}, "frmPartBrowserSettings", true, false},
        {"mnuVariantSettings", {"frmVariantSettings shown"}, "frmVariantSettings", true, true},
        {"mnuPadsAtonSettings", {"frmAtonSetup shown", "Main hidden"}, "frmAtonSetup", true, false},
        {"mnuUserSettings", {"frmUsers shown"}, "frmUsers", false, true},
        {"mnuLinkedTables", {"frmLinkedData shown", "frmLinkedData focus caller"}, "frmLinkedData", true, true},
        {"mnuVerifyNewitems", {"frmDesignVerifyNew shown"}, "frmDesignVerifyNew", true, true},
        {"mnuVerifyAttributes", {"frmDesignVerifyAttrs shown"}, "frmDesignVerifyAttrs", true, true},
        {"mnuVerifyLocalattributes", {"frmDesignVerifyLocalAttrs shown"}, "frmDesignVerifyLocalAttrs", true, true},
        {"mnuUpdateSelectedAttributes", {"frmVerifyUpdateSelAttrs shown"}, "frmVerifyUpdateSelAttrs", true, true},
        {"mnuPartFinder", {"frmPartFinder shown", "frmPartFinder focus caller noEnd"}, "frmPartFinder", true, true},
        {"mnuDecalFinder", {"frmDecalFinder shown caller", "frmDecalFinder focus caller"}, "frmDecalFinder", true, true},
        {"mnuFindByAnyAttribute", {"frmFindByAnyAttribute shown"}, "frmFindByAnyAttribute", false, true},
        {"mnuProjects",
         {"frmProjectBrowser shown", "frmProjectBrowser Refreshlist caller", "frmProjectBrowser focus caller"},
         "frmProjectBrowser",
         true,
         true},
        {"mnuProjectBatchload", {"frmBatchLoad shown"}, "frmBatchLoad", true, true},
        {"mnuOpenVariants", {"frmVariantManager shown", "frmVariantManager focus caller"}, "frmVariantManager", true, true},
        {"mnuFields", {"Main hidden", "frmPADSFields shown"}, "frmPADSFields", true, false},
        {"mnuPartsVsLib", {"frmProjectPartsCheck shown", "frmProjectPartsCheck focus caller"}, "frmProjectPartsCheck", true, true},
        {"mnuAtonDocLogic", {"frmAtonDoc shown"}, "frmAtonDoc", true, true},
        {"mnuCreateNewAtonPart",
         {"Main hidden", "frmAddNewPartviaAton shown", "frmAddNewPartviaAton focus"},
         "frmAddNewPartviaAton",
         false,
         false},
        {"mnuAtonLibUpds", {"frmAtonFileList shown", "frmAtonFileList focus"}, "frmAtonFileList", true, true},
        {"mnuAddRemap", {"frmRemap shown loaddata"}, "frmRemap", true, true},
        {"mnuLibExcel", {"frmLibraryExcelConversion shown caller"}, "frmLibraryExcelConversion", true, true},
        {"mnuDxdbsettings", {"frmDxSettings shown caller", "frmDxSettings focus caller"}, "frmDxSettings", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        // Each row gets a fresh fixture, so no window left open by the row before can change what
        // an entry does. The calls stay balanced with the framework's: the first TearDown undoes
        // its SetUp, and its TearDown undoes the last SetUp here. The member main is a new window
        // after each round.
        TearDown();
        SetUp();
        // Only this entry tests the Logic session first. Its warning box is queued for this row
        // alone, since no other row shows it.
        if (QLatin1String(row.entry) == QLatin1String("mnuCreateNewAtonPart"))
            LogicReadyForNewPart();
        ASSERT_TRUE(main->MenuClick(QString::fromLatin1(row.entry)));
        // Compared as a whole and in order: for mnuLogin the main window hides before frmLogin
        // shows, for mnuLoadUpdateUnloadLib it hides after frmLibLoad shows.
        EXPECT_EQ(log, row.expected);
        FakeTarget* target = windows->Made(QString::fromLatin1(row.target));
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->frmCaller == main, row.callerSet);
        EXPECT_EQ(main->Visible(), row.mainVisible);
    }
}

TEST_F(MenuActions, LibraryPathsGetsTheCallerThenShows)
{
    // Kept out of the table above because this window comes from the library management fake,
    // which records its caller and how often it was shown, instead of writing to the log.
    main->MenuClick(QStringLiteral("mnuLibPaths"));
    EXPECT_EQ(libs.settings.caller, main);
    EXPECT_EQ(libs.settings.shown, 1);
    EXPECT_TRUE(main->Visible());
}

TEST_F(MenuActions, PartBrowserSettingsRefusesWithoutPartTypes)
{
    main->lngParttypeCount = 0;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No libraries loaded. Please load and retry."));
    main->MenuClick(QStringLiteral("mnuPartBrowserSettings"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No parts?"));
    // In the table this entry begins by hiding the main window, so an empty log shows that the
    // count is tested before that step. Otherwise a refusal would leave the user without a window.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(main->Visible());
}

TEST_F(MenuActions, VisibleVariantManagerIsNotShownAgainButGetsCallerAndFocus)
{
    windows->Load(QStringLiteral("frmVariantManager"))->Show();
    // Opening the window beforehand also writes to the log; clearing it leaves only what the entry
    // itself does.
    log.clear();
    main->MenuClick(QStringLiteral("mnuOpenVariants"));
    // Compared with the table's row for this entry, "shown" is gone but the caller and the focus
    // are still given.
    EXPECT_EQ(log, QStringList{QStringLiteral("frmVariantManager focus caller")});
}

TEST_F(MenuActions, VisibleFieldsWindowOnlyHidesMain)
{
    windows->Load(QStringLiteral("frmPADSFields"))->Show();
    log.clear();
    main->MenuClick(QStringLiteral("mnuFields"));
    EXPECT_EQ(log, QStringList{QStringLiteral("Main hidden")});
    // When the window is already visible the entry passes it no caller, unlike mnuOpenVariants, so
    // frmCaller keeps the null it had.
    EXPECT_EQ(windows->Made(QStringLiteral("frmPADSFields"))->frmCaller, nullptr);
}

TEST_F(MenuActions, NewAtonPartGoesOnOnlyWhenLogicTestsPass)
{
    // No Logic session is set up here, so the first of the checks fails. The empty log shows that
    // neither the main window was hidden nor the part window opened.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need a Logic session to use this function. Please launch and retry."));
    main->MenuClick(QStringLiteral("mnuCreateNewAtonPart"));
    EXPECT_EQ(log, QStringList{});
    EXPECT_TRUE(main->Visible());
}

TEST_F(MenuActions, ABackEndChosenByTheNewPartChecksIsShownByTheWindow)
{
    // The back end the window shows is no longer usable, so the checks ask for another one.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("CREATE VIEW QX_LogicFamilies AS SELECT 1 AS x")));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    // With Logic ready, the back end is the one check left to fail, which brings up the file
    // dialog answered with b.
    LogicReadyForNewPart();
    dialogs.ExpectOpen({b});
    main->MenuClick(QStringLiteral("mnuCreateNewAtonPart"));
    // The new choice has to arrive everywhere the current back end is kept: the shared connection,
    // Backend's path and status, the window's text box and list, and the stored default for the
    // next start.
    EXPECT_EQ(ConnectedFile(), b);
    EXPECT_EQ(Backend::strCurDBPath, b);
    EXPECT_EQ(main->txbCurDB, b);
    EXPECT_TRUE(ListTexts().contains(b));
    EXPECT_EQ(Backend::strDBStatus, BackendStatusText(b));
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), b);
}

TEST_F(MenuActions, EntriesWithoutAWindowInThisBuildDoNothingButLog)
{
    // Without the fake windows the entries find nothing to open.
    windows.reset();
    // The debug log is the only trace these entries leave, so it is switched on and sent to a file
    // the test can read.
    SetDebugMode(true);
    CurrentRun().strDebugLogPath = Path(QStringLiteral("debug.txt"));
    for (const char* entry : {"mnuFields", "mnuLogin", "mnuOpenGeneralSettings", "mnuPartFinder", "mnuDxdbsettings"})
        main->MenuClick(QString::fromLatin1(entry));
    // In the table mnuFields, mnuLogin and mnuOpenGeneralSettings hide the main window first. Here
    // it must stay, so the entry has to find out that its window is missing before it hides
    // anything.
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(log.isEmpty());
    QFile debug(Path(QStringLiteral("debug.txt")));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(debug.readAll());
    // The message names the window, not the menu entry.
    EXPECT_TRUE(text.contains(QStringLiteral("'frmPADSFields' is not available"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("'frmDxSettings' is not available")));
}

TEST_F(MenuActions, TheResizeItemRunsTheCompactToggle)
{
    EXPECT_TRUE(main->MenuClick(QStringLiteral("mnuResize")));
    EXPECT_TRUE(main->blnCompact);
    EXPECT_EQ(main->Menu(QStringLiteral("mnuResize")).caption, QStringLiteral("+>>"));
    // MenuClick returns true for the toggle but false for mnuFile, so callers can tell the two
    // cases apart.
    EXPECT_FALSE(main->MenuClick(QStringLiteral("mnuFile")));
}

} // namespace
} // namespace korvane::test
