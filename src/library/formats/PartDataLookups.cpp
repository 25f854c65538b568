/*
 * Answers small questions about stored part types and decals with one or a few SELECTs per call. A
 * part type's value may sit in a column of Parttypes or in a row of QX_Attributes, so the value
 * lookups try the column first, by way of FindPtypeColumn, and then go to the rows by the part
 * type's QX_ID. Where several part types share a name, the single lookups take the lowest QX_ID,
 * which keeps separate queries on the same row. The list versions read in chunks and map the rows
 * back to the names or IDs asked for. Nothing here writes to the database.
 */
#include "library/formats/PartDataLookups.h"

#include "common/StringArrays.h"
#include "database/IgnoreLists.h"
#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "library/formats/PtypeRecords.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace korvane {

namespace {

const QString kParttypes = QStringLiteral("Parttypes");

// The first row's first value of a one-value query; `found` false when there is no row.
QVariant FirstValue(const QString& sql, const QVariantMap& values, bool& found, DbError* err)
{
    found = false;
    const QSqlDatabase db = adoConn();
    // A closed connection is reported as a refusal, so the caller can tell it from a name without
    // a row.
    if (!db.isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return QVariant();
    }
    return QueryScalar(db, sql, values, &found, err);
}

// ASCII letters, digits and "_" only: "QX_ID" passes, while "QX_LIBRARY NAME" fails for its blank
// and an empty name fails too.
bool IsPlainIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// Gives 0 both for no row and for a failed read; `found` and `err` tell the cases apart.
qint64 PtypeIdByName(const QString& ptypeName, bool& found, DbError* err)
{
    const QVariant id = FirstValue(
        QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID LIMIT 1"),
        {{QStringLiteral(":name"), ptypeName}}, found, err);
    return found ? id.toLongLong() : 0;
}

// The attribute rows of one decal, in stored order, as (Name, Value).
bool ReadDecalAttrRows(const QSqlDatabase& db, qint64 decalId, QList<NameValueRec>& rows, DbError* err)
{
    QSqlQuery q(db);
    if (!RunQuery(q, QStringLiteral("SELECT Name, Value FROM QX_PCB_Decals_Attributes WHERE ID_Decal = :id ORDER BY ID"),
                  {{QStringLiteral(":id"), decalId}}, err))
        return false;
    // Rows are added to what `rows` already holds, so the caller passes an empty list.
    while (q.next()) {
        NameValueRec rec;
        rec.Name = q.value(0).toString();
        rec.Value = q.value(1).toString();
        rows.append(rec);
    }
    return true;
}

} // namespace

QString FindPtypeColumn(const QString& name, DbError* err)
{
    QStringList columns;
    // An empty result can mean an empty name, no such column or a failed read; only `err` tells
    // the last one apart.
    if (name.isEmpty() || !ColumnNames(adoConn(), kParttypes, columns, err))
        return QString();
    // As a back-end file finds a column: A to Z in any case, every other letter as it stands.
    const QString key = BackEndNameKey(name);
    // The column is returned in the table's own spelling, which callers then quote; quoting the
    // caller's spelling could miss the column on an engine that compares quoted names exactly.
    for (const QString& c : columns) {
        if (BackEndNameKey(c) == key)
            return c;
    }
    return QString();
}

bool GetPtypeFieldValue(const QString& ptypeName, const QString& column, QString& value)
{
    const QString found = FindPtypeColumn(column);
    if (found.isEmpty())
        return false;
    bool hasRow = false;
    // A column name cannot be a bound value, so it goes into the text quoted, and it is the name
    // found in the table rather than the one passed in.
    const QVariant v = FirstValue(QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID LIMIT 1")
                                      .arg(QuoteIdent(found)),
                                  {{QStringLiteral(":name"), ptypeName}}, hasRow, nullptr);
    // Null counts as no value, but an empty text is a value and gives true.
    if (!hasRow || v.isNull())
        return false;
    value = v.toString();
    return true;
}

