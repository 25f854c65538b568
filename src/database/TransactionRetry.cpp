#include "database/TransactionRetry.h"

#include <QSqlError>

#include <atomic>

namespace korvane {

namespace {

std::atomic<quint64>& Conflicts()
{
    static std::atomic<quint64> count{0};
    return count;
}

// One run of the steps in a transaction of its own (or a savepoint of the caller's).
bool RunOnce(const QSqlDatabase& db, const std::function<bool(DbError*)>& steps, DbError* err)
{
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    DbError stepError;
    if (!steps(&stepError)) {
        if (!stepError.IsSet())
            stepError = DbError::Refused(QStringLiteral("A step of the transaction failed."));
        SetDbError(err, stepError);
        return false;   // tx rolls back as it goes
    }
    return tx.Commit(err);
}

} // namespace

bool IsConflictError(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    return state == QLatin1String("40001") || state == QLatin1String("40P01");
}

quint64 ConflictFailuresSeen()
{
    return Conflicts().load();
}

// Called by DbError::From for every error it turns into a DbError.
void CountConflict(const QSqlError& error)
{
    if (IsConflictError(error))
        ++Conflicts();
}

bool RunTransaction(const QSqlDatabase& db, const std::function<bool(DbError*)>& steps, DbError* err)
{
    const bool outermost = !SqlTransaction::InTransaction(db);
    const quint64 before = ConflictFailuresSeen();
    DbError first;
    if (RunOnce(db, steps, &first))
        return true;
    // Only a conflict met by this run, and only when the whole transaction was ours, is worth
    // running again: the server has already thrown the run's work away.
    if (!outermost || ConflictFailuresSeen() == before) {
        SetDbError(err, first);
        return false;
    }
    return RunOnce(db, steps, err);
}

} // namespace korvane
