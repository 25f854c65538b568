#include "database/WriteLocks.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/ConnectionState.h"
#include "database/LibraryLockNames.h"
#include "database/LockHolderLookup.h"
#include "database/ServerRequest.h"
#include "database/ServerResult.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/WriteScopeCheck.h"
#include "database/WriteWait.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <utility>

namespace korvane {

namespace {

// The general lock keeps the key of the one writer lock of earlier versions ("KRVW", a bigint
// key), so that a program of an earlier version and this one still take turns on it.
constexpr qint64 kGeneralKey = 0x4B525657;
// The classes of the locks keyed by two integers: the class, then what in it.
constexpr int kEveryLibraryClass = 0x4B520001;
constexpr int kPartTypeLibraryClass = 0x4B520002;
constexpr int kDecalLibraryClass = 0x4B520003;
constexpr int kPartTypeClass = 0x4B520004;
constexpr int kPartTypeNamesClass = 0x4B520005;
constexpr int kDecalNamesClass = 0x4B520006;
constexpr int kAttrSideTablesClass = 0x4B520007;

// application_name holds at most 63 bytes of printable ASCII.
constexpr int kApplicationNameBytes = 63;

bool OnServer(const QSqlDatabase& db)
{
    return EngineOf(db) == BackendEngine::PostgreSql;
}

int ClassOf(const WriteLock& lock)
{
    switch (lock.of) {
    case WriteLock::Of::General: return 0;
    case WriteLock::Of::EveryLibrary: return kEveryLibraryClass;
    case WriteLock::Of::Library: return lock.kind == LibraryKind::Decals ? kDecalLibraryClass : kPartTypeLibraryClass;
    case WriteLock::Of::PartTypeLibrary:
    case WriteLock::Of::PartTypeLibraries: return kPartTypeLibraryClass;
    case WriteLock::Of::PartType: return kPartTypeClass;
    case WriteLock::Of::PartTypeNames: return kPartTypeNamesClass;
    case WriteLock::Of::DecalNames: return kDecalNamesClass;
    case WriteLock::Of::AttrSideTables: return kAttrSideTablesClass;
    }
    return 0;
}

// The lock's key as the server's advisory lock functions take it: the bigint of the general lock,
// or the class and the key in it, with the values they bind (named `place`).
struct LockKey {
    QString cls;   // empty for the bigint key
    QString key;
    QString Arguments() const { return cls.isEmpty() ? key : cls + QStringLiteral(", ") + key; }
};

LockKey KeyOf(const QSqlDatabase& db, const WriteLock& lock, const QString& place, QVariantMap& values)
{
    const QString cls = QString::number(ClassOf(lock));
    switch (lock.of) {
    case WriteLock::Of::General:
        return {QString(), QString::number(kGeneralKey)};
    case WriteLock::Of::Library:
        values.insert(place, lock.name.isNull() ? QStringLiteral("") : lock.name);
        return {cls, ServerLibraryKey(place)};
    case WriteLock::Of::PartTypeLibrary:
        // The library of a part type in none has the key 0, as the coalesce below gives it.
        if (lock.id == WriteLock::kInNoLibrary)
            return {cls, QStringLiteral("0")};
        values.insert(place, lock.id);
        return {cls, QStringLiteral("coalesce((SELECT %1 FROM %2 p WHERE p.%3 = %4), 0)")
                         .arg(ServerLibraryKey(QStringLiteral("p.") + ServerQuotedName(db.driver(), QStringLiteral("QX_LIBRARY NAME"))),
                              ServerQuotedName(db.driver(), QStringLiteral("Parttypes")),
                              ServerQuotedName(db.driver(), QStringLiteral("QX_ID")), place)};
    case WriteLock::Of::PartType:
        values.insert(place, lock.id);
        return {cls, QStringLiteral("CAST(mod(CAST(%1 AS bigint), 2147483647) AS integer)").arg(place)};
    default:
        return {cls, QStringLiteral("0")};
    }
}

QString TryCall(const WriteLock& lock, const LockKey& key)
{
    return (lock.shared ? QStringLiteral("pg_try_advisory_xact_lock_shared(") : QStringLiteral("pg_try_advisory_xact_lock("))
           + key.Arguments() + QLatin1Char(')');
}

// What a write that waited the busy time without a notice answers.
DbError BusyError(const WriteLock& lock)
{
    return DbError::Refused(QStringLiteral("Another user is writing to the back end: %1 is being written, and this "
                                           "command waited %2 seconds for it.")
                                .arg(lock.Describe())
                                .arg(Backend::kBusyTimeoutMs / 1000));
}

bool Exec(const QSqlDatabase& db, QSqlQuery& q, const QString& sql, const QVariantMap& values, DbError* err)
{
    // Nothing is sent on a connection closed at its loss (its loss has been said).
    if (!db.isOpen()) {
        SetDbError(err, NotOpenError(db));
        return false;
    }
    q = QSqlQuery(db);
    SendWithValuesInOneTrip(q);
    bool ok = q.prepare(sql);
    if (ok) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(it.key(), it.value());
        ok = q.exec();
    }
    if (!ok)
        SetDbError(err, QueryFailure(q));
    return ok;
}

// A statement the server does not prepare (SAVEPOINT and its kin), run as it is.
bool Exec(const QSqlDatabase& db, const QString& sql, DbError* err = nullptr)
{
    if (!db.isOpen()) {
        SetDbError(err, NotOpenError(db));
        return false;
    }
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    SetDbError(err, QueryFailure(q));
    return false;
}

// What this write tells others while it holds its locks, as application_name can hold it.
QString ApplicationName(const QString& what)
{
    QString name = QStringLiteral("korvane: ") + what;
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            c = u'?';
    return name.left(kApplicationNameBytes);
}

// Takes each of `locks` but the one at `skip` (one already taken) without waiting, in their
// order; the index of the first one another holds (or that a request in the server's queue
// waits for), or -1 when every one is held now (or the session only reads, and so takes none).
// With `what`, the transaction tells other users what it does (application_name) from now on.
int TryEach(const QSqlDatabase& db, const QList<WriteLock>& locks, qsizetype skip, const QString& what, DbError* err)
{
    QVariantMap values;
    QString cases = QStringLiteral("WHEN current_setting('transaction_read_only') = 'on' THEN -1 ");
    for (qsizetype i = 0; i < locks.size(); ++i) {
        // The libraries of a list of part types are taken as the libraries they are.
        if (i == skip || locks.at(i).of == WriteLock::Of::PartTypeLibraries)
            continue;
        const LockKey key = KeyOf(db, locks.at(i), QStringLiteral(":k%1").arg(i), values);
        cases += QStringLiteral("WHEN NOT %1 THEN %2 ").arg(TryCall(locks.at(i), key)).arg(i);
    }
    QString tell;
    if (!what.isEmpty()) {
        values.insert(QStringLiteral(":what"), ApplicationName(what));
        tell = QStringLiteral(", set_config('application_name', :what, true)");
    }
    QSqlQuery q(db);
    if (!Exec(db, q, QStringLiteral("SELECT CASE %1ELSE -1 END%2").arg(cases, tell), values, err))
        return -2;
    return q.next() ? q.value(0).toInt() : -2;
}

// Tells other users what this transaction does (application_name) for as long as it runs, outside
// the savepoint its locks are tried in: so it tells it while it waits too, when what it took of its
// scope has been given back.
void TellWhatItDoes(const QSqlDatabase& db, const QString& what)
{
    QSqlQuery q(db);
    Exec(db, q, QStringLiteral("SELECT set_config('application_name', :what, true)"),
         {{QStringLiteral(":what"), ApplicationName(what)}}, nullptr);
}

// Waits for `lock` alone in the server's queue, the windows getting their turns (`turn`), and
// holds it when done. The request is the lock function itself, sent without waiting for its
// answer: the server's deadlock check sees the waiter, and the wait writes nothing to its log.
// lock_timeout (the session's bound on every other wait, ServerSession) is lifted for it. False
// with `err` when the user cancelled, the busy time passed without a notice, or the server
// refused (a lock cycle it broke); what the wait changed is the caller's to roll back then. A
// cancel that cannot reach the server within the busy time closes the connection, and its loss is
// said (ServerRequest::Cancel): the error has `connectionLost` too.
bool WaitInQueue(const QSqlDatabase& db, const WriteLock& lock, TurnWait& turn, DbError* err)
{
    QString call;
    QString timeout;
    QString cls;
    qint64 keyValue = 0;
    {
        // Its statement is let go of before the request is sent: the driver takes back a prepared
        // statement as it goes, and after a cancel that would fail again inside the failed
        // transaction, a second error in the server's log.
        QVariantMap values;
        const LockKey key = KeyOf(db, lock, QStringLiteral(":k"), values);
        QSqlQuery q(db);
        if (!Exec(db, q,
                  QStringLiteral("SELECT CAST(%1 AS bigint), current_setting('lock_timeout'), set_config('lock_timeout', '0', true)")
                      .arg(key.key),
                  values, err)
            || !q.next())
            return false;
        keyValue = q.value(0).toLongLong();
        cls = key.cls;
        timeout = q.value(1).toString();
        call = (lock.shared ? QStringLiteral("SELECT pg_advisory_xact_lock_shared(%1)")
                            : QStringLiteral("SELECT pg_advisory_xact_lock(%1)"))
                   .arg(cls.isEmpty() ? QString::number(keyValue) : cls + QStringLiteral(", ") + QString::number(keyValue));
    }
    HolderLookup holder(db, lock, cls, keyValue);
    {
        const WaitingConnection waiting(db.driver());
        ServerRequest request(db);
        if (!request.Send(call, err))
            return false;
        for (;;) {
            const TryResult r = request.Wait(kWaitSliceMs, err);
            if (r == TryResult::Failed)
                return false;
            if (r == TryResult::Done)
                break;
            if (!turn.GoOn(holder.AtThisTurn(turn), BusyError(lock), err)) {
                DbError lost;
                if (!request.Cancel(&lost) && err) {
                    if (err->cancelled)
                        err->connectionLost = true;
                    else
                        *err = lost;
                }
                return false;
            }
        }
    }
    QSqlQuery q(db);
    return Exec(db, q, QStringLiteral("SELECT set_config('lock_timeout', :t, true)"), {{QStringLiteral(":t"), timeout}}, err);
}

// The back end a server connection is on, as far as telling two connections' apart goes.
QString BackEndOf(const QSqlDatabase& db)
{
    return QStringLiteral("%1:%2/%3").arg(db.hostName()).arg(db.port()).arg(db.databaseName());
}

// Whether two locks may be one: the library of a part type is known to the server only.
bool MayBeSameLock(const WriteLock& a, const WriteLock& b, const LibraryLockNames& libraries)
{
    if (ClassOf(a) != ClassOf(b))
        return false;
    if (a.of == WriteLock::Of::Library && b.of == WriteLock::Of::Library)
        return libraries.Same(a.name, b.name);
    if (a.of == WriteLock::Of::PartType)
        return a.id == b.id;
    return true;
}

} // namespace

