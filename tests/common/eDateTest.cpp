/*
 * Checks a date value that moves by calendar units, accepts new day, month or year parts, and
 * formats those parts as numbers or names. A refused change leaves the date as it was and reports
 * through a message box, which the tests script beforehand and then inspect. Results also depend
 * on two pieces of shared state, the clock and the default locale. A scoped clock fixes the first,
 * and the fixture sets and restores the second around each test.
 */
#include "common/Clock.h"
#include "common/eDate.h"

#include "support/ScriptedMessageBox.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;

namespace {

QDateTime D(int y, int m, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi));
}

// A new eDate starts as today, so the value is set explicitly to keep the cases independent of the
// clock.
eDate Holding(const QDateTime& value)
{
    eDate date;
    date.setValue(value);
    return date;
}

// Names and messages in English for these tests; the previous locale returns afterwards.
class eDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is the current default, so it must be read before
        // setDefault replaces it.
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST_F(eDateTest, ANewDateIsTodayWithoutTime)
{
    // The clock stands at 14:30, so an equal value at midnight shows that the time of day is
    // dropped.
    ScopedNow clock(D(2024, 5, 6, 14, 30));
    const eDate today;
    EXPECT_EQ(today.Value(), D(2024, 5, 6));
    EXPECT_EQ(today.Day(), 6);
    EXPECT_EQ(today.Month(), 5);
    EXPECT_EQ(today.Year(), 2024);
}

TEST_F(eDateTest, MovesByDaysWeeksMonthsAndYears)
{
    struct Case {
        // Some starts carry 10:30 to show which units keep the time: days and weeks do, months
        // reset it to midnight.
        QDateTime start;
        bool add;
        // Both ends of the 16-bit count are tried. 32767 weeks are 229369 days, and subtracting
        // -32768 days means moving 32768 forward, a number that qint16 cannot hold, so the
        // arithmetic needs a wider type.
        qint16 howMany;
        qint32 units;
        QDateTime expected;
    };
    // Adding months lets surplus days run over: 31 January 2021 plus one month is 31 February,
    // three days past the 28th, hence 3 March; in leap year 2020 it is 2 March. Subtracting months
    // stops at the last day instead, so 31 March 2020 gives 29 February. Years run over in both
    // directions: 29 February 2020 becomes 1 March in 2021 and in 2019. Year 50 stays year 50 and
    // is not moved into another century.
    const Case cases[] = {
        {D(2021, 1, 31), true, 1, eDate::Months, D(2021, 3, 3)},
        {D(2020, 1, 31), true, 1, eDate::Months, D(2020, 3, 2)},
        {D(2020, 3, 15), false, 15, eDate::Months, D(2018, 12, 15)},
        {D(2020, 3, 15), true, 15, eDate::Months, D(2021, 6, 15)},
        {D(2020, 3, 15), true, 12, eDate::Months, D(2021, 3, 15)},
        {D(2020, 3, 15), true, 10, eDate::Months, D(2021, 1, 15)},
        {D(2020, 3, 15), false, 3, eDate::Months, D(2019, 12, 15)},
        {D(2020, 3, 15), false, 24, eDate::Months, D(2018, 3, 15)},
        // The real length of the month reached, leap years included.
        {D(2020, 3, 31), false, 1, eDate::Months, D(2020, 2, 29)},
        {D(2021, 3, 31), false, 1, eDate::Months, D(2021, 2, 28)},
        {D(2021, 5, 31), false, 1, eDate::Months, D(2021, 4, 30)},
        {D(2020, 2, 29), true, 1, eDate::Years, D(2021, 3, 1)},
        {D(2020, 2, 29), false, 1, eDate::Years, D(2019, 3, 1)},
        {D(2020, 2, 29, 10, 30), true, 1, eDate::Days, D(2020, 3, 1, 10, 30)},
        {D(2020, 3, 1, 10, 30), false, 2, eDate::Weeks, D(2020, 2, 16, 10, 30)},
        {D(2020, 3, 15, 10, 30), true, 1, eDate::Months, D(2020, 4, 15)},
        // A negative count moves the other way.
        {D(2020, 3, 15), true, -15, eDate::Months, D(2018, 12, 15)},
        {D(2020, 3, 15), false, -15, eDate::Months, D(2021, 6, 15)},
        {D(2020, 3, 15), true, -1, eDate::Days, D(2020, 3, 14)},
        {D(2020, 1, 1), true, 32767, eDate::Weeks, D(2020, 1, 1).addDays(7 * 32767)},
        {D(2020, 1, 1), false, -32768, eDate::Days, D(2020, 1, 1).addDays(32768)},
        {D(50, 6, 1), true, 1, eDate::Years, D(51, 6, 1)},
    };
    for (const Case& c : cases) {
        eDate date = Holding(c.start);
        if (c.add)
            date.Add(c.howMany, c.units);
        else
            date.Subtract(c.howMany, c.units);
        EXPECT_EQ(date.Value(), c.expected)
            << c.start.toString(Qt::ISODate).toStdString() << (c.add ? " + " : " - ") << c.howMany << " unit "
            << c.units;
    }
}

