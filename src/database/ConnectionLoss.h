#pragma once
// A server that goes away: what the program does with a connection the server dropped (stopped,
// restarted, the session ended by an administrator), for every connection it opens on a server.
// A file connection is never lost this way and is left as it is.
//
// The statement layer (SqlHelpers) meets a dropped connection through these; Backend.h includes
// this header for the code above.

#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QString>

class QSqlDriver;

namespace korvane {

// Every connection the program opens on a server (the shared one, a window's second connection, a
// connection of its own) that the server dropped is opened again in place, under its name and as
// it was first opened, by this one routine: at the next statement on it (RunStatement, RunQuery,
// QueryScalar, a SqlTransaction) or adoConn(), once per command and address, never while a
// transaction of ours was open on the dropped session (that transaction ends first, failed). A
// server that does not answer is told once per loss in a box titled "Korvane: connection lost"
// naming the address. True when the connection is open. A file connection is left as it is.
bool ReopenIfLost(const QSqlDatabase& db);

// The error of a statement that failed on a server connection that is no longer open (`failure`
// as the driver gave it, perhaps empty): the connection is opened again when no transaction of ours
// is open on it (else the server is asked whether it answers), and the error says the loss,
// `alreadySaid` when the loss box has told it.
DbError LostConnectionError(const QSqlDriver* driver, const DbError& failure);

// The error of a server connection that did not answer within a bound of ours (a cancel whose
// answer does not come back, `why` saying so): the connection is closed, and its loss is said as
// every loss is, at once, without asking whether the server answers a connection of its own (one
// that does not would take the connection's own timeout to say so). `alreadySaid` once the box has
// told it.
DbError UnansweredConnectionError(const QSqlDriver* driver, const DbError& why);

// "The back-end connection is not open." for a statement on a closed connection; for a server
// connection whose loss has been told, the loss, `alreadySaid`.
DbError NotOpenError(const QSqlDatabase& db);

// A refused connect to the server at `address` (`db` the connection that failed to open);
// `alreadySaid` when the command that is running has told already that the server does not answer.
DbError ServerConnectFailure(const QString& address, const QSqlDatabase& db);

} // namespace korvane
