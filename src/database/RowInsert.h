#pragma once
// One INSERT of a single row, prepared once and run once per row with its values bound by place
// (the order the statement names them in). On a back-end file it runs through SQLite's own
// interface on the connection's handle, inside whatever transaction the connection holds: Qt's
// driver wraps every value in a QVariant, binds texts as UTF-16 for SQLite to convert on every
// run and builds an error object per run, which cost a load of many rows about a tenth of its
// time. On a server it runs through the connection's prepared query, as every other statement.
//
// A run that fails leaves its DbError as Qt's driver would have made it (the result code, the
// database's message), so callers and the transaction retry see the same error on either road.
//
// On a server the session's plans are dropped each time the runs of one insert double, from
// kFirstReplanRun on, so that the statements of a load that grows a table plan again from its
// present size (RowInsert.cpp says why).

#include "database/SqlHelpers.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace korvane {

class RowInsert {
public:
    explicit RowInsert(const QSqlDatabase& db);
    ~RowInsert();
    RowInsert(const RowInsert&) = delete;
    RowInsert& operator=(const RowInsert&) = delete;

    // Prepares `sql` (placeholders ":name", each named once); false with `err` filled when it
    // cannot be prepared.
    bool Prepare(const QString& sql, DbError* err = nullptr);

    // `place` counts from 0 in the order the statement names its placeholders. A bound value stays
    // for the next run until it is bound again. A null QString is bound as an empty text.
    void BindInt(int place, qint64 value);
    void BindText(int place, const QString& text);
    void BindNull(int place);
    void BindDouble(int place, double value);
    // A text, a whole number, a Yes/No (as 1 or 0) or a real number by its type; an invalid or
    // null value binds Null, a null QString an empty text.
    void BindValue(int place, const QVariant& value);

    // Runs the statement once with the values bound; false with `err` filled when it fails, or when
    // a text bound holds a NUL character (NulTextRefusal: nothing is sent).
    bool Exec(DbError* err = nullptr);
    // The key of the row the last run added.
    qint64 LastInsertId() const;

    // The run after which a server first plans its statements again.
    static constexpr qint64 kFirstReplanRun = 256;

private:
    bool PlanAgainAsTablesGrow(DbError* err);
    void MarkNul(int place, bool holds);

    QSqlDatabase m_db;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    QList<QByteArray> m_texts;   // the UTF-8 of each bound text, kept until the next run
    QSqlQuery m_query;
    QString m_sql;
    QList<bool> m_nul;           // the text bound at each place holds a NUL character
    qint64 m_runs = 0;
    qint64 m_nextReplan = kFirstReplanRun;
};

// Drops the plans the server session keeps (DISCARD PLANS), so that each statement is planned again
// at its next run from the tables' present size; false with `err` when the server refused.
bool DiscardSessionPlans(const QSqlDatabase& db, DbError* err = nullptr);

} // namespace korvane
