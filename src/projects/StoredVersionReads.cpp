/*
 * Runs the SELECT statements behind the stored-version reports and copies their rows into plain
 * records. Each reader stands alone: it binds the design ID, steps through the result by column
 * position, and shares only the connection from adoConn() with the others. A statement that fails
 * gives false and passes the error on, while one that finds no rows is a success with an empty
 * result. The list readers clear the caller's list only once their statement has succeeded, so a
 * failure leaves the earlier content in place.
 */
#include "projects/StoredVersionReads.h"

#include "database/Backend.h"
#include "projects/DesignStore.h"

#include <QSqlQuery>

namespace korvane {

// The subquery turns the one ID into its project name and the outer query gathers the rows with
// that name, so the row passed in is among the results. A Null name equals nothing in SQL, not
// even another Null, hence the empty list.
bool ReadProjectVersions(qint32 designId, QList<StoredVersionRec>& versions, DbError* err)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT ID, DesignVersion FROM QX_MG_design_table WHERE DesignProject_name = "
                                 "(SELECT DesignProject_name FROM QX_MG_design_table WHERE ID = :id) ORDER BY ID"),
                  {{QStringLiteral(":id"), designId}}, err))
        return false;
    versions.clear();
    while (q.next()) {
        StoredVersionRec v;
        v.ID = q.value(0).toInt();
        // toString() gives "" for Null and for empty text alike, so the flag is what keeps the two
        // apart.
        v.VersionIsNull = q.value(1).isNull();
        v.Version = q.value(1).toString();
        versions << v;
    }
    return true;
}

bool ReadStoredVersionParts(qint32 designId, bool byRefDes, QList<DesignPartRec>& parts, DbError* err)
{
    QStringList extra;
    // Without the list of further columns the parts are still read, just with no attributes; this
    // failure is not reported through err.
    if (!GetExtraMGPartFields(extra))
        extra.clear();
    // These ten columns hold positions 0 to 9 and the loop below reads them by number. A column
    // added here shifts those numbers and the 10 at which the attributes begin.
    QString sql = QStringLiteral("SELECT ID, RefDes, Parttype, Decal, Xloc, Yloc, Rotation, Layer, SMT, DesignProjectID");
    for (const QString& column : extra)
        sql += QStringLiteral(", ") + QuoteIdent(column);
    sql += QStringLiteral(" FROM QX_MG_parts_table WHERE DesignProjectID = :p ORDER BY ");
    sql += byRefDes ? QStringLiteral("RefDes, ID") : QStringLiteral("ID");
    QSqlQuery q(adoConn());
    if (!RunQuery(q, sql, {{QStringLiteral(":p"), designId}}, err))
        return false;
    parts.clear();
    while (q.next()) {
        DesignPartRec part;
        part.PartID = q.value(0).toInt();
        part.RefDes = q.value(1).toString();
        part.Parttype = q.value(2).toString();
        part.Decal = q.value(3).toString();
        part.Xloc = q.value(4).toDouble();
        part.Yloc = q.value(5).toDouble();
        part.Rotation = q.value(6).toDouble();
        part.Layer = q.value(7).toInt();
        part.SMT = q.value(8).toInt() != 0;
        part.ProjectID = q.value(9).toInt();
        for (qsizetype i = 0; i < extra.size(); ++i) {
            NameValueRec attribute;
            attribute.Name = extra[i];
            // With two further columns, extra[0] is read from position 10 and extra[1] from
            // position 11, in the order they were appended to the statement.
            attribute.Value = q.value(int(10 + i)).toString();
            part.Attributes << attribute;
        }
        part.AttrCount = part.Attributes.size();
        part.SourceKind = 3;
        parts << part;
    }
    return true;
}

bool ReadStoredVersionVariants(qint32 designId, QList<VariantRec>& variants, DbError* err)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT AVname, avRev, \"Order\" FROM QX_MG_AVnames WHERE projID = :p "
                                 "ORDER BY \"Order\", avID"),
                  {{QStringLiteral(":p"), designId}}, err))
        return false;
    variants.clear();
    while (q.next()) {
        VariantRec v;
        v.Name = q.value(0).toString();
        v.Rev = q.value(1).toString();
        v.Order = q.value(2).toInt();
        variants << v;
    }
    return true;
}

bool CountStoredVersionParts(qint32 designId, int& count, DbError* err)
{
    // The scalar alone cannot tell a failure from a count, and err may be null, so the error is
    // caught locally and then handed on. On failure count keeps its old value.
    DbError local;
    const QVariant n = QueryScalar(adoConn(),
                                   QStringLiteral("SELECT COUNT(*) FROM QX_MG_parts_table WHERE DesignProjectID = :p"),
                                   {{QStringLiteral(":p"), designId}}, nullptr, &local);
    if (local.IsSet()) {
        SetDbError(err, local);
        return false;
    }
    count = n.toInt();
    return true;
}

// Works in two steps: the name is resolved to one avID, then that variant's rows are read. Both
// outputs are reset first, so no return leaves rows of an earlier variant. If the second statement
// fails variantFound is already true, so the return value must be checked before it.
bool ReadVariantDeviations(qint32 designId, const QString& variantName, bool& variantFound,
                           QHash<qint32, StoredDeviationRec>& rows, DbError* err)
{
    rows.clear();
    variantFound = false;
    bool found = false;
    DbError local;
    const QVariant avID = QueryScalar(adoConn(),
                                      QStringLiteral("SELECT avID FROM QX_MG_AVnames WHERE AVname = :name AND "
                                                     "projID = :p ORDER BY avID LIMIT 1"),
                                      {{QStringLiteral(":name"), variantName}, {QStringLiteral(":p"), designId}},
                                      &found, &local);
    if (local.IsSet()) {
        SetDbError(err, local);
        return false;
    }
    if (!found || avID.isNull())
        return true;
    variantFound = true;
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT PartId, Installed, Substitute FROM QX_MG_AV_tbl WHERE avnID = :av "
                                 "ORDER BY rowid"),
                  {{QStringLiteral(":av"), avID}}, err))
        return false;
    while (q.next()) {
        const qint32 partId = q.value(0).toInt();
        // QHash::insert would replace an earlier entry, so later rows of a part are skipped: for
        // part 7 stored first as installed and then as not installed, the installed row stays.
        if (rows.contains(partId))
            continue;
        StoredDeviationRec row;
        row.Installed = q.value(1).toInt() != 0;
        row.Substitute = q.value(2).toString();
        rows.insert(partId, row);
    }
    return true;
}

bool ReadVersionLogRows(qint32 designId, QList<StoredLogRec>& rows, DbError* err)
{
    QSqlQuery q(adoConn());
    // Ordering is by ID and not by the Date text, so a Null or unusual date does not move a row.
    if (!RunQuery(q,
                  QStringLiteral("SELECT \"Date\", log, who FROM QX_MG_Project_log_table WHERE ProjectID = :p AND "
                                 "status = :status ORDER BY ID"),
                  {{QStringLiteral(":p"), designId}, {QStringLiteral(":status"), QStringLiteral("4")}}, err))
        return false;
    rows.clear();
    while (q.next()) {
        StoredLogRec row;
        row.Date = q.value(0).toString();
        row.Log = q.value(1).toString();
        row.Who = q.value(2).toString();
        rows << row;
    }
    return true;
}

} // namespace korvane
