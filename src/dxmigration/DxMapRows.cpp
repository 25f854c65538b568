/*
 * Runs the SQL of the family-to-table map on the shared connection. A reload zeroes the counts,
 * adds a row for each family that so far stands only in Parttypes, and counts again.
 * ReloadLogicFamilies and RemoveObsoleteDxdbRows each open a transaction around the same helper,
 * Reload, which therefore neither begins nor commits one. The remaining functions are single reads
 * or writes: the mapped families and their tables for the migration, and whole rows for the grid.
 */
#include "dxmigration/DxMapRows.h"

#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/RowLists.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

const QString kSelectFamilies = QStringLiteral("SELECT SetV FROM QX_Preferences WHERE Setting = 'dxdb' ORDER BY SetV");
// Null and empty families are one family, the empty one.
const QString kSelectPartFamilies = QStringLiteral("SELECT DISTINCT COALESCE(QX_LogicFamily, '') FROM Parttypes");

// `failure` may be null, as it is by default in both reloads; the caller then has only the false
// result.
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
    // A Null SetV reads as an empty string, so an existing row of either kind already covers the
    // empty family.
    while (rows.next())
        known << rows.value(0).toString();
    QStringList added;
    QSqlQuery families(db);
    if (!RunQuery(families, kSelectPartFamilies, {}, &err)) {
        Fail(failure, err, QStringLiteral("ShowLFss"));
        return false;
    }
    while (families.next()) {
        const QString family = families.value(0).toString();
        // This comparison is exact, so "Res" in the map does not cover "RES" from Parttypes.
        if (!known.contains(family) && !added.contains(family))
            added << family;
    }
    // The new families' rows a chunk of families per statement, in the order of `added` (the places
    // past the chunk's families are Null and add no row; a family is never Null).
    if (!added.isEmpty()) {
        // The statement is sized to the smaller of the number of new families and a full chunk, so
        // 3 new families prepare only 3 places when a chunk holds more.
        RowListStatement insert(db);
        if (!insert.Prepare(QStringLiteral("WITH w (place, family) AS (VALUES %1) INSERT INTO QX_Preferences (Setting, SetV) "
                                           "SELECT 'dxdb', w.family FROM w WHERE w.family IS NOT NULL ORDER BY w.place"),
                            QStringLiteral("(%1, %2)"), 1, std::min(added.size(), kRowsPerStatement), &err)
            || !insert.RunAll(QVariantList(added.cbegin(), added.cend()), {}, {}, &err)) {
            Fail(failure, err, QStringLiteral("ShowLFss"));
            return false;
        }
    }
    // Has to come after the insert: the new rows are added without ValInt and get their count
    // here, along with the rows set to 0 above.
    if (!UpdateCompCountsByLF(&err)) {
        Fail(failure, err, QStringLiteral("UpdateCompCountsByLF"));
        return false;
    }
    return true;
}

} // namespace

// Adds to `values` only for a non-empty family, so the condition and the bindings must be used
// together. Family "RES" in column "QX_LogicFamily" with placeholder ":lf" gives "QX_LogicFamily =
// :lf" and binds "RES"; an empty family gives "COALESCE(QX_LogicFamily, '') = ''" and binds
// nothing.
QString LogicFamilyCondition(const QString& family, const QString& column, const QString& placeholder,
                             QVariantMap& values)
{
    if (family.isEmpty())
        return QStringLiteral("COALESCE(%1, '') = ''").arg(column);
    values.insert(placeholder, family);
    return QStringLiteral("%1 = %2").arg(column, placeholder);
}

