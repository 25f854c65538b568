#include "verify/VerifyLookups.h"

#include "common/Sorting.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/SqlDialect.h"
#include "library/formats/PtypeRecords.h"
#include "verify/engine/LibCompareRecs.h"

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

QStringList FindMissingPtypes(const QList<DesignPartRec>& parts, DbError* err)
{
    QStringList missing;
    QSet<QString> missingSet; // what `missing` holds, for the look-ups
    for (const DesignPartRec& part : parts) {
        if (missingSet.contains(part.Parttype))
            continue;
        DbError failure;
        const bool stored = IsPtypeStored(part.Parttype, &failure);
        if (failure.IsSet()) {
            SetDbError(err, failure);
            return {};
        }
        if (!stored) {
            missing.append(part.Parttype);
            missingSet.insert(part.Parttype);
        }
    }
    SortIfAny(missing);
    return missing;
}

QStringList FindMissingPcbDecals(const QList<DesignPartRec>& parts, DbError* err)
{
    QStringList missing;
    QSet<QString> missingSet; // what `missing` holds, for the look-ups
    for (const DesignPartRec& part : parts) {
        if (part.Decal.isEmpty() || missingSet.contains(part.Decal))
            continue;
        bool found = false;
        if (!HasRow(QStringLiteral("SELECT QX_DECAL FROM Decals WHERE QX_DECAL = :decal LIMIT 1"),
                    {{QStringLiteral(":decal"), part.Decal}}, found, err))
            return {};
        if (!found) {
            missing.append(part.Decal);
            missingSet.insert(part.Decal);
        }
    }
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
        for (const QString& decal : part.GateDecals.split(QLatin1Char(':')))
            if (!seen.contains(decal)) {
                seen.insert(decal);
                distinct.append(decal);
            }
    }
    QStringList missing;
    for (const QString& decal : distinct) {
        bool found = false;
        if (!HasRow(QStringLiteral("SELECT ID FROM QX_Parttypes_Gates WHERE GateLine = :decal LIMIT 1"),
                    {{QStringLiteral(":decal"), decal}}, found, err))
            return {};
        if (!found)
            missing.append(decal);
    }
    SortIfAny(missing);
    return missing;
}

QList<MissingSubstituteRec> FindMissingSubstitutes(const QList<DesignPartRec>& parts, DbError* err)
{
    QList<MissingSubstituteRec> missing;
    QSet<QString> names;
    for (const DesignPartRec& part : parts) {
        if (part.VariantCount < 1)
            continue;
        for (const PartVariantEntry& entry : part.Variants) {
            if (entry.Substitute.isEmpty() || names.contains(entry.Substitute))
                continue;
            DbError failure;
            const bool stored = IsPtypeStored(entry.Substitute, &failure);
            if (failure.IsSet()) {
                SetDbError(err, failure);
                return missing;
            }
            if (!stored) {
                names.insert(entry.Substitute);
                missing.append({part.RefDes, entry.Substitute});
            }
        }
    }
    return missing;
}

QStringList MergeMissingPtypeLists(const QStringList& missingPtypes, const QList<MissingSubstituteRec>& substitutes)
{
    QStringList merged = missingPtypes;
    for (const MissingSubstituteRec& s : substitutes)
        merged.append(s.RefDes + QLatin1Char(':') + s.Substitute);
    return merged;
}

bool AttrInQXAttributes(qint64 ptypeId, const QString& storedName, DbError* err)
{
    bool found = false;
    HasRow(QStringLiteral("SELECT ID FROM QX_Attributes WHERE ID_Parttype = :id AND %1 LIMIT 1")
               .arg(CaseBlindEquals(adoConn(), QStringLiteral("AttributeName"), QStringLiteral(":name"))),
           {{QStringLiteral(":id"), ptypeId}, {QStringLiteral(":name"), storedName}}, found, err);
    return found;
}

bool IsLocalDesignAttr(const QString& ptypeName, qint64 ptypeId, const QString& attrName,
                       const QStringList& userColumns, bool& local, DbError* err)
{
    const QString stored = EncodeAttrName(attrName);
    for (const QString& column : userColumns) {
        if (column.compare(stored, Qt::CaseInsensitive) != 0)
            continue;
        QVariant value;
        DbError failure;
        const bool read = ReadPtypeColumnValue(ptypeName, column, value, &failure);
        if (failure.IsSet()) {
            SetDbError(err, failure);
            return false;
        }
        // "---" and Null both say that the library part type has no such attribute.
        local = read && IsNoAttrInColumn(value);
        return true;
    }
    DbError failure;
    const bool inRows = AttrInQXAttributes(ptypeId, stored, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return false;
    }
    local = !inRows;
    return true;
}

} // namespace korvane