WriteLock WriteLock::PartTypeLibraries(QList<qint64> qxIds)
{
    std::sort(qxIds.begin(), qxIds.end());
    qxIds.erase(std::unique(qxIds.begin(), qxIds.end()), qxIds.end());
    WriteLock lock = Make(Of::PartTypeLibraries, false);
    lock.ids = std::move(qxIds);
    return lock;
}

QString WriteLock::Describe() const
{
    switch (of) {
    case Of::General: return QStringLiteral("the back end");
    case Of::EveryLibrary: return QStringLiteral("the libraries");
    case Of::Library:
        return (kind == LibraryKind::Decals ? QStringLiteral("the decal library '%1'") : QStringLiteral("the library '%1'"))
            .arg(name);
    case Of::PartTypeLibrary:
        return id == kInNoLibrary ? QStringLiteral("the part types in no library") : QStringLiteral("the library of a part type");
    case Of::PartTypeLibraries: return QStringLiteral("the libraries of the part types");
    case Of::PartType: return QStringLiteral("a part type");
    case Of::PartTypeNames: return QStringLiteral("the names of part types");
    case Of::DecalNames: return QStringLiteral("the names of decals");
    case Of::AttrSideTables: return QStringLiteral("the attribute side tables");
    }
    return QString();
}

WriteScope::WriteScope() : m_locks{WriteLock::General()}, m_what(QStringLiteral("writing to the back end")) {}

