#include "common/DayCount.h"

#include <cmath>

namespace korvane {

namespace {
constexpr qint64 kSecondsPerDay = 86400;
// The range of the old date type: 1 January 100 to 31 December 9999.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.0;

QDate Epoch() { return QDate(1899, 12, 30); }
} // namespace

QDateTime DateTimeFromDayCount(double days)
{
    if (!std::isfinite(days) || days < kFirstDay || days >= kLastDay + 1.0)
        return QDateTime();
    const double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * kSecondsPerDay);
    QDate date = Epoch().addDays(static_cast<qint64>(whole));
    if (seconds >= kSecondsPerDay) {
        // The time of day is the positive fraction for either sign, so a fraction a hair below 1
        // rounds up into the following midnight.
        date = date.addDays(1);
        seconds = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(seconds * 1000)));
}

double DayCountFromDateTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return 0.0;
    const QDateTime local = moment.toLocalTime();
    const qint64 day = Epoch().daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / (kSecondsPerDay * 1000.0);
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

} // namespace korvane
