#include "database/ServerAddress.h"

#include "database/SqlDialect.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace korvane {

bool IsServerAddress(const QString& backEnd)
{
    return backEnd.trimmed().startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive);
}

QString ServerAddress::Text() const
{
    QString text = QStringLiteral("postgresql://");
    // Percent-encoding keeps an '@' inside a user name apart from the separator: "a@b" is written
    // "a%40b", and ParseServerAddress decodes it again.
    if (!user.isEmpty())
        text += QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    text += host;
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
    if (!trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive))
        return refuse(QStringLiteral("A server address starts with 'postgresql://'."));
    // The part between "//" and "@" is looked at before the address is parsed, and no message
    // repeats the text, so that a password written into it (or into options after it) is never
    // echoed back.
    const QString rest = trimmed.mid(13);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash < 0 ? rest : rest.left(slash);
    // The last '@' ends the user part. A ':' before it means a password was written in; one after
    // it belongs to the port, so "u@host:5433" passes this test.
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
        return refuse(QStringLiteral("A server address holds no password: it is read from ~/.pgpass, a service file "
                                     "or PGPASSWORD."));
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("The server address names no host."));
    QString database = url.path(QUrl::FullyDecoded);
    if (database.startsWith(QLatin1Char('/')))
        database.remove(0, 1);
    // The path was decoded first, so a "%2F" inside the name is refused like a plain slash.
    if (database.isEmpty() || database.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("The server address names no database."));
    if (url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("The server address has parts after the database name (options and passwords are "
                                     "not part of it: a password is read from ~/.pgpass, a service file or PGPASSWORD)."));
    // The caller's parts are written only after every check has passed, so a refused text leaves
    // them as they were.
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
    // An unset port, which Qt reports as -1, becomes 0, and Text() then leaves the port out.
    parts.port = db.port() > 0 ? db.port() : 0;
    parts.database = db.databaseName();
    return parts.Text();
}

QString AddressWithoutSecrets(const QString& address)
{
    QString text = address.trimmed();
    // Options (where a password may be given) and anything after a blank are left out.
    static const QRegularExpression end(QStringLiteral("[?#\\s]"));
    const qsizetype cut = text.indexOf(end);
    if (cut >= 0)
        text.truncate(cut);
    const qsizetype start = text.indexOf(QLatin1String("//"));
    if (start < 0)
        return text;
    const QString rest = text.mid(start + 2);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash < 0 ? rest : rest.left(slash);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        // Keeps what stands before the first ':' of the user part: "u:pw@host" becomes "u@host".
        const QString user = authority.left(at).section(QLatin1Char(':'), 0, 0);
        authority = user + QLatin1Char('@') + authority.mid(at + 1);
    }
    return text.left(start + 2) + authority + (slash < 0 ? QString() : rest.mid(slash));
}

QString BackendName(const QString& backEnd)
{
    if (IsServerAddress(backEnd)) {
        ServerAddress parts;
        return ParseServerAddress(backEnd, parts) ? parts.Text() : AddressWithoutSecrets(backEnd);
    }
    // A file name is made absolute against the working directory; an empty one stays empty.
    return backEnd.isEmpty() ? QString() : QFileInfo(backEnd).absoluteFilePath();
}

QString AddressTypedAsFileName(const QString& answer)
{
    // The dialog takes the address for a name in its folder and folds the two slashes after
    // "postgresql:" into one.
    const QString scheme = QStringLiteral("postgresql:");
    const qsizetype at = answer.indexOf(scheme, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    QString rest = answer.mid(at + scheme.size());
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return QStringLiteral("postgresql://") + rest;
}

QString ShownBackendName(const QString& backEnd)
{
    return IsServerAddress(backEnd) ? BackendName(backEnd) : backEnd;
}

} // namespace korvane
