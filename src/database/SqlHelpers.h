#pragma once
// The small layer every back-end statement goes through: identifier quoting, bound execution,
// error values and transactions. Values always travel as bound parameters; table and column
// names are quoted with QuoteIdent and nothing else.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QSqlError;

namespace korvane {

class WriteScope;

// What kind of failure an error is, for the callers that act on it (never on its text): the server
// connection was lost (its one box has said so), the user cancelled the wait for another user's
// write (the notice has said so), the program refused the statement in its own words (a row gone
// meanwhile, a name taken, a code page), or the engine failed it.
enum class DbFailureKind { None, Loss, CancelledWait, Refusal, Other };

// One cause of a refusal that callers tell apart from the others (a part type gone meanwhile, an
// attribute row renamed meanwhile): defined once by the code that refuses, and compared by its
// address, never by the refusal's words.
struct DbRefusalCause {
    const char* name;
};

// An engine error as the messages show it: "Error " + number + " " + description.
struct DbError {
    int number = 0;       // SQLite's result code, or 0 for a refusal of our own
    QString description;
    // The failure has been told already in a box of its own (a server connection that was lost,
    // "Korvane: connection lost"): the caller shows no box of its own for it.
    bool alreadySaid = false;
    // The statement failed because the server connection it ran on was lost.
    bool connectionLost = false;
    // The user cancelled the wait for another user's write (WriteWait.h): nothing was written.
    bool cancelled = false;
    // The description is a whole message for the user, saying what was refused and what to do:
    // boxes show it as it stands, without a failing function's name or an error number.
    bool whole = false;
    // On a server the SQLSTATE the failure came with ("25P03"); empty on a file and when the
    // server sent none (the connection itself failed).
    QString state = QString();
    // The cause of a refusal of our own that callers tell apart (Refuses); null for any other.
    const DbRefusalCause* cause = nullptr;

