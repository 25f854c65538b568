/*
 * Asks the library database what a design uses that it lacks, and which design attributes its part
 * types do not carry. The list lookups gather distinct texts from the parts, ask for them in
 * batches through FindUnheld, and map the answers back to the design's spelling by position.
 * Single questions go through HasRow. A false or empty answer can also mean a failed read, so
 * callers need the DbError to tell the two apart. IsLocalDesignAttr and FindLocalDesignAttrs apply
 * one rule, singly and in bulk, and have to change together.
 */
#include "verify/VerifyLookups.h"

#include "common/Sorting.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "library/formats/PtypeRecords.h"
#include "library/formats/PartDataLookups.h"
#include "verify/engine/LibCompareRecs.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace korvane {

namespace {

// True when the statement gives a row; false with `err` set when it could not run.
bool HasRow(const QString& sql, const QVariantMap& values, bool& found, DbError* err)
{
    found = false;
    if (!adoConn().isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return false;
    }
    QSqlQuery q(adoConn());
    DbError failure;
    if (!RunQuery(q, sql, values, &failure)) {
        // If RunQuery fails without filling in the error, the fallback text still sets one,
        // because callers such as LibraryHasParttypes drop the return value and report failure
        // through err alone.
        SetDbError(err, failure.IsSet() ? failure : DbError::Refused(QStringLiteral("The query could not run.")));
        return false;
    }
    found = q.next();
    return true;
}

void SortIfAny(QStringList& list)
{
    if (!list.isEmpty())
        SortStringArray(list, false);
}

} // namespace

bool LibraryHasParttypes(DbError* err)
{
    bool found = false;
    HasRow(QStringLiteral("SELECT QX_ID FROM Parttypes LIMIT 1"), {}, found, err);
    return found;
}

bool IsPtypeStored(const QString& designName, DbError* err)
{
    bool found = false;
    HasRow(QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_PTypeName = :name LIMIT 1"),
           {{QStringLiteral(":name"), EncodePtypeName(designName)}}, found, err);
    return found;
}

namespace {

// The texts of `texts` (distinct) that no row of `table` holds in `column`, as the back end compares
// them, in their order: a chunk of texts per statement, not one per text. `stored` gives the
// stored form of a text (the part-type names'); none: as it is.
bool FindUnheld(const QStringList& texts, const QString& table, const QString& column, QStringList& unheld,
                DbError* err, QString (*stored)(const QString&) = nullptr)
{
    // Lines up index by index with texts, so the positions that come back in held for the encoded
    // forms also pick out the original spellings below.
    QStringList asked;
    for (const QString& text : texts)
        asked << (stored ? stored(text) : text);
    QSet<qsizetype> held;
    if (!HeldTexts(adoConn(), table, column, asked, held, err))
        return false;
    // Cleared only after the read succeeded, so a failure leaves the caller's list as it was.
    unheld.clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (!held.contains(i))
            unheld << texts.at(i);
    return true;
}

QString StoredPtypeName(const QString& designName)
{
    return EncodePtypeName(designName);
}

// Each text once, in the order first met.
void AddOnce(const QString& text, QStringList& list, QSet<QString>& seen)
{
    if (!seen.contains(text)) {
        seen.insert(text);
        list << text;
    }
}

// The distinct `texts` that a row of `table` holds in `column` (FindUnheld's rule); empty with
// `err` when the read failed.
QSet<QString> HeldOf(const QStringList& texts, const QString& table, const QString& column, DbError* err,
                     QString (*stored)(const QString&) = nullptr)
{
    // FindUnheld expects distinct texts, so repeats go first: for A, B, A with only B unheld, the
    // result is the set holding A.
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& text : texts)
        AddOnce(text, distinct, seen);
    QStringList unheld;
    if (!FindUnheld(distinct, table, column, unheld, err, stored))
        return {};
    QSet<QString> held(distinct.cbegin(), distinct.cend());
    for (const QString& text : unheld)
        held.remove(text);
    return held;
}

} // namespace

