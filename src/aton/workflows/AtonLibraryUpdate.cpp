#include "aton/workflows/AtonLibraryUpdate.h"

#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RecordsetHelpers.h"
#include "database/RowLists.h"
#include "database/SqlHelpers.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/PtypeExport.h"
#include "library/formats/PtypeRecords.h"
#include "pads/ListProbes.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace korvane {

namespace {

QString Dotted(const QString& name) { return QString(name).replace(QStringLiteral("__"), QStringLiteral(".")); }

QString OldLine(const QString& ptype, const QString& name, const QString& old, const QString& value)
{
    if (old == QLatin1String("---"))
        return ptype + QStringLiteral(":\t") + name + QStringLiteral("\tOld (missing)\tNew: ") + value;
    return ptype + QStringLiteral(":\t") + name + QStringLiteral("\tOld: ") + old + QStringLiteral("\tNew: ") + value;
}
QString MissingLine(const QString& ptype, const QString& name, const QString& value)
{
    return ptype + QStringLiteral(":\t") + name + QStringLiteral("\tOld (missing)\tNew: ") + value;
}

// A failure of the update: its number is never 0, which the box would show as no error.
using Failure = DbError;

Failure FromDb(const DbError& e)
{
    Failure failure = e;
    if (failure.number == 0)
        failure.number = 1;
    return failure;
}

const QString kLibraryColumn = QStringLiteral("QX_LIBRARY NAME");

// What the writes of a chunk of records take: each record's part type's locks and, when a record
// moves its part type into another library (a value for the library column), that library's as
// well, as the Part Editor's move does, so that the move waits for a load of that library as a save
// of one of its part types does.
WriteScope ChunkScope(const QList<std::pair<qint64, QString>>& records)
{
    QList<qint64> ids;
    QSet<QString> into;
    for (const auto& [ptypeId, intoLibrary] : records)
        ids << ptypeId;
    WriteScope scope = WriteScope::PartTypeEdits(ids);
    for (const auto& [ptypeId, intoLibrary] : records) {
        if (intoLibrary.isEmpty() || into.contains(intoLibrary))
            continue;
        into.insert(intoLibrary);
        scope.Plus(WriteLock::Library(LibraryKind::PartTypes, intoLibrary, true));
    }
    return scope;
}

// The value a main-table column takes for a record's text: a number column of a server takes Null
// for a blank text and refuses a text that is no number (Type mismatch, 13); any other column the
// text, a null text as Null.
bool MainColumnValue(const QString& column, StrictNumbers numberColumn, const QString& value, QVariant& bound,
                     Failure& failure)
{
    bound = value;
    DbError refused;
    if (numberColumn != StrictNumbers::No
        && !NumberColumnValue(QStringLiteral("Parttypes"), column, numberColumn, value, &bound, &refused)) {
        failure = {13, refused.description};
        return false;
    }
    return true;
}

// An attribute row's value as a statement over a list binds it as the row's own write does: a null
// text as Null, not as the empty text (a main-table value goes as the empty text, as its own write
// sends it).
QVariant ListText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString && value.toString().isNull() ? QVariant() : value;
}

// Writes one main-table value in a savepoint of its own, so that a failure leaves what the
// record's transaction wrote before it. The value is a named parameter, so that the write rules see
// the library a value of the library column moves the part type into.
bool WriteMainValue(const QString& column, StrictNumbers numberColumn, const QString& value, qint64 ptypeId,
                    const WriteScope& scope, Failure& failure)
{
    QVariant bound;
    if (!MainColumnValue(column, numberColumn, value, bound, failure))
        return false;
    SqlTransaction write(adoConn(), scope);
    if (!write.IsActive()) {
        failure = FromDb(write.Error());
        return false;
    }
    DbError stepErr;
    if (!RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET ") + QuoteIdent(column) + QStringLiteral(" = :v WHERE QX_ID = :id"),
                      {{QStringLiteral(":v"), bound}, {QStringLiteral(":id"), ptypeId}}, &stepErr)) {
        failure = FromDb(stepErr);
        return false;
    }
    DbError e;
    if (!write.Commit(&e)) {
        failure = FromDb(e);
        return false;
    }
    return true;
}

