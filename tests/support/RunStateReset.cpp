/*
 * Assigns newly constructed state over the run-wide objects and clears the back end's path and
 * status. The listener does so on both sides of each test, so nothing set during one reaches the
 * next.
 */
#include "support/RunStateReset.h"

#include "common/RunState.h"
#include "database/Backend.h"
#include "pads/PadsSessions.h"
#include "reports/ReportRunState.h"
#include "verify/engine/VerifyRunState.h"

namespace korvane::test {

void ResetRunState()
{
    CurrentRun() = RunState{};
    PadsRun() = PadsRunState{};
    VerifyRun() = VerifyRunState{};
    ReportRun() = ReportRunState{};
    EditReportDef() = ReportDefRec{};
    Backend::strCurDBPath.clear();
    Backend::strDBStatus.clear();
}

void RunStateReset::OnTestStart(const ::testing::TestInfo&) { ResetRunState(); }

void RunStateReset::OnTestEnd(const ::testing::TestInfo&) { ResetRunState(); }

} // namespace korvane::test
