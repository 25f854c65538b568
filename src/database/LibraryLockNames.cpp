/*
 * Decides whether two library names mean one lock. On a server, Learn fetches the keys into m_keys
 * and Same, which sends nothing itself, compares them; elsewhere Learn does nothing and Same folds
 * the names locally. Learn must therefore come before Same wherever spellings may differ.
 */
#include "database/LibraryLockNames.h"

#include "common/StringArrays.h"
#include "database/ConnectionLoss.h"
#include "database/ServerResult.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include <QSqlQuery>
#include <QVariantMap>

#include <algorithm>

namespace korvane {

QString ServerLibraryKey(const QString& text)
{
    // hashtext returns 32 bits, so two unlike names may share a key; they then count as one lock.
    return QStringLiteral("hashtext(lower(CAST(%1 AS text)))").arg(text);
}

LibraryLockNames::LibraryLockNames(const QSqlDatabase& db) : m_onServer(EngineOf(db) == BackendEngine::PostgreSql) {}

bool LibraryLockNames::Learn(const QSqlDatabase& db, const QStringList& asked, const QStringList& known, DbError* err)
{
    // With "A" and "B" known, asking for "A" sends nothing, since Same settles equal spellings
    // without keys; asking for "a" fetches the keys of all three.
    if (!m_onServer || known.isEmpty()
        || std::all_of(asked.cbegin(), asked.cend(), [&](const QString& n) { return known.contains(n); }))
        return true;
    QStringList names;
    // Keys learned by earlier calls stay in m_keys and are not asked for again.
    for (const QString& n : asked + known)
        if (!names.contains(n) && !m_keys.contains(n))
            names << n;
    if (names.isEmpty())
        return true;
    // Nothing is sent on a connection closed at its loss (its loss has been said).
    if (!db.isOpen()) {
        SetDbError(err, NotOpenError(db));
        return false;
    }
    QStringList keys;
    QSqlQuery q(db);
    SendWithValuesInOneTrip(q);
    for (qsizetype i = 0; i < names.size(); ++i)
        keys << ServerLibraryKey(QStringLiteral(":n%1").arg(i));
    bool ok = q.prepare(QStringLiteral("SELECT ") + keys.join(QStringLiteral(", ")));
    if (ok) {
        for (qsizetype i = 0; i < names.size(); ++i)
            q.bindValue(QStringLiteral(":n%1").arg(i), names.at(i));
        ok = q.exec() && q.next();
    }
    if (!ok) {
        SetDbError(err, QueryFailure(q));
        return false;
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        m_keys.insert(names.at(i), q.value(int(i)).toLongLong());
    return true;
}

bool LibraryLockNames::Same(const QString& a, const QString& b) const
{
    if (a == b)
        return true;
    if (!m_onServer)
        return BackEndNameKey(a) == BackEndNameKey(b);
    const auto ka = m_keys.constFind(a);
    const auto kb = m_keys.constFind(b);
    // Both keys must be present: when one is missing, the names count as different.
    return ka != m_keys.cend() && kb != m_keys.cend() && *ka == *kb;
}

QStringList LibraryNamesOf(const QList<WriteLock>& locks)
{
    QStringList names;
    for (const WriteLock& lock : locks)
        if (lock.of == WriteLock::Of::Library)
            names << lock.name;
    return names;
}

}  // namespace korvane