WriteScope::WriteScope(QList<WriteLock> locks, QString what) : m_locks(std::move(locks)), m_what(std::move(what)) {}

WriteScope WriteScope::LibraryLoad(LibraryKind kind, const QString& library)
{
    return WriteScope({WriteLock::EveryLibraryShared(), WriteLock::Library(kind, library)},
                      (kind == LibraryKind::Decals ? QStringLiteral("loading the decal library '%1'")
                                                   : QStringLiteral("loading the library '%1'"))
                          .arg(library));
}

WriteScope WriteScope::LibraryChange(LibraryKind kind, const QString& library)
{
    return WriteScope({WriteLock::EveryLibraryShared(), WriteLock::Library(kind, library)},
                      (kind == LibraryKind::Decals ? QStringLiteral("changing the decal library '%1'")
                                                   : QStringLiteral("changing the library '%1'"))
                          .arg(library));
}

WriteScope WriteScope::PartTypeEdit(qint64 qxId)
{
    return WriteScope({WriteLock::EveryLibraryShared(), WriteLock::LibraryOfPartType(qxId), WriteLock::PartType(qxId)},
                      QStringLiteral("saving a part type"));
}

WriteScope WriteScope::PartTypeEdits(const QList<qint64>& qxIds)
{
    if (qxIds.size() == 1)
        return PartTypeEdit(qxIds.first());
    QList<WriteLock> locks{WriteLock::EveryLibraryShared()};
    QList<qint64> distinct;
    QSet<qint64> seen;
    for (const qint64 id : qxIds)
        if (!seen.contains(id)) {
            seen.insert(id);
            distinct << id;
        }
    // The server keeps the locks of every session in one table of fixed size: a lock or two for
    // each of thousands of part types would fill it, and every user's write would be refused.
    if (distinct.size() > kPartTypesLockedEach)
        return WriteScope({WriteLock::EveryLibraryShared(), WriteLock::PartTypeLibraries(distinct)},
                          QStringLiteral("saving part types"));
    for (const qint64 id : distinct)
        locks << WriteLock::LibraryOfPartType(id);
    for (const qint64 id : distinct)
        locks << WriteLock::PartType(id);
    return WriteScope(locks, QStringLiteral("saving part types"));
}

