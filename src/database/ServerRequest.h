#pragma once
// A statement sent to a server without waiting for its answer, so that the program can wait for
// it a slice at a time (the windows get their turns between, WriteWait.h) and cancel it. It goes
// through the libpq handle of the connection's QtSql driver (as the file engine's busy wait goes
// through SQLite's handle); nothing else runs on the connection until it is answered or cancelled.
// Private to database/.

#include "database/SqlHelpers.h"
#include "database/WriteWait.h"

#include <QSqlDatabase>
#include <QString>

struct pg_conn;

namespace korvane {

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

    QSqlDatabase m_db;
    pg_conn* m_conn = nullptr;
    bool m_pending = false;
};

} // namespace korvane
