// A failed check prints a QString (and a list of them) as the text it holds, quoted as GoogleTest
// quotes a std::string, not as the bytes of its characters.

#include <QStringList>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(QtPrinters, AQStringPrintsAsItsText)
{
    const struct {
        QString value;
        const char* printed;
    } cases[] = {
        {QStringLiteral("R10K"), "\"R10K\""},
        {QStringLiteral("Line one\r\nline two"), "\"Line one\\r\\nline two\""},
        {QString(), "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(::testing::PrintToString(c.value), std::string(c.printed));
    // Characters beyond ASCII are escaped and then shown as text.
    EXPECT_NE(::testing::PrintToString(QStringLiteral("svìtlovod")).find("svìtlovod"), std::string::npos)
        << ::testing::PrintToString(QStringLiteral("svìtlovod"));
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
}

} // namespace
} // namespace korvane
