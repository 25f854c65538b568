// Activation without a command line: latest design, login line, connection, menu state and the
// start-up checks with their gates.

#include "ActivationFixture.h"
#include "MainStandIn.h"

#include "database/Preferences.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "shell/BackEndChoice.h"
#include "shell/StartupChecks.h"

namespace korvane::test {
namespace {

using StartupChecks = ActivationFixture;

TEST_F(StartupChecks, LatestDesignAndLoginLine)
{
    main->Form_Activate();
    EXPECT_FALSE(main->blnLatestProjectVisible);
    // The first activation already names the user and group that the rights step resolved.
    EXPECT_EQ(main->lblLoginstat, QStringLiteral("'") + GetWindowsUserName() + QStringLiteral("' logged in as '") +
                                      GetWindowsUserName() + QStringLiteral("'. Member of 'Default'."));

    ASSERT_TRUE(RunStatement(adoConn(),
                             QStringLiteral("INSERT INTO QX_MG_design_table (DesignFileName, FileDate, ImportDate) "
                                            "VALUES ('old.sch', '2020-01-01T10:00:00', '2020-01-02T10:00:00'), "
                                            "('new.sch', '2021-03-04T05:06:07', '2021-03-05T10:00:00')")));
    main->Form_Activate();
    EXPECT_TRUE(main->blnLatestProjectVisible);
    EXPECT_EQ(main->txbLatestProject, QStringLiteral("new.sch"));
    EXPECT_EQ(main->txbLatestProjectDate,
              QLocale().toString(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)), QLocale::ShortFormat));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(StartupChecks, KeepsTheSharedConnectionOpenOnTheCurrentBackEnd)
{
    // A temporary table lives only as long as its connection.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("CREATE TEMP TABLE marker (x INTEGER)")));
    main->Form_Activate();
    EXPECT_TRUE(RunStatement(adoConn(), QStringLiteral("SELECT * FROM marker")));

    // Moved to another file (a validation elsewhere), it goes back to the current back end.
    const QString other = MakeBackEnd(QStringLiteral("b.mdb"));
    ASSERT_TRUE(SetDBConnACE12(other));
    main->Form_Activate();
    EXPECT_EQ(ConnectedFile(), BackendName(backEnd));
}

// Both connects failing are asked about in one box per activation: OK goes on without a back end
// (no rights box, no start-up check, the status line says so), Cancel ends the run.
TEST_F(StartupChecks, BothConnectsFailingAskOnceAndCancelEndsTheRun)
{
    SaveRegBool(QStringLiteral("Checklibdates"), true); // would show "No Logic..." if reached
    Backend::strCurDBPath = Path(QStringLiteral("gone.mdb"));
    ReleaseSharedConnection();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not establish adodb connection to database '") + Backend::strCurDBPath +
                                    QStringLiteral("'.\r\nClick 'Cancel' to exit."));
    main->Form_Activate();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_EQ(main->lblDBStatus, UnconnectedStatusText(Backend::strCurDBPath));

    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Click 'Cancel' to exit."));
    main->Form_Activate();
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(registry->RunEnded());
}

TEST_F(StartupChecks, AMissingCrosstabThatCannotBeMadeStopsTheChecks)
{
    SaveRegBool(QStringLiteral("Checklibdates"), true); // would show "No Logic..." if reached
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DROP VIEW IF EXISTS qryAttrsCrosstab")));
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE QX_Attributes RENAME TO QX_Attributes_gone")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not create crosstab query for PADS attributes."));
    main->Form_Activate();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Query missing from BE..."));
}

// The transactions the server rolled back in the current back end's database, each statement that
// failed outside a transaction among them (an error in the server's log); -1 on a file. The count
// of this connection is handed to the server's statistics before it is read.
qint64 ServerRollbacks()
{
    if (EngineOf(adoConn()) != BackendEngine::PostgreSql)
        return -1;
    EXPECT_TRUE(RunStatement(adoConn(), QStringLiteral("SELECT pg_stat_force_next_flush()")));
    return QueryScalar(adoConn(), QStringLiteral("SELECT xact_rollback FROM pg_stat_database WHERE datname = current_database()"))
        .toLongLong();
}

