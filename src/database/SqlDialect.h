#pragma once
// The one place that knows which engine holds a back end: an SQLite file (the embedded default)
// or a PostgreSQL database on a server, named by a "postgresql://" address. Every statement or
// declaration that cannot be written the same way for both engines is made here; no code above
// database/ asks which engine it talks to. The rules are in docs/backend-access.md.
//
// The catalogue lookups SchemaObjectType, DeclaredColumnType, IsReferencedByForeignKey and the
// log upkeep CheckpointAfterLargeWrite (declared in SqlHelpers.h) are made here too.
//
// What is the same on both engines and is written plainly everywhere:
//   * `rowid` names the row order column: SQLite's own rowid; on a server, a column that every
//     table made through this module gets (never listed by ColumnNames). "First row" means the
//     lowest rowid on both.
//   * text columns fold case for =, IN, LIKE, ORDER BY, GROUP BY and unique keys (COLLATE NOCASE
//     on SQLite, citext on the server);
//   * QSqlQuery::lastInsertId() gives the key a counter gave the inserted row.

#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace korvane {

enum class BackendEngine {
    Sqlite,      // a back-end file
    PostgreSql,  // a database on a server
};

// The engine of an open (or registered) connection.
BackendEngine EngineOf(const QSqlDatabase& db);

// True when `backEnd` is a server address ("postgresql://[user@]host[:port]/database", or
// "postgres://...") rather than the path of a file. Only the scheme is looked at; ParseServerAddress checks the rest.
// (ServerAddress.cpp)
bool IsServerAddress(const QString& backEnd);

// True when the back end is there: a file that exists, or a database on a server that can be
// connected and holds tables. Nothing is written. (Backend.cpp)
bool BackEndExists(const QString& backEnd);

// The absolute path of a back-end file, or a server address in its canonical form: the name under
// which ConnectionFilePath knows the back end (for a connection to a server, ConnectionFilePath
// answers its address in that form). (ServerAddress.cpp)
QString BackendName(const QString& backEnd);

// Prepares `sql` on `query` for binding by position or name and running later, as RunQuery does
// (on a server, the statement as the server reads it; see database/ServerSql.h). Code that
// prepares once and runs many times uses it instead of QSqlQuery::prepare. False, with `err` saying
// why (the engine's error, a refusal of the statement, a lost server connection), when it cannot
// be prepared; the query's own lastError() may then be empty. (SqlHelpers.cpp)
bool PrepareQuery(QSqlQuery& query, const QString& sql, DbError* err = nullptr);

// The check PrepareQuery makes before it prepares `sql` on `query`'s connection: true, with `err`
// saying why, for a write prepared outside a transaction or in one that does not hold the locks of
// the tables it writes. Code that prepares a statement past PrepareQuery (the engine's own
// statements of RowInsert) asks it first. (SqlHelpers.cpp)
bool PreparedWriteRefused(const QSqlQuery& query, const QString& sql, DbError* err);

// Runs `sql` with `values` bound by name, as RunQuery runs it, for a statement that passed
// PreparedWriteRefused when its caller made it ready: the write is not checked again. On a server
// it is one round trip (a read outside a transaction takes the look at the names with it) where a
// statement prepared first costs the prepare's besides. (SqlHelpers.cpp)
bool RunCheckedStatement(QSqlQuery& query, const QString& sql, const QVariantMap& values, DbError* err = nullptr);

// --- declarations ---------------------------------------------------------------------------

// A key the database numbers and never reuses (SQLite: INTEGER PRIMARY KEY AUTOINCREMENT).
QString CounterKeyDeclaration(const QSqlDatabase& db);
// A text column compared without case: VARCHAR(size), or a long text for size <= 0.
QString CaseBlindTextDeclaration(const QSqlDatabase& db, int size = 0);
// A floating-point number column (SQLite: DOUBLE).
QString DoubleDeclaration(const QSqlDatabase& db);

// --- expressions ----------------------------------------------------------------------------

