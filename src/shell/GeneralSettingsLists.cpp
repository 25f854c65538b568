#include "shell/GeneralSettingsLists.h"

#include "database/Backend.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

const QString kPadsField = QStringLiteral("PadsField");
const QString kPath = QStringLiteral(":path");
const QString kKey = QStringLiteral(":key");

const QString kSelectIgnored = QStringLiteral(
    "SELECT QX_IgnoredAttributes.IgnoredAttr FROM QX_IgnoredSettings INNER JOIN QX_IgnoredAttributes ON "
    "QX_IgnoredSettings.ID=QX_IgnoredAttributes.ID_Setting WHERE QX_IgnoredSettings.SettingName = :list");
const QString kSelectUrlPaths = QStringLiteral("SELECT path FROM QX_urlpaths ORDER BY ID");
const QString kFindUrlPath = QStringLiteral("SELECT ID FROM QX_urlpaths WHERE path = :path");
const QString kInsertUrlPath = QStringLiteral("INSERT INTO QX_urlpaths (path, Selected) VALUES (:path, 1)");
const QString kDeleteUrlPath = QStringLiteral(
    "DELETE FROM QX_urlpaths WHERE ID = (SELECT ID FROM QX_urlpaths WHERE path = :path ORDER BY ID LIMIT 1)");
const QString kSelectPadsFields =
    QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :key ORDER BY Value");
const QString kDeletePadsFields = QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :key");
const QString kInsertPadsField = QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:key, :value)");

QStringList FirstColumn(const QString& sql, const QVariantMap& values, bool skipEmpty, DbError* err)
{
    QStringList texts;
    QSqlQuery query(adoConn());
    if (!RunQuery(query, sql, values, err))
        return texts;
    while (query.next()) {
        const QString text = query.value(0).toString();
        if (!skipEmpty || !text.isEmpty())
            texts.append(text);
    }
    return texts;
}

// Ordinal order: upper case before lower case, as the list of fields to collect is kept.
void SortOrdinal(QStringList& list)
{
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
}

} // namespace

QStringList ReadGlobalIgnoredAttrs(DbError* err)
{
    return FirstColumn(kSelectIgnored, {{QStringLiteral(":list"), kGlobalIgnoreList}}, false, err);
}

QStringList ReadUrlPaths(DbError* err) { return FirstColumn(kSelectUrlPaths, {}, false, err); }

bool AddUrlPath(const QString& folder, DbError* err)
{
    DbError found;
    bool listed = false;
    QueryScalar(adoConn(), kFindUrlPath, {{kPath, folder}}, &listed, &found);
    if (found.IsSet()) {
        SetDbError(err, found);
        return false;
    }
    return listed || RunStatement(adoConn(), kInsertUrlPath, {{kPath, folder}}, err);
}

bool DeleteUrlPath(const QString& folder, DbError* err)
{
    return RunStatement(adoConn(), kDeleteUrlPath, {{kPath, folder}}, err);
}

QStringList ReadPadsFields(DbError* err) { return FirstColumn(kSelectPadsFields, {{kKey, kPadsField}}, true, err); }

bool SavePadsFields(const QStringList& list, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    if (!RunStatement(db, kDeletePadsFields, {{kKey, kPadsField}}, err))
        return false;
    for (const QString& field : list)
        if (!RunStatement(db, kInsertPadsField, {{kKey, kPadsField}, {QStringLiteral(":value"), field}}, err))
            return false;
    return tx.Commit(err);
}

QStringList AddCollectedFields(const QStringList& current, const QStringList& selected)
{
    if (current.isEmpty())
        return selected;
    QStringList list = current;
    for (const QString& name : selected)
        if (!list.contains(name, Qt::CaseSensitive))
            list.append(name);
    SortOrdinal(list);
    return list;
}

QStringList AddCollectedField(const QStringList& current, const QString& name)
{
    QStringList list = current;
    if (!list.contains(name, Qt::CaseSensitive))
        list.append(name);
    SortOrdinal(list);
    return list;
}

QStringList RemoveCollectedFields(const QStringList& current, const QStringList& selected)
{
    QStringList list;
    for (const QString& field : current)
        if (!selected.contains(field, Qt::CaseSensitive))
            list.append(field);
    return list;
}

} // namespace korvane
