#pragma once
// Attaching to a running PADS Logic or PADS Layout session. The calls never start PADS and never
// show a message: they answer false when no session of that application is open.

#include <QString>

namespace korvane {

// What the callers read of an attached application.
struct PadsAppInfo {
    QString FullName;               // the application's program file, with its folder
    QString ActiveDocumentFullName; // the open design's file, "" when none is open
};

class IPadsAttach {
public:
    virtual ~IPadsAttach() = default;
    // PADS Logic: the typed and the late-bound attach answer alike.
    virtual bool GetLogicApp(PadsAppInfo& app) = 0;
    virtual bool GetLogicAppObject(PadsAppInfo& app) = 0;
    // PADS Layout.
    virtual bool GetLayoutApp(PadsAppInfo& app) = 0;
    virtual bool GetLayoutAppObject(PadsAppInfo& app) = 0;
};

namespace detail {
inline IPadsAttach* g_padsAttach = nullptr;
}

// The session service in force; nullptr when none is installed, which reads as no PADS running.
inline IPadsAttach* PadsAttach() { return detail::g_padsAttach; }

// Installs the service and returns the one it replaces; nullptr removes it.
inline IPadsAttach* SetPadsAttach(IPadsAttach* service)
{
    IPadsAttach* old = detail::g_padsAttach;
    detail::g_padsAttach = service;
    return old;
}

inline bool GetLogicApp(PadsAppInfo& app) { return PadsAttach() && PadsAttach()->GetLogicApp(app); }
inline bool GetLogicAppObject(PadsAppInfo& app) { return PadsAttach() && PadsAttach()->GetLogicAppObject(app); }
inline bool GetLayoutApp(PadsAppInfo& app) { return PadsAttach() && PadsAttach()->GetLayoutApp(app); }
inline bool GetLayoutAppObject(PadsAppInfo& app) { return PadsAttach() && PadsAttach()->GetLayoutAppObject(app); }

} // namespace korvane
