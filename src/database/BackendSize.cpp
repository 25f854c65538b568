/*
 * Measures the current back end, as rows of three tables and as bytes, and compacts it with
 * VACUUM. Everything but the size of a file is read over the shared connection. CompactBackend has
 * two roads: a file goes whole to CompactDatabase, while on PostgreSQL ReadCompactionRights first
 * sorts the tables of the current schema by the login's rights, and the permitted ones are
 * vacuumed by name.
 */
#include "database/BackendSize.h"

#include "common/Files.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/WriteWait.h"

#include <QSqlError>
#include <QSqlQuery>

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

bool ReadCompactionRights(CompactionRights& rights, DbError* err)
{
    rights = CompactionRights();
    const QSqlDatabase db = adoConn();
    // Sent as written: the catalogue's own names, no value from outside.
    QSqlQuery q(db);
    if (!RunAsWritten(q, QStringLiteral(
            "SELECT c.relname, pg_get_userbyid(c.relowner), pg_has_role(c.relowner, 'USAGE') OR pg_has_role((SELECT "
            "datdba FROM pg_database WHERE datname = current_database()), 'USAGE'), current_user FROM pg_class c "
            "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
            "AND c.relkind IN ('r', 'p', 'm') ORDER BY lower(c.relname)"), {}, err))
        return false;
    while (q.next()) {
        // Every row repeats the login, so with no table in the schema it stays empty.
        rights.login = q.value(3).toString();
        if (q.value(2).toBool()) {
            rights.mayCompact << q.value(0).toString();
            continue;
        }
        rights.others << q.value(0).toString();
        // A role that owns several such tables is named once.
        if (!rights.owners.contains(q.value(1).toString()))
            rights.owners << q.value(1).toString();
    }
    return true;
}

bool CompactBackend(DbError* err, QStringList* notCompacted)
{
    if (notCompacted)
        notCompacted->clear();
    const QSqlDatabase db = adoConn();
    if (EngineOf(db) != BackendEngine::PostgreSql)
        return CompactDatabase(db, err);
    // A VACUUM of the whole database would pass over every table the login does not own with a
    // warning of the server's alone, and report success.
    CompactionRights rights;
    if (!ReadCompactionRights(rights, err))
        return false;
    // Filled before the VACUUM runs, so the caller has the list even when the VACUUM then fails.
    if (notCompacted)
        *notCompacted = rights.others;
    QStringList names;
    for (const QString& table : rights.mayCompact)
        names << QuoteIdent(table);
    // With no permitted table the answer is true and nothing is sent: the joined text would be a
    // bare VACUUM, which means the whole database. PostgreSQL refuses VACUUM inside a transaction
    // block, so none may be open on the connection.
    return names.isEmpty() || RunStatement(db, QStringLiteral("VACUUM ") + names.join(QStringLiteral(", ")), {}, err);
}

} // namespace korvane
