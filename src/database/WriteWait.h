#pragma once
// A write that must wait for another user's (or another program's) write to the back end waits
// as long as that write takes: from its first turn on it shows the notice of the service bundle
// (common/WaitNotice.h), saying who writes what, and the user may cancel it; nothing of the
// waiting write is stored then. Without a notice (a program without windows, a test without the
// double, a thread other than the windows'), it waits at most Backend::kBusyTimeoutMs and then
// fails as the engine's wait always did.
//
// The wait comes back to the windows every kWaitSliceMs: on a file SQLite's busy wait is cut to
// that for these tries; on a server the lock's request stands in the server's queue the whole
// time (sent without waiting for its answer, WriteLocks.cpp), so no later writer passes it, the
// server's deadlock check sees the waiter, and nothing is written to the server's log while it
// waits.
//
// While a connection waits for its turn nothing else runs on it: a statement sent on it meanwhile
// (from a timer of the windows the notice leaves to the user) is refused (WaitingRefusal).

#include "database/SqlHelpers.h"

#include <QElapsedTimer>
#include <QSqlDatabase>

#include <functional>

class QSqlDriver;
struct sqlite3;

namespace korvane {

class IWaitNotice;
class WriteScope;

// How long one try waits before the windows get their turn again.
constexpr int kWaitSliceMs = 250;
// How long the windows get between two tries.
constexpr int kWaitTurnMs = 100;

enum class TryResult { Done, Busy, Failed };

// One wait for a turn, over as many tries as it takes: the notice (shown from the first turn on,
// gone with the object) or, without one, the busy time counted from the first try.
class TurnWait {
public:
    TurnWait();
    ~TurnWait();
    TurnWait(const TurnWait&) = delete;
    TurnWait& operator=(const TurnWait&) = delete;

    // After a try that found what it needs held by another: the windows' turn, the notice showing
    // `text`. False when the wait ends here: the user cancelled (`err` the cancel error,
    // CancelledWaitError) or, without a notice, the busy time is over (`err` = `busy`).
    bool GoOn(const QString& text, const DbError& busy, DbError* err);
    // True when a wait here shows the notice (a notice is there, on the windows' thread): only
    // then is its text worth asking the server for.
    static bool ShowsNotice();
    // True once this wait has shown its notice (from then on a click on Cancel may come).
    bool NoticeShown() const { return m_shown != nullptr; }

private:
    QElapsedTimer m_waited;
    IWaitNotice* m_shown = nullptr;
};

// Runs `attempt` until it is done or fails. While it answers Busy (its error filled with what the
// engine said), the notice shows `holder()` (asked again every few seconds). False with the
// attempt's error on failure, the busy error once a wait without a notice has lasted the busy
// time, or the cancel error (CancelledWaitError) when the user cancelled.
bool WaitForTurn(const std::function<TryResult(DbError*)>& attempt, const std::function<QString()>& holder,
                 DbError* err);

// Marks the connection of `driver` as waiting for its turn while it lives (ConnectionState::waiting).
class WaitingConnection {
public:
    explicit WaitingConnection(const QSqlDriver* driver);
    ~WaitingConnection();
    WaitingConnection(const WaitingConnection&) = delete;
    WaitingConnection& operator=(const WaitingConnection&) = delete;

private:
    const QSqlDriver* m_driver;
    bool m_was = false;
};

// True while the connection of `driver` waits for its turn; then `err` gets the refusal of
// anything else sent on it.
bool RefusedWhileWaiting(const QSqlDriver* driver, DbError* err);

// Runs a statement sent to the engine as written, past the statement layer's forms (a lookup of
// the catalogue in the catalogue's own names, a session's setting): refused as every statement is
// while the connection waits for its turn (RefusedWhileWaiting: a timer's lookup would otherwise
// wait, the windows frozen, until the other user's write is done), else prepared with the named
// values bound and run. False with `err` on refusal or failure.
bool RunAsWritten(QSqlQuery& q, const QString& sql, const QVariantMap& values = {}, DbError* err = nullptr);

// What a wait that the user cancelled answers: `cancelled` and `alreadySaid` (the user knows).
DbError CancelledWaitError();

// True once the user has cancelled a wait of the command that is running, until it ends (a command
// started inside the notice's event loops does not count): a caller whose failure box is in its own
// words and does not quote the back end's error ("Failed to save table.") shows none then.
bool WaitCancelledInThisCommand();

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
// `driver` in its turn, in a transaction of its own under `scope` (the scope of what it writes,
// WriteScopeCheck.h): on a file politely through SQLite's write lock, on a server under the
// scope's locks. `run` runs the statement once.
bool RunWriteInItsTurn(const QSqlDriver* driver, const WriteScope& scope, const std::function<bool(DbError*)>& run,
                       DbError* err);

} // namespace korvane
