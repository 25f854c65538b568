// The test command runs a test that checks a server where it can check it: a test that finds its
// back end a file, or no test server named, is failed when its name keeps it out of both passes on
// the server (support/ServerPasses.h).

#include "database/SqlDialect.h"

#include "support/ServerPasses.h"
#include "support/TempBackend.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace korvane {
namespace {

// Named for the first pass, where the back ends are files: its server check never meets a server.
TEST(TestPasses, AServerCheckOfATestNamedForTheFirstPassIsFailedOnAFile)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    if (EngineOf(backend.Db()) == BackendEngine::PostgreSql)
        GTEST_SKIP() << "the back ends of this run are on the server";
    EXPECT_NONFATAL_FAILURE(test::CurrentBackEndOnServer(), "never runs it on one: its name holds \"Server\"");
}

// Left out of the second pass by its name, and not named for the first.
TEST(TestPasses, ATestThatNeedsAPostgreSqlClusterYetIsNamedOnAFileBackEndIsFailed)
{
    EXPECT_NONFATAL_FAILURE(test::ExpectAPassOnTheTestServer(), "never runs it with one: its name holds \"OnAFileBackEnd\"");
}

// The second pass takes a test of a listed module whose name holds neither word.
TEST(TestPasses, ATestOfAListedModuleNamedForTheSecondPassIsLetBe)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    test::CurrentBackEndOnServer();
    test::ExpectAPassOnTheTestServer();
}

} // namespace
} // namespace korvane