WriteScope WriteScope::EveryLibrary(const QString& what)
{
    return WriteScope({WriteLock::General(), WriteLock::EveryLibraryExclusive()}, what);
}

WriteScope& WriteScope::Plus(const WriteLock& lock)
{
    m_locks.append(lock);
    return *this;
}

bool WriteScope::IsGeneral() const
{
    return m_locks.size() == 1 && m_locks.first().of == WriteLock::Of::General && !m_locks.first().shared;
}

namespace {

// The place of a lock in the order in which a transaction asks for its locks.
int RankOf(const WriteLock& lock)
{
    switch (lock.of) {
    case WriteLock::Of::General: return 0;
    case WriteLock::Of::EveryLibrary: return 1;
    case WriteLock::Of::Library:
    case WriteLock::Of::PartTypeLibrary:
    case WriteLock::Of::PartTypeLibraries: return 2;
    case WriteLock::Of::PartType: return 3;
    case WriteLock::Of::AttrSideTables: return 4;
    case WriteLock::Of::PartTypeNames: return 5;
    case WriteLock::Of::DecalNames: return 6;
    }
    return 0;
}

bool SameLock(const WriteLock& a, const WriteLock& b, const LibraryLockNames& libraries)
{
    if (a.of != b.of)
        return false;
    switch (a.of) {
    case WriteLock::Of::Library: return a.kind == b.kind && libraries.Same(a.name, b.name);
    case WriteLock::Of::PartTypeLibrary:
    case WriteLock::Of::PartType: return a.id == b.id;
    case WriteLock::Of::PartTypeLibraries: return a.ids == b.ids;
    default: return true;
    }
}

// True when holding `held` is holding `wanted` as well.
bool Covers(const WriteLock& held, const WriteLock& wanted, const LibraryLockNames& libraries)
{
    // Every library exclusive keeps every other writer of a library or a part type away: it holds
    // their locks as well (a write of many part types may take it in place of their libraries).
    if (held.of == WriteLock::Of::EveryLibrary && !held.shared
        && (wanted.of == WriteLock::Of::Library || wanted.of == WriteLock::Of::PartTypeLibrary
            || wanted.of == WriteLock::Of::PartTypeLibraries || wanted.of == WriteLock::Of::PartType))
        return true;
    // The libraries of a list of part types, held exclusive, hold each of those part types and its library.
    if (held.of == WriteLock::Of::PartTypeLibraries && wanted.of == held.of)
        return std::includes(held.ids.cbegin(), held.ids.cend(), wanted.ids.cbegin(), wanted.ids.cend());
    if (held.of == WriteLock::Of::PartTypeLibraries
        && (wanted.of == WriteLock::Of::PartTypeLibrary || wanted.of == WriteLock::Of::PartType))
        return std::binary_search(held.ids.cbegin(), held.ids.cend(), wanted.id);
    return SameLock(held, wanted, libraries) && (!held.shared || wanted.shared);
}

bool HasPartTypeLibraries(const QList<WriteLock>& locks, const WriteLock** found = nullptr)
{
    for (const WriteLock& lock : locks)
        if (lock.of == WriteLock::Of::EveryLibrary && !lock.shared)
            return false;
    for (const WriteLock& lock : locks)
        if (lock.of == WriteLock::Of::PartTypeLibraries) {
            if (found)
                *found = &lock;
            return true;
        }
    return false;
}

// The libraries that hold the part types `ids` now, each lock once in one spelling (grouped by the
// server's key of their names); `unnamed` when one of them has none.
bool LibrariesHolding(const QSqlDatabase& db, const QList<qint64>& ids, QStringList& names, bool& unnamed, DbError* err)
{
    QStringList keys;
    keys.reserve(ids.size());
    for (const qint64 id : ids)
        keys << QString::number(id);
    const QString library = QStringLiteral("CAST(p.%1 AS text)").arg(ServerQuotedName(db.driver(), QStringLiteral("QX_LIBRARY NAME")));
    QSqlQuery q(db);
    if (!Exec(db, q,
              QStringLiteral("SELECT min(%1) FROM %2 p WHERE p.%3 = ANY (CAST(:ids AS bigint[])) GROUP BY %4")
                  .arg(library, ServerQuotedName(db.driver(), QStringLiteral("Parttypes")),
                       ServerQuotedName(db.driver(), QStringLiteral("QX_ID")), ServerLibraryKey(library)),
              {{QStringLiteral(":ids"), QString(QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}'))}}, err))
        return false;
    names.clear();
    unnamed = false;
    while (q.next()) {
        if (q.value(0).isNull())
            unnamed = true;
        else
            names << q.value(0).toString();
    }
    return true;
}

// Adds to `wanted` the lock of each library of `names` that it does not hold exclusive yet (a
// library the part types move into, held shared, becomes exclusive). With more libraries than a
// transaction locks one by one, or a part type in none, every library exclusive instead, when
// `mayTakeEveryLibrary` (nothing is held yet, so no lock comes before one held). True when `wanted`
// changed.
bool Widen(QList<WriteLock>& wanted, const QStringList& names, bool unnamed, bool mayTakeEveryLibrary,
           const LibraryLockNames& lockNames)
{
    const auto isLibrary = [](const WriteLock& l) { return l.of == WriteLock::Of::Library && l.kind == LibraryKind::PartTypes; };
    bool changed = false;
    for (const QString& name : names) {
        const auto it = std::find_if(wanted.begin(), wanted.end(),
                                     [&](const WriteLock& l) { return isLibrary(l) && lockNames.Same(l.name, name); });
        if (it == wanted.end())
            wanted << WriteLock::Library(LibraryKind::PartTypes, name);
        else if (it->shared)
            it->shared = false;
        else
            continue;
        changed = true;
    }
    const qsizetype libraries = std::count_if(wanted.cbegin(), wanted.cend(), isLibrary);
    if (mayTakeEveryLibrary && (unnamed || libraries > kMostLibrariesLockedEach)) {
        // Every library exclusive keeps every other writer of a library, part type or decal away.
        wanted.removeIf([](const WriteLock& l) {
            return l.of == WriteLock::Of::EveryLibrary || l.of == WriteLock::Of::Library
                   || l.of == WriteLock::Of::PartTypeLibrary || l.of == WriteLock::Of::PartType;
        });
        wanted.prepend(WriteLock::EveryLibraryExclusive());
        changed = true;
    }
    if (changed)
        std::stable_sort(wanted.begin(), wanted.end(), [](const WriteLock& a, const WriteLock& b) { return RankOf(a) < RankOf(b); });
    return changed;
}

// A scope nested in a transaction cannot take every library in place of the library of a part
// type that is in none (every library comes before the locks the transaction holds): each part
// type of `ids` without a library gets its own lock in `wanted` instead, as a save of it takes, so
// that the libraries of the part types hold every one of them; above kPartTypesLockedEach of them,
// the library of the part types in no library (PartTypesInNoLibrary) holds them all, one lock
// whatever their number, as the libraries of a list of part types do. `changed` when a lock was
// added; false with `err` when the part types could not be read.
bool LockPartTypesWithoutLibrary(const QSqlDatabase& db, QList<WriteLock>& wanted, const QList<qint64>& ids,
                                 bool& changed, DbError* err)
{
    QStringList keys;
    for (const qint64 id : ids)
        keys << QString::number(id);
    QSqlQuery q(db);
    if (!Exec(db, q,
              QStringLiteral("SELECT p.%1 FROM %2 p WHERE p.%1 = ANY (CAST(:ids AS bigint[])) AND p.%3 IS NULL")
                  .arg(ServerQuotedName(db.driver(), QStringLiteral("QX_ID")),
                       ServerQuotedName(db.driver(), QStringLiteral("Parttypes")),
                       ServerQuotedName(db.driver(), QStringLiteral("QX_LIBRARY NAME"))),
              {{QStringLiteral(":ids"), QString(QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}'))}}, err))
        return false;
    const auto lockedEach = [&wanted](qint64 id) {
        return std::any_of(wanted.cbegin(), wanted.cend(),
                           [id](const WriteLock& l) { return l.of == WriteLock::Of::PartType && l.id == id; });
    };
    QList<qint64> unlocked;
    while (q.next())
        if (const qint64 id = q.value(0).toLongLong(); !lockedEach(id))
            unlocked << id;
    const bool inNoLibraryHeld = std::any_of(wanted.cbegin(), wanted.cend(), [](const WriteLock& l) {
        return l.of == WriteLock::Of::PartTypeLibrary && l.id == WriteLock::kInNoLibrary && !l.shared;
    });
    if (!inNoLibraryHeld && !unlocked.isEmpty()) {
        const qsizetype each = std::count_if(wanted.cbegin(), wanted.cend(),
                                             [](const WriteLock& l) { return l.of == WriteLock::Of::PartType; });
        if (each + unlocked.size() > WriteScope::kPartTypesLockedEach) {
            wanted << WriteLock::PartTypesInNoLibrary();
        } else {
            for (const qint64 id : unlocked)
                wanted << WriteLock::PartType(id);
        }
        changed = true;
    }
    std::stable_sort(wanted.begin(), wanted.end(), [](const WriteLock& a, const WriteLock& b) { return RankOf(a) < RankOf(b); });
    return true;
}

// Takes `wanted` (in the order of the locks) in the open transaction on a server. A lock that
// another user holds is waited for alone: what this scope took before it is given back first
// (rolled back to a savepoint), so that no transaction ever waits while holding a lock that comes
// after the one it waits for (and none holds the general lock while it waits for the loads that
// every library waits for); once it holds the lock it waited for, the others are tried at once,
// and a busy one is waited for the same way. `what` (empty for a scope nested in another) tells
// other users what this write does.
//
// The libraries of a list of part types are named by the server before the first try, and looked
// for again once every lock is held: a part type moved into another library meanwhile (by a write
// that held its library, so before this one held it) brings that library's lock too, and what was
// taken is given back and taken again with it. `wanted` is then what was taken.
bool TakeOnServer(const QSqlDatabase& db, QList<WriteLock>& wanted, const QString& what, bool mayTakeEveryLibrary,
                  DbError* err)
{
    const WriteLock* listed = nullptr;
    QList<qint64> listedIds;
    QStringList names;
    bool unnamed = false;
    if (HasPartTypeLibraries(wanted, &listed)) {
        listedIds = listed->ids;
        LibraryLockNames libraries(db);
        if (!LibrariesHolding(db, listedIds, names, unnamed, err) || !libraries.Learn(db, names, LibraryNamesOf(wanted), err))
            return false;
        Widen(wanted, names, unnamed, mayTakeEveryLibrary, libraries);
        bool added = false;
        if (unnamed && !mayTakeEveryLibrary && !LockPartTypesWithoutLibrary(db, wanted, listedIds, added, err))
            return false;
    }
    TurnWait turn;
    const QString savepoint = QStringLiteral("korvane_locks");
    const auto giveBack = [&] {
        Exec(db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        Exec(db, QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        SavepointGone(db.driver(), savepoint);
    };
    qsizetype waitFor = -1;
    for (;;) {
        if (!Exec(db, QStringLiteral("SAVEPOINT ") + savepoint, err))
            return false;
        // A failed statement of the locks' is rolled back to it.
        SavepointSet(db.driver(), savepoint);
        if (waitFor >= 0 && !WaitInQueue(db, wanted.at(waitFor), turn, err)) {
            giveBack();
            return false;
        }
        DbError failure;
        const int busy = TryEach(db, wanted, waitFor, what, &failure);
        if (busy == -1 && HasPartTypeLibraries(wanted)) {
            LibraryLockNames libraries(db);
            if (!LibrariesHolding(db, listedIds, names, unnamed, err)
                || !libraries.Learn(db, names, LibraryNamesOf(wanted), err)) {
                giveBack();
                return false;
            }
            bool widened = Widen(wanted, names, unnamed, mayTakeEveryLibrary, libraries);
            if (unnamed && !mayTakeEveryLibrary && !LockPartTypesWithoutLibrary(db, wanted, listedIds, widened, err)) {
                giveBack();
                return false;
            }
            if (widened) {
                giveBack();
                waitFor = -1;
                continue;
            }
        }
        if (busy == -1) {
            const bool released = Exec(db, QStringLiteral("RELEASE SAVEPOINT ") + savepoint, err);
            SavepointGone(db.driver(), savepoint);
            return released;
        }
        giveBack();
        if (busy == -2) {
            SetDbError(err, failure);
            return false;
        }
        if (waitFor < 0 && !what.isEmpty())
            TellWhatItDoes(db, what);
        waitFor = busy;
    }
}

void RegisterHeldWriteLocks(const QSqlDatabase& db, const QList<WriteLock>& locks)
{
    const QString backEnd = OnServer(db) ? BackEndOf(db) : QString();
    // The file SQLite has open on the connection, against the current back end's: only SQLite
    // opens a database file (a descriptor of our own would drop its locks when closed). SQLite
    // names the file with its symbolic links resolved, so both are compared as the file system
    // resolves them (stat, no descriptor); one that cannot be resolved is compared as written.
    bool otherFile = false;
    if (!OnServer(db) && !Backend::strCurDBPath.isEmpty()) {
        QSqlQuery files(db);
        if (files.exec(QStringLiteral("PRAGMA database_list")) && files.next()) {
            const auto resolved = [](const QString& path) {
                const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
                const QString canonical = QFileInfo(absolute).canonicalFilePath();
                return canonical.isEmpty() ? absolute : canonical;
            };
            const QString file = files.value(2).toString();
            otherFile = !file.isEmpty() && resolved(file) != resolved(Backend::strCurDBPath);
        }
    }
    ConnectionState& state = StateOf(db.driver());
    ChangeHeldLocks(db.driver(), [&](QList<WriteLock>& held, QString& heldOn) {
        heldOn = backEnd;
        held += locks;
        // Under the registry's lock, which AnyOtherState reads it under.
        state.otherFile = otherFile;
    });
}

// A box, question or dialog that opens while a transaction of this program holds write locks
// (common/MessageBox.h) is a breach of the rules of the locks as a write without its locks is: the
// transaction would wait for the user's answer, and every other writer of what it holds with it. A
// connection whose session was lost holds nothing (ConnectionLoss.cpp forgets its locks), and a
// read-only session takes none.
void CheckNoWriteLocksHeld(const QString& box)
{
    QString held;
    AnyOtherState(nullptr, [&held](const ConnectionState& state) {
        if (state.heldLocks.isEmpty() || state.purpose == OpenFor::Reading || state.otherFile)
            return false;
        held = state.heldLocks.first().Describe();
        return true;
    });
    if (held.isEmpty())
        return;
    ReportWriteRuleBreach(QStringLiteral("%1 opened while a transaction holds the lock of %2: the transaction would "
                                         "wait for the user's answer, and every other user's write of what it holds "
                                         "with it.")
                              .arg(box, held));
}

} // namespace

bool TakeWriteLocks(const QSqlDatabase& db, const QList<WriteLock>& locks, const QString& what, DbError* err)
{
    // The rule for boxes is in force from the first transaction on, on a file as on a server.
    static const bool boxRule = (SetBoxOpeningCheck(CheckNoWriteLocksHeld), true);
    Q_UNUSED(boxRule);

    // Only a transaction of ours knows what it holds; one begun otherwise (by a test standing for
    // another program) takes what it is given.
    const bool ours = db.driver() && InTransaction(db.driver());
    const QList<WriteLock> held = ours ? StateOf(db.driver()).heldLocks : QList<WriteLock>();
    // A library lock the transaction holds already under another spelling is the server's to tell.
    LibraryLockNames libraries(db);
    if (!held.isEmpty() && !libraries.Learn(db, LibraryNamesOf(locks), LibraryNamesOf(held), err))
        return false;
    QList<WriteLock> wanted;
    for (const WriteLock& lock : locks) {
        const auto covered = [&](const WriteLock& h) { return Covers(h, lock, libraries); };
        if (std::none_of(held.cbegin(), held.cend(), covered) && std::none_of(wanted.cbegin(), wanted.cend(), covered))
            wanted << lock;
    }
    std::stable_sort(wanted.begin(), wanted.end(), [](const WriteLock& a, const WriteLock& b) { return RankOf(a) < RankOf(b); });
    if (!held.isEmpty() && !wanted.isEmpty()) {
        const auto last = std::max_element(held.cbegin(), held.cend(),
                                           [](const WriteLock& a, const WriteLock& b) { return RankOf(a) < RankOf(b); });
        if (RankOf(wanted.first()) <= RankOf(*last)) {
            const QString text = QStringLiteral("The lock of %1 was asked for while the transaction holds the lock of %2, "
                                                "which comes after it in the order of the locks: two writers could wait "
                                                "for each other. Nothing more was written.")
                                     .arg(wanted.first().Describe(), last->Describe());
            ReportWriteRuleBreach(text);
            SetDbError(err, DbError::Refused(text));
            return false;
        }
    }
    if (wanted.isEmpty())
        return true;
    const bool heldElsewhere = db.driver() && StateOf(db.driver()).locksHeldByThisProgram;
    if (OnServer(db) && !heldElsewhere && !TakeOnServer(db, wanted, held.isEmpty() ? what : QString(), held.isEmpty(), err))
        return false;
    if (ours)
        RegisterHeldWriteLocks(db, wanted);
    return true;
}

LocksHeldByThisProgram::LocksHeldByThisProgram(const QSqlDatabase& db, bool held)
{
    if (!held || !db.driver())
        return;
    m_driver = db.driver();
    m_previous = std::exchange(StateOf(m_driver).locksHeldByThisProgram, true);
}

LocksHeldByThisProgram::~LocksHeldByThisProgram()
{
    if (m_driver)
        StateOf(m_driver).locksHeldByThisProgram = m_previous;
}

qsizetype HeldWriteLockCount(const QSqlDatabase& db)
{
    return db.driver() ? StateOf(db.driver()).heldLocks.size() : 0;
}

void ForgetHeldWriteLocks(const QSqlDatabase& db, qsizetype keep)
{
    if (!db.driver())
        return;
    ChangeHeldLocks(db.driver(), [keep](QList<WriteLock>& held, QString& heldOn) {
        if (keep < held.size())
            held.resize(keep);
        if (held.isEmpty())
            heldOn.clear();
    });
}

bool HeldByAnotherConnectionOfThisProgram(const QSqlDatabase& db, const QList<WriteLock>& locks)
{
    const QString backEnd = BackEndOf(db);
    // The libraries the other connections hold, told apart from the wanted ones by the server's keys.
    QStringList heldLibraries;
    AnyOtherState(db.driver(), [&](const ConnectionState& other) {
        if (other.heldOn == backEnd)
            heldLibraries += LibraryNamesOf(other.heldLocks);
        return false;
    });
    LibraryLockNames libraries(db);
    if (!libraries.Learn(db, LibraryNamesOf(locks), heldLibraries, nullptr))
        return false;
    return AnyOtherState(db.driver(), [&](const ConnectionState& other) {
        if (other.heldOn != backEnd)
            return false;
        for (const WriteLock& held : other.heldLocks)
            for (const WriteLock& wanted : locks)
                if (MayBeSameLock(held, wanted, libraries) && !(held.shared && wanted.shared))
                    return true;
        return false;
    });
}

} // namespace korvane
