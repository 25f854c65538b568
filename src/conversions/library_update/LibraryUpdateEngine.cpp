#include "conversions/library_update/LibraryUpdateEngine.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "conversions/library_update/SheetLoad.h"
#include "conversions/library_update/UpdateChunk.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/ProgramTables.h"
#include "database/SqlDialect.h"
#include "database/SchemaPrimitives.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/PtypeRecords.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

class EngineError {
public:
    DbError error;
};

void Check(bool ok, const DbError& err)
{
    if (!ok)
        throw EngineError{err};
}

// Each sheet row looks its key up in the index column, which is any attribute column. An index
// made for the run keeps those lookups off a scan of Parttypes; it is made inside the run's
// transaction and gone at its end (a column that holds an index could not be dropped later).
const QString kRunIndex = QStringLiteral("Parttypes_update_run_key");

bool CreateRunIndex(const QSqlDatabase& db, const QString& column)
{
    // The index only speeds the run up: a member who does not own the table on a server runs
    // without it (asked first, so the server logs no refusal at each run), and a back end that
    // refuses it still runs, in a savepoint of its own so the run's transaction goes on.
    if (!MayChangeTable(db, QStringLiteral("Parttypes")))
        return false;
    return TryStatement(db, QStringLiteral("CREATE INDEX ") + QuoteIdent(kRunIndex) + QStringLiteral(" ON Parttypes (")
                                + QuoteIdent(column) + QLatin1Char(')'));
}

// A row may name one attribute in several spellings (a column per spelling, as Library to Excel
// writes a library that spells it both ways); it gives a value in one of them and "no value" in the
// others. The first row that gives one attribute a value under two names, as the refusal says it
// ("The row of index 'C1' gives one attribute a value in two columns: 'Value' and 'value'"); empty
// when there is none.
QString RowValuedTwice(const QList<AtonPartRec>& rows, const QStringList& noValue)
{
    for (const AtonPartRec& row : rows) {
        QHash<QString, QStringList> valued;
        QStringList order;
        const qsizetype count = std::min<qsizetype>(row.AttrCount, row.Attributes.size());
        for (qsizetype k = 0; k < count; ++k) {
            const NameValueRec& attr = row.Attributes.at(k);
            if (noValue.contains(attr.Value))
                continue;
            const QString key = AttrNameKey(attr.Name);
            if (!valued.contains(key))
                order << key;
            valued[key] << QStringLiteral("'%1'").arg(DecodeAttrName(attr.Name));
        }
        for (const QString& key : order)
            if (valued.value(key).size() > 1)
                return QStringLiteral("The row of index '%1' gives one attribute a value in two columns: %2")
                    .arg(row.ItemCode, valued.value(key).join(QStringLiteral(" and ")));
    }
    return QString();
}

// A cell that says "no value": the "---" of a part type without the attribute, or the content the
// run takes for one.
bool IsNoValue(const QString& value, const QString& ignoredContent)
{
    return value == QLatin1String("---") || value == ignoredContent;
}

// A main-table value as the sheet says it: a part type without the attribute ("---" or Null, as
// the loads and the move to the main table leave it) reads "---", as Library to Excel writes it.
QString ColumnText(const QVariant& value) { return IsNoAttrInColumn(value) ? kNoAttrInColumn : value.toString(); }