QList<NameValueRec> GetPartAttrValues(const QStringList& attrNames, const QString& ptypeName, DbError* err)
{
    QList<NameValueRec> out;
    if (attrNames.isEmpty())
        return out;
    bool found = false;
    // A local error is kept because `err` may be null, and the steps below must still know whether
    // a read failed.
    DbError failure;
    const qint64 id = PtypeIdByName(ptypeName, found, &failure);
    QStringList columns;
    QStringList rowNames;
    QStringList rowValues;
    // The columns and the attribute rows are read once here for all the names; after that only a
    // name answered by a column costs a further query.
    if (!failure.IsSet() && found && ColumnNames(adoConn(), kParttypes, columns, &failure)) {
        QSqlQuery q(adoConn());
        if (RunQuery(q, QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id "
                                       "ORDER BY ID"),
                     {{QStringLiteral(":id"), id}}, &failure)) {
            while (q.next()) {
                rowNames << q.value(0).toString();
                rowValues << q.value(1).toString();
            }
        }
    }
    // Checked before `found`, so that a failed read is not taken for a part type that does not
    // exist.
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return {};
    }
    if (!found)
        return out;
    for (const QString& name : attrNames) {
        // The column of the attribute answers for it unless the name is spelt as one of the
        // part type's rows and not as the column; a column without a value (Null or "---",
        // IsNoAttrInColumn) is an attribute not set, whatever rows of other spellings the part
        // type holds.
        QString value;
        const qsizetype column = IndexOfAttrName(columns, name);
        // With a column "Value" and a row "VALUE", asking for "VALUE" takes the row, while "Value"
        // and "value" take the column.
        if (column >= 0 && TitleGoesToColumn(name, columns.at(column), rowNames)) {
            // A column without a value ends the search for this name; going on to the rows here
            // would bring back an attribute that counts as not set.
            if (!GetPtypeFieldValue(ptypeName, columns.at(column), value))
                continue;
        } else {
            const qsizetype row = FindAttrSpelling(rowNames, name);
            if (row < 0)
                continue;
            value = rowValues.at(row);
        }
        if (value.isEmpty() || value == QLatin1String("---"))
            continue;
        NameValueRec rec;
        // The record carries the name as the caller spelt it, not as the column or row does, so
        // the caller can match results to its own list.
        rec.Name = name;
        rec.Value = value;
        out.append(rec);
    }
    return out;
}

bool PtypeExists(const QString& ptypeName, DbError* err)
{
    bool found = false;
    // The ID is dropped, only `found` matters. False also follows a failed read, so a caller that
    // must know the difference passes `err`.
    PtypeIdByName(ptypeName, found, err);
    return found;
}

namespace {

// Each name once, in the order first met.
QStringList Distinct(const QStringList& names)
{
    // The comparison is exact: "R1" and "r1" both stay, so each spelling asked for can get its own
    // answer.
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& name : names) {
        if (!seen.contains(name)) {
            seen.insert(name);
            distinct << name;
        }
    }
    return distinct;
}

} // namespace

QHash<QString, QString> GetPtypeFieldValues(const QStringList& ptypeNames, const QString& column, DbError* err)
{
    QHash<QString, QString> values;
    DbError failure;
    const QString found = FindPtypeColumn(column, &failure);
    // This branch serves both a failed column lookup and nothing to ask; `failure` holds an error
    // only in the first case.
    if (found.isEmpty() || ptypeNames.isEmpty()) {
        SetDbError(err, failure);
        return values;
    }
    const QStringList names = Distinct(ptypeNames);
    const bool read = ReadFirstRowsOfTexts(
        adoConn(),
        {kParttypes, QStringLiteral("QX_PTypeName"), QStringLiteral("Parttypes.") + QuoteIdent(found), QString(),
         QStringLiteral("Parttypes.QX_ID")},
        names,
        [&](qsizetype first, qsizetype, const QHash<qsizetype, QVariantList>& rows) {
            // A row's key counts within its chunk and `first` is where the chunk begins in
            // `names`: key 3 in a chunk starting at 500 is names.at(503). The entry is stored
            // under the name as asked, not as the table spells it.
            for (auto row = rows.cbegin(); row != rows.cend(); ++row)
                if (!row->first().isNull())
                    values.insert(names.at(first + row.key()), row->first().toString());
            return true;
        },
        &failure);
    if (read)
        return values;
    // Values from chunks read before the failure are thrown away, so a partial result never looks
    // complete.
    SetDbError(err, failure);
    return {};
}