// `lhs = rhs`, compared without case, whatever the operands' own collation.
QString CaseBlindEquals(const QSqlDatabase& db, const QString& lhs, const QString& rhs);
// `lhs = rhs` for two names (of attributes, columns) as a back-end file tells names apart
// (BackEndNameKey): A to Z without case, every other character as it stands. A file's NOCASE does
// just that; a server's citext folds every letter ("HÖHE" = "Höhe"), so there A to Z are folded
// alone and the rest compared exactly.
QString SameNameEquals(const QSqlDatabase& db, const QString& lhs, const QString& rhs);
// `expr` (a name) as the key under which the back end tells names apart, for GROUP BY, PARTITION
// BY and the lists of distinct names: a file's NOCASE key, on a server the text with A to Z folded
// alone (a citext DISTINCT or GROUP BY folds every letter and would list "Höhe" beside "HÖHE"
// never). A list of names writes `rowid IN (SELECT min(rowid) ... GROUP BY <key>)`, so that each
// name comes once, in the spelling first stored, on both engines.
QString SameNameKey(const QSqlDatabase& db, const QString& expr);
// The same for a lookup whose main key is the name column `column` (a search over every part type
// by an attribute name): on a server the column's own equality comes first, so that its index
// still narrows the rows, and the rule sifts what that equality found (which the rule's rows all
// are). A lookup narrowed by another indexed key first takes SameNameEquals.
QString SameNameKeyEquals(const QSqlDatabase& db, const QString& column, const QString& rhs);
// `lhs = rhs`, compared with case (SQLite: COLLATE BINARY), even on case-blind columns.
QString CaseExactEquals(const QSqlDatabase& db, const QString& lhs, const QString& rhs);
// `expr` as an ORDER BY term that sorts without case.
QString CaseBlindOrder(const QSqlDatabase& db, const QString& expr);

// --- texts written into number columns -----------------------------------------------------

// What a column takes: any text (every column of a file, which stores a text in any column as it
// is given), or on a server numbers only, whole ones in a whole-number column.
enum class StrictNumbers { No, Any, Whole };
// What `column` of `table` (found without case) takes; No when the lookup fails.
StrictNumbers StrictNumberColumn(const QSqlDatabase& db, const QString& table, const QString& column);
// The same for each of `columns`, in their order, asked in one lookup.
QList<StrictNumbers> StrictNumberColumns(const QSqlDatabase& db, const QString& table, const QStringList& columns);
// True when `column` of `table` takes numbers only: a number column (bigint, double precision) on
// a server.
bool IsStrictNumberColumn(const QSqlDatabase& db, const QString& table, const QString& column);
// The value to write into a column that takes numbers of `kind` for a text: Null for an empty or
// blank text (which a file stores as the empty text), the number for a number. A whole-number
// column takes a number of any notation whose value is whole ("1e3", "5.0") as that whole number,
// as a file's whole-number column stores it. False with a refusal naming the column and the text
// for any other text ("10k"), and for a number with a fraction in a whole-number column ("1.5",
// which such a column of a server cannot hold).
bool NumberColumnValue(const QString& table, const QString& column, StrictNumbers kind, const QString& text,
                       QVariant* value, DbError* err = nullptr);
// A place of a list of values (`place`, "%3") as a column of `kind` takes it: a server reads such
// a place as text unless told otherwise, so a number column's is cast to its number type.
QString NumberPlace(StrictNumbers kind, const QString& place);

// --- the schema catalogue -------------------------------------------------------------------

// The user tables ("table") or views ("view") of the back end, sorted without case; the engine's
// own tables are left out.
QStringList SchemaObjectNames(const QSqlDatabase& db, const QString& type);
// True when the back end has an index of that exact name; false when the lookup fails.
bool IndexExists(const QSqlDatabase& db, const QString& name);
// The names of the indexes on `table` (found without case), sorted; the engine's own indexes of
// keys and unique columns are listed too on a server, never on a file.
QStringList IndexNamesOf(const QSqlDatabase& db, const QString& table);
// The stored definition of a view (its CREATE text on SQLite, its query on a server); empty when
// there is no view of that name (compared without case). `ok` false when the lookup failed.
QString ViewDefinition(const QSqlDatabase& db, const QString& name, bool* ok = nullptr);

// --- the engine's own upkeep ----------------------------------------------------------------

// The statement that opens the outermost transaction: on a file it takes the write lock at once
// (BEGIN IMMEDIATE); on a server the transaction's locks follow it (WriteLocks.h).
QString BeginTransactionStatement(const QSqlDatabase& db);
// On a server, the statement that tells whether the open transaction can still commit: it fails
// in a transaction the server has ended after a failed statement (COMMIT would answer ROLLBACK).
// Empty on a file.
QString TransactionUsableProbe(const QSqlDatabase& db);
// Gives the engine back the room of deleted rows (SQLite: VACUUM, then the log is emptied).
// Never inside a transaction.
bool CompactDatabase(const QSqlDatabase& db, DbError* err = nullptr);

// The bytes of an SQLite connection's write-ahead log, asked of SQLite's own handle on it (a
// descriptor of our own on the file would drop the process's locks when closed); 0 when the
// connection keeps no log open.
qint64 SqliteLogBytes(const QSqlDatabase& db);
// SQLite's own handle of a connection; null for another engine's.
sqlite3* SqliteHandleOf(const QSqlDatabase& db);

} // namespace korvane
