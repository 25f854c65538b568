#include "library/formats/PtypeExport.h"

#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "database/ColumnLists.h"
#include "database/IgnoreLists.h"
#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "library/formats/AbsValue.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PartTypeAsciiWriter.h"

#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>
#include <optional>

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

// The listed column names as Parttypes spells them, quoted, each name found among its columns by
// the one rule for attribute names (AttrNameKey: A to Z without case, "." as "__", every other
// letter as it stands, as the engine finds a column). A name that is not a column is refused.
bool QuotedPtypeColumns(const QStringList& names, QStringList& quoted, DbError* err)
{
    quoted.clear();
    if (names.isEmpty())
        return true;
    QStringList columns;
    if (!PtypeColumns(columns, err))
        return false;
    for (const QString& name : names) {
        const qsizetype at = IndexOfAttrName(columns, name);
        const QString found = at >= 0 ? columns.at(at) : QString();
        if (found.isEmpty()) {
            SetDbError(err, DbError::Refused(QStringLiteral("Parttypes has no column '%1'.").arg(name)));
            return false;
        }
        quoted << QuoteIdent(found);
    }
    return true;
}

// The part type's values of the listed columns (QuotedPtypeColumns).
bool ReadColumnValues(qint64 qxId, const QStringList& names, QList<QVariant>& values, DbError* err)
{
    values.clear();
    QStringList quoted;
    if (!QuotedPtypeColumns(names, quoted, err))
        return false;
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

// The attributes written to a file from what was read of the part type: the listed columns that
// hold an attribute, its QX_Attributes rows (name, value), then its side-table attributes.
QList<NameValueRec> AttrsForAscii(const QStringList& attrColumns, const QList<QVariant>& values,
                                  const QList<QVariantList>& rows, QList<NameValueRec> sideAttrs)
{
    QList<NameValueRec> out;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (IsNoAttrInColumn(values.at(i)))
            continue;
        NameValueRec rec;
        rec.Name = DecodeAttrName(attrColumns.at(i));
        rec.Value = Text(values.at(i));
        out.append(rec);
    }
    for (const QVariantList& row : rows) {
        NameValueRec rec;
        rec.Name = DecodeAttrName(Text(row.at(0)));
        rec.Value = Text(row.at(1));
        out.append(rec);
    }
    for (NameValueRec& rec : sideAttrs) {
        rec.Name = DecodeAttrName(rec.Name);
        out.append(rec);
    }
    return out;
}

} // namespace

// The rows `sql` reads for a list of part types ("%1" where the list of their keys goes, each
// row's first value the part type's key), by part type: a statement per chunk of part types, not
// per part type (a round trip each on a server, where an export of thousands of part types waited
// minutes).
bool ReadRowsByPartType(const QString& sql, const QVariantList& ids, QHash<qint64, QList<QVariantList>>& rows,
                        DbError* err)
{
    rows.clear();
    return RunOverValues(adoConn(), sql, ids, {},
                         [&](qsizetype, QSqlQuery& q) {
                             const int width = q.record().count();
                             while (q.next()) {
                                 QVariantList values;
                                 for (int c = 1; c < width; ++c)
                                     values << q.value(c);
                                 rows[q.value(0).toLongLong()] << values;
                             }
                             if (q.lastError().isValid()) {
                                 SetDbError(err, DbError::From(q.lastError()));
                                 return false;
                             }
                             return true;
                         },
                         err);
}

bool ReadChildRows(const QString& table, const QString& columns, const QString& order, const QVariantList& ids,
                   QHash<qint64, QList<QVariantList>>& rows, DbError* err)
{
    return ReadRowsByPartType(QStringLiteral("SELECT ID_Parttype, ") + columns + QStringLiteral(" FROM ") + table
                                  + QStringLiteral(" WHERE ID_Parttype IN (%1) ORDER BY ") + order,
                              ids, rows, err);
}

namespace {

QStringList FirstValues(const QList<QVariantList>& rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QVariantList& row : rows)
        lines << Text(row.at(0));
    return lines;
}

