#pragma once
// Number-format codes, the text a cell shows, and the serial day numbers dates are stored as.

#include <QDateTime>
#include <QString>

namespace korvane::workbook {

constexpr int kFirstCustomFormatId = 164;

// The code of a built-in format id; empty for ids that have none. Id 14 gives the locale's
// short date written as a format code.
QString BuiltinFormatCode(int id);
// The built-in id whose code is exactly `code` (14 excluded: it follows the locale); -1 if none.
int BuiltinFormatId(const QString& code);

// True when the format shows a date or a time: a "y", "d", "h" or "s" outside quoted text and
// "[...]" (elapsed-time brackets such as "[h]" count), or one of the built-in date and time ids.
bool IsDateFormat(int id, const QString& code);
// True for a date format that has no date part (built-in times, or a code with h or s but
// without y and d). Never true for a code IsDateFormat refuses.
bool IsTimeOnlyFormat(int id, const QString& code);

// A number as a cell shows it under General: up to 15 significant digits, no trailing zeros,
// the locale's decimal separator, no grouping.
QString NumberText(double value);
// A date-time as a date cell shows it: the locale's short date, then the time unless midnight;
// only the time for a time-only format.
QString DateTimeText(const QDateTime& value, bool timeOnly);

// True for a serial from day 0 to 31 December 9999 (2958465, in the 1904 system 2957003);
// anything else, infinities and NaN included, is no date.
bool IsDateSerial(double serial, bool date1904);
// Serial days <-> date-times, in the 1900 or the 1904 system; an invalid date-time for a serial
// that is no date.
QDateTime SerialToDateTime(double serial, bool date1904);
double DateTimeToSerial(const QDateTime& value, bool date1904);

} // namespace korvane::workbook
