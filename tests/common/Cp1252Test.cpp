#include "common/Cp1252.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = DecodeCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1252(text), all);
}

TEST(Cp1252, CharactersAndBytes)
{
    struct Case {
        QString text;
        QByteArray bytes;
    } const cases[] = {
        {QString(QChar(0x20AC)), QByteArray("\x80")},                  // euro sign
        {QString(QChar(0x0081)), QByteArray("\x81")},                  // unassigned byte kept as C1
        {QString(QChar(0x009D)), QByteArray("\x9D")},
        {QString(QChar(0x00E4)), QByteArray("\xE4")},                  // a umlaut
        {QString(QChar(0x2122)), QByteArray("\x99")},                  // trade mark
        {QString(QChar(0x03A9)), QByteArray("?")},                     // omega is not in the code page
        {QString(QChar(0x0080)), QByteArray("?")},                     // C1 whose byte means the euro
        {QString::fromUcs4(U"\U0001F600", 1), QByteArray("?")},        // one character, one "?"
        {QStringLiteral("R 10k"), QByteArray("R 10k")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeCp1252(c.text), c.bytes) << c.text.toStdString();
    }
    EXPECT_EQ(DecodeCp1252(QByteArray("\x80\x81\xE4")), QString(QChar(0x20AC)) + QChar(0x81) + QChar(0xE4));
}

} // namespace
} // namespace korvane
