#pragma once
// What a test asks of a back end's schema, the same way on both engines: a column's declaration,
// NOT NULL and default; a stamp that changes with any change of the schema; the statement a file
// back end stores for a table. On a file the answers come from SQLite's catalogue, on a server
// from PostgreSQL's.

#include <QSqlDatabase>
#include <QString>

namespace korvane::test {

struct ColumnFacts {
    bool exists = false;
    QString declared;       // as the table's declaration wrote it ("VARCHAR(50)", "INTEGER")
    bool notNull = false;
    QString defaultValue;   // the default's expression ("0", "'none'"), empty for none
    bool caseBlind = false; // a text compared without case (COLLATE NOCASE on a file, citext on a server)
};

// The facts of `column` of `table` (both found without case).
ColumnFacts ColumnFactsOf(const QSqlDatabase& db, const QString& table, const QString& column);

// A text that differs whenever a table, view, column, index or trigger was added, dropped or
// changed (SQLite's schema version on a file; a fingerprint of the server's catalogue).
QString SchemaStamp(const QSqlDatabase& db);

} // namespace korvane::test
