#include "aton/workflows/AtonLibraryUpdate.h"
#include "aton/workflows/AtonLibraryUpdateShared.h"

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
#include "library/formats/PtypeRecords.h"
#include "pads/ListProbes.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include <optional>

namespace korvane {

namespace aton_library_update {

namespace {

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

bool IsBlank(const QString& value)
{
    for (const QChar ch : value) {
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t'))
            return false;
    }
    return true;
}

} // namespace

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
    qsizetype partlyAt = -1; // that record's place among the chunk's, when it wrote some
    for (qsizetype k = 0; k < done; ++k) {
        const auto it = found.constFind(k);
        if (it == found.cend() || it->id == 0)
            continue;
        const bool partly = stopped && k == done - 1 && (written.contains(it->id) || writes.wroteAtOnce);
        if (partly)
            partlyAt = k;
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
    // The record at which the run stops kept the writes it made before the one refused, whether
    // they went with the chunk's writes or each at once: its part type is changed in the back end
    // and marked so, and the caller writes it into PADS as it does the records before it.
    if (partlyAt >= 0) {
        partlyStored = parts.at(places.at(partlyAt)).PtypeName;
        parts[places.at(partlyAt)].Changed = true;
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

} // namespace aton_library_update

using namespace aton_library_update;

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