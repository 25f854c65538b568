#include "library/formats/LibraryTimeStamps.h"

#include "database/Backend.h"

namespace korvane {

QDateTime ReadLibTimeStamp(const QString& libName, int kind, bool& found, DbError* err)
{
    const QVariant stored = QueryScalar(adoConn(),
                                        QStringLiteral("SELECT TimeStamp FROM QX_Libraries WHERE LibraryName = :name "
                                                       "AND Type = :kind ORDER BY rowid LIMIT 1"),
                                        {{QStringLiteral(":name"), libName}, {QStringLiteral(":kind"), kind}}, &found,
                                        err);
    return found ? DateFromDbValue(stored) : QDateTime();
}

bool SaveLibTimeStamp(const QString& libName, const QDateTime& timeStamp, int kind, DbError* err)
{
    if (libName.isEmpty())
        return true;
    return RunStatement(adoConn(),
                        QStringLiteral("INSERT INTO QX_Libraries (LibraryName, TimeStamp, Type) VALUES (:name, :time, :kind) "
                                       "ON CONFLICT (LibraryName, Type) DO UPDATE SET TimeStamp = excluded.TimeStamp"),
                        {{QStringLiteral(":name"), libName},
                         {QStringLiteral(":time"), timeStamp.isValid() ? QVariant(DateToDbText(timeStamp)) : QVariant()},
                         {QStringLiteral(":kind"), kind}},
                        err);
}

bool DeleteLibTimeStamp(const QString& libName, int kind, DbError* err)
{
    return RunStatement(adoConn(),
                        QStringLiteral("DELETE FROM QX_Libraries WHERE rowid = (SELECT rowid FROM QX_Libraries "
                                       "WHERE LibraryName = :name AND Type = :kind ORDER BY rowid LIMIT 1)"),
                        {{QStringLiteral(":name"), libName}, {QStringLiteral(":kind"), kind}}, err);
}

bool FollowOwnLibraryWrite(const QString& libName, int kind, const QDateTime& fileBefore,
                           const std::function<QDateTime()>& fileNow, DbError* err)
{
    bool found = false;
    const QDateTime stored = ReadLibTimeStamp(libName, kind, found);
    if (!found || !fileBefore.isValid() || stored != fileBefore)
        return true;
    const QDateTime now = fileNow();
    if (!now.isValid())
        return true;
    return SaveLibTimeStamp(libName, now, kind, err);
}

} // namespace korvane
