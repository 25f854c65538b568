#pragma once
// SQLite's plan of a statement, for tests that keep the statements a command runs once per row on
// an index: such a statement that reads its whole table makes the command grow with the square of
// the data.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane::test {

// The detail lines of EXPLAIN QUERY PLAN for `sql`, in order, every ":name" placeholder bound to
// Null. Empty with `error` filled when the statement cannot be planned.
QStringList QueryPlan(const QSqlDatabase& db, const QString& sql, QString* error = nullptr);

// The lines of that plan that read a whole table or view ("SCAN <table>", with or without an index
// that only gives the order); a constant row or a subquery's result does not count.
QStringList TableScans(const QSqlDatabase& db, const QString& sql, QString* error = nullptr);

} // namespace korvane::test
