/*
 * Keeps one service bundle per process; nested scopes must end in reverse order to restore it.
 */
#include "common/Services.h"

namespace korvane {

Services& AppServices()
{
    static Services services;
    return services;
}

ScopedServices::ScopedServices(const Services& services) : m_previous(AppServices())
{
    AppServices() = services;
}

ScopedServices::~ScopedServices() { AppServices() = m_previous; }

} // namespace korvane
