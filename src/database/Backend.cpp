#include "database/Backend.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "database/BackendCodePage.h"
#include "database/ConnectionState.h"
#include "database/ServerSession.h"
#include "database/SqlDialect.h"
#include "database/UnicodeLike.h"
#include "database/WriteWait.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <utility>

namespace korvane {

namespace {

int g_sharedGeneration = 0;

// The registry name of the shared connection in force. Each connect opens the new connection
// under a name of its own and takes it over only once it is open, so a failed connect leaves the
// connection that was there.
QString& SharedName()
{
    static QString name = QStringLiteral("korvane-shared");
    return name;
}

bool Pragma(const QSqlDatabase& db, const QString& sql, QVariant* result, DbError* err)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        SetDbError(err, DbError::From(q.lastError()));
        return false;
    }
    if (result)
        *result = q.next() ? q.value(0) : QVariant();
    return true;
}

DbError NotABackEnd(const QString& path)
{
    return DbError{SQLITE_NOTADB, QStringLiteral("The file '%1' is not a back-end database.").arg(path)};
}

// Whether the open connection is on an SQLite database: SQLite reads the header and refuses
// anything else (a text file) with "file is not a database"; an empty file, which SQLite would
// take for a new database and write its header into, has no page.
bool IsSqliteDatabase(const QSqlDatabase& db, const QString& path, DbError* err)
{
    DbError probe;
    if (!Pragma(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), nullptr, &probe)) {
        SetDbError(err, probe.number == SQLITE_NOTADB ? NotABackEnd(path) : probe);
        return false;
    }
    QVariant pages;
    if (!Pragma(db, QStringLiteral("PRAGMA page_count"), &pages, err))
        return false;
    if (pages.toLongLong() <= 0) {
        SetDbError(err, NotABackEnd(path));
        return false;
    }
    return true;
}

// Opens the connection registered under `name` on an existing SQLite file and sets it up.
// The connection stays registered (closed) when this fails. A connection for reading opens the
// file read-only and sets nothing that would be written into it (the WAL journal mode is stored
// in the file's header), so a file that is only looked at stays byte for byte as it was.
bool OpenOn(const QString& name, const QString& path, DbError* err, OpenFor purpose = OpenFor::Sharing)
{
    if (IsServerAddress(path))
        return OpenOnServer(name, path, err, purpose);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The file '%1' does not exist.").arg(path)));
        return false;
    }
    const bool forReading = purpose == OpenFor::Reading;
    // mode=rw makes SQLite refuse a missing file instead of creating one, even when the file
    // disappears between the test above and the open.
    db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                       + (forReading ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(Backend::kBusyTimeoutMs));
    if (!db.open()) {
        SetDbError(err, DbError::From(db.lastError()));
        return false;
    }
    if (!IsSqliteDatabase(db, path, err)) {
        db.close();
        return false;
    }
    RegisterUnicodeLike(SqliteHandleOf(db)); // searches fold every letter's case, not ASCII's only
    if (forReading)
        return true;
    // SQLite opens a file it may not write read-only without a word.
    sqlite3* handle = SqliteHandleOf(db);
    if (!handle || sqlite3_db_readonly(handle, "main") != 0) {
        SetDbError(err, DbError::Refused(QStringLiteral("The file '%1' cannot be written.").arg(path)));
        db.close();
        return false;
    }
    if (purpose == OpenFor::Probing)
        return true;
    const bool ok = Pragma(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(Backend::kBusyTimeoutMs), nullptr, err)
                    && Pragma(db, QStringLiteral("PRAGMA foreign_keys = ON"), nullptr, err)
                    && Pragma(db, QStringLiteral("PRAGMA journal_size_limit = %1").arg(Backend::kWalSizeLimitBytes), nullptr, err)
                    && Pragma(db, QStringLiteral("PRAGMA cache_size = -131072"), nullptr, err) // 128 MB at most, for large searches
                    && (purpose == OpenFor::Upkeep || SwitchToWal(db, err))
                    // A file switched just now opens its log with the next statement: from then on
                    // the connection holds the locks that show other programs it is there.
                    && Pragma(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), nullptr, err);
    if (!ok) {
        db.close();
        return false;
    }
    return true;
}

