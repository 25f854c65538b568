#pragma once
// The state of design verification that lives for the whole run: the result set of the last
// attribute verification. A full run replaces it, a one-part run merges into it, the substitute
// check appends to it; the attribute window, Update Selected and the Excel report read it. It is
// state, not a service: the test main resets it with the other run state before every test.

#include "verify/engine/CompareRecords.h"

namespace korvane {

struct VerifyRunState {
    CompareResultSet VerifyResults;
};

// The verification state of this run.
VerifyRunState& VerifyRun();

} // namespace korvane
