#include "library/formats/PartTypeTableWriter.h"

#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/IgnoreLists.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LoadNameCheck.h"
#include "library/formats/PartTypeChunkReader.h"
#include "library/formats/PartTypeTables.h"

#include <QHash>

#include <algorithm>

namespace korvane {

namespace {

const QString kNoValue = QStringLiteral("---");
const QString kDecalNameWords = QStringLiteral("decalname");
const QString kTrimNote =
    QStringLiteral("Some alternates will be truncated, do not write it back to PADS library from Korvane.");

struct LoadResult {
    QStringList notInLib;
    QStringList suppressed;
    QStringList dropped;
    QStringList droppedAttrs;
    QStringList stored;
    QStringList tooLong;
    QStringList backEndOnly;   // the report's lines of the part types held in the back end only
    QList<AddedName> addedNames;
    int added = 0;
    int replaced = 0;
};

// The attribute columns of one part type; the attributes that went to a column leave the list. A
// column takes one attribute, the one spelt as the column, else the first of its other spellings: a
// part type that holds the attribute under a second spelling ("Value" and "VALUE") keeps that one as
// an attribute row, so neither value is lost. A number column (`numbers`, a server's) takes its
// value by the rule the library update writes it by (NumberColumnValue): Null for no attribute,
// which reads as "---" as that does; a value that is no number refuses the load, in those words
// with the part type's name (false with `err`).
bool TakeColumnValues(PtypeItemRec& item, const QStringList& attrColumns, const QList<StrictNumbers>& numbers,
                      QList<ColumnValue>& values, QStringList& tooLong, DbError* err)
{
    QList<qsizetype> taken;
    for (qsizetype i = 0; i < attrColumns.size(); ++i) {
        const QString& column = attrColumns.at(i);
        if (column.isEmpty())
            continue;
        QList<NameValueRec> left = item.Attributes;
        for (const qsizetype t : taken)
            left[t].Name.clear();
        const qsizetype at = IndexOfAttrByName(left, column);
        const NameValueRec attr = at >= 0 ? item.Attributes.at(at) : NameValueRec();
        if (at >= 0)
            taken << at;
        if (attr.Name.isEmpty()) {
            values.append({column, kNoValue});
        } else if (attr.Name == QLatin1String("qxObsolete")) {
            values.append({column, TextToBool(attr.Value) ? 1 : 0});
        } else {
            // The matched column itself: an attribute named "Value" in double quotes matches the
            // column Value, and a column of that quoted name does not exist.
            bool cut = false;
            values.append({column, CutAttrValue(attr.Value, cut)});
            if (cut)
                tooLong.append(attr.Name);
        }
        const StrictNumbers kind = numbers.value(i, StrictNumbers::No);
        if (kind == StrictNumbers::No || values.last().value.typeId() != QMetaType::QString)
            continue;
        const QString text = values.last().value.toString();
        DbError refused;
        if (!NumberColumnValue(QStringLiteral("Parttypes"), column, kind, text == kNoValue ? QString() : text,
                               &values.last().value, &refused)) {
            refused.description += QStringLiteral(" Part type '%1'; nothing of the library was loaded.").arg(item.Name);
            refused.whole = true;
            SetDbError(err, refused);
            return false;
        }
    }
    for (const qsizetype t : taken)
        item.Attributes[t].Name.clear();
    RemoveEmptyPADSAttributes(item.Attributes);
    return true;
}

// Writes records in file order, one after the other; the records of one load may come in several
// lists (a library read in chunks). The warnings about names and decal lists go to `warnings`, to
// be shown once the transaction has ended.
class LoadWriter {
public:
    LoadWriter(const QStringList& attrColumns, bool updateOnlyChanged, const QString& library, QStringList& messages,
               IProgress* progress, LoadResult& r, PendingBoxes& warnings, const MarksUnderWord& backEndOnly = {})
        : m_attrColumns(attrColumns), m_updateOnlyChanged(updateOnlyChanged), m_library(library),
          m_messages(messages), m_progress(progress), m_r(r), m_warnings(warnings), m_backEndOnly(backEndOnly),
          m_plans(adoConn()),
          m_inserts(adoConn(), &m_plans), m_rows(adoConn(), &m_plans)
    {
    }