// The records of the Parttypes rows, their lines, attributes and file form added: each child
// table read a chunk of part types per statement. `each` is told of each record filled, by its
// place in `rows`.
bool FillItemsFromRows(const QList<QSqlRecord>& rows, const QStringList& attrColumns, QList<PtypeItemRec>& items,
                       DbError* err, const std::function<void(qsizetype)>& each = {})
{
    items.clear();
    if (rows.isEmpty())
        return true;
    if (!adoConn().isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return false;
    }
    QStringList quoted;
    if (!QuotedPtypeColumns(attrColumns, quoted, err))
        return false;
    for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, rows.size() - from);
        QVariantList ids;
        QList<qint64> keys;
        for (qsizetype i = from; i < from + count; ++i) {
            keys << rows.at(i).value(QStringLiteral("QX_ID")).toLongLong();
            ids << keys.last();
        }
        QHash<qint64, QList<QVariantList>> gates, sigPins, alphaPins, unusedPins, units, places, attrRows, columnRows;
        QHash<qint64, QList<NameValueRec>> sideAttrs;
        if (!ReadChildRows(QStringLiteral("QX_Parttypes_Gates"), QStringLiteral("GateLine"), QStringLiteral("ID"), ids,
                           gates, err)
            || !ReadAttrsFromAttrTbls(keys, sideAttrs, err)
            || (!quoted.isEmpty()
                && !ReadRowsByPartType(QStringLiteral("SELECT QX_ID, %1 FROM Parttypes WHERE QX_ID IN (%2)")
                                           .arg(quoted.join(u','), QStringLiteral("%1")),
                                       ids, columnRows, err))
            || !ReadChildRows(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeName, AttributeValue"),
                              QStringLiteral("ID"), ids, attrRows, err)
            || !ReadChildRows(QStringLiteral("QX_Parttypes_Units"), QStringLiteral("UnitsWord"), QStringLiteral("ID"), ids,
                              units, err)
            || !ReadChildRows(QStringLiteral("QX_Parttypes_AttrPlaces"), QStringLiteral("AttributeName, AttrLine"),
                              QStringLiteral("AttrPos, ID"), ids, places, err)
            || !ReadChildRows(QStringLiteral("QX_Parttypes_SigPins"), QStringLiteral("SigLine"), QStringLiteral("ID"), ids,
                              sigPins, err)
            || !ReadChildRows(QStringLiteral("QX_Parttypes_AlphaPins"), QStringLiteral("AlphaLine"), QStringLiteral("rowid"),
                              ids, alphaPins, err)
            || !ReadChildRows(QStringLiteral("QX_Parttypes_Unusedpins"), QStringLiteral("UnusedPin"), QStringLiteral("ID"),
                              ids, unusedPins, err))
            return false;
        for (qsizetype i = from; i < from + count; ++i) {
            const QSqlRecord& row = rows.at(i);
            const qint64 id = keys.at(i - from);
            PtypeItemRec item;
            item.Name = Text(row.value(QStringLiteral("QX_PTypeName")));
            item.TimeStamp.TimeStamp = DateFromDbValue(row.value(QStringLiteral("QX_TimeStamp")));
            item.DecalList = Text(row.value(QStringLiteral("QX_DECAL")));
            item.LogicFamily = Text(row.value(QStringLiteral("QX_LogicFamily")));
            item.HeaderRest = Text(row.value(QStringLiteral("QX_ELECTFIELD")));
            item.LibraryName = Text(row.value(QStringLiteral("QX_LIBRARY NAME")));
            item.GateLines = FirstValues(gates.value(id));
            item.Attributes = AttrsForAscii(attrColumns, columnRows.value(id).value(0), attrRows.value(id),
                                            sideAttrs.value(id));
            // How the part type stood in the file it was loaded from: its units word ("I" when
            // none is kept) and its attribute places, by which its attributes are put in the
            // file's order.
            const QString unitsWord = FirstValues(units.value(id)).value(0);
            item.UnitsWord = unitsWord.isEmpty() ? QStringLiteral("I") : unitsWord;
            for (const QVariantList& place : places.value(id))
                item.AttrPlaces.append({Text(place.at(0)), Text(place.at(1))});
            OrderAttrsByPlaces(item.Attributes, item.AttrPlaces);
            item.SigPinLines = FirstValues(sigPins.value(id));
            item.AlphaPinLines = FirstValues(alphaPins.value(id));
            item.UnusedPinLines = FirstValues(unusedPins.value(id));
            items << item;
            if (each)
                each(i);
        }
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
    QList<QVariant> values;
    if (!ReadColumnValues(qxId, attrColumns, values, err))
        return {};
    QSqlQuery q(adoConn());
    if (!OpenQuery(q, QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id ORDER BY ID"),
                   {{QStringLiteral(":id"), qxId}}, err))
        return {};
    QList<QVariantList> rows;
    while (q.next())
        rows.append({q.value(0), q.value(1)});
    return AttrsForAscii(attrColumns, values, rows, sideAttrs);
}

