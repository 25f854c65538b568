#pragma once
// A trigger that makes the server end the session that writes a given row, as an administrator's
// pg_terminate_backend or a restart of the server ends it: the row's statement (a COPY of many rows
// too) is under way when the session ends, and the client meets the server's word that it ended
// the session (57P01) in that statement's answer. For the tests of a connection lost in the middle
// of a write. Server back ends only.

#include <QSqlDatabase>
#include <QString>

namespace korvane::test {

struct SessionEnding {
    QString name;    // the trigger's name (and its function's, with "_ends")
    QString table;
    QString column;  // the session ends at the row whose new value of `column` is `value`
    QString value;
};

// Makes the trigger on `db` (a server connection of the back end's owner); a refusal fails the
// current test and answers false.
bool AddSessionEndingTrigger(const QSqlDatabase& db, const SessionEnding& ending);
// Removes it again; a refusal fails the current test and answers false.
bool DropSessionEndingTrigger(const QSqlDatabase& db, const SessionEnding& ending);

} // namespace korvane::test
