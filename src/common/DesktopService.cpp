#include "common/DesktopService.h"

#include "common/Services.h"

namespace korvane {

IDesktopService* DesktopService() { return AppServices().desktop; }

IDesktopService* SetDesktopService(IDesktopService* service)
{
    IDesktopService* old = AppServices().desktop;
    AppServices().desktop = service;
    return old;
}

} // namespace korvane
