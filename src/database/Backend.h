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

#include "database/SqlHelpers.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class QSqlDriver;

namespace korvane {

struct Backend {
    // Full path of the current back-end file.
    static inline QString strCurDBPath;
    // "kRV 9.7.64 connected to " + path, once a back end has been made current.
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

// Every connection the program opens on a server (the shared one, a window's second connection, a
// connection of its own) that the server dropped is opened again in place, under its name and as
// it was first opened, by this one routine: at the next statement on it (RunStatement, RunQuery,
// QueryScalar, a SqlTransaction) or adoConn(), once per command and address, never while a
// transaction of ours was open on the dropped session (that transaction ends first, failed). A
// server that does not answer is told once per loss in a box titled "Korvane: connection lost"
// naming the address. True when the connection is open. A file connection is left as it is.
bool ReopenIfLost(const QSqlDatabase& db);

// A window's second connection when it is open (opened again when the server had dropped it),
// else the shared connection: what the window's next command reads through.
QSqlDatabase OwnOrSharedConnection(const QSqlDatabase& own);

// The error of a statement that failed on a server connection that is no longer open (`failure`
// as the driver gave it, perhaps empty): the connection is opened again when no transaction of ours
// is open on it (else the server is asked whether it answers), and the error says the loss,
// `alreadySaid` when the loss box has told it.
DbError LostConnectionError(const QSqlDriver* driver, const DbError& failure);

// "The back-end connection is not open." for a statement on a closed connection; for a server
// connection whose loss has been told, the loss, `alreadySaid`.
DbError NotOpenError(const QSqlDatabase& db);

// A refused connect to the server at `address` (`db` the connection that failed to open);
// `alreadySaid` when the command that is running has told already that the server does not answer.
DbError ServerConnectFailure(const QString& address, const QSqlDatabase& db);

// Replace the shared connection by a new one on `path`: the new connection is opened first and
// takes over only once it is open; a failure keeps the previous one. Both names stand for the
// two providers of the original; they open the file the same way. No message; false on failure.
bool SetDBConnACE12(const QString& path, const QString& callerTag = QString());
bool SetDBConnACE16(const QString& path, const QString& callerTag = QString());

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

// A server address as a message may show it when it cannot be read: the scheme, the user, the
// host and the database, without a password and without the options after the database.
QString AddressWithoutSecrets(const QString& address);
// The server address a user typed as the file name in a file dialog, which hands it back as a
// path in its folder ("/home/anna/postgresql:/db.example.com/korvane"); "" when the answer holds
// none.
QString AddressTypedAsFileName(const QString& answer);
// A back end as messages name it: a server by BackendName (never a password), a file as given.
QString ShownBackendName(const QString& backEnd);

// The status text for a back end: the program's name and version, " connected to ", the path.
QString BackendStatusText(const QString& path);
// Sets strDBStatus for `path`.
void SetDBStatus(const QString& path);

// The date stored under `name` in tblDates; false (and `date` untouched) when there is no row,
// the date is Null or the lookup fails.
bool GetDateFrTblDates(const QString& name, QDateTime& date);
// Stores `date` (whole seconds, as DateToDbText writes it) under `name` in tblDates: every row of
// that name is updated, or one is added when there is none; one transaction. False, with `err`,
// on any failure (nothing changed).
bool SetDateInTblDates(const QString& name, const QDateTime& date, DbError* err = nullptr);

// Deletes every row of the table on the shared connection; false on any error, no message.
bool EmptyTable(const QString& table);

// A stored date-time as the back end keeps it (ISO text), or an older day-count number.
// A Null or unreadable value gives a null QDateTime.
QDateTime DateFromDbValue(const QVariant& value);
// The text stored for a date-time: ISO "yyyy-MM-ddTHH:mm:ss" in local time.
QString DateToDbText(const QDateTime& value);

} // namespace korvane