// Whether the database of a server connection holds a table or view, whoever may read it: a login
// the owner granted nothing finds none in information_schema, yet the back end is there. Sent as
// written: the catalogue's own names.
bool ServerDatabaseHoldsTables(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    return RunAsWritten(q, QStringLiteral("SELECT 1 FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
                                          "AND c.relkind IN ('r', 'p', 'v') LIMIT 1"))
           && q.next();
}

bool ConnectShared(const QString& path, DbError* err)
{
    const QString name = QStringLiteral("korvane-shared-%1").arg(++g_sharedGeneration);
    if (!OpenOn(name, path, err)) {
        ForgetConnection(name);
        return false;
    }
    const QString previous = std::exchange(SharedName(), name);
    ForgetConnection(previous);
    return true;
}

} // namespace

QString Backend::SharedConnectionName()
{
    return SharedName();
}

QSqlDatabase OwnOrSharedConnection(const QSqlDatabase& own)
{
    return own.isValid() && (own.isOpen() || ReopenIfLost(own)) ? own : adoConn();
}

QSqlDatabase adoConn()
{
    const QSqlDatabase db = QSqlDatabase::database(Backend::SharedConnectionName(), false);
    // A transaction that was open on the dropped link is gone with it on the server; the next
    // command starts on a new link.
    ReopenIfLost(db);
    return db;
}

bool SetDBConnACE12(const QString& path, const QString& /*callerTag*/, DbError* err)
{
    return ConnectShared(path, err);
}

bool SetDBConnACE16(const QString& path, const QString& /*callerTag*/, DbError* err)
{
    return ConnectShared(path, err);
}

bool SetCurrentBackEnd(const QString& path, const QString& callerTag)
{
    if (!SetDBConnACE12(path, callerTag))
        return false;
    // A server is named by its address in canonical form; a file as it was given.
    const QString name = IsServerAddress(path) ? BackendName(path) : path;
    Backend::strCurDBPath = name;
    SetDBStatus(name);
    SaveRegSetting(QStringLiteral("DefaultDB"), name);
    // Its text and the user's files must share one code page: a difference is said and settled here.
    OfferCodePageChange();
    return true;
}

void ReleaseSharedConnection()
{
    ForgetConnection(Backend::SharedConnectionName());
}

bool SetNewDBConn(const QString& path, QSqlDatabase& conn)
{
    CloseDBConn(conn);
    const QString name = NextConnectionName();
    if (OpenOn(name, path, nullptr)) {
        conn = QSqlDatabase::database(name, false);
        return true;
    }
    ForgetConnection(name);
    conn = QSqlDatabase();
    MsgBox(QStringLiteral("SetNewDBConn:  Error in connecting to db '") + ShownBackendName(Backend::strCurDBPath)
           + QStringLiteral("'.") + QLatin1Char('\n') + QStringLiteral("String: ") + ShownBackendName(path));
    return false;
}

QSqlDatabase OpenBackendFile(const QString& path, DbError* err)
{
    const QString name = NextConnectionName();
    if (OpenOn(name, path, err))
        return QSqlDatabase::database(name, false);
    ForgetConnection(name);
    return QSqlDatabase();
}

