#include "browser/UrlPaths.h"

#include "database/Backend.h"
#include "database/SqlHelpers.h"

#include <QSqlQuery>

namespace korvane {

QStringList GetUrlPaths()
{
    QStringList paths;
    QSqlQuery query(adoConn());
    if (RunQuery(query, QStringLiteral("SELECT path FROM QX_urlpaths ORDER BY ID")))
        while (query.next())
            paths.append(query.value(0).toString());
    return paths;
}

} // namespace korvane