bool IsBlank(const QString& value)
{
    for (const QChar ch : value) {
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t'))
            return false;
    }
    return true;
}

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
    // the one refused were committed (a record written again one at a time); empty otherwise.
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

bool AtonPartsComparison::Report(const QString& line)
{
    if (reported.contains(line))
        return false;
    reported.insert(line);
    report->append(line);
    return true;
}

// Each attribute of the record once: a later name of an attribute met before (another letter case
// of it) would compare and write the same value again.
QList<const NameValueRec*> AtonPartsComparison::Taken(const AtonPartRec& part) const
{
    QList<const NameValueRec*> taken;
    QSet<QString> seen;
    for (const NameValueRec& a : part.Attributes) {
        const QString key = AttrNameKey(a.Name);
        if (a.Name.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        taken.append(&a);
    }
    return taken;
}

// The library a value of the library column moves the part type into.
QString AtonPartsComparison::IntoLibrary(const QList<const NameValueRec*>& taken, const QList<QVariant>& mainValues) const
{
    QString intoLibrary;
    for (int c = 0; c < mainColumns.size(); ++c) {
        if (mainKeys.at(c) != libraryKey)
            continue;
        for (const NameValueRec* a : taken)
            if (AttrNameKey(a->Name) == libraryKey && !IsBlank(a->Value) && a->Value != mainValues.at(c).toString())
                intoLibrary = a->Value;
    }
    return intoLibrary;
}

bool AtonPartsComparison::LookUp(const QList<AtonPartRec>& parts, const QList<qsizetype>& places,
                                 QHash<qsizetype, FoundPtype>& found, DbError* err)
{
    // A record that names its part type (as the library reader fills it) is that part type, found
    // by key and name (and library); a record without a name takes the first row of the key.
    QVariantList named;
    QVariantList unnamed;
    QList<qsizetype> namedAt;
    QList<qsizetype> unnamedAt;
    for (qsizetype k = 0; k < places.size(); ++k) {
        const AtonPartRec& part = parts.at(places.at(k));
        if (part.PtypeName.isEmpty()) {
            unnamed << part.ItemCode;
            unnamedAt << k;
        } else {
            named << part.ItemCode << part.PtypeName << part.LibraryName;
            namedAt << k;
        }
    }
    QString select = QStringLiteral("SELECT w.place, p.QX_ID, p.QX_PTypeName, p.") + QuoteIdent(kLibraryColumn);
    for (const QString& column : mainColumns)
        select += QStringLiteral(", p.") + QuoteIdent(column);
    const QString key = CaseBlindEquals(db, QStringLiteral("p.") + QuoteIdent(keyColumn), QStringLiteral("w.k"));
    // On a file the unary + keeps SQLite on the name index.
    const QString library = CaseBlindEquals(
        db, (EngineOf(db) == BackendEngine::PostgreSql ? QStringLiteral("p.") : QStringLiteral("+p.")) + QuoteIdent(kLibraryColumn),
        QStringLiteral("w.l"));
    const auto run = [&](const QString& sql, const QString& item, int width, const QVariantList& values,
                         const QList<qsizetype>& at) {
        if (values.isEmpty())
            return true;
        RowListStatement read(db);
        read.SetForwardOnly(true);
        return read.Prepare(sql, item, width, at.size(), err)
               && read.RunAll(values, {},
                              [&](qsizetype first, QSqlQuery& q) {
                                  while (q.next()) {
                                      const qsizetype k = at.value(first + q.value(0).toLongLong(), -1);
                                      if (k < 0 || found.contains(k))
                                          continue;
                                      FoundPtype& row = found[k];
                                      row.id = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
                                      row.name = q.value(2);
                                      row.library = q.value(3);
                                      for (int c = 0; c < mainColumns.size(); ++c)
                                          row.mainValues.append(q.value(c + 4));
                                  }
                                  if (q.lastError().isValid()) {
                                      SetDbError(err, QueryFailure(q));
                                      return false;
                                  }
                                  return true;
                              },
                              err);
    };
    return run(QStringLiteral("WITH w (place, k, n, l) AS (VALUES %1) ") + select
                   + QStringLiteral(" FROM w JOIN Parttypes p ON ")
                   + CaseBlindEquals(db, QStringLiteral("p.QX_PTypeName"), QStringLiteral("w.n")) + QStringLiteral(" AND ")
                   + key + QStringLiteral(" AND (w.l = '' OR ") + library
                   + QStringLiteral(") ORDER BY w.place, p.QX_ID"),
               QStringLiteral("(%1, %2, %3, %4)"), 3, named, namedAt)
           && run(QStringLiteral("WITH w (place, k) AS (VALUES %1) ") + select + QStringLiteral(" FROM w JOIN Parttypes p ON ")
                      + key + QStringLiteral(" ORDER BY w.place, p.QX_ID"),
                  QStringLiteral("(%1, %2)"), 1, unnamed, unnamedAt);
}

bool AtonPartsComparison::ReadAttrs(const QList<qint64>& ids, QHash<qint64, StoredAttrs>& attrs, DbError* err)
{
    QHash<qint64, QList<QVariantList>> rows;
    if (!ReadChildRows(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeName, AttributeValue"), QStringLiteral("ID"),
                       QVariantList(ids.cbegin(), ids.cend()), rows, err))
        return false;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        StoredAttrs& held = attrs[it.key()];
        held.anyRow = true;
        for (const QVariantList& row : it.value())
            if (!row.value(0).isNull())
                held.rows.append({Dotted(row.value(0).toString()), row.value(1).isNull() ? QString() : row.value(1).toString()});
    }
    return true;
}

