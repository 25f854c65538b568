/*
 * Supplies the current moment and the waits, asking the service bundle's clock first. Without one,
 * a static moment answers for the time, and its null state stands for the running system clock.
 */
#include "common/Clock.h"

#include "common/Services.h"
#include "common/Wait.h"

namespace korvane {

namespace {
// Only the user-interface thread reads the clock, so a plain value is enough.
QDateTime& FixedMoment()
{
    static QDateTime moment;
    return moment;
}
} // namespace

void IClock::Wait(int milliseconds)
{
    WaitMilliseconds(milliseconds);
}

void Wait(int milliseconds)
{
    if (IClock* clock = AppServices().clock)
        clock->Wait(milliseconds);
    else
        WaitMilliseconds(milliseconds);
}

QDateTime Now()
{
    if (IClock* clock = AppServices().clock)
        return clock->Now();
    const QDateTime& fixed = FixedMoment();
    return fixed.isNull() ? QDateTime::currentDateTime() : fixed;
}

void SetNow(const QDateTime& moment)
{
    FixedMoment() = moment.isNull() ? QDateTime() : moment.toLocalTime();
}

// Saves the held moment before the body replaces it, so nested scopes restore the outer one.
ScopedNow::ScopedNow(const QDateTime& moment) : m_previous(FixedMoment())
{
    SetNow(moment);
}

ScopedNow::~ScopedNow()
{
    FixedMoment() = m_previous;
}

} // namespace korvane
