#pragma once
// A test's own edit of a design open in the simulated PADS, made as the user's hand in PADS makes
// it (padssim does the same): while one lives, writes go into whatever design is open. The
// commands under test still name their own designs, which count over it.

#include "pads/PadsSessions.h"

namespace korvane::test {

struct UsersHand {
    DesignWrites logic = DesignWrites::AnyOpenDesign(PadsDesignApp::Logic);
    DesignWrites layout = DesignWrites::AnyOpenDesign(PadsDesignApp::Layout);
};

// One edit made by the test's hand: ByHand([&] { return attributes->Add(name, value); }).
template <class Edit>
auto ByHand(Edit&& edit)
{
    const UsersHand hand;
    return edit();
}

} // namespace korvane::test