bool AtonPartsComparison::Compare(AtonPartRec& part, const FoundPtype& found, const StoredAttrs& attrs, Writes& writes,
                                  bool& wroteLookedUp, Failure& failure)
{
    bool differs = false;
    if (!found.name.isNull())
        ptypeName = found.name.toString();
    if (!found.library.isNull())
        part.LibraryName = found.library.toString();
    part.PtypeName = ptypeName;
    if (found.id != 0)
        part.PtypeID = found.id;
    if (debug) {
        if (matching->size() <= *matchCount)
            matching->resize(*matchCount + 1);
        (*matching)[*matchCount] = ptypeName;
    }
    ++*matchCount;
    const qint64 ptypeId = found.id;
    QList<QVariant> mainValues = found.mainValues;
    const QList<const NameValueRec*> taken = Taken(part);
    // A record's attribute spelt as one of the part type's rows is that row, not the main-table
    // column of the same attribute beside it.
    QStringList rowNames;
    for (const auto& row : attrs.rows)
        rowNames << row.first;
    const auto toColumn = [&](const NameValueRec& a) {
        const qsizetype c = mainKeys.indexOf(AttrNameKey(a.Name));
        return c >= 0 && TitleGoesToColumn(a.Name, mainColumns.at(c), rowNames);
    };

    for (int c = 0; c < mainColumns.size(); ++c) {
        if (mainKeys.at(c) == itemCodeKey)
            continue;
        for (const NameValueRec* attr : taken) {
            const NameValueRec& a = *attr;
            if (AttrNameKey(a.Name) != mainKeys.at(c) || !toColumn(a))
                continue;
            const QVariant field = mainValues.at(c);
            QString old;
            bool attrDiffers = false;
            if (!IsBlank(a.Value)) {
                if (field.isNull()) {
                    attrDiffers = true;
                } else if (field.toString() != a.Value) {
                    old = field.toString();
                    attrDiffers = true;
                }
            } else if (!field.isNull()) {
                old = field.toString();
                attrDiffers = !old.isEmpty() && old != QLatin1String("---");
            }
            if (!attrDiffers)
                continue;
            differs = true;
            // A value for the library column moves the part type: its library is that one now,
            // where PADS is asked about it and its write-back goes.
            if (mainKeys.at(c) == libraryKey)
                part.LibraryName = a.Value;
            if (write) {
                if (writes.oneAtATime) {
                    if (!WriteMainValue(mainColumns.at(c), numberColumns.at(c), a.Value, ptypeId, writes.scope, failure))
                        return false;
                    writes.wroteAtOnce = true;
                } else {
                    QVariant bound;
                    if (!MainColumnValue(mainColumns.at(c), numberColumns.at(c), a.Value, bound, failure))
                        return false;
                    writes.SetMain(ptypeId, c, bound);
                }
                if (mainKeys.at(c) == keyColumnKey || mainKeys.at(c) == libraryKey || mainKeys.at(c) == nameKey)
                    wroteLookedUp = true;
                mainValues[c] = a.Value;
            }
            if (debug)
                Report(OldLine(ptypeName, a.Name, old, a.Value));
        }
    }

    if (ptypeId != 0) {
        // The row of the attribute is found by the back end (by its stored name, as it compares
        // names); a missing one is added.
        DbError attrErr;
        const auto setAttr = [&](const NameValueRec& a) {
            if (writes.oneAtATime) {
                const bool set = SetPtypeAttrValue(ptypeId, a.Name, a.Value, &attrErr);
                writes.wroteAtOnce = writes.wroteAtOnce || set;
                return set;
            }
            writes.attrs << ptypeId << EncodeAttrName(a.Name) << ListText(a.Value);
            writes.any = true;
            return true;
        };
        for (const NameValueRec* attr : taken) {
            const NameValueRec& a = *attr;
            const QString key = AttrNameKey(a.Name);
            if (key == keyColumnKey || toColumn(a))
                continue;
            if (!attrs.anyRow) {
                differs = true;
                if (write && !setAttr(a)) {
                    // A refusal in words of its own (a server out of room for its locks) is said so.
                    failure = attrErr.whole ? FromDb(attrErr) : Failure{5, QStringLiteral("Failed to add attribute ") + a.Name};
                    return false;
                }
                if (debug)
                    Report(OldLine(ptypeName, a.Name, QString(), a.Value));
                continue;
            }
            // The row spelt as the attribute, else the first of its name in another spelling.
            const qsizetype at = FindAttrSpelling(rowNames, a.Name);
            const QPair<QString, QString>* row = at >= 0 ? &attrs.rows.at(at) : nullptr;
            if (row) {
                if (row->second == a.Value)
                    continue;
                differs = true;
                if (debug)
                    Report(OldLine(ptypeName, a.Name, row->second, a.Value));
            } else {
                if (a.Value.isEmpty())
                    continue;
                differs = true;
                if (debug)
                    Report(MissingLine(ptypeName, a.Name, a.Value));
            }
            // A failed side-table write is silent: the attribute still counts as differing.
            if (write)
                setAttr(a);
        }
    }

    if (differs) {
        part.Changed = true;
        if (debug)
            ++result;
        else if (Report(ptypeName))
            ++result;
    }
    return true;
}

