/*
 * Both queries use the same condition, so the count and the rows agree on what qualifies. Null
 * item codes drop out without a test of their own, because in SQL a comparison with Null is not
 * true.
 */
#include "aton/workflows/AtonLibraryRequestsDb.h"

#include "database/Backend.h"

#include <QSqlQuery>
#include <QVariant>

namespace korvane {

qint32 CountRequestListPtypes(DbError* err)
{
    bool found = false;
    const QVariant n = QueryScalar(adoConn(), QStringLiteral("SELECT count(QX_ID) FROM Parttypes WHERE item_code <> :none"),
                                   {{QStringLiteral(":none"), kNoItemCode}}, &found, err);
    if (!found)
        return -1;
    return n.toInt();
}

bool ReadRequestListPtypes(qint64 afterQxId, QList<RequestListPtype>& rows, DbError* err, qint32 codesWanted)
{
    rows.clear();
    QSqlQuery q(adoConn());
    q.setForwardOnly(true);
    if (!RunQuery(q,
                  QStringLiteral("SELECT item_code, item_ver, QX_ID FROM Parttypes WHERE item_code <> :none AND QX_ID > :last "
                                 "ORDER BY QX_ID"),
                  {{QStringLiteral(":none"), kNoItemCode}, {QStringLiteral(":last"), afterQxId}}, err))
        return false;
    qint32 codes = 0;
    // Rows without a code are returned but not counted. With codesWanted = 2 and coded rows, codes
    // goes 1, 2, then 3 on the extra row, which ends the loop; a negative value reads to the end.
    while ((codesWanted < 0 || codes <= codesWanted) && q.next()) {
        RequestListPtype row;
        row.ItemCode = q.value(0).toString();
        row.ItemVerNull = q.value(1).isNull();
        row.ItemVer = q.value(1).toString();
        row.QxId = q.value(2).toLongLong();
        rows.append(row);
        if (codes == codesWanted || !row.ItemCode.isEmpty())
            ++codes; // the row after the last wanted one ends the read too
    }
    return true;
}

} // namespace korvane