// Compares one sheet row with the one part type its key found and, in update mode, changes the
// held part type (the chunk writes it).
void CompareRow(AtonPartRec& row, HeldPtype& match, const QStringList& columns, const QHash<QString, qsizetype>& columnOf,
                const QList<StrictNumbers>& numberColumns, bool update, const QString& ignoredContent, UpdateChunk& chunk,
                LibraryUpdateResult& result, QSet<qint64>& changedIds)
{
    row.PtypeID = match.id;
    row.PtypeName = match.name;
    row.LibraryName = match.library;
    row.Found = true;
    bool reported = false;
    const auto report = [&](const QString& attr, const QString& oldValue, const QString& newValue) {
        result.lines << match.name + QLatin1Char('\t') + attr + QLatin1Char('\t') + oldValue + QLatin1Char('\t') + newValue;
        result.fields << QStringList{match.name, attr, oldValue, newValue};
        row.Changed = true;
        reported = true;
    };
    const qsizetype count = std::min<qsizetype>(row.AttrCount, row.Attributes.size());
    // The attributes the row gives a value under one of their names: "no value" under another
    // spelling says nothing of them (the part type holds the spelling that has the value). A
    // main-table column is compared once.
    QSet<QString> valuedKeys;
    for (qsizetype k = 0; k < count; ++k)
        if (!IsNoValue(row.Attributes[k].Value, ignoredContent))
            valuedKeys.insert(AttrNameKey(row.Attributes[k].Name));
    QSet<qsizetype> columnsDone;
    for (qsizetype k = 0; k < count; ++k) {
        const QString& name = row.Attributes[k].Name;
        const QString& value = row.Attributes[k].Value;
        if (IsNoValue(value, ignoredContent) && valuedKeys.contains(AttrNameKey(name)))
            continue;
        qsizetype column = columnOf.value(AttrNameKey(name), -1);
        if (column >= 0 && !SameAttrSpelling(name, columns[column])) {
            // A title spelt otherwise than the column and exactly as one of the part type's
            // attribute rows names that row, not the column of the same attribute beside it.
            DbError err;
            Check(chunk.ReadAttrs(&err), err);
            QStringList rowNames;
            for (const HeldAttr& attr : std::as_const(match.attrs))
                if (!attr.gone)
                    rowNames << attr.name;
            if (!TitleGoesToColumn(name, columns[column], rowNames))
                column = -1;
        }
        if (column >= 0 && columnsDone.contains(column))
            continue;
        if (column >= 0) {
            columnsDone.insert(column);
            const QString old = ColumnText(match.values[column]);
            if (old == value)
                continue;
            report(name, old, value);
            if (update) {
                // A number column of a server takes Null for a blank text and refuses a text that
                // is no number.
                QVariant bound = value.isNull() ? QString(QLatin1String("")) : value;
                DbError err;
                if (numberColumns.at(column) != StrictNumbers::No)
                    Check(NumberColumnValue(QStringLiteral("Parttypes"), columns[column], numberColumns.at(column), value,
                                            &bound, &err),
                          err);
                match.values[column] = bound;
                match.changed[column] = true;
            }
            continue;
        }
        DbError err;
        Check(chunk.ReadAttrs(&err), err);
        // The part type's rows of the attribute in any letter case (the back end's comparison), the
        // one spelt as the title first.
        QList<HeldAttr*> stored;
        HeldAttr* spelt = nullptr;
        const QString key = AttrNameKey(name);
        for (HeldAttr& attr : match.attrs) {
            if (attr.gone || AttrNameKey(attr.name) != key)
                continue;
            stored << &attr;
            if (!spelt && SameAttrSpelling(attr.name, name))
                spelt = &attr;
        }
        if (stored.isEmpty()) {
            if (update && value != ignoredContent) {
                match.attrs.append(HeldAttr{0, name, value, QString(), false});
                report(name, QString(), value);
            }
            continue;
        }
        HeldAttr& held = spelt ? *spelt : *stored.first();
        if (held.value == value)
            continue;
        // The ignored content says that the part type has no attribute spelt as the title: it
        // never removes a value held under another spelling.
        if (value == ignoredContent && !spelt)
            continue;
        report(name, held.value, value);
        if (!update)
            continue;
        if (value != ignoredContent) {
            held.value = value;
            continue;
        }
        for (HeldAttr* gone : std::as_const(stored)) {
            if (SameAttrSpelling(gone->name, name))
                gone->gone = true;
        }
    }
    if (reported) {
        if (!row.PtypeIDs.contains(match.id))
            row.PtypeIDs << match.id;
        if (!changedIds.contains(match.id)) {
            changedIds.insert(match.id);
            result.changed << ChangedPtype{match.id, match.name, match.library};
        }
    }
}