bool AtonPartsComparison::Send(const Writes& writes, DbError* err)
{
    if (!writes.any)
        return true;
    if (!writes.mainRows.isEmpty()) {
        // Every main column a record of the chunk writes goes in one statement: each part type's row
        // tells per column whether it is written and the value; a column it does not write keeps
        // its value.
        QStringList names{QStringLiteral("id")};
        QStringList sets;
        QString item = QStringLiteral("(CAST(%2 AS BIGINT)");
        QList<int> used;
        for (int c = 0; c < mainColumns.size(); ++c) {
            if (!writes.mainUsed.at(c))
                continue;
            const QString n = QString::number(used.size());
            const int place = 3 + 2 * int(used.size());
            names << QStringLiteral("s") + n << QStringLiteral("v") + n;
            item += QStringLiteral(", CAST(%") + QString::number(place) + QStringLiteral(" AS INTEGER), ")
                    + NumberPlace(numberColumns.at(c), QStringLiteral("%") + QString::number(place + 1));
            const QString column = QuoteIdent(mainColumns.at(c));
            sets << column + QStringLiteral(" = CASE WHEN w.s") + n + QStringLiteral(" = 1 THEN w.v") + n
                        + QStringLiteral(" ELSE Parttypes.") + column + QStringLiteral(" END");
            used << c;
        }
        item += QLatin1Char(')');
        QVariantList values;
        for (const MainRow& row : writes.mainRows) {
            values << row.id;
            for (const int c : std::as_const(used))
                values << qint64(row.set.at(c) ? 1 : 0) << (row.set.at(c) ? row.values.at(c) : QVariant());
        }
        RowListStatement update(db);
        if (!update.Prepare(QStringLiteral("WITH w (") + names.join(QStringLiteral(", "))
                                + QStringLiteral(") AS (VALUES %1) UPDATE Parttypes SET ") + sets.join(QStringLiteral(", "))
                                + QStringLiteral(" FROM w WHERE Parttypes.QX_ID = w.id"),
                            item, 1 + 2 * int(used.size()), writes.mainRows.size(), err, true)
            || !update.RunAll(values, {}, {}, err))
            return false;
    }
    if (writes.attrs.isEmpty())
        return true;
    // A record gives a row for each of its attributes, so the rows go as many per statement as a
    // statement takes values (a few thousand rows). The row that the comparison read takes the
    // value: the first spelt as the attribute's stored name, else the first of that attribute in
    // another spelling (names meeting as AttrNameKey has them, on a server too); a part type without
    // one gains a row, in the order of the records and their attributes.
    const QString sameName = SameNameEquals(db, QStringLiteral("a.AttributeName"), QStringLiteral("w.n"));
    const QString spelt = CaseExactEquals(db, QStringLiteral("a.AttributeName"), QStringLiteral("w.n"));
    RowListStatement update(db);
    RowListStatement add(db);
    const qsizetype rows = writes.attrs.size() / 3;
    return update.Prepare(QStringLiteral("WITH w (id, n, v) AS (VALUES %1), t (hit, v) AS (SELECT COALESCE((SELECT MIN(a.ID) "
                                         "FROM QX_Attributes a WHERE a.ID_Parttype = w.id AND ")
                              + spelt
                              + QStringLiteral("), (SELECT MIN(a.ID) FROM QX_Attributes a WHERE a.ID_Parttype = w.id AND ")
                              + sameName
                              + QStringLiteral(")), w.v FROM w) UPDATE QX_Attributes SET AttributeValue = t.v FROM t "
                                               "WHERE QX_Attributes.ID = t.hit"),
                          QStringLiteral("(CAST(%2 AS BIGINT), %3, %4)"), 3, rows, err, true)
           && update.RunAll(writes.attrs, {}, {}, err)
           && add.Prepare(QStringLiteral("WITH w (place, id, n, v) AS (VALUES %1) INSERT INTO QX_Attributes (ID_Parttype, "
                                         "AttributeName, AttributeValue) SELECT w.id, w.n, w.v FROM w WHERE w.id IS NOT NULL "
                                         "AND NOT EXISTS (SELECT 1 FROM QX_Attributes a WHERE a.ID_Parttype = w.id AND ")
                              + sameName + QStringLiteral(") ORDER BY w.place"),
                          QStringLiteral("(%1, CAST(%2 AS BIGINT), %3, %4)"), 3, rows, err, true)
           && add.RunAll(writes.attrs, {}, {}, err);
}

