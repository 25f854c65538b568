#pragma once
// Another program's write to the back end at `address`, under way for the object's lifetime: on a
// file a connection of its own holding SQLite's write lock (BEGIN IMMEDIATE), on a server one whose
// transaction holds the locks of `scope` (the general lock unless given), begun past SqlTransaction
// so that this program does not count it as its own: a write of this program waits for it with the
// notice, and a box this program shows meanwhile is no box inside a transaction of its own. Rolled
// back when it goes.

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {

class OtherProgramWrite {
public:
    explicit OtherProgramWrite(const QString& address, const WriteScope& scope = WriteScope())
    {
        DbError err;
        m_db = OpenBackendFile(address, &err);
        EXPECT_TRUE(m_db.isOpen()) << err.description.toStdString();
        QSqlQuery q(m_db);
        if (EngineOf(m_db) == BackendEngine::PostgreSql) {
            EXPECT_TRUE(q.exec(QStringLiteral("BEGIN")));
            EXPECT_TRUE(TakeWriteLocks(m_db, scope.Locks(), scope.What()));
        } else {
            EXPECT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
    }
    ~OtherProgramWrite()
    {
        {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        CloseDBConn(m_db);
    }
    OtherProgramWrite(const OtherProgramWrite&) = delete;
    OtherProgramWrite& operator=(const OtherProgramWrite&) = delete;

private:
    QSqlDatabase m_db;
};

} // namespace korvane::test
