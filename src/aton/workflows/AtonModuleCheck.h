#pragma once
// What the shell asks of the Aton workflows at start-up: whether the separate Aton interface
// module is configured and present.

namespace korvane {

class IAtonModuleCheck {
public:
    virtual ~IAtonModuleCheck() = default;
    // True when the Aton interface module's path is set and names an existing file. No message.
    virtual bool IsAtonModulePathOK() = 0;
};

} // namespace korvane
