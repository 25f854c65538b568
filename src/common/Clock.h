#pragma once
// The one clock of the system. Everything that stamps or measures the current moment reads it
// here, so that a test can stand the clock still at a moment of its choosing.

#include <QDateTime>

namespace korvane {

// A clock the service bundle may carry in place of the system's.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() = 0;
    // Waits `milliseconds` while the windows stay responsive (common/Wait.h); a test's clock
    // records the wait and returns at once.
    virtual void Wait(int milliseconds);
};

// The current local date and time: the bundle's clock when it has one, else the moment a test
// has set, else the system clock.
QDateTime Now();

// Waits through the bundle's clock when it has one, else for real.
void Wait(int milliseconds);

// Stands the clock still at `moment` (local time); a null value lets it run with the system clock
// again.
void SetNow(const QDateTime& moment);

// Holds the clock at one moment for its lifetime and lets it run again when it goes.
class ScopedNow {
public:
    explicit ScopedNow(const QDateTime& moment);
    ~ScopedNow();
    ScopedNow(const ScopedNow&) = delete;
    ScopedNow& operator=(const ScopedNow&) = delete;

private:
    QDateTime m_previous;
};

} // namespace korvane