QStringList FindMissingPtypes(const QList<DesignPartRec>& parts, DbError* err)
{
    QStringList names;
    QSet<QString> seen;
    for (const DesignPartRec& part : parts)
        AddOnce(part.Parttype, names, seen);
    QStringList missing;
    if (!FindUnheld(names, QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), missing, err, StoredPtypeName))
        return {};
    SortIfAny(missing);
    return missing;
}

QStringList FindMissingPcbDecals(const QList<DesignPartRec>& parts, DbError* err)
{
    QStringList decals;
    QSet<QString> seen;
    for (const DesignPartRec& part : parts)
        if (!part.Decal.isEmpty())
            AddOnce(part.Decal, decals, seen);
    QStringList missing;
    if (!FindUnheld(decals, QStringLiteral("Decals"), QStringLiteral("QX_DECAL"), missing, err))
        return {};
    SortIfAny(missing);
    return missing;
}

QStringList FindMissingGateDecals(const QList<DesignPartRec>& parts, DbError* err)
{
    QStringList distinct;
    QSet<QString> seen;
    for (const DesignPartRec& part : parts) {
        if (part.GateDecals.isEmpty())
            continue;
        // Parts listing A:B and B:C together ask for A, B and C, each a single time. An empty
        // piece, as between two adjacent colons, is asked like any other text.
        for (const QString& decal : part.GateDecals.split(QLatin1Char(':')))
            AddOnce(decal, distinct, seen);
    }
    QStringList missing;
    if (!FindUnheld(distinct, QStringLiteral("QX_Parttypes_Gates"), QStringLiteral("GateLine"), missing, err))
        return {};
    SortIfAny(missing);
    return missing;
}

QList<MissingSubstituteRec> FindMissingSubstitutes(const QList<DesignPartRec>& parts, DbError* err)
{
    // Each substitute once, with the first part that names it.
    QStringList names;
    // Parallel to names: refDes.at(i) is the part that first named names.at(i), so both lists must
    // grow together.
    QStringList refDes;
    QSet<QString> seen;
    for (const DesignPartRec& part : parts) {
        if (part.VariantCount < 1)
            continue;
        for (const PartVariantEntry& entry : part.Variants) {
            // Testing seen ahead of AddOnce keeps the two lists in step; AddOnce alone would skip
            // a repeated name while refDes still grew.
            if (entry.Substitute.isEmpty() || seen.contains(entry.Substitute))
                continue;
            AddOnce(entry.Substitute, names, seen);
            refDes << part.RefDes;
        }
    }
    QStringList unheld;
    if (!FindUnheld(names, QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), unheld, err, StoredPtypeName))
        return {};
    QList<MissingSubstituteRec> missing;
    const QSet<QString> unheldSet(unheld.cbegin(), unheld.cend());
    // Walking names rather than unheld keeps the index into refDes. With names A, B, refDes R1, R5
    // and only B unheld, the one record is R5, B.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (unheldSet.contains(names.at(i)))
            missing.append({refDes.at(i), names.at(i)});
    return missing;
}

QSet<QString> StoredPtypeNames(const QStringList& designNames, DbError* err)
{
    return HeldOf(designNames, QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), err, StoredPtypeName);
}

QSet<QString> StoredPcbDecals(const QStringList& decals, DbError* err)
{
    return HeldOf(decals, QStringLiteral("Decals"), QStringLiteral("QX_DECAL"), err);
}

QStringList MergeMissingPtypeLists(const QStringList& missingPtypes, const QList<MissingSubstituteRec>& substitutes)
{
    // CAP plus a substitute RES10K named by R7 gives CAP, R7:RES10K. A name missing in both roles
    // appears in both forms, since nothing is merged by name.
    QStringList merged = missingPtypes;
    for (const MissingSubstituteRec& s : substitutes)
        merged.append(s.RefDes + QLatin1Char(':') + s.Substitute);
    return merged;
}

