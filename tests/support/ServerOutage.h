#pragma once
// A server back end that goes away and comes back, for the tests of a lost connection: every
// session on the back end's database is ended (as a server that stops ends them) and the database
// is renamed away, so that connecting to it is refused as by a server that does not answer; End()
// renames it back. The statements go to the test server's administrative database as written.

#include "database/Backend.h"
#include "database/ServerSql.h"
#include "support/TempServerDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {

class ServerOutage {
public:
    explicit ServerOutage(const QString& address)
    {
        ServerAddress parts;
        EXPECT_TRUE(ParseServerAddress(address, parts));
        m_database = parts.database;
        DbError err;
        m_admin = OpenBackendFile(TempServerDatabase::AdminAddress(), &err);
        EXPECT_TRUE(m_admin.isOpen()) << err.description.toStdString();
    }
    ~ServerOutage()
    {
        if (m_away)
            End();
        CloseDBConn(m_admin);
    }
    ServerOutage(const ServerOutage&) = delete;
    ServerOutage& operator=(const ServerOutage&) = delete;

    // Ends every session on the database (as a restart of the server does), waiting for each to go.
    bool EndSessions()
    {
        return Admin(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                    "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                         .arg(m_database));
    }
    // Ends every session and renames the database away: the server is away.
    bool Begin()
    {
        m_away = EndSessions() && Admin(QStringLiteral("ALTER DATABASE %1 RENAME TO %1_away").arg(m_database));
        return m_away;
    }
    // The database is back under its name.
    bool End()
    {
        m_away = !Admin(QStringLiteral("ALTER DATABASE %1_away RENAME TO %1").arg(m_database));
        return !m_away;
    }

private:
    bool Admin(const QString& sql)
    {
        QSqlQuery q(m_admin);
        const bool ok = q.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }

    QSqlDatabase m_admin;
    QString m_database;
    bool m_away = false;
};

} // namespace korvane::test
