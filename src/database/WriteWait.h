#pragma once
// A write that must wait for another user's (or another program's) write to the back end waits
// as long as that write takes: after a short quiet while it shows the notice of the service
// bundle (common/WaitNotice.h), saying who writes what, and the user may cancel it; nothing of the
// waiting write is stored then. Without a notice (a program without windows, a test without the
// double, a thread other than the windows'), it waits at most Backend::kBusyTimeoutMs and then
// fails as the engine's wait always did.
//
// The wait comes back to the windows every kWaitSliceMs: on a file SQLite's busy wait is cut to
// that for these tries; on a server the lock is waited for in a savepoint with lock_timeout set
// to it, so the waiter stands in the server's queue for the lock (the server lets no later writer
// pass it) and is seen there by its administrator.

#include "database/SqlHelpers.h"

#include <QSqlDatabase>

#include <functional>

class QSqlDriver;
struct sqlite3;

namespace korvane {

// How long one try waits before the windows get their turn again.
constexpr int kWaitSliceMs = 250;
// How long the windows get between two tries.
constexpr int kWaitTurnMs = 100;

enum class TryResult { Done, Busy, Failed };

// Runs `attempt` until it is done or fails. While it answers Busy (its error filled with what the
// engine said), the notice shows `holder()` (asked again every few seconds). False with the
// attempt's error on failure, the busy error once a wait without a notice has lasted the busy
// time, or the cancel error (CancelledWaitError) when the user cancelled.
bool WaitForTurn(const std::function<TryResult(DbError*)>& attempt, const std::function<QString()>& holder,
                 DbError* err);

// What a wait that the user cancelled answers: `cancelled` and `alreadySaid` (the user knows).
DbError CancelledWaitError();

// True for an SQLite busy result (another connection holds the write lock).
bool IsSqliteBusy(const DbError& error);

// The notice's text while a file back end is written by another program (SQLite does not tell
// which).
QString FileWriterText();

// Cuts SQLite's busy wait of a file connection to kWaitSliceMs for the tries made while it
// lives, and gives it back its busy timeout after. Nothing on a server.
class BusySlice {
public:
    explicit BusySlice(const QSqlDriver* driver);
    ~BusySlice();
    BusySlice(const BusySlice&) = delete;
    BusySlice& operator=(const BusySlice&) = delete;

private:
    sqlite3* m_handle = nullptr;
};

// Runs a statement that writes outside a transaction of ours (autocommit) on the connection of
// `driver` in its turn: on a file politely through SQLite's write lock; on a server in a
// transaction of its own that takes the general lock first (and every library's, for a change of
// a table), as every transaction that names no scope does. `run` runs the statement once.
bool RunWriteInItsTurn(const QSqlDriver* driver, bool changesTables, const std::function<bool(DbError*)>& run,
                       DbError* err);

} // namespace korvane
