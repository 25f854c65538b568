/*
 * Checks how moments are read from dotted texts and how the texts of the current moment follow a
 * clock that can be set. Timestamp lines and bare dotted texts share the order year to second, and
 * in both a part beyond its range rolls over. They differ on failure: an unreadable line shows a
 * message box, a bare text just gives a null date. The clock tests fix the moment with ScopedNow
 * or SetNow, and the latter stays in force until it is set again.
 */
#include "common/Clock.h"
#include "common/TimeStamps.h"

#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;

namespace {
// QDate and QTime do not roll over; parts out of range make them invalid. Expected values must
// therefore be written as the date that results.
QDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
} // namespace

TEST(TimeStamps, ReadsTheMomentOfATimestampLine)
{
    struct Case {
        const char* line;
        QDateTime expected;
    };
    // Single digits work without a leading zero, and words after the second are ignored. In the
    // last case day 29 of February 2021 is March 1, and hour 24 carries it on to March 2 at
    // midnight.
    const Case cases[] = {
        {"TIMESTAMP 2021.04.14.05.57.04", At(2021, 4, 14, 5, 57, 4)},
        {"TIMESTAMP 2021.4.1.5.7.4", At(2021, 4, 1, 5, 7, 4)},
        {"TIMESTAMP 2021.04.14.05.57.04 trailing words", At(2021, 4, 14, 5, 57, 4)},
        {"TIMESTAMP 1999.12.31.23.59.59", At(1999, 12, 31, 23, 59, 59)},
        // Parts beyond their range run on into the next unit, as the calendar composes them.
        {"TIMESTAMP 2021.13.01.00.00.00", At(2022, 1, 1, 0, 0, 0)},
        {"TIMESTAMP 2021.02.29.24.00.00", At(2021, 3, 2, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const ItemTimeStampRec rec = GetTimStampfrString(c.line);
        EXPECT_EQ(rec.TimeStamp, c.expected) << c.line;
        // The line yields only a moment, so the text fields of the record must stay empty.
        EXPECT_TRUE(rec.ItemName.isEmpty());
        EXPECT_TRUE(rec.State.isEmpty());
    }
}

TEST(TimeStamps, DottedTextsGiveTheirMomentOrANullDateWithoutABox)
{
    // No box service is installed for the test: a box would fail it.
    const struct {
        const char* text;
        // Empty braces in the table stand for a null QDateTime. In the second row month 13 leads
        // to January 2010, day 0 steps back to December 31, 2009, and hour 24 moves on to January
        // 1, 2010.
        QDateTime expected;
    } cases[] = {
        {"2009.03.05.14.07.09", At(2009, 3, 5, 14, 7, 9)},
        {"2009.13.00.24.00.00", At(2010, 1, 1, 0, 0, 0)}, // month 13, day 0 and hour 24 roll over
        {"2009.03.05.14.07", {}},
        {"2009.03.05.14.07.x", {}},
        {"", {}},
        {"2009-03-05.14.07.09", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDateFrDotString(QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(GetDateFrDotStrings(QStringLiteral("2009.03.05"), QStringLiteral("14.07.09")), At(2009, 3, 5, 14, 7, 9));
    // Each half must bring its own three parts: five in total are refused whichever half is short.
    EXPECT_TRUE(GetDateFrDotStrings(QStringLiteral("2009.03"), QStringLiteral("14.07.09")).isNull());
    EXPECT_TRUE(GetDateFrDotStrings(QStringLiteral("2009.03.05"), QStringLiteral("14.07")).isNull());
}

TEST(TimeStamps, AnUnreadableLineShowsTheBoxAndGivesNoDate)
{
    // Rolling over has its bounds: an hour of 24 is carried on, but a part must first fit a 16-bit
    // number, at most 32767, which 99999 does not.
    const char* lines[] = {
        "TIMESTAMP  2021.04.14.05.57.04", // two blanks: the second word is empty
        "TIMESTAMP 2021.04.14",           // no time
        "TIMESTAMP 2021.04.14.",          // an empty time
        "TIMESTAMP",                      // no second word
        "TIMESTAMP 2021.04.14.05.57",     // two time parts
        "TIMESTAMP 2021.0x.14.05.57.04",  // not a number
        "TIMESTAMP 2021.04.14.05.57.99999", // beyond a 16-bit number
        "",
    };
    for (const char* line : lines) {
        // A new script for each line keeps the count at one box per line.
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, "Could not extract the time stamp for row '");
        const ItemTimeStampRec rec = GetTimStampfrString(line);
        EXPECT_TRUE(rec.TimeStamp.isNull()) << line;
        ASSERT_EQ(boxes.Count(), 1) << line;
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Could not extract the time stamp for row '\r\n") + line);
        EXPECT_EQ(boxes.Last().title, "Error in module GetTimStampfrString");
        EXPECT_EQ(boxes.Last().buttons, MsgButtons::OK);
    }
}

TEST(TimeStamps, CurrentMomentTextsFollowTheClock)
{
    {
        ScopedNow clock(At(2022, 2, 1, 9, 5, 3));
        EXPECT_EQ(Now(), At(2022, 2, 1, 9, 5, 3));
        // The parts are written without leading zeros, so these texts vary in length and do not
        // sort by time.
        EXPECT_EQ(DateTimeStampText(), "2022-2-1 9-5-3");
        // This comes to 32400 + 300 + 3 = 32703.
        EXPECT_EQ(SecondsOfDay(), 9 * 3600 + 5 * 60 + 3);
    }
    {
        ScopedNow clock(At(2021, 12, 31, 23, 59, 59));
        EXPECT_EQ(DateTimeStampText(), "2021-12-31 23-59-59");
        EXPECT_EQ(SecondsOfDay(), 86399);
    }
    {
        ScopedNow clock(At(2021, 1, 1, 0, 0, 0));
        EXPECT_EQ(DateTimeStampText(), "2021-1-1 0-0-0");
        EXPECT_EQ(SecondsOfDay(), 0);
    }
    // Each function converts its own part and ignores the other: 10 hours are 36000 seconds and 30
    // minutes are 1800.
    EXPECT_EQ(HourOfDayInSeconds(QTime(10, 30)), 36000);
    EXPECT_EQ(MinuteOfHourInSeconds(QTime(10, 30)), 1800);
}

TEST(Clock, RunsWithTheSystemClockUnlessSet)
{
    // The reading is enclosed between two direct readings of the system clock, so the test does
    // not depend on how long it takes.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime());

    SetNow(At(2000, 1, 1, 12, 0, 0));
    EXPECT_EQ(Now(), At(2000, 1, 1, 12, 0, 0));
    {
        ScopedNow inner(At(2010, 6, 1, 0, 0, 0));
        EXPECT_EQ(Now(), At(2010, 6, 1, 0, 0, 0));
    }
    EXPECT_EQ(Now(), At(2000, 1, 1, 12, 0, 0)); // the outer setting returns
    // A null moment hands over to the system clock again. Without this line the year 2000 would
    // remain set for tests that run later in the process.
    SetNow(QDateTime());
    EXPECT_GE(Now(), before);
    EXPECT_NE(Now().date(), QDate(2000, 1, 1));
}
