#include "library/formats/LoadNameCheck.h"

#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

namespace korvane {

namespace {
// Names and keys bound per lookup.
constexpr int kNamesPerLookup = 400;
} // namespace

bool LoadMayRunAgain(const QSqlDatabase& db)
{
    return EngineOf(db) == BackendEngine::PostgreSql;
}

bool RunLibraryLoad(const QSqlDatabase& db, LibraryKind kind, const WriteScope& scope,
                    const std::function<bool(DbError* err)>& write, const std::function<QList<AddedName>()>& added,
                    const std::function<void()>& again, DbError* err)
{
    for (bool secondRun = false;; secondRun = true) {
        WriteScope runScope = scope;
        if (secondRun)
            runScope.Plus(WriteLock::Names(kind));
        SqlTransaction tx(db, runScope);
        if (!tx.IsActive()) {
            SetDbError(err, tx.Error());
            return false;
        }
        if (!write(err))
            return false;
        // The second run held the names lock from its start: no other load added a name meanwhile.
        bool taken = false;
        if (!secondRun && !CheckAddedNames(db, kind, added(), taken, err))
            return false;
        if (!taken)
            return tx.Commit(err);
        tx.Rollback();
        again();
    }
}

bool CheckAddedNames(const QSqlDatabase& db, LibraryKind kind, const QList<AddedName>& added, bool& taken, DbError* err)
{
    taken = false;
    if (!LoadMayRunAgain(db) || added.isEmpty())
        return true;
    const WriteLock names = WriteLock::Names(kind);
    if (!TakeWriteLocks(db, {names}, names.Describe(), err))
        return false;
    const bool decals = kind == LibraryKind::Decals;
    const QString sql = decals ? QStringLiteral("SELECT 1 FROM QX_PCB_Decals WHERE DecalName IN (%1) AND ID NOT IN (%2) LIMIT 1")
                               : QStringLiteral("SELECT 1 FROM Parttypes WHERE QX_PTypeName IN (%1) AND QX_ID NOT IN (%2) LIMIT 1");
    for (qsizetype from = 0; from < added.size(); from += kNamesPerLookup) {
        QStringList namePlaces;
        QStringList keyPlaces;
        QVariantMap values;
        for (qsizetype i = from; i < std::min<qsizetype>(added.size(), from + kNamesPerLookup); ++i) {
            namePlaces << QStringLiteral(":n%1").arg(i - from);
            keyPlaces << QStringLiteral(":k%1").arg(i - from);
            values.insert(namePlaces.last(), added.at(i).name);
            values.insert(keyPlaces.last(), added.at(i).key);
        }
        bool found = false;
        DbError e;
        QueryScalar(db, sql.arg(namePlaces.join(QStringLiteral(", ")), keyPlaces.join(QStringLiteral(", "))), values,
                    &found, &e);
        if (e.IsSet()) {
            SetDbError(err, e);
            return false;
        }
        if (found) {
            taken = true;
            return true;
        }
    }
    return true;
}

} // namespace korvane
