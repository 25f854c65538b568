#include "database/BackendSize.h"

#include "common/Files.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"

#include <algorithm>

namespace korvane {

namespace {

const QString kCountRows = QStringLiteral("SELECT COUNT(*) FROM (SELECT %2 FROM %1) AS counted");

qint64 CountRowsOf(const QString& table, const QString& keyColumn)
{
    bool found = false;
    const QVariant n =
        QueryScalar(adoConn(), kCountRows.arg(QuoteIdent(table), QuoteIdent(keyColumn)), {}, &found);
    return found ? n.toLongLong() : 0;
}

} // namespace

qint64 CountSizeCheckRows()
{
    return CountRowsOf(QStringLiteral("Parttypes"), QStringLiteral("QX_ID")) +
           CountRowsOf(QStringLiteral("QX_Attributes"), QStringLiteral("ID")) +
           CountRowsOf(QStringLiteral("QX_MG_Parts_table"), QStringLiteral("ID"));
}

qint64 CurrentBackendSize()
{
    if (!IsServerAddress(Backend::strCurDBPath))
        return GetFileSizeIfExists(Backend::strCurDBPath);
    return std::max<qint64>(QueryScalar(adoConn(), QStringLiteral("SELECT pg_database_size(current_database())")).toLongLong(), 0);
}

bool CompactBackend(DbError* err)
{
    return CompactDatabase(adoConn(), err);
}

} // namespace korvane
