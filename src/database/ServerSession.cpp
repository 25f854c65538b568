#include "database/ServerSession.h"

#include "database/Backend.h"
#include "database/ConnectionLoss.h"
#include "database/ServerAddress.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

bool SetUpServerSession(const QSqlDatabase& db, OpenFor purpose, DbError* err)
{
    // A statement that waits for a row or table another user's transaction holds waits no longer
    // than a file's busy time and then fails ("canceling statement due to lock timeout"); the
    // waits for the write locks of a scope lift it and wait with the notice (WriteLocks.cpp).
    QString setup = QStringLiteral("SET client_min_messages TO warning; SET lock_timeout TO '%1ms'").arg(Backend::kBusyTimeoutMs);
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
    ServerAnswers(ServerConnectionAddress(db));
    return true;
}

bool LoginHasNoRights(const QSqlDatabase& db, QString* text)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return false;
    // Sent as written: the catalogue's own names, no value from outside.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT current_user, pg_get_userbyid(c.relowner) FROM pg_class c "
                               "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
                               "AND lower(c.relname) = 'qx_preferences' AND NOT has_table_privilege(c.oid, 'SELECT')"))
        || !q.next())
        return false;
    if (text)
        *text = QStringLiteral("The login '%1' has no rights on the back end '%2': it may not read the back end's "
                               "tables, which belong to the role '%3'.")
                    .arg(q.value(0).toString(), ServerConnectionAddress(db), q.value(1).toString())
                + QStringLiteral("\r\n\r\nThe role '%1' or the server's administrator gives a member the rights on "
                                 "the rows of every table and on the sequences (the README's \"Sharing a back end\" "
                                 "names the grants); nothing has been changed.")
                      .arg(q.value(1).toString());
    return true;
}

} // namespace korvane
