#pragma once
// Opening a connection on a database of a PostgreSQL server and setting its session up, the same
// way each time: a connection the server dropped is opened again through the same steps
// (ReopenIfLost). Private to database/.

#include "database/ConnectionState.h"
#include "database/SqlHelpers.h"
#include "database/WriteScopeCheck.h"

#include <QSqlDatabase>
#include <QString>

namespace korvane {

// Opens the connection registered under `name` on the database of a server named by `address`
// and records it as a server connection opened for `purpose`. The password comes from libpq's
// own sources; a refused login names the address (never a password, which the address cannot
// hold). The connection stays registered (closed) when this fails.
bool OpenOnServer(const QString& name, const QString& address, DbError* err, OpenFor purpose);

// The oldest PostgreSQL release a server back end runs on, as server_version_num counts it: the
// oldest release the PostgreSQL project still supports, which has every feature the back end
// uses (identity columns, the session's tcp_user_timeout, ANALYZE of several tables,
// idle_in_transaction_session_timeout, pg_blocking_pids, citext). OpenOnServer refuses an older
// server before anything is sent to it beyond the login.
constexpr int kOldestServerVersionNum = 150000;

// "14.20" for 140020, "9.6.24" for 90624: a server_version_num as PostgreSQL names its releases.
QString ServerVersionText(int versionNum);
// The refusal of a server that reports `versionNum`, naming both versions; empty when the back end
// may be used there.
QString ServerVersionRefusal(int versionNum);
// The refusal of the server that the connection `db`, just opened, has reached ("Could not connect
// to the back end '<address>': the server runs PostgreSQL 14.20, ..."), checked before its session
// is set up and anything is sent beyond the login; none (an empty DbError) when the back end may be
// used there. Every open of a server connection asks it: a new one (OpenOnServer) and one opened
// again after a loss (ReopenIfLost), which may reach another server at the same address.
DbError RefusedServerVersion(const QSqlDatabase& db);

// For tests: while it lives, every server connection opened is taken to report `versionNum`
// instead of the server's own version.
class ServerVersionStandIn {
public:
    explicit ServerVersionStandIn(int versionNum);
    ~ServerVersionStandIn();
    ServerVersionStandIn(const ServerVersionStandIn&) = delete;
    ServerVersionStandIn& operator=(const ServerVersionStandIn&) = delete;

private:
    int m_previous = 0;
};

// A connection to the server at `address` is open (opened again, or a new one): a loss told of it
// is over, so the next one is told again, and the status line of a current back end on it says that
// it is connected. Every road that opens a server connection calls it (ConnectionLoss.cpp).
void ServerAnswers(const QString& address);

// How long a server session of this program may go unheard before one side ends it, so that a
// member whose network goes silent holds no lock of the back end for longer than tens of seconds:
// on both ends of every connection TCP keepalives (the first probe after `keepaliveIdleS` of
// silence, then one every `keepaliveIntervalS`, the connection given up after `keepaliveCount`
// unanswered) and a bound on data sent and not acknowledged (`unacknowledgedMs`); and on the server
// a bound on a session idle inside a transaction (`idleInTransactionMs`), which ends a session
// whose client no longer sends anything and with it its transaction and its locks (a transaction
// of this program never waits for its user: no box opens inside one, common/UserAnswers.h).
struct SilenceBounds {
    int keepaliveIdleS = 10;
    int keepaliveIntervalS = 5;
    int keepaliveCount = 4;
    int unacknowledgedMs = 30000;
    int idleInTransactionMs = 30000;
};

// The bounds of the connections opened from now on; the figures above unless set.
const SilenceBounds& ServerSilenceBounds();
// Sets them (the tests make them shorter), answering the ones before.
SilenceBounds SetServerSilenceBounds(const SilenceBounds& bounds);

// What a server session is set up with once it is open: the busy time as its lock timeout, the
// silence bounds on the server's end, and a read-only session for reading connections.
bool SetUpServerSession(const QSqlDatabase& db, OpenFor purpose, DbError* err);

// On a server: true when the login of `db` may not read the back end's tables although they are
// there (the owner granted it nothing, so information_schema lists none and the back end looks
// empty). `text` gets what the one box says: the login, the address, the role that owns the
// tables and what it grants a member. False on a file, for a login that may read them, and when
// the lookup fails.
bool LoginHasNoRights(const QSqlDatabase& db, QString* text);

// What a login may write on a server: the owner of the back end grants a member the rows of every
// table and the use of their counters (the README's "Sharing a back end"); a login that only
// browses gets the right to read them and nothing more. A write the login has no right to make is
// refused in words before anything of it is sent, so the server logs no error for it and the
// transaction it would have run in is rolled back whole: the refusal names the login, what it may
// not do (add rows to, change rows of or delete rows of a table, or take keys from its counter)
// and the role that owns the table. The rights are read with the tables' shapes (one read, again
// after each change of the schema or of its grants). The cause of every such refusal:
extern const DbRefusalCause kNoWriteRight;
// The refusal of the write of rows `writes` (as WritesOf reads the statement) on the connection of
// `driver`; none (an empty DbError) on a file, for a write the login may make, and when the rights
// cannot be read (the server then answers for itself).
DbError WriteRightsRefusal(const QSqlDriver* driver, const StatementWrites& writes);
// The refusal of keys taken from the counter of `table` on the connection of `driver` (ServerKeys);
// none as above.
DbError CounterRightsRefusal(const QSqlDriver* driver, const QString& table);

} // namespace korvane
