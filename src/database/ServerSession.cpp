#include "database/ServerSession.h"

#include "database/Backend.h"
#include "database/ConnectionLoss.h"
#include "database/ServerAddress.h"
#include "database/ServerRequest.h"
#include "database/ServerSqlTokens.h"
#include "database/WriteWait.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <utility>

namespace korvane {

namespace {

SilenceBounds& Bounds()
{
    static SilenceBounds bounds;
    return bounds;
}

// The version a test stands in for every server's; 0 for none.
int g_versionStandIn = 0;

// The client's end of the bounds, as libpq reads them from the connection's options.
QString ClientSilenceOptions(const SilenceBounds& b)
{
    return QStringLiteral("keepalives=1;keepalives_idle=%1;keepalives_interval=%2;keepalives_count=%3;tcp_user_timeout=%4")
        .arg(b.keepaliveIdleS)
        .arg(b.keepaliveIntervalS)
        .arg(b.keepaliveCount)
        .arg(b.unacknowledgedMs);
}

} // namespace

QString ServerVersionText(int versionNum)
{
    if (versionNum >= 100000)
        return QStringLiteral("%1.%2").arg(versionNum / 10000).arg(versionNum % 10000);
    return QStringLiteral("%1.%2.%3").arg(versionNum / 10000).arg(versionNum / 100 % 100).arg(versionNum % 100);
}

QString ServerVersionRefusal(int versionNum)
{
    if (versionNum >= kOldestServerVersionNum)
        return QString();
    return QStringLiteral("the server runs PostgreSQL %1, and Korvane needs PostgreSQL %2 or later. Nothing has been "
                          "changed.")
        .arg(ServerVersionText(versionNum))
        .arg(kOldestServerVersionNum / 10000);
}

DbError RefusedServerVersion(const QSqlDatabase& db)
{
    const QString tooOld = ServerVersionRefusal(g_versionStandIn > 0 ? g_versionStandIn : ServerVersionNum(db));
    if (tooOld.isEmpty())
        return DbError();
    return DbError::Refused(
        QStringLiteral("Could not connect to the back end '%1': %2").arg(ServerConnectionAddress(db), tooOld));
}

ServerVersionStandIn::ServerVersionStandIn(int versionNum) : m_previous(std::exchange(g_versionStandIn, versionNum)) {}

ServerVersionStandIn::~ServerVersionStandIn()
{
    g_versionStandIn = m_previous;
}

const SilenceBounds& ServerSilenceBounds()
{
    return Bounds();
}

SilenceBounds SetServerSilenceBounds(const SilenceBounds& bounds)
{
    return std::exchange(Bounds(), bounds);
}

bool SetUpServerSession(const QSqlDatabase& db, OpenFor purpose, DbError* err)
{
    // A statement that waits for a row or table another user's transaction holds waits no longer
    // than a file's busy time and then fails ("canceling statement due to lock timeout"); the
    // waits for the write locks of a scope lift it and wait with the notice (WriteLocks.cpp).
    QString setup = QStringLiteral("SET client_min_messages TO warning; SET lock_timeout TO '%1ms'").arg(Backend::kBusyTimeoutMs);
    // The server's end of the silence bounds: a session whose client has gone silent ends, and its
    // locks go, whether it waits inside a transaction or is sending to the client (the settings
    // are the session's own; over a local socket the TCP ones do nothing).
    const SilenceBounds& b = ServerSilenceBounds();
    setup += QStringLiteral("; SET tcp_keepalives_idle TO %1; SET tcp_keepalives_interval TO %2; SET tcp_keepalives_count "
                            "TO %3; SET tcp_user_timeout TO %4; SET idle_in_transaction_session_timeout TO %5")
                 .arg(b.keepaliveIdleS)
                 .arg(b.keepaliveIntervalS)
                 .arg(b.keepaliveCount)
                 .arg(b.unacknowledgedMs)
                 .arg(b.idleInTransactionMs);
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
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=korvane;")
                         + ClientSilenceOptions(ServerSilenceBounds()));
    if (!db.open()) {
        SetDbError(err, ServerConnectFailure(parts.Text(), db));
        return false;
    }
    // An older server is refused before the session is set up (it may lack a setting of it) and
    // before anything is read or written: the login alone has reached it.
    if (const DbError tooOld = RefusedServerVersion(db); tooOld.IsSet()) {
        SetDbError(err, tooOld);
        db.close();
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
    if (!RunAsWritten(q, QStringLiteral("SELECT current_user, pg_get_userbyid(c.relowner) FROM pg_class c "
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

const DbRefusalCause kNoWriteRight{"no write right"};

namespace {

// The shape of `table` as the connection of `driver` knows it, with the login's rights; null off a
// server and when the table is not known.
const serversql::TableShape* RightsOf(const QSqlDriver* driver, const QString& table)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL || table.isEmpty())
        return nullptr;
    const QHash<QString, serversql::TableShape>& shapes = serversql::TableShapesOf(driver);
    const auto it = shapes.constFind(table.toCaseFolded());
    return it == shapes.cend() ? nullptr : &*it;
}

DbError RightRefusal(const QSqlDriver* driver, const QString& what, const QString& table, const QString& owner)
{
    const QSqlDatabase db = ConnectionOf(driver);
    const pg_conn* conn = HandleOf(driver);
    const QString login = conn ? ServerText(PQuser(conn)) : db.userName();
    DbError e = DbError::Refused(
        QStringLiteral("The login '%1' may not %2 the table '%3' of the back end '%4': the role '%5', which owns the "
                       "back end, has not given it that right.")
                .arg(login, what, table, db.isValid() ? ServerConnectionAddress(db) : QString(), owner)
            + QStringLiteral("\r\nThe owner or the server's administrator gives a login that writes the rights of a "
                             "member (the README's \"Sharing a back end\" names the grants); a login that only browses "
                             "needs none. Nothing of the write was sent, and nothing of its transaction is kept."),
        kNoWriteRight);
    e.whole = true;
    return e;
}

} // namespace

DbError WriteRightsRefusal(const QSqlDriver* driver, const StatementWrites& writes)
{
    if (writes.kind != StatementWrites::Kind::Rows)
        return DbError();
    for (const QString& table : writes.tables) {
        const serversql::TableShape* shape = RightsOf(driver, table);
        if (!shape)
            continue;
        if (writes.addsRows && !shape->mayInsert)
            return RightRefusal(driver, QStringLiteral("add rows to"), table, shape->owner);
        if (writes.deletesRows && !shape->mayDelete)
            return RightRefusal(driver, QStringLiteral("delete rows of"), table, shape->owner);
        if (!writes.addsRows && !writes.deletesRows && !shape->mayUpdate)
            return RightRefusal(driver, QStringLiteral("change rows of"), table, shape->owner);
    }
    return DbError();
}

DbError CounterRightsRefusal(const QSqlDriver* driver, const QString& table)
{
    const serversql::TableShape* shape = RightsOf(driver, table);
    if (!shape || shape->mayCount)
        return DbError();
    return RightRefusal(driver, QStringLiteral("take keys from the counter of"), table, shape->owner);
}

} // namespace korvane
