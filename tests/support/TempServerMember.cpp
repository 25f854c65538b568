/*
 * Creates a login role with limited grants on an owner's database, and removes it again. The
 * constructor opens a connection as the owner and keeps it in m_owner, because the destructor
 * needs it to revoke the grants and drop the role. m_address is set last, so an empty one means
 * some step failed.
 */
#include "support/TempServerMember.h"

#include "database/Backend.h"
#include "database/ServerSql.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace korvane::test {

TempServerMember::TempServerMember(const QString& ownerAddress, MemberGrants grants)
{
    ServerAddress parts;
    if (!ParseServerAddress(ownerAddress, parts, &m_error))
        return;
    DbError err;
    m_owner = OpenBackendFile(ownerAddress, &err);
    if (!m_owner.isOpen()) {
        m_error = err.description;
        return;
    }
    static std::atomic<int> made{0};
    m_role = QStringLiteral("korvane_member_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    // The role gets the password that libpq reads from PGPASSWORD, with quotes doubled for the SQL
    // literal: a'b becomes a''b.
    const QString password = qEnvironmentVariable("PGPASSWORD").replace(QLatin1Char('\''), QLatin1String("''"));
    Admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_role), true);
    const bool browses = grants == MemberGrants::BrowseOnly;
    const QString tables = browses ? QStringLiteral("SELECT") : QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
    // A grant kind other than Member and BrowseOnly may write tables but gets nothing on
    // sequences, and the empty string skips that GRANT below.
    const QString sequences = grants == MemberGrants::Member ? QStringLiteral("USAGE, SELECT, UPDATE")
                              : browses                      ? QStringLiteral("SELECT")
                                                             : QString();
    if (!Admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(m_role, password))
        || !Admin(QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA public TO %2").arg(tables, m_role))
        || (!sequences.isEmpty()
            && !Admin(QStringLiteral("GRANT %1 ON ALL SEQUENCES IN SCHEMA public TO %2").arg(sequences, m_role))))
        return;
    parts.user = m_role;
    m_address = parts.Text();
}

TempServerMember::~TempServerMember()
{
    if (m_owner.isOpen() && !m_role.isEmpty()) {
        // PostgreSQL refuses to drop a role that still holds privileges, so these go first. Roles
        // belong to the whole cluster and would outlive the database.
        Admin(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(m_role), true);
        Admin(QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1").arg(m_role), true);
        Admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_role), true);
    }
    CloseDBConn(m_owner);
}

bool TempServerMember::Admin(const QString& sql, bool mayFail)
{
    QSqlQuery q(m_owner);
    if (q.exec(sql) || mayFail)
        return true;
    m_error = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

} // namespace korvane::test
