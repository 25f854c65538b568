#pragma once
// A wait on the user-interface thread that keeps the windows responsive.

namespace korvane {

// Returns after `milliseconds`, processing pending events meanwhile (at least once, also for 0).
void WaitMilliseconds(double milliseconds);

} // namespace korvane
