#pragma once
// What the files of the library comparison (UpdateDBbyAtonParts) share: AtonLibraryUpdate.cpp
// compares the records a chunk at a time and drives the run, AtonLibraryUpdateStatements.cpp holds
// the statements of a chunk (its lookups, the read of its attribute rows and its writes, sent
// together or a value at a time). Only those files include it.

#include "common/Records.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace korvane {
class IProgress;
}

namespace korvane::aton_library_update {

// A failure of the update: its number is never 0, which the box would show as no error.
using Failure = DbError;

inline Failure FromDb(const DbError& e)
{
    Failure failure = e;
    if (failure.number == 0)
        failure.number = 1;
    return failure;
}

inline const QString kLibraryColumn = QStringLiteral("QX_LIBRARY NAME");

// The locks of a chunk's writes, the values they bind, and a main-table value written on its own
// (AtonLibraryUpdateStatements.cpp).
WriteScope ChunkScope(const QList<std::pair<qint64, QString>>& records);
bool MainColumnValue(const QString& column, StrictNumbers numberColumn, const QString& value, QVariant& bound,
                     Failure& failure);
QVariant ListText(const QVariant& value);
bool WriteMainValue(const QString& column, StrictNumbers numberColumn, const QString& value, qint64 ptypeId,
                    const WriteScope& scope, Failure& failure);

// The first row by QX_ID of a record's key (and name, and library).
struct FoundPtype {
    qint64 id = 0;
    QVariant name;
    QVariant library;
    QList<QVariant> mainValues;
};

// The QX_Attributes rows of a part type in ID order: the named ones (name with "." for "__", value),
// and whether it has any row at all.
struct StoredAttrs {
    QList<QPair<QString, QString>> rows;
    bool anyRow = false;
};

// How a chunk of records ended.
enum class ChunkEnd {
    Done,        // its records compared and their writes stored (`done` tells how many)
    Failed,      // the run ends with `failure`; what was written before it stays
    WriteFailed, // a statement of the chunk's writes failed: its transaction was rolled back
};

// The comparison of a run's records, a chunk of records at a time. Each chunk's lookups, stored
// attribute rows and writes are a few statements whatever its number of records (on a server a
// round trip each), where a record at a time waited on several round trips per record. A chunk's
// writes are one transaction under the locks of its records' part types; a record whose part type
// a record before it in the chunk wrote, or any record after one that changed what the lookups
// compare (the key, the name, the library), starts the next chunk, so that it reads what was written,
// as it would a record at a time.
class AtonPartsComparison {
public:
    QSqlDatabase db;
    QString keyColumn;
    QStringList mainColumns;
    QStringList mainKeys;
    QList<StrictNumbers> numberColumns;
    QString itemCodeKey;
    QString keyColumnKey;
    QString libraryKey;
    QString nameKey;
    bool write = false;
    bool debug = false;
    IProgress* progress = nullptr;

    QStringList* report = nullptr;
    QStringList* matching = nullptr;
    qint32* matchCount = nullptr;
    qint32 result = 0;
    QString ptypeName; // carried from record to record, as a part type without a name keeps the one before
    QSet<QString> reported; // the lines of `report`, so that a line is added once without a search of the list
    bool stored = false;    // a transaction of the run's writes was committed
    // The part type of the record at whose write the run stopped, when that record's writes before
    // the one refused were committed (with its chunk's writes, or each at once when written again
    // one at a time); empty otherwise.
    QString partlyStored;

    // Compares every record; false with `failure` (told by the caller) at the first failure.
    bool Run(QList<AtonPartRec>& parts, Failure& failure);

private:
    // What a chunk's records changed of the run's state, to be put back when its writes failed.
    struct Kept {
        QList<AtonPartRec> parts;
        QStringList report;
        QStringList matching;
        qint32 matchCount = 0;
        qint32 result = 0;
        QString ptypeName;
    };
    // The main-table values a chunk's records write into one part type: per main column, whether
    // it is written and its value.
    struct MainRow {
        qint64 id = 0;
        QList<bool> set;
        QVariantList values;
    };
    // The writes of a chunk's records: sent a statement per kind at the chunk's end (every main
    // column in one), or, `oneAtATime`, each at once in a savepoint of its own (the records are then
    // compared one per transaction, after a chunk's writes failed, so that what comes before the
    // failure is stored).
    struct Writes {
        bool oneAtATime = false;
        WriteScope scope;
        QList<MainRow> mainRows;         // in the order of their first write
        QHash<qint64, qsizetype> mainOf; // part type -> its place in mainRows
        QList<bool> mainUsed;            // per main column: some part type's value is written
        QVariantList attrs;              // QX_ID, stored name, value
        bool any = false;
        bool wroteAtOnce = false;        // `oneAtATime`: a write of the record in hand was made

        void SetMain(qint64 id, int column, const QVariant& value)
        {
            auto at = mainOf.constFind(id);
            if (at == mainOf.cend()) {
                at = mainOf.insert(id, mainRows.size());
                mainRows.append({id, QList<bool>(mainUsed.size(), false), QVariantList(mainUsed.size())});
            }
            MainRow& row = mainRows[*at];
            row.set[column] = true;
            row.values[column] = value;
            mainUsed[column] = true;
            any = true;
        }
    };

    ChunkEnd RunChunk(QList<AtonPartRec>& parts, const QList<qsizetype>& places, bool oneAtATime, qsizetype& done,
                      Failure& failure);
    bool LookUp(const QList<AtonPartRec>& parts, const QList<qsizetype>& places, QHash<qsizetype, FoundPtype>& found,
                DbError* err);
    bool ReadAttrs(const QList<qint64>& ids, QHash<qint64, StoredAttrs>& attrs, DbError* err);
    bool Compare(AtonPartRec& part, const FoundPtype& found, const StoredAttrs& attrs, Writes& writes, bool& wroteLookedUp,
                 Failure& failure);
    bool Send(const Writes& writes, DbError* err);
    QList<const NameValueRec*> Taken(const AtonPartRec& part) const;
    // Adds the line to the report unless it holds it; true when added.
    bool Report(const QString& line);
    QString IntoLibrary(const QList<const NameValueRec*>& taken, const QList<QVariant>& mainValues) const;
};

} // namespace korvane::aton_library_update
