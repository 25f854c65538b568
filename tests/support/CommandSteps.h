#pragma once
// The end of a command, for tests that play commands without the program's event loop: what the
// loop does once the handler of an event has returned (common/CommandEnd.h), then what it would
// find queued.

#include <QCoreApplication>
#include <QEvent>

namespace korvane::test {

inline void EndTheCommand()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace korvane::test
