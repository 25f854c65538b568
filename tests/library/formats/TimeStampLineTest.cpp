/*
 * Checks that the line has zero-padded, dotted fields, and that a null QDateTime is written as
 * midnight of 1899.12.30.
 */
#include "library/formats/TimeStampLine.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(GetTimeStampLine, WritesTheDottedMomentOnA24HourClock)
{
    EXPECT_EQ(GetTimeStampLine(QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9))),
              QStringLiteral("TIMESTAMP 2009.03.05.14.07.09"));
    EXPECT_EQ(GetTimeStampLine(QDateTime()), QStringLiteral("TIMESTAMP 1899.12.30.00.00.00"));
}

} // namespace
} // namespace korvane
