#pragma once
// The time stamps of PADS library items and the current-moment texts the system writes into file
// and folder names and debug lines. The current moment comes from the one clock (common/Clock.h).

#include "common/Records.h"

#include <QDateTime>
#include <QString>
#include <QTime>

namespace korvane {

// Reads "TIMESTAMP 2021.04.14.05.57.04" (single-digit parts accepted). A line it cannot read shows
// a box and gives a record whose time stamp is null; the caller goes on with that record.
ItemTimeStampRec GetTimStampfrString(const QString& line);
// The same without the box: for a line without a time stamp `faultText` gets the box's text (its
// title kTimeStampFaultTitle), for a caller that reads on other threads and shows its boxes later.
ItemTimeStampRec ReadTimStampLine(const QString& line, QString& faultText);
inline const QString kTimeStampFaultTitle = QStringLiteral("Error in module GetTimStampfrString");

// The moment of the date text "yyyy.mm.dd" and the time text "hh.mm.ss". Parts beyond their range
// run on into the next unit (month 13 is January of the next year, day 0 the last day of the month
// before, hour 24 the next day's 00), the way the calendar composes a date from numbers. A text
// without three whole numbers gives a null date-time, and no box: the caller reports it.
QDateTime GetDateFrDotStrings(const QString& dateText, const QString& timeText);
// The moment of "yyyy.mm.dd.hh.mm.ss" (2009.03.05.14.07.09); null, and no box, when the text has
// fewer than six whole-number parts.
QDateTime GetDateFrDotString(const QString& text);

// The current moment as "2022-2-1 9-5-3": numbers without leading zeros, hyphens in place of
// colons so that it can go into a file or folder name.
QString DateTimeStampText();

// Seconds since midnight of the current local time (0 to 86399). Meant for differences within one
// day: across midnight the difference is negative.
qint32 SecondsOfDay();
qint32 HourOfDayInSeconds(const QTime& time);
qint32 MinuteOfHourInSeconds(const QTime& time);

} // namespace korvane
