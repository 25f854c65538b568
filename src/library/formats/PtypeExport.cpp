#include "library/formats/PtypeExport.h"

#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "database/ColumnLists.h"
#include "database/IgnoreLists.h"
#include "database/Backend.h"
#include "library/formats/AbsValue.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PartTypeAsciiWriter.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace korvane {

namespace {

const QString kLibColumn = QStringLiteral("`QX_LIBRARY NAME`");

QString Text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

bool OpenQuery(QSqlQuery& q, const QString& sql, const QVariantMap& values, DbError* err)
{
    if (!adoConn().isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return false;
    }
    return RunQuery(q, sql, values, err);
}

QStringList ReadLines(const QString& sql, qint64 qxId, DbError* err)
{
    QStringList lines;
    QSqlQuery q(adoConn());
    if (!OpenQuery(q, sql, {{QStringLiteral(":id"), qxId}}, err))
        return lines;
    while (q.next())
        lines << Text(q.value(0));
    return lines;
}

// The columns of Parttypes as stored, for checking names that callers pass.
bool PtypeColumns(QStringList& columns, DbError* err)
{
    return ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns, err);
}

// The part type's values of the listed columns, each name first found among the columns of
// Parttypes (without regard to case, as the engine finds them). A name that is not a column is
// refused.
bool ReadColumnValues(qint64 qxId, const QStringList& names, QList<QVariant>& values, DbError* err)
{
    values.clear();
    QStringList columns;
    if (!PtypeColumns(columns, err))
        return false;
    QStringList quoted;
    for (const QString& name : names) {
        QString found;
        for (const QString& c : columns) {
            if (c.compare(name, Qt::CaseInsensitive) == 0) {
                found = c;
                break;
            }
        }
        if (found.isEmpty()) {
            SetDbError(err, DbError::Refused(QStringLiteral("Parttypes has no column '%1'.").arg(name)));
            return false;
        }
        quoted << QuoteIdent(found);
    }
    if (quoted.isEmpty())
        return true;
    QSqlQuery q(adoConn());
    if (!OpenQuery(q, QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_ID = :id").arg(quoted.join(u',')),
                   {{QStringLiteral(":id"), qxId}}, err))
        return false;
    if (q.next()) {
        for (int i = 0; i < quoted.size(); ++i)
            values << q.value(i);
    }
    return true;
}

// How the part type stood in the file it was loaded from: its units word ("I" when none is
// kept) and its attribute places, by which its attributes are put in the file's order.
bool ReadPtypeFileForm(qint64 qxId, PtypeItemRec& item, DbError* err)
{
    DbError failure;
    const QString units = ReadLines(
        QStringLiteral("SELECT UnitsWord FROM QX_Parttypes_Units WHERE ID_Parttype = :id ORDER BY ID"), qxId, &failure)
                              .value(0);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return false;
    }
    item.UnitsWord = units.isEmpty() ? QStringLiteral("I") : units;
    item.AttrPlaces.clear();
    QSqlQuery q(adoConn());
    if (!OpenQuery(q,
                   QStringLiteral("SELECT AttributeName, AttrLine FROM QX_Parttypes_AttrPlaces WHERE ID_Parttype = :id "
                                  "ORDER BY AttrPos, ID"),
                   {{QStringLiteral(":id"), qxId}}, err))
        return false;
    while (q.next())
        item.AttrPlaces.append({Text(q.value(0)), Text(q.value(1))});
    OrderAttrsByPlaces(item.Attributes, item.AttrPlaces);
    return true;
}

// The fields of one Parttypes row read into the record, the lines and attributes added.
bool FillItemFromRow(const QSqlRecord& row, const QStringList& attrColumns, PtypeItemRec& item, DbError* err)
{
    const qint64 id = row.value(QStringLiteral("QX_ID")).toLongLong();
    item.Name = Text(row.value(QStringLiteral("QX_PTypeName")));
    item.TimeStamp.TimeStamp = DateFromDbValue(row.value(QStringLiteral("QX_TimeStamp")));
    item.DecalList = Text(row.value(QStringLiteral("QX_DECAL")));
    item.LogicFamily = Text(row.value(QStringLiteral("QX_LogicFamily")));
    item.HeaderRest = Text(row.value(QStringLiteral("QX_ELECTFIELD")));
    item.LibraryName = Text(row.value(QStringLiteral("QX_LIBRARY NAME")));
    DbError failure;
    item.GateLines = GetGateLinesFromQX(id, &failure);
    if (!failure.IsSet())
        item.Attributes = GetPtypeAttrsForAscii(id, attrColumns, &failure);
    if (!failure.IsSet())
        ReadPtypeFileForm(id, item, &failure);
    if (!failure.IsSet())
        item.SigPinLines = GetSigPinsFromQX(id, &failure);
    if (!failure.IsSet())
        item.AlphaPinLines = GetAlphaPinsFromQX(id, &failure);
    if (!failure.IsSet())
        item.UnusedPinLines = GetUnusedPinsFromQX(id, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return false;
    }
    return true;
}

} // namespace

