#pragma once
// A trigger that makes the back end refuse a change of rows, for tests of what a failed write
// leaves behind. The same refusal on both engines: an SQLite trigger raising ABORT, or on a
// server a trigger function raising an exception with the same message.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace korvane::test {

struct Refusal {
    QString name;       // the trigger's name
    QString event;      // "INSERT", "UPDATE", "DELETE" or "UPDATE OF <column>"
    QString table;
    QString message;    // the text the back end answers
    QString column = {}; // with `value`: only rows whose new (for DELETE: old) value of column equals it
    QVariant value = {};
    // On a server, the SQLSTATE and hint the exception is raised with (a server's own refusal
    // stood for: "53200" with a hint naming max_locks_per_transaction for a full table of locks);
    // a file raises its ABORT whatever they are.
    QString serverState = {};
    QString serverHint = {};
};

// Makes the trigger on `db`; a refusal of the back end fails the current test and answers false.
bool AddRefusingTrigger(const QSqlDatabase& db, const Refusal& refusal);
// Removes the trigger AddRefusingTrigger made; a refusal fails the current test and answers false.
bool DropRefusingTrigger(const QSqlDatabase& db, const Refusal& refusal);

// The error number a message shows for such a refusal: SQLite's 1811 (a trigger's ABORT); a
// server's SQLSTATE of a raised exception, P0001, is no number and shows as 1.
int RefusalErrorNumber(const QSqlDatabase& db);

} // namespace korvane::test