// A back end without the crosstab (a fresh one) gets it at the first start, and no statement of
// that check fails: a server logs no error for it.
TEST_F(StartupChecks, AMissingCrosstabIsMadeWithoutAFailedStatement)
{
    main->Form_Activate();
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DROP VIEW IF EXISTS qryAttrsCrosstab")));
    ASSERT_EQ(SchemaObjectType(adoConn(), QStringLiteral("qryAttrsCrosstab")), QString());
    const qint64 before = ServerRollbacks();
    main->Form_Activate();
    EXPECT_EQ(ServerRollbacks(), before) << "a statement failed on the server";
    EXPECT_EQ(SchemaObjectType(adoConn(), QStringLiteral("qryAttrsCrosstab")), QStringLiteral("view"));
    EXPECT_EQ(boxes.Count(), 0);
    // Held and opening, it is left as it is.
    main->Form_Activate();
    EXPECT_EQ(ServerRollbacks(), before);
    EXPECT_EQ(SchemaObjectType(adoConn(), QStringLiteral("qryAttrsCrosstab")), QStringLiteral("view"));
}

TEST_F(StartupChecks, AtonLibraryDateCheckRunsOnlyForExactlyOne)
{
    atonServices.dateOK = false;
    atonServices.reason = QStringLiteral("Aton Library file date changed.");
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibStartupCheck"), QStringLiteral("1 ")));
    main->Form_Activate();
    EXPECT_TRUE(log.isEmpty());

    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibStartupCheck"), QStringLiteral("1")));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Aton Library file date changed. (message from startup checks). Click "
                                               "Yes to open the Aton Doc dialog or No to pass."));
    main->Form_Activate();
    EXPECT_EQ(log, QStringList{QStringLiteral("CheckAtonLibFileDate")});

    log.clear();
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Click Yes to open the Aton Doc dialog"));
    main->Form_Activate();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Aton Lib update request"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("CheckAtonLibFileDate"), QStringLiteral("frmAtonDoc shown")}));
}

TEST_F(StartupChecks, PathsCheckShowsTheWindowWithCloseDisabledUntilIgnored)
{
    SaveRegBool(QStringLiteral("TrackLibPaths"), true);
    libs.settings.loadChecksAnswer = false;
    main->Form_Activate();
    EXPECT_EQ(libs.settings.setINis, 1);
    EXPECT_EQ(libs.settings.loadChecksCalls, QStringList{QStringLiteral("Main, activate|True")});
    EXPECT_EQ(libs.settings.caller, main);
    EXPECT_TRUE(libs.settings.bShowFromDB);
    EXPECT_TRUE(libs.settings.optDB);
    EXPECT_FALSE(libs.settings.cmdCloseEnabled);
    EXPECT_EQ(libs.settings.shown, 1);

    // "Ignore and close".
    CurrentRun().blnIgnoreLibPathCheck = true;
    main->Form_Activate();
    EXPECT_EQ(libs.settings.loadChecksCalls.size(), 1);
    EXPECT_EQ(libs.settings.shown, 1);
}

