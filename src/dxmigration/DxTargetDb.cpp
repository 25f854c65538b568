#include "dxmigration/DxTargetDb.h"

#include "database/Backend.h"

#include <QFileInfo>

namespace korvane {

bool IsSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool CreateTargetDB(const QString& path, DbError* err)
{
    QSqlDatabase db = CreateBackendFile(path, err);
    if (!db.isOpen())
        return false;
    CloseDBConn(db);
    return true;
}

} // namespace korvane
