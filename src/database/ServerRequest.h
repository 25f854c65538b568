#pragma once
// A statement sent to a server without waiting for its answer, so that the program can wait for
// it a slice at a time (the windows get their turns between, WriteWait.h) and cancel it. It goes
// through the libpq handle of the connection's QtSql driver (as the file engine's busy wait goes
// through SQLite's handle); nothing else runs on the connection until it is answered or cancelled.
// Private to database/.

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/WriteWait.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct pg_conn;
struct pg_result;
class QSqlDriver;
class QSqlError;

namespace korvane {

// How long a Cancel of a wait for another user's write may take, from the user's click to what it
// shows: the figure that the box of a cancel the server did not answer states. A click waits
// unseen for at most one try (kWaitSliceMs) before the notice reads it, and the loss it may end in
// is said (the connection closed, the box opened) within kLossSayingMs; the cancel has the rest.
constexpr int kCancelBoundMs = Backend::kBusyTimeoutMs;
constexpr int kLossSayingMs = 500;
constexpr int kCancelDeadlineMs = kCancelBoundMs - kWaitSliceMs - kLossSayingMs;

// The options libpq uses for the connection of `db` (as PQconninfo gives them), by keyword, each
// that has a value; empty when `db` is not on a server.
// The libpq handle of a server connection's driver; null for a file's or a closed connection.
pg_conn* HandleOf(const QSqlDriver* driver);
pg_conn* HandleOf(const QSqlDatabase& db);
// A text of libpq's (a message, a field of a result) as UTF-8, trimmed; empty for null.
QString ServerText(const char* text);
// The error of a statement sent through libpq's handle `conn` that the server answered with
// `result` (null: the connection's own error), in the driver's form, `driverText` its first words,
// so that it reads (and counts, for a conflict the server broke) as every other statement's: the
// server's message with its DETAIL and HINT, without the CONTEXT, which may quote a row. It reads
// the handle and changes nothing: whether the failure is the connection's loss is ServerFailure's
// (ConnectionLoss.h) to say, once nothing more is read through the handle.
DbError ServerResultError(pg_conn* conn, const pg_result* result, const QString& driverText);
// The same error as the QSqlError a query gives for it.
QSqlError ServerResultSqlError(pg_conn* conn, const pg_result* result, const QString& driverText);

QMap<QString, QString> ServerConnectionOptions(const QSqlDatabase& db);
// The server's version as server_version_num counts it (150008 for 15.8), as the server reported it
// when the connection of `db` was opened; 0 when it is not on a server.
int ServerVersionNum(const QSqlDatabase& db);
// The process id of the server session of `db` (pg_backend_pid); 0 when it is not on a server.
int ServerSessionPid(const QSqlDatabase& db);

class ServerRequest {
public:
    explicit ServerRequest(const QSqlDatabase& db);
    // A request still waiting for its answer is cancelled.
    ~ServerRequest();
    ServerRequest(const ServerRequest&) = delete;
    ServerRequest& operator=(const ServerRequest&) = delete;

    // Sends `sql` (one statement without bound values). False with `err` when it could not be sent.
    bool Send(const QString& sql, DbError* err);
    // Waits at most `milliseconds` for the answer: Done when the statement ran, Busy when no answer
    // came yet, Failed with the server's error (a deadlock it broke, a lost connection, ...).
    TryResult Wait(int milliseconds, DbError* err);
    // Asks the server to cancel the request and waits for its answer, which is thrown away; the
    // whole of it within the busy time (Backend::kBusyTimeoutMs), whatever the network does. A
    // cancel that does not reach the server, or whose answer does not come back, in that time
    // closes the connection and says its loss as every loss is said (ConnectionLoss.h): false
    // with `err` the loss then.
    bool Cancel(DbError* err = nullptr);

private:
    TryResult Answer(DbError* err);
    bool Gone(DbError* err);

    QSqlDatabase m_db;
    pg_conn* m_conn = nullptr;
    bool m_pending = false;
};

// One question asked again and again of the server of a connection, on a connection of its own
// (the same login and database, opened from the first connection's options), a step at a time and
// never waiting longer than the step allows: a wait asks who holds what it waits for while its own
// connection has its request with the server, and a path that has gone silent costs the windows
// nothing. Nothing it does touches the first connection or its transaction.
class ServerQuestion {
public:
    // `sql` takes `params` as $1, $2, ... (texts the server casts).
    ServerQuestion(const QSqlDatabase& db, QByteArray sql, QList<QByteArray> params);
    ~ServerQuestion();
    ServerQuestion(const ServerQuestion&) = delete;
    ServerQuestion& operator=(const ServerQuestion&) = delete;

    enum class Outcome { NoAnswer, Answered, Failed };
    // Opens the connection, sends the question (again, once the last one was answered) and reads
    // its answer, for at most `milliseconds` (0: only what has come). Answered with its rows in
    // `rows`; Failed when the question failed (asked again at the next step) or the connection
    // could not be opened or was lost (for good); NoAnswer while neither has happened yet.
    Outcome Step(int milliseconds, QList<QStringList>* rows);
    // How long the question sent last has gone unanswered (0 when none is outstanding).
    qint64 Unanswered() const;

private:
    Outcome Fail();

    pg_conn* m_conn = nullptr;
    QByteArray m_sql;
    QList<QByteArray> m_params;
    bool m_connecting = true;
    int m_pollFor = 0;   // what the connection's next step waits for on its socket (poll events)
    bool m_sent = false;
    bool m_unflushed = false;
    QElapsedTimer m_sentAt;
};

} // namespace korvane