TEST_F(StartupChecks, DatesCheckWithLogicClosedSaysSoAtEachActivation)
{
    SaveRegBool(QStringLiteral("Checklibdates"), true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Automatic db update setting selected but Logic not running. DB update skipped."));
    main->Form_Activate();
    EXPECT_EQ(boxes.Pending(), 0);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Logic not running"));
    main->Form_Activate();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic..."));

    // With the paths tracked and not agreeing, the dates are not checked.
    SaveRegBool(QStringLiteral("TrackLibPaths"), true);
    libs.settings.loadChecksAnswer = false;
    main->Form_Activate();
}

TEST_F(StartupChecks, DatesCheckWithLogicRunningComparesShowsAndUpdates)
{
    SaveRegBool(QStringLiteral("Checklibdates"), true);
    SaveRegSetting(QStringLiteral("AutoupdateLibDB"), QStringLiteral("-1"));
    pads.logic = PadsAppInfo{QStringLiteral("/opt/pads/powerlogic"), QStringLiteral("/designs/a.sch")};
    FakeTarget* libLoad = windows->Load(QStringLiteral("frmLibLoad"));
    libLoad->onUpdX = [] {
        CurrentRun().blnLibsChanged = true;
        CurrentRun().blnPadsSessionLibs = true;
    };
    main->Form_Activate();
    EXPECT_EQ(log, (QStringList{QStringLiteral("frmLibLoad updX(F,T,F)"), QStringLiteral("frmLibLoad shown caller"),
                                QStringLiteral("frmLibLoad UpdateChangedLibs caller")}));
    EXPECT_EQ(main->txbLogicStatus, QStringLiteral("/designs/a.sch")); // the PADS status was refreshed

    // Closed once by the user: compared, not shown again.
    log.clear();
    libLoad->Hide();
    log.clear();
    CurrentRun().blnLibLoadClosed = true;
    main->Form_Activate();
    EXPECT_EQ(log, QStringList{QStringLiteral("frmLibLoad updX(F,T,F) caller")});

    // Without the automatic update setting exactly "-1" nothing is updated.
    CurrentRun().blnLibLoadClosed = false;
    SaveRegSetting(QStringLiteral("AutoupdateLibDB"), QStringLiteral("1"));
    log.clear();
    main->Form_Activate();
    EXPECT_EQ(log, (QStringList{QStringLiteral("frmLibLoad updX(F,T,F) caller"), QStringLiteral("frmLibLoad shown caller")}));
}

TEST_F(StartupChecks, ARunTimeFailureEndsTheActivationWithItsBox)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibStartupCheck"), QStringLiteral("1")));
    atonServices.throwOnCheck = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 0 broker gone, activating form 'Main'."));
    main->Form_Activate();
    EXPECT_EQ(boxes.Pending(), 0);
}

// The checks on their own, over a stand-in for the main window, on a back end brought up to date.
using StartupChecksAlone = MainStandInFixture;

TEST_F(StartupChecksAlone, CountsComeFirstAndThePadsStatusFollowsTheLibraryComparison)
{
    SaveRegBool(QStringLiteral("Checklibdates"), true);
    pads.logic = PadsAppInfo{QStringLiteral("/opt/pads/powerlogic"), QStringLiteral("/designs/a.sch")};
    RunStartupChecks(stand, stand, Links());
    EXPECT_EQ(log, (QStringList{QStringLiteral("Main UpdDBstatus(formActivate)"),
                                QStringLiteral("frmLibLoad updX(F,T,F)"), QStringLiteral("Main UpdPADSstatus")}));
    EXPECT_EQ(windows->Made(QStringLiteral("frmLibLoad"))->frmCaller, nullptr) << "nothing changed: not shown";
}

TEST_F(StartupChecksAlone, WithoutLibraryManagementTrackedPathsHoldTheDatesCheckBack)
{
    SaveRegBool(QStringLiteral("Checklibdates"), true);
    const struct {
        bool track;
        bool noLogicBox;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        SaveRegBool(QStringLiteral("TrackLibPaths"), c.track);
        const int before = boxes.Count();
        if (c.noLogicBox)
            boxes.Expect(MsgAnswer::OK, QStringLiteral("Logic not running"));
        RunStartupChecks(stand, stand, ShellLinks{});
        EXPECT_EQ(boxes.Count() - before, c.noLogicBox ? 1 : 0) << "track " << c.track;
        EXPECT_EQ(CurrentRun().blnTrackLibPaths, c.track);
    }
}

TEST_F(StartupChecksAlone, WithoutAtonServicesTheLibraryDateCheckHasNothingToSay)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibStartupCheck"), QStringLiteral("1")));
    atonServices.dateOK = false;
    RunStartupChecks(stand, stand, ShellLinks{&libs, &browser, &aton, nullptr});
    EXPECT_EQ(log, QStringList{QStringLiteral("Main UpdDBstatus(formActivate)")});
}

} // namespace
} // namespace korvane::test
