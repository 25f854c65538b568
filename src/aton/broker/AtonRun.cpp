/*
 * Manages the shared broker client through a guarded pointer; a replacement releases the old
 * client before the new one is made.
 */
#include "aton/broker/AtonRun.h"

#include "aton/broker/krvAtonsvr.h"

namespace korvane {

AtonRun::AtonRun(const Services& services)
    : m_services(services)
{
}

AtonRun::~AtonRun() { ReleaseAtonClient(); }

krvAtonsvr* AtonRun::NewAtonClient()
{
    ReleaseAtonClient();
    m_client = new krvAtonsvr(*this, m_services);
    return m_client.data();
}

void AtonRun::ReleaseAtonClient()
{
    // The member is cleared before the release, so code that runs during the release already finds
    // no shared client.
    krvAtonsvr* client = m_client.data();
    m_client = nullptr;
    krvAtonsvr::Release(client);
}

krvAtonsvr* AtonRun::EnsureAtonClient()
{
    return IsAtonClientAlive() ? m_client.data() : NewAtonClient();
}

krvAtonsvr* AtonRun::NewPrivateClient() { return new krvAtonsvr(*this, m_services); }

void AtonRun::RegisterAnswerHandler(const QString& kind, AtonAnswerHandler handler)
{
    m_handlers.insert(kind, std::move(handler));
}

} // namespace korvane