bool AttrInQXAttributes(qint64 ptypeId, const QString& storedName, DbError* err)
{
    bool found = false;
    HasRow(QStringLiteral("SELECT ID FROM QX_Attributes WHERE ID_Parttype = :id AND %1 LIMIT 1")
               .arg(SameNameEquals(adoConn(), QStringLiteral("AttributeName"), QStringLiteral(":name"))),
           {{QStringLiteral(":id"), ptypeId}, {QStringLiteral(":name"), storedName}}, found, err);
    return found;
}

bool IsLocalDesignAttr(const QString& ptypeName, qint64 ptypeId, const QString& attrName,
                       const QStringList& userColumns, bool& local, DbError* err)
{
    const QString stored = EncodeAttrName(attrName);
    for (const QString& column : userColumns) {
        if (!SameAttrName(column, stored))
            continue;
        QVariant value;
        // A local DbError is needed because err may be null, and the return value alone does not
        // separate a failed read from an absent value.
        DbError failure;
        const bool read = ReadPtypeColumnValue(ptypeName, column, value, &failure);
        if (failure.IsSet()) {
            SetDbError(err, failure);
            return false;
        }
        // "---" and Null both say that the library part type has no such attribute.
        local = read && IsNoAttrInColumn(value);
        // The first matching column settles the question, and QX_Attributes is not consulted even
        // when that column holds a value.
        return true;
    }
    DbError failure;
    const bool inRows = AttrInQXAttributes(ptypeId, stored, &failure);
    // AttrInQXAttributes returns false for a failed read too; without this test such a failure
    // would pass for a local attribute.
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return false;
    }
    local = !inRows;
    return true;
}

