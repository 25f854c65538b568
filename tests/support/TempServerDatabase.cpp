#include "support/TempServerDatabase.h"

#include "database/Backend.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace korvane::test {

namespace {

// Runs one administrative statement on the administrative database (never inside a transaction:
// CREATE/DROP DATABASE refuse one).
bool Admin(const QString& sql, QString* error)
{
    DbError err;
    QSqlDatabase db = OpenBackendFile(TempServerDatabase::AdminAddress(), &err);
    bool ok = db.isOpen();
    if (ok) {
        QSqlQuery q(db);
        ok = q.exec(sql);
        if (!ok)
            err = DbError::From(q.lastError());
    }
    CloseDBConn(db);
    if (!ok && error)
        *error = err.description;
    return ok;
}

} // namespace

QString TempServerDatabase::AdminAddress()
{
    return qEnvironmentVariable("KORVANE_TEST_PG_ADMIN");
}

TempServerDatabase::TempServerDatabase()
{
    const QString admin = AdminAddress();
    if (admin.isEmpty())
        return;
    ServerAddress parts;
    if (!ParseServerAddress(admin, parts, &m_error))
        return;
    static int counter = 0;
    m_name = QStringLiteral("korvane_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    if (!Admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name), &m_error)
        || !Admin(QStringLiteral("CREATE DATABASE %1").arg(m_name), &m_error)) {
        m_name.clear();
        return;
    }
    parts.database = m_name;
    m_address = parts.Text();
}

TempServerDatabase::~TempServerDatabase()
{
    if (m_name.isEmpty())
        return;
    if (ConnectionFilePath(adoConn()) == m_address)
        ReleaseSharedConnection();
    Admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name), nullptr);
}

} // namespace korvane::test
