#pragma once
// Statements over a list of rows, sent a chunk of the list at a time. On a server every statement
// is a round trip: a command that looked up, wrote or deleted one part type, part or name per
// statement waited for the network once per row (thousands of times through a VPN), where one
// statement per chunk of the list waits once per chunk. The same statements run on a file, where
// they spare SQLite the work of a statement per row.
//
// The load's lookups and deletes use the same statements; its rows go by COPY (RowBatch.h).

#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace korvane {

// The rows of a list one statement takes at most, and the values: a few thousand bound values,
// which both engines read at once (SQLite takes 32,766 in one statement, a server 65,535).
inline constexpr qsizetype kRowsPerStatement = 1000;
inline constexpr qsizetype kValuesPerStatement = 8192;

// A statement over a list of rows of `width` values each: `sql` holds "%1" where the list goes and
// each row of it is `item`, with "%1" the row's number in the chunk and "%2", "%3", ... the places
// of its values ("(%1, %2, %3)" for a row of two values that carries its number, "%2" for a plain
// "IN (...)" list). Only the places the statement itself holds are filled: a "%1" inside a quoted
// name or text (a column "Derate%1") is part of that name. The places beyond the rows at hand are
// bound Null, so that one prepared statement serves every chunk. Other named values of the statement are bound by RunAll. A value
// is bound as BoundListValue makes it.
class RowListStatement {
public:
    explicit RowListStatement(const QSqlDatabase& db);
    // A read whose chunk results are walked forward once, before the next chunk runs; set before
    // Prepare.
    void SetForwardOnly(bool forward) { m_query.setForwardOnly(forward); }
    // False with `err` when the statement cannot be prepared. On a server the statement is only
    // made ready here (a write is checked as PrepareQuery checks it): each chunk is sent with its
    // values in one round trip, and a statement the server cannot run fails at the first chunk
    // (at once when a run has no rows). `rows`: the rows of a chunk (at
    // least 1), no more than the list needs; at most kRowsPerStatement, or for a statement that
    // takes more (a list the server reads whole, as a load's), as many as kValuesPerStatement
    // values make (`wide`).
    bool Prepare(const QString& sql, const QString& item, int width, qsizetype rows, DbError* err = nullptr,
                 bool wide = false);
    qsizetype Rows() const { return m_rows; }

    // Runs the statement over the rows of `values` (`width` values a row, one after the other) a
    // chunk at a time, `others` bound by name; after each chunk `each` gets the number of the
    // chunk's first row in the list and the query with the chunk's result (false stops the run,
    // with `err` as it set it). False with `err` at the first failure; a text that holds a NUL
    // character (NulTextRefusal) refuses the list before anything of it is sent, and a chunk is
    // refused as every statement is while the connection waits for its turn (RefusedWhileWaiting).
    bool RunAll(const QVariantList& values, const QVariantMap& others,
                const std::function<bool(qsizetype firstRow, QSqlQuery& result)>& each = {}, DbError* err = nullptr);

private:
    QSqlQuery m_query;
    int m_width = 1;
    qsizetype m_rows = 0;
    bool m_server = false;
    // The statement as made ready (on a server sent with each chunk's values).
    QString m_sql;
};

// A value as every statement over a list binds it: a null text as an empty one, Yes/No as 1 or 0,
// whole numbers as 64-bit ones, other values as their text.
QVariant BoundListValue(const QVariant& value);

// The list of single values `values` run through `sql` a chunk at a time ("%1" where the
// "IN (...)" list goes), with `others` bound by name, each chunk's result to `each` as RunAll
// gives it. False with `err` at the first failure.
bool RunOverValues(const QSqlDatabase& db, const QString& sql, const QVariantList& values, const QVariantMap& others,
                   const std::function<bool(qsizetype first, QSqlQuery& result)>& each = {}, DbError* err = nullptr);

// A read of the first row of each text of a list in one column of a table, as the back end
// compares texts (without regard to case): "SELECT <columns> FROM <table> <joins> WHERE
// <table>.<column> = <text> ORDER BY <order>" for one text. The names are the program's own or
// names the caller checked against the schema and quoted.
struct TextRowsQuery {
    QString table;    // e.g. "Parttypes"
    QString column;   // e.g. "QX_PTypeName"
    QString columns;  // the values read, e.g. "Parttypes.QX_ID, Parttypes.`Value`"
    QString joins;    // tables joined ("LEFT JOIN ..."), or ""
    QString order;    // which row is first, e.g. "Parttypes.QX_ID"
};

// Runs `query` over `texts` a chunk of texts per statement: after each chunk `chunk` gets the
// number of its first text, its number of texts and the values of the first row of each text held,
// by the text's place in the chunk (a text without a row is not in it); false from `chunk` stops
// the run. Two texts that differ in case only find the same row. False with `err` when a statement
// failed.
bool ReadFirstRowsOfTexts(const QSqlDatabase& db, const TextRowsQuery& query, const QStringList& texts,
                          const std::function<bool(qsizetype first, qsizetype count,
                                                   const QHash<qsizetype, QVariantList>& found)>& chunk,
                          DbError* err = nullptr);
// The same with every row of each text, in `order`.
bool ReadRowsOfTexts(const QSqlDatabase& db, const TextRowsQuery& query, const QStringList& texts,
                     const std::function<bool(qsizetype first, qsizetype count,
                                              const QHash<qsizetype, QList<QVariantList>>& found)>& chunk,
                     DbError* err = nullptr);

// Which of `texts` a row of `table` holds in `column`, as the back end compares texts (without
// regard to case): the places in `texts` of those held, a chunk of texts per statement. `table` and
// `column` are names of the program's own schema. False with `err` when a statement failed.
bool HeldTexts(const QSqlDatabase& db, const QString& table, const QString& column, const QStringList& texts,
               QSet<qsizetype>& held, DbError* err = nullptr);

} // namespace korvane
