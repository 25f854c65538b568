#include "database/BackendGrid.h"

#include "database/SqlHelpers.h"

#include <QSqlQuery>

namespace korvane {

bool LoadGridFromBackEnd(ResultGridModel& grid, const QSqlDatabase& db, const QString& sql, const QVariantMap& values,
                         QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    DbError err;
    if (!RunQuery(query, sql, values, &err)) {
        if (error)
            *error = err.description;
        return false;
    }
    return grid.TakeResult(query, sql, values, error);
}

} // namespace korvane
