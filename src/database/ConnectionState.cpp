#include "database/ConnectionState.h"

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSqlDriver>

#include <atomic>
#include <memory>
#include <unordered_map>

namespace korvane {

namespace {

struct Registry {
    QMutex mutex;
    // Node-based: an object stays where it is while others are added or removed.
    std::unordered_map<const QSqlDriver*, std::unique_ptr<ConnectionState>> states;
};

// Never destroyed: drivers are deleted after static objects (QtSql's registry goes last), and
// each one's removal below must still find the registry.
Registry& TheRegistry()
{
    static auto* registry = new Registry;
    return *registry;
}

ConnectionState* FindState(const QSqlDriver* driver)
{
    if (!driver)
        return nullptr;
    Registry& registry = TheRegistry();
    QMutexLocker lock(&registry.mutex);
    const auto it = registry.states.find(driver);
    return it == registry.states.end() ? nullptr : it->second.get();
}

std::atomic<int> g_connectionCounter{0};

} // namespace

ConnectionState& StateOf(const QSqlDriver* driver)
{
    Registry& registry = TheRegistry();
    QMutexLocker lock(&registry.mutex);
    auto& slot = registry.states[driver];
    if (!slot) {
        slot = std::make_unique<ConnectionState>();
        // The object goes with the driver: a later driver at the same address starts afresh.
        QObject::connect(driver, &QObject::destroyed, [driver] {
            Registry& r = TheRegistry();
            QMutexLocker gone(&r.mutex);
            r.states.erase(driver);
        });
    }
    return *slot;
}

bool AnyOtherState(const QSqlDriver* driver, const std::function<bool(const ConnectionState&)>& test)
{
    Registry& registry = TheRegistry();
    QMutexLocker lock(&registry.mutex);
    for (const auto& [other, state] : registry.states)
        if (other != driver && test(*state))
            return true;
    return false;
}

void ChangeHeldLocks(const QSqlDriver* driver, const std::function<void(QList<WriteLock>& locks, QString& heldOn)>& change)
{
    ConnectionState& state = StateOf(driver);
    Registry& registry = TheRegistry();
    QMutexLocker lock(&registry.mutex);
    change(state.heldLocks, state.heldOn);
}

void SavepointSet(const QSqlDriver* driver, const QString& name)
{
    StateOf(driver).savepoints.append(name);
}

void SavepointGone(const QSqlDriver* driver, const QString& name)
{
    ConnectionState& state = StateOf(driver);
    const qsizetype at = state.savepoints.lastIndexOf(name);
    if (at < 0)
        return;
    state.savepoints.resize(at);
    if (state.failedAt >= at) {
        state.failedAt = -1;
        state.failure = DbError();
    }
}

DbError FailureWithin(const QSqlDriver* driver, const QString& name)
{
    const ConnectionState& state = StateOf(driver);
    const qsizetype at = state.savepoints.lastIndexOf(name);
    return at >= 0 && state.failedAt >= at ? state.failure : DbError();
}

bool InTransaction(const QSqlDriver* driver)
{
    const ConnectionState* state = FindState(driver);
    return state && state->depth > 0;
}

QString NextConnectionName()
{
    return QStringLiteral("korvane-conn-%1").arg(++g_connectionCounter);
}

void RegisterServerConnection(const QSqlDatabase& db, OpenFor purpose)
{
    ConnectionState& state = StateOf(db.driver());
    state.serverName = db.connectionName();
    state.purpose = purpose;
}

bool IsServerConnection(const QSqlDatabase& db)
{
    const ConnectionState* state = FindState(db.driver());
    return state && !state->serverName.isEmpty() && state->serverName == db.connectionName();
}

QSqlDatabase ConnectionOf(const QSqlDriver* driver)
{
    const ConnectionState* state = FindState(driver);
    if (!state || state->serverName.isEmpty())
        return QSqlDatabase();
    return QSqlDatabase::database(state->serverName, false);
}

void ForgetConnection(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // A copy of the handle that a window still holds keeps the driver alive: what was known of
        // the connection is dropped now, so that nothing opens it again.
        if (ConnectionState* state = FindState(db.driver())) {
            state->serverName.clear();
            state->stampLooked = false;
            state->catalogue = serversql::Catalogue();
            state->shapes.reset();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace korvane
