#include "database/ServerAddress.h"

#include "database/SqlDialect.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace korvane {

namespace {

// The schemes of a server address: libpq's two.
const QLatin1String kSchemes[] = {QLatin1String("postgresql://"), QLatin1String("postgres://")};

// The length of the scheme the text starts with ("postgresql://" or "postgres://", any case); 0
// for none.
qsizetype SchemeLength(const QString& text)
{
    for (const QLatin1String& scheme : kSchemes) {
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return scheme.size();
    }
    return 0;
}

// Where the user name of an address's rest (what follows "//") ends: at the first character that
// may begin something else (":" a password or a port, "@" the host, "/" the database, "?" or "#"
// options, a blank). What comes before it is never a secret.
qsizetype UserEnd(const QString& rest)
{
    static const QRegularExpression end(QStringLiteral("[:/?#@\\s]"));
    const qsizetype at = rest.indexOf(end);
    return at < 0 ? rest.size() : at;
}

// The first character of options (or of anything after a blank) at or after `from`; the size when
// there is none.
qsizetype OptionsStart(const QString& rest, qsizetype from)
{
    static const QRegularExpression options(QStringLiteral("[?#\\s]"));
    const qsizetype at = rest.indexOf(options, from);
    return at < 0 ? rest.size() : at;
}

// True when the text after a ":" reads as a port: digits, then the database's "/", options or the
// end.
bool ReadsAsPort(const QString& rest, qsizetype colon)
{
    qsizetype i = colon + 1;
    while (i < rest.size() && rest.at(i).isDigit())
        ++i;
    return i == rest.size() || rest.at(i) == u'/' || OptionsStart(rest, i) == i;
}

} // namespace

bool IsServerAddress(const QString& backEnd)
{
    return SchemeLength(backEnd.trimmed()) > 0;
}

QString ServerAddress::Text() const
{
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    // An IPv6 host is written between brackets, as the address gave it.
    text += host.contains(u':') ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    if (port > 0)
        text += QLatin1Char(':') + QString::number(port);
    return text + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(database));
}

bool ParseServerAddress(const QString& text, ServerAddress& address, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString trimmed = text.trimmed();
    const qsizetype scheme = SchemeLength(trimmed);
    if (scheme == 0)
        return refuse(QStringLiteral("A server address starts with 'postgresql://' or 'postgres://'."));
    // A password is looked for before the address is parsed, and no message repeats the text, so
    // that a password written into it (or into options after it) is never echoed back. It follows
    // the user and a ":" and ends at an "@": libpq takes it so when the "@" comes before the
    // database's "/"; and a user who wrote one holding a "/" means one too, unless the ":" is a
    // port's.
    const QString rest = trimmed.mid(scheme);
    const qsizetype userEnd = UserEnd(rest);
    if (userEnd < rest.size() && rest.at(userEnd) == u':') {
        const qsizetype at = rest.indexOf(u'@', userEnd);
        const qsizetype slash = rest.indexOf(u'/', userEnd);
        if (at >= 0 && (slash < 0 || at < slash || !ReadsAsPort(rest, userEnd)))
            return refuse(QStringLiteral("A server address holds no password: it is read from ~/.pgpass, a service "
                                         "file or PGPASSWORD."));
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("The server address names no host."));
    QString database = url.path(QUrl::FullyDecoded);
    if (database.startsWith(QLatin1Char('/')))
        database.remove(0, 1);
    if (database.isEmpty() || database.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("The server address names no database."));
    if (url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("The server address has parts after the database name (options and passwords are "
                                     "not part of it: a password is read from ~/.pgpass, a service file or PGPASSWORD)."));
    address.user = url.userName(QUrl::FullyDecoded);
    address.host = url.host();
    address.port = url.port(0);
    address.database = database;
    return true;
}

QString ServerConnectionAddress(const QSqlDatabase& db)
{
    ServerAddress parts;
    parts.user = db.userName();
    parts.host = db.hostName();
    parts.port = db.port() > 0 ? db.port() : 0;
    parts.database = db.databaseName();
    return parts.Text();
}

QString AddressWithoutSecrets(const QString& address)
{
    // A text that cannot be read may be read more than one way: a password may hold any character,
    // "@" and "/" included, and so may the options after "?" (password=...). What is shown is what
    // no reading takes for a secret; a part that some reading would is left out as "***".
    const QString text = address.trimmed();
    const qsizetype scheme = SchemeLength(text);
    if (scheme == 0)
        return QString();
    const QString rest = text.mid(scheme);
    const qsizetype userEnd = UserEnd(rest);
    const QString lead = rest.left(userEnd);   // a user, or a host when none is given
    const qsizetype lastAt = rest.lastIndexOf(u'@');
    const QChar stop = userEnd < rest.size() ? rest.at(userEnd) : QChar();
    QString shown = text.left(scheme).toLower();
    QString tail;   // what follows the user: the host, a port, the database
    if (lastAt >= 0 && stop == u'@') {
        // A user without a password, which the first "@" ends.
        shown += lead + QLatin1Char('@');
        tail = rest.mid(userEnd + 1);
    } else if (lastAt >= 0 && stop == u':') {
        // A password, which may hold "@": the host follows the last "@", unless options could
        // hold that "@": an option or blank after an earlier "@" (then the options are the
        // secret), or one after a port (then the ":" was no password's).
        const qsizetype firstAt = rest.indexOf(u'@', userEnd);
        const bool optionsHoldIt = OptionsStart(rest, firstAt) < lastAt
                                   || (ReadsAsPort(rest, userEnd) && OptionsStart(rest, userEnd) < lastAt);
        if (optionsHoldIt)
            return shown + lead + QStringLiteral(":***");
        shown += lead + QLatin1Char('@');
        tail = rest.mid(lastAt + 1);
    } else {
        // No user: a host, perhaps a port, the database ("/", "?", "#" or a blank come before any "@").
        tail = rest;
    }
    tail.truncate(OptionsStart(tail, 0));
    // A port is digits; a ":" followed by anything else may have been meant as a password.
    const qsizetype hostEnd = tail.startsWith(u'[') ? tail.indexOf(u']') + 1 : 0;
    const qsizetype colon = tail.indexOf(u':', qMax<qsizetype>(hostEnd, 0));
    const qsizetype slash = tail.indexOf(u'/');
    if (colon >= 0 && (slash < 0 || colon < slash) && !ReadsAsPort(tail, colon))
        tail = tail.left(colon) + QStringLiteral(":***");
    return shown + tail;
}

QString BackendName(const QString& backEnd)
{
    if (IsServerAddress(backEnd)) {
        ServerAddress parts;
        return ParseServerAddress(backEnd, parts) ? parts.Text() : AddressWithoutSecrets(backEnd);
    }
    return backEnd.isEmpty() ? QString() : QFileInfo(backEnd).absoluteFilePath();
}

QString AddressTypedAsFileName(const QString& answer)
{
    // The dialog takes the address for a name in its folder and folds the two slashes after
    // "postgresql:" (or libpq's other scheme, "postgres:") into one.
    static const QRegularExpression scheme(QStringLiteral("postgres(ql)?:"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = scheme.match(answer);
    if (!found.hasMatch())
        return QString();
    QString rest = answer.mid(found.capturedEnd());
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return QStringLiteral("postgresql://") + rest;
}

QString ShownBackendName(const QString& backEnd)
{
    return IsServerAddress(backEnd) ? BackendName(backEnd) : backEnd;
}

} // namespace korvane