bool FindLocalDesignAttrs(const QList<DesignPartRec>& parts, const QStringList& userColumns,
                          QList<PartLocalAttrs>& result, DbError* err)
{
    // Sized up front so that result[p] belongs to parts[p]. Entries are filled only in the last
    // pass, so a failed read leaves each one with found false and an empty local list.
    result = QList<PartLocalAttrs>(parts.size());
    // The stored part types, each asked once, with the user columns the attributes name (the
    // first column that a stored attribute name meets in any letter case).
    QStringList names;
    QSet<QString> seenNames;
    QStringList columns;
    QList<QList<qsizetype>> columnOf(parts.size()); // per part and attribute: its column, or -1
    for (qsizetype p = 0; p < parts.size(); ++p) {
        AddOnce(EncodePtypeName(parts[p].Parttype), names, seenNames);
        for (const NameValueRec& attr : parts[p].Attributes) {
            const QString stored = EncodeAttrName(attr.Name);
            qsizetype at = -1;
            for (const QString& column : userColumns) {
                if (!SameAttrName(column, stored))
                    continue;
                // The index refers to columns, which holds just the user columns in use, not to
                // userColumns. If the first attribute meets Height and the next meets Value,
                // Height gets 0 and Value 1, whatever their places in userColumns.
                at = columns.indexOf(column);
                if (at < 0) {
                    at = columns.size();
                    columns << column;
                }
                break;
            }
            // Added for each attribute, even as -1, so that columnOf[p][a] matches
            // parts[p].Attributes[a] in the later passes.
            columnOf[p] << at;
        }
    }
    // The name becomes SQL text only as a column that Parttypes has, quoted; a user column it does
    // not have reads as no value.
    QString select = QStringLiteral("Parttypes.QX_ID");
    QList<bool> readable;
    for (const QString& column : columns) {
        DbError failure;
        const QString found = FindPtypeColumn(column, &failure);
        if (failure.IsSet()) {
            SetDbError(err, failure);
            return false;
        }
        readable << !found.isEmpty();
        // The NULL holds the place of a column that was not found; leaving it out would shift the
        // values of the columns after it.
        select += found.isEmpty() ? QStringLiteral(", NULL") : QStringLiteral(", Parttypes.") + QuoteIdent(found);
    }
    QHash<QString, QVariantList> rowOf; // stored name -> QX_ID and the columns' values
    if (!ReadFirstRowsOfTexts(adoConn(),
                              {QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), select, QString(),
                               QStringLiteral("Parttypes.QX_ID")},
                              names,
                              [&](qsizetype first, qsizetype, const QHash<qsizetype, QVariantList>& found) {
                                  // Row keys count from the start of the chunk. In a chunk that
                                  // starts at 100, key 3 stands for names.at(103).
                                  for (auto row = found.cbegin(); row != found.cend(); ++row)
                                      rowOf.insert(names.at(first + row.key()), *row);
                                  return true;
                              },
                              err))
        return false;

    // The attributes that are no column: each (part type, stored name) asked once, as
    // AttrInQXAttributes asks it.
    QVariantList pairs; // QX_ID, stored name, ...
    QHash<QPair<qint64, QString>, qsizetype> pairAt;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        // The key must be encoded as in the first pass to be found. A part type without a row has
        // no QX_ID to ask about, so its attributes are skipped.
        const auto row = rowOf.constFind(EncodePtypeName(parts[p].Parttype));
        if (row == rowOf.cend())
            continue;
        const qint64 id = row->first().toLongLong();
        for (qsizetype a = 0; a < parts[p].Attributes.size(); ++a) {
            const QPair<qint64, QString> key{id, EncodeAttrName(parts[p].Attributes[a].Name)};
            // The value stored in pairAt is the pair's row number, taken before the insert. The
            // third distinct pair gets 2, and its id and name sit at pairs 4 and 5.
            if (columnOf[p][a] < 0 && !pairAt.contains(key)) {
                pairAt.insert(key, pairAt.size());
                pairs << key.first << key.second;
            }
        }
    }
    QSet<qsizetype> inRows;
    // With no pairs there is nothing to ask, and a VALUES list without rows would not be valid
    // SQL.
    if (!pairs.isEmpty()) {
        RowListStatement read(adoConn());
        // Each pair becomes a row of w with its place in the chunk, and the query returns the
        // places that have a matching attribute row. The CAST gives the id an integer type, as no
        // table column supplies one inside VALUES.
        if (!read.Prepare(QStringLiteral("WITH w (place, id, name) AS (VALUES %1) SELECT w.place FROM w WHERE EXISTS "
                                         "(SELECT 1 FROM QX_Attributes a WHERE a.ID_Parttype = w.id AND ")
                              + SameNameEquals(adoConn(), QStringLiteral("a.AttributeName"), QStringLiteral("w.name"))
                              + QStringLiteral(")"),
                          QStringLiteral("(%1, CAST(%2 AS BIGINT), %3)"), 2, pairs.size() / 2, err)
            || !read.RunAll(pairs, {},
                            [&](qsizetype first, QSqlQuery& q) {
                                while (q.next())
                                    inRows.insert(first + q.value(0).toLongLong());
                                return true;
                            },
                            err))
            return false;
    }

    for (qsizetype p = 0; p < parts.size(); ++p) {
        const auto row = rowOf.constFind(EncodePtypeName(parts[p].Parttype));
        if (row == rowOf.cend())
            continue;
        PartLocalAttrs& part = result[p];
        part.found = true;
        const qint64 id = row->first().toLongLong();
        for (qsizetype a = 0; a < parts[p].Attributes.size(); ++a) {
            const qsizetype column = columnOf[p][a];
            // Index 0 of the row is QX_ID, so column 1 is read at index 2. An unreadable column
            // makes the attribute not local. In the other branch pairAt is sure to hold the key,
            // because the pass above added it under the same conditions.
            if (column >= 0)
                part.local << (readable[column] && IsNoAttrInColumn(row->at(column + 1)));
            else
                part.local << !inRows.contains(pairAt.value({id, EncodeAttrName(parts[p].Attributes[a].Name)}));
        }
    }
    return true;
}

} // namespace korvane
