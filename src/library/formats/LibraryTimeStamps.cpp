/*
 * Keeps the stamp row that QX_Libraries holds for a library name and kind. Reads go straight to
 * the shared connection, while both kinds of write pass through one helper that opens a
 * transaction under that library's lock, runs a single statement and commits.
 * FollowOwnLibraryWrite joins the two sides: it reads the stored stamp and saves the file's new
 * time only when the stamp equalled the earlier one. Its caller must therefore note the file's
 * time before writing the file.
 */
#include "library/formats/LibraryTimeStamps.h"

#include "database/Backend.h"
#include "database/WriteLocks.h"

namespace korvane {

QDateTime ReadLibTimeStamp(const QString& libName, int kind, bool& found, DbError* err)
{
    const QVariant stored = QueryScalar(adoConn(),
                                        QStringLiteral("SELECT TimeStamp FROM QX_Libraries WHERE LibraryName = :name "
                                                       "AND Type = :kind ORDER BY rowid LIMIT 1"),
                                        {{QStringLiteral(":name"), libName}, {QStringLiteral(":kind"), kind}}, &found,
                                        err);
    // `found` speaks of the row, not of its time: SaveLibTimeStamp stores Null for an invalid
    // time.
    return found ? DateFromDbValue(stored) : QDateTime();
}

namespace {

// A library's stamp is its own: written in the library's turn, not in the whole back end's, so
// that a load that ends stamps its library while another library still loads.
bool RunInLibraryTurn(const QString& libName, int kind, const QString& sql, const QVariantMap& values, DbError* err)
{
    // A kind other than kLibKindDecals takes the part type lock.
    SqlTransaction tx(adoConn(), WriteScope::LibraryChange(kind == kLibKindDecals ? LibraryKind::Decals
                                                                                   : LibraryKind::PartTypes,
                                                            libName));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    return RunStatement(adoConn(), sql, values, err) && tx.Commit(err);
}

} // namespace

bool SaveLibTimeStamp(const QString& libName, const QDateTime& timeStamp, int kind, DbError* err)
{
    // An empty name counts as success before any transaction or lock is asked for.
    if (libName.isEmpty())
        return true;
    // ON CONFLICT needs a unique index or constraint on exactly LibraryName and Type; without it
    // the database refuses the statement.
    return RunInLibraryTurn(libName, kind,
                            QStringLiteral("INSERT INTO QX_Libraries (LibraryName, TimeStamp, Type) VALUES (:name, :time, :kind) "
                                           "ON CONFLICT (LibraryName, Type) DO UPDATE SET TimeStamp = excluded.TimeStamp"),
                            {{QStringLiteral(":name"), libName},
                             {QStringLiteral(":time"), timeStamp.isValid() ? QVariant(DateToDbText(timeStamp)) : QVariant()},
                             {QStringLiteral(":kind"), kind}},
                            err);
}

bool DeleteLibTimeStamp(const QString& libName, int kind, DbError* err)
{
    return RunInLibraryTurn(libName, kind,
                            QStringLiteral("DELETE FROM QX_Libraries WHERE rowid = (SELECT rowid FROM QX_Libraries "
                                           "WHERE LibraryName = :name AND Type = :kind ORDER BY rowid LIMIT 1)"),
                            {{QStringLiteral(":name"), libName}, {QStringLiteral(":kind"), kind}}, err);
}

bool FollowOwnLibraryWrite(const QString& libName, int kind, const QDateTime& fileBefore,
                           const std::function<QDateTime()>& fileNow, DbError* err)
{
    bool found = false;
    // `err` is not passed on: a failed read leaves `found` false and ends below as nothing to do.
    const QDateTime stored = ReadLibTimeStamp(libName, kind, found);
    // With stamp and earlier file time both 10:00 and the file now at 10:05, the stamp becomes
    // 10:05. A stamp of 09:00 stays, so the older change still shows.
    if (!found || !fileBefore.isValid() || stored != fileBefore)
        return true;
    const QDateTime now = fileNow();
    if (!now.isValid())
        return true;
    return SaveLibTimeStamp(libName, now, kind, err);
}

} // namespace korvane
