#include "database/ServerSession.h"

#include "database/ConnectionLoss.h"
#include "database/ServerAddress.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

bool SetUpServerSession(const QSqlDatabase& db, OpenFor purpose, DbError* err)
{
    QString setup = QStringLiteral("SET client_min_messages TO warning");
    if (purpose == OpenFor::Reading)
        setup += QStringLiteral("; SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    QSqlQuery q(db);
    if (q.exec(setup))
        return true;
    SetDbError(err, DbError::From(q.lastError()));
    return false;
}

bool OpenOnServer(const QString& name, const QString& address, DbError* err, OpenFor purpose)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    ServerAddress parts;
    QString why;
    if (!ParseServerAddress(address, parts, &why)) {
        SetDbError(err, DbError::Refused(why));
        return false;
    }
    if (!db.isValid()) {
        SetDbError(err, DbError::Refused(QStringLiteral("Could not connect to the back end '%1': the PostgreSQL "
                                                        "driver of Qt (libqt6sql6-psql) is not installed.")
                                             .arg(parts.Text())));
        return false;
    }
    db.setHostName(parts.host);
    if (parts.port > 0)
        db.setPort(parts.port);
    db.setUserName(parts.user);
    db.setDatabaseName(parts.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=korvane"));
    if (!db.open()) {
        SetDbError(err, ServerConnectFailure(parts.Text(), db));
        return false;
    }
    if (!SetUpServerSession(db, purpose, err)) {
        db.close();
        return false;
    }
    RegisterServerConnection(db, purpose);
    return true;
}

} // namespace korvane
