#pragma once
// A text bound for a statement holds no NUL character. A server takes each text parameter only up
// to its first NUL: it would store "a" of "a\0b" and the write would say it succeeded, where a file
// keeps the whole text. So neither engine is sent one: the statement layer refuses the statement
// before anything of it is sent (RunQuery and RunCheckedStatement, the statements over lists, the
// inserts of rows, and on a server every statement a prepared query runs), in words that name the
// value (its NUL shown as "\0") and, for a write, the table it goes into. The refusal is a whole
// message: boxes show it as it stands.

#include "database/SqlHelpers.h"

#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace korvane {

// The refusal of the first text of `values` that holds a NUL character, for the statement `sql`;
// none (an empty DbError) when no text holds one.
DbError NulTextRefusal(const QString& sql, const QVariantMap& values);
DbError NulTextRefusal(const QString& sql, const QVariantList& values);
// The refusal of `text` for the column `column` of the table `table` (an insert of rows).
DbError NulTextRefusal(const QString& table, const QString& column, const QString& text);

// The refusal as the error of the query whose statement it refused, and back: the refusal that
// `error` carries, none for any other error (DbError::From reads a query's error so).
QSqlError NulTextSqlError(const DbError& refusal);
DbError NulTextRefusalOf(const QSqlError& error);

} // namespace korvane
