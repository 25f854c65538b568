/*
 * Gives the figures for judging a library file against its part types: the file's size, found
 * through the application's library list, the row count from the back end, and the comparison of
 * the two.
 */
#include "library/manage/LibSizeCheck.h"

#include "common/Files.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "pads/PadsApplications.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

qint64 GetLibFileSize(IPadsApplication& app, const QString& libName, const QString& extension)
{
    const auto libraries = app.Libraries();
    const auto lib = libraries ? libraries->Item(libName) : nullptr;
    if (!lib)
        return 0;
    return GetFileSizeFso(lib->fullName() + extension);
}

qint64 CountLibPtypes(const QString& libName, DbError* err)
{
    QSqlQuery q(adoConn());
    PrepareQuery(q, QStringLiteral("SELECT count(*) AS total_record FROM Parttypes WHERE \"QX_LIBRARY NAME\" = :library"));
    q.bindValue(QStringLiteral(":library"), libName);
    if (!q.exec() || !q.next()) {
        // A library without rows also gives 0, so only err tells a failure apart; success leaves
        // it untouched.
        if (err)
            *err = DbError::From(q.lastError());
        return 0;
    }
    return q.value(0).toLongLong();
}

bool IsLibFileOversized(qint64 size, qint64 partTypeCount)
{
    // 100 part types allow 2 * 150000 + 17000 = 317000 bytes, and only a larger file counts as
    // oversized; size 0 gives false.
    return size - 17000 > 2 * (partTypeCount * 1500);
}

} // namespace korvane
