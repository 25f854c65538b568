#include "database/ServerRequest.h"

#include "database/ConnectionLoss.h"

#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>
#include <poll.h>

namespace korvane {

namespace {

PGconn* HandleOf(const QSqlDatabase& db)
{
    // The driver names the type by its typedef or by its struct, as Qt's type registry spells it.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

QString Text(const char* text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

} // namespace

ServerRequest::ServerRequest(const QSqlDatabase& db) : m_db(db), m_conn(HandleOf(db)) {}

ServerRequest::~ServerRequest()
{
    if (m_pending)
        Cancel();
}

bool ServerRequest::Send(const QString& sql, DbError* err)
{
    if (!m_conn) {
        SetDbError(err, DbError::Refused(QStringLiteral("The connection is not on a server.")));
        return false;
    }
    // The driver reads the end of a statement's answer only before its next statement, which
    // throws away what is left of the last one; so does this.
    while (PQtransactionStatus(m_conn) == PQTRANS_ACTIVE) {
        PGresult* result = PQgetResult(m_conn);
        if (!result)
            break;
        PQclear(result);
    }
    if (PQsendQuery(m_conn, sql.toUtf8().constData()) != 1) {
        SetDbError(err, LostConnectionError(m_db.driver(), DbError::Refused(Text(PQerrorMessage(m_conn)))));
        return false;
    }
    m_pending = true;
    return true;
}

TryResult ServerRequest::Wait(int milliseconds, DbError* err)
{
    if (!m_pending)
        return TryResult::Done;
    pollfd socket{PQsocket(m_conn), POLLIN, 0};
    if (socket.fd >= 0)
        ::poll(&socket, 1, milliseconds);
    if (PQconsumeInput(m_conn) != 1) {
        m_pending = false;
        SetDbError(err, LostConnectionError(m_db.driver(), DbError::Refused(Text(PQerrorMessage(m_conn)))));
        return TryResult::Failed;
    }
    if (PQisBusy(m_conn))
        return TryResult::Busy;
    return Answer(err);
}

TryResult ServerRequest::Answer(DbError* err)
{
    DbError failure;
    while (PGresult* result = PQgetResult(m_conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failure.IsSet()) {
            // In the driver's own form, so that the error reads (and counts, for a conflict the
            // server broke) as every other statement's.
            const QString state = Text(PQresultErrorField(result, PG_DIAG_SQLSTATE));
            const QString message = Text(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
            failure = DbError::From(QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                                              QStringLiteral("ERROR:  %1\n(%2)").arg(message, state),
                                              QSqlError::StatementError, state));
        }
        PQclear(result);
    }
    m_pending = false;
    if (!failure.IsSet())
        return TryResult::Done;
    if (PQstatus(m_conn) != CONNECTION_OK)
        failure = LostConnectionError(m_db.driver(), failure);
    SetDbError(err, failure);
    return TryResult::Failed;
}

void ServerRequest::Cancel()
{
    if (!m_pending)
        return;
    if (PGcancel* cancel = PQgetCancel(m_conn)) {
        char why[256];
        PQcancel(cancel, why, sizeof why);
        PQfreeCancel(cancel);
    }
    // The answer (the cancel's error, or the statement's result when it was done first) is
    // thrown away; the caller rolls back what the statement did.
    while (PGresult* result = PQgetResult(m_conn))
        PQclear(result);
    m_pending = false;
}

} // namespace korvane
