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
        // A lost server connection has been told in a box of its own: nothing more to show.
        if (error)
            *error = err.alreadySaid ? QString() : err.description;
        return false;
    }
    return grid.TakeResult(query, sql, values, error);
}

} // namespace korvane