ChunkEnd AtonPartsComparison::RunChunk(QList<AtonPartRec>& parts, const QList<qsizetype>& places, bool oneAtATime,
                                       qsizetype& done, Failure& failure)
{
    done = 0;
    QHash<qsizetype, FoundPtype> found;
    DbError err;
    if (!LookUp(parts, places, found, &err)) {
        failure = FromDb(err);
        return ChunkEnd::Failed;
    }
    // The part types found, in the order of the records.
    QList<qint64> ids;
    QList<std::pair<qint64, QString>> scopes;
    QSet<qint64> seen;
    for (qsizetype k = 0; k < places.size(); ++k) {
        const auto it = found.constFind(k);
        if (it == found.cend())
            continue;
        scopes.append({it->id, IntoLibrary(Taken(parts.at(places.at(k))), it->mainValues)});
        if (it->id != 0 && !seen.contains(it->id)) {
            seen.insert(it->id);
            ids.append(it->id);
        }
    }
    // The records' writes are one transaction: the writer locks are taken once for them. A failure
    // stops the run with what was written before it kept, as each write saved at once would.
    Writes writes;
    writes.oneAtATime = oneAtATime;
    writes.mainUsed = QList<bool>(mainColumns.size(), false);
    std::optional<SqlTransaction> transaction;
    if (write && !scopes.isEmpty()) {
        writes.scope = ChunkScope(scopes);
        transaction.emplace(db, writes.scope);
        if (!transaction->IsActive()) {
            failure = FromDb(transaction->Error());
            return ChunkEnd::Failed;
        }
    }
    QHash<qint64, StoredAttrs> attrs;
    if (!ReadAttrs(ids, attrs, &err)) {
        failure = FromDb(err);
        return ChunkEnd::Failed;
    }
    QSet<qint64> written;
    bool wroteLookedUp = false;
    bool stopped = false;
    for (; done < places.size(); ++done) {
        const qsizetype i = places.at(done);
        const auto it = found.constFind(done);
        // A record after what the lookups compare was written, or whose part type a record before it
        // wrote, is read again in the next chunk.
        if (wroteLookedUp || (it != found.cend() && written.contains(it->id)))
            break;
        if (progress)
            progress->SetValue(static_cast<int>(i + 1));
        if (it == found.cend())
            continue;
        const bool anyBefore = writes.any;
        writes.any = false;
        stopped = !Compare(parts[i], *it, attrs.value(it->id), writes, wroteLookedUp, failure);
        if (writes.any)
            written.insert(it->id);
        writes.any = writes.any || anyBefore;
        if (stopped) {
            ++done;
            break;
        }
    }
    if (!transaction)
        return stopped ? ChunkEnd::Failed : ChunkEnd::Done;
    // In a write-back the part types the chunk changed are marked with their values, until their
    // write into PADS; so is the one of the record at which the run stopped when it wrote some of
    // its values before the failure, which the commit keeps.
    QList<qint64> changed;
    for (qsizetype k = 0; k < done; ++k) {
        const auto it = found.constFind(k);
        if (it == found.cend() || it->id == 0)
            continue;
        const bool partly = stopped && k == done - 1 && (written.contains(it->id) || writes.wroteAtOnce);
        if (parts.at(places.at(k)).Changed || partly)
            changed << it->id;
    }
    DbError sent;
    if (!Send(writes, &sent) || !MarkWrittenBack(db, changed, &sent) || !transaction->Commit(&sent)) {
        transaction->Rollback();
        // A chunk's writes that failed are made again a record at a time. A lost connection or a
        // cancelled wait has been said, and nothing more is tried; a record's failure after its
        // first failed write is the first one.
        if (!oneAtATime && !sent.alreadySaid)
            return ChunkEnd::WriteFailed;
        // Nothing of the chunk is in the back end: none of its records is changed there.
        for (qsizetype k = 0; k < done; ++k)
            parts[places.at(k)].Changed = false;
        if (!stopped || sent.alreadySaid)
            failure = FromDb(sent);
        return ChunkEnd::Failed;
    }
    // A record that differed was written (at once, or with the chunk's writes just committed).
    for (qsizetype k = 0; k < done && !stored; ++k)
        stored = parts.at(places.at(k)).Changed;
    // The record at which the run stops kept the writes it made before the one refused: its part
    // type is changed in the back end.
    if (stopped && writes.wroteAtOnce && done > 0) {
        partlyStored = parts.at(places.at(done - 1)).PtypeName;
        parts[places.at(done - 1)].Changed = true;
    }
    return stopped ? ChunkEnd::Failed : ChunkEnd::Done;
}

