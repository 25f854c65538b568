#include "conversions/remap/RemapQueries.h"

#include "database/Backend.h"
#include "database/RecordsetHelpers.h"

#include <QSqlQuery>

namespace korvane {

bool IsRemapIndexColumn(const QString& name)
{
    return !name.isEmpty() && IsFieldInTable(QStringLiteral("Parttypes"), name);
}

bool FindPtypeByIndexValue(const QString& indexColumn, const QString& value, QString& parttype, bool& found, DbError* err)
{
    found = false;
    parttype.clear();
    if (!IsRemapIndexColumn(indexColumn)) {
        SetDbError(err, DbError::Refused(QStringLiteral("No column '%1' in Parttypes.").arg(indexColumn)));
        return false;
    }
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE ") + QuoteIdent(indexColumn)
                      + QStringLiteral(" = :v ORDER BY QX_ID LIMIT 1"),
                  {{QStringLiteral(":v"), value}}, err))
        return false;
    if (q.next()) {
        found = true;
        parttype = q.value(0).toString();
    }
    return true;
}

} // namespace korvane
