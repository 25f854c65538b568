/*
 * Keeps named dates in tblDates and converts between QDateTime and the values a column holds.
 * Reading accepts both ISO text and day-count numbers, while writing produces ISO text, so a row
 * that held a number becomes text the next time it is set. The lookup and the store both go
 * through the two converters at the end, which other code can use for its own columns.
 */
#include "database/StoredDates.h"

#include "common/DayCount.h"
#include "database/Backend.h"
#include "database/TransactionRetry.h"

#include <QSqlQuery>

namespace korvane {

bool GetDateFrTblDates(const QString& name, QDateTime& date)
{
    bool found = false;
    // Where several rows share the name, the one with the lowest rowid is taken, so repeated reads
    // agree.
    const QVariant v = QueryScalar(adoConn(), QStringLiteral("SELECT dte FROM tblDates WHERE dteNm = :name ORDER BY rowid LIMIT 1"),
                                   {{QStringLiteral(":name"), name}}, &found);
    if (!found)
        return false;
    const QDateTime d = DateFromDbValue(v);
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

bool SetDateInTblDates(const QString& name, const QDateTime& date, DbError* err)
{
    const QSqlDatabase db = adoConn();
    const QVariantMap values{{QStringLiteral(":name"), name}, {QStringLiteral(":dte"), DateToDbText(date)}};
    return RunTransaction(
        db,
        [&](DbError* stepErr) {
            QSqlQuery q(db);
            if (!RunQuery(q, QStringLiteral("UPDATE tblDates SET dte = :dte WHERE dteNm = :name"), values, stepErr))
                return false;
            return q.numRowsAffected() > 0
                   || RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES (:name, :dte)"), values,
                                   stepErr);
        },
        err);
}

QDateTime DateFromDbValue(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QDateTime();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return DateTimeFromDayCount(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    // ISO comes first; a text such as "38000.5" fails there and is then read as a day count. Text
    // without a zone is taken as local time.
    QDateTime d = QDateTime::fromString(text, Qt::ISODate);
    if (!d.isValid()) {
        bool ok = false;
        const double days = text.toDouble(&ok);
        if (ok)
            d = DateTimeFromDayCount(days);
    }
    return d;
}

QString DateToDbText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    // Written by hand for the years of four digits: QDateTime::toString goes through the locale's
    // formatting, a noticeable part of a large library load.
    const QDate date = value.date();
    const QTime time = value.time();
    // Four digits cannot hold other years: 10000 would come out as "0000".
    if (date.year() < 1 || date.year() > 9999)
        return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    char text[20];
    // Fills from the last digit backwards, with leading zeros: month 3 at position 5 gives "03".
    // Fractions of a second are dropped, not rounded.
    const auto put = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + i] = static_cast<char>('0' + number % 10);
    };
    put(0, date.year(), 4);
    text[4] = '-';
    put(5, date.month(), 2);
    text[7] = '-';
    put(8, date.day(), 2);
    text[10] = 'T';
    put(11, time.hour(), 2);
    text[13] = ':';
    put(14, time.minute(), 2);
    text[16] = ':';
    put(17, time.second(), 2);
    return QString::fromLatin1(text, 19);
}

} // namespace korvane
