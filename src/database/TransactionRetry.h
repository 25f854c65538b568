#pragma once
// Writes that another user's transaction can break. On a server, a transaction that meets a
// serialization failure or a deadlock the server broke (SQLSTATE 40001, 40P01) has ended with
// nothing of it kept; the same work run again usually succeeds. RunTransaction runs the work of
// one transaction and, after such a failure, once more.

#include "database/SqlHelpers.h"

#include <functional>

class QSqlError;

namespace korvane {

// True when `error` is a serialization failure or a deadlock (SQLSTATE 40001 or 40P01).
bool IsConflictError(const QSqlError& error);

// How many serialization or deadlock failures DbError::From has met so far in this process.
quint64 ConflictFailuresSeen();

// Runs `steps` in one transaction on `db` and commits it. `steps` returns false with its error
// when a step fails. When a step or the commit fails by a serialization failure or a deadlock,
// the transaction is rolled back and the steps run once more in a new one; a failure of that
// second run, or any other failure, is returned in `err` as the failing step's error, with the
// transaction rolled back. Inside a caller's transaction the steps run once (as a savepoint):
// the caller's work as a whole is what would have to run again.
bool RunTransaction(const QSqlDatabase& db, const std::function<bool(DbError*)>& steps, DbError* err = nullptr);

} // namespace korvane