QSet<QString> ExistingPtypes(const QStringList& ptypeNames, DbError* err)
{
    const QStringList names = Distinct(ptypeNames);
    QSet<qsizetype> held;
    // `held` receives positions in `names`, not texts, so the list must not change between this
    // call and the loop below.
    if (!HeldTexts(adoConn(), kParttypes, QStringLiteral("QX_PTypeName"), names, held, err))
        return {};
    QSet<QString> existing;
    for (qsizetype i : held)
        existing.insert(names.at(i));
    return existing;
}

bool GetLibAndIDOfPtype(const QString& ptypeName, QString& libraryName, qint64& ptypeId, DbError* err)
{
    const QSqlDatabase db = adoConn();
    if (!db.isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return false;
    }
    QSqlQuery q(db);
    // A failed query and a missing row leave by the same return; the outputs are set only after a
    // row was read.
    if (!RunQuery(q,
                  QStringLiteral("SELECT \"QX_LIBRARY NAME\", QX_ID FROM Parttypes WHERE QX_PTypeName = :name "
                                 "ORDER BY QX_ID LIMIT 1"),
                  {{QStringLiteral(":name"), ptypeName}}, err)
        || !q.next())
        return false;
    libraryName = q.value(0).toString();
    ptypeId = q.value(1).toLongLong();
    return true;
}

qint64 GetDecalIDByName(const QString& decalName, const QString& libraryName, DbError* err)
{
    QString sql = QStringLiteral("SELECT ID FROM QX_PCB_Decals WHERE DecalName = :decal");
    QVariantMap values{{QStringLiteral(":decal"), decalName}};
    // Without a library the lowest ID among all decals of that name wins, whichever library it
    // belongs to.
    if (!libraryName.isEmpty()) {
        sql += QStringLiteral(" AND LibraryName = :library");
        values.insert(QStringLiteral(":library"), libraryName);
    }
    sql += QStringLiteral(" ORDER BY ID LIMIT 1");
    bool found = false;
    const QVariant id = FirstValue(sql, values, found, err);
    return found ? id.toLongLong() : 0;
}

QHash<qint64, QList<NameValueRec>> GetDecalsAttrsFromDb(const QSqlDatabase& db, const QStringList& skipNames,
                                                        const QList<qint64>& decalIds, DbError* err)
{
    QHash<qint64, QList<NameValueRec>> out;
    // Seeding each ID first gives a decal without attribute rows its entry too; a repeated ID
    // still makes one entry.
    for (const qint64 id : decalIds)
        out.insert(id, {});
    if (!RunOverValues(db,
                       QStringLiteral("SELECT ID_Decal, Name, Value FROM QX_PCB_Decals_Attributes WHERE ID_Decal IN (%1) "
                                      "ORDER BY ID"),
                       QVariantList(decalIds.cbegin(), decalIds.cend()), {},
                       [&](qsizetype, QSqlQuery& q) {
                           while (q.next()) {
                               NameValueRec rec;
                               rec.Name = q.value(1).toString();
                               rec.Value = q.value(2).toString();
                               // The names are filtered here and not in the SQL, which keeps the
                               // comparison exact whatever the database's own rules for case are.
                               if (!skipNames.contains(rec.Name, Qt::CaseSensitive))
                                   out[q.value(0).toLongLong()].append(rec);
                           }
                           return true;
                       },
                       err))
        return {};
    NameValueRec decal;
    decal.Name = QStringLiteral("Decal");
    // Added after all rows are in, so "Decal" is the last record of each list, and the only one
    // for a decal without attributes.
    for (QList<NameValueRec>& attrs : out)
        attrs.append(decal);
    return out;
}