bool AtonPartsComparison::Run(QList<AtonPartRec>& parts, Failure& failure)
{
    qsizetype next = 0;
    while (next < parts.size()) {
        QList<qsizetype> places;
        qsizetype end = next;
        for (; end < parts.size() && places.size() < kRowsPerStatement; ++end) {
            if (!parts.at(end).ItemCode.isEmpty())
                places.append(end);
        }
        if (places.isEmpty())
            break;
        Kept kept{{}, *report, *matching, *matchCount, result, ptypeName};
        for (const qsizetype i : std::as_const(places))
            kept.parts.append(parts.at(i));
        qsizetype done = 0;
        switch (RunChunk(parts, places, false, done, failure)) {
        case ChunkEnd::Failed:
            return false;
        case ChunkEnd::WriteFailed: {
            // Nothing of the chunk was stored: its records are compared again, one per transaction,
            // each write on its own, so that the failure stops the run where it happens with what
            // came before it stored, as the writes of a record at a time would.
            for (qsizetype k = 0; k < places.size(); ++k)
                parts[places.at(k)] = kept.parts.at(k);
            *report = kept.report;
            reported = QSet<QString>(report->cbegin(), report->cend());
            *matching = kept.matching;
            *matchCount = kept.matchCount;
            result = kept.result;
            ptypeName = kept.ptypeName;
            for (qsizetype k = 0; k < done; ++k) {
                qsizetype one = 0;
                if (RunChunk(parts, {places.at(k)}, true, one, failure) != ChunkEnd::Done)
                    return false;
            }
            break;
        }
        case ChunkEnd::Done:
            break;
        }
        next = done < places.size() ? places.at(done) : end;
    }
    return true;
}

} // namespace

