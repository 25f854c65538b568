#include "dxmigration/DxMapRows.h"

#include "common/StringArrays.h"
#include "database/Backend.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kSelectFamilies = QStringLiteral("SELECT SetV FROM QX_Preferences WHERE Setting = 'dxdb' ORDER BY SetV");
// Null and empty families are one family, the empty one.
const QString kSelectPartFamilies = QStringLiteral("SELECT DISTINCT COALESCE(QX_LogicFamily, '') FROM Parttypes");

void Fail(DxMapFailure* failure, const DbError& error, const QString& function)
{
    if (failure) {
        failure->error = error;
        failure->function = function;
    }
}

// The reload's statements, inside the caller's transaction.
bool Reload(const QSqlDatabase& db, DxMapFailure* failure)
{
    DbError err;
    if (!RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET ValInt = 0 WHERE Setting = 'dxdb'"), {}, &err)) {
        Fail(failure, err, QStringLiteral("ShowLFss"));
        return false;
    }
    QStringList known;
    QSqlQuery rows(db);
    if (!RunQuery(rows, kSelectFamilies, {}, &err)) {
        Fail(failure, err, QStringLiteral("ShowLFss"));
        return false;
    }
    while (rows.next())
        known << rows.value(0).toString();
    QStringList all;
    QStringList added;
    QSqlQuery families(db);
    if (!RunQuery(families, kSelectPartFamilies, {}, &err)) {
        Fail(failure, err, QStringLiteral("ShowLFss"));
        return false;
    }
    while (families.next()) {
        const QString family = families.value(0).toString();
        all << family;
        if (!known.contains(family) && !added.contains(family))
            added << family;
    }
    for (const QString& family : added) {
        if (!RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, SetV) VALUES ('dxdb', :family)"),
                          {{QStringLiteral(":family"), family}}, &err)) {
            Fail(failure, err, QStringLiteral("ShowLFss"));
            return false;
        }
    }
    if (!UpdateCompCountsByLF(all, &err)) {
        Fail(failure, err, QStringLiteral("UpdateCompCountsByLF"));
        return false;
    }
    return true;
}

} // namespace

QString LogicFamilyCondition(const QString& family, const QString& column, const QString& placeholder,
                             QVariantMap& values)
{
    if (family.isEmpty())
        return QStringLiteral("COALESCE(%1, '') = ''").arg(column);
    values.insert(placeholder, family);
    return QStringLiteral("%1 = %2").arg(column, placeholder);
}

bool UpdateCompCountsByLF(const QStringList& families, DbError* err)
{
    const QSqlDatabase db = adoConn();
    for (const QString& family : families) {
        QVariantMap countValues;
        const QString partCondition = LogicFamilyCondition(family, QStringLiteral("QX_LogicFamily"), QStringLiteral(":family"), countValues);
        bool found = false;
        const QVariant count = QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM Parttypes WHERE ") + partCondition,
                                           countValues, &found, err);
        if (!found)
            return false;
        QVariantMap values;
        const QString rowCondition = LogicFamilyCondition(family, QStringLiteral("SetV"), QStringLiteral(":family"), values);
        values.insert(QStringLiteral(":count"), count.toLongLong());
        if (!RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET ValInt = :count WHERE Setting = 'dxdb' AND ") + rowCondition,
                          values, err))
            return false;
    }
    return true;
}

bool ReloadLogicFamilies(DxMapFailure* failure)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction transaction(db);
    if (!transaction.IsActive()) {
        Fail(failure, transaction.Error(), QStringLiteral("ShowLFss"));
        return false;
    }
    if (!Reload(db, failure))
        return false;
    DbError err;
    if (!transaction.Commit(&err)) {
        Fail(failure, err, QStringLiteral("ShowLFss"));
        return false;
    }
    return true;
}

bool RemoveObsoleteDxdbRows(DxMapFailure* failure)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction transaction(db);
    if (!transaction.IsActive()) {
        Fail(failure, transaction.Error(), QStringLiteral("RemoveObsoleteDxdbRows"));
        return false;
    }
    DbError err;
    if (!RunStatement(db, QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb' AND ValInt = 0"), {}, &err)) {
        Fail(failure, err, QStringLiteral("RemoveObsoleteDxdbRows"));
        return false;
    }
    if (!Reload(db, failure))
        return false;
    if (!transaction.Commit(&err)) {
        Fail(failure, err, QStringLiteral("RemoveObsoleteDxdbRows"));
        return false;
    }
    return true;
}

bool ReadLogicFamilyMap(QList<RenameRec>& list, DbError* err)
{
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows, QStringLiteral("SELECT SetV, Value FROM QX_Preferences WHERE Setting = 'dxdb' ORDER BY SetV"), {}, err))
        return false;
    QList<RenameRec> found;
    while (rows.next()) {
        const QString table = rows.value(1).toString();
        if (table.isEmpty())
            continue;
        RenameRec rec;
        rec.LibName = rows.value(0).toString();
        rec.NewName = table;
        found << rec;
    }
    if (found.isEmpty())
        return false;
    list = found;
    return true;
}

QStringList CollectDxTableNames(const QList<RenameRec>& list)
{
    QStringList tables;
    for (const RenameRec& rec : list)
        if (!rec.NewName.isEmpty() && !IsStrInArrNoCase(rec.NewName, tables))
            tables << rec.NewName;
    return tables;
}

bool GetLfSByTbl(const QString& table, QStringList& families, DbError* err)
{
    families.clear();
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows, QStringLiteral("SELECT DISTINCT SetV, ValBln FROM QX_Preferences WHERE Setting = 'dxdb' AND Value = :table"),
                  {{QStringLiteral(":table"), table}}, err))
        return false;
    while (rows.next())
        families << rows.value(0).toString();
    return !families.isEmpty();
}

bool ReadDxMapRows(QList<DxMapRow>& rows, DbError* err)
{
    QSqlQuery query(adoConn());
    if (!RunQuery(query, QStringLiteral("SELECT ID, ValInt, SetV, Value, ValBln FROM QX_Preferences WHERE Setting = 'dxdb' ORDER BY SetV, ID"),
                  {}, err))
        return false;
    QList<DxMapRow> read;
    while (query.next()) {
        DxMapRow row;
        row.ID = query.value(0).toLongLong();
        row.Count = query.value(1);
        row.Family = query.value(2).toString();
        row.Table = query.value(3);
        row.Abs = query.value(4);
        read << row;
    }
    rows = read;
    return true;
}

bool WriteDxMapRow(qint64 id, const QVariant& table, bool absValue, DbError* err)
{
    QVariantMap values{{QStringLiteral(":id"), id}, {QStringLiteral(":abs"), absValue ? 1 : 0}};
    values.insert(QStringLiteral(":table"), table.isNull() ? QVariant() : QVariant(table.toString()));
    return RunStatement(adoConn(), QStringLiteral("UPDATE QX_Preferences SET Value = :table, ValBln = :abs WHERE ID = :id"), values, err);
}

} // namespace korvane
