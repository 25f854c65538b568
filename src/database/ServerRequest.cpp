#include "database/ServerRequest.h"

#include "database/Backend.h"
#include "database/ConnectionLoss.h"

#include <QDeadlineTimer>
#include <QSqlDriver>
#include <QSqlError>

#include <vector>

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace korvane {

PGconn* HandleOf(const QSqlDriver* driver)
{
    // The driver names the type by its typedef or by its struct, as Qt's type registry spells it.
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

PGconn* HandleOf(const QSqlDatabase& db)
{
    return HandleOf(db.driver());
}

QString ServerText(const char* text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

QSqlError ServerResultSqlError(PGconn* conn, const PGresult* result, const QString& driverText)
{
    if (!result || !PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY))
        return QSqlError(driverText, ServerText(conn ? PQerrorMessage(conn) : nullptr), QSqlError::StatementError);
    const QString state = ServerText(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    QString message = QStringLiteral("ERROR:  ") + ServerText(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
        message += QStringLiteral("\nDETAIL:  ") + ServerText(detail);
    if (const char* hint = PQresultErrorField(result, PG_DIAG_MESSAGE_HINT))
        message += QStringLiteral("\nHINT:  ") + ServerText(hint);
    message += QStringLiteral("\n(%1)").arg(state);
    return QSqlError(driverText, message, QSqlError::StatementError, state);
}

DbError ServerResultError(PGconn* conn, const PGresult* result, const QString& driverText)
{
    return DbError::From(ServerResultSqlError(conn, result, driverText));
}

namespace {

// Sends the server a cancel of what runs on `conn`; true once the server has taken it, false when
// it did not by `deadline`. libpq's cancel opens a connection of its own to the server and waits
// for the server to close it, and bounds neither (the connection's timeout is not its): so it runs
// on a thread of its own, which the wait for it leaves at the deadline; the thread then ends when
// the network lets it, holding nothing but its copy of the request.
bool SendCancel(PGconn* conn, const QDeadlineTimer& deadline)
{
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel)
        return false;
    struct Call {
        std::mutex mutex;
        std::condition_variable over;
        bool finished = false;
        bool taken = false;
    };
    const auto call = std::make_shared<Call>();
    std::thread([call, cancel] {
        char why[256];
        const bool taken = PQcancel(cancel, why, sizeof why) == 1;
        PQfreeCancel(cancel);
        const std::lock_guard<std::mutex> lock(call->mutex);
        call->finished = true;
        call->taken = taken;
        call->over.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(call->mutex);
    call->over.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), [&call] { return call->finished; });
    return call->finished && call->taken;
}

// Reads what is left of the answer on `conn` and throws it away; false when the whole of it has not
// come by `deadline` or the connection failed.
bool AnswerThrownAway(PGconn* conn, const QDeadlineTimer& deadline)
{
    for (;;) {
        if (!PQisBusy(conn)) {
            PGresult* result = PQgetResult(conn);
            if (!result)
                return true;
            PQclear(result);
            continue;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        pollfd socket{PQsocket(conn), POLLIN, 0};
        if (socket.fd < 0)
            return false;
        ::poll(&socket, 1, static_cast<int>(left));
        if (PQconsumeInput(conn) != 1)
            return false;
    }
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
        const DbError why = DbError::Refused(ServerText(PQerrorMessage(m_conn)));
        m_conn = nullptr;   // closed with the loss
        SetDbError(err, LostConnectionError(m_db.driver(), why));
        return false;
    }
    m_pending = true;
    return true;
}

// The windows run while a request waits: a connection closed meanwhile (its loss said on
// another road) took the request and libpq's handle with it, which is then not touched again.
bool ServerRequest::Gone(DbError* err)
{
    if (HandleOf(m_db) == m_conn)
        return false;
    m_pending = false;
    m_conn = nullptr;
    SetDbError(err, NotOpenError(m_db));
    return true;
}

TryResult ServerRequest::Wait(int milliseconds, DbError* err)
{
    if (!m_pending)
        return TryResult::Done;
    if (Gone(err))
        return TryResult::Failed;
    pollfd socket{PQsocket(m_conn), POLLIN, 0};
    if (socket.fd >= 0)
        ::poll(&socket, 1, milliseconds);
    if (PQconsumeInput(m_conn) != 1) {
        m_pending = false;
        const DbError why = DbError::Refused(ServerText(PQerrorMessage(m_conn)));
        m_conn = nullptr;   // closed with the loss
        SetDbError(err, LostConnectionError(m_db.driver(), why));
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
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failure.IsSet())
            failure = ServerResultError(m_conn, result, QStringLiteral("QPSQL: Unable to create query"));
        PQclear(result);
    }
    m_pending = false;
    if (!failure.IsSet())
        return TryResult::Done;
    // Read before a loss closes the connection, and the handle with it; the request is over.
    const bool open = PQstatus(m_conn) == CONNECTION_OK;
    m_conn = nullptr;
    SetDbError(err, ServerFailure(m_db.driver(), failure, open));
    return TryResult::Failed;
}

bool ServerRequest::Cancel(DbError* err)
{
    if (!m_pending)
        return true;
    if (Gone(err))
        return false;
    m_pending = false;
    // The click that asked for it may have waited a try's length before the notice read it, and
    // the loss is said after it: the box comes within kCancelBoundMs of the click.
    const QDeadlineTimer deadline(kCancelDeadlineMs);
    // The answer (the cancel's error, or the statement's result when it was done first) is
    // thrown away; the caller rolls back what the statement did.
    if (SendCancel(m_conn, deadline) && AnswerThrownAway(m_conn, deadline))
        return true;
    m_conn = nullptr;   // closed with the loss
    SetDbError(err, UnansweredConnectionError(
                        m_db.driver(), DbError::Refused(QStringLiteral("the server did not answer the cancel of the "
                                                                       "command's wait within %1 seconds.")
                                                            .arg(kCancelBoundMs / 1000))));
    return false;
}

QMap<QString, QString> ServerConnectionOptions(const QSqlDatabase& db)
{
    QMap<QString, QString> options;
    PGconn* conn = HandleOf(db);
    if (!conn)
        return options;
    PQconninfoOption* all = PQconninfo(conn);
    for (PQconninfoOption* o = all; o && o->keyword; ++o)
        if (o->val && *o->val)
            options.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(all);
    return options;
}

int ServerVersionNum(const QSqlDatabase& db)
{
    PGconn* conn = HandleOf(db);
    return conn ? PQserverVersion(conn) : 0;
}

int ServerSessionPid(const QSqlDatabase& db)
{
    PGconn* conn = HandleOf(db);
    return conn ? PQbackendPID(conn) : 0;
}

namespace {

// The options of a connection of its own beside `db`'s: the same server, login, database and
// bounds; its text in UTF-8, and the address the first connection reached, so that no name is
// looked up again while a wait goes on.
QMap<QString, QString> QuestionOptions(const QSqlDatabase& db)
{
    QMap<QString, QString> options = ServerConnectionOptions(db);
    if (options.isEmpty())
        return options;
    options.insert(QStringLiteral("client_encoding"), QStringLiteral("UTF8"));
    const QString host = options.value(QStringLiteral("host"));
    if (PGconn* conn = HandleOf(db); conn && !options.contains(QStringLiteral("hostaddr")) && !host.startsWith(u'/')) {
        const QString reached = ServerText(PQhostaddr(conn));
        if (!reached.isEmpty())
            options.insert(QStringLiteral("hostaddr"), reached);
    }
    return options;
}

} // namespace

ServerQuestion::ServerQuestion(const QSqlDatabase& db, QByteArray sql, QList<QByteArray> params)
    : m_sql(std::move(sql)), m_params(std::move(params))
{
    const QMap<QString, QString> options = QuestionOptions(db);
    if (options.isEmpty())
        return;
    QList<QByteArray> texts;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        texts << it.key().toUtf8() << it.value().toUtf8();
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (qsizetype i = 0; i < texts.size(); i += 2) {
        keywords.push_back(texts.at(i).constData());
        values.push_back(texts.at(i + 1).constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectStartParams(keywords.data(), values.data(), 0);
    // Before its first step a connection being made waits to write.
    m_pollFor = POLLOUT;
    if (m_conn && PQstatus(m_conn) == CONNECTION_BAD)
        Fail();
}

ServerQuestion::~ServerQuestion()
{
    if (m_conn)
        PQfinish(m_conn);
}

ServerQuestion::Outcome ServerQuestion::Fail()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_sent = false;
    return Outcome::Failed;
}

qint64 ServerQuestion::Unanswered() const
{
    return m_sent ? m_sentAt.elapsed() : 0;
}

ServerQuestion::Outcome ServerQuestion::Step(int milliseconds, QList<QStringList>* rows)
{
    const QDeadlineTimer deadline(std::max(milliseconds, 0));
    for (;;) {
        if (!m_conn)
            return Outcome::Failed;
        const int events = m_connecting ? m_pollFor
                                        : (m_sent && PQisBusy(m_conn) ? POLLIN : 0) | (!m_sent || m_unflushed ? POLLOUT : 0);
        pollfd socket{PQsocket(m_conn), static_cast<short>(events), 0};
        if (socket.fd < 0)
            return Fail();
        // A step of the connection's making is taken only once its socket is ready for it.
        if (events != 0 && ::poll(&socket, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
            if (deadline.hasExpired())
                return Outcome::NoAnswer;
            continue;
        }
        if (m_connecting) {
            switch (PQconnectPoll(m_conn)) {
            case PGRES_POLLING_FAILED:
                return Fail();
            case PGRES_POLLING_OK:
                m_connecting = false;
                if (PQsetnonblocking(m_conn, 1) != 0)
                    return Fail();
                break;
            case PGRES_POLLING_READING:
                m_pollFor = POLLIN;
                break;
            default:
                m_pollFor = POLLOUT;
                break;
            }
            continue;
        }
        if (!m_sent) {
            std::vector<const char*> values;
            for (const QByteArray& p : m_params)
                values.push_back(p.constData());
            if (PQsendQueryParams(m_conn, m_sql.constData(), static_cast<int>(values.size()), nullptr, values.data(),
                                  nullptr, nullptr, 0)
                != 1)
                return Fail();
            m_sent = true;
            m_sentAt.start();
        }
        const int flushed = PQflush(m_conn);
        m_unflushed = flushed == 1;
        if (flushed < 0 || PQconsumeInput(m_conn) != 1)
            return Fail();
        if (PQisBusy(m_conn)) {
            if (deadline.hasExpired())
                return Outcome::NoAnswer;
            continue;
        }
        bool failed = false;
        QList<QStringList> answer;
        while (PGresult* result = PQgetResult(m_conn)) {
            if (PQresultStatus(result) == PGRES_TUPLES_OK) {
                for (int r = 0; r < PQntuples(result); ++r) {
                    QStringList row;
                    for (int c = 0; c < PQnfields(result); ++c)
                        row << QString::fromUtf8(PQgetvalue(result, r, c));
                    answer << row;
                }
            } else if (PQresultStatus(result) != PGRES_COMMAND_OK) {
                failed = true;
            }
            PQclear(result);
        }
        m_sent = false;
        if (PQstatus(m_conn) != CONNECTION_OK)
            return Fail();
        if (failed)
            return Outcome::Failed;
        if (rows)
            *rows = answer;
        return Outcome::Answered;
    }
}

} // namespace korvane
