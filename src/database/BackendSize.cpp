#include "database/BackendSize.h"

#include "database/Backend.h"

namespace korvane {

namespace {

const QString kCountRows = QStringLiteral("SELECT COUNT(*) FROM (SELECT %2 FROM %1)");
const QString kVacuum = QStringLiteral("VACUUM");
const QString kFoldLog = QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)");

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

bool CompactBackend(DbError* err)
{
    return RunStatement(adoConn(), kVacuum, {}, err) && RunStatement(adoConn(), kFoldLog, {}, err);
}

} // namespace korvane