TEST_F(eDateTest, NextAndPreviousMoveByOne)
{
    // Each call moves the date itself and returns the new value, so the order of the lines
    // matters. Going forward and back need not return to the start: 31 January runs over to 3
    // March, and one month back from there is 3 February.
    eDate date = Holding(D(2021, 1, 31));
    EXPECT_EQ(date.NextMonth(), D(2021, 3, 3));
    EXPECT_EQ(date.PreviousMonth(), D(2021, 2, 3));
    EXPECT_EQ(date.NextDay(), D(2021, 2, 4));
    EXPECT_EQ(date.PreviousDay(), D(2021, 2, 3));
    EXPECT_EQ(date.NextWeek(), D(2021, 2, 10));
    EXPECT_EQ(date.PreviousWeek(), D(2021, 2, 3));
    EXPECT_EQ(date.NextYear(), D(2022, 2, 3));
    EXPECT_EQ(date.PreviousYear(), D(2021, 2, 3));
}

TEST_F(eDateTest, BadUnitsAndDatesOutOfRangeKeepTheDate)
{
    ScriptedMessageBox boxes;
    eDate date = Holding(D(2021, 1, 31));
    // Units 4 and -1 lie outside the known ones. Each call shows its own box, and the date stays.
    boxes.Expect(MsgAnswer::OK, "Invalid DateUnits Format: 4");
    date.Add(1, 4);
    boxes.Expect(MsgAnswer::OK, "Invalid DateUnits Format: -1");
    date.Subtract(1, -1);
    EXPECT_EQ(date.Value(), D(2021, 1, 31));
    EXPECT_EQ(boxes.Last().icon, MsgIcon::Exclamation);

    // One year on would be 10000, beyond the last year accepted.
    eDate late = Holding(D(9999, 6, 1));
    boxes.Expect(MsgAnswer::OK, "Error adding value to date: ");
    late.Add(1, eDate::Years);
    EXPECT_EQ(late.Value(), D(9999, 6, 1));

    // Six months before June of year 1 falls before that year, so the move is refused.
    eDate early = Holding(D(1, 6, 1));
    boxes.Expect(MsgAnswer::OK, "Error subtracting value from date: ");
    early.Subtract(6, eDate::Months);
    // The message follows the method called, not the direction: Add with -1 moves back but still
    // reports a failed addition.
    boxes.Expect(MsgAnswer::OK, "Error adding value to date: ");
    early.Add(-1, eDate::Years);
    EXPECT_EQ(early.Value(), D(1, 6, 1));
    EXPECT_EQ(boxes.Count(), 5);
}

