#pragma once
// What the back-end handles know of each connection, in one object per connection: what this module
// opened it for (a server connection the server dropped is opened again the same way), the open
// levels of SqlTransaction, and on a server the names of its catalogue and the shapes of its
// tables with which statements are put into the server's form. The object is made at the
// connection's first use and goes with the connection's driver (removeDatabase). Private to
// database/.
//
// A connection is used by one thread at a time (QtSql's rule), so its object is read and written
// without a lock by that thread; the registry that finds the objects is shared by every thread,
// and what other threads read of an object (the locks its transaction holds, AnyOtherState) is
// changed under the registry's lock (ChangeHeldLocks).

#include "database/ServerSqlTokens.h"
#include "database/WriteLocks.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class QSqlDriver;

namespace korvane {

// How this module opened a connection. Every file is first looked at through SQLite itself: this
// process never opens a back end with a descriptor of its own, since closing any descriptor of a
// file drops every POSIX lock the process holds on it, and with them the locks by which SQLite
// tells other programs that a connection is open.
enum class OpenFor : int {
    Sharing,  // read-write, WAL: the shared connection, second connections, connections of their own
    Reading,  // read-only, nothing set that would be written into the file
    Upkeep,   // read-write in the journal mode the file has: its WAL switch waits until it is accepted
    Probing,  // read-write in the journal mode the file has; nothing is written: may it be connected?
};

struct ConnectionState {
    // A connection this module opened on a server (OpenOn): its registry name and what it was
    // opened for, so that ReopenIfLost opens it again the same way. Empty for other connections.
    QString serverName;
    OpenFor purpose = OpenFor::Sharing;
    // The open SqlTransaction levels: the connection is in a transaction of ours while above 0.
    int depth = 0;
    // In an outermost transaction on a server: the schema stamp has been looked at since it began.
    bool stampLooked = false;
    // Outside a transaction on a server: the statement being put into its server form may use the
    // names read before without looking at the stamp first (`deferStampLook`); it is then sent
    // together with the look (`stampDeferred`, ServerResult), and when the stamp has moved
    // (`stampMoved`) its answer is thrown away and it is sent again with the names read anew.
    bool deferStampLook = false;
    bool stampDeferred = false;
    bool stampMoved = false;
    // The COMMIT of the outermost transaction has been sent and not answered yet: a loss now may
    // have come before or after the back end kept the work.
    bool committing = false;
    // On a server: the names of the catalogue, and the tables' shapes (none until read).
    serversql::Catalogue catalogue;
    std::optional<QHash<QString, serversql::TableShape>> shapes;
    // The open transaction of ours waits for its turn (another user's write, WriteWait.h): nothing
    // else may run on the connection until the wait has ended (on a server the wait's request is
    // still with the server).
    bool waiting = false;
    // The write locks the open transaction of ours holds (WriteLocks.h; on a file the scopes it
    // named, which take nothing there), and on a server the back end it holds them on. Changed
    // only through ChangeHeldLocks.
    QList<WriteLock> heldLocks;
    QString heldOn;
    // The connection is to a file other than the current back end (the DxDatabook the migration
    // writes): what it holds keeps no other user of the back end waiting.
    bool otherFile = false;
    // A transaction of ours begun now counts the locks of its scope as held: the command whose
    // transaction on another connection of this program holds them is the one writing through this
    // connection (LocksHeldByThisProgram, WriteLocks.h).
    bool locksHeldByThisProgram = false;
    // On a server: the savepoints open in the transaction of ours, outermost first (the one the
    // outermost transaction sets with its BEGIN, then each nested level's and the lock taking's).
    // A failed statement leaves a server's transaction refusing every statement but a rollback,
    // and with it the DEALLOCATE of each prepared statement let go of before the transaction ends
    // (one more error in the server's log for each): so the failure is rolled back to the innermost
    // savepoint at once (ServerFailure), and the level that savepoint opens commits nothing:
    // `failedAt` is its place (-1: none failed), `failure` what failed there.
    QStringList savepoints;
    qsizetype failedAt = -1;
    DbError failure;
};

// The savepoint `name` of a transaction of ours was set on the server connection of `driver`, or
// is gone (rolled back to and released, or released): the ones set after it went with it, and a
// failure rolled back to it is over.
void SavepointSet(const QSqlDriver* driver, const QString& name);
void SavepointGone(const QSqlDriver* driver, const QString& name);
// The failure rolled back to the savepoint `name` or to one set after it, which its level may not
// commit; none (an empty DbError) when there was none.
DbError FailureWithin(const QSqlDriver* driver, const QString& name);

// The object of the connection whose driver is `driver`, made on first use. `driver` is not null.
ConnectionState& StateOf(const QSqlDriver* driver);

// True when `test` holds for the object of a connection other than `driver`'s. Asked under the
// registry's lock: `test` must not come back to it.
bool AnyOtherState(const QSqlDriver* driver, const std::function<bool(const ConnectionState&)>& test);
// Changes the held locks of `driver`'s connection (and the back end they are held on) under the
// registry's lock, which AnyOtherState reads them under. `change` must not come back to it.
void ChangeHeldLocks(const QSqlDriver* driver, const std::function<void(QList<WriteLock>& locks, QString& heldOn)>& change);

// True while a SqlTransaction of ours is open on the connection of `driver`: the one definition
// of "in a transaction" (SqlTransaction::InTransaction and ServerInTransaction ask it).
bool InTransaction(const QSqlDriver* driver);

// A fresh registry name for a connection this module opens.
QString NextConnectionName();
// Records that this module opened `db` on a server for `purpose`.
void RegisterServerConnection(const QSqlDatabase& db, OpenFor purpose);
// True for a connection this module opened on a server and its owner has not closed.
bool IsServerConnection(const QSqlDatabase& db);
// The server connection of this module whose driver is `driver`; invalid for any other.
QSqlDatabase ConnectionOf(const QSqlDriver* driver);
// Closes the connection registered under `name` and removes it from QtSql's registry; its object
// goes with it.
void ForgetConnection(const QString& name);

} // namespace korvane
