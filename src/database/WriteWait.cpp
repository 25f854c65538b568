#include "database/WriteWait.h"

#include "common/CommandEnd.h"
#include "common/MessageBox.h"
#include "common/WaitNotice.h"
#include "database/Backend.h"
#include "database/ConnectionState.h"
#include "database/ServerResult.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

namespace korvane {

namespace {

// How often the notice asks again who holds what it waits for.
constexpr int kHolderAgainMs = 3000;

// The notice is shown on the windows' thread only; another thread's wait is quiet and bounded.
IWaitNotice* NoticeHere()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    return WaitNotice();
}

} // namespace

DbError CancelledWaitError()
{
    DbError e = DbError::Refused(QStringLiteral("The command was cancelled while it waited for another user's write to the "
                                                "back end; what it was about to write is not stored."));
    e.cancelled = true;
    e.alreadySaid = true;
    return e;
}

bool IsSqliteBusy(const DbError& error)
{
    return (error.number & 0xff) == SQLITE_BUSY;
}

QString FileWriterText()
{
    return QStringLiteral("Another program is writing to the back end. This command goes on as soon as that is done; "
                          "Cancel stops it, and what it was about to write is not stored.");
}

TurnWait::TurnWait()
{
    m_waited.start();
}

TurnWait::~TurnWait()
{
    if (m_shown)
        m_shown->Done();
}

namespace {
// The depth of the command whose wait the user cancelled; -1 for none.
int g_cancelledDepth = -1;
} // namespace

bool WaitCancelledInThisCommand()
{
    return g_cancelledDepth >= 0 && CommandDepth() <= g_cancelledDepth;
}

bool TurnWait::ShowsNotice()
{
    return NoticeHere() != nullptr;
}

bool TurnWait::GoOn(const QString& text, const DbError& busy, DbError* err)
{
    IWaitNotice* notice = NoticeHere();
    if (!notice) {
        if (m_waited.elapsed() < Backend::kBusyTimeoutMs)
            return true;   // the try itself waited its slice (SQLite's busy wait, the server's answer)
        SetDbError(err, busy);
        return false;
    }
    m_shown = notice;
    if (!notice->Waiting(text, kWaitTurnMs))
        return true;
    // The user knows: the callers' error boxes that would tell it again are not shown.
    const DbError cancelled = CancelledWaitError();
    FailureToldForThisCommand(cancelled.description);
    if (g_cancelledDepth < 0) {
        g_cancelledDepth = CommandDepth();
        AtEndOfCommand([] { g_cancelledDepth = -1; });
    }
    SetDbError(err, cancelled);
    return false;
}

bool WaitForTurn(const std::function<TryResult(DbError*)>& attempt, const std::function<QString()>& holder, DbError* err)
{
    TurnWait turn;
    QString text;
    QElapsedTimer sinceHolder;
    for (;;) {
        DbError e;
        const TryResult r = attempt(&e);
        if (r == TryResult::Done)
            return true;
        if (r == TryResult::Failed) {
            SetDbError(err, e);
            return false;
        }
        if (NoticeHere() && (text.isEmpty() || sinceHolder.elapsed() >= kHolderAgainMs)) {
            text = holder();
            sinceHolder.start();
        }
        if (!turn.GoOn(text, e, err))
            return false;
    }
}

WaitingConnection::WaitingConnection(const QSqlDriver* driver) : m_driver(driver)
{
    if (m_driver) {
        bool& waiting = StateOf(m_driver).waiting;
        m_was = waiting;
        waiting = true;
    }
}

WaitingConnection::~WaitingConnection()
{
    if (m_driver)
        StateOf(m_driver).waiting = m_was;
}

bool RefusedWhileWaiting(const QSqlDriver* driver, DbError* err)
{
    if (!driver || !StateOf(driver).waiting)
        return false;
    SetDbError(err, DbError::Refused(QStringLiteral("This connection to the back end is waiting for another user's write; "
                                                    "nothing else can be sent on it until that wait has ended.")));
    return true;
}

bool RunAsWritten(QSqlQuery& q, const QString& sql, const QVariantMap& values, DbError* err)
{
    if (RefusedWhileWaiting(q.driver(), err))
        return false;
    if (!values.isEmpty())
        SendWithValuesInOneTrip(q);
    bool ran = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ran && !values.isEmpty()) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(it.key(), it.value());
        ran = q.exec();
    }
    if (!ran)
        SetDbError(err, DbError::From(q.lastError()));
    return ran;
}

BusySlice::BusySlice(const QSqlDriver* driver)
{
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3* const*>(handle.data());
    if (m_handle)
        sqlite3_busy_timeout(m_handle, kWaitSliceMs);
}

BusySlice::~BusySlice()
{
    if (m_handle)
        sqlite3_busy_timeout(m_handle, Backend::kBusyTimeoutMs);
}

bool RunWriteInItsTurn(const QSqlDriver* driver, const WriteScope& scope, const std::function<bool(DbError*)>& run,
                       DbError* err)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL) {
        const BusySlice slice(driver);
        return WaitForTurn(
            [&](DbError* e) {
                if (run(e))
                    return TryResult::Done;
                return IsSqliteBusy(*e) ? TryResult::Busy : TryResult::Failed;
            },
            [] { return FileWriterText(); }, err);
    }
    const QSqlDatabase db = ConnectionOf(driver);
    if (!db.isValid())
        return run(err);
    // A write that would wait for this program's own open transaction on another connection
    // belongs to the command that holds it: it goes on at once, as it always did, but in a
    // transaction of its own all the same, which holds file text to the back end's code page.
    const LocksHeldByThisProgram heldHere(db, HeldByAnotherConnectionOfThisProgram(db, scope.Locks()));
    SqlTransaction tx(db, scope);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    return run(err) && tx.CommitAfterSuccess(err);
}

} // namespace korvane
