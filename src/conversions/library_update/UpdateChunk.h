#pragma once
// The library update's reads and writes of part types, one chunk of sheet rows at a time. Each
// statement covers a list (the chunk's keys, its part types, its changed rows), so a run's round
// trips to a server grow with its chunks and never with its rows; a file runs the same statements.
//
// The part types a chunk's keys find are held in memory with their attribute columns and, once
// asked for, their QX_Attributes rows; the compare reads and changes the held values, so a later
// row of the chunk sees what an earlier one changed, as a row at a time would. Write then sends
// what the held part types hold that the back end does not: each changed column, each changed,
// deleted and added attribute row, in one statement per kind (and per column).

#include "database/RowBatch.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace korvane {

// A QX_Attributes row of a held part type.
struct HeldAttr {
    qint64 id = 0;       // 0: added by the run, not stored yet
    QString name;
    QString value;       // as the run leaves it
    QString storedValue; // as read
    bool gone = false;   // deleted by the run
};

// A part type whose index column holds a key of the chunk.
struct HeldPtype {
    qint64 id = 0;
    QString name;
    QString library;
    QList<QVariant> values;    // the attribute columns, in column order, as the run leaves them
    QList<bool> changed;       // per column: set by the run
    QList<HeldAttr> attrs;     // its rows in ID order, then the rows the run adds
    bool attrsRead = false;
};

class UpdateChunk {
public:
    // The keys of a chunk: as many as one statement of a server takes comfortably, and enough
    // that a sheet of 10,000 rows costs a handful of round trips.
    static constexpr qsizetype kKeysPerChunk = 1000;

    // Part types found by `indexColumn` (the back end's case-blind comparison), read with their
    // attribute columns `columns`; `numbers` tells, per column, what a server's number column takes.
    UpdateChunk(const QSqlDatabase& db, const QString& indexColumn, const QStringList& columns,
                const QList<StrictNumbers>& numbers = {});

    // Looks up keys[from, from + kKeysPerChunk) (fewer at the end): what the chunk held before is
    // dropped. Each key of the chunk finds its part types in QX_ID order.
    bool LookUp(const QStringList& keys, qsizetype from, DbError* err);
    // The part types the chunk's key at `place` (from 0) found.
    QList<HeldPtype*> MatchesOf(qsizetype place);
    // Reads the QX_Attributes rows of the part types found by the places whose key found one
    // alone; once per chunk.
    bool ReadAttrs(DbError* err);
    // Sends every change the held part types carry; nothing when there is none.
    bool Write(DbError* err);

private:
    // Runs `statement` (prepared at its first use from `sql`, whose item is a pair of a key and a
    // value) over the pairs, a list at a time; RunList the same with an item of one value.
    bool RunPairs(std::unique_ptr<RowListStatement>& statement, const QString& sql, const QString& item,
                  const QVariantList& pairs, DbError* err);
    bool RunList(RowListStatement& statement, const QString& sql, const QString& item, int width,
                 const QVariantList& values, DbError* err);

    QSqlDatabase m_db;
    QString m_indexColumn;
    QStringList m_columns;
    QList<StrictNumbers> m_numbers;
    QHash<qint64, HeldPtype> m_held;
    QList<QList<qint64>> m_found; // per place of the chunk
    bool m_attrsRead = false;
    // Each statement is prepared at its first use and kept for the run.
    RowListStatement m_lookup;
    RowListStatement m_readAttrs;
    RowListStatement m_deleteAttrs;
    std::unique_ptr<RowListStatement> m_updateAttrs;
    std::vector<std::unique_ptr<RowListStatement>> m_updateColumns;
    std::unique_ptr<BatchInsert> m_addAttrs;
};

} // namespace korvane
