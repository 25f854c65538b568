/*
 * Switches foreign-key checks by a statement on the connection, chosen by its engine. The
 * destructor switches them on whatever they were before, and rows added meanwhile are not checked
 * afterwards.
 */
#include "support/ForeignKeyChecks.h"

#include "database/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {

namespace {

void Exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

void SetChecks(const QSqlDatabase& db, bool on)
{
    if (EngineOf(db) == BackendEngine::PostgreSql)
        Exec(db, on ? QStringLiteral("SET session_replication_role = DEFAULT") : QStringLiteral("SET session_replication_role = replica"));
    else
        Exec(db, on ? QStringLiteral("PRAGMA foreign_keys = ON") : QStringLiteral("PRAGMA foreign_keys = OFF"));
}

} // namespace

ForeignKeyChecksOff::ForeignKeyChecksOff(const QSqlDatabase& db)
    : m_db(db)
{
    SetChecks(m_db, false);
}

ForeignKeyChecksOff::~ForeignKeyChecksOff() { SetChecks(m_db, true); }

} // namespace korvane::test
