#include "support/RunStateReset.h"

#include "common/RunState.h"
#include "database/Backend.h"
#include "pads/PadsSessions.h"

namespace korvane::test {

void ResetRunState()
{
    CurrentRun() = RunState{};
    PadsRun() = PadsRunState{};
    Backend::strCurDBPath.clear();
    Backend::strDBStatus.clear();
}

void RunStateReset::OnTestStart(const ::testing::TestInfo&) { ResetRunState(); }

void RunStateReset::OnTestEnd(const ::testing::TestInfo&) { ResetRunState(); }

} // namespace korvane::test
