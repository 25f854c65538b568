#pragma once
// The run-wide back-end handles: the path of the current back-end file, its status text, the one
// shared connection through which every subsystem sends its SQL, second connections that
// windows own, and connections of their own that the schema gate uses to examine other files.
//
// Every connection is an SQLite connection opened only on an existing SQLite file (nothing is
// ever created here), with foreign keys on, WAL journalling and a busy timeout, so that the
// users and windows of one machine can share the file. A file is only ever read through SQLite:
// closing a descriptor of our own on a back end (or its -wal, -shm file) would drop the locks by
// which SQLite tells the other programs on the file that this one is still there. The write-ahead log is kept small: it is
// cut back to kWalSizeLimitBytes whenever it starts afresh, and emptied after large writes.

#include "database/ConnectionLoss.h"
#include "database/ServerAddress.h"
#include "database/SqlHelpers.h"
#include "database/StoredDates.h"

#include <QSqlDatabase>
#include <QString>

namespace korvane {

struct Backend {
    // Full path of the current back-end file.
    static inline QString strCurDBPath;
    // "kRV 9.7.65 connected to " + path, once a back end has been made current.
    static inline QString strDBStatus;

    // The name of the shared connection in QSqlDatabase's registry; each connect gives the new
    // connection a name of its own.
    static QString SharedConnectionName();
    // How long a statement waits for another connection's write lock.
    static constexpr int kBusyTimeoutMs = 5000;
    // What the write-ahead log is cut back to whenever SQLite starts it afresh (journal_size_limit).
    static constexpr qint64 kWalSizeLimitBytes = 16 * 1024 * 1024;
    // A log that has grown beyond this after a write is checkpointed and emptied at once
    // (CheckpointAfterLargeWrite in SqlHelpers), as far as the readers let it.
    static constexpr qint64 kWalCheckpointBytes = 16 * 1024 * 1024;
    // How long that checkpoint waits for readers that still use the log.
    static constexpr int kCheckpointWaitMs = 100;
};

// The shared connection (adoConn). Closed until a connect succeeded. A failed connect leaves the
// connection that was there, open on its file. A connection to a server that the server dropped
// (stopped, restarted, the session ended) is opened again here (ReopenIfLost).
QSqlDatabase adoConn();

// A window's second connection when it is open (opened again when the server had dropped it),
// else the shared connection: what the window's next command reads through.
QSqlDatabase OwnOrSharedConnection(const QSqlDatabase& own);

// Replace the shared connection by a new one on `path`: the new connection is opened first and
// takes over only once it is open; a failure keeps the previous one. Both names stand for the
// two providers of the original; they open the file the same way. No message; false, with `err`
// saying why (for a server, its own answer), on failure.
bool SetDBConnACE12(const QString& path, const QString& callerTag = QString(), DbError* err = nullptr);
bool SetDBConnACE16(const QString& path, const QString& callerTag = QString(), DbError* err = nullptr);

// Makes `path` the current back end: the shared connection moves onto it first, and only once
// it is open there do strCurDBPath, the status text (strDBStatus) and the setting DefaultDB
// follow, so the four always name the same file. False, with all four as they were, when the
// file cannot be connected. The main window's boxes are its own to refresh.
bool SetCurrentBackEnd(const QString& path, const QString& callerTag = QString());

// Closes and forgets the shared connection (shut-down, compaction).
void ReleaseSharedConnection();

// A second connection on `path` that belongs to the caller (replacing what `conn` held); the
// shared connection is not touched. Shows a message on failure. Close it with CloseDBConn.
bool SetNewDBConn(const QString& path, QSqlDatabase& conn);

// A connection of its own to any back-end file, for examining a file without touching the shared
// connection. Invalid (not open) with `err` filled on failure. Close it with CloseDBConn.
QSqlDatabase OpenBackendFile(const QString& path, DbError* err = nullptr);

// Makes a new, empty SQLite file at `path`, which must not exist yet (its folder must), and opens
// it as OpenBackendFile does (WAL, busy timeout, foreign keys). Invalid with `err` filled, and no
// file left behind, when the file exists already or cannot be made. Close it with CloseDBConn.
QSqlDatabase CreateBackendFile(const QString& path, DbError* err = nullptr);

// A read-only connection of its own to an SQLite file, for deciding what a file is before
// anything is written to it: no journal mode or other setting is written, so the file stays byte
// for byte as it was. Close it with CloseDBConn.
QSqlDatabase OpenBackendFileForReading(const QString& path, DbError* err = nullptr);

// A connection of its own for bringing a file up to date before it is accepted (the schema
// gate's upkeep): opened as OpenBackendFile opens it (foreign keys, busy timeout) but left in the
// journal mode the file has, so that an upkeep that stops leaves a file kept in a rollback journal
// byte for byte as it was. SwitchToWal turns it to WAL once the file is accepted.
QSqlDatabase OpenBackendFileForUpkeep(const QString& path, DbError* err = nullptr);

// Switches the file of an open read-write connection to WAL, which lets the users and windows of
// one machine share it (a no-op on a file in WAL already). False, with `err`, when the file
// refuses it. Never inside a transaction.
bool SwitchToWal(const QSqlDatabase& db, DbError* err = nullptr);

// Whether the file could be connected as the shared connection is (an SQLite file this process
// may write), found out without writing anything into it.
bool CanConnectBackendFile(const QString& path, DbError* err = nullptr);

// The shared connection when it is open on `path`, else a connection of its own to the file
// (`own` true; close it with CloseDBConn). Invalid with `err` when the file cannot be opened.
QSqlDatabase ConnectionForFile(const QString& path, bool& own, DbError* err = nullptr);

// Closes a connection of the caller's and removes it from the registry. The shared connection is
// left alone.
void CloseDBConn(QSqlDatabase& conn);

// The absolute path of the file a connection of this module is opened on ("" for none).
QString ConnectionFilePath(const QSqlDatabase& db);

// The status text for a back end: the program's name and version, " connected to ", the path.
QString BackendStatusText(const QString& path);
// The status line of a run whose back end could not be connected: the program's name and
// version, " not connected to ", the back end.
QString UnconnectedStatusText(const QString& path);
// Sets strDBStatus for `path`.
void SetDBStatus(const QString& path);

// Deletes every row of the table on the shared connection; false on any error, no message.
bool EmptyTable(const QString& table);

} // namespace korvane
