/*
 * Checks and stores the admin password through the preferences. A login reads the setting and, by
 * its prefix, either derives a key again from the stored salt and count or scrambles the typed
 * text for comparison with the old form. An old-form match is written back through the same
 * function that sets a new password. Nothing is cached here, so each call sees the current
 * setting.
 */
#include "database/AdminPassword.h"

#include "common/Cp1252.h"
#include "database/Preferences.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <array>

namespace korvane {

namespace {

// Both the first field of a stored hash and the mark by which a login recognises one; with another
// text, existing hashes would be compared as the old form.
const QString kHashScheme = QStringLiteral("pbkdf2-sha256");
// Must stay a multiple of 4, as the salt is filled in 32-bit words: 16 bytes are four words.
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored count beyond this is taken as damage rather than spent as hours of hashing.
constexpr int kMaxIterations = 10000000;

unsigned char AnsiCode(QChar c)
{
    unsigned char byte = '?';
    // Set again on failure, so the result does not depend on what the failed conversion left in
    // the byte.
    if (!CharToCp1252(c.unicode(), &byte))
        byte = '?';
    return byte;
}

// Gives 0 to 15, or -1 for anything but an ASCII hex digit: 'b' gives 98 - 97 + 10 = 11.
int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The password goes in as UTF-8, so characters outside Windows-1252 keep their identity here.
// Changing the encoding, hash or key length would make stored hashes fail.
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

// Compares without stopping at the first difference, so the time taken says nothing about how
// much of a guess was right.
bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Collects differing bits: 0x41 against 0x43 leaves 0x02, and no later byte can clear it.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Accepts only a complete, well-formed hash. After false, `out` may be partly filled and must not
// be used.
bool ParseHash(const QString& stored, ParsedHash& out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kHashScheme)
        return false;
    bool ok = false;
    out.iterations = parts.at(1).toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    // Checked digit by digit because QByteArray::fromHex skips invalid characters instead of
    // failing.
    for (int i = 2; i <= 3; ++i) {
        const QString& hex = parts.at(i);
        if (hex.isEmpty() || hex.size() % 2 != 0)
            return false;
        for (QChar c : hex)
            if (HexDigit(c) < 0)
                return false;
    }
    out.salt = QByteArray::fromHex(parts.at(2).toLatin1());
    out.key = QByteArray::fromHex(parts.at(3).toLatin1());
    return out.key.size() == kKeyBytes;
}

} // namespace

// Applying the same key twice restores the text, provided each code survives the trip to a
// character and back: 'A' (0x41) with key 'z' (0x7A) gives ';' (0x3B), and again 'A'.
void XorWithKey(const QString& key, QString& text)
{
    if (key.isEmpty())
        return;
    qsizetype p = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char code = AnsiCode(text.at(i)) ^ AnsiCode(key.at(p));
        text[i] = Cp1252ToChar(code);
        if (++p == key.size())
            p = 0;
    }
}

void ToHexPairs(QString& text)
{
    QString hex;
    hex.reserve(text.size() * 2);
    // The zero padding keeps pairs aligned (code 10 becomes "0A"), and the upper case matters
    // because a login compares the text exactly.
    for (QChar c : text)
        hex += QStringLiteral("%1").arg(AnsiCode(c), 2, 16, QLatin1Char('0')).toUpper();
    text = hex;
}

// Never fails: "3B7" gives codes 0x3B and 0x07, "4G" gives 4 and "G4" gives 0.
void FromHexPairs(QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (qsizetype j = i; j < i + 2 && j < text.size(); ++j) {
            const int d = HexDigit(text.at(j));
            if (d < 0)
                break;
            value = value * 16 + d;
        }
        out += Cp1252ToChar(static_cast<unsigned char>(value));
    }
    text = out;
}

QString CryptPassword(const QString& text, const QString& key, bool decode)
{
    QString result = text;
    if (decode) {
        FromHexPairs(result);
        XorWithKey(key, result);
    } else {
        XorWithKey(key, result);
        ToHexPairs(result);
    }
    return result;
}

// The salt is new on each call, so hashing one password twice gives different texts; compare
// through VerifyPasswordHash only.
QString HashPassword(const QString& password)
{
    std::array<quint32, kSaltBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), kSaltBytes);
    const QByteArray key = Derive(password, salt, kPasswordIterations);
    return kHashScheme + QLatin1Char('$') + QString::number(kPasswordIterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(key.toHex());
}

bool IsPasswordHash(const QString& stored)
{
    ParsedHash parsed;
    return ParseHash(stored, parsed);
}

bool VerifyPasswordHash(const QString& password, const QString& stored)
{
    ParsedHash parsed;
    if (!ParseHash(stored, parsed))
        return false;
    return SameBytes(Derive(password, parsed.salt, parsed.iterations), parsed.key);
}

QString LegacyPasswordKey()
{
    const QString key = GetPrefValue(QString::fromLatin1(kLegacyKeySetting));
    // An empty preference counts as unset, since an empty key would leave the text unscrambled.
    return key.isEmpty() ? QString::fromLatin1(kDefaultLegacyKey) : key;
}

bool VerifyAdminPassword(const QString& typed, DbError* err)
{
    DbError readErr;
    const QString stored = GetPrefValue(QString::fromLatin1(kAdminPasswordSetting), &readErr);
    if (readErr.IsSet()) {
        SetDbError(err, readErr);
        return false;
    }
    // Must come before the old-form comparison: an empty typed password scrambles to "" and would
    // match an empty setting.
    if (stored.isEmpty())
        return false;
    // Tests the prefix alone, so a damaged hash is refused as a hash and not tried as the old
    // form.
    if (stored.startsWith(kHashScheme + QLatin1Char('$')))
        return VerifyPasswordHash(typed, stored);

    // The old reversible form: compared as the older releases did, then replaced for good.
    if (CryptPassword(typed, LegacyPasswordKey(), false) != stored)
        return false;
    SetAdminPassword(typed, err);
    return true;
}

bool HasAdminPassword(DbError* err)
{
    return !GetPrefValue(QString::fromLatin1(kAdminPasswordSetting), err).isEmpty();
}

// An empty password is stored as "" and not hashed, because HasAdminPassword takes any non-empty
// value as a password.
bool SetAdminPassword(const QString& password, DbError* err)
{
    return SetPrefValue(QString::fromLatin1(kAdminPasswordSetting),
                        password.isEmpty() ? QString() : HashPassword(password), err);
}

} // namespace korvane
