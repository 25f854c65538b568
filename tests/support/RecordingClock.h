#pragma once
// A clock double: it tells the system's time (or a moment the test sets) and records every wait
// instead of waiting, so a test sees that a 400 ms pause was asked for without spending it. Puts
// itself into the run's service bundle for its lifetime.

#include "common/Clock.h"
#include "common/Services.h"

#include <QList>

#include <functional>

namespace korvane::test {

class RecordingClock : public IClock {
public:
    RecordingClock() : m_previous(AppServices().clock) { AppServices().clock = this; }
    ~RecordingClock() override { AppServices().clock = m_previous; }
    RecordingClock(const RecordingClock&) = delete;
    RecordingClock& operator=(const RecordingClock&) = delete;

    QDateTime moment; // null: the system's time
    QDateTime Now() override { return moment.isNull() ? QDateTime::currentDateTime() : moment; }
    void Wait(int milliseconds) override
    {
        waits << milliseconds;
        if (onWait)
            onWait(milliseconds);
    }

    QList<int> waits; // every wait asked for, in order
    std::function<void(int)> onWait; // runs at each wait (what the test looks at meanwhile)

private:
    IClock* m_previous = nullptr;
};

} // namespace korvane::test