namespace {

// How GetAttrsFromQX filters and spells a part type's attributes, read once for any number of
// part types.
class AttrFilters {
public:
    AttrFilters(bool mmFlag, const QStringList& columns, const QStringList& nameFilter, bool includeIgnored,
                bool skipLocal)
        : m_mmFlag(mmFlag), m_nameFilter(nameFilter), m_includeIgnored(includeIgnored), m_skipLocal(skipLocal)
    {
        // The columns are stored names: taken as they stand, each found among the columns of
        // Parttypes by the one rule (QuotedPtypeColumns), a "HÖHE" as "HÖHE".
        for (const QString& c : columns) {
            if (!c.isEmpty())
                m_names << c;
        }
    }
    // The local and ignored names the filters need; false with `err` when they cannot be read.
    bool Read(DbError* err)
    {
        DbError failure;
        if (m_skipLocal)
            m_localNames = GetLocalAttrNames(&failure);
        if (!failure.IsSet() && !m_includeIgnored)
            m_ignored = GetIgnoredAttrs(QStringLiteral("QX_Global"), &failure);
        if (!failure.IsSet())
            return true;
        SetDbError(err, failure);
        return false;
    }
    // The Parttypes columns read, as the schema spells them.
    const QStringList& Names() const { return m_names; }
    // The part type's attributes from its rows (name, value) and its values of Names() (none when
    // the part type has no row).
    QList<NameValueRec> Attrs(const QList<QVariantList>& rows, const QList<QVariant>& values) const
    {
        QList<NameValueRec> out;
        for (const QVariantList& row : rows) {
            const QString name = Text(row.at(0));
            if (!m_includeIgnored && IsIgnored(name))
                continue;
            if (!Passes(name))
                continue;
            NameValueRec rec;
            rec.Name = DecodeAttrName(name);
            rec.Value = Text(row.at(1));
            if (m_mmFlag)
                rec.Value = ConvertMmValue(rec.Value);
            out.append(rec);
        }
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString& name = m_names.at(i);
            if (!Passes(name) || IsNoAttrInColumn(values.at(i)))
                continue;
            NameValueRec rec;
            rec.Name = DecodeAttrName(name);
            rec.Value = ConvertMmValue(values.at(i).toString());
            out.append(rec);
        }
        return out;
    }

private:
    bool IsIgnored(const QString& name) const
    {
        for (const QString& pattern : m_ignored) {
            if (IsLikeIgnoreCase(name, pattern))
                return true;
        }
        return false;
    }
    bool Passes(const QString& name) const
    {
        if (!m_nameFilter.isEmpty() && !isStringFoundInStringArr(m_nameFilter, name))
            return false;
        return !(m_skipLocal && IsLocalAttribute(m_localNames, name));
    }

    bool m_mmFlag;
    QStringList m_names;
    QStringList m_nameFilter;
    bool m_includeIgnored;
    bool m_skipLocal;
    QStringList m_localNames;
    QStringList m_ignored;
};

} // namespace

QList<NameValueRec> GetAttrsFromQX(qint64 qxId, bool mmFlag, const QStringList& columns, const QStringList& nameFilter,
                                   bool includeIgnored, bool skipLocal, DbError* err)
{
    AttrFilters filters(mmFlag, columns, nameFilter, includeIgnored, skipLocal);
    if (!filters.Read(err))
        return {};
    QList<QVariantList> rows;
    QSqlQuery q(adoConn());
    if (!OpenQuery(q, QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id ORDER BY ID"),
                   {{QStringLiteral(":id"), qxId}}, err))
        return {};
    while (q.next())
        rows.append({q.value(0), q.value(1)});
    QList<QVariant> values;
    if (!ReadColumnValues(qxId, filters.Names(), values, err))
        return {};
    return filters.Attrs(rows, values);
}

