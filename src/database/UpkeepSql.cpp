/*
 * Runs the upkeep's SQL and turns a driver error into a number and a text. ExecUpkeepSql handles
 * one statement. UpkeepSavepoint brackets several on the same connection, and their work stays
 * only if Commit succeeds before the object is destroyed.
 */
#include "database/UpkeepSql.h"

#include <QSqlQuery>

#include <atomic>

namespace korvane {

SqlFailure SqlFailure::From(const QSqlError& error)
{
    SqlFailure f;
    f.failed = error.isValid() && error.type() != QSqlError::NoError;
    f.number = error.nativeErrorCode();
    // Without a native code the number is "0", so NumberAndText never starts with a blank.
    if (f.number.isEmpty())
        f.number = QStringLiteral("0");
    f.description = error.databaseText();
    if (f.description.isEmpty())
        f.description = error.driverText();
    return f;
}

QString SqlFailure::NumberAndText() const
{
    return number + QLatin1Char(' ') + description;
}

bool ExecUpkeepSql(const QSqlDatabase& db, const QString& sql, SqlFailure* failure, const QVariantMap& values)
{
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    if (ok) {
        // Keys come without the colon: "id" binds to ":id".
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        ok = q.exec();
    }
    if (!ok && failure)
        *failure = SqlFailure::From(q.lastError());
    return ok;
}

UpkeepSavepoint::UpkeepSavepoint(const QSqlDatabase& db)
    : m_db(db)
{
    static std::atomic<int> counter{0};
    // Numbered per process (upkeep_1, upkeep_2), so nested savepoints get different names.
    m_name = QStringLiteral("upkeep_%1").arg(++counter);
    QSqlQuery q(m_db);
    m_open = q.exec(QStringLiteral("SAVEPOINT ") + m_name);
    if (!m_open)
        m_failure = SqlFailure::From(q.lastError());
}

UpkeepSavepoint::~UpkeepSavepoint()
{
    if (!m_open)
        return;
    QSqlQuery q(m_db);
    // ROLLBACK TO undoes the work but leaves the savepoint open, hence the RELEASE after it.
    q.exec(QStringLiteral("ROLLBACK TO ") + m_name);
    q.exec(QStringLiteral("RELEASE ") + m_name);
}

bool UpkeepSavepoint::Commit()
{
    if (!m_open)
        return false;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("RELEASE ") + m_name)) {
        // m_open stays true, so the destructor still rolls back.
        m_failure = SqlFailure::From(q.lastError());
        return false;
    }
    m_open = false;
    return true;
}

} // namespace korvane