TEST_F(eDateTest, WritingAPartChecksRangeAndCalendar)
{
    struct Case {
        QDateTime start;
        char part; // 'd', 'm' or 'y'
        qint16 value;
        QDateTime expected;
        const char* message; // nullptr: no box
        MsgIcon icon;
    };
    // Two kinds of refusal are told apart. A number outside the part's range gives an Information
    // box; one in range that makes an impossible date, such as 31 April, gives an Exclamation box.
    // Neither is adjusted to a nearby day, unlike in Add. An accepted month drops the time, as the
    // 9:00 start shows, and year 99 is taken literally.
    const Case cases[] = {
        {D(2021, 1, 31), 'm', 4, D(2021, 1, 31), "4 is not a valid month value.", MsgIcon::Exclamation},
        {D(2021, 2, 10), 'd', 30, D(2021, 2, 10), "30 is not a valid day value for the month of February",
         MsgIcon::Exclamation},
        {D(2020, 2, 29), 'y', 2021, D(2020, 2, 29), "2021 is not a valid year value.", MsgIcon::Exclamation},
        {D(2021, 1, 31), 'y', 0, D(2021, 1, 31), "year value cannot be greater than 9999 or less than 1.",
         MsgIcon::Information},
        {D(2021, 1, 31), 'y', 10000, D(2021, 1, 31), "year value cannot be greater than 9999 or less than 1.",
         MsgIcon::Information},
        {D(2021, 1, 31), 'd', 32, D(2021, 1, 31), "Day value cannot be greater than 31 or less than 1.",
         MsgIcon::Information},
        {D(2021, 1, 31), 'm', 0, D(2021, 1, 31), "Month value cannot be greater than 12 or less than 1.",
         MsgIcon::Information},
        {D(2021, 1, 31, 9), 'm', 3, D(2021, 3, 31), nullptr, MsgIcon::None},
        {D(2021, 1, 31), 'd', 1, D(2021, 1, 1), nullptr, MsgIcon::None},
        {D(2021, 1, 31), 'y', 99, D(99, 1, 31), nullptr, MsgIcon::None},
    };
    for (const Case& c : cases) {
        // A new script for each case keeps the box count from carrying over.
        ScriptedMessageBox boxes;
        if (c.message)
            boxes.Expect(MsgAnswer::OK);
        eDate date = Holding(c.start);
        switch (c.part) {
        case 'd': date.setDay(c.value); break;
        case 'm': date.setMonth(c.value); break;
        default: date.setYear(c.value); break;
        }
        EXPECT_EQ(date.Value(), c.expected) << c.part << " = " << c.value;
        // This must be an ASSERT: Last() below is read only once a box is known to have been
        // shown.
        ASSERT_EQ(boxes.Count(), c.message ? 1 : 0) << c.part << " = " << c.value;
        if (c.message) {
            EXPECT_EQ(boxes.Last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.Last().icon, c.icon);
            EXPECT_EQ(boxes.Last().title, QString());
            EXPECT_EQ(boxes.Last().buttons, MsgButtons::OK);
        }
    }
}

TEST_F(eDateTest, FormatsPartsAsNumbersAndNames)
{
    // Format 0 is two digits, 1 the short name and 2 the full one. For years 0 and 1 both give two
    // digits. Other formats give an empty text.
    const eDate date = Holding(D(2021, 3, 5)); // a Friday
    EXPECT_EQ(date.GetDay(0), "05");
    EXPECT_EQ(date.GetDay(1), "Fri");
    EXPECT_EQ(date.GetDay(2), "Friday");
    EXPECT_EQ(date.GetDay(7), "");
    EXPECT_EQ(date.GetMonth(0), "03");
    EXPECT_EQ(date.GetMonth(1), "Mar");
    EXPECT_EQ(date.GetMonth(2), "March");
    EXPECT_EQ(date.GetMonth(-1), "");
    EXPECT_EQ(date.GetYear(0), "21");
    EXPECT_EQ(date.GetYear(1), "21");
    EXPECT_EQ(date.GetYear(2), "2021");
    EXPECT_EQ(date.GetYear(3), "");
    // Of a date given as text, in the locale's or the ISO form.
    EXPECT_EQ(date.GetDay(2, "2021-12-25"), "Saturday");
    // The text is written with the same default locale that reads it. Only the month is checked,
    // so the way the short form writes the year does not matter.
    EXPECT_EQ(date.GetMonth(2, QLocale().toString(QDate(2019, 7, 4), QLocale::ShortFormat)), "July");
    // Unreadable text gives an empty result and does not fall back to the object's own date.
    EXPECT_EQ(date.GetYear(2, "no date"), "");
    EXPECT_EQ(Holding(D(7, 1, 1)).GetYear(2), "0007");

    // The same object now answers in German, so names are looked up at the time of the call.
    // TearDown restores the locale even though this changes it again.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(date.GetMonth(2), "März");
}
