#pragma once
// The round trips a command makes to a server back end, counted by a relay (DelayingRelay, adding
// nothing) that the current back end is reached through while the command runs. A test that holds
// a command to few round trips runs it at two sizes of its rows and compares the counts: on a
// server a statement per row would make them grow with the rows, a statement per chunk does not.

#include "database/Backend.h"
#include "database/ServerAddress.h"
#include "database/SqlDialect.h"
#include "support/DelayingRelay.h"
#include "support/ServerPasses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace korvane::test {

// The round trips `run` makes with the current back end reached through a counting relay; the
// current back end is the direct one again afterwards. -1 when the current back end is no
// server's or the relay could not be set up (a failure of the test then).
inline long long RoundTripsOf(const std::function<void()>& run)
{
    const QString direct = Backend::strCurDBPath;
    ServerAddress server;
    if (!CurrentBackEndOnServer() || !ParseServerAddress(direct, server)) {
        ADD_FAILURE() << "round trips are counted on a server back end";
        return -1;
    }
    DelayingRelay relay(server.host, server.port > 0 ? server.port : 5432, std::chrono::microseconds(0));
    if (relay.Port() == 0 || !SetCurrentBackEnd(relay.AddressThrough(direct))) {
        ADD_FAILURE() << "the relay could not be set up";
        return -1;
    }
    const long long before = relay.RoundTrips();
    run();
    const long long roundTrips = relay.RoundTrips() - before;
    EXPECT_TRUE(SetCurrentBackEnd(direct));
    return roundTrips;
}

} // namespace korvane::test
