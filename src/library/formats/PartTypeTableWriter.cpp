#include "library/formats/PartTypeTableWriter.h"

#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/IgnoreLists.h"
#include "database/Backend.h"
#include "library/formats/PartTypeTables.h"

#include <QHash>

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
    int added = 0;
    int replaced = 0;
};

// The attribute columns of one part type; the attributes that went to a column leave the list.
QList<ColumnValue> TakeColumnValues(PtypeItemRec& item, const QStringList& attrColumns, QStringList& tooLong)
{
    QList<ColumnValue> values;
    for (const QString& column : attrColumns) {
        if (column.isEmpty())
            continue;
        const NameValueRec attr = FindAttrByName(item.Attributes, column);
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
    }
    RemoveAttrsByName(item.Attributes, attrColumns);
    return values;
}

// The warnings about names and decal lists go to `warnings`, to be shown once the transaction has
// ended.
bool WriteLoad(QList<PtypeItemRec>& items, const QStringList& attrColumns, bool updateOnlyChanged,
               const QString& library, QStringList& messages, IProgress* progress, LoadResult& r,
               PendingBoxes& warnings, DbError* err)
{
    const QSqlDatabase db = adoConn();
    if (!items.isEmpty() && progress) {
        progress->SetMax(static_cast<int>(items.size()));
        progress->SetValue(0);
    }
    DbError e;
    r.notInLib = MarkPtypesNotInLib(items, library, progress, &e);
    if (e.IsSet()) {
        SetDbError(err, e);
        return false;
    }

    PtypeLineInserts inserts(db);
    PtypeRowStatements rows(db);
    if (!inserts.Prepare(true, err) || !rows.Prepare(err))
        return false;
    const QStringList suppressedFamilies = GetIgnoredAttrs(QStringLiteral("SuppressedLF"), &e);
    if (e.IsSet()) {
        SetDbError(err, e);
        return false;
    }

    // The stored names this load has kept (written or left unchanged), as the back end compares
    // them, each with the name as it was kept: a later record of the same stored name is dropped.
    QHash<QString, QString> kept;
    for (PtypeItemRec& item : items) {
        QString otherLibrary;
        LibraryRow row;
        if (!rows.FindByName(item.Name, item.LibraryName, library, otherLibrary, row, err))
            return false;
        const QString storedName = EncodePtypeName(item.Name);
        const auto first = kept.constFind(NameKeyNoCase(storedName));
        if (!otherLibrary.isEmpty()) {
            r.dropped << otherLibrary + QStringLiteral(" and ") + item.LibraryName + QStringLiteral(": ") + item.Name;
        } else if (IsInStringArrayExact(suppressedFamilies, item.LogicFamily)) {
            // Nothing is written and a row the library holds stays as it is.
            r.suppressed << item.LogicFamily + QStringLiteral(": ") + item.Name;
            messages << r.suppressed.last();
        } else if (first != kept.cend()) {
            r.dropped << SameStoredNameLine(item.LibraryName.isEmpty() ? library : item.LibraryName, item.Name, *first);
        } else {
            const QString readName = item.Name;
            CheckPtypeName(item, warnings);
            CheckDecalNames(item, kDecalNameWords, warnings);
            WarnAndTrimDecalList(item, kTrimNote, warnings);
            const QString rowLibrary = item.LibraryName.isEmpty() ? library : item.LibraryName;
            kept.insert(NameKeyNoCase(item.Name), readName);

            if (item.Name != readName && !rows.FindByName(item.Name, item.LibraryName, library, otherLibrary, row, err))
                return false;
            const bool unchanged = updateOnlyChanged && row.found && row.timeStamp == item.TimeStamp.TimeStamp;
            if (!unchanged) {
                if (row.found) {
                    if (!rows.DeleteRow(row.qxId, err))
                        return false;
                    ++r.replaced;
                } else {
                    ++r.added;
                }
                r.stored << rowLibrary + QStringLiteral(": ") + item.Name;

                RemoveAttrsByName(item.Attributes, {kPtypeNameAttr});
                DropSameNameAttrs(item, r.droppedAttrs);
                QStringList columnTooLong;
                const QList<ColumnValue> columns = TakeColumnValues(item, attrColumns, columnTooLong);
                qint64 qxId = 0;
                QStringList attrTooLong;
                if (!rows.InsertRow(item, rowLibrary, columns, qxId, err)
                    || !AddGateLinesToQX(inserts.gates, qxId, item.GateLines, err)
                    || !AddSigPinsToQX(inserts.sigPins, qxId, item.SigPinLines, err)
                    || !AddUnusedPinsToQX(inserts.unusedPins, qxId, item.UnusedPinLines, err)
                    || !AddAlphaPinsToQX(inserts.alphaPins, qxId, item.AlphaPinLines, err)
                    || !AddAttrsToQX(inserts.attributes, qxId, item.Attributes, attrTooLong, err)
                    || !AddFileFormToQX(inserts, qxId, item, err))
                    return false;
                for (const QString& name : attrTooLong + columnTooLong)
                    r.tooLong << QStringLiteral("Attribute ") + name + QStringLiteral(" in part ") + item.Name;
            }
        }
        if (progress)
            progress->SetValue(progress->Value() + 1);
    }
    return true;
}

} // namespace

bool PtypeItemsToParttypeTable(QList<PtypeItemRec>& items, const QString& /*tableName*/, const QStringList& attrColumns,
                               bool updateOnlyChanged, const QString& library, QStringList& notInLibNames,
                               QStringList& messages, bool& duplicates, IProgress* progress, DbError* err)
{
    const QStringList entryMessages = messages;
    LoadResult r;
    PendingBoxes warnings;
    bool ok = false;
    {
        SqlTransaction tx(adoConn());
        if (!tx.IsActive())
            SetDbError(err, tx.Error());
        else
            ok = WriteLoad(items, attrColumns, updateOnlyChanged, library, messages, progress, r, warnings, err)
                 && tx.Commit(err);
    }
    warnings.Show();
    if (progress)
        progress->SetValue(0);
    if (!ok) {
        notInLibNames.clear();
        messages = entryMessages;
        return false;
    }
    notInLibNames = r.notInLib;

    QStringList report = LoadReportHead(library, r.replaced, r.added, r.notInLib.size(), r.tooLong);
    report << r.stored;
    report << QString();
    report << entryMessages;
    report << QStringLiteral("Ignored parttypes by logic family:");
    report << r.suppressed;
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
    return true;
}

} // namespace korvane
