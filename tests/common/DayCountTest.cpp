/*
 * Checks the conversion between a day count held as a double and a QDateTime, in both directions.
 * Day 0 is 30 December 1899; the whole part moves by days and the fraction adds the time of day.
 * Known pairs come first, then rounding to the second, then input that has no date.
 */
#include "common/DayCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvane;

namespace {
QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
} // namespace

TEST(DayCount, MapsDayCountsToMomentsBothWays)
{
    struct Case {
        double days;
        QDateTime moment;
    };
    // -1.25 shows the sign rule: the whole part goes back one day to 29 December, and the fraction
    // still runs forward from midnight, giving 06:00.
    const Case cases[] = {
        {0.0, At(1899, 12, 30)},
        {1.0, At(1899, 12, 31)},
        {-1.25, At(1899, 12, 29, 6)},
        {-1.0, At(1899, 12, 29)},
        {0.25, At(1899, 12, 30, 6)},
        {2.5, At(1900, 1, 1, 12)},
        {44300.0 + (5 * 3600 + 57 * 60 + 4) / 86400.0, At(2021, 4, 14, 5, 57, 4)},
        {-657434.0, At(100, 1, 1)},
        {2958465.0 + 86399.0 / 86400.0, At(9999, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeFromDayCount(c.days), c.moment) << c.days;
        EXPECT_NEAR(DayCountFromDateTime(c.moment), c.days, 1e-9) << c.moment.toString(Qt::ISODate).toStdString();
    }
}

TEST(DayCount, RoundsTheTimeToTheSecond)
{
    // A count read back from storage is rarely exact: 05:57:04 is a repeating fraction.
    EXPECT_EQ(DateTimeFromDayCount(44300.248 - 1e-10), DateTimeFromDayCount(44300.248));
    EXPECT_EQ(DateTimeFromDayCount(1.0 - 1e-9), At(1899, 12, 31));
    // The count is -1.999999999. Day -1 is 29 December, and the fraction rounds up to a full 24
    // hours, so the date has to carry to the 30th.
    EXPECT_EQ(DateTimeFromDayCount(-1.0 - (1.0 - 1e-9)), At(1899, 12, 30));
    EXPECT_EQ(DateTimeFromDayCount(-0.5), At(1899, 12, 30, 12));
}

TEST(DayCount, NoDateAndCountsOutsideTheRange)
{
    EXPECT_EQ(DayCountFromDateTime(QDateTime()), 0.0);
    EXPECT_TRUE(DateTimeFromDayCount(std::numeric_limits<double>::quiet_NaN()).isNull());
    EXPECT_TRUE(DateTimeFromDayCount(std::numeric_limits<double>::infinity()).isNull());
    // One day before the smallest count in the table above; the next check is the day after the
    // largest.
    EXPECT_TRUE(DateTimeFromDayCount(-657435.0).isNull());
    EXPECT_TRUE(DateTimeFromDayCount(2958466.0).isNull());
}
