#include "conversions/excel_library/ConversionCompare.h"

#include "common/Clock.h"
#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RowLists.h"
#include "database/SqlHelpers.h"
#include "library/formats/PtypeExport.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace korvane {

namespace {

QString ErrorSuffix(const DbError& err, const QString& name)
{
    return QString::number(err.number) + QLatin1Char(' ') + err.description + QStringLiteral(", processing ") + name;
}

// A stored text: Null reads as "".
QString TextOf(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

// The stored part type a converted record is compared with.
struct StoredPtype {
    bool found = false;
    qint64 id = 0;
    QVariant decal;
    QVariant family;
    QList<NameValueRec> attrs;
};

// The stored attributes of the part types `ids` (GetPartAttrsFromQX), a chunk of part types per
// statement. False with `err` when the back end cannot be read.
bool ReadPartAttrs(const QList<qint64>& ids, const QStringList& columns, QHash<qint64, QList<NameValueRec>>& attrs,
                   DbError& err)
{
    const QVariantList keys(ids.cbegin(), ids.cend());
    QHash<qint64, QList<QVariantList>> mainRows;
    if (!columns.isEmpty()) {
        QStringList quoted;
        for (const QString& column : columns)
            quoted << QuoteIdent(column);
        if (!ReadRowsByPartType(QStringLiteral("SELECT QX_ID, ") + quoted.join(QLatin1Char(','))
                                    + QStringLiteral(" FROM Parttypes WHERE QX_ID IN (%1)"),
                                keys, mainRows, &err))
            return false;
    }
    QHash<qint64, QList<QVariantList>> rows;
    if (!ReadChildRows(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeName, AttributeValue"), QStringLiteral("ID"),
                       keys, rows, &err))
        return false;
    for (const qint64 id : ids) {
        QList<NameValueRec>& list = attrs[id];
        for (const QVariantList& row : mainRows.value(id))
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant value = row.value(c);
                if (value.isNull() || value.toString() == QStringLiteral("---"))
                    continue;
                NameValueRec attr;
                attr.Name = DecodeAttrName(columns[c]);
                attr.Value = value.toString();
                list << attr;
            }
        for (const QVariantList& row : rows.value(id)) {
            NameValueRec attr;
            attr.Name = DecodeAttrName(TextOf(row.value(0)));
            attr.Value = TextOf(row.value(1));
            list << attr;
        }
    }
    return true;
}

// The stored part types of the records, each the first row of its name as the back end compares
// names: the names a chunk per statement, then the attributes of those found. False with `err`
// and the name of the step that failed when the back end cannot be read.
bool ReadStoredPtypes(const QList<PtypeItemRec>& records, const QStringList& columns, QList<StoredPtype>& stored,
                      DbError& err, QString& step)
{
    stored = QList<StoredPtype>(records.size());
    QStringList names;
    for (const PtypeItemRec& record : records)
        names << record.Name;
    step = QStringLiteral("ComparePtypeToLib");
    if (!ReadFirstRowsOfTexts(adoConn(),
                              {QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"),
                               QStringLiteral("Parttypes.QX_ID, Parttypes.QX_DECAL, Parttypes.QX_LogicFamily"), QString(),
                               QStringLiteral("Parttypes.QX_ID")},
                              names,
                              [&](qsizetype first, qsizetype, const QHash<qsizetype, QVariantList>& found) {
                                  for (auto row = found.cbegin(); row != found.cend(); ++row) {
                                      StoredPtype& s = stored[first + row.key()];
                                      s.found = true;
                                      s.id = row.value().value(0).toLongLong();
                                      s.decal = row.value().value(1);
                                      s.family = row.value().value(2);
                                  }
                                  return true;
                              },
                              &err))
        return false;
    // Only the part types whose decal list and family agree are compared further.
    QList<qint64> ids;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const StoredPtype& s = stored.at(i);
        if (s.found && (s.decal.isNull() || s.decal.toString() == records.at(i).DecalList)
            && (s.family.isNull() || s.family.toString() == records.at(i).LogicFamily))
            ids << s.id;
    }
    if (ids.isEmpty())
        return true;
    step = QStringLiteral("GetPartAttrsFromQX");
    QHash<qint64, QList<NameValueRec>> attrs;
    if (!ReadPartAttrs(ids, columns, attrs, err))
        return false;
    for (StoredPtype& s : stored)
        s.attrs = attrs.value(s.id);
    return true;
}

