#pragma once
// Another user's write on a server back end, run beside a step of ours: on a connection and in a
// thread of its own it begins a transaction and takes the locks of its scope (by default the
// general lock, as every outermost transaction that names no scope does), runs its reads, tells
// the test, waits until another connection waits for one of the locks it holds on this back end
// (at most 4 s, below the 5 s a wait without a notice lasts), runs its writes and commits. A step that reads and then writes, run by the test
// meanwhile, must see the other user's rows.
//
// The thread sends its statements as the server reads them (double-quoted names), on its own
// connection, and touches nothing the test's thread uses.

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <thread>

namespace korvane::test {

class ServerWriterRace {
public:
    // `scope`: what the other user's write changes, whose locks it holds (by default the general
    // lock, as a write that names no scope).
    ServerWriterRace(const QString& address, QStringList reads, QStringList writes, WriteScope scope = WriteScope())
        : m_address(address), m_reads(std::move(reads)), m_writes(std::move(writes)), m_scope(std::move(scope))
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~ServerWriterRace() { Join(); }

    // Waits until the other user holds the writer lock and has read; false when it failed.
    bool WaitUntilItHoldsTheLock()
    {
        m_held.acquire();
        return m_error.isEmpty();
    }
    // Waits for the other user's commit; its error, empty when it committed.
    QString Join()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_db.isValid())
            CloseDBConn(m_db);
        return m_error;
    }

private:
    bool Exec(QSqlQuery& q, const QString& sql)
    {
        if (q.exec(sql))
            return true;
        m_error = sql + QStringLiteral(": ") + q.lastError().text();
        return false;
    }

    void Run()
    {
        // The test's thread waits meanwhile: opening the connection touches what it uses.
        DbError err;
        m_db = OpenBackendFile(m_address, &err);
        bool ok = m_db.isOpen();
        if (!ok)
            m_error = QStringLiteral("no connection: ") + err.description;
        QSqlQuery q(m_db);
        ok = ok && Exec(q, QStringLiteral("BEGIN"));
        DbError lockErr;
        if (ok && !TakeWriteLocks(m_db, m_scope.Locks(), m_scope.What(), &lockErr)) {
            m_error = QStringLiteral("no lock: ") + lockErr.description;
            ok = false;
        }
        for (const QString& read : m_reads)
            ok = ok && Exec(q, read);
        m_held.release();
        if (!ok) {
            q.finish();
            m_db.close();
            return;
        }
        // Another connection waits in the server's queue for one of the locks this one holds: one of
        // this back end's database, on one of these keys (not another test's waiter on the cluster).
        const QString waiter = QStringLiteral(
            "SELECT count(*) FROM pg_locks w JOIN pg_locks m ON m.locktype = 'advisory' AND m.granted "
            "AND m.pid = pg_backend_pid() AND m.database = w.database AND m.classid = w.classid "
            "AND m.objid = w.objid AND m.objsubid = w.objsubid "
            "WHERE w.locktype = 'advisory' AND NOT w.granted AND w.pid <> pg_backend_pid() "
            "AND w.database = (SELECT oid FROM pg_database WHERE datname = current_database())");
        for (int i = 0; i < 400; ++i) {
            if (!Exec(q, waiter) || !q.next())
                return;
            if (q.value(0).toInt() > 0)
                break;
            QThread::msleep(10);
        }
        for (const QString& write : m_writes)
            ok = ok && Exec(q, write);
        if (ok)
            Exec(q, QStringLiteral("COMMIT"));
        else
            q.exec(QStringLiteral("ROLLBACK"));
        q.finish();
        m_db.close();
    }

    QString m_address;
    QStringList m_reads;
    QStringList m_writes;
    WriteScope m_scope;
    QSqlDatabase m_db;
    QString m_error;
    QSemaphore m_held;
    std::thread m_thread;
};

} // namespace korvane::test
