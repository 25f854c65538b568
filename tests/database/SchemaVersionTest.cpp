#include "database/SchemaVersion.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(SchemaVersion, MarksCompareByParts)
{
    struct Case {
        const char* mark;
        bool current;
    };
    const Case cases[] = {
        {"9.7.61", false},  {"9.7.62", false},  {"9.7.63", false}, {"9.7.64", false}, {"9.7.65", true},  {"9.7.100", true}, {"9.8.0", true},   {"10.0.0", true},
        {"9.7.65.0", true}, {"09.07.065", true}, {"9.8", true},    {"9.7.60", false}, {"9.7.59", false},
        {"9.7.40", false},  {"9.7", false},     {"", false},       {"abc", false},    {"9.7.6a", false},
        {" 9.7.61", false}, {"9..61", false},   {"9.7.61.", false}, {"-9.7.61", false}, {"99999999999999999999.0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCurrentAppVersion(QString::fromLatin1(c.mark)), c.current) << c.mark;
}

TEST(SchemaVersion, CompareReportsUnreadableMarks)
{
    bool ok = true;
    CompareVersionMarks(QStringLiteral("x"), QStringLiteral("1"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CompareVersionMarks(QStringLiteral("1.2"), QStringLiteral("1.2.0"), &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CompareVersionMarks(QStringLiteral("1.10"), QStringLiteral("1.9"), &ok), 1);
}

} // namespace
} // namespace korvane
