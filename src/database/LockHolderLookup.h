#pragma once
// Who keeps a write that waits for a lock of a server back end from it, for the wait's notice.

#include "database/WriteLocks.h"
#include "database/WriteWait.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace korvane {

class ServerQuestion;

// Who keeps a waiting write from `lock`, as it is at each turn of the wait, for the notice: the user
// of a session that holds the lock in a way that keeps it from this write, or else of one whose
// request for it stands before this write's in the server's queue (a shared request waits behind an
// exclusive one queued before it: a save of a part type waits for a change of every library that
// waits for the loads under way, and is told of that change, not of the loads), and what that
// session does (as its transaction tells it, also while it waits itself). The server says which
// sessions keep the write's own (pg_blocking_pids: the holders first, then those queued before it).
// It is asked on a connection of its own while the write's connection has its request with the
// server, once more at each turn after each answer: a failed or unanswered lookup leaves the write
// and its transaction as they were, and the notice then says "Another user ...".
class HolderLookup {
public:
    // `cls` and `key` as the lock function got them (cls empty for the bigint key).
    HolderLookup(const QSqlDatabase& db, const WriteLock& lock, const QString& cls, qint64 key);
    ~HolderLookup();
    HolderLookup(const HolderLookup&) = delete;
    HolderLookup& operator=(const HolderLookup&) = delete;

    // The text at this turn of `turn`. The first turn of a wait whose notice is not shown yet waits a
    // little for the first answer; once the notice is there (a click on Cancel may come) no turn waits
    // for the server.
    const QString& AtThisTurn(const TurnWait& turn);

private:
    QString TextOf(const QStringList& row) const;

    QSqlDatabase m_db;
    WriteLock m_lock;
    QList<QByteArray> m_tag;
    QString m_unnamed;
    QString m_text;
    std::unique_ptr<ServerQuestion> m_question;
};

} // namespace korvane