QList<NameValueRec> GetDecalAttrsFromDb(const QSqlDatabase& db, const QStringList& skipNames, qint64 decalId,
                                        DbError* err)
{
    DbError failure;
    // Goes through the list version with one ID, so both give the same records in the same order.
    // The local `failure` is needed to notice an error when `err` is null.
    const QHash<qint64, QList<NameValueRec>> attrs = GetDecalsAttrsFromDb(db, skipNames, {decalId}, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return {};
    }
    return attrs.value(decalId);
}

QList<NameValueRec> GetDecalAttrsFromQX(const QString& decalName, const QString& libraryName,
                                        const QString& decalIdText, DbError* err)
{
    qint64 id = 0;
    // A given ID text wins: the name and library are then not looked at.
    if (!decalIdText.isEmpty()) {
        bool ok = false;
        // Outer blanks are allowed, so " 42 " gives 42, but a text of blanks alone is refused as
        // not a number.
        id = decalIdText.trimmed().toLongLong(&ok);
        if (!ok) {
            SetDbError(err, DbError::Refused(QStringLiteral("The decal ID '%1' is not a number.").arg(decalIdText)));
            return {};
        }
    } else {
        DbError failure;
        // A decal that is not found leaves the ID 0 and goes on to the row read, so the empty
        // result rests on no attribute row having ID_Decal 0.
        id = GetDecalIDByName(decalName, libraryName, &failure);
        if (failure.IsSet()) {
            SetDbError(err, failure);
            return {};
        }
    }
    QList<NameValueRec> rows;
    if (!ReadDecalAttrRows(adoConn(), id, rows, err))
        return {};
    QList<NameValueRec> out;
    // Leaves before the ignore list is read, which saves that query for a decal without
    // attributes.
    if (rows.isEmpty())
        return out;
    // One read of the global list for all rows; the match is the one IsAttrIgnored makes.
    DbError failure;
    // If the list cannot be read the call fails, since returning the rows unfiltered would show
    // attributes that should be ignored.
    const QStringList ignored = GetIgnoredAttrs(QStringLiteral("QX_Global"), &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return {};
    }
    for (const NameValueRec& rec : rows) {
        bool skip = false;
        // The entries are patterns, not plain names, so each is tried until one matches; a lookup
        // in a set would not do.
        for (const QString& pattern : ignored) {
            if (IsLikeIgnoreCase(rec.Name, pattern)) {
                skip = true;
                break;
            }
        }
        if (!skip)
            out.append(rec);
    }
    return out;
}