QString ConvertMmValue(const QString& value)
{
    if (value.size() <= 2 || !value.endsWith(QLatin1String("mm")))
        return value;
    QString failed;
    const double number = GetAbsValueFrString(value.left(value.size() - 2), failed, QStringLiteral("GetAttrsFromQX"));
    if (number < 0)
        return value;
    QString text = QString::number(number, 'f', QLocale::FloatingPointShortest);
    text.replace(u'.', GetLocaleDecimalSep());
    return text;
}

QStringList GetGateLinesFromQX(qint64 qxId, DbError* err)
{
    return ReadLines(QStringLiteral("SELECT GateLine FROM QX_Parttypes_Gates WHERE ID_Parttype = :id ORDER BY ID"), qxId, err);
}

QStringList GetSigPinsFromQX(qint64 qxId, DbError* err)
{
    return ReadLines(QStringLiteral("SELECT SigLine FROM QX_Parttypes_SigPins WHERE ID_Parttype = :id ORDER BY ID"), qxId, err);
}

QStringList GetAlphaPinsFromQX(qint64 qxId, DbError* err)
{
    return ReadLines(QStringLiteral("SELECT AlphaLine FROM QX_Parttypes_AlphaPins WHERE ID_Parttype = :id ORDER BY rowid"),
                     qxId, err);
}

QStringList GetUnusedPinsFromQX(qint64 qxId, DbError* err)
{
    return ReadLines(QStringLiteral("SELECT UnusedPin FROM QX_Parttypes_Unusedpins WHERE ID_Parttype = :id ORDER BY ID"),
                     qxId, err);
}

QList<NameValueRec> GetPtypeAttrsForAscii(qint64 qxId, const QStringList& attrColumns, DbError* err)
{
    QList<NameValueRec> sideAttrs;
    if (!ReadAttrsFromAttrTbls(qxId, sideAttrs, err))
        return {};

    QList<NameValueRec> out;
    QList<QVariant> values;
    if (!ReadColumnValues(qxId, attrColumns, values, err))
        return {};
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (IsNoAttrInColumn(values.at(i)))
            continue;
        NameValueRec rec;
        rec.Name = DecodeAttrName(attrColumns.at(i));
        rec.Value = Text(values.at(i));
        out.append(rec);
    }
    QSqlQuery q(adoConn());
    if (!OpenQuery(q, QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id ORDER BY ID"),
                   {{QStringLiteral(":id"), qxId}}, err))
        return {};
    while (q.next()) {
        NameValueRec rec;
        rec.Name = DecodeAttrName(Text(q.value(0)));
        rec.Value = Text(q.value(1));
        out.append(rec);
    }
    for (NameValueRec& rec : sideAttrs) {
        rec.Name = DecodeAttrName(rec.Name);
        out.append(rec);
    }
    return out;
}

