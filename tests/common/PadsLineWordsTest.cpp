#include "common/PadsLineWords.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(SplitToWords, BlanksSeparateTabsDoNot)
{
    struct Case {
        QString text;
        QStringList words;
    };
    const Case cases[] = {
        {QStringLiteral("  A  B "), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("\t\t"), {QStringLiteral("\t\t")}},
        {QStringLiteral("GATE 4\t2 0"), {QStringLiteral("GATE"), QStringLiteral("4\t2"), QStringLiteral("0")}},
        {QString(), {}},
        {QStringLiteral("    "), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitToWords(c.text), c.words) << c.text.toStdString();
}

} // namespace
} // namespace korvane