// True when `record` is the stored part type (see ComparePtypeToLib).
bool SameAsStored(PtypeItemRec& record, const StoredPtype& stored)
{
    if (!stored.found)
        return false;
    if (!stored.decal.isNull() && stored.decal.toString() != record.DecalList)
        return false;
    if (!stored.family.isNull() && stored.family.toString() != record.LogicFamily)
        return false;
    const qsizetype storedCount = stored.attrs.size();
    if (!record.Attributes.isEmpty())
        record.AttrCount = record.Attributes.size();
    const qsizetype convertedCount = record.Attributes.isEmpty() ? record.AttrCount : record.Attributes.size();
    if (storedCount != convertedCount)
        return false;
    if (storedCount == 0)
        return true;
    return CompareAttrs(stored.attrs, record.Attributes);
}

} // namespace

ConversionDifferences CompareConvertedPtypes(QList<PtypeItemRec>& records, IProgress* progress)
{
    ConversionDifferences result;
    const QStringList columns = GetPtypeAttrColumns();
    if (progress)
        progress->SetMax(static_cast<int>(records.size()));
    // A chunk of records at a time: their stored part types read in a few statements. A chunk the
    // back end cannot read shows its box once, and its records count as differing.
    for (qsizetype from = 0; from < records.size(); from += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, records.size() - from);
        QList<StoredPtype> stored;
        DbError err;
        QString step;
        const bool read = ReadStoredPtypes(records.mid(from, count), columns, stored, err, step);
        if (!read)
            MsgBox(QStringLiteral("Error in function '%1': ").arg(step) + ErrorSuffix(err, records[from].Name));
        for (qsizetype j = from; j < from + count; ++j) {
            if (progress)
                progress->SetValue(static_cast<int>(j));
            if (!read || !SameAsStored(records[j], stored.at(j - from))) {
                records[j].TimeStamp.TimeStamp = Now();
                result.lines << records[j].Name;
                ++result.count;
            }
        }
    }
    if (result.count > 0)
        result.lines.prepend(kConversionReportHeader);
    return result;
}

bool ComparePtypeToLib(PtypeItemRec& record, const QStringList& columns)
{
    QList<StoredPtype> stored;
    DbError err;
    QString step;
    if (!ReadStoredPtypes({record}, columns, stored, err, step)) {
        MsgBox(QStringLiteral("Error in function '%1': ").arg(step) + ErrorSuffix(err, record.Name));
        return false;
    }
    return SameAsStored(record, stored.first());
}

bool GetPartAttrsFromQX(qint64 id, const QStringList& columns, PtypeItemRec& dbRecord, const QString& ptypeName)
{
    QHash<qint64, QList<NameValueRec>> attrs;
    DbError err;
    if (!ReadPartAttrs({id}, columns, attrs, err)) {
        MsgBox(QStringLiteral("Error in function 'GetPartAttrsFromQX': ") + ErrorSuffix(err, ptypeName));
        return false;
    }
    dbRecord.Attributes = attrs.value(id);
    dbRecord.AttrCount = dbRecord.Attributes.size();
    return true;
}

bool CompareAttrs(const QList<NameValueRec>& dbAttrs, const QList<NameValueRec>& convertedAttrs)
{
    for (const NameValueRec& stored : dbAttrs) {
        // The converted attribute of the stored one's spelling, else of its name in another spelling
        // (SameAttrName: a main-table column "Value" holds the file's "value").
        const qsizetype match = FindAttrSpelling(convertedAttrs, stored.Name);
        if (match < 0 || convertedAttrs.at(match).Value != stored.Value)
            return false;
    }
    return true;
}

QString ConversionReportPath() { return JoinPath(GetTempFolder(), QStringLiteral("$$$excelconvreport.txt")); }

bool ShowConversionReport(const QStringList& lines)
{
    const QString path = ConversionReportPath();
    if (!DeleteFileIfExists(path)) {
        MsgBox(QStringLiteral("Cannot access temp file '") + path + QStringLiteral("'. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Temp file not available..."));
        return false;
    }
    WriteArrayToFile(lines, path);
    if (IDesktopService* desktop = DesktopService())
        OpenWithDefaultProgramOrSay(desktop, path);
    return true;
}

} // namespace korvane
