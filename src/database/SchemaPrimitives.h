#pragma once
// Inspecting and changing the structure of back-end tables: adding columns, changing a column to
// a long text or a wider text, existence tests, the list of tables, dropping a table, and testing
// that a table can be changed.
//
// Two families of operations, as callers know them: the statement route works on the shared
// connection; the table-definition route works on the connection of the file it is about (the
// shared connection for the current back end). Text columns are declared COLLATE NOCASE.

#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

// Field types of the table-definition route (the numbers callers pass).
enum DaoFieldType : int {
    dbBoolean = 1,
    dbInteger = 3,
    dbLong = 4,
    dbText = 10,
    dbMemo = 12,
};

// The column declaration for a type name of the statement route ("dbText", "dbBoolean",
// "dbLong", "dbInteger"; exact); empty for any other name.
QString ColumnDeclarationForTypeName(const QString& typeName, int size);
// The column declaration for a field type of the table-definition route; empty for others.
QString ColumnDeclarationForDaoType(int daoType, int size);

// --- statement route (shared connection) ---

// Adds the column; shows "unknown field type ..." for another type name, and the error when the
// statement fails (an existing column included).
bool AddFieldToTable(const QString& table, const QString& field, const QString& typeName, bool add, int size);
// True when the column exists (nothing runs) or was added.
bool CheckAndAdd1(const QString& table, const QString& field, const QString& typeName, bool add, int size);
// Column test without regard to case; any failure gives false.
bool FieldExists(const QString& table, const QString& field);
// The same on any open connection, another file's included.
bool FieldExistsOnConn(const QSqlDatabase& conn, const QString& table, const QString& field);
// Makes the column a long text (TEXT); nothing runs when it is one already.
bool AlterColumnToMemo(const QString& table, const QString& field);
// Makes the column a text of `size` characters (VARCHAR(size)); nothing runs when it is one.
bool AlterColumnSize(const QString& table, const QString& field, int size);
// The same four on another connection, such as the schema check's own.
bool AddFieldToTable(const QSqlDatabase& db, const QString& table, const QString& field, const QString& typeName,
                     bool add, int size);
bool CheckAndAdd1(const QSqlDatabase& db, const QString& table, const QString& field, const QString& typeName,
                  bool add, int size);
bool AlterColumnToMemo(const QSqlDatabase& db, const QString& table, const QString& field);
bool AlterColumnSize(const QSqlDatabase& db, const QString& table, const QString& field, int size);
// True when the shared connection's back end has a table (not a view) of that name.
bool TableExistsInSchema(const QString& table);
// Appends the names of the user tables (no views, no sqlite_ tables) to `names`.
void GetTableNames(QStringList& names);

// --- table-definition route ---

// Tests that the table can be changed and, with `add`, adds the column.
bool AddFieldToTableDef(const QSqlDatabase& db, const QString& table, const QString& field, int daoType, bool add,
                        int size);
// On the current back end (strCurDBPath): true when the column exists (exact name) or was added.
bool CheckAndAddFieldDao(const QString& table, const QString& field, int daoType, bool add, int size);
// Adds a long-text column unless one of that name (any case) exists; true for an empty name.
bool AddMemoFieldToTable(const QSqlDatabase& db, const QString& table, const QString& field);
// Adds a Yes/No or a text column without testing that it exists; true for an empty name.
bool AddColumnToTable(const QSqlDatabase& db, const QString& table, const QString& field, int size, bool yesNo);
// Drops the table; a table that another table's foreign key names is refused (false).
bool DeleteTableAndRelations(const QString& table, const QSqlDatabase& db);
// True when the connection's file has a table (not a view) of that name.
bool TableExistsInDaoDB(const QSqlDatabase& db, const QString& table);
// The same for the file at `path`. A file that cannot be opened gives false with `openError`
// filled, so that the caller can report it.
bool TableExistsInDBFile(const QString& path, const QString& table, DbError* openError = nullptr);
// Whether the login may change the columns of `table`: on a server only the role that owns the
// table, and the members of that role, may (a member of the team as the README sets one up reads
// and writes rows only); on a file whoever may write the file. False with `why` naming the owner and
// the login ("Only the role '<owner>', which owns the table ..."), nothing changed.
bool MayChangeTable(const QSqlDatabase& db, const QString& table, QString* why = nullptr);
// True when the table exists, the login may change it (MayChangeTable, which fills `why` when it
// may not) and its write lock can be had within the busy timeout.
bool TouchTableDef(const QSqlDatabase& db, const QString& table, QString* why = nullptr);

} // namespace korvane
