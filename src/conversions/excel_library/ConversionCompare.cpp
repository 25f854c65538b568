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
#include "database/SqlHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace korvane {

namespace {

QString ErrorSuffix(const DbError& err, const QString& name)
{
    return QString::number(err.number) + QLatin1Char(' ') + err.description + QStringLiteral(", processing ") + name;
}

// A stored text: Null reads as "".
QString TextOf(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

} // namespace

ConversionDifferences CompareConvertedPtypes(QList<PtypeItemRec>& records, IProgress* progress)
{
    ConversionDifferences result;
    const QStringList columns = GetPtypeAttrColumns();
    if (progress)
        progress->SetMax(static_cast<int>(records.size()));
    for (qsizetype j = 0; j < records.size(); ++j) {
        if (progress)
            progress->SetValue(static_cast<int>(j));
        if (!ComparePtypeToLib(records[j], columns)) {
            records[j].TimeStamp.TimeStamp = Now();
            result.lines << records[j].Name;
            ++result.count;
        }
    }
    if (result.count > 0)
        result.lines.prepend(kConversionReportHeader);
    return result;
}

bool ComparePtypeToLib(PtypeItemRec& record, const QStringList& columns)
{
    QSqlQuery query(adoConn());
    query.setForwardOnly(true);
    DbError err;
    if (!RunQuery(query,
                  QStringLiteral("SELECT QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily FROM Parttypes"
                                 " WHERE QX_PTypeName = :name ORDER BY QX_ID"),
                  {{QStringLiteral(":name"), record.Name}}, &err)) {
        MsgBox(QStringLiteral("Error in function 'ComparePtypeToLib': ") + ErrorSuffix(err, record.Name));
        return false;
    }
    if (!query.next())
        return false;
    const QVariant decal = query.value(2);
    const QVariant family = query.value(3);
    if (!decal.isNull() && decal.toString() != record.DecalList)
        return false;
    if (!family.isNull() && family.toString() != record.LogicFamily)
        return false;
    const qint64 id = query.value(0).toLongLong();
    query.finish();

    PtypeItemRec stored;
    if (!GetPartAttrsFromQX(id, columns, stored, record.Name))
        return false;
    const qsizetype storedCount = stored.Attributes.isEmpty() ? stored.AttrCount : stored.Attributes.size();
    if (!record.Attributes.isEmpty())
        record.AttrCount = record.Attributes.size();
    const qsizetype convertedCount = record.Attributes.isEmpty() ? record.AttrCount : record.Attributes.size();
    if (storedCount != convertedCount)
        return false;
    if (storedCount == 0)
        return true;
    return CompareAttrs(stored.Attributes, record.Attributes);
}

bool GetPartAttrsFromQX(qint64 id, const QStringList& columns, PtypeItemRec& dbRecord, const QString& ptypeName)
{
    const auto fail = [&](const DbError& err) {
        MsgBox(QStringLiteral("Error in function 'GetPartAttrsFromQX': ") + ErrorSuffix(err, ptypeName));
        return false;
    };
    QList<NameValueRec> attrs;
    DbError err;
    if (!columns.isEmpty()) {
        QStringList quoted;
        for (const QString& column : columns)
            quoted << QuoteIdent(column);
        QSqlQuery query(adoConn());
        query.setForwardOnly(true);
        if (!RunQuery(query, QStringLiteral("SELECT ") + quoted.join(QLatin1Char(',')) + QStringLiteral(" FROM Parttypes WHERE QX_ID = :id"),
                      {{QStringLiteral(":id"), id}}, &err))
            return fail(err);
        if (query.next()) {
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant value = query.value(c);
                if (value.isNull() || value.toString() == QStringLiteral("---"))
                    continue;
                NameValueRec attr;
                attr.Name = DecodeAttrName(columns[c]);
                attr.Value = value.toString();
                attrs << attr;
            }
        }
    }
    QSqlQuery query(adoConn());
    query.setForwardOnly(true);
    if (!RunQuery(query,
                  QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id ORDER BY ID"),
                  {{QStringLiteral(":id"), id}}, &err))
        return fail(err);
    while (query.next()) {
        NameValueRec attr;
        attr.Name = DecodeAttrName(TextOf(query.value(0)));
        attr.Value = TextOf(query.value(1));
        attrs << attr;
    }
    dbRecord.Attributes = attrs;
    dbRecord.AttrCount = attrs.size();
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
