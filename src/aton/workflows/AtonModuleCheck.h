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

namespace detail {
inline IAtonModuleCheck* g_atonModuleCheck = nullptr;
}

// nullptr when none is installed, which reads as no Aton module.
inline IAtonModuleCheck* AtonModuleCheck() { return detail::g_atonModuleCheck; }
inline IAtonModuleCheck* SetAtonModuleCheck(IAtonModuleCheck* check)
{
    IAtonModuleCheck* old = detail::g_atonModuleCheck;
    detail::g_atonModuleCheck = check;
    return old;
}

inline bool IsAtonModulePathOK() { return AtonModuleCheck() && AtonModuleCheck()->IsAtonModulePathOK(); }

} // namespace korvane
