#include "database/LockHolderLookup.h"

#include "database/ServerRequest.h"
#include "database/SqlHelpers.h"

#include <utility>

namespace korvane {

namespace {

// How long the first turn of a wait waits for the answer to who holds what it waits for, and how
// long an answer may be outstanding before the notice stops naming the holder it named.
constexpr int kFirstHolderMs = 1000;
constexpr qint64 kHolderStaleMs = 3000;

QString& StandInLookup()
{
    static QString sql;
    return sql;
}

// Which session keeps the session $1 from the advisory lock ($2 classid, $3 objid, $4 objsubid):
// one that holds it first, else one queued before it. Only what every supported server has.
QString HolderLookupStatement()
{
    if (!StandInLookup().isEmpty())
        return StandInLookup();
    return QStringLiteral(
        "SELECT a.usename, a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
        "WHERE l.pid = ANY (pg_blocking_pids(CAST($1 AS integer))) AND l.locktype = 'advisory' "
        "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
        "AND l.classid = CAST($2 AS oid) AND l.objid = CAST($3 AS oid) AND l.objsubid = CAST($4 AS smallint) "
        "ORDER BY l.granted DESC, l.mode = 'ExclusiveLock' DESC, l.pid LIMIT 1");
}

// The notice's text: `user` (empty: not known) is `doing`.
QString NoticeText(const QString& user, const QString& doing)
{
    const QString who = user.isEmpty() ? QStringLiteral("Another user") : QStringLiteral("The user '%1'").arg(user);
    return QStringLiteral("%1 is %2. This command goes on as soon as that is done; Cancel stops it, and what it was "
                          "about to write is not stored.")
        .arg(who, doing);
}

} // namespace

HolderLookup::HolderLookup(const QSqlDatabase& db, const WriteLock& lock, const QString& cls, qint64 key)
    : m_db(db), m_lock(lock), m_unnamed(NoticeText(QString(), QStringLiteral("writing to ") + lock.Describe()))
{
    // In pg_locks an advisory lock of two integers has the class in classid, the key in objid
    // (unsigned) and 2 in objsubid; one of a bigint its high and low halves and 1.
    const bool twoKeys = !cls.isEmpty();
    m_tag = {QByteArray::number(twoKeys ? quint32(cls.toUInt()) : quint32(quint64(key) >> 32)),
             QByteArray::number(twoKeys ? quint32(qint32(key)) : quint32(quint64(key))),
             QByteArray::number(twoKeys ? 2 : 1)};
    m_text = m_unnamed;
}

HolderLookup::~HolderLookup() = default;

const QString& HolderLookup::AtThisTurn(const TurnWait& turn)
{
    if (!TurnWait::ShowsNotice())
        return m_text;
    const bool first = !m_question;
    if (first) {
        const int pid = ServerSessionPid(m_db);
        m_question = std::make_unique<ServerQuestion>(
            m_db, HolderLookupStatement().toUtf8(), QList<QByteArray>{QByteArray::number(pid)} + m_tag);
    }
    QList<QStringList> rows;
    switch (m_question->Step(first && !turn.NoticeShown() ? kFirstHolderMs : 0, &rows)) {
    case ServerQuestion::Outcome::Answered:
        // None keeps it now: the turn is this write's, or comes with the next try.
        if (!rows.isEmpty())
            m_text = TextOf(rows.first());
        break;
    case ServerQuestion::Outcome::Failed:
        m_text = m_unnamed;
        break;
    case ServerQuestion::Outcome::NoAnswer:
        // A server that has not answered for a while may be past the write it named.
        if (m_question->Unanswered() > kHolderStaleMs)
            m_text = m_unnamed;
        break;
    }
    return m_text;
}

QString HolderLookup::TextOf(const QStringList& row) const
{
    const QString app = row.value(1);
    const QString doing = app.startsWith(QLatin1String("korvane: ")) ? app.mid(9) : QString();
    return NoticeText(row.value(0), doing.isEmpty() ? QStringLiteral("writing to ") + m_lock.Describe() : doing);
}

HolderLookupStandIn::HolderLookupStandIn(const QString& sql) : m_previous(std::exchange(StandInLookup(), sql)) {}

HolderLookupStandIn::~HolderLookupStandIn()
{
    StandInLookup() = m_previous;
}

} // namespace korvane