// Runs on adoConn(), the connection on which both reloads open their transaction, so its update
// commits or falls with theirs.
bool UpdateCompCountsByLF(DbError* err)
{
    // One statement for every row: a family's rows take the count of its part types, the empty
    // family's (Null or empty alike) the count of part types without a family, a row whose family
    // has no part type 0.
    return RunStatement(adoConn(),
                        QStringLiteral("UPDATE QX_Preferences SET ValInt = CASE WHEN COALESCE(QX_Preferences.SetV, '') = '' "
                                       "THEN (SELECT COUNT(*) FROM Parttypes p WHERE COALESCE(p.QX_LogicFamily, '') = '') "
                                       "ELSE (SELECT COUNT(*) FROM Parttypes p WHERE p.QX_LogicFamily = QX_Preferences.SetV) END "
                                       "WHERE Setting = 'dxdb'"),
                        {}, err);
}

bool ReloadLogicFamilies(DxMapFailure* failure)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction transaction(db);
    if (!transaction.IsActive()) {
        Fail(failure, transaction.Error(), QStringLiteral("ShowLFss"));
        return false;
    }
    // Reload has already filled `failure` with the step that failed, so nothing is set here;
    // returning before Commit gives up all of its statements.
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
    // Goes by the counts stored so far, so it has to run before Reload changes them. In SQL a Null
    // count does not equal 0, so a row that was never counted stays.
    if (!RunStatement(db, QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb' AND ValInt = 0"), {}, &err)) {
        Fail(failure, err, QStringLiteral("RemoveObsoleteDxdbRows"));
        return false;
    }
    // Counts the remaining rows again and gives a deleted family a new row if Parttypes holds it
    // now.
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
        // A Null table reads as an empty string, so both kinds of unmapped family are left out.
        if (table.isEmpty())
            continue;
        RenameRec rec;
        rec.LibName = rows.value(0).toString();
        rec.NewName = table;
        found << rec;
    }
    // Here `err` is not filled, which is how a caller tells a map without tables from a failed
    // read. `list` is untouched in both cases.
    if (found.isEmpty())
        return false;
    list = found;
    return true;
}

QStringList CollectDxTableNames(const QList<RenameRec>& list)
{
    QStringList tables;
    // Keeps the first spelling: "Resistors", "Caps", "resistors" gives "Resistors", "Caps".
    for (const RenameRec& rec : list)
        if (!rec.NewName.isEmpty() && !IsStrInArrNoCase(rec.NewName, tables))
            tables << rec.NewName;
    return tables;
}

bool GetLfSByTbl(const QString& table, QStringList& families, DbError* err)
{
    // Cleared before the query, so a failed read leaves an empty list, not the caller's old one.
    families.clear();
    QSqlQuery rows(adoConn());
    // DISTINCT works on the pair of family and flag: two RES rows with flags 0 and 1 return RES
    // twice, two with the same flag return it once.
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
    // The ID settles the order of rows with the same family, so they keep their places from one
    // read to the next.
    if (!RunQuery(query, QStringLiteral("SELECT ID, ValInt, SetV, Value, ValBln FROM QX_Preferences WHERE Setting = 'dxdb' ORDER BY SetV, ID"),
                  {}, err))
        return false;
    QList<DxMapRow> read;
    while (query.next()) {
        DxMapRow row;
        row.ID = query.value(0).toLongLong();
        // Count, table and flag stay QVariant so that the grid can tell Null from 0 or an empty
        // text.
        row.Count = query.value(1);
        row.Family = query.value(2).toString();
        row.Table = query.value(3);
        row.Abs = query.value(4);
        read << row;
    }
    rows = read;
    return true;
}

// Sets both columns each time, so a caller that changes one must also pass the present value of
// the other.
bool WriteDxMapRow(qint64 id, const QVariant& table, bool absValue, DbError* err)
{
    QVariantMap values{{QStringLiteral(":id"), id}, {QStringLiteral(":abs"), absValue ? 1 : 0}};
    // Null is passed on as Null; converting it to text first would store an empty string.
    values.insert(QStringLiteral(":table"), table.isNull() ? QVariant() : QVariant(table.toString()));
    return RunStatement(adoConn(), QStringLiteral("UPDATE QX_Preferences SET Value = :table, ValBln = :abs WHERE ID = :id"), values, err);
}

} // namespace korvane
