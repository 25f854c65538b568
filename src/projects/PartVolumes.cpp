#include "projects/PartVolumes.h"

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "projects/ProjectQueries.h"

#include <QSqlQuery>

namespace korvane {

QString UpdatePartVols2()
{
    const QString function = QStringLiteral("UpdatePartVols2");
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return FunctionErrorText(tx.Error(), function);
    DbError err;
    QueryTable volumes;
    if (!ReadQueryTable(adoConn(), QStringLiteral("SELECT Parttype, SumOfQty FROM qryQtyProj"), {}, volumes, &err))
        return FunctionErrorText(err, function);
    int count = 0;
    for (const QVariantList& row : volumes.rows) {
        const QVariantMap values = {{QStringLiteral(":type"), row.value(0).toString()},
                                    {QStringLiteral(":qty"), row.value(1).toLongLong()}};
        bool found = false;
        QueryScalar(adoConn(), QStringLiteral("SELECT 1 FROM tblPartQtys WHERE pTyp = :type LIMIT 1"),
                    {{QStringLiteral(":type"), row.value(0).toString()}}, &found, &err);
        if (err.IsSet())
            return FunctionErrorText(err, function);
        const QString sql = found ? QStringLiteral("UPDATE tblPartQtys SET Qty = :qty WHERE pTyp = :type")
                                  : QStringLiteral("INSERT INTO tblPartQtys (Qty, pTyp) VALUES (:qty, :type)");
        if (!RunStatement(adoConn(), sql, values, &err))
            return FunctionErrorText(err, function);
        ++count;
    }
    if (!tx.Commit(&err))
        return FunctionErrorText(err, function);
    return QString::number(count) + QStringLiteral(" part quantities updated.");
}

} // namespace korvane