    bool Prepare(DbError* err)
    {
        if (!m_inserts.Prepare(true, err) || !m_rows.Prepare(err))
            return false;
        m_numberColumns = StrictNumberColumns(adoConn(), QStringLiteral("Parttypes"), m_attrColumns);
        DbError e;
        m_suppressedFamilies = GetIgnoredAttrs(QStringLiteral("SuppressedLF"), &e);
        if (e.IsSet()) {
            SetDbError(err, e);
            return false;
        }
        return true;
    }

    // On a server the records go in chunks: the names of a chunk are looked up at once, and its
    // rows are sent once it has been written (RowBatch.h); on a file each statement runs as it
    // comes. Every row of `items` has been sent when it returns true.
    bool Write(QList<PtypeItemRec>& items, DbError* err)
    {
        for (qsizetype from = 0; from < items.size(); from += kPtypesPerSend) {
            const qsizetype to = std::min(items.size(), from + kPtypesPerSend);
            if (!m_rows.LookUpRecords(items, from, to, err))
                return false;
            for (qsizetype i = from; i < to; ++i) {
                if (!WriteOne(items[i], err))
                    return false;
                if (m_progress)
                    m_progress->SetValue(m_progress->Value() + 1);
            }
            // The part types' rows before their child rows.
            if (!m_rows.Send(err) || !m_inserts.Send(err))
                return false;
        }
        return true;
    }

private:
    bool WriteOne(PtypeItemRec& item, DbError* err)
    {
        LoadResult& r = m_r;
        QString otherLibrary;
        LibraryRow row;
        QString keptAs;
        if (!m_rows.FindRecord(item, m_library, otherLibrary, row, keptAs, err))
            return false;
        QString dropped;
        const RecordFate fate = FateOfRecord(item, m_library, otherLibrary, keptAs, m_kept, m_suppressedFamilies, dropped);
        if (fate == RecordFate::OtherLibrary || fate == RecordFate::KeptAlready) {
            r.dropped << dropped;
        } else if (fate == RecordFate::Suppressed) {
            // Nothing is written and a row the library holds stays as it is.
            r.suppressed << item.LogicFamily + QStringLiteral(": ") + item.Name;
            m_messages << r.suppressed.last();
        } else {
            const QString readName = item.Name;
            CheckPtypeName(item, m_warnings);
            CheckDecalNames(item, kDecalNameWords, m_warnings);
            WarnAndTrimDecalList(item, kTrimNote, m_warnings);
            const QString rowLibrary = item.LibraryName.isEmpty() ? m_library : item.LibraryName;
            m_kept.insert(BackEndNameKey(item.Name), readName);

            const bool unchanged =
                row.found
                && m_backEndOnly.LeavesRow(row.qxId, row.timeStamp == item.TimeStamp.TimeStamp, m_updateOnlyChanged);
            if (unchanged)
                m_rows.Keep(row.qxId, readName);
            if (!unchanged) {
                const bool added = !row.found;
                if (row.found) {
                    if (!m_rows.DeleteRow(row.qxId, err))
                        return false;
                    ++r.replaced;
                } else {
                    ++r.added;
                }
                r.stored << rowLibrary + QStringLiteral(": ") + item.Name;

                RemoveAttrsByName(item.Attributes, {kPtypeNameAttr});
                DropSameNameAttrs(item, r.droppedAttrs);
                QStringList columnTooLong;
                QList<ColumnValue> columns;
                qint64 qxId = 0;
                QStringList attrTooLong;
                if (!TakeColumnValues(item, m_attrColumns, m_numberColumns, columns, columnTooLong, err)
                    || !m_rows.InsertRow(item, rowLibrary, columns, qxId, err)
                    || !AddGateLinesToQX(m_inserts.gates, qxId, item.GateLines, err)
                    || !AddSigPinsToQX(m_inserts.sigPins, qxId, item.SigPinLines, err)
                    || !AddUnusedPinsToQX(m_inserts.unusedPins, qxId, item.UnusedPinLines, err)
                    || !AddAlphaPinsToQX(m_inserts.alphaPins, qxId, item.AlphaPinLines, err)
                    || !AddAttrsToQX(m_inserts.attributes, qxId, item.Attributes, attrTooLong, err)
                    || !AddFileFormToQX(m_inserts, qxId, item, err))
                    return false;
                m_rows.Keep(qxId, readName);
                if (added)
                    r.addedNames.append({item.Name, qxId});
                for (const QString& name : attrTooLong + columnTooLong)
                    r.tooLong << QStringLiteral("Attribute ") + name + QStringLiteral(" in part ") + item.Name;
            }
        }
        return true;
    }