// The part types a shared key finds as the lists of left-out rows name them ("<part type>
// (<library>)"), and the text that tells one set of them from another.
QString NameMatches(const QList<HeldPtype*>& matches, QStringList& ptypes)
{
    QStringList ids;
    for (const HeldPtype* match : matches) {
        ids << QString::number(match->id);
        ptypes << QStringLiteral("%1 (%2)").arg(match->name, match->library);
    }
    return ids.join(u',');
}

} // namespace

bool FindSharedIndexKeys(const QSqlDatabase& db, const QString& indexColumn, const QStringList& keys,
                         QList<SharedIndexKey>& shared, DbError* err)
{
    shared.clear();
    // A key is told apart from another by the part types it finds: "ab1" and "AB1" find the same.
    QHash<QString, qsizetype> byPtypes;
    UpdateChunk chunk(db, indexColumn, {});
    for (qsizetype first = 0; first < keys.size(); first += UpdateChunk::kKeysPerChunk) {
        if (!chunk.LookUp(keys, first, err))
            return false;
        const qsizetype last = std::min<qsizetype>(keys.size(), first + UpdateChunk::kKeysPerChunk);
        for (qsizetype i = first; i < last; ++i) {
            const QList<HeldPtype*> matches = chunk.MatchesOf(i - first);
            if (matches.size() < 2)
                continue;
            QStringList ptypes;
            const QString found = NameMatches(matches, ptypes);
            const auto known = byPtypes.constFind(found);
            if (known != byPtypes.cend()) {
                ++shared[*known].rows;
                shared[*known].places << i;
                continue;
            }
            byPtypes.insert(found, shared.size());
            shared.append(SharedIndexKey{keys.at(i), ptypes, 1, {i}});
        }
    }
    return true;
}

QStringList SharedIndexKeyLines(const QList<SharedIndexKey>& shared)
{
    // Keys and part types enough to find them, in a box that fits the screen.
    constexpr qsizetype kNamed = 20;
    constexpr qsizetype kPtypesNamed = 5;
    QStringList lines;
    for (const SharedIndexKey& key : shared) {
        if (lines.size() >= kNamed)
            break;
        QString line = key.key + QStringLiteral(": ") + key.ptypes.mid(0, kPtypesNamed).join(QStringLiteral(", "));
        if (key.ptypes.size() > kPtypesNamed)
            line += QStringLiteral(" and %1 more").arg(key.ptypes.size() - kPtypesNamed);
        lines << line;
    }
    if (shared.size() > kNamed)
        lines << QStringLiteral("and %1 more.").arg(shared.size() - kNamed);
    return lines;
}

QString SharedIndexKeysText(const QString& indexAttr, const QList<SharedIndexKey>& shared)
{
    qsizetype rowCount = 0;
    for (const SharedIndexKey& key : shared)
        rowCount += key.rows;
    const QStringList lines = SharedIndexKeyLines(shared);
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("%1 rows of the sheet are left out: the part types of the library share their index "
                          "attribute '%2', so the values of each of those rows would be written to all part types of "
                          "its index:")
               .arg(rowCount)
               .arg(DecodeAttrName(indexAttr))
         + crlf + lines.join(crlf) + crlf + QStringLiteral("Click OK to go on without them, or Cancel to stop.");
}

LibraryUpdateResult RunCompareUpdate(const QString& indexAttr, QList<AtonPartRec>& rows, bool update,
                                     const QString& ignoredContent, IProgress* progress, const ProgressText& label,
                                     const BeforeCommit& beforeCommit)
{
    LibraryUpdateResult result;
    if (rows.isEmpty()) {
        MsgBox(QStringLiteral("No data loaded. Please load and retry."));
        return result;
    }
    DbError err;
    const QStringList columns = GetPtypeAttrColumns(&err);
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ') + err.description
               + QStringLiteral(" in function 'RunCompareUpdate'."));
        return result;
    }
    // A row that gives one attribute two values would have one undo the other: refused before
    // anything is compared (the sheet load refuses such rows already).
    if (const QString twice = RowValuedTwice(rows, {QStringLiteral("---"), ignoredContent}); !twice.isEmpty()) {
        MsgBox(RowValuedTwiceMessage(twice));
        return result;
    }
    // The index attribute is the column of that name as the back end compares names.
    if (const qsizetype c = IndexOfAttrName(columns, indexAttr); c >= 0) {
        result.ran = CompareUpdateByMainTblN(columns.at(c), rows, columns, update, ignoredContent, result, progress, label,
                                             beforeCommit);
        return result;
    }
    QStringList names;
    int count = 0;
    if (GetDistinctAttrNamesUnsorted(names, count) && IndexOfAttrName(names, indexAttr) >= 0)
        MsgBox(QStringLiteral("Index attribute is not in the main table. Please fix and retry."));
    else
        MsgBox(QStringLiteral("No index attribute '") + indexAttr + QStringLiteral("' found in loaded library."));
    return result;
}

