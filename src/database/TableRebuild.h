#pragma once
// Changing the declared type of one column. SQLite cannot alter a column, so the table is
// rebuilt in one transaction: a copy with the new declaration takes every row (rowids, keys and
// the AUTOINCREMENT counter included), and the table's indexes and triggers are made again.

#include "database/SqlHelpers.h"

namespace korvane {

// Gives `column` of `table` the declared type `newType` ("VARCHAR(255)", "TEXT", "INTEGER").
// When the column already has that type nothing runs and the result is true. Values are
// converted with CAST when the new type is an integer type. A text type gets COLLATE NOCASE when
// the column had no collation. `rebuilt` tells whether the table was rebuilt.
bool ChangeColumnType(const QSqlDatabase& db, const QString& table, const QString& column, const QString& newType,
                      DbError* err = nullptr, bool* rebuilt = nullptr);

// True when the column exists with the declared type `type` (as ChangeColumnType compares them),
// so that ChangeColumnType would run nothing. Reads only.
bool ColumnTypeIs(const QSqlDatabase& db, const QString& table, const QString& column, const QString& type);

// The CREATE TABLE statement `createSql` with the declared type of `column` replaced by
// `newType` and the table renamed to `newName`; empty when the column is not found.
QString RewriteColumnType(const QString& createSql, const QString& column, const QString& newType,
                          const QString& newName);

} // namespace korvane
