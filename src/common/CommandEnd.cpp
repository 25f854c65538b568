#include "common/CommandEnd.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <utility>

namespace korvane {

namespace {

// Qt deletes an object given to deleteLater() once control is back in the event loop from which
// deleteLater() was called; not in an event loop entered and left on the way, nor in a
// processEvents() of the code that called it. Its end is the command's.
class CommandEndMarker : public QObject {
public:
    explicit CommandEndMarker(std::function<void()> whenDone) : m_whenDone(std::move(whenDone)) {}
    ~CommandEndMarker() override
    {
        if (m_whenDone)
            m_whenDone();
    }

private:
    std::function<void()> m_whenDone;
};

} // namespace

void AtEndOfCommand(std::function<void()> whenDone)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() != app->thread()) {
        QTimer::singleShot(0, app, std::move(whenDone));
        return;
    }
    (new CommandEndMarker(std::move(whenDone)))->deleteLater();
}

int CommandDepth()
{
    return QThread::currentThread()->loopLevel();
}

} // namespace korvane
