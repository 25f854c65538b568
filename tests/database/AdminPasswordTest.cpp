// The admin password: the old scrambled form and the salted hash that replaces it.

#include "database/AdminPassword.h"
#include "database/Preferences.h"

#include "UsersFixture.h"

using namespace korvane;
using korvane::test::OldFormOf;

namespace {

// Checks the admin password from its text helpers up to the stored setting. The first tests take
// the reversible old form apart into hex pairs and a repeating XOR key, then the salted hash by
// itself. The AdminPassword tests join the two on a back end that starts with an old-form
// password: a correct entry is checked against the old form, stored again as a hash, and checked
// against that hash from then on.
TEST(PasswordScrambling, HexPairsAndTheKeyCycle)
{
    QString text = QStringLiteral("abc");
    ToHexPairs(text);
    EXPECT_EQ(text, QStringLiteral("616263"));

    // With a key of three characters, characters 1, 4, 7 meet the key's first one.
    QString xored = QStringLiteral("aaaaaaa");
    // The letter a is 0x61, so keys 1, 2 and 3 give 0x60, 0x63 and 0x62, which are "`", "c" and
    // "b"; the seventh character starts the third round with "`".
    XorWithKey(QStringLiteral("\x01\x02\x03"), xored);
    EXPECT_EQ(xored, QStringLiteral("`cb`cb`"));

    EXPECT_EQ(CryptPassword(QString(), QStringLiteral("zuv"), false), QString());
    EXPECT_EQ(CryptPassword(QStringLiteral("secret"), QStringLiteral("zuv"), false), OldFormOf("secret", "zuv"));
}

TEST(PasswordScrambling, EncodingThenDecodingGivesTheTextBack)
{
    // The second text equals the key, the case where an XOR leaves nothing but zero characters.
    const QString texts[] = {
        QStringLiteral("secret"), QStringLiteral("zuv"), QStringLiteral("Pa ss\tw\u00f6rd \u20ac"), QString(QChar(0x9D)),
        QStringLiteral("x"),
    };
    for (const QString& text : texts) {
        const QString encoded = CryptPassword(text, QStringLiteral("zuv"), false);
        // Two digits per character holds for the euro sign too, although U+20AC does not fit in
        // one byte, so characters are turned into code page bytes before the hex step.
        EXPECT_EQ(encoded.size(), 2 * text.size());
        for (QChar c : encoded)
            EXPECT_TRUE((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        EXPECT_EQ(CryptPassword(encoded, QStringLiteral("zuv"), true), text);
    }
    // A character outside the code page counts as "?".
    EXPECT_EQ(CryptPassword(QStringLiteral("\u4e2d"), QStringLiteral("zuv"), false),
              CryptPassword(QStringLiteral("?"), QStringLiteral("zuv"), false));
}

TEST(PasswordScrambling, HexPiecesReadAsFarAsTheyAreHex)
{
    // A piece without a leading hex digit still yields a character: "G141" splits into "G1", which
    // gives U+0000, and "41", which gives "A". The literal for "4G41" is written in two parts
    // because the A would otherwise be read as part of the \x04 escape.
    struct Case {
        const char* hex;
        QString text;
    } cases[] = {
        {"4142", QStringLiteral("AB")},
        {"414", QStringLiteral("A\x04")},      // a last single digit is a piece of its own
        {"4G41", QStringLiteral("\x04" "A")},  // stops at the first non-hex digit
        {"G141", QString(QChar(0)) + QStringLiteral("A")},
        {"6a", QStringLiteral("j")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.hex);
        FromHexPairs(text);
        EXPECT_EQ(text, c.text) << c.hex;
    }
}

TEST(PasswordHash, IsSaltedSelfDescribingAndVerifies)
{
    const QString first = HashPassword(QStringLiteral("secret"));
    const QString second = HashPassword(QStringLiteral("secret"));
    EXPECT_NE(first, second);   // a fresh salt each time
    const QStringList parts = first.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts.at(0), QStringLiteral("pbkdf2-sha256"));
    // toInt gives 0 for text that is not a number, so a malformed field fails here as well.
    EXPECT_GE(parts.at(1).toInt(), 100000);
    EXPECT_FALSE(first.contains(QStringLiteral("secret")));
    EXPECT_TRUE(IsPasswordHash(first));

    EXPECT_TRUE(VerifyPasswordHash(QStringLiteral("secret"), first));
    // Both texts verify the same password though they differ, so the check has to work with the
    // salt inside the stored text; hashing anew and comparing would fail.
    EXPECT_TRUE(VerifyPasswordHash(QStringLiteral("secret"), second));
    EXPECT_FALSE(VerifyPasswordHash(QStringLiteral("Secret"), first));
    EXPECT_FALSE(VerifyPasswordHash(QString(), first));

    // Damaged or foreign texts verify nothing.
    for (const QString& bad : {QString(), OldFormOf("secret", "zuv"), QStringLiteral("pbkdf2-sha256$0$00$00"),
                               QStringLiteral("pbkdf2-sha256$1000$zz$") + QString(64, QLatin1Char('0')),
                               QStringLiteral("pbkdf2-sha256$1000$00$0000")})
        EXPECT_FALSE(IsPasswordHash(bad)) << bad.toStdString();
}

using AdminPassword = korvane::test::UsersBackend;

TEST_F(AdminPassword, TheOldFormVerifiesOnceAndIsRewrittenAsAHash)
{
    EXPECT_FALSE(VerifyAdminPassword(QStringLiteral("wrong")));
    EXPECT_EQ(StoredPassword(), OldFormOf("secret", "zuv"));   // a miss changes nothing

    // A correct entry is the moment the plain password is known, which is what makes the rewrite
    // as a hash possible.
    EXPECT_TRUE(VerifyAdminPassword(QStringLiteral("secret")));
    const QString stored = StoredPassword();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyAdminPassword(QStringLiteral("secret")));
    EXPECT_FALSE(VerifyAdminPassword(QStringLiteral("wrong")));
    // A second rewrite would draw a new salt and change the text, so equality shows that a stored
    // hash is left alone.
    EXPECT_EQ(StoredPassword(), stored);
}

TEST_F(AdminPassword, TheOldFormsKeyIsASetting)
{
    EXPECT_EQ(LegacyPasswordKey(), QStringLiteral("zuv"));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("PwdLegacyKey"), QStringLiteral("k3y")));
    // Here "zuv" names the setting that holds the stored password, not the key. The value is
    // scrambled with k3y, so verifying it depends on the key setting being read.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("zuv"), OldFormOf("secret", "k3y")));
    EXPECT_TRUE(VerifyAdminPassword(QStringLiteral("secret")));
}

TEST_F(AdminPassword, NoPasswordSetMatchesNothingAndAnEmptyPasswordRemovesIt)
{
    ASSERT_TRUE(SetAdminPassword(QString()));
    EXPECT_EQ(StoredPassword(), QString());
    EXPECT_FALSE(HasAdminPassword());
    EXPECT_FALSE(VerifyAdminPassword(QStringLiteral("secret")));
    // With nothing stored, an empty entry must fail too; otherwise a missing password would count
    // as a match for a blank one.
    EXPECT_FALSE(VerifyAdminPassword(QString()));

    ASSERT_TRUE(SetAdminPassword(QStringLiteral("n3w")));
    EXPECT_TRUE(HasAdminPassword());
    // A new password is stored as a hash at once, without passing through the old form.
    EXPECT_TRUE(IsPasswordHash(StoredPassword()));
    EXPECT_TRUE(VerifyAdminPassword(QStringLiteral("n3w")));
}

} // namespace