QStringList GetLocalAttrNames(DbError* err)
{
    QStringList names;
    const QSqlDatabase db = adoConn();
    QSqlQuery q(db);
    if (!db.isOpen() || !RunQuery(q, QStringLiteral("SELECT AttributeName FROM QX_Local_attributes ORDER BY rowid"), {}, err))
        return names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool IsLocalAttribute(const QStringList& localNames, const QString& name)
{
    return isStringFoundInStringArr(localNames, name);
}

bool IsLegalFieldName(const QString& name)
{
    // Only these four characters are looked for: blanks pass, and so does an empty name.
    for (const QChar c : name) {
        if (c == u'.' || c == u'!' || c == u'[' || c == u']')
            return false;
    }
    return true;
}

bool GetPtypeFieldOrID(const QString& ptypeName, const QString& column, QString& value, qint64& ptypeId)
{
    // A name that is not a plain identifier is treated as no column without asking the database,
    // and so goes on to the ID lookup.
    const QString found = IsPlainIdentifier(column) ? FindPtypeColumn(column) : QString();
    if (!found.isEmpty()) {
        bool hasRow = false;
        DbError failure;
        const QVariant v = FirstValue(
            QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID LIMIT 1").arg(QuoteIdent(found)),
            {{QStringLiteral(":name"), ptypeName}}, hasRow, &failure);
        // A failed read of the column is not the end: control falls through to the ID lookup, just
        // as for a Null value.
        if (!failure.IsSet()) {
            // No row means no such part type, so the second lookup is spared and `ptypeId` stays
            // as the caller set it.
            if (!hasRow)
                return false;
            if (!v.isNull()) {
                value = v.toString();
                return true;
            }
        }
    }
    // Not a column, or no value: the caller looks among the attribute rows by the part type's ID.
    bool hasRow = false;
    const qint64 id = PtypeIdByName(ptypeName, hasRow, nullptr);
    // The ID is written only for a row that exists, so a caller that starts with 0 can see whether
    // one was found.
    if (hasRow)
        ptypeId = id;
    return false;
}

bool GetAttrValueByID(qint64 ptypeId, const QString& attrName, QString& value)
{
    bool found = false;
    DbError failure;
    // When several rows of the part type match the name, the lowest ID answers; if that one is
    // Null the result is false, and later rows are not tried.
    const QVariant v = FirstValue(
        QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id AND %1 ORDER BY ID LIMIT 1")
            .arg(SameNameEquals(adoConn(), QStringLiteral("AttributeName"), QStringLiteral(":attr"))),
        {{QStringLiteral(":id"), ptypeId}, {QStringLiteral(":attr"), attrName}}, found, &failure);
    if (!found || failure.IsSet() || v.isNull())
        return false;
    value = v.toString();
    return true;
}

QString GetPtypeOrAttrValue(const QString& ptypeName, const QString& attrName)
{
    QString value;
    qint64 id = 0;
    if (GetPtypeFieldOrID(ptypeName, attrName, value, id))
        return value;
    QString idText;
    qint64 unused = 0;
    // The text of QX_ID is not used. Asking for it tests that the part type has a row, so that
    // `id`, set by the first call, belongs to a real part type before the attribute rows are
    // searched with it.
    if (GetPtypeFieldOrID(ptypeName, QStringLiteral("QX_ID"), idText, unused) && GetAttrValueByID(id, attrName, value))
        return value;
    return QString();
}

bool GetParttypesFieldNames(QStringList& names)
{
    QStringList columns;
    if (!ColumnNames(adoConn(), kParttypes, columns))
        return false;
    QStringList out;
    // Built in a separate list, so `names` keeps its old content when the function returns false.
    for (const QString& c : columns) {
        if (c != QLatin1String("QX_ID") && c != QLatin1String("QX_ELECTFIELD"))
            out << c;
    }
    if (out.isEmpty())
        return false;
    names = out;
    return true;
}

namespace {

// The part type's QX_ID (0 when it has no row) and, when the name is a column of Parttypes whose
// value on that row is not Null, its text.
bool GetPtypeIdAndColumn(const QString& ptypeName, const QString& attrName, qint64& ptypeId, QString& value)
{
    bool found = false;
    // `found` is not passed on: a missing part type leaves the ID 0, and the column read that
    // follows then gives false as well.
    ptypeId = PtypeIdByName(ptypeName, found, nullptr);
    return GetPtypeFieldValue(ptypeName, attrName, value);
}

QString GetAttrValueByPtypeId(qint64 ptypeId, const QString& attrName)
{
    QString value;
    return GetAttrValueByID(ptypeId, attrName, value) ? value : QString();
}

} // namespace

QString GetPtypeAttrValue(const QString& ptypeName, const QString& attrName)
{
    qint64 ptypeId = 0;
    QString value;
    // There is no test for a plain identifier on this path: "QX_LIBRARY NAME" is read as a column
    // here, whereas GetPtypeOrAttrValue would look for it among the attribute rows. A column
    // holding an empty text also ends the search; only Null, a missing column or row, or a failed
    // read goes on to the rows.
    if (GetPtypeIdAndColumn(ptypeName, attrName, ptypeId, value))
        return value;
    return GetAttrValueByPtypeId(ptypeId, attrName);
}

} // namespace korvane
