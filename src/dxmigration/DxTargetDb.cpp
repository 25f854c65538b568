/*
 * Creates an empty databook file and closes the creating connection at once, leaving only the
 * file.
 */
#include "dxmigration/DxTargetDb.h"

#include "database/Backend.h"

#include <QFileInfo>

namespace korvane {

bool CreateTargetDB(const QString& path, DbError* err)
{
    QSqlDatabase db = CreateBackendFile(path, err);
    if (!db.isOpen())
        return false;
    CloseDBConn(db);
    return true;
}

} // namespace korvane
