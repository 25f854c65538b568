#include "library/formats/LoadNameCheck.h"

#include "database/SqlDialect.h"

namespace korvane {

namespace {
// Names and keys bound per lookup.
constexpr int kNamesPerLookup = 400;
} // namespace

bool LoadMayRunAgain(const QSqlDatabase& db)
{
    return EngineOf(db) == BackendEngine::PostgreSql;
}

WriteScope LoadScope(LibraryKind kind, const QString& library, bool secondRun)
{
    WriteScope scope = WriteScope::LibraryLoad(kind, library);
    if (secondRun)
        scope.Plus(WriteLock::Names(kind));
    return scope;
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
