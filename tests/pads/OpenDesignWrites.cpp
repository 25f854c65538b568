/*
 * Keeps one UsersHand alive for the test run by way of a gtest global environment, and lets a
 * scoped OpenDesignWritesPaused take it away and put a new one in its place. Both sides reach it
 * through Writes().
 */
#include "OpenDesignWrites.h"

#include "support/UsersHand.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane::test {

namespace {

std::unique_ptr<UsersHand>& Writes()
{
    static std::unique_ptr<UsersHand> writes;
    return writes;
}

class AnyOpenDesignEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Writes() = std::make_unique<UsersHand>(); }
    void TearDown() override { Writes().reset(); }
};

// Registered during static initialisation, before the tests run; gtest owns the environment and
// deletes it.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new AnyOpenDesignEnvironment);

} // namespace

OpenDesignWritesPaused::OpenDesignWritesPaused() { Writes().reset(); }

// Pauses do not nest: the end of an inner one makes a new hand while the outer one still stands.
OpenDesignWritesPaused::~OpenDesignWritesPaused() { Writes() = std::make_unique<UsersHand>(); }

} // namespace korvane::test
