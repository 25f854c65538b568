/*
 * Moves, formats and sets the parts of one held date, m_date. Add, Subtract and the Next and
 * Previous calls end in Move, which works out the new date aside and stores it only when its year
 * lies in 1 to 9999; the three part setters end in SetParts, which stores only a real calendar
 * date. A refused change shows a message box and leaves m_date as it was, so a caller can tell
 * only from the unchanged value. The Get methods resolve their text through DateOf and change
 * nothing.
 */
#include "common/eDate.h"

#include "common/Clock.h"
#include "common/MessageBox.h"

#include <QLocale>

namespace korvane {

namespace {

// The years the date may hold, as the range checks of the parts state them.
bool InRange(const QDate& d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

// The calendar date of (year, month, day), a day past the month's end running on into the next.
QDate RunOn(int year, int month, int day)
{
    // Counting from the 1st lets the day run on: (2023, 2, 31) is 1 February plus 30 days, 3 March
    // 2023. An impossible month or year gives an invalid date, which Move's range check refuses.
    const QDate first(year, month, 1);
    return first.isValid() ? first.addDays(day - 1) : QDate();
}

} // namespace

eDate::eDate() : m_date(Now().date(), QTime(0, 0))
{
}

void eDate::Add(qint16 HowMany, qint32 DateUnits)
{
    Move(HowMany, DateUnits, true);
}

void eDate::Subtract(qint16 HowMany, qint32 DateUnits)
{
    Move(HowMany, DateUnits, false);
}

void eDate::Move(int howMany, qint32 units, bool adding)
{
    // A negative count moves the other way; a message still names the operation called.
    const bool forward = adding == (howMany >= 0);
    if (units < Days || units > Years) {
        MsgBox(QStringLiteral("Invalid DateUnits Format: ") + QString::number(units), MsgButtons::OK, QString(),
               MsgIcon::Exclamation);
        return;
    }
    const int n = howMany < 0 ? -howMany : howMany;
    const QDate held = m_date.date();
    QDateTime moved;
    switch (units) {
    // Only these two units keep the time of day; the others rebuild the value at midnight.
    case Days:
    case Weeks: {
        const qint64 days = qint64(n) * (units == Weeks ? 7 : 1);
        moved = m_date.addDays(forward ? days : -days);
        break;
    }
    case Months: {
        // Whole years are split off first, so the remaining months cross at most one year's end
        // and a single correction is enough. 14 months back from 15 January 2020 gives year 2019
        // and month -1, corrected to November 2018.
        int year = held.year() + (forward ? n / 12 : -(n / 12));
        int month = held.month() + (forward ? n % 12 : -(n % 12));
        if (month > 12) {
            month -= 12;
            ++year;
        } else if (month < 1) {
            month += 12;
            --year;
        }
        if (forward) {
            moved = QDateTime(RunOn(year, month, held.day()), QTime(0, 0));
        } else {
            // The real length of the month reached: 31 March 2020 back one month is 29 February.
            const QDate first(year, month, 1);
            const int day = first.isValid() ? qMin(held.day(), first.daysInMonth()) : held.day();
            moved = QDateTime(QDate(year, month, day), QTime(0, 0));
        }
        break;
    }
    case Years:
        // 29 February 2020 moved one year either way becomes 1 March, because the day runs on.
        moved = QDateTime(RunOn(held.year() + (forward ? n : -n), held.month(), held.day()), QTime(0, 0));
        break;
    }
    // This also catches the invalid date that comes from reaching year 0, which QDate does not
    // have.
    if (!InRange(moved.date())) {
        MsgBox((adding ? QStringLiteral("Error adding value to date: ")
                        : QStringLiteral("Error subtracting value from date: ")) +
                   QStringLiteral("the date would lie outside the years 1 to 9999."),
               MsgButtons::OK, QString(), MsgIcon::Exclamation);
        return;
    }
    m_date = moved;
}

QDate eDate::DateOf(const QString& ofDate) const
{
    if (ofDate.isEmpty())
        return m_date.date();
    const QString text = ofDate.trimmed();
    const QLocale locale;
    // The locale's forms come before ISO and the short form before the long; the first that parses
    // wins, with a time of day tried before a bare date. When none fits, the result is invalid and
    // the Get methods turn it into an empty text.
    for (const QLocale::FormatType form : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime moment = locale.toDateTime(text, form);
        if (moment.isValid())
            return moment.date();
        const QDate date = locale.toDate(text, form);
        if (date.isValid())
            return date;
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso.date();
    return QDate::fromString(text, Qt::ISODate);
}

QString eDate::GetDay(qint32 DateType, const QString& OfDate) const
{
    const QDate d = DateOf(OfDate);
    if (!d.isValid())
        return QString();
    switch (DateType) {
    case Number: return QStringLiteral("%1").arg(d.day(), 2, 10, QChar(u'0'));
    case Short: return QLocale().dayName(d.dayOfWeek(), QLocale::ShortFormat);
    case Long: return QLocale().dayName(d.dayOfWeek(), QLocale::LongFormat);
    default: return QString();
    }
}

QString eDate::GetMonth(qint32 DateType, const QString& OfDate) const
{
    const QDate d = DateOf(OfDate);
    if (!d.isValid())
        return QString();
    switch (DateType) {
    case Number: return QStringLiteral("%1").arg(d.month(), 2, 10, QChar(u'0'));
    case Short: return QLocale().monthName(d.month(), QLocale::ShortFormat);
    case Long: return QLocale().monthName(d.month(), QLocale::LongFormat);
    default: return QString();
    }
}

QString eDate::GetYear(qint32 DateType, const QString& OfDate) const
{
    const QDate d = DateOf(OfDate);
    if (!d.isValid())
        return QString();
    switch (DateType) {
    case Number:
    // The remainder is padded to two digits, so 2005 reads 05.
    case Short: return QStringLiteral("%1").arg(d.year() % 100, 2, 10, QChar(u'0'));
    case Long: return QStringLiteral("%1").arg(d.year(), 4, 10, QChar(u'0'));
    default: return QString();
    }
}

// These eight return the held value after the move, which is still the old one when Move refused.
QDateTime eDate::NextDay() { Add(1, Days); return m_date; }
QDateTime eDate::NextWeek() { Add(1, Weeks); return m_date; }
QDateTime eDate::NextMonth() { Add(1, Months); return m_date; }
QDateTime eDate::NextYear() { Add(1, Years); return m_date; }
QDateTime eDate::PreviousDay() { Subtract(1, Days); return m_date; }
QDateTime eDate::PreviousWeek() { Subtract(1, Weeks); return m_date; }
QDateTime eDate::PreviousMonth() { Subtract(1, Months); return m_date; }
QDateTime eDate::PreviousYear() { Subtract(1, Years); return m_date; }

qint16 eDate::Day() const { return static_cast<qint16>(m_date.date().day()); }
qint16 eDate::Month() const { return static_cast<qint16>(m_date.date().month()); }
qint16 eDate::Year() const { return static_cast<qint16>(m_date.date().year()); }

void eDate::SetParts(int year, int month, int day, const QString& invalidMessage)
{
    // The three parts are judged together: month 2 while 31 January is held is refused, not cut to
    // the month's length. Success drops the time of day.
    const QDate date(year, month, day);
    if (!date.isValid()) {
        MsgBox(invalidMessage, MsgButtons::OK, QString(), MsgIcon::Exclamation);
        return;
    }
    m_date = QDateTime(date, QTime(0, 0));
}

void eDate::setDay(qint16 vNewDay)
{
    // The fixed range has its own message; whether the held month has such a day is left to
    // SetParts.
    if (vNewDay < 1 || vNewDay > 31) {
        MsgBox(QStringLiteral("Day value cannot be greater than 31 or less than 1."), MsgButtons::OK, QString(),
               MsgIcon::Information);
        return;
    }
    const QDate held = m_date.date();
    SetParts(held.year(), held.month(), vNewDay,
             QString::number(vNewDay) + QStringLiteral(" is not a valid day value for the month of ") +
                 QLocale().monthName(held.month(), QLocale::LongFormat));
}

void eDate::setMonth(qint16 vNewMonth)
{
    if (vNewMonth < 1 || vNewMonth > 12) {
        MsgBox(QStringLiteral("Month value cannot be greater than 12 or less than 1."), MsgButtons::OK, QString(),
               MsgIcon::Information);
        return;
    }
    const QDate held = m_date.date();
    SetParts(held.year(), vNewMonth, held.day(),
             QString::number(vNewMonth) + QStringLiteral(" is not a valid month value."));
}

void eDate::setYear(qint16 vNewYear)
{
    if (vNewYear < 1 || vNewYear > 9999) {
        MsgBox(QStringLiteral("year value cannot be greater than 9999 or less than 1."), MsgButtons::OK, QString(),
               MsgIcon::Information);
        return;
    }
    // With 29 February 2020 held, the year 2021 is refused by SetParts, whereas a move by one year
    // would run on to 1 March.
    const QDate held = m_date.date();
    SetParts(vNewYear, held.month(), held.day(),
             QString::number(vNewYear) + QStringLiteral(" is not a valid year value."));
}

} // namespace korvane
