#pragma once
// "Open with the default program": reports, load lists and saved workbooks are handed to the
// viewer that the desktop associates with them. Views install the Qt implementation; tests install
// a recording double, so that no test starts a viewer.

#include <QString>

namespace korvane {

class IDesktopService {
public:
    virtual ~IDesktopService() = default;
    // Opens the file (or folder) at the local path; false when the desktop refused it.
    virtual bool OpenWithDefaultProgram(const QString& path) = 0;
};

namespace detail {
inline IDesktopService* g_desktopService = nullptr;
}

// The service in force; nullptr when none is installed, in which case nothing is opened.
inline IDesktopService* DesktopService() { return detail::g_desktopService; }

// Installs the service and returns the one it replaces; nullptr removes it.
inline IDesktopService* SetDesktopService(IDesktopService* service)
{
    IDesktopService* old = detail::g_desktopService;
    detail::g_desktopService = service;
    return old;
}

} // namespace korvane
