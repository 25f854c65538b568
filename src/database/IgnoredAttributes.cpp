/*
 * Writes single entries of the ignore lists, which lie in two tables: a settings row carries the
 * list's name, and the attribute rows point to it by ID_Setting. Adding an entry takes up to four
 * statements and so runs in one transaction, while each delete is a single statement that finds
 * its rows through a subquery.
 */
#include "database/IgnoredAttributes.h"

#include "database/Backend.h"

namespace korvane {

bool SetIgnoredAttr(const QString& entry, const QString& listName, DbError* err)
{
    QSqlDatabase db = adoConn();
    // Covers the lookups and the writes together, so that a new list row is not kept without its
    // entry.
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    bool found = false;
    QVariant listId = QueryScalar(db, QStringLiteral("SELECT ID FROM QX_IgnoredSettings WHERE SettingName = :list ORDER BY ID LIMIT 1"),
                                  {{QStringLiteral(":list"), listName}}, &found, err);
    if (!found) {
        QSqlQuery insert(db);
        if (!RunQuery(insert, QStringLiteral("INSERT INTO QX_IgnoredSettings (SettingName) VALUES (:list)"),
                      {{QStringLiteral(":list"), listName}}, err))
            return false;
        listId = insert.lastInsertId();
    }
    const QVariant row = QueryScalar(
        db, QStringLiteral("SELECT rowid FROM QX_IgnoredAttributes WHERE ID_Setting = :id AND IgnoredAttr = :entry ORDER BY rowid LIMIT 1"),
        {{QStringLiteral(":id"), listId}, {QStringLiteral(":entry"), entry}}, &found, err);
    // A match that differs only in case is respelt in place and keeps its rowid, hence its place
    // in the list: with "width" stored, adding "Width" leaves one row reading "Width".
    const bool ok = found ? RunStatement(db, QStringLiteral("UPDATE QX_IgnoredAttributes SET IgnoredAttr = :entry WHERE rowid = :row"),
                                         {{QStringLiteral(":entry"), entry}, {QStringLiteral(":row"), row}}, err)
                          : RunStatement(db, QStringLiteral("INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) VALUES (:id, :entry)"),
                                         {{QStringLiteral(":id"), listId}, {QStringLiteral(":entry"), entry}}, err);
    return ok && tx.Commit(err);
}

bool DeleteIgnoredAttr(const QString& entry, const QString& listName, DbError* err)
{
    // Equality, not LIKE: "_" and "%" in an attribute name are not wildcards, and another
    // list's entry of the same text stays when a list is named.
    QString sql = QStringLiteral("DELETE FROM QX_IgnoredAttributes WHERE rowid = (SELECT a.rowid FROM QX_IgnoredAttributes AS a ");
    QVariantMap values{{QStringLiteral(":entry"), entry}};
    // Without a list name there is no join, so the entries of every list compete for the lowest
    // rowid.
    if (listName.isEmpty()) {
        sql += QStringLiteral("WHERE a.IgnoredAttr = :entry ");
    } else {
        sql += QStringLiteral("JOIN QX_IgnoredSettings AS s ON s.ID = a.ID_Setting "
                              "WHERE a.IgnoredAttr = :entry AND s.SettingName = :list ");
        values.insert(QStringLiteral(":list"), listName);
    }
    // The subquery yields one rowid at most: of equal entries at rowids 4 and 9, just 4 goes.
    sql += QStringLiteral("ORDER BY a.rowid LIMIT 1)");
    return RunStatement(adoConn(), sql, values, err);
}

bool DeleteIgnoredAttrAll(const QString& entry, const QString& listName, DbError* err)
{
    // IN takes in each settings row of that name; for a list that does not exist the set is empty
    // and nothing is deleted.
    return RunStatement(adoConn(),
                        QStringLiteral("DELETE FROM QX_IgnoredAttributes WHERE IgnoredAttr = :entry AND ID_Setting IN "
                                       "(SELECT ID FROM QX_IgnoredSettings WHERE SettingName = :list)"),
                        {{QStringLiteral(":entry"), entry}, {QStringLiteral(":list"), listName}}, err);
}

} // namespace korvane
