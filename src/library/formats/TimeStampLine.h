#pragma once
// The TIMESTAMP line that follows the first line of every item of a PADS library file.

#include <QDateTime>
#include <QString>

namespace korvane {

// "TIMESTAMP " followed by the moment as "yyyy.mm.dd.hh.mm.ss" (24-hour clock). A moment that is not
// set is written as the zero date-time, 1899.12.30.00.00.00.
QString GetTimeStampLine(const QDateTime& moment);

} // namespace korvane
