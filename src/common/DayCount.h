#pragma once
// The day count of the old Windows date type (days since 30 December 1899, the time of day as the
// fraction) and its translation to and from QDateTime. Stored values and files of the old system
// carry such counts; everything else in Korvane works with QDateTime in local time.

#include <QDateTime>

namespace korvane {

// 0 is 30 December 1899 00:00. A negative count puts the day before that date and the time of day
// in the fraction as a positive part: -1.25 is 29 December 1899 06:00. The time is rounded to the
// second. A count that is not a number or lies outside the years 100 to 9999 gives a null value.
QDateTime DateTimeFromDayCount(double days);

// The reverse of DateTimeFromDayCount, by the wall-clock date and time; a null or invalid value
// gives 0, the old system's "no date".
double DayCountFromDateTime(const QDateTime& moment);

} // namespace korvane