QList<NameValueRec> GetAttrsFromQX(qint64 qxId, bool mmFlag, const QStringList& columns, const QStringList& nameFilter,
                                   bool includeIgnored, bool skipLocal, DbError* err)
{
    DbError failure;
    QStringList localNames;
    if (skipLocal)
        localNames = GetLocalAttrNames(&failure);
    QStringList ignored;
    if (!failure.IsSet() && !includeIgnored)
        ignored = GetIgnoredAttrs(QStringLiteral("QX_Global"), &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return {};
    }
    auto isIgnored = [&ignored](const QString& name) {
        for (const QString& pattern : ignored) {
            if (IsLikeIgnoreCase(name, pattern))
                return true;
        }
        return false;
    };
    auto passesFilters = [&](const QString& name) {
        if (!nameFilter.isEmpty() && !isStringFoundInStringArr(nameFilter, name))
            return false;
        return !(skipLocal && IsLocalAttribute(localNames, name));
    };

    QList<NameValueRec> out;
    QSqlQuery q(adoConn());
    if (!OpenQuery(q, QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id ORDER BY ID"),
                   {{QStringLiteral(":id"), qxId}}, err))
        return {};
    while (q.next()) {
        const QString name = Text(q.value(0));
        if (!includeIgnored && isIgnored(name))
            continue;
        if (!passesFilters(name))
            continue;
        NameValueRec rec;
        rec.Name = DecodeAttrName(name);
        rec.Value = Text(q.value(1));
        if (mmFlag)
            rec.Value = ConvertMmValue(rec.Value);
        out.append(rec);
    }

    QStringList names;
    for (const QString& c : columns) {
        if (!c.isEmpty())
            names << MakeValidFieldName(c);
    }
    QList<QVariant> values;
    if (!ReadColumnValues(qxId, names, values, err))
        return {};
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString& name = names.at(i);
        if (!passesFilters(name) || IsNoAttrInColumn(values.at(i)))
            continue;
        NameValueRec rec;
        rec.Name = DecodeAttrName(name);
        rec.Value = ConvertMmValue(values.at(i).toString());
        out.append(rec);
    }
    return out;
}

void AdjustAttrCountIfNecessary(QList<NameValueRec>& attrs, QString& headerRest, qsizetype& attrCount)
{
    const qsizetype n = attrs.size();
    QStringList words = headerRest.split(u' ');
    bool isNumber = false;
    const qint64 stated = words.isEmpty() ? 0 : words.first().toLongLong(&isNumber);
    if (!isNumber) {
        MsgBox(QStringLiteral("Error 13 Type mismatch: the header '%1' does not start with an attribute count "
                              "in function 'AdjustAttrCountIfNecessary'.")
                   .arg(headerRest));
    } else if (stated != n) {
        words[0] = QString::number(n);
        headerRest = words.join(u' ');
    }
    attrCount = n;
}

PtypeItemRec GetPtypeItemFromQX(const QString& ptypeName, const QString& library, const QStringList& attrColumns,
                                const QString& qxIdText, bool useGivenTime, const QDateTime& moment, DbError* err)
{
    PtypeItemRec item;
    QString sql = QStringLiteral("SELECT * FROM Parttypes WHERE ");
    QVariantMap values;
    if (!ptypeName.isEmpty()) {
        sql += QStringLiteral("QX_PTypeName = :name");
        values.insert(QStringLiteral(":name"), ptypeName);
        if (!library.isEmpty()) {
            // The unary + keeps SQLite on the name index: a library holds thousands of part types.
            sql += QStringLiteral(" AND +") + kLibColumn + QStringLiteral(" = :library");
            values.insert(QStringLiteral(":library"), library);
        }
    } else {
        bool ok = false;
        const qint64 id = qxIdText.trimmed().toLongLong(&ok);
        if (!ok) {
            SetDbError(err, DbError::Refused(QStringLiteral("The part-type ID '%1' is not a number.").arg(qxIdText)));
            return item;
        }
        sql += QStringLiteral("QX_ID = :id");
        values.insert(QStringLiteral(":id"), id);
    }
    sql += QStringLiteral(" ORDER BY QX_ID LIMIT 1");
    QSqlQuery q(adoConn());
    if (!OpenQuery(q, sql, values, err) || !q.next())
        return item;
    if (!FillItemFromRow(q.record(), attrColumns, item, err))
        return PtypeItemRec();
    if (useGivenTime)
        item.TimeStamp.TimeStamp = moment;
    AdjustAttrCountIfNecessary(item.Attributes, item.HeaderRest, item.AttrCount);
    return item;
}

QStringList ExpPtypeFromQXToAscii(bool withHeader, const QString& ptypeName, QString& library, const QString& qxIdText,
                                  bool useGivenTime, const QDateTime& moment, DbError* err)
{
    DbError failure;
    const QStringList columns = GetPtypeAttrColumns(&failure);
    PtypeItemRec item;
    if (!failure.IsSet())
        item = GetPtypeItemFromQX(ptypeName, library, columns, qxIdText, useGivenTime, moment, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return {};
    }
    library = item.LibraryName;
    QList<PtypeItemRec> items;
    if (!item.HeaderRest.isEmpty())
        items << item;
    QStringList lines;
    QString errorText;
    if (!PtypeItemsToAscii(items, withHeader, lines, errorText)) {
        SetDbError(err, DbError::Refused(errorText));
        return {};
    }
    return lines;
}

