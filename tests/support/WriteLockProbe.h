#pragma once
// Whether the back end is free for another user to write: what a box must never keep from him.
// A second connection on the same file with a busy timeout of 0 tries to take the write lock
// (BEGIN IMMEDIATE) and gives it back at once (ROLLBACK); on a server back end, the server's list
// of sessions must show no other with a transaction open. WriteLockProbeBox runs that test
// whenever a box is shown and passes the box on to the service it replaced.

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QString>

#include <gtest/gtest.h>

namespace korvane::test {

// On a server back end, true when no other client session on its database has a transaction open
// (a write of another user would wait for the rows it holds); `why` names the sessions otherwise.
// The server's own workers (autovacuum analysing a fresh database) hold transactions too and are
// no user's.
inline bool ServerBackEndFreeForWriting(const QString& address, QString* why)
{
    DbError err;
    QSqlDatabase db = OpenBackendFile(address, &err);
    bool free = false;
    if (!db.isOpen()) {
        if (why)
            *why = err.description;
    } else {
        QSqlQuery q(db);
        // Each open transaction with what its session is doing, so that a failure says which.
        const bool read = q.exec(QStringLiteral(
            "SELECT pid, state, coalesce(application_name, ''), left(coalesce(query, ''), 200) FROM pg_stat_activity "
            "WHERE datname = current_database() AND backend_type = 'client backend' AND pid <> pg_backend_pid() AND "
            "xact_start IS NOT NULL"));
        QStringList open;
        while (read && q.next())
            open << QStringLiteral("session %1 (%2, \"%3\"): %4")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        free = read && open.isEmpty();
        if (!free && why)
            *why = !read ? q.lastError().text() : QStringLiteral("a transaction is open, ") + open.join(QStringLiteral("; "));
        q.finish();
    }
    CloseDBConn(db);
    return free;
}

// True when another connection could begin a write transaction on the file now; `why` gets the
// engine's answer otherwise.
inline bool BackEndFreeForWriting(const QString& path, QString* why = nullptr)
{
    if (IsServerAddress(path))
        return ServerBackEndFreeForWriting(path, why);
    static int counter = 0;
    const QString name = QStringLiteral("korvane-write-lock-probe-%1").arg(++counter);
    bool free = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open()) {
            if (why)
                *why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            free = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (free)
                q.exec(QStringLiteral("ROLLBACK"));
            else if (why)
                *why = q.lastError().text();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return free;
}

// Fails the test for each box shown while the back end at `path` is locked for writing.
class WriteLockProbeBox : public IMessageBox {
public:
    explicit WriteLockProbeBox(const QString& path) : m_path(path), m_previous(SetMessageBoxService(this)) {}
    ~WriteLockProbeBox() override { SetMessageBoxService(m_previous); }
    WriteLockProbeBox(const WriteLockProbeBox&) = delete;
    WriteLockProbeBox& operator=(const WriteLockProbeBox&) = delete;

    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
    {
        ++m_boxes;
        QString why;
        EXPECT_TRUE(BackEndFreeForWriting(m_path, &why))
            << "the box \"" << text.toStdString() << "\" was shown while the back end was locked for writing: "
            << why.toStdString();
        return m_previous ? m_previous->Show(text, title, buttons, icon) : MsgAnswer::OK;
    }
    // The boxes the probe saw.
    int Boxes() const { return m_boxes; }

private:
    QString m_path;
    IMessageBox* m_previous;
    int m_boxes = 0;
};

} // namespace korvane::test