bool GetAttrsFromQX(const QList<qint64>& qxIds, bool mmFlag, const QStringList& columns, const QStringList& nameFilter,
                    bool includeIgnored, bool skipLocal, QHash<qint64, QList<NameValueRec>>& attrs, DbError* err)
{
    attrs.clear();
    if (qxIds.isEmpty())
        return true;
    AttrFilters filters(mmFlag, columns, nameFilter, includeIgnored, skipLocal);
    if (!filters.Read(err))
        return false;
    if (!adoConn().isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return false;
    }
    QStringList quoted;
    if (!QuotedPtypeColumns(filters.Names(), quoted, err))
        return false;
    const QVariantList ids(qxIds.cbegin(), qxIds.cend());
    QHash<qint64, QList<QVariantList>> rows, values;
    if (!ReadChildRows(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeName, AttributeValue"),
                       QStringLiteral("ID"), ids, rows, err)
        || (!quoted.isEmpty()
            && !ReadRowsByPartType(QStringLiteral("SELECT QX_ID, %1 FROM Parttypes WHERE QX_ID IN (%2)")
                                       .arg(quoted.join(u','), QStringLiteral("%1")),
                                   ids, values, err)))
        return false;
    for (const qint64 id : qxIds) {
        const QList<QVariantList> row = values.value(id);
        attrs.insert(id, filters.Attrs(rows.value(id), row.isEmpty() ? QList<QVariant>() : row.first()));
    }
    return true;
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

namespace {

// The part type's record as stored, found by name (and library when `library` is not empty) or,
// with an empty name, by the QX_ID the text gives; none when no part type matches.
std::optional<PtypeItemRec> ReadPtypeItem(const QString& ptypeName, const QString& library,
                                          const QStringList& attrColumns, const QString& qxIdText, DbError* err)
{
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
            return std::nullopt;
        }
        sql += QStringLiteral("QX_ID = :id");
        values.insert(QStringLiteral(":id"), id);
    }
    sql += QStringLiteral(" ORDER BY QX_ID LIMIT 1");
    QSqlQuery q(adoConn());
    if (!OpenQuery(q, sql, values, err) || !q.next())
        return std::nullopt;
    const QList<QSqlRecord> rows{q.record()};
    q.finish();
    QList<PtypeItemRec> items;
    if (!FillItemsFromRows(rows, attrColumns, items, err))
        return std::nullopt;
    return items.first();
}

// A record found, made ready to be written: with `useGivenTime` it carries `moment` as its time
// stamp, and its attribute count follows the attributes found.
void FinishPtypeItem(PtypeItemRec& item, bool useGivenTime, const QDateTime& moment)
{
    if (useGivenTime)
        item.TimeStamp.TimeStamp = moment;
    AdjustAttrCountIfNecessary(item.Attributes, item.HeaderRest, item.AttrCount);
}

} // namespace

PtypeItemRec GetPtypeItemFromQX(const QString& ptypeName, const QString& library, const QStringList& attrColumns,
                                const QString& qxIdText, bool useGivenTime, const QDateTime& moment, DbError* err)
{
    std::optional<PtypeItemRec> item = ReadPtypeItem(ptypeName, library, attrColumns, qxIdText, err);
    if (!item)
        return PtypeItemRec();
    FinishPtypeItem(*item, useGivenTime, moment);
    return *item;
}

