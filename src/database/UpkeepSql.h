#pragma once
// Small statement helpers shared by the schema upkeep: running one statement with its failure
// kept for the message, and a savepoint that makes a step land whole or not at all.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantMap>

namespace korvane {

// The number and text of a failed statement, as the upkeep's messages show them.
struct SqlFailure {
    QString number;
    QString description;
    bool failed = false;

    static SqlFailure From(const QSqlError& error);
    // "<number> <description>"
    QString NumberAndText() const;
};

// Runs one statement with the bound values; on failure fills `failure` (when given).
bool ExecUpkeepSql(const QSqlDatabase& db, const QString& sql, SqlFailure* failure = nullptr,
                   const QVariantMap& values = {});

// A named savepoint on the connection: released by Commit(), rolled back when it goes out of
// scope without one. Savepoints nest, so a step may call operations that keep savepoints of
// their own.
class UpkeepSavepoint {
public:
    explicit UpkeepSavepoint(const QSqlDatabase& db);
    ~UpkeepSavepoint();
    UpkeepSavepoint(const UpkeepSavepoint&) = delete;
    UpkeepSavepoint& operator=(const UpkeepSavepoint&) = delete;

    // False when the savepoint could not be opened (its failure is in Failure()).
    bool IsOpen() const { return m_open; }
    bool Commit();
    const SqlFailure& Failure() const { return m_failure; }

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_open = false;
    SqlFailure m_failure;
};

} // namespace korvane
