#include "library/manage/LibCompare.h"

#include "common/Files.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "pads/LibraryFileDate.h"
#include "pads/PadsApplications.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

bool ReadAppLibraries(IPadsApplication& app, const QString& extension, QList<LibFileRec>& list)
{
    list.clear();
    const auto libraries = app.Libraries();
    if (!libraries)
        return false;
    const int count = libraries->Count();
    list.resize(count);
    const QString decalExtension = QStringLiteral(".pd") + CurrentRun().strLibExtension;
    for (int i = 1; i <= count; ++i) {
        const auto library = libraries->Item(i);
        if (!library)
            return false;
        LibFileRec& rec = list[i - 1];
        rec.PathOrStatus = library->fullName();
        rec.LibName = library->Name();
        rec.TimeStamp = GetTimeStampOfFile(rec.PathOrStatus + extension);
        rec.SecondDate = GetTimeStampOfFile(rec.PathOrStatus + decalExtension);
    }
    return true;
}

// The library's file of the kind under the run's library version word.
QDateTime LibFileDate(IPadsApplication& app, const QString& libName, int kind)
{
    return LibraryFileDate(app, libName, static_cast<PadsLibraryItemKind>(kind), CurrentRun().strLibExtension);
}

} // namespace

bool ReadLibListFrSession(IPadsApplication& app, const QString& extension, QList<LibFileRec>& list)
{
    return ReadAppLibraries(app, extension, list);
}

bool ListAppLibraries(IPadsApplication& app, const QString& extension, QList<LibFileRec>& list)
{
    return ReadAppLibraries(app, extension, list);
}

QList<LibFileRec> ReadLibListFrDB(bool decals, DbError* err)
{
    QList<LibFileRec> list;
    const QSqlDatabase db = adoConn();
    QSqlQuery names(db);
    // A Null name and an empty one are the same library without a name. Each name comes with the
    // time of its first QX_Libraries row of the kind, all in one read: on a server a read per
    // library was a few round trips each, paid at every compare of the lists. A part-type library
    // that holds part types in the back end only (their new values not in its PADS file) reads as
    // without a time, so it shows as changed until they are written.
    const QString backEndOnly = QStringLiteral(
        "EXISTS (SELECT 1 FROM QX_Parttypes_BackEndOnly b JOIN Parttypes t ON t.QX_ID = b.ID_Parttype "
        "WHERE t.\"QX_LIBRARY NAME\" = p.n)");
    const QString sql =
        QStringLiteral("SELECT p.n, (SELECT l.TimeStamp FROM QX_Libraries l WHERE l.LibraryName = p.n AND l.Type = :kind "
                       "ORDER BY l.rowid LIMIT 1), %2 FROM (SELECT DISTINCT coalesce(\"QX_LIBRARY NAME\", '') AS n FROM %1) p "
                       "ORDER BY p.n")
            .arg(decals ? QStringLiteral("Decals") : QStringLiteral("Parttypes"),
                 decals ? QStringLiteral("0") : backEndOnly);
    // A failed read gives no list, whether or not the caller asked why: a list read in part would
    // show the libraries after it as missing from the back end.
    DbError failure;
    if (!RunQuery(names, sql, {{QStringLiteral(":kind"), decals ? kLibKindDecals : kLibKindPartTypes}}, &failure)) {
        SetDbError(err, failure);
        return {};
    }
    while (names.next()) {
        LibFileRec rec;
        rec.LibName = names.value(0).toString();
        if (!names.value(2).toBool())
            rec.TimeStamp = DateFromDbValue(names.value(1));
        list << rec;
    }
    return list;
}

QList<LibFileRec> GetLibsNotIn(const QList<LibFileRec>& a, const QList<LibFileRec>& b)
{
    if (b.isEmpty())
        return a;
    QList<LibFileRec> result;
    for (const LibFileRec& rec : a) {
        const bool inB = std::any_of(b.begin(), b.end(), [&](const LibFileRec& other) { return SameNameNoCase(other.LibName, rec.LibName); });
        if (!inB)
            result << rec;
    }
    return result;
}

QList<LibFileRec> GetLibsInBoth(const QList<LibFileRec>& dbList, const QList<LibFileRec>& padsList)
{
    QList<LibFileRec> result;
    if (dbList.isEmpty() || padsList.isEmpty())
        return result;
    for (const LibFileRec& rec : dbList) {
        const auto pads = std::find_if(padsList.begin(), padsList.end(),
                                       [&](const LibFileRec& other) { return SameNameNoCase(other.LibName, rec.LibName); });
        if (pads == padsList.end())
            continue;
        LibFileRec copy = rec;
        // Two null times (no row, no file) are equal; a null against a time is a difference.
        if (copy.TimeStamp != pads->TimeStamp) {
            copy.PathOrStatus = QStringLiteral("Changed");
            CurrentRun().blnLibsChanged = true;
        }
        result << copy;
    }
    return result;
}

QDateTime GetLogicLibFileDate(IPadsApplication& app, const QString& libName, int kind)
{
    return LibFileDate(app, libName, kind);
}

QDateTime GetLayoutLibFileDate(IPadsApplication& app, const QString& libName, int kind)
{
    return LibFileDate(app, libName, kind);
}

} // namespace korvane