    const QStringList& m_attrColumns;
    bool m_updateOnlyChanged;
    const QString& m_library;
    QStringList& m_messages;
    IProgress* m_progress;
    LoadResult& m_r;
    PendingBoxes& m_warnings;
    MarksUnderWord m_backEndOnly;   // none in a library read in chunks: it held no rows
    ServerPlans m_plans;
    PtypeLineInserts m_inserts;
    PtypeRowStatements m_rows;
    QStringList m_suppressedFamilies;
    QList<StrictNumbers> m_numberColumns;   // by place in m_attrColumns
    // The stored names this load has kept (written or left unchanged), by BackEndNameKey, each with
    // the name as it was kept: a later record of the same stored name is dropped (and so is one whose
    // lookup finds a kept row, m_rows.Keep).
    QHash<QString, QString> m_kept;
};

// The part types of the library held in the back end only are read under its lock first: those the
// user did not let the load replace stay as the back end holds them (BackEndOnly.h).
bool WriteLoad(QList<PtypeItemRec>& items, const QStringList& attrColumns, bool updateOnlyChanged,
               const QString& library, QStringList& messages, IProgress* progress, LoadResult& r,
               PendingBoxes& warnings, const QSet<qint64>& replaceBackEndOnly, DbError* err)
{
    if (!items.isEmpty() && progress) {
        progress->SetMax(static_cast<int>(items.size()));
        progress->SetValue(0);
    }
    MarksUnderWord backEndOnly;
    if (!ReadMarksUnderWord(library, replaceBackEndOnly, backEndOnly, err))
        return false;
    DbError e;
    r.notInLib = MarkPtypesNotInLib(items, library, progress, &e, backEndOnly.keep);
    if (e.IsSet()) {
        SetDbError(err, e);
        return false;
    }
    LoadWriter writer(attrColumns, updateOnlyChanged, library, messages, progress, r, warnings, backEndOnly);
    if (!writer.Prepare(err) || !writer.Write(items, err) || !DropMarksLetGo(backEndOnly, err))
        return false;
    r.backEndOnly = LoadLinesOfMarks(library, backEndOnly);
    return true;
}

// What writing the chunks of a library read in chunks came to.
enum class ChunkWrite { Written, Failed, ReadWhole };

// The chunks as the reader hands them over. A library that holds part types already is loaded
// the usual way: the part types the file lacks are set aside before anything is written, and
// which those are is known only once the whole file has been read.
ChunkWrite WriteChunks(PartTypeChunkReader& chunks, const QStringList& attrColumns, bool updateOnlyChanged,
                       const QString& library, QStringList& messages, IProgress* progress, LoadResult& r,
                       PendingBoxes& warnings, qsizetype& read, DbError* err)
{
    bool holdsRows = false;
    if (!RefuseLibraryInOtherCase(adoConn(), LibraryKind::PartTypes, library, err)
        || !LibraryHoldsPartTypes(library, holdsRows, err))
        return ChunkWrite::Failed;
    if (holdsRows)
        return ChunkWrite::ReadWhole;

    LoadWriter writer(attrColumns, updateOnlyChanged, library, messages, progress, r, warnings);
    if (!writer.Prepare(err))
        return ChunkWrite::Failed;
    if (progress)
        progress->SetValue(0);
    QList<PtypeItemRec> items;
    while (chunks.Next(items)) {
        if (progress)
            progress->SetMax(static_cast<int>(chunks.Total()));
        read += items.size();
        // A store that fails on a file whose reading fails too: the reading's fault is the one to report.
        if (!writer.Write(items, err))
            return chunks.WaitForAll() ? ChunkWrite::Failed : ChunkWrite::ReadWhole;
    }
    return chunks.Usable() ? ChunkWrite::Written : ChunkWrite::ReadWhole;
}

// The report of a load that stored its part types, in place of `messages`.
void ReportLoad(const QString& library, const LoadResult& r, const QStringList& entryMessages, QStringList& messages,
                bool& duplicates)
{
    QStringList report = LoadReportHead(library, r.replaced, r.added, r.notInLib.size(), r.tooLong);
    report << r.stored;
    report << r.backEndOnly;
    report << QString();
    report << entryMessages;
    // The heading stands over the part types of suppressed families only when there are some.
    if (!r.suppressed.isEmpty())
        report << QStringLiteral("Ignored parttypes by logic family:") << r.suppressed;
    if (!r.dropped.isEmpty()) {
        duplicates = true;
        report << DashLine(47) << QStringLiteral("Dropped duplicate ptypes:") << r.dropped;
    }
    if (!r.droppedAttrs.isEmpty()) {
        duplicates = true;
        report << DashLine(47) << QStringLiteral("Dropped duplicate attributes:") << r.droppedAttrs;
    }
    report << QString();
    messages = report;
}

} // namespace

bool PtypeItemsToParttypeTable(QList<PtypeItemRec>& items, const QString& /*tableName*/, const QStringList& attrColumns,
                               bool updateOnlyChanged, const QString& library, QStringList& notInLibNames,
                               QStringList& messages, bool& duplicates, IProgress* progress, DbError* err,
                               const QSet<qint64>& replaceBackEndOnly)
{
    const QStringList entryMessages = messages;
    // A load that meets a name another library's load stored meanwhile runs again from the records
    // as they were read (the writer changes them as it goes).
    const QList<PtypeItemRec> asRead = LoadMayRunAgain(adoConn()) ? items : QList<PtypeItemRec>();
    LoadResult r;
    PendingBoxes warnings;
    const bool ok = RunLibraryLoad(
        adoConn(), LibraryKind::PartTypes, library, WriteScope::LibraryLoad(LibraryKind::PartTypes, library),
        [&](DbError* e) {
            return WriteLoad(items, attrColumns, updateOnlyChanged, library, messages, progress, r, warnings,
                             replaceBackEndOnly, e);
        },
        [&] { return r.addedNames; },
        [&] {
            items = asRead;
            r = LoadResult();
            warnings = PendingBoxes();
            messages = entryMessages;
        },
        err);
    warnings.Show();
    if (progress)
        progress->SetValue(0);
    if (!ok) {
        notInLibNames.clear();
        messages = entryMessages;
        return false;
    }
    notInLibNames = r.notInLib;
    ReportLoad(library, r, entryMessages, messages, duplicates);
    return true;
}

ChunkLoad PtypeChunksToParttypeTable(PartTypeChunkReader& chunks, const QStringList& attrColumns,
                                     bool updateOnlyChanged, const QString& library, QStringList& notInLibNames,
                                     QStringList& messages, bool& duplicates, IProgress* progress, qsizetype& read,
                                     DbError* err)
{
    const QStringList entryMessages = messages;
    LoadResult r;
    PendingBoxes warnings;
    ChunkWrite outcome = ChunkWrite::Failed;
    read = 0;
    {
        // Only on a file, whose one writer leaves no name to another load meanwhile.
        SqlTransaction tx(adoConn(), WriteScope::LibraryLoad(LibraryKind::PartTypes, library));
        if (!tx.IsActive())
            SetDbError(err, tx.Error());
        else
            outcome = WriteChunks(chunks, attrColumns, updateOnlyChanged, library, messages, progress, r, warnings,
                                  read, err);
        if (outcome == ChunkWrite::Written && !tx.Commit(err))
            outcome = ChunkWrite::Failed;
    }
    notInLibNames.clear();
    if (outcome == ChunkWrite::ReadWhole) {
        // Nothing of this attempt shows: the load the usual way shows its own boxes.
        if (progress)
            progress->SetValue(0);
        messages = entryMessages;
        return ChunkLoad::ReadWhole;
    }
    warnings.Show();
    if (progress)
        progress->SetValue(0);
    if (outcome == ChunkWrite::Failed) {
        messages = entryMessages;
        return ChunkLoad::Failed;
    }
    ReportLoad(library, r, entryMessages, messages, duplicates);
    return ChunkLoad::Loaded;
}

} // namespace korvane
