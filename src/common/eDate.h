#pragma once
// A value class around one calendar date: reads and sets day, month and year with range checks,
// formats them as numbers or names of the default locale, and moves the date by days, weeks,
// months or years. Messages go through the message-box service.

#include <QDateTime>
#include <QString>

namespace korvane {

class eDate {
public:
    // Units of Add and Subtract.
    enum Units : qint32 { Days = 0, Weeks = 1, Months = 2, Years = 3 };
    // Forms of GetDay, GetMonth and GetYear.
    enum Forms : qint32 { Number = 0, Short = 1, Long = 2 };

    // Today (by the clock of common/Clock.h), without time of day.
    eDate();

    // Moves the held date forward; a negative count moves it back. Month and year moves run a day
    // past the month's end on into the next month and drop the time of day.
    void Add(qint16 HowMany, qint32 DateUnits);
    // Moves the held date back; a negative count moves it forward. A month move cuts the day to the
    // length of the month reached.
    void Subtract(qint16 HowMany, qint32 DateUnits);

    // Day, month or year of OfDate, or of the held date when OfDate is empty, as a number (0),
    // short name (1) or long name (2); the empty text for any other form or a text that is no date.
    QString GetDay(qint32 DateType, const QString& OfDate = QString()) const;
    QString GetMonth(qint32 DateType, const QString& OfDate = QString()) const;
    // Two digits for forms 0 and 1, four for form 2.
    QString GetYear(qint32 DateType, const QString& OfDate = QString()) const;

    QDateTime NextDay();
    QDateTime NextWeek();
    QDateTime NextMonth();
    QDateTime NextYear();
    QDateTime PreviousDay();
    QDateTime PreviousWeek();
    QDateTime PreviousMonth();
    QDateTime PreviousYear();

    qint16 Day() const;
    qint16 Month() const;
    qint16 Year() const;
    // Each sets one part and keeps the other two, or shows why not and keeps the held date.
    void setDay(qint16 vNewDay);
    void setMonth(qint16 vNewMonth);
    void setYear(qint16 vNewYear);

    QDateTime Value() const { return m_date; }
    // Stored unchecked.
    void setValue(const QDateTime& vNewDate) { m_date = vNewDate; }

private:
    void Move(int howMany, qint32 units, bool adding);
    void SetParts(int year, int month, int day, const QString& invalidMessage);
    QDate DateOf(const QString& ofDate) const;

    QDateTime m_date;
};

} // namespace korvane
