/*
 * Reads and edits the folder rows of QX_urlpaths with single statements on the shared connection.
 * Nothing is kept between calls, so each one works on the table as it stands.
 */
#include "browser/UrlPaths.h"

#include "database/Backend.h"

#include <QSqlQuery>

namespace korvane {

namespace {
const QString kPath = QStringLiteral(":path");
const QString kSelectUrlPaths = QStringLiteral("SELECT path FROM QX_urlpaths ORDER BY ID");
const QString kFindUrlPath = QStringLiteral("SELECT ID FROM QX_urlpaths WHERE path = :path");
const QString kInsertUrlPath = QStringLiteral("INSERT INTO QX_urlpaths (path, Selected) VALUES (:path, 1)");
// The inner SELECT narrows the delete to the lowest ID, so with rows 3 and 8 holding the same
// path, row 3 goes and row 8 stays.
const QString kDeleteUrlPath = QStringLiteral(
    "DELETE FROM QX_urlpaths WHERE ID = (SELECT ID FROM QX_urlpaths WHERE path = :path ORDER BY ID LIMIT 1)");
} // namespace

QStringList GetUrlPaths(DbError* err)
{
    QStringList paths;
    QSqlQuery query(adoConn());
    if (RunQuery(query, kSelectUrlPaths, {}, err))
        while (query.next())
            paths.append(query.value(0).toString());
    return paths;
}

bool AddUrlPath(const QString& folder, DbError* err)
{
    DbError found;
    bool listed = false;
    QueryScalar(adoConn(), kFindUrlPath, {{kPath, folder}}, &listed, &found);
    // A failed lookup can leave listed at false, which would read as "not there" and lead to an
    // insert.
    if (found.IsSet()) {
        SetDbError(err, found);
        return false;
    }
    return listed || RunStatement(adoConn(), kInsertUrlPath, {{kPath, folder}}, err);
}

bool DeleteUrlPath(const QString& folder, DbError* err)
{
    return RunStatement(adoConn(), kDeleteUrlPath, {{kPath, folder}}, err);
}

} // namespace korvane
