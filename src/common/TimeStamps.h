#pragma once
// The time stamps of PADS library items and the current-moment texts the system writes into file
// and folder names and debug lines. The current moment comes from the one clock (common/Clock.h).

#include "common/Records.h"

#include <QString>
#include <QTime>

namespace korvane {

// Reads "TIMESTAMP 2021.04.14.05.57.04" (single-digit parts accepted). A line it cannot read shows
// a box and gives a record whose time stamp is null; the caller goes on with that record.
ItemTimeStampRec GetTimStampfrString(const QString& line);

// The current moment as "2022-2-1 9-5-3": numbers without leading zeros, hyphens in place of
// colons so that it can go into a file or folder name.
QString DateTimeStampText();

// Seconds since midnight of the current local time (0 to 86399). Meant for differences within one
// day: across midnight the difference is negative.
qint32 SecondsOfDay();
qint32 HourOfDayInSeconds(const QTime& time);
qint32 MinuteOfHourInSeconds(const QTime& time);

} // namespace korvane
