/*
 * Runs the main window's startup checks in a fixed order: the attributes crosstab query, the
 * database status, the Aton library date, the library paths and the library dates. A crosstab that
 * can be neither opened nor created ends the run; the later checks return quietly when their
 * setting is off or their service is absent. The path check comes before the date check, which
 * relies on the tracking flag it stores in the run state and on its result.
 */
#include "shell/StartupChecks.h"

#include "aton/workflows/AtonDocOpen.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "database/RecordsetHelpers.h"
#include "database/SavedQueries.h"
#include "database/SqlHelpers.h"
#include "library/manage/LibLoadOpen.h"
#include "library/manage/LibManageServices.h"
#include "pads/PadsSessions.h"
#include "shell/ShellLinks.h"
#include "shell/TargetWindows.h"

namespace korvane {

namespace {

void CheckAtonLibraryDate(IAtonServices* aton)
{
    if (GetPrefValue(QStringLiteral("AtonLibStartupCheck")) != QLatin1String("1"))
        return;
    // CheckAtonLibFileDate supplies `reason` when it returns false, and that text opens the
    // question. Without Aton services there is nothing to ask.
    QString reason;
    if (!aton || aton->CheckAtonLibFileDate(reason))
        return;
    const MsgAnswer answer = MsgBox(reason + QStringLiteral(" (message from startup checks). Click Yes to open the "
                                                            "Aton Doc dialog or No to pass."),
                                    MsgButtons::YesNo, QStringLiteral("Aton Lib update request"));
    if (answer == MsgAnswer::Yes) {
        if (Form* doc = TargetWindow(QStringLiteral("frmAtonDoc")))
            doc->Show();
    }
}

// The library-paths window, shown with its Close button disabled while the paths disagree.
void CheckLibraryPaths(Form& main, frmLibSettingsApi* paths)
{
    RunState& run = CurrentRun();
    // Stored before the early return, since CheckLibraryDates reads this flag even when the path
    // check itself is skipped.
    run.blnTrackLibPaths = GetRegBool(QStringLiteral("TrackLibPaths"));
    if (!run.blnTrackLibPaths || run.blnIgnoreLibPathCheck || !paths)
        return;
    // The caller and source options are set before LoadChecks runs, and blnLibPathsOK is read only
    // after it.
    paths->SetFrmCaller(&main);
    paths->bShowFromDB = true;
    paths->optDB = true;
    paths->SetINis();
    paths->LoadChecks(true, QStringLiteral("Main, activate"), true);
    if (!paths->blnLibPathsOK) {
        paths->cmdCloseEnabled = false;
        paths->Show();
    }
}

void CheckLibraryDates(Form& main, MainWindowApi& mainApi, bool pathsOK)
{
    RunState& run = CurrentRun();
    run.blnChecklibdates = GetRegBool(QStringLiteral("Checklibdates"));
    // With path tracking on, dates are checked only if the paths agree; with it off, `pathsOK` is
    // ignored. A missing paths window counts as not agreeing.
    if (!run.blnChecklibdates || (run.blnTrackLibPaths && !pathsOK))
        return;
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic)) {
        MsgBox(QStringLiteral("Automatic db update setting selected but Logic not running. DB update skipped."),
               MsgButtons::OK, QStringLiteral("No Logic..."));
        return;
    }
    Form* libLoad = TargetWindow(QStringLiteral("frmLibLoad"));
    // The cast yields null both for a missing window and for one without this interface, so one
    // test covers both.
    auto* api = dynamic_cast<frmLibLoadApi*>(libLoad);
    if (!api)
        return;
    api->updX(false, true, false);
    mainApi.UpdPADSstatus();
    // The change flag is read after updX. The window is shown first, and the automatic update
    // starts only if the setting is exactly "-1" and blnPadsSessionLibs is set.
    if (run.blnLibsChanged && !run.blnLibLoadClosed) {
        libLoad->frmCaller = &main;
        libLoad->Show();
        if (GetRegSetting(QStringLiteral("AutoupdateLibDB")) == QLatin1String("-1") && run.blnPadsSessionLibs)
            api->UpdateChangedLibs();
    }
}

} // namespace

void RunStartupChecks(Form& main, MainWindowApi& mainApi, const ShellLinks& links)
{
    // Looked up in the catalogue first: a fresh back end has no crosstab yet, and a server logs a
    // query of a relation it does not hold as an error.
    const QString crosstab = QStringLiteral("qryAttrsCrosstab");
    const bool held = !SchemaObjectType(adoConn(), crosstab).isEmpty();
    // A query that is held and opens is kept; one that is absent or does not open is created anew.
    // TestOpenSql is not reached for an absent query.
    if ((!held || !TestOpenSql(crosstab)) && !AddAttrsCrosstabQuery()) {
        MsgBox(QStringLiteral("Could not create crosstab query for PADS attributes. Make sure that you have exclusive "
                              "access to the backend database and retry."),
               MsgButtons::OK, QStringLiteral("Query missing from BE..."));
        return;
    }
    mainApi.UpdDBstatus(QStringLiteral("formActivate"));
    CheckAtonLibraryDate(links.aton);
    frmLibSettingsApi* paths = links.libManage ? links.libManage->frmLibSettings() : nullptr;
    CheckLibraryPaths(main, paths);
    // blnLibPathsOK is read here, after CheckLibraryPaths has returned, so the date check gets the
    // current result; reading it earlier would pass on an old one.
    CheckLibraryDates(main, mainApi, paths && paths->blnLibPathsOK);
}

} // namespace korvane