    bool IsSet() const { return number != 0 || !description.isEmpty(); }
    // The kind of the failure: a loss before a cancelled wait (a cancel the server did not answer
    // lost the connection), a cancelled wait before a refusal; None when nothing failed.
    DbFailureKind Kind() const;
    bool Refuses(const DbRefusalCause& what) const { return cause == &what; }
    static DbError From(const QSqlError& error);
    static DbError Refused(const QString& description);
    static DbError Refused(const QString& description, const DbRefusalCause& what);
};

// A server whose table of locks is full (SQLSTATE 53200) refuses the statement that needs one more
// lock: DbError::From gives it in words, as a whole message saying that nothing of the command's
// write was kept. A command that had stored part of its work before (earlier chunks committed), or
// that wrote elsewhere (a PADS library), says what it kept instead: OutOfLockSpaceText with `kept`
// in a sentence or two ("The records before it are kept."), or with nothing where its own box says it.
bool IsOutOfLockSpace(const DbError& error);
QString OutOfLockSpaceText(const QString& kept);

// Copies `error` into `*out` when the caller asked for it.
void SetDbError(DbError* out, const DbError& error);

// What a box says of `error`: its own words when they are a whole message (`whole`), else
// `framed`, the road's "Error <number> <description> in function ..." text.
QString BoxTextOf(const DbError& error, const QString& framed);

// The one helper that quotes table and column names for SQL text: doubles every '`' and puts the
// name between backticks, which SQLite never mistakes for a text (as it does a double-quoted name
// that matches no column). An empty name or one holding NUL is refused with an empty result,
// which makes any statement built from it fail to prepare.
QString QuoteIdent(const QString& name);

// Prepares `sql`, binds the named values (":name" -> value) and runs it on `query`. False with
// `err` filled when preparing, binding or running fails. A QString value is always bound as a
// text (a null QString as ""); an invalid QVariant() binds Null.
bool RunQuery(QSqlQuery& query, const QString& sql, const QVariantMap& values = {}, DbError* err = nullptr);

// The error of a statement that failed on `query`: the engine's, or on a server connection that is
// no longer open (or whose session the server ended) the loss of it, as every statement of this
// layer reports it (ConnectionLoss.h).
DbError QueryFailure(const QSqlQuery& query);

// Runs one statement that returns no rows on `db`.
bool RunStatement(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {},
                  DbError* err = nullptr);

// Runs a statement whose failure the caller passes over (a probe, an optional index) so that the
// failure leaves the caller's transaction as it was: inside a transaction it runs in a savepoint of
// its own, which a failed statement rolls back (a server ends a whole transaction at its first
// failed statement, where the file engine goes on). False with `err` on failure.
bool TryStatement(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {}, DbError* err = nullptr);

// The first column of the first row of a query, or an invalid QVariant when there is none.
// `found` tells a Null value from no row.
QVariant QueryScalar(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {},
                     bool* found = nullptr, DbError* err = nullptr);

// "table", "view" or "" for a schema object of that name (SQLite compares names without case).
QString SchemaObjectType(const QSqlDatabase& db, const QString& name);

// The column names of a table or view, in column order, read from a select-all statement.
// False with `err` when the table cannot be read.
bool ColumnNames(const QSqlDatabase& db, const QString& table, QStringList& names, DbError* err = nullptr);

// The declared type of a column as the table's definition gives it ("VARCHAR(50)"), found without
// regard to case; empty with `found` false when there is no such column.
QString DeclaredColumnType(const QSqlDatabase& db, const QString& table, const QString& column,
                           bool* found = nullptr);

// True when a foreign key of another table names `table` as its parent.
bool IsReferencedByForeignKey(const QSqlDatabase& db, const QString& table);

// After a committed write: when the connection's write-ahead log has grown beyond
// Backend::kWalCheckpointBytes, copies it into the file and empties it (checkpoint TRUNCATE),
// waiting at most Backend::kCheckpointWaitMs for readers that still use it; a reader that stays
// longer leaves it for the next write. SqlTransaction runs it after each outermost commit.
void CheckpointAfterLargeWrite(const QSqlDatabase& db);

// One transaction on a connection. The outermost one takes the write lock at once: on a file
// BEGIN IMMEDIATE (SQLite's one writer), on a server the locks of what it writes (`scope`,
// WriteLocks.h: the general lock when it names nothing), so that writers of the same things run
// one at a time on both engines and writers of different things at once on a server. A writer that
// finds the lock held waits as long as the other write takes, with the wait's notice and its
// Cancel (WriteWait.h). Nested ones are savepoints, so an operation that runs in its own
// transaction can also run inside a caller's; a nested one takes only the locks its scope names
// beyond the general lock (it writes inside its caller's). Rolls back unless committed. Commit
// fails when the server has already ended the transaction (after a failed statement, which a
// server answers by refusing everything but a rollback), and after a failed statement of its level:
// on a server the statement layer rolls such a failure back at once to the level's savepoint (the
// outermost level's is set with its BEGIN), so that what runs until the transaction ends is not
// refused as well, and the level then commits nothing.
class SqlTransaction {
public:
    explicit SqlTransaction(const QSqlDatabase& db);
    SqlTransaction(const QSqlDatabase& db, const WriteScope& scope);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // False when the transaction could not be begun; Error() says why (`cancelled` when the user
    // cancelled the wait for another user's write).
    bool IsActive() const { return m_active; }
    const DbError& Error() const { return m_error; }
    bool Commit(DbError* err = nullptr);
    // Commits a transaction whose every statement the caller has seen succeed, without Commit's
    // probe of a transaction the server may have ended.
    bool CommitAfterSuccess(DbError* err = nullptr);
    void Rollback();

    // True while a SqlTransaction is open on the connection.
    static bool InTransaction(const QSqlDatabase& db);

private:
    bool Begin();
    bool End(bool probe, DbError* err);

    QSqlDatabase m_db;
    QString m_savepoint;   // empty for the outermost transaction
    QString m_level;       // on a server: the savepoint a failed statement of this level is rolled back to
    qsizetype m_heldBefore = 0;   // the write locks the transaction held before this level
    bool m_active = false;
    DbError m_error;
};

} // namespace korvane
