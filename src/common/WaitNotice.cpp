/*
 * Both functions work directly on the bundle's pointer, and neither deletes the notice it hands
 * back.
 */
#include "common/WaitNotice.h"

#include "common/Services.h"

namespace korvane {

IWaitNotice* WaitNotice() { return AppServices().waitNotice; }

IWaitNotice* SetWaitNotice(IWaitNotice* service)
{
    IWaitNotice* old = AppServices().waitNotice;
    AppServices().waitNotice = service;
    return old;
}

} // namespace korvane
