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

TEST(GetAttrFrLine, QuotedAndPlainNamesAndTheirValues)
{
    struct Case {
        QString line;
        QString name;
        QString value;
    };
    const Case cases[] = {
        {QStringLiteral("\"Part Number\" ABC-1"), QStringLiteral("Part Number"), QStringLiteral("ABC-1")},
        {QStringLiteral("Value 10k"), QStringLiteral("Value"), QStringLiteral("10k")},
        {QStringLiteral("Value  10k"), QStringLiteral("Value"), QStringLiteral(" 10k")},
        // A quote only inside the value: the name runs to it, the character after it separates.
        {QStringLiteral("Tol 5% \"A\""), QStringLiteral("Tol 5% "), QStringLiteral("\"")},
        // The closing quote ends the line: the whole line is the name.
        {QStringLiteral("\"Description\""), QStringLiteral("Description"), QString()},
        // A quoted name followed directly by the value loses the value's first character.
        {QStringLiteral("\"Value\"10k"), QStringLiteral("Value"), QStringLiteral("0k")},
        // A leading blank does not end the name and is removed from it.
        {QStringLiteral(" Value 10k"), QStringLiteral("Value"), QStringLiteral("10k")},
        {QStringLiteral("Value"), QStringLiteral("Value"), QString()},
        {QStringLiteral("Value "), QStringLiteral("Value"), QString()},
        {QStringLiteral("V"), QStringLiteral("V"), QString()},
        {QStringLiteral("\""), QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        const NameValueRec attr = GetAttrFrLine(c.line);
        EXPECT_EQ(attr.Name, c.name) << c.line.toStdString();
        EXPECT_EQ(attr.Value, c.value) << c.line.toStdString();
    }
}

TEST(GetAttrFrLine, MetricValuesGoThroughTheCallersConversion)
{
    QStringList handed;
    const MetricConversion convert = [&handed](const QString& value) {
        handed.append(value);
        return value.chopped(2);
    };
    EXPECT_EQ(GetAttrFrLine(QStringLiteral("Height 2.5mm"), convert).Value, QStringLiteral("2.5"));
    EXPECT_EQ(GetAttrFrLine(QStringLiteral("Height 2.5mm")).Value, QStringLiteral("2.5mm"));
    // "mm" alone, and "MM", are not metric values.
    EXPECT_EQ(GetAttrFrLine(QStringLiteral("Unit mm"), convert).Value, QStringLiteral("mm"));
    EXPECT_EQ(GetAttrFrLine(QStringLiteral("Height 2MM"), convert).Value, QStringLiteral("2MM"));
    EXPECT_EQ(handed, QStringList{QStringLiteral("2.5mm")});
}

} // namespace
} // namespace korvane
