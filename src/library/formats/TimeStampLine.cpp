/*
 * Turns a date-time into one line of text, without a line break and without keeping any state.
 */
#include "library/formats/TimeStampLine.h"

namespace korvane {

QString GetTimeStampLine(const QDateTime& moment)
{
    const QDateTime written = moment.isValid() ? moment : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return QStringLiteral("TIMESTAMP ") + written.toString(QStringLiteral("yyyy.MM.dd.HH.mm.ss"));
}

} // namespace korvane
