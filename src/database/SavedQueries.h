#pragma once
// The back end's saved queries, kept as SQLite views: the two production-volume views and the
// attribute crosstab that the part browser reads, and the rules by which views are added and
// dropped.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

// The SELECT of a view as the schema script (schema/qxdb.sql) defines it; "" for a view the
// script does not define. The script is the one definition of the production-volume views
// qryQtyVsubst and qryQtyProj: the template is made from it, and the upkeep of an older back end
// takes their text from the same script, built into the program.
QString SchemaViewSql(const QString& viewName);

inline constexpr const char* kQryAttrsCrosstab = "qryAttrsCrosstab";
// SQLite's limit on the columns of a view (SQLITE_MAX_COLUMN), and so the attribute names the
// crosstab can hold beside ID_Parttype.
inline constexpr int kMaxCrosstabColumns = 2000;
inline constexpr int kMaxCrosstabNames = kMaxCrosstabColumns - 1;
// The attribute names the crosstab holds on the back end of `db`: kMaxCrosstabNames on a file,
// one fewer than the columns a server's view holds (1600) on a server.
int MaxCrosstabNames(const QSqlDatabase& db);

// The crosstab's SELECT on the back end of `db` for the given attribute names: one row per
// ID_Parttype, one column per name holding the value of the last row (highest rowid) of that name
// as the back end tells names apart (SameNameKey). Names that cannot be a column (empty, or
// holding NUL) are left out.
QString AttrsCrosstabSql(const QSqlDatabase& db, const QStringList& attributeNames);
// The distinct attribute names of QX_Attributes in column order ("HÖHE" and "Höhe" two columns on
// both engines, DistinctAttrNamesSql); false when they cannot be read.
bool ReadCrosstabNames(const QSqlDatabase& db, QStringList* names);

// A saved query counts as present when it can be opened. Inside a transaction the attempt runs
// in a savepoint of its own, so that a missing query leaves the transaction usable on a server.
bool IsQueryPresent(const QSqlDatabase& db, const QString& name);

// Stores a view of that name. On failure (an existing name, bad SQL):
// "Function AddQuery, <number> <description>" and false.
bool AddQuery(const QSqlDatabase& db, const QString& name, const QString& selectSql);
// Adds qryQtyVsubst and then qryQtyProj, each when it is not present. False when the connection
// is not open or a view could not be added (a failing AddQuery has shown its own message), so that
// the table of part quantities, made in one transaction with its views, is not kept without them.
bool AddQtyQueries(const QSqlDatabase& db);
// Makes sure qryAttrsCrosstab exists and follows the current attribute names.
bool AddAttrsCrosstabQuery(const QSqlDatabase& db);
// Re-creates qryAttrsCrosstab when the current attribute names differ from its columns (or it is
// missing). Readers of the view call it before they read. Silent false on failure. When the back
// end holds more names than a view can have columns, the view holds the first MaxCrosstabNames
// in alphabetical order and a box says so, naming the count; on a server, names longer than a
// server keeps of a name (63 bytes) are left out and a box names the first (once per run and back end, and
// never inside a transaction); readers that need other names build their own crosstab of the
// columns they show with AttrsCrosstabSql.
bool RefreshAttrsCrosstab(const QSqlDatabase& db);
// Drops the view when it is present; an absent name is left alone. Silent false on failure.
bool DeleteQueryDef(const QSqlDatabase& db, const QString& name);

// The saved-query creation of the crosslink windows, on the current back end (the shared
// connection, whose file is strCurDBPath). The SQL text is the caller's, in SQLite's dialect.
// Creates or replaces the view: a view of that name (one that no longer opens included) is dropped
// and the new one created in one transaction. A failure (SQL that SQLite rejects, a table of that
// name, which is never dropped) shows "Error <n> <description> in function 'CreateQueryOverwrite'"
// and leaves the previous view as it was; false.
bool CreateQueryOverwrite(const QString& name, const QString& selectSql);
// Creates the view. A failure (an existing name, bad SQL) shows "<description> <n>" titled "kRV ",
// leaves an existing object unchanged and gives false.
bool CreateQueryDao(const QString& name, const QString& selectSql);

// The same operations on the current back end (the shared connection).
bool AddQuery(const QString& name, const QString& selectSql);
bool AddQtyQueries();
bool AddAttrsCrosstabQuery();
bool RefreshAttrsCrosstab();
bool DeleteQueryDef(const QString& name);

} // namespace korvane
