#pragma once
// The PADS module's tests drive the simulated applications as the user's hand in PADS does: every
// write of this test program goes into whatever design is open, as padssim's do. A test of the
// rule that each write names its design holds an OpenDesignWritesPaused while it runs.

namespace korvane::test {

class OpenDesignWritesPaused {
public:
    OpenDesignWritesPaused();
    ~OpenDesignWritesPaused();
    OpenDesignWritesPaused(const OpenDesignWritesPaused&) = delete;
    OpenDesignWritesPaused& operator=(const OpenDesignWritesPaused&) = delete;
};

} // namespace korvane::test