int GetAtonPartAttrNames(const QList<AtonPartRec>& parts, QStringList& names)
{
    QStringList out;
    for (const AtonPartRec& part : parts) {
        for (const NameValueRec& a : part.Attributes)
            AddToArrayIfNew(a.Name, out);
    }
    names = out;
    return static_cast<int>(out.size()) - 1;
}

qint32 UpdateDBbyAtonParts(const QString& keyColumn, QList<AtonPartRec>& parts, QStringList& fields, QStringList& report,
                           IProgress* progress, qint32& matchCount, bool write, bool debug, QStringList& matching,
                           bool allFields, DbError* stopped)
{
    const auto fail = [stopped](const Failure& f) {
        SetDbError(stopped, f);
        // A wait the user cancelled, or a lost connection, has been said in its own box.
        if (!f.alreadySaid)
            MsgBox(BoxTextOf(f, QStringLiteral("Error ") + QString::number(f.number) + QLatin1Char(' ') + f.description +
                                    QStringLiteral(" in function UpdateDBbyAtonParts")));
        return 0;
    };
    // The key and every main column go into the query text: each must be a column of Parttypes.
    if (keyColumn.isEmpty() || !IsFieldInTableNoCase(QStringLiteral("Parttypes"), keyColumn))
        return fail({5, QStringLiteral("'") + keyColumn + QStringLiteral("' is not a column of Parttypes")});

    if (allFields || fields.isEmpty())
        GetAtonPartAttrNames(parts, fields);

    AtonPartsComparison run;
    run.db = adoConn();
    run.keyColumn = keyColumn;
    // A field is the main-table column of its name as the back end compares names (letter case
    // aside, "." as "__"): a field "value" is the column Value, compared and written there and
    // never added beside it as an attribute row. The column keeps its own spelling in the SQL.
    QStringList userFields;
    QStringList columns;
    if (GetParttypesUserFields(userFields, true) && ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns)) {
        for (const QString& field : fields) {
            const QString key = AttrNameKey(field);
            if (field.isEmpty() || run.mainKeys.contains(key))
                continue;
            if (const qsizetype c = IndexOfAttrName(columns, field); c >= 0) {
                run.mainColumns.append(columns.at(c));
                run.mainKeys.append(key);
            }
        }
    }
    run.itemCodeKey = AttrNameKey(QStringLiteral("item_code"));
    run.keyColumnKey = AttrNameKey(keyColumn);
    run.libraryKey = AttrNameKey(kLibraryColumn);
    run.nameKey = AttrNameKey(QStringLiteral("QX_PTypeName"));
    run.numberColumns = write ? StrictNumberColumns(adoConn(), QStringLiteral("Parttypes"), run.mainColumns)
                              : QList<StrictNumbers>(run.mainColumns.size(), StrictNumbers::No);
    run.write = write;
    run.debug = debug;
    run.progress = progress;
    run.report = &report;
    run.reported = QSet<QString>(report.cbegin(), report.cend());
    run.matching = &matching;
    run.matchCount = &matchCount;

    if (progress)
        progress->SetMax(parts.size() > 1 ? static_cast<int>(parts.size()) : 2);

    Failure failure;
    if (!run.Run(parts, failure)) {
        // What was stored before: a server out of room for its locks says so. At the first record
        // it says that nothing was kept, or what of that record's part type was.
        if (run.stored && IsOutOfLockSpace(failure))
            failure.description = OutOfLockSpaceText(
                QStringLiteral("The records the update had written before were stored and are kept; the ones it was "
                               "writing and those after them were not written."));
        else if (!run.partlyStored.isEmpty() && IsOutOfLockSpace(failure))
            failure.description = OutOfLockSpaceText(
                QStringLiteral("Of the part type '%1', the first the update was writing, the values written before "
                               "the one refused were stored and are kept; its other values and the records after it "
                               "were not written.")
                    .arg(run.partlyStored));
        return fail(failure);
    }
    return run.result;
}

} // namespace korvane
