#pragma once
// The rows of a load sent to a server several in one statement. Each statement to a server is a
// round trip: through a network path of a few milliseconds a load of one statement per row (a
// part type and each of its attribute, gate and pin rows) spends nearly all its time waiting, and
// on a local server still a large part of it. So on a server a load keeps the rows of what the
// reader already holds and sends them as few statements as their number allows; round trips are
// counted per chunk of the load, not per row. On a back-end file nothing changes: each row runs at
// once through SQLite's own statement (RowInsert), as fast as SQLite writes.
//
// The rows of a table go in one COPY per chunk (two round trips, whatever their number); the
// lookups and deletes of a chunk go in statements over lists of values, prepared once.
//
// The rules of the writes see every row: the statement is checked against the locks of its
// transaction when it is prepared, as every prepared write is, and each row that names the library
// it goes into (a part type's "QX_LIBRARY NAME") is checked for that library's lock as it is added,
// on a file as on a server; a refused row is refused before anything of it is sent. Rows are sent
// only by Send, inside the transaction that holds them: rows never sent are dropped with the object.

#include "database/RowInsert.h"
#include "database/RowLists.h"
#include "database/SqlHelpers.h"
#include "database/WriteScopeCheck.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace korvane {

// The plans of a server session made again as the tables of a load grow (RowInsert.cpp says why):
// DISCARD PLANS each time the rows the load has sent have doubled, from RowInsert::kFirstReplanRun
// rows on. The statements of one load share one, so that a doubling of everything it wrote costs
// one DISCARD, not one per table. Nothing on a file.
class ServerPlans {
public:
    explicit ServerPlans(const QSqlDatabase& db);
    // Tells of `rows` rows sent; false with `err` when the plans could not be dropped.
    bool RowsSent(qint64 rows, DbError* err = nullptr);

private:
    QSqlDatabase m_db;
    qint64 m_sent = 0;
    qint64 m_nextReplan = RowInsert::kFirstReplanRun;
};

// Keys of a table's counter column taken from a server's sequence in blocks, for rows that give
// their key themselves (their child rows need it before anything is sent). A block is taken from
// the sequence as other sessions take theirs, so keys stay unique with several members loading at
// once; the keys a load leaves unused are gaps, as a rolled-back insert leaves.
class ServerKeys {
public:
    ServerKeys(const QSqlDatabase& db, const QString& table);
    // The counter column as the server spells it; empty when the table has none (or not on a server).
    QString Column() const;
    // As Column(); false with the refusal "The table '<table>' has no counter key on the server."
    // when there is none.
    bool CounterColumn(QString& column, DbError* err = nullptr) const;
    // The next key; when none is left, a block of `wanted` keys (at least one) is taken first. A
    // login without the right to take keys from the counter is refused in words
    // (CounterRightsRefusal) before anything is sent.
    bool Next(qint64& key, qsizetype wanted, DbError* err = nullptr);

private:
    QSqlDatabase m_db;
    QString m_table;
    QList<qint64> m_keys;
    qsizetype m_used = 0;
};

// One INSERT of single rows: on a file each row runs at once (RowInsert); on a server the rows are
// kept and go by Send, all of them in one COPY of the table: its rows are read by each column's
// own input, one stream for any number of rows, and a server reads them faster than from any
// statement of values.
class BatchInsert {
public:
    // `plans`: shared by the statements of one load (none: the insert keeps its own).
    explicit BatchInsert(const QSqlDatabase& db, ServerPlans* plans = nullptr);
    ~BatchInsert();
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    // The insert of `columns` into `table`, bound by place in the order of `columns`. False with
    // `err` when it cannot be prepared (or the transaction does not hold the locks of the table).
    bool Prepare(const QString& table, const QStringList& columns, DbError* err = nullptr);

    // As RowInsert's: a bound value stays for the next row until it is bound again.
    void BindInt(int place, qint64 value);
    void BindText(int place, const QString& text);
    void BindNull(int place);
    void BindDouble(int place, double value);
    void BindValue(int place, const QVariant& value);

    // Adds a row of the values bound: on a file it is written at once; on a server it is kept for
    // Send. False with `err` when it failed, when the row goes into a library whose lock the
    // transaction does not hold, or when a text holds a NUL character, which a server cannot store
    // and so neither engine takes (NulTextRefusal, naming the value, the table and the column).
    bool Exec(DbError* err = nullptr);
    // The key of the row the last Exec wrote: on a file only (a server's rows give their keys).
    qint64 LastInsertId() const { return m_one.LastInsertId(); }

    // True when rows are kept for Send (a server).
    bool Batched() const { return m_batched; }
    // The rows kept and not sent yet.
    qsizetype Kept() const { return m_keptRows; }
    // Sends every kept row; false with `err` when the server refused one (its transaction is then
    // rolled back by its caller: nothing of the load is kept) or the connection was lost.
    bool Send(DbError* err = nullptr);

private:
    void Keep(int place, const QVariant& value);
    void MarkNul(int place, const QVariant& value);
    bool RowRefused(DbError* err);
    void KeepRow();

    QSqlDatabase m_db;
    RowInsert m_one;
    bool m_batched = false;
    StatementWrites m_writes;    // of the single-row statement
    QString m_libraryParam;      // the name of the place that holds the row's library, ":c<n>"
    int m_libraryPlace = -1;     // its place; -1 when the rows go into no library
    int m_columns = 0;
    QString m_table;
    QStringList m_columnNames;
    QStringList m_nulTexts;      // the text bound at each place when it holds a NUL character, else null
    QVariantList m_row;          // the values bound for the next row (on a file the library's only)
    QByteArray m_copySql;        // COPY t (c1, ...) FROM STDIN, as the server spells the names
    QByteArray m_data;           // the kept rows in COPY's text form
    qsizetype m_keptRows = 0;
    ServerPlans* m_plans = nullptr;
    std::unique_ptr<ServerPlans> m_ownPlans;
};

} // namespace korvane