QList<PtypeItemRec> ExpLibraryFromQXToPtypeItems(const QString& library, IProgress* progress, int& count,
                                                 const QString& ptypeName, bool* ok)
{
    if (ok)
        *ok = true;
    QList<PtypeItemRec> items;
    QString sql = QStringLiteral("SELECT * FROM Parttypes WHERE ") + kLibColumn + QStringLiteral(" = :library");
    QVariantMap values{{QStringLiteral(":library"), library}};
    if (!ptypeName.isEmpty()) {
        sql += QStringLiteral(" AND QX_PTypeName = :name");
        values.insert(QStringLiteral(":name"), ptypeName);
    }
    sql += QStringLiteral(" ORDER BY QX_ID");

    DbError failure;
    QSqlQuery q(adoConn());
    // The rows are read whole before the child tables are asked, so the walk needs no second
    // open statement on the connection.
    QList<QSqlRecord> rows;
    if (OpenQuery(q, sql, values, &failure)) {
        while (q.next())
            rows << q.record();
        if (q.lastError().isValid())
            failure = DbError::From(q.lastError());
    }
    QStringList columns;
    if (!failure.IsSet() && !rows.isEmpty()) {
        count = int(rows.size());
        if (progress)
            progress->SetMax(count);
        columns = GetPtypeAttrColumns(&failure);
    }
    for (qsizetype i = 0; !failure.IsSet() && i < rows.size(); ++i) {
        PtypeItemRec item;
        FillItemFromRow(rows.at(i), columns, item, &failure);
        items << item;
        if (progress)
            progress->SetValue(int(i));
    }
    if (failure.IsSet()) {
        MsgBox(QString::number(failure.number) + QLatin1Char(' ') + failure.description
               + QStringLiteral(" function ExpLibraryFromQXToPtypeItems"));
        if (ok)
            *ok = false;
        return {};
    }
    // The end of the walk: the bar shows (nearly) empty.
    if (progress && !rows.isEmpty())
        progress->SetValue(0);
    return items;
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Separators of either system, the characters Windows refuses in a file name (PADS libraries
    // travel between the two) and control characters.
    static const QString refused = QStringLiteral("/\\<>:\"|?*");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QChar(0x7f) || refused.contains(c))
            return false;
    }
    // Windows drops trailing blanks and full stops, so such a name would write another file there.
    return !name.endsWith(u' ') && !name.endsWith(u'.');
}

bool ExpLibraryToPtypeFile(const QString& library, const QString& folder, IProgress* progress, QString& message)
{
    const QString failedMessage = QStringLiteral("Failed to export library ") + library + QLatin1Char('.');
    if (!IsPlainFileName(library)) {
        message = QStringLiteral("The library name '") + library
                  + QStringLiteral("' is not a plain file name; library not exported.");
        return false;
    }
    int count = 0;
    bool ok = false;
    QList<PtypeItemRec> items = ExpLibraryFromQXToPtypeItems(library, progress, count, QString(), &ok);
    if (progress)
        progress->SetValue(0);
    if (ok && items.isEmpty()) {
        // An unknown or emptied library: writing the frame alone would wipe the PADS library file.
        message = QStringLiteral("Library ") + library + QStringLiteral(" holds no part types; library not exported.");
        return false;
    }
    QStringList lines;
    QString errorText;
    const QString path = JoinPath(folder, library + QStringLiteral(".p"));
    // An export over an earlier one keeps that file's header and line ends, so a library that did
    // not change is written back byte for byte.
    const PartTypeFileForm form = PartTypeFileFormAt(path);
    if (!ok || !PtypeItemsToAscii(items, true, lines, errorText, form.headerLine)) {
        message = failedMessage;
        if (!errorText.isEmpty())
            message += u'\n' + errorText;
        return false;
    }
    if (!WriteAnsiText(path, lines.join(form.lineBreak) + form.lineBreak)) {
        message = failedMessage;
        return false;
    }
    message = QString::number(count) + QStringLiteral(" parts from library ") + library + QStringLiteral(" exported to ")
              + path + QLatin1Char('.');
    return true;
}

} // namespace korvane
