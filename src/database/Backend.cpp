#include "database/Backend.h"

#include "common/DayCount.h"
#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/BackendCodePage.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/TransactionRetry.h"
#include "database/UnicodeLike.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

#include <utility>

namespace korvane {

namespace {

int g_connectionCounter = 0;
int g_sharedGeneration = 0;

// The registry name of the shared connection in force. Each connect opens the new connection
// under a name of its own and takes it over only once it is open, so a failed connect leaves the
// connection that was there.
QString& SharedName()
{
    static QString name = QStringLiteral("korvane-shared");
    return name;
}

QString NextConnectionName()
{
    return QStringLiteral("korvane-conn-%1").arg(++g_connectionCounter);
}

// The connections opened on a server, by registry name, with what each was opened for: a
// connection the server dropped is opened again the same way (ReopenIfLost). A connection its owner
// closed is no longer listed.
enum class OpenFor : int;
QHash<QString, OpenFor>& ServerConnections()
{
    static QHash<QString, OpenFor> connections;
    return connections;
}

void Forget(const QString& name)
{
    ServerConnections().remove(name);
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        ForgetServerCatalogue(db.driver());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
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

// How a connection is opened. Every file is first looked at through SQLite itself: this
// process never opens a back end with a descriptor of its own, since closing any descriptor of a
// file drops every POSIX lock the process holds on it, and with them the locks by which SQLite
// tells other programs that a connection is open.
enum class OpenFor : int {
    Sharing,  // read-write, WAL: the shared connection, second connections, connections of their own
    Reading,  // read-only, nothing set that would be written into the file
    Upkeep,   // read-write in the journal mode the file has: its WAL switch waits until it is accepted
    Probing,  // read-write in the journal mode the file has; nothing is written: may it be connected?
};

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

// What a server session is set up with once it is open. Reading connections are read-only sessions.
bool SetUpServerSession(const QSqlDatabase& db, OpenFor purpose, DbError* err)
{
    QString setup = QStringLiteral("SET client_min_messages TO warning");
    if (purpose == OpenFor::Reading)
        setup += QStringLiteral("; SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    QSqlQuery q(db);
    if (q.exec(setup))
        return true;
    SetDbError(err, DbError::From(q.lastError()));
    return false;
}

// Opens the connection registered under `name` on a database of a server named by `address`.
// The password comes from libpq's own sources; a refused login names the address (never a
// password, which the address cannot hold). Reading connections are read-only sessions.
bool OpenOnServer(const QString& name, const QString& address, DbError* err, OpenFor purpose)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    ServerAddress parts;
    QString why;
    if (!ParseServerAddress(address, parts, &why)) {
        SetDbError(err, DbError::Refused(why));
        return false;
    }
    if (!db.isValid()) {
        SetDbError(err, DbError::Refused(QStringLiteral("Could not connect to the back end '%1': the PostgreSQL "
                                                        "driver of Qt (libqt6sql6-psql) is not installed.")
                                             .arg(parts.Text())));
        return false;
    }
    db.setHostName(parts.host);
    if (parts.port > 0)
        db.setPort(parts.port);
    db.setUserName(parts.user);
    db.setDatabaseName(parts.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=korvane"));
    if (!db.open()) {
        SetDbError(err, ServerConnectFailure(parts.Text(), db));
        return false;
    }
    if (!SetUpServerSession(db, purpose, err)) {
        db.close();
        return false;
    }
    ServerConnections().insert(name, purpose);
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

bool ConnectShared(const QString& path)
{
    const QString name = QStringLiteral("korvane-shared-%1").arg(++g_sharedGeneration);
    if (!OpenOn(name, path, nullptr)) {
        Forget(name);
        return false;
    }
    const QString previous = std::exchange(SharedName(), name);
    Forget(previous);
    return true;
}

} // namespace

QString Backend::SharedConnectionName()
{
    return SharedName();
}

namespace {

// The program's links to a server, by address, which the server may drop (stopped, restarted, the
// session ended by an administrator): libpq then reports the connection as no longer open.
struct ServerLink {
    bool lossSaid = false;        // the loss has been told; told again only once a connection is back
    bool saidThisTurn = false;    // ... and told during the command that is running
    bool failedThisTurn = false;  // one attempt per command: reset when the event loop runs again
    bool probedThisTurn = false;  // the server answered a probe made in a transaction of this command
};
QHash<QString, ServerLink>& Links()
{
    static QHash<QString, ServerLink> links;
    return links;
}

// The next command starts once control has gone back to the event loop.
void EndOfTurn(const QString& address)
{
    if (!QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [address] {
        const auto it = Links().find(address);
        if (it == Links().end())
            return;
        it->saidThisTurn = false;
        it->failedThisTurn = false;
        it->probedThisTurn = false;
    });
}

// The server at `address` does not answer: told once per loss, naming the address.
void SayLoss(const QString& address, const DbError& why)
{
    ServerLink& link = Links()[address];
    if (!link.lossSaid) {
        link.lossSaid = true;
        link.saidThisTurn = true;
        MsgBox(QStringLiteral("The connection to the back end '%1' was lost: %2").arg(address, why.description) +
                   QStringLiteral("\r\nWhat the command was writing when it was lost is not kept. Korvane connects "
                                  "again at the next command once the server answers."),
               MsgButtons::OK, QStringLiteral("Korvane: connection lost"));
        // The failures that follow in this command are the loss's: it has been said.
        HushNoticesForThisCommand();
    }
    // Armed after the box, whose own event loop is no next command.
    link.failedThisTurn = true;
    EndOfTurn(address);
}

// The open connection registered under the name that holds `driver`.
QSqlDatabase ConnectionOf(const QSqlDriver* driver)
{
    if (!driver)
        return QSqlDatabase();
    for (auto it = ServerConnections().cbegin(); it != ServerConnections().cend(); ++it) {
        QSqlDatabase db = QSqlDatabase::database(it.key(), false);
        if (db.driver() == driver)
            return db;
    }
    return QSqlDatabase();
}

} // namespace

DbError ServerConnectFailure(const QString& address, const QSqlDatabase& db)
{
    DbError e{1, QStringLiteral("Could not connect to the back end '%1': %2")
                     .arg(address, db.lastError().databaseText().trimmed())};
    // The command that is running has told already that this server does not answer.
    e.alreadySaid = Links().value(address).saidThisTurn;
    return e;
}

bool ReopenIfLost(const QSqlDatabase& db)
{
    if (!db.isValid() || db.isOpen())
        return db.isOpen();
    const QString name = db.connectionName();
    const auto purpose = ServerConnections().constFind(name);
    // Not a server connection, or one its owner closed; and a transaction of ours that was open on
    // the dropped session ends first (its statements fail): the next command starts on the new one.
    if (purpose == ServerConnections().cend() || SqlTransaction::InTransaction(db))
        return false;
    const QString address = ConnectionFilePath(db);
    if (Links().value(address).failedThisTurn)
        return false;
    // Opened again in place, under its name, so that every copy of the handle (a window's, a
    // prepared statement's) is on the new session; the driver keeps what the address gave it.
    QSqlDatabase again = db;
    DbError err;
    if (!again.open()) {
        SayLoss(address, ServerConnectFailure(address, again));
        return false;
    }
    if (!SetUpServerSession(again, *purpose, &err)) {
        again.close();
        SayLoss(address, err);
        return false;
    }
    ForgetServerCatalogue(again.driver());
    Links()[address].lossSaid = false;
    if (CurrentRun().blnDebug)
        AppendToLog(QStringLiteral("The connection to the back end '%1' was lost and is open again.").arg(address),
                    CurrentRun().strDebugLogPath);
    return true;
}

DbError LostConnectionError(const QSqlDriver* driver, const DbError& failure)
{
    const QSqlDatabase db = ConnectionOf(driver);
    DbError e = failure;
    e.connectionLost = true;
    if (e.number == 0)
        e.number = 1;
    if (e.description.trimmed().isEmpty())
        e.description = QStringLiteral("The back-end connection is not open.");
    if (!db.isValid())
        return e;
    if (db.isOpen()) {
        // The session has ended while the driver still holds the connection: closed here, and
        // opened again as any other that the server dropped.
        QSqlDatabase ended = db;
        ended.close();
    }
    const QString address = ConnectionFilePath(db);
    if (!SqlTransaction::InTransaction(db)) {
        ReopenIfLost(db);
    } else if (!Links().value(address).lossSaid && !Links().value(address).failedThisTurn
               && !Links().value(address).probedThisTurn) {
        // The session cannot be replaced inside the transaction; whether the server answers is
        // asked on a connection of its own, so that a server that is away is told now.
        const QString probe = NextConnectionName();
        DbError why;
        if (OpenOn(probe, address, &why, OpenFor::Probing)) {
            Links()[address].probedThisTurn = true;
            EndOfTurn(address);
        } else {
            SayLoss(address, why);
        }
        Forget(probe);
    }
    if (Links().value(address).lossSaid) {
        e.alreadySaid = true;
        e.description = QStringLiteral("The connection to the back end '%1' was lost.").arg(address);
    } else {
        e.description = QStringLiteral("The connection to the back end '%1' was lost: %2").arg(address, e.description) +
                        QStringLiteral("\r\nWhat the command was writing when it was lost is not kept.");
    }
    return e;
}

DbError NotOpenError(const QSqlDatabase& db)
{
    DbError e = DbError::Refused(QStringLiteral("The back-end connection is not open."));
    if (db.isValid() && ServerConnections().contains(db.connectionName())) {
        const QString address = ConnectionFilePath(db);
        e.alreadySaid = Links().value(address).lossSaid;
        if (e.alreadySaid)
            e.description = QStringLiteral("The connection to the back end '%1' was lost.").arg(address);
    }
    return e;
}

QSqlDatabase OwnOrSharedConnection(const QSqlDatabase& own)
{
    return own.isValid() && (own.isOpen() || ReopenIfLost(own)) ? own : adoConn();
}

namespace {
// The statement layer (SqlHelpers) meets a dropped connection through these.
const bool g_routinesSet = [] {
    LostConnectionRoutines routines;
    routines.reopen = [](const QSqlDatabase& db) { return ReopenIfLost(db); };
    routines.lostError = &LostConnectionError;
    routines.notOpen = &NotOpenError;
    SetLostConnectionRoutines(routines);
    return true;
}();
} // namespace

QSqlDatabase adoConn()
{
    const QSqlDatabase db = QSqlDatabase::database(Backend::SharedConnectionName(), false);
    // A transaction that was open on the dropped link is gone with it on the server; the next
    // command starts on a new link.
    ReopenIfLost(db);
    return db;
}

bool SetDBConnACE12(const QString& path, const QString& /*callerTag*/)
{
    return ConnectShared(path);
}

bool SetDBConnACE16(const QString& path, const QString& /*callerTag*/)
{
    return ConnectShared(path);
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
    Forget(Backend::SharedConnectionName());
}

bool SetNewDBConn(const QString& path, QSqlDatabase& conn)
{
    CloseDBConn(conn);
    const QString name = NextConnectionName();
    if (OpenOn(name, path, nullptr)) {
        conn = QSqlDatabase::database(name, false);
        return true;
    }
    Forget(name);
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
    Forget(name);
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
        const bool empty = SchemaObjectNames(db, QStringLiteral("table")).isEmpty()
                           && SchemaObjectNames(db, QStringLiteral("view")).isEmpty();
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
        Forget(name);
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
    Forget(name);
    return QSqlDatabase();
}

QSqlDatabase OpenBackendFileForUpkeep(const QString& path, DbError* err)
{
    const QString name = NextConnectionName();
    if (OpenOn(name, path, err, OpenFor::Upkeep))
        return QSqlDatabase::database(name, false);
    Forget(name);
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
    Forget(name);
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
    Forget(name);
}

bool BackEndExists(const QString& backEnd)
{
    if (!IsServerAddress(backEnd))
        return !backEnd.isEmpty() && QFileInfo(backEnd).isFile();
    const QString name = NextConnectionName();
    bool there = false;
    if (OpenOn(name, backEnd, nullptr, OpenFor::Reading))
        there = !SchemaObjectNames(QSqlDatabase::database(name, false), QStringLiteral("table")).isEmpty();
    Forget(name);
    return there;
}

QString AddressWithoutSecrets(const QString& address)
{
    QString text = address.trimmed();
    // Options (where a password may be given) and anything after a blank are left out.
    static const QRegularExpression end(QStringLiteral("[?#\\s]"));
    const qsizetype cut = text.indexOf(end);
    if (cut >= 0)
        text.truncate(cut);
    const qsizetype start = text.indexOf(QLatin1String("//"));
    if (start < 0)
        return text;
    const QString rest = text.mid(start + 2);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash < 0 ? rest : rest.left(slash);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString user = authority.left(at).section(QLatin1Char(':'), 0, 0);
        authority = user + QLatin1Char('@') + authority.mid(at + 1);
    }
    return text.left(start + 2) + authority + (slash < 0 ? QString() : rest.mid(slash));
}

QString BackendName(const QString& backEnd)
{
    if (IsServerAddress(backEnd)) {
        ServerAddress parts;
        return ParseServerAddress(backEnd, parts) ? parts.Text() : AddressWithoutSecrets(backEnd);
    }
    return backEnd.isEmpty() ? QString() : QFileInfo(backEnd).absoluteFilePath();
}

QString AddressTypedAsFileName(const QString& answer)
{
    // The dialog takes the address for a name in its folder and folds the two slashes after
    // "postgresql:" into one.
    const QString scheme = QStringLiteral("postgresql:");
    const qsizetype at = answer.indexOf(scheme, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    QString rest = answer.mid(at + scheme.size());
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return QStringLiteral("postgresql://") + rest;
}

QString ShownBackendName(const QString& backEnd)
{
    return IsServerAddress(backEnd) ? BackendName(backEnd) : backEnd;
}

QString ConnectionFilePath(const QSqlDatabase& db)
{
    if (EngineOf(db) == BackendEngine::PostgreSql) {
        ServerAddress parts;
        parts.user = db.userName();
        parts.host = db.hostName();
        parts.port = db.port() > 0 ? db.port() : 0;
        parts.database = db.databaseName();
        return parts.Text();
    }
    const QString name = db.databaseName();
    if (name.isEmpty())
        return QString();
    if (!name.startsWith(QLatin1String("file:")))
        return QFileInfo(name).absoluteFilePath();
    return QUrl(name).toLocalFile();
}

QString BackendStatusText(const QString& path)
{
    return ProgramVersionText() + QStringLiteral(" connected to ") + path;
}

void SetDBStatus(const QString& path)
{
    Backend::strDBStatus = BackendStatusText(path);
}

bool GetDateFrTblDates(const QString& name, QDateTime& date)
{
    bool found = false;
    const QVariant v = QueryScalar(adoConn(), QStringLiteral("SELECT dte FROM tblDates WHERE dteNm = :name ORDER BY rowid LIMIT 1"),
                                   {{QStringLiteral(":name"), name}}, &found);
    if (!found)
        return false;
    const QDateTime d = DateFromDbValue(v);
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

bool SetDateInTblDates(const QString& name, const QDateTime& date, DbError* err)
{
    const QSqlDatabase db = adoConn();
    const QVariantMap values{{QStringLiteral(":name"), name}, {QStringLiteral(":dte"), DateToDbText(date)}};
    return RunTransaction(
        db,
        [&](DbError* stepErr) {
            QSqlQuery q(db);
            if (!RunQuery(q, QStringLiteral("UPDATE tblDates SET dte = :dte WHERE dteNm = :name"), values, stepErr))
                return false;
            return q.numRowsAffected() > 0
                   || RunStatement(db, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES (:name, :dte)"), values,
                                   stepErr);
        },
        err);
}

bool EmptyTable(const QString& table)
{
    const QString quoted = QuoteIdent(table);
    if (quoted.isEmpty())
        return false;
    return RunStatement(adoConn(), QStringLiteral("DELETE FROM ") + quoted);
}

QDateTime DateFromDbValue(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QDateTime();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return DateTimeFromDayCount(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    QDateTime d = QDateTime::fromString(text, Qt::ISODate);
    if (!d.isValid()) {
        bool ok = false;
        const double days = text.toDouble(&ok);
        if (ok)
            d = DateTimeFromDayCount(days);
    }
    return d;
}

QString DateToDbText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    // Written by hand for the years of four digits: QDateTime::toString goes through the locale's
    // formatting, a noticeable part of a large library load.
    const QDate date = value.date();
    const QTime time = value.time();
    if (date.year() < 1 || date.year() > 9999)
        return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    char text[20];
    const auto put = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + i] = static_cast<char>('0' + number % 10);
    };
    put(0, date.year(), 4);
    text[4] = '-';
    put(5, date.month(), 2);
    text[7] = '-';
    put(8, date.day(), 2);
    text[10] = 'T';
    put(11, time.hour(), 2);
    text[13] = ':';
    put(14, time.minute(), 2);
    text[16] = ':';
    put(17, time.second(), 2);
    return QString::fromLatin1(text, 19);
}

} // namespace korvane
