/*
 * Reads a list's entries through a join on the list's name and tests attribute names against them.
 * A failed query and an empty list give the same result, so a caller tells them apart by `err`
 * alone.
 */
#include "database/IgnoreLists.h"

#include "common/StringArrays.h"
#include "database/Backend.h"

namespace korvane {

QStringList ReadIgnoredAttrs(const QString& listName, DbError* err)
{
    QStringList entries;
    QSqlQuery q(adoConn());
    if (RunQuery(q,
                 QStringLiteral("SELECT a.IgnoredAttr FROM QX_IgnoredSettings AS s "
                                "INNER JOIN QX_IgnoredAttributes AS a ON s.ID = a.ID_Setting "
                                "WHERE s.SettingName = :list ORDER BY a.rowid"),
                 {{QStringLiteral(":list"), listName}}, err)) {
        while (q.next())
            entries.append(q.value(0).toString());
    }
    return entries;
}

QStringList GetIgnoredAttrs(const QString& listName, DbError* err)
{
    QStringList entries = ReadIgnoredAttrs(listName, err);
    if (entries.isEmpty())
        entries.append(QString());
    return entries;
}

bool IsAttrIgnored(const QString& attrName, const QString& listName, DbError* err)
{
    const QStringList entries =
        GetIgnoredAttrs(listName.isEmpty() ? kGlobalIgnoreList : listName, err);
    // The entry is the pattern and the attribute name the text: an entry "Pin*" makes "PinCount"
    // ignored, not the other way round.
    for (const QString& entry : entries) {
        if (IsLikeIgnoreCase(attrName, entry))
            return true;
    }
    return false;
}

} // namespace korvane
