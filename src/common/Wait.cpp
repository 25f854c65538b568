#include "common/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace korvane {

void WaitMilliseconds(double milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double left = milliseconds - double(timer.elapsed());
        if (left <= 0)
            return;
        // A short sleep between rounds keeps the wait from spinning a core.
        QThread::msleep(static_cast<unsigned long>(qMin(left, 5.0)));
    }
}

} // namespace korvane
