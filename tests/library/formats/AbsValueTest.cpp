/*
 * Checks how component values such as "4k7" are turned into numbers, and that the system's decimal
 * mark has no say in it. One table of texts and results runs under a German and an English default
 * locale. Separate tests cover the locale's own separator and the plain number reader beneath such
 * values.
 */
#include "library/formats/AbsValue.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

struct ValueCase {
    const char* text;
    double expected; // kNoAbsValue: the parse must fail
};

const ValueCase kValueCases[] = {
    {"4k7", 4700},       {"4K7", 4700},        {"k5", 500},         {"4.7k", 4700},     {"1M", 1e6},
    {"1G", 1e9},         {"1T", 1e12},         {"100nF", 1e-7},     {"47pF", 4.7e-11},  {"2,2uH", 2.2e-6},
    {"2.2uH", 2.2e-6},   {"1MF", 0.001},       {"4m7F", 0.0047},    {"0R1", 0.1},       {"R15", 0.15},
    {"4R7", 4.7},        {"4r7", 4.7},         {"4F7", 4.7},        {"4H7", 4.7},       {"100R", 100},
    {"10F", 10},         {"47H", 47},          {"10", 10},          {"1e3", 1000},      {"-4k7", -4700},
    {"10 k", 10},        {"Value 10k", 10000}, {"2,2", 2.2},        {"10k", 10000},     {"  4k7", 4700},
    {"1k5k", kNoAbsValue}, {"4.7k5", kNoAbsValue}, {"abc", kNoAbsValue}, {"", kNoAbsValue},
    {"   ", kNoAbsValue},  {"\t", kNoAbsValue},    {"10V", kNoAbsValue}, {"5%", kNoAbsValue},
    {"1e308T", kNoAbsValue}, {"1.5e308k", kNoAbsValue}, {"10g", kNoAbsValue}, {"1t", kNoAbsValue},
    {"10-", kNoAbsValue},
};

class AbsValueParse : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The default locale is shared by the whole process, so it must be put back for the tests
        // that follow.
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST_P(AbsValueParse, ReadsTheTableInEveryLocale)
{
    for (const ValueCase& c : kValueCases) {
        const QString text = QString::fromLatin1(c.text);
        // Must be emptied on success and replaced by the input on failure.
        QString failed = QStringLiteral("stale");
        const double got = GetAbsValueFrString(text, failed, QStringLiteral("test"));
        if (c.expected == kNoAbsValue) {
            EXPECT_EQ(got, kNoAbsValue) << c.text;
            EXPECT_EQ(failed, text) << c.text;
        } else {
            // The tolerance grows with the value, and abs keeps it positive for "-4700".
            EXPECT_NEAR(got, c.expected, std::abs(c.expected) * 1e-12) << c.text;
            EXPECT_TRUE(failed.isEmpty()) << c.text;
        }
    }
}

// German marks decimals with ",", English with "."; neither may change a PADS value.
INSTANTIATE_TEST_SUITE_P(Locales, AbsValueParse, ::testing::Values("de_DE", "en_US"));

TEST(AbsValue, LocaleDecimalSepFollowsTheDefaultLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(GetLocaleDecimalSep(), QStringLiteral(","));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(GetLocaleDecimalSep(), QStringLiteral("."));
    QLocale::setDefault(saved);
}

TEST(AbsValue, PadsNumbersIgnoreDigitGrouping)
{
    double v = 0;
    EXPECT_TRUE(ReadPadsNumber(QStringLiteral("2,2"), v));
    EXPECT_DOUBLE_EQ(v, 2.2);
    EXPECT_TRUE(ReadPadsNumber(QStringLiteral(".5"), v));
    EXPECT_DOUBLE_EQ(v, 0.5);
    EXPECT_TRUE(ReadPadsNumber(QStringLiteral("10."), v));
    EXPECT_DOUBLE_EQ(v, 10);
    // A comma counts as a decimal mark, so this text has two and is refused.
    EXPECT_FALSE(ReadPadsNumber(QStringLiteral("1,000.5"), v));
    EXPECT_FALSE(ReadPadsNumber(QStringLiteral("."), v));
    // Beyond the range of a double.
    EXPECT_FALSE(ReadPadsNumber(QStringLiteral("1e400"), v));
    EXPECT_FALSE(ReadPadsNumber(QString(), v));
}

} // namespace
} // namespace korvane
