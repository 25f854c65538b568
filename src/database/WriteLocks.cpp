#include "database/WriteLocks.h"

#include "database/Backend.h"
#include "database/ConnectionState.h"
#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/WriteWait.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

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
    case WriteLock::Of::PartTypeLibrary: return kPartTypeLibraryClass;
    case WriteLock::Of::PartType: return kPartTypeClass;
    case WriteLock::Of::PartTypeNames: return kPartTypeNamesClass;
    case WriteLock::Of::DecalNames: return kDecalNamesClass;
    case WriteLock::Of::AttrSideTables: return kAttrSideTablesClass;
    }
    return 0;
}

// The lock's key as the server's advisory lock functions take it: the bigint of the general lock,
// or the class and the key in it, with the values they bind (named `place`). A library's name is
// folded as the back end compares names (lower(), as citext does), by the server itself.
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
        return {cls, QStringLiteral("hashtext(lower(CAST(%1 AS text)))").arg(place)};
    case WriteLock::Of::PartTypeLibrary:
        values.insert(place, lock.id);
        return {cls, QStringLiteral("coalesce((SELECT hashtext(lower(CAST(p.%1 AS text))) FROM %2 p WHERE p.%3 = %4), 0)")
                         .arg(ServerQuotedName(db.driver(), QStringLiteral("QX_LIBRARY NAME")),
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

QString WaitCall(const WriteLock& lock, const LockKey& key)
{
    return (lock.shared ? QStringLiteral("pg_advisory_xact_lock_shared(") : QStringLiteral("pg_advisory_xact_lock("))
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
    q = QSqlQuery(db);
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

// Takes locks[from...] without waiting; the index of the first one another holds, or -1 when
// every one is held now (or the session only reads, and so takes none).
int TryFrom(const QSqlDatabase& db, const QList<WriteLock>& locks, qsizetype from, const QString& what, DbError* err)
{
    QVariantMap values{{QStringLiteral(":what"), ApplicationName(what)}};
    QString cases = QStringLiteral("WHEN current_setting('transaction_read_only') = 'on' THEN -1 ");
    for (qsizetype i = from; i < locks.size(); ++i) {
        const LockKey key = KeyOf(db, locks.at(i), QStringLiteral(":k%1").arg(i), values);
        cases += QStringLiteral("WHEN NOT %1 THEN %2 ").arg(TryCall(locks.at(i), key)).arg(i);
    }
    QSqlQuery q(db);
    if (!Exec(db, q, QStringLiteral("SELECT CASE %1ELSE -1 END, set_config('application_name', :what, true)").arg(cases),
              values, err))
        return -2;
    return q.next() ? q.value(0).toInt() : -2;
}

// Who holds `lock` (and, from what the holder tells, what it does), for the notice.
QString HolderText(const QSqlDatabase& db, const WriteLock& lock)
{
    QVariantMap values;
    const LockKey key = KeyOf(db, lock, QStringLiteral(":k"), values);
    // The two-integer form keeps the class in classid, the key in objid (as an unsigned number)
    // and 2 in objsubid; the bigint form its high and low halves and 1.
    const QString where = key.cls.isEmpty()
                              ? QStringLiteral("l.classid = CAST(0 AS oid) AND l.objid = CAST(%1 AS oid) AND l.objsubid = 1")
                                    .arg(key.key)
                              : QStringLiteral("l.classid = CAST(%1 AS oid) AND l.objid = CAST(CAST(%2 AS bigint) & 4294967295 AS oid) "
                                               "AND l.objsubid = 2")
                                    .arg(key.cls, key.key);
    QSqlQuery q(db);
    const QString sql = QStringLiteral(
        "SELECT a.usename, a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
        "WHERE l.locktype = 'advisory' AND l.granted AND l.pid <> pg_backend_pid() "
        "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) AND %1 "
        "ORDER BY l.mode = 'ExclusiveLock' DESC LIMIT 1").arg(where);
    QString user;
    QString doing;
    if (Exec(db, q, sql, values, nullptr) && q.next()) {
        user = q.value(0).toString();
        const QString app = q.value(1).toString();
        if (app.startsWith(QLatin1String("korvane: ")))
            doing = app.mid(9);
    }
    if (doing.isEmpty())
        doing = QStringLiteral("writing to ") + lock.Describe();
    const QString who = user.isEmpty() ? QStringLiteral("Another user") : QStringLiteral("The user '%1'").arg(user);
    return QStringLiteral("%1 is %2. This command goes on as soon as that is done; Cancel stops it, and what it was "
                          "about to write is not stored.")
        .arg(who, doing);
}

// Waits for `lock` in a savepoint of its own, kWaitSliceMs at a time: the waiter stands in the
// server's queue for the lock meanwhile. Done once it holds it.
TryResult WaitSlice(const QSqlDatabase& db, const WriteLock& lock, const QString& restoredTimeout, DbError* err)
{
    const QString savepoint = QStringLiteral("korvane_wait");
    if (!Exec(db, QStringLiteral("SAVEPOINT ") + savepoint, err))
        return TryResult::Failed;
    QVariantMap values;
    const LockKey key = KeyOf(db, lock, QStringLiteral(":k"), values);
    QSqlQuery q(db);
    DbError failure;
    if (!Exec(db, QStringLiteral("SELECT set_config('lock_timeout', '%1ms', true)").arg(kWaitSliceMs), err))
        return TryResult::Failed;
    if (Exec(db, q, QStringLiteral("SELECT ") + WaitCall(lock, key), values, &failure)) {
        q.finish();
        values = {{QStringLiteral(":t"), restoredTimeout}};
        return Exec(db, QStringLiteral("RELEASE SAVEPOINT ") + savepoint, err)
                       && Exec(db, q, QStringLiteral("SELECT set_config('lock_timeout', :t, true)"), values, err)
                   ? TryResult::Done
                   : TryResult::Failed;
    }
    const bool timedOut = q.lastError().nativeErrorCode() == QLatin1String("55P03");
    // Back to before the try: the lock_timeout of the slice goes with it.
    if (!Exec(db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint, err)
        || !Exec(db, QStringLiteral("RELEASE SAVEPOINT ") + savepoint, err))
        return TryResult::Failed;
    SetDbError(err, timedOut ? BusyError(lock) : failure);
    return timedOut ? TryResult::Busy : TryResult::Failed;
}

// The back end a server connection is on, as far as telling two connections' apart goes.
QString BackEndOf(const QSqlDatabase& db)
{
    return QStringLiteral("%1:%2/%3").arg(db.hostName()).arg(db.port()).arg(db.databaseName());
}

// Whether two locks may be one: the library of a part type is known to the server only.
bool MayBeSameLock(const WriteLock& a, const WriteLock& b)
{
    if (ClassOf(a) != ClassOf(b))
        return false;
    if (a.of == WriteLock::Of::Library && b.of == WriteLock::Of::Library)
        return a.name.toLower() == b.name.toLower();
    if (a.of == WriteLock::Of::PartType)
        return a.id == b.id;
    return true;
}

} // namespace

QString WriteLock::Describe() const
{
    switch (of) {
    case Of::General: return QStringLiteral("the back end");
    case Of::EveryLibrary: return QStringLiteral("the libraries");
    case Of::Library:
        return (kind == LibraryKind::Decals ? QStringLiteral("the decal library '%1'") : QStringLiteral("the library '%1'"))
            .arg(name);
    case Of::PartTypeLibrary: return QStringLiteral("the library of a part type");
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

bool TakeWriteLocks(const QSqlDatabase& db, const QList<WriteLock>& locks, const QString& what, DbError* err)
{
    if (!OnServer(db) || locks.isEmpty())
        return true;
    qsizetype next = 0;
    DbError failure;
    int busy = TryFrom(db, locks, next, what, &failure);
    if (busy == -2) {
        SetDbError(err, failure);
        return false;
    }
    if (busy == -1)
        return true;
    // Another user holds locks[busy]: wait for it in the server's queue, a slice at a time, then
    // take the rest the same way.
    QSqlQuery q(db);
    if (!Exec(db, q, QStringLiteral("SELECT current_setting('lock_timeout')"), {}, err) || !q.next())
        return false;
    const QString timeout = q.value(0).toString();
    q.finish();
    next = busy;
    const auto attempt = [&](DbError* e) {
        const TryResult r = WaitSlice(db, locks.at(next), timeout, e);
        if (r != TryResult::Done)
            return r;
        // The lock waited for is held; the ones after it are tried at once.
        const int more = next + 1 < locks.size() ? TryFrom(db, locks, next + 1, what, e) : -1;
        if (more == -2)
            return TryResult::Failed;
        if (more == -1)
            return TryResult::Done;
        next = more;
        *e = BusyError(locks.at(next));
        return TryResult::Busy;
    };
    const auto holder = [&] { return HolderText(db, locks.at(next)); };
    if (WaitForTurn(attempt, holder, &failure))
        return true;
    SetDbError(err, failure);
    return false;
}

void RegisterHeldWriteLocks(const QSqlDatabase& db, const QList<WriteLock>& locks)
{
    if (!OnServer(db))
        return;
    ConnectionState& state = StateOf(db.driver());
    state.heldOn = BackEndOf(db);
    state.heldLocks += locks;
}

void ForgetHeldWriteLocks(const QSqlDatabase& db)
{
    if (!db.driver())
        return;
    ConnectionState& state = StateOf(db.driver());
    state.heldLocks.clear();
    state.heldOn.clear();
}

bool HeldByAnotherConnectionOfThisProgram(const QSqlDatabase& db, const QList<WriteLock>& locks)
{
    const QString backEnd = BackEndOf(db);
    return AnyOtherState(db.driver(), [&](const ConnectionState& other) {
        if (other.heldOn != backEnd)
            return false;
        for (const WriteLock& held : other.heldLocks)
            for (const WriteLock& wanted : locks)
                if (MayBeSameLock(held, wanted) && !(held.shared && wanted.shared))
                    return true;
        return false;
    });
}

} // namespace korvane
