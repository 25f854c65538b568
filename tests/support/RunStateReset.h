#pragma once
// What every test starts from: the run-wide state of the program (the run's flags and paths, the
// PADS state, the results of the last design verification, the current back end's path and
// status) as a fresh run has it. The test main installs it once; no test resets that state by
// hand.

#include <gtest/gtest.h>

namespace korvane::test {

// Puts that state back as a fresh run has it; also for a test that runs its set-up again per row.
void ResetRunState();

class RunStateReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;
};

} // namespace korvane::test