QList<std::optional<PtypeItemRec>> GetPtypeItemsFromQX(const QList<std::pair<QString, QString>>& ptypes,
                                                       const QStringList& attrColumns, QList<qint64>& rowIds,
                                                       DbError* err, QList<qint64>* marks)
{
    QList<std::optional<PtypeItemRec>> found(ptypes.size());
    rowIds = QList<qint64>(ptypes.size(), 0);
    if (marks)
        *marks = QList<qint64>(ptypes.size(), 0);
    if (ptypes.isEmpty())
        return found;
    if (!adoConn().isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return {};
    }
    QVariantList pairs;
    for (const auto& [name, library] : ptypes)
        pairs << name << library;
    // The first row of each name in its library, a chunk of part types per statement; on a file
    // the unary + keeps SQLite on the name index.
    const QSqlDatabase db = adoConn();
    const QString library = EngineOf(db) == BackendEngine::PostgreSql ? QStringLiteral("p.") + kLibColumn
                                                                      : QStringLiteral("+p.") + kLibColumn;
    RowListStatement read(db);
    QList<QSqlRecord> rows;
    QList<qsizetype> placeOfRow;
    QList<qint64> markOfRow;
    // The row's mark is read with its values (the second column, taken off the row with the place).
    if (!read.Prepare(QStringLiteral("WITH w (place, n, l) AS (VALUES %1) SELECT w.place, (SELECT b.ID FROM "
                                     "QX_Parttypes_BackEndOnly b WHERE b.ID_Parttype = p.QX_ID), p.* FROM w "
                                     "JOIN Parttypes p ON ")
                          + CaseBlindEquals(db, QStringLiteral("p.QX_PTypeName"), QStringLiteral("w.n"))
                          + QStringLiteral(" AND ") + CaseBlindEquals(db, library, QStringLiteral("w.l"))
                          + QStringLiteral(" ORDER BY w.place, p.QX_ID"),
                      QStringLiteral("(%1, %2, %3)"), 2, ptypes.size(), err)
        || !read.RunAll(pairs, {},
                        [&](qsizetype first, QSqlQuery& q) {
                            qsizetype last = -1;
                            while (q.next()) {
                                const qsizetype place = first + q.value(0).toLongLong();
                                if (place == last)
                                    continue;
                                last = place;
                                QSqlRecord row = q.record();
                                markOfRow << row.value(1).toLongLong();
                                row.remove(0);
                                row.remove(0);
                                rows << row;
                                placeOfRow << place;
                            }
                            if (q.lastError().isValid()) {
                                SetDbError(err, DbError::From(q.lastError()));
                                return false;
                            }
                            return true;
                        },
                        err))
        return {};
    QList<PtypeItemRec> items;
    if (!FillItemsFromRows(rows, attrColumns, items, err))
        return {};
    for (qsizetype i = 0; i < items.size(); ++i) {
        found[placeOfRow.at(i)] = items.at(i);
        rowIds[placeOfRow.at(i)] = rows.at(i).value(QStringLiteral("QX_ID")).toLongLong();
        if (marks)
            (*marks)[placeOfRow.at(i)] = markOfRow.at(i);
    }
    return found;
}

QStringList PtypeItemToAscii(std::optional<PtypeItemRec> item, bool withHeader, bool useGivenTime,
                             const QDateTime& moment, DbError* err)
{
    QList<PtypeItemRec> items;
    if (item) {
        FinishPtypeItem(*item, useGivenTime, moment);
        if (!item->HeaderRest.isEmpty())
            items << *item;
    }
    QStringList lines;
    QString errorText;
    if (!PtypeItemsToAscii(items, withHeader, lines, errorText)) {
        SetDbError(err, DbError::Refused(errorText));
        return {};
    }
    return lines;
}

QStringList ExpPtypeFromQXToAscii(bool withHeader, const QString& ptypeName, QString& library, const QString& qxIdText,
                                  bool useGivenTime, const QDateTime& moment, DbError* err)
{
    DbError failure;
    const QStringList columns = GetPtypeAttrColumns(&failure);
    std::optional<PtypeItemRec> item;
    if (!failure.IsSet())
        item = ReadPtypeItem(ptypeName, library, columns, qxIdText, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return {};
    }
    library = item ? item->LibraryName : QString();
    return PtypeItemToAscii(item, withHeader, useGivenTime, moment, err);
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
    if (!failure.IsSet())
        FillItemsFromRows(rows, columns, items, &failure, [progress](qsizetype i) {
            if (progress)
                progress->SetValue(int(i));
        });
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