bool CompareUpdateByMainTblN(const QString& indexAttr, QList<AtonPartRec>& rows, const QStringList& columns,
                             bool update, const QString& ignoredContent, LibraryUpdateResult& result,
                             IProgress* progress, const ProgressText& label, const BeforeCommit& beforeCommit)
{
    const QSqlDatabase db = adoConn();
    if (label)
        label(QString());
    // Rows whose key several part types share are named before anything is compared or written.
    QStringList keys;
    keys.reserve(rows.size());
    for (const AtonPartRec& row : rows)
        keys << row.ItemCode;
    {
        QList<SharedIndexKey> shared;
        DbError err;
        if (!FindSharedIndexKeys(db, indexAttr, keys, shared, &err)) {
            if (!err.alreadySaid)
                MsgBox(BoxTextOf(err, QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ')
                                          + err.description + QStringLiteral(" in function 'CompareUpdateByMainTblN'.")));
            return false;
        }
        if (!shared.isEmpty()) {
            if (MsgBox(SharedIndexKeysText(indexAttr, shared), MsgButtons::OKCancel,
                       QStringLiteral("Shared indexes..."))
                != MsgAnswer::OK)
                return false;
            result.leftOut << shared;
        }
    }
    if (progress) {
        progress->SetMax(static_cast<int>(rows.size()));
        progress->SetVisible(true);
    }
    QList<StrictNumbers> numberColumns;
    for (const QString& column : columns)
        numberColumns.append(update ? StrictNumberColumn(db, QStringLiteral("Parttypes"), column) : StrictNumbers::No);
    // A sheet value meets the main-table column of its name as the back end compares names: "value"
    // is the column Value (and a server's column is named in its own spelling).
    QHash<QString, qsizetype> columnOf;
    for (qsizetype c = 0; c < columns.size(); ++c)
        columnOf.insert(AttrNameKey(columns[c]), c);
    std::optional<SqlTransaction> transaction;
    std::optional<SqlTransaction> indexOnly; // a compare: holds the run's index alone, never committed
    bool runIndex = false;
    const qsizetype linesBefore = result.lines.size();
    const qsizetype changedBefore = result.changed.size();
    try {
        if (update) {
            // Part types of every library: the loads and saves wait for the run, and it for them.
            transaction.emplace(db, WriteScope::EveryLibrary(QStringLiteral("updating part types from a sheet")));
            Check(transaction->IsActive(), transaction->Error());
            runIndex = CreateRunIndex(db, indexAttr);
        } else {
            indexOnly.emplace(db, WriteScope::EveryLibrary(QStringLiteral("comparing part types with a sheet")));
            if (indexOnly->IsActive())
                CreateRunIndex(db, indexAttr);
            else if (indexOnly->Error().alreadySaid)
                return false; // the user cancelled the wait (or the back end was lost): the compare ends here
        }
        UpdateChunk chunk(db, indexAttr, columns, numberColumns);
        QSet<qint64> changedIds;
        for (const ChangedPtype& changed : std::as_const(result.changed))
            changedIds.insert(changed.id);
        // The rows the user agreed to leave out, and the keys found shared since by the part
        // types they find.
        QSet<qsizetype> agreed;
        for (const SharedIndexKey& key : std::as_const(result.leftOut))
            for (const qsizetype place : key.places)
                agreed.insert(place);
        QHash<QString, qsizetype> sharedSince;
        for (qsizetype first = 0; first < rows.size(); first += UpdateChunk::kKeysPerChunk) {
            DbError err;
            Check(chunk.LookUp(keys, first, &err), err);
            const qsizetype last = std::min<qsizetype>(rows.size(), first + UpdateChunk::kKeysPerChunk);
            for (qsizetype i = first; i < last; ++i) {
                const QList<HeldPtype*> matches = chunk.MatchesOf(i - first);
                // A key that several part types share (one another user gave since the question
                // too) would lay this row's values on every one of them. A row the user's OK left
                // out stays out, whatever its key finds now.
                const bool agreedOut = agreed.contains(i);
                if (!agreedOut && matches.size() > 1) {
                    QStringList ptypes;
                    const QString found = NameMatches(matches, ptypes);
                    if (const auto known = sharedSince.constFind(found); known != sharedSince.cend()) {
                        ++result.leftOut[*known].rows;
                        result.leftOut[*known].places << i;
                    } else {
                        sharedSince.insert(found, result.leftOut.size());
                        result.leftOut.append(SharedIndexKey{rows[i].ItemCode, ptypes, 1, {i}});
                    }
                } else if (!agreedOut && matches.size() == 1) {
                    CompareRow(rows[i], *matches.first(), columns, columnOf, numberColumns, update, ignoredContent,
                               chunk, result, changedIds);
                }
                // The bar counts the rows done, so it is full under the last "... processed.".
                if (progress)
                    progress->SetValue(static_cast<int>(i + 1));
                if (label && (i + 1) % 10 == 0)
                    label(QString::number(i + 1) + QStringLiteral(" of ") + QString::number(rows.size())
                          + QStringLiteral(" processed."));
            }
            if (update)
                Check(chunk.Write(&err), err);
        }
        if (transaction && beforeCommit) {
            if (QString refusal = beforeCommit(result.changed); !refusal.isEmpty()) {
                transaction->Rollback();
                transaction.reset();
                result.lines.resize(linesBefore);
                result.fields.resize(linesBefore);
                result.changed.resize(changedBefore);
                result.refusal = std::move(refusal);
                return false;
            }
        }
        if (transaction) {
            DbError err;
            // Part types that go on into their PADS libraries are marked with their values: whatever
            // ends the write-back after this commit leaves them marked until it writes them.
            QList<qint64> changedIds;
            for (qsizetype c = changedBefore; c < result.changed.size(); ++c)
                changedIds << result.changed.at(c).id;
            Check(MarkWrittenBack(db, changedIds, &err), err);
            if (runIndex)
                Check(RunStatement(db, QStringLiteral("DROP INDEX ") + QuoteIdent(kRunIndex), {}, &err), err);
            Check(transaction->Commit(&err), err);
        }
        if (indexOnly && indexOnly->IsActive())
            indexOnly->Rollback();
    } catch (const EngineError& e) {
        if (transaction)
            transaction->Rollback();
        transaction.reset();
        if (indexOnly && indexOnly->IsActive())
            indexOnly->Rollback();
        indexOnly.reset();
        // A wait the user cancelled (or a lost connection) has said so in its own box.
        if (!e.error.alreadySaid)
            MsgBox(BoxTextOf(e.error, QStringLiteral("Error ") + QString::number(e.error.number) + QLatin1Char(' ')
                                          + e.error.description + QStringLiteral(" in function 'CompareUpdateByMainTblN'.")));
        if (update || e.error.alreadySaid) {
            // Nothing was written: no line and no part type stands for a change.
            result.lines.resize(linesBefore);
            result.fields.resize(linesBefore);
            result.changed.resize(changedBefore);
            return false;
        }
        result.stopped = true;
        return true;
    }
    if (label)
        label(QString::number(rows.size()) + QStringLiteral(" processed."));
    return true;
}

bool LinkedTableRowCount(const QString& table, qint64& count)
{
    const QSqlDatabase db = adoConn();
    if (table.isEmpty() || SchemaObjectType(db, table) != QStringLiteral("table"))
        return false;
    bool found = false;
    const QVariant n = QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + QuoteIdent(table), {}, &found);
    if (!found)
        return false;
    count = n.toLongLong();
    return true;
}

} // namespace korvane
