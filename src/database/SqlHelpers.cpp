#include "database/SqlHelpers.h"

#include "database/BackendCodePageScopes.h"
#include "database/ConnectionLoss.h"
#include "database/ConnectionState.h"
#include "database/NulTextRefusal.h"
#include "database/ServerResult.h"
#include "database/ServerSession.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"
#include "database/WriteScopeCheck.h"
#include "database/WriteWait.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <utility>

namespace korvane {

void CountConflict(const QSqlError& error);   // TransactionRetry.cpp

namespace {

// The server driver ends its text with the error's state in brackets, "()" when the failure has
// none (the connection itself failed: libpq's own lines, indented): those lines without the
// indents and the empty brackets.
QString WithoutEmptyState(const QString& text)
{
    if (!text.trimmed().endsWith(QLatin1String("()")))
        return text;
    QString cut = text.trimmed();
    cut.chop(2);
    QStringList lines;
    for (const QString& line : cut.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

DbError DbError::From(const QSqlError& error)
{
    if (const DbError refused = NulTextRefusalOf(error); refused.IsSet())
        return refused;
    CountConflict(error);
    DbError e;
    bool ok = false;
    e.number = error.nativeErrorCode().toInt(&ok);
    if (!ok || e.number == 0)
        e.number = 1;   // SQLITE_ERROR: a failure the driver reported without a code
    const QString server = ServerErrorText(error.databaseText(), error.nativeErrorCode());
    e.description = !server.isEmpty()                ? server
                    : error.databaseText().isEmpty() ? error.text()
                                                     : WithoutEmptyState(error.databaseText());
    // A file's native code is SQLite's result number (at most four digits, extended codes too); a
    // server's is its SQLSTATE, five characters.
    if (error.nativeErrorCode().size() == 5)
        e.state = error.nativeErrorCode();
    // A server whose shared table of locks is full refuses any statement that needs one more
    // lock, whoever's transaction filled it; its own text ("out of shared memory") says nothing a
    // user can act on.
    if (e.state == QLatin1String("53200") && error.databaseText().contains(QLatin1String("max_locks_per_transaction"))) {
        e.description = OutOfLockSpaceText(
            QStringLiteral("What the command was writing could not be written, and nothing of it was kept."));
        e.whole = true;
    }
    return e;
}

bool IsOutOfLockSpace(const DbError& error)
{
    return error.whole && error.state == QLatin1String("53200");
}

QString OutOfLockSpaceText(const QString& kept)
{
    return QStringLiteral("The server of the back end has no room left for the locks of this write: the table of locks "
                          "that all its sessions share is full. ")
           + (kept.isEmpty() ? QString() : kept + QLatin1Char(' '))
           + QStringLiteral("An administrator of the server can raise its setting max_locks_per_transaction (the server "
                            "takes the new value when it starts again).");
}

DbError DbError::Refused(const QString& description)
{
    DbError e;
    e.description = description;
    return e;
}

DbError DbError::Refused(const QString& description, const DbRefusalCause& what)
{
    DbError e = Refused(description);
    e.cause = &what;
    return e;
}

DbFailureKind DbError::Kind() const
{
    if (!IsSet())
        return DbFailureKind::None;
    if (connectionLost)
        return DbFailureKind::Loss;
    if (cancelled)
        return DbFailureKind::CancelledWait;
    // A refusal of our own carries no engine number.
    if (number == 0)
        return DbFailureKind::Refusal;
    return DbFailureKind::Other;
}

void SetDbError(DbError* out, const DbError& error)
{
    if (out)
        *out = error;
}

QString BoxTextOf(const DbError& error, const QString& framed)
{
    return error.whole ? error.description : framed;
}

QString QuoteIdent(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(u'\0')))
        return QString();
    // Backticks, not double quotes: SQLite reads a double-quoted name that matches no column as
    // a string literal, so a misspelt or dropped column would silently give its own name as the
    // value. A backticked name that matches nothing is an error.
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

namespace {

bool OnServer(const QSqlQuery& query)
{
    return query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

// The query failed on a server because it names a table or column the server does not have
// (42P01, 42703), which may be what another connection dropped or renamed.
bool FailedOnMissingName(const QSqlQuery& query)
{
    const QString state = query.lastError().nativeErrorCode();
    return OnServer(query) && (state == QLatin1String("42P01") || state == QLatin1String("42703"));
}

// A connection that is open, or a server connection that the server dropped opened again.
bool EnsureOpen(const QSqlDatabase& db, DbError* err)
{
    if (db.isOpen() || ReopenIfLost(db))
        return true;
    SetDbError(err, NotOpenError(db));
    return false;
}

// A statement that only reads: a SELECT (or a WITH ... SELECT) that writes nothing.
bool IsReadOnlyStatement(const QString& sql)
{
    static const QRegularExpression read(QStringLiteral("^\\s*(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression write(QStringLiteral("\\b(INSERT|UPDATE|DELETE)\\b"), QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch() && !write.match(sql).hasMatch();
}

// After such a failure the names are read again for the next statement.
void ForgetNamesAfter(const QSqlQuery& query)
{
    if (FailedOnMissingName(query))
        ForgetServerCatalogue(query.driver());
}

} // namespace

// The error of a failed statement; on a server connection that is no longer open, the loss of it
// (the driver gives a statement on a closed connection no text at all).
DbError QueryFailure(const QSqlQuery& query)
{
    const DbError failure = DbError::From(query.lastError());
    // The server's word that it ends the session (an administrator, a shut-down, a session that sat
    // idle in its transaction past its bound) may come before the driver has seen the connection close.
    return OnServer(query) ? ServerFailure(query.driver(), failure, query.driver()->isOpen()) : failure;
}

namespace {
bool OutsideTransaction(const QSqlQuery& query);
} // namespace

// A write prepared now runs in the transaction open now: it must hold the locks of what it
// writes. One prepared outside a transaction would commit by itself, without its turn.
bool PreparedWriteRefused(const QSqlQuery& query, const QString& sql, DbError* err)
{
    const StatementWrites writes = WritesOf(sql);
    if (!writes.Writes())
        return false;
    if (const DbError noRight = WriteRightsRefusal(query.driver(), writes); noRight.IsSet()) {
        SetDbError(err, noRight);
        return true;
    }
    const QString refusal = OutsideTransaction(query)
                                ? QStringLiteral("A write prepared outside a transaction was refused: it would commit by "
                                                 "itself, without waiting for other users' writes. Nothing was sent.")
                                : UncoveredWrite(StateOf(query.driver()).heldLocks, writes, {}, query.driver());
    if (refusal.isEmpty())
        return false;
    ReportWriteRuleBreach(refusal);
    SetDbError(err, DbError::Refused(refusal));
    return true;
}

namespace {

// Prepares `sql` on `query` as a statement sent with its values in one round trip (ServerResult.h):
// `checkNow` asks the server to read it at once, for a statement run later or many times.
bool PrepareOnServer(QSqlQuery& query, const QString& sql, bool checkNow, const QString& stamp = QString())
{
    SendWithValuesInOneTrip(query, checkNow, stamp);
    return query.prepare(sql);
}

} // namespace

bool PrepareQuery(QSqlQuery& query, const QString& sql, DbError* err)
{
    if (RefusedWhileWaiting(query.driver(), err) || (query.driver() && PreparedWriteRefused(query, sql, err)))
        return false;
    if (!OnServer(query)) {
        if (query.prepare(sql))
            return true;
        SetDbError(err, QueryFailure(query));
        return false;
    }
    // A read outside a transaction that meets a session the server ended (idle past its bound, an
    // administrator) is prepared once more on the connection opened again, as RunQuery runs it once
    // more: the loss is said only when the connection cannot be opened again.
    const bool retried = !ServerInTransaction(query.driver()) && IsReadOnlyStatement(sql);
    for (int attempt = 0;; ++attempt) {
        if (!query.driver()->isOpen() && !ReopenIfLost(ConnectionOf(query.driver()))) {
            SetDbError(err, LostConnectionError(query.driver(), DbError()));
            return false;
        }
        WatchForServerEnding(query.driver());
        DbError failure;
        {
            const LossRetriedAtOnce once(retried && attempt == 0);
            QString refusal;
            const QStringList statements = ServerStatements(query.driver(), sql, &refusal);
            if (!refusal.isEmpty())
                failure = DbError::Refused(refusal);
            else if (!statements.isEmpty() && PrepareOnServer(query, statements.first(), true))
                return true;
            else {
                ForgetNamesAfter(query);
                failure = QueryFailure(query);
            }
        }
        // The names were read, or the statement sent, on a session found ended: opened again now.
        const bool lost = failure.connectionLost || !query.driver()->isOpen();
        if (retried && attempt == 0 && lost && query.driver()->isOpen())
            continue;
        if (lost && !failure.connectionLost)
            failure = LostConnectionError(query.driver(), failure);
        SetDbError(err, failure);
        return false;
    }
}

namespace {

// `lookWithStatement`: a read outside a transaction on a server is put into its server form with
// the names read before, and sent together with the look at the schema stamp (ServerResult.h);
// `stampMoved` is set when the stamp had moved, its answer thrown away and the names forgotten.
bool RunQueryWith(QSqlQuery& query, const QString& sql, const QVariantMap& values, DbError* err,
                  bool lookWithStatement, bool* stampMoved)
{
    const bool server = OnServer(query);
    // A server streams a forward-only result row by row and drops it when the connection runs
    // another statement before the last row is read; callers read one result while running
    // others (a lookup per row), so on a server the whole result is fetched at once.
    query.setForwardOnly(!server);
    // On a server a declaration comes with statements of its own (the column comments), run
    // after it on the same connection.
    QString refusal;
    QStringList statements;
    for (int attempt = 0;; ++attempt) {
        // A connection the server dropped is opened again before the statement is put into the
        // server's form, which reads the names on it; and once more when the session ended under
        // that reading, before anything of the statement was sent.
        if (server && !query.driver()->isOpen() && !ReopenIfLost(ConnectionOf(query.driver()))) {
            SetDbError(err, LostConnectionError(query.driver(), DbError()));
            return false;
        }
        if (!server) {
            statements = QStringList{sql};
            break;
        }
        WatchForServerEnding(query.driver());
        {
            // A session found ended while the names are read is opened again below, unsaid.
            const LossRetriedAtOnce retried(attempt == 0 && !ServerInTransaction(query.driver()));
            ConnectionState& state = StateOf(query.driver());
            state.deferStampLook = lookWithStatement && !ServerInTransaction(query.driver());
            state.stampDeferred = false;
            statements = ServerStatements(query.driver(), sql, &refusal);
            state.deferStampLook = false;
        }
        if (query.driver()->isOpen() || attempt > 0)
            break;
        refusal.clear();
    }
    if (!refusal.isEmpty()) {
        SetDbError(err, DbError::Refused(refusal));
        return false;
    }

    // A declaration or command, which a server does not prepare, runs as it is.
    const bool direct = server && !statements.isEmpty() && values.isEmpty() && !ServerCanPrepare(statements.first());
    // The stamp the names were read under, to be looked at with the statement; null for none. Only
    // a read (SELECT, WITH) defers its look, and a server prepares every read: it is never direct.
    QString stamp;
    if (server) {
        ConnectionState& state = StateOf(query.driver());
        if (std::exchange(state.stampDeferred, false))
            stamp = state.catalogue.stamp.isNull() ? QLatin1String("") : state.catalogue.stamp;
        state.stampMoved = false;
    }
    if (direct) {
        if (!query.exec(statements.takeFirst())) {
            ForgetNamesAfter(query);
            SetDbError(err, QueryFailure(query));
            return false;
        }
    } else if (statements.isEmpty() || !(server ? PrepareOnServer(query, statements.takeFirst(), false, stamp)
                                                : query.prepare(statements.takeFirst()))) {
        ForgetNamesAfter(query);
        SetDbError(err, QueryFailure(query));
        return false;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A null QString is an empty text here (as the texts callers read back are); Null is
        // bound only for an invalid QVariant. A server stores Yes/No as the file does, 1/0.
        const QVariant& v = it.value();
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            query.bindValue(it.key(), QString(QLatin1String("")));
        else if (server && v.typeId() == QMetaType::Bool)
            query.bindValue(it.key(), v.toBool() ? 1 : 0);
        else
            query.bindValue(it.key(), v);
    }
    if (!direct && !query.exec()) {
        if (server && std::exchange(StateOf(query.driver()).stampMoved, false)) {
            ForgetServerCatalogue(query.driver());
            if (stampMoved)
                *stampMoved = true;
            return false;
        }
        ForgetNamesAfter(query);
        SetDbError(err, QueryFailure(query));
        return false;
    }
    for (const QString& extra : statements) {
        QSqlQuery more(query.driver()->createResult());
        if (!more.exec(extra)) {
            SetDbError(err, QueryFailure(more));
            return false;
        }
    }
    return true;
}

bool RunQueryOnce(QSqlQuery& query, const QString& sql, const QVariantMap& values, DbError* err)
{
    const bool server = OnServer(query);
    bool moved = false;
    if (RunQueryWith(query, sql, values, err, server && IsReadOnlyStatement(sql), &moved))
        return true;
    // Names changed meanwhile: the statement goes again in its form under the names read now.
    return moved && RunQueryWith(query, sql, values, err, false, nullptr);
}

// RunQuery without the turn of a write outside a transaction.
bool RunQueryAsIs(QSqlQuery& query, const QString& sql, const QVariantMap& values, DbError* err)
{
    DbError first;
    {
        // A read outside a transaction that meets a lost connection runs once more below on the
        // connection opened again; the loss is said only when that cannot be.
        const LossRetriedAtOnce retried(OnServer(query) && !ServerInTransaction(query.driver()) && IsReadOnlyStatement(sql));
        if (RunQueryOnce(query, sql, values, &first))
            return true;
    }
    SetDbError(err, first);
    // A name another connection dropped or renamed fails a statement that was sent with it (a
    // star written out). Outside a transaction nothing has happened: with the names read again it
    // runs once more.
    if (ServerInTransaction(query.driver()))
        return false;
    // A read that met a connection the server had dropped, now open again, has changed nothing.
    const bool again = (first.connectionLost && query.driver()->isOpen() && IsReadOnlyStatement(sql))
                       || FailedOnMissingName(query);
    if (!again || !RunQueryOnce(query, sql, values, err))
        return false;
    SetDbError(err, DbError());   // the first failure is no more
    return true;
}

// True when `query`'s connection has no transaction open: a statement there commits by itself.
bool OutsideTransaction(const QSqlQuery& query)
{
    if (!query.driver())
        return false;
    if (OnServer(query))
        return !ServerInTransaction(query.driver());
    const QVariant handle = query.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
    return db && sqlite3_get_autocommit(db) != 0;
}

// Refuses values that hold a NUL character before anything of the statement is sent or waited for.
bool NulTextRefused(const QString& sql, const QVariantMap& values, DbError* err)
{
    const DbError refused = NulTextRefusal(sql, values);
    if (!refused.IsSet())
        return false;
    SetDbError(err, refused);
    return true;
}

} // namespace

bool RunCheckedStatement(QSqlQuery& query, const QString& sql, const QVariantMap& values, DbError* err)
{
    return !NulTextRefused(sql, values, err) && !RefusedWhileWaiting(query.driver(), err)
           && RunQueryAsIs(query, sql, values, err);
}

bool RunQuery(QSqlQuery& query, const QString& sql, const QVariantMap& values, DbError* err)
{
    if (NulTextRefused(sql, values, err) || RefusedWhileWaiting(query.driver(), err))
        return false;
    const StatementWrites writes = WritesOf(sql);
    if (!writes.Writes())
        return RunQueryAsIs(query, sql, values, err);
    // A write the login has no right to make is not sent, nor does it wait for its turn.
    if (const DbError noRight = WriteRightsRefusal(query.driver(), writes); noRight.IsSet()) {
        SetDbError(err, noRight);
        return false;
    }
    if (!OutsideTransaction(query)) {
        // A write in a transaction of ours runs under the locks of what it writes, or not at all.
        const QString refusal = query.driver() ? UncoveredWrite(StateOf(query.driver()).heldLocks, writes, values, query.driver())
                                               : QString();
        if (!refusal.isEmpty()) {
            ReportWriteRuleBreach(refusal);
            SetDbError(err, DbError::Refused(refusal));
            return false;
        }
        return RunQueryAsIs(query, sql, values, err);
    }
    // A write that commits by itself takes its turn as a transaction would, in a transaction of
    // its own under the scope of what it writes: it waits for another user's write politely.
    const WriteScope scope = ScopeOfWriteOutsideTransaction(writes);
    // On a file back end too while text read from a file is open on the connection: that
    // transaction holds the text to the back end's code page (BackendCodePageScopes.h).
    if (!OnServer(query)) {
        if (const QString name = ConnectionWithFileTextScopes(query.driver()); !name.isEmpty()) {
            SqlTransaction tx(QSqlDatabase::database(name, false), scope);
            if (!tx.IsActive()) {
                SetDbError(err, tx.Error());
                return false;
            }
            return RunQueryAsIs(query, sql, values, err) && tx.CommitAfterSuccess(err);
        }
    }
    const auto run = [&](DbError* e) { return RunQueryAsIs(query, sql, values, e); };
    DbError first;
    if (RunWriteInItsTurn(query.driver(), scope, run, &first))
        return true;
    // A name another connection dropped or renamed: with the names read again it runs once more,
    // as outside a transaction.
    if (!FailedOnMissingName(query) || first.cancelled) {
        SetDbError(err, first);
        return false;
    }
    return RunWriteInItsTurn(query.driver(), scope, run, err);
}

bool RunStatement(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, DbError* err)
{
    if (!EnsureOpen(db, err))
        return false;
    QSqlQuery q(db);
    return RunQuery(q, sql, values, err);
}

bool TryStatement(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, DbError* err)
{
    if (!SqlTransaction::InTransaction(db))
        return RunStatement(db, sql, values, err);
    SqlTransaction savepoint(db);
    if (!savepoint.IsActive()) {
        SetDbError(err, savepoint.Error());
        return false;
    }
    return RunStatement(db, sql, values, err) && savepoint.Commit(err);   // a failure rolls it back
}

QVariant QueryScalar(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, bool* found,
                     DbError* err)
{
    if (found)
        *found = false;
    if (!EnsureOpen(db, err))
        return QVariant();
    QSqlQuery q(db);
    if (!RunQuery(q, sql, values, err))
        return QVariant();
    if (!q.next()) {
        if (q.lastError().isValid())
            SetDbError(err, QueryFailure(q));
        return QVariant();
    }
    if (found)
        *found = true;
    return q.value(0);
}

bool ColumnNames(const QSqlDatabase& db, const QString& table, QStringList& names, DbError* err)
{
    names.clear();
    const QString quoted = QuoteIdent(table);
    if (quoted.isEmpty()) {
        SetDbError(err, DbError::Refused(QStringLiteral("Invalid table name '%1'.").arg(table)));
        return false;
    }
    if (!EnsureOpen(db, err))
        return false;
    QSqlQuery q(db);
    if (!RunQuery(q, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted), {}, err))
        return false;
    // A server's tables carry the row order column of their own; it is no column of the table's.
    const bool hideRowid = EngineOf(db) == BackendEngine::PostgreSql;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        if (!(hideRowid && rec.fieldName(i) == QLatin1String("rowid")))
            names << rec.fieldName(i);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace {
bool ExecControl(const QSqlDatabase& db, const QString& sql, DbError* err)
{
    if (EngineOf(db) == BackendEngine::PostgreSql) {
        // A server connection closed at its loss takes nothing more of the transaction that was
        // on it (its ROLLBACK, the COMMIT's probe): the session and its transaction are gone.
        if (!db.isOpen()) {
            SetDbError(err, LostConnectionError(db.driver(), DbError()));
            return false;
        }
        WatchForServerEnding(db.driver());
    }
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    SetDbError(err, QueryFailure(q));
    return false;
}
} // namespace

namespace {
// The savepoint the outermost transaction on a server sets with its BEGIN.
const QString kOutermostSavepoint = QStringLiteral("korvane_tx");
} // namespace

SqlTransaction::SqlTransaction(const QSqlDatabase& db)
    : SqlTransaction(db, WriteScope())
{
}

// The outermost BEGIN. On a file BEGIN IMMEDIATE takes SQLite's write lock at once, waiting for
// another program's write in turns with the notice; a failed BEGIN IMMEDIATE has begun nothing.
bool SqlTransaction::Begin()
{
    if (EngineOf(m_db) != BackendEngine::PostgreSql) {
        const WaitingConnection waiting(m_db.driver());
        const BusySlice slice(m_db.driver());
        return WaitForTurn(
            [this](DbError* e) {
                if (ExecControl(m_db, BeginTransactionStatement(m_db), e))
                    return TryResult::Done;
                return IsSqliteBusy(*e) ? TryResult::Busy : TryResult::Failed;
            },
            [] { return FileWriterText(); }, &m_error);
    }
    // With the BEGIN, in its round trip, the savepoint a failed statement is rolled back to
    // (ConnectionState::savepoints). A connection the server had dropped fails the BEGIN and is
    // open again after it.
    const QString begin = BeginTransactionStatement(m_db) + QStringLiteral("; SAVEPOINT ") + kOutermostSavepoint;
    bool begun = false;
    {
        const LossRetriedAtOnce retried;
        begun = ExecControl(m_db, begin, &m_error);
    }
    if (!begun && m_error.connectionLost && m_db.isOpen()) {
        m_error = DbError();
        begun = ExecControl(m_db, begin, &m_error);
    }
    if (begun) {
        m_level = kOutermostSavepoint;
        SavepointSet(m_db.driver(), m_level);
    }
    return begun;
}

SqlTransaction::SqlTransaction(const QSqlDatabase& db, const WriteScope& scope)
    : m_db(db)
{
    if (!EnsureOpen(m_db, &m_error) || RefusedWhileWaiting(m_db.driver(), &m_error))
        return;
    // The connection's object lives as long as its driver, which m_db holds.
    const bool outermost = StateOf(m_db.driver()).depth == 0;
    if (outermost) {
        if (!Begin()) {
            // Someone began a transaction without us: nest inside it.
            if (!m_error.description.contains(QLatin1String("within a transaction")))
                return;
            m_error = DbError();
            m_savepoint = QStringLiteral("korvane_sp_outer");
        }
    } else {
        m_savepoint = QStringLiteral("korvane_sp_%1").arg(StateOf(m_db.driver()).depth);
    }
    if (!m_savepoint.isEmpty()) {
        if (!ExecControl(m_db, QStringLiteral("SAVEPOINT ") + m_savepoint, &m_error))
            return;
        if (EngineOf(m_db) == BackendEngine::PostgreSql) {
            m_level = m_savepoint;
            SavepointSet(m_db.driver(), m_level);
        }
    }
    // Begun from here on: while the locks are asked for (the wait lets the windows run) the
    // connection is in a transaction, and nothing on it begins or commits one of its own.
    ++StateOf(m_db.driver()).depth;
    m_active = true;
    if (m_savepoint.isEmpty())
        ServerTransactionBeganOrEnded(m_db.driver());
    m_heldBefore = HeldWriteLockCount(m_db);
    // A nested transaction writes inside its caller's scope: it takes only what it names beyond it.
    if ((m_savepoint.isEmpty() || !scope.IsGeneral()) && !TakeWriteLocks(m_db, scope.Locks(), scope.What(), &m_error)) {
        const DbError kept = m_error;
        Rollback();
        m_error = kept;
        return;
    }
    // Text read from a file goes in only in the code page the back end records now, read under
    // these locks (BackendCodePageScopes.h).
    if (!CheckFileTextScopes(m_db, outermost, &m_error)) {
        const DbError kept = m_error;
        Rollback();
        m_error = kept;
    }
}

SqlTransaction::~SqlTransaction()
{
    if (m_active)
        Rollback();
}

bool SqlTransaction::Commit(DbError* err)
{
    return End(true, err);
}

bool SqlTransaction::CommitAfterSuccess(DbError* err)
{
    return End(false, err);
}

bool SqlTransaction::End(bool probe, DbError* err)
{
    if (!m_active) {
        SetDbError(err, m_error.IsSet() ? m_error : DbError::Refused(QStringLiteral("No transaction is open.")));
        return false;
    }
    const QString sql = m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint;
    // A server answers COMMIT in a transaction it has ended after a failed statement with
    // ROLLBACK, which the driver reports as done; the probe fails there instead. A failed statement
    // rolled back to this level's savepoint at once leaves nothing of it to commit.
    const DbError failed = m_level.isEmpty() ? DbError() : FailureWithin(m_db.driver(), m_level);
    if (failed.IsSet())
        m_error = failed;
    const QString probeSql = probe && m_savepoint.isEmpty() ? TransactionUsableProbe(m_db) : QString();
    const bool usable = !failed.IsSet() && (probeSql.isEmpty() || ExecControl(m_db, probeSql, &m_error));
    if (!usable)
        m_error.description = QStringLiteral("The transaction was rolled back after a failed statement; nothing of it "
                                             "was stored: ")
                              + m_error.description;
    bool committed = usable;
    if (committed) {
        ConnectionState& state = StateOf(m_db.driver());
        state.committing = m_savepoint.isEmpty();
        committed = ExecControl(m_db, sql, &m_error);
        state.committing = false;
    }
    if (!committed) {
        SetDbError(err, m_error);
        const DbError kept = m_error;
        Rollback();
        m_error = kept;
        return false;
    }
    m_active = false;
    --StateOf(m_db.driver()).depth;
    if (!m_level.isEmpty())
        SavepointGone(m_db.driver(), m_level);
    if (m_savepoint.isEmpty()) {
        ServerTransactionBeganOrEnded(m_db.driver());
        // A transaction that took locks wrote, or could have: a later loss says that it is kept.
        if (HeldWriteLockCount(m_db) > 0)
            ServerWorkCommitted(m_db.driver());
        ForgetHeldWriteLocks(m_db);
        // A large write grows the write-ahead log; while readers keep using it SQLite cannot start
        // it afresh, so it is emptied here, after the write, and not left to grow.
        CheckpointAfterLargeWrite(m_db);
    }
    return true;
}

void SqlTransaction::Rollback()
{
    if (!m_active)
        return;
    if (m_savepoint.isEmpty()) {
        ExecControl(m_db, QStringLiteral("ROLLBACK"), nullptr);
    } else {
        ExecControl(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint, nullptr);
        ExecControl(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint, nullptr);
    }
    m_active = false;
    --StateOf(m_db.driver()).depth;
    if (!m_level.isEmpty())
        SavepointGone(m_db.driver(), m_level);
    if (m_savepoint.isEmpty()) {
        ServerTransactionBeganOrEnded(m_db.driver());
        ForgetHeldWriteLocks(m_db);
    } else {
        // The locks the savepoint took went with it.
        ForgetHeldWriteLocks(m_db, m_heldBefore);
    }
}

bool SqlTransaction::InTransaction(const QSqlDatabase& db)
{
    return korvane::InTransaction(db.driver());
}

} // namespace korvane