QSqlDatabase CreateBackendFile(const QString& path, DbError* err)
{
    if (IsServerAddress(path)) {
        // A database on a server "exists already" when it holds a table or view; an empty one
        // gets the case-blind text type the schema's texts are declared with.
        QSqlDatabase db = OpenBackendFile(path, err);
        if (!db.isOpen())
            return db;
        const bool empty = !ServerDatabaseHoldsTables(db);
        DbError made;
        if (!empty)
            made = DbError::Refused(QStringLiteral("The back end '%1' exists already.").arg(BackendName(path)));
        else if (!RunStatement(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"), {}, &made))
            made.description = QStringLiteral("The back end '%1' cannot use the citext extension (it is made by "
                                              "'CREATE EXTENSION citext' of a database owner): %2")
                                   .arg(BackendName(path), made.description);
        if (made.IsSet()) {
            SetDbError(err, made);
            CloseDBConn(db);
        }
        return db;
    }
    const QFileInfo info(path);
    if (path.isEmpty() || info.exists()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The file '%1' exists already.").arg(path)));
        return QSqlDatabase();
    }
    {
        // SQLite writes the file's header only with its first write: the journal mode is one, and
        // the opening below then finds a database file.
        const QString name = NextConnectionName();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rwc"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        bool made = db.open();
        if (!made)
            SetDbError(err, DbError::From(db.lastError()));
        else
            made = Pragma(db, QStringLiteral("PRAGMA journal_mode = WAL"), nullptr, err);
        db.close();
        db = QSqlDatabase();
        ForgetConnection(name);
        if (!made) {
            QFile::remove(info.absoluteFilePath());
            return QSqlDatabase();
        }
    }
    QSqlDatabase db = OpenBackendFile(path, err);
    if (!db.isOpen()) {
        QFile::remove(info.absoluteFilePath());
        QFile::remove(info.absoluteFilePath() + QStringLiteral("-wal"));
        QFile::remove(info.absoluteFilePath() + QStringLiteral("-shm"));
    }
    return db;
}

QSqlDatabase OpenBackendFileForReading(const QString& path, DbError* err)
{
    const QString name = NextConnectionName();
    if (OpenOn(name, path, err, OpenFor::Reading))
        return QSqlDatabase::database(name, false);
    ForgetConnection(name);
    return QSqlDatabase();
}

QSqlDatabase OpenBackendFileForUpkeep(const QString& path, DbError* err)
{
    const QString name = NextConnectionName();
    if (OpenOn(name, path, err, OpenFor::Upkeep))
        return QSqlDatabase::database(name, false);
    ForgetConnection(name);
    return QSqlDatabase();
}

bool SwitchToWal(const QSqlDatabase& db, DbError* err)
{
    // A server keeps its own log and shares its databases by itself.
    if (EngineOf(db) == BackendEngine::PostgreSql)
        return true;
    QVariant mode;
    if (!Pragma(db, QStringLiteral("PRAGMA journal_mode = WAL"), &mode, err))
        return false;
    if (mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        SetDbError(err, DbError::Refused(QStringLiteral("The file '%1' cannot be shared (WAL journal refused).")
                                             .arg(ConnectionFilePath(db))));
        return false;
    }
    return true;
}

bool CanConnectBackendFile(const QString& path, DbError* err)
{
    const QString name = NextConnectionName();
    const bool ok = OpenOn(name, path, err, OpenFor::Probing);
    ForgetConnection(name);
    return ok;
}

QSqlDatabase ConnectionForFile(const QString& path, bool& own, DbError* err)
{
    own = false;
    QSqlDatabase shared = adoConn();
    if (shared.isOpen() && !path.isEmpty() && ConnectionFilePath(shared) == BackendName(path))
        return shared;
    QSqlDatabase db = OpenBackendFile(path, err);
    own = db.isOpen();
    return db;
}

void CloseDBConn(QSqlDatabase& conn)
{
    const QString name = conn.connectionName();
    conn = QSqlDatabase();
    if (name.isEmpty() || name == Backend::SharedConnectionName())
        return;
    ForgetConnection(name);
}

bool BackEndExists(const QString& backEnd)
{
    if (!IsServerAddress(backEnd))
        return !backEnd.isEmpty() && QFileInfo(backEnd).isFile();
    const QString name = NextConnectionName();
    bool there = false;
    if (OpenOn(name, backEnd, nullptr, OpenFor::Reading))
        there = ServerDatabaseHoldsTables(QSqlDatabase::database(name, false));
    ForgetConnection(name);
    return there;
}

QString ConnectionFilePath(const QSqlDatabase& db)
{
    if (EngineOf(db) == BackendEngine::PostgreSql)
        return ServerConnectionAddress(db);
    const QString name = db.databaseName();
    if (name.isEmpty())
        return QString();
    if (!name.startsWith(QLatin1String("file:")))
        return QFileInfo(name).absoluteFilePath();
    return QUrl(name).toLocalFile();
}

bool EmptyTable(const QString& table)
{
    const QString quoted = QuoteIdent(table);
    if (quoted.isEmpty())
        return false;
    return RunStatement(adoConn(), QStringLiteral("DELETE FROM ") + quoted);
}

} // namespace korvane
