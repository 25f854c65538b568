// Server addresses as the program reads and shows them: both of libpq's schemes name a server, an
// address holding a password is refused without repeating it, and an address that cannot be read
// is shown with nothing a secret could stand in, however the password or the options are written.

#include "database/ServerAddress.h"
#include "database/SqlDialect.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ServerAddresses, BothSchemesNameAServerInTheCanonicalForm)
{
    const struct {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"postgresql://anna@db.example.com:5433/korvane", "postgresql://anna@db.example.com:5433/korvane"},
        {"postgres://anna@db.example.com/korvane", "postgresql://anna@db.example.com/korvane"},
        {" POSTGRES://db.example.com/korvane ", "postgresql://db.example.com/korvane"},
        {"postgresql://[::1]:5432/korvane", "postgresql://[::1]:5432/korvane"},
        // A port and a "@" in the database name are no password.
        {"postgresql://db.example.com:5432/kor@vane", "postgresql://db.example.com:5432/kor%40vane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_TRUE(IsServerAddress(text));
        ServerAddress parts;
        QString why;
        ASSERT_TRUE(ParseServerAddress(text, parts, &why)) << why.toStdString();
        EXPECT_EQ(parts.Text(), QString::fromUtf8(c.canonical));
        EXPECT_EQ(BackendName(text), QString::fromUtf8(c.canonical));
    }
    EXPECT_FALSE(IsServerAddress(QStringLiteral("postgre://db.example.com/korvane")));
    EXPECT_FALSE(IsServerAddress(QStringLiteral("/home/anna/postgres.mdb")));
    EXPECT_EQ(AddressTypedAsFileName(QStringLiteral("/home/anna/postgres:/anna@db.example.com/korvane")),
              QStringLiteral("postgresql://anna@db.example.com/korvane"));
    EXPECT_EQ(AddressTypedAsFileName(QStringLiteral("/home/anna/PostgreSQL:/db.example.com/korvane")),
              QStringLiteral("postgresql://db.example.com/korvane"));
}

// Each address holds a secret: a password after the user (with "/", "?", "#", "@" or a blank in
// it), options after the database, text after a blank. Each is refused, the refusal and every
// name the program gives it hold no part of the secret, and what is sure is still shown.
TEST(ServerAddresses, AnAddressThatCannotBeReadShowsNoPartOfItsSecret)
{
    const struct {
        const char* text;
        const char* secret;
        const char* shown;
    } cases[] = {
        {"postgresql://member:se/cret@db.example.com/korvane", "se/cret", "postgresql://member@db.example.com/korvane"},
        {"postgresql://member:se?cret@db.example.com/korvane", "se?cret", "postgresql://member@db.example.com/korvane"},
        {"postgresql://member:se#cret@db.example.com/korvane", "se#cret", "postgresql://member@db.example.com/korvane"},
        {"postgresql://member:se cret@db.example.com/korvane", "se cret", "postgresql://member@db.example.com/korvane"},
        {"postgresql://member:se@cret@db.example.com/korvane", "se@cret", "postgresql://member@db.example.com/korvane"},
        {"postgresql://member:secret@db.example.com/korvane", "secret", "postgresql://member@db.example.com/korvane"},
        {"postgresql://:secret@db.example.com/korvane", "secret", "postgresql://@db.example.com/korvane"},
        {"postgresql://member:5432@db.example.com/korvane", "5432", "postgresql://member@db.example.com/korvane"},
        {"postgres://member:se/cret@db.example.com/korvane", "se/cret", "postgres://member@db.example.com/korvane"},
        {"postgresql://member@db.example.com/korvane?password=se@cret", "se@cret", "postgresql://member@db.example.com/korvane"},
        {"postgresql://db.example.com/korvane?user=a@b&password=se@cret", "se@cret", "postgresql://db.example.com/korvane"},
        {"postgresql://db.example.com/korvane secret", "secret", "postgresql://db.example.com/korvane"},
        // Read another way, the "@" could be the options' or the password's: nothing after the
        // user (or the host) is shown.
        {"postgresql://db.example.com:5432/korvane?password=se@cret", "se@cret", "postgresql://db.example.com:***"},
        {"postgresql://member:pw@db.example.com/korvane?password=se@cret", "se@cret", "postgresql://member:***"},
        {"postgresql://member:secret", "secret", "postgresql://member:***"},
        {"postgresql://member:secret/korvane", "secret", "postgresql://member:***"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const QString secret = QString::fromUtf8(c.secret);
        ServerAddress parts;
        QString why;
        EXPECT_FALSE(ParseServerAddress(text, parts, &why));
        EXPECT_FALSE(why.isEmpty());
        for (const QString& shown : {why, AddressWithoutSecrets(text), BackendName(text), ShownBackendName(text)})
            EXPECT_FALSE(shown.contains(secret)) << shown.toStdString();
        EXPECT_EQ(AddressWithoutSecrets(text), QString::fromUtf8(c.shown));
        EXPECT_EQ(ShownBackendName(text), QString::fromUtf8(c.shown));
    }
}

} // namespace
} // namespace korvane
