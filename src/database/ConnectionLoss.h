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
// transaction of ours was open on the dropped session (that transaction ends first, failed), and
// not again in a command that has said a loss of the address. A server that does not answer is
// told once per loss in a box titled "Korvane: connection lost" naming the address. True when the
// connection is open. A file connection is left as it is.
bool ReopenIfLost(const QSqlDatabase& db);

// The error of a statement that failed on a server connection that is no longer open, or whose
// session the server ended (`failure` as the driver gave it, perhaps empty): the connection is
// closed and its loss said in the one box, "The connection to the back end '<address>' was lost:
// <why>", with the server's reason when it sent one ("the server ended the session after 30
// seconds without an answer."), what became of the command's work, and no more boxes of the
// command after it (HushNoticesForThisCommand); the error is `connectionLost` and `alreadySaid`.
// Under LossRetriedAtOnce, outside a transaction of ours, the connection is opened again instead
// and the loss is said only when that fails.
DbError LostConnectionError(const QSqlDriver* driver, const DbError& failure);

// The command that is running has committed a write on the server connection of `driver`: a loss
// later in the command says that what it stored is kept (until the command ends).
void ServerWorkCommitted(const QSqlDriver* driver);

// A server's SQLSTATE for a session it ends (an administrator, a shut-down, a session idle in its
// transaction or idle past its bound): the connection is closed after it.
bool IsSessionEndingState(const QString& state);

// The error of a statement that failed on the server connection of `driver` (`failure` as the
// driver or libpq gave it): the loss of the connection (LostConnectionError) when it is no longer
// open (`open`, read before) or the failure's state says that the session is over (a connection
// failure, class 08, or IsSessionEndingState); else `failure` as it is. The one rule of every road
// that sends statements to a server. A road that holds libpq's handle reads everything it needs of
// it first: the loss closes the connection, and the handle goes with it.
DbError ServerFailure(const QSqlDriver* driver, const DbError& failure, bool open);

// While one lives, on its thread, a statement that meets a lost connection outside a transaction
// of ours is run once more by its caller on the connection opened again (a read, which changed
// nothing; the BEGIN of an outermost transaction): the loss is not said then, so that a server
// restarted between two commands goes unseen. The caller says it by running the statement again
// outside one, which meets the loss anew. `retried` false makes it do nothing.
class LossRetriedAtOnce {
public:
    explicit LossRetriedAtOnce(bool retried = true);
    ~LossRetriedAtOnce();
    LossRetriedAtOnce(const LossRetriedAtOnce&) = delete;
    LossRetriedAtOnce& operator=(const LossRetriedAtOnce&) = delete;

private:
    bool m_retried;
};

// Keeps what the server says when it ends the session of the server connection of `driver` (its
// FATAL message, which libpq otherwise prints on standard error when no statement of ours runs),
// so that the loss is said with the server's reason, and reads what the server sent since the last
// statement. Runs before the statements of the statement layer; does nothing for a connection not
// on a server.
void WatchForServerEnding(const QSqlDriver* driver);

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

// What became of a connection to a server that could not be opened again after a loss (`failure`
// as ServerConnectFailure gives it, or the error of the statement that set the new session up),
// in the words of the loss box, which names the back end itself: a server that answered and
// refused it, in its own words ("the server refused: out of shared memory"); else no server
// answered at all, whatever way to it is gone (a host that refuses the connection or is not
// reached, a host name not found, a socket folder or file that is missing or that no server
// listens on, a relay that closes the connection), with the driver's why in sentences ("no server
// answered: connection to server on socket "/tmp/x/.s.PGSQL.5432" failed: No such file or
// directory. Is the server running locally and accepting connections on that socket?").
QString ConnectFailureWords(const DbError& failure);

} // namespace korvane
