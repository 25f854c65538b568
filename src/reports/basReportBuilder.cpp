/*
 * Stores and edits report definitions: the report names and options, the preferences, the columns
 * in QX_ReportData and the design fields in QX_ReportFields. Changes that take several steps run
 * inside one SqlTransaction, and leaving before Commit abandons them all. Columns and fields carry
 * an "Order" that deletions renumber to 0..n-1 and insertions extend by using the row count as the
 * next number. Lists are written through RowListStatement, many rows to a statement. Functions
 * return false on failure and report the cause through err.
 */
#include "reports/basReportBuilder.h"

#include "database/Backend.h"
#include "database/RecordsetHelpers.h"
#include "database/RowLists.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

// The table whose columns SetReportOption accepts as options.
const QString kNames = QStringLiteral("QX_ReportNames");
// The Setting value under which QX_Preferences keeps the merge attributes of all reports. In those
// rows Value holds the report name, while in a report's own preference rows Setting holds it.
// Renaming and deleting treat the two kinds separately.
const QString kMergeSetting = QStringLiteral("ReportsMergeAttributes");

using Bindings = QVariantMap;

// Records the error and returns false, so that a caller can leave with a single return statement.
bool Fail(DbError* err, const DbError& e)
{
    SetDbError(err, e);
    return false;
}

// Runs each statement in one transaction; the first failure rolls all of them back.
bool RunAll(const QList<QPair<QString, Bindings>>& statements, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return Fail(err, tx.Error());
    for (const auto& [sql, values] : statements) {
        // Returning here skips Commit, so tx goes out of scope with its work undone.
        if (!RunStatement(db, sql, values, err))
            return false;
    }
    return tx.Commit(err);
}

// Deletes with `deleteSql` (its values `keys`) and adds the rows of `values` (`width` values a row,
// after the row's place) with `insertSql` over the list of rows ("%1" where it goes, each row as
// `item` gives it; its other values `others`), in one transaction: the rows go in a statement per
// chunk of the list, not one per row.
bool ReplaceRows(const QString& deleteSql, const Bindings& keys, const QString& insertSql, const QString& item,
                 int width, const QVariantList& values, const Bindings& others, DbError* err)
{
    // The delete and the inserts share this transaction, so a failed insert also brings the old
    // rows back.
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return Fail(err, tx.Error());
    if (!RunStatement(db, deleteSql, keys, err))
        return false;
    // An empty list means that the old rows are deleted and nothing is added; no statement is
    // prepared for zero rows.
    if (!values.isEmpty()) {
        RowListStatement insert(db);
        // The statement is sized for the rows at hand, up to kRowsPerStatement: 6 values at a
        // width of 2 prepare room for 3 rows.
        if (!insert.Prepare(insertSql, item, width, std::min<qsizetype>(values.size() / width, kRowsPerStatement), err)
            || !insert.RunAll(values, others, {}, err))
            return false;
    }
    return tx.Commit(err);
}

// Renumbers the rows of the report `sqlSelect` reads (key, order) 0..n-1 in that order; inside the
// caller's transaction. Rows already in place are not written; the others are written together by
// one statement over the list of moved rows (`sqlUpdate`, "%1" where the list of (key, order) goes),
// not one statement per row: on a server each statement is a round trip.
bool RenumberRows(const QString& sqlSelect, const QString& sqlUpdate, const QString& report, DbError* err)
{
    const QSqlDatabase db = adoConn();
    // A flat list of pairs. Orders 0, 2, 3 for keys 10, 11, 12 give 11, 1, 12, 2; key 10 is
    // already in place and is left out.
    QVariantList moves; // key, order, key, order, ...
    {
        // The inner scope ends the query before the update writes to the same table.
        QSqlQuery q(db);
        if (!RunQuery(q, sqlSelect, {{QStringLiteral(":report"), report}}, err))
            return false;
        for (int k = 0; q.next(); ++k) {
            // A Null order converts to 0, so without the Null test a row with no order in first
            // place would pass as numbered.
            if (!q.value(1).isNull() && q.value(1).toInt() == k)
                continue;
            moves << q.value(0) << k;
        }
    }
    if (moves.isEmpty())
        return true;
    RowListStatement update(db);
    // Each row has two values, hence the division by 2. The place number, "%1" in the other lists,
    // is not used here because the order of the updates doesn't matter.
    return update.Prepare(sqlUpdate, QStringLiteral("(CAST(%2 AS BIGINT), CAST(%3 AS INTEGER))"), 2,
                          std::min<qsizetype>(moves.size() / 2, kRowsPerStatement), err)
           && update.RunAll(moves, {}, {}, err);
}

// Equal orders are settled by ID, which makes the renumbering give the same result each time.
const QString kSelectColumnOrder = QStringLiteral(
    "SELECT ID, \"Order\" FROM QX_ReportData WHERE ID_SettingName = :report ORDER BY \"Order\", ID");
// Joins the moved rows to the table by key. A list row whose key is Null matches no ID, so it
// changes nothing.
const QString kUpdateColumnOrder = QStringLiteral("WITH v (k, o) AS (VALUES %1) UPDATE QX_ReportData SET \"Order\" = v.o "
                                                  "FROM v WHERE QX_ReportData.ID = v.k");
// Fields are keyed by rowid where columns use ID; the rest works as for the columns.
const QString kSelectFieldOrder =
    QStringLiteral("SELECT rowid, \"Order\" FROM QX_ReportFields WHERE ReportName = :report ORDER BY \"Order\", rowid");
const QString kUpdateFieldOrder = QStringLiteral("WITH v (k, o) AS (VALUES %1) UPDATE QX_ReportFields SET \"Order\" = v.o "
                                                 "FROM v WHERE QX_ReportFields.rowid = v.k");

} // namespace

bool ReadReportList(QList<ReportListRow>& rows, DbError* err)
{
    rows.clear();
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT ID_SettingName, Description FROM QX_ReportNames ORDER BY ID_SettingName"), {},
                  err))
        return false;
    while (q.next()) {
        // Rows with an empty name are left out of the list, since the other functions find a
        // report by its name.
        const QString name = GetFieldText(q.value(0));
        if (!name.isEmpty())
            rows.append({name, GetFieldText(q.value(1))});
    }
    return true;
}

bool ReadReportHeaderRow(const QString& report, ReportHeaderRow& row, DbError* err)
{
    QSqlQuery q(adoConn());
    // False means either a failed query or a report that doesn't exist. In the second case nothing
    // is put in err here, and row keeps its earlier contents in both.
    if (!RunQuery(q,
                  QStringLiteral("SELECT Description, OutputFilename, DirectToExcel FROM QX_ReportNames "
                                 "WHERE ID_SettingName = :report"),
                  {{QStringLiteral(":report"), report}}, err) ||
        !q.next())
        return false;
    row.Description = GetFieldText(q.value(0));
    row.OutputFilename = GetFieldText(q.value(1));
    row.DirectToExcel = GetFieldBool(q.value(2));
    return true;
}

bool SetReportOption(const QString& report, const QString& column, const QString& value, bool asBoolean, DbError* err)
{
    const QSqlDatabase db = adoConn();
    // The column name goes into the statement as text and can't be bound, so it has to match a
    // real column first.
    QStringList columns;
    if (!ColumnNames(db, kNames, columns, err))
        return false;
    QString name;
    // Case is ignored in the match, but the schema's own spelling is what gets quoted:
    // "outputfilename" finds OutputFilename.
    for (const QString& c : columns) {
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            name = c;
    }
    if (name.isEmpty())
        return Fail(err, DbError::Refused(QStringLiteral("'%1' is not a column of QX_ReportNames").arg(column)));
    // Without asBoolean the text is stored as given. With it, "True" or "true" becomes 1 and
    // "FALSE" becomes 0, while other text such as "yes" or an empty string is refused before
    // anything is written.
    QVariant stored = value;
    if (asBoolean) {
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            stored = 1;
        else if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            stored = 0;
        else
            return Fail(err, DbError::Refused(QStringLiteral("'%1' is not True or False").arg(value)));
    }
    return RunStatement(db,
                        QStringLiteral("UPDATE QX_ReportNames SET %1 = :value WHERE ID_SettingName = :report")
                            .arg(QuoteIdent(name)),
                        {{QStringLiteral(":value"), stored}, {QStringLiteral(":report"), report}}, err);
}

bool SetReportPref(const QString& report, const QString& option, const QString& value, DbError* err)
{
    // The lookup and the write belong to one transaction, as the choice between update and insert
    // rests on what the lookup found.
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return Fail(err, tx.Error());
    const Bindings keys{{QStringLiteral(":report"), report}, {QStringLiteral(":option"), option}};
    bool found = false;
    DbError e;
    // If the option is stored more than once, the row with the lowest rowid is taken and is the
    // only one updated.
    const QVariant rowid = QueryScalar(
        db, QStringLiteral("SELECT rowid FROM QX_Preferences WHERE Setting = :report AND SetV = :option ORDER BY rowid LIMIT 1"),
        keys, &found, &e);
    // Must come before found is used: a failed lookup would otherwise look like a missing row and
    // lead to an insert.
    if (e.IsSet())
        return Fail(err, e);
    Bindings values = keys;
    values.insert(QStringLiteral(":value"), value);
    bool ok = false;
    if (found) {
        ok = RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET Value = :value WHERE rowid = :row"),
                          {{QStringLiteral(":value"), value}, {QStringLiteral(":row"), rowid}}, err);
    } else {
        ok = RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, SetV, Value) VALUES (:report, :option, :value)"),
                          values, err);
    }
    return ok && tx.Commit(err);
}

bool ReportNameExists(const QString& name, bool& exists, DbError* err)
{
    DbError e;
    // Only the presence of a row counts, so a constant is selected and its value is ignored.
    QueryScalar(adoConn(), QStringLiteral("SELECT 1 FROM QX_ReportNames WHERE ID_SettingName = :name"),
                {{QStringLiteral(":name"), name}}, &exists, &e);
    if (e.IsSet())
        return Fail(err, e);
    return true;
}

// A false result has two meanings: with exists true the name is taken and nothing was written;
// with exists false an error occurred. Callers have to look at exists before they report err.
bool CreateReport(const QString& name, bool& exists, DbError* err)
{
    exists = false;
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return Fail(err, tx.Error());
    // The check runs inside the transaction of the insert, so both steps work on the same
    // connection and unit of work.
    if (!ReportNameExists(name, exists, err) || exists)
        return false;
    return RunStatement(db, QStringLiteral("INSERT INTO QX_ReportNames (ID_SettingName, Description) VALUES (:name, '')"),
                        {{QStringLiteral(":name"), name}}, err) &&
           tx.Commit(err);
}

// The name itself is the key in the report tables, so each table that holds it is updated, all or
// none. The condition on :merge keeps a report that is called ReportsMergeAttributes from taking
// the merge rows of all reports with it; a report's own merge rows are found through Value
// instead.
bool RenameReport(const QString& oldName, const QString& newName, DbError* err)
{
    const Bindings names{{QStringLiteral(":old"), oldName}, {QStringLiteral(":new"), newName},
                         {QStringLiteral(":merge"), kMergeSetting}};
    return RunAll({{QStringLiteral("UPDATE QX_ReportNames SET ID_SettingName = :new WHERE ID_SettingName = :old"), names},
                   {QStringLiteral("UPDATE QX_ReportData SET ID_SettingName = :new WHERE ID_SettingName = :old"), names},
                   {QStringLiteral("UPDATE QX_ReportFields SET ReportName = :new WHERE ReportName = :old"), names},
                   {QStringLiteral("UPDATE QX_Preferences SET Setting = :new WHERE Setting = :old AND Setting <> :merge"), names},
                   {QStringLiteral("UPDATE QX_Preferences SET Value = :new WHERE Setting = :merge AND Value = :old"), names},
                   {QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET ID_Report = :new WHERE ID_Report = :old"), names}},
                  err);
}

// The order matters for the Excel preferences: the rows of QX_RB_Excel_Prefs_Fields are found
// through the IDs in QX_RB_Excel_Prefs_tbl, so they have to go before that table's rows do. The
// name's own row goes last. As in RenameReport, the merge rows are kept apart from the report's
// own preferences.
bool DeleteReport(const QString& name, DbError* err)
{
    const Bindings b{{QStringLiteral(":name"), name}, {QStringLiteral(":merge"), kMergeSetting}};
    return RunAll({{QStringLiteral("DELETE FROM QX_ReportData WHERE ID_SettingName = :name"), b},
                   {QStringLiteral("DELETE FROM QX_ReportFields WHERE ReportName = :name"), b},
                   {QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :name AND Setting <> :merge"), b},
                   {QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :merge AND Value = :name"), b},
                   {QStringLiteral("DELETE FROM QX_RB_Excel_Prefs_Fields WHERE ID_Excel IN "
                                   "(SELECT ID FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = :name)"),
                    b},
                   {QStringLiteral("DELETE FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = :name"), b},
                   {QStringLiteral("DELETE FROM QX_ReportNames WHERE ID_SettingName = :name"), b}},
                  err);
}

bool SaveMergeAttrRows(const QString& report, const QList<ReportColumnRec>& merge, DbError* err)
{
    // The list index becomes MOrder: attributes A and B are stored as A, 0, B, 1. Only Attribute
    // is used from each record.
    QVariantList rows; // attribute, order, ...
    for (int i = 0; i < merge.size(); ++i)
        rows << merge[i].Attribute << i;
    // The places past the rows at hand are Null and add no row: an order is never Null.
    const Bindings keys{{QStringLiteral(":merge"), kMergeSetting}, {QStringLiteral(":report"), report}};
    // The same bindings serve the delete and the insert, since both need the merge setting and the
    // report name.
    return ReplaceRows(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :merge AND Value = :report"), keys,
                       QStringLiteral("WITH w (place, attr, o) AS (VALUES %1) INSERT INTO QX_Preferences (Setting, Value, "
                                      "SetV, MOrder) SELECT :merge, :report, w.attr, w.o FROM w WHERE w.o IS NOT NULL "
                                      "ORDER BY w.place"),
                       QStringLiteral("(%1, %2, CAST(%3 AS INTEGER))"), 2, rows, keys, err);
}

// ---- columns

bool RenumberColumnOrder(const QString& report, DbError* err)
{
    // RenumberRows opens no transaction of its own, so one is opened here around its read and its
    // write.
    SqlTransaction tx(adoConn());
    if (!tx.IsActive())
        return Fail(err, tx.Error());
    return RenumberRows(kSelectColumnOrder, kUpdateColumnOrder, report, err) && tx.Commit(err);
}

// Adds the column at the end of the report and hands its new ID back in column.
bool InsertColumnRow(ReportColumnRec& column, const QString& report, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return Fail(err, tx.Error());
    DbError e;
    // With orders 0..n-1 the count is the next free number: a report with columns 0, 1 and 2 gives
    // the new one 3. This holds only while the orders have no gaps, which is why deletions
    // renumber.
    const int count = QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM QX_ReportData WHERE ID_SettingName = :report"),
                                  {{QStringLiteral(":report"), report}}, nullptr, &e)
                          .toInt();
    // A failed count converts to 0, which would place the column first, so the error is tested
    // before the number is used.
    if (e.IsSet())
        return Fail(err, e);
    QSqlQuery q(db);
    if (!RunQuery(q,
                  QStringLiteral("INSERT INTO QX_ReportData (ID_SettingName, Attribute, SourceTable, Header, \"Order\") "
                                 "VALUES (:report, :attr, :source, :header, :order)"),
                  {{QStringLiteral(":report"), report},
                   {QStringLiteral(":attr"), column.Attribute},
                   {QStringLiteral(":source"), column.SourceTable.isEmpty() ? QVariant() : QVariant(column.SourceTable)},
                   {QStringLiteral(":header"), column.Header},
                   {QStringLiteral(":order"), count}},
                  err))
        return false;
    // The ID is read while the insert's query is still active; finish then releases the query
    // before the commit.
    const qint64 id = q.lastInsertId().toLongLong();
    q.finish();
    if (!tx.Commit(err))
        return false;
    // Set only after the commit, so a failed insert doesn't leave the record with the ID of a row
    // that was undone.
    column.ID = id;
    return true;
}

// Deletes by ID together with the report name, so an ID that belongs to another report removes
// nothing.
bool DeleteColumnRow(const ReportColumnRec& column, const QString& report, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return Fail(err, tx.Error());
    if (!RunStatement(db, QStringLiteral("DELETE FROM QX_ReportData WHERE ID = :id AND ID_SettingName = :report"),
                      {{QStringLiteral(":id"), column.ID}, {QStringLiteral(":report"), report}}, err))
        return false;
    // Closes the gap in the same transaction: orders 0, 1, 2 without the middle row become 0, 1.
    return RenumberRows(kSelectColumnOrder, kUpdateColumnOrder, report, err) && tx.Commit(err);
}

// Gives each row the other's order, both or neither. The orders come from the caller and are not
// read again, so they must be the stored ones: with A at 2 and B at 3, A gets 3 and B gets 2.
bool SwapColumnOrder(const QString& report, qint64 idA, int orderA, qint64 idB, int orderB, DbError* err)
{
    const QString sql =
        QStringLiteral("UPDATE QX_ReportData SET \"Order\" = :order WHERE ID = :id AND ID_SettingName = :report");
    return RunAll({{sql, {{QStringLiteral(":order"), orderB}, {QStringLiteral(":id"), idA}, {QStringLiteral(":report"), report}}},
                   {sql, {{QStringLiteral(":order"), orderA}, {QStringLiteral(":id"), idB}, {QStringLiteral(":report"), report}}}},
                  err);
}

// Writes one row and leaves the others alone, so two columns can share a number afterwards.
// RenumberColumnOrder settles such ties by ID.
bool SetColumnOrder(const ReportColumnRec& column, const QString& report, int order, DbError* err)
{
    return RunStatement(adoConn(),
                        QStringLiteral("UPDATE QX_ReportData SET \"Order\" = :order WHERE ID = :id AND ID_SettingName = :report"),
                        {{QStringLiteral(":order"), order}, {QStringLiteral(":id"), column.ID}, {QStringLiteral(":report"), report}},
                        err);
}

// The new text is taken from header; the record only supplies the ID, and its own Header is not
// changed.
bool SaveColumnHeader(const QString& report, const ReportColumnRec& column, const QString& header, DbError* err)
{
    return RunStatement(adoConn(),
                        QStringLiteral("UPDATE QX_ReportData SET Header = :header WHERE ID = :id AND ID_SettingName = :report"),
                        {{QStringLiteral(":header"), header}, {QStringLiteral(":id"), column.ID}, {QStringLiteral(":report"), report}},
                        err);
}

// ---- design fields

bool ReadOfferedDesignFields(QStringList& fields, DbError* err)
{
    // Cleared first, so after a failed query the list is empty and holds nothing from an earlier
    // call.
    fields.clear();
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'PadsField' ORDER BY rowid"), {}, err))
        return false;
    while (q.next())
        fields << GetFieldText(q.value(0));
    return true;
}

bool ReadReportFieldRows(const QString& report, QList<NameValueRec>& fields, bool& beforeBom, DbError* err)
{
    fields.clear();
    // The value a report without field rows gets.
    beforeBom = true;
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT PassField, Title, \"Order\", BeforeBOM FROM QX_ReportFields "
                                 "WHERE ReportName = :report ORDER BY \"Order\", rowid"),
                  {{QStringLiteral(":report"), report}}, err))
        return false;
    bool first = true;
    while (q.next()) {
        // The flag is stored on each row but applies to the whole report, so the first row in
        // order decides.
        if (first)
            beforeBom = GetFieldBool(q.value(3));
        first = false;
        NameValueRec entry;
        entry.Name = GetFieldText(q.value(0));
        entry.Value = GetFieldText(q.value(1));
        // SourceName carries the order as text here. RewriteReportFields turns it back into a
        // number, so a list can be read, edited and written again.
        entry.SourceName = QString::number(q.value(2).toInt());
        fields.append(entry);
    }
    return true;
}

bool InsertFieldRow(const QString& field, const QString& report, bool beforeBom, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return Fail(err, tx.Error());
    DbError e;
    const int count = QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM QX_ReportFields WHERE ReportName = :report"),
                                  {{QStringLiteral(":report"), report}}, nullptr, &e)
                          .toInt();
    // As with columns, a failed count would read as 0 and put the field first.
    if (e.IsSet())
        return Fail(err, e);
    // The field name is bound to both PassField and Title, so a new field is titled with its own
    // name until SaveFieldTitle changes it.
    return RunStatement(db,
                        QStringLiteral("INSERT INTO QX_ReportFields (ReportName, \"Order\", PassField, BeforeBOM, Title) "
                                       "VALUES (:report, :order, :field, :before, :field)"),
                        {{QStringLiteral(":report"), report},
                         {QStringLiteral(":order"), count},
                         {QStringLiteral(":field"), field},
                         {QStringLiteral(":before"), beforeBom ? 1 : 0}},
                        err) &&
           tx.Commit(err);
}

bool DeleteFieldRow(const QString& report, const QString& field, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return Fail(err, tx.Error());
    // The inner select narrows the delete to a single row. If a field is listed twice in a report,
    // the one that comes first in order goes and the other stays.
    if (!RunStatement(db,
                      QStringLiteral("DELETE FROM QX_ReportFields WHERE rowid = (SELECT rowid FROM QX_ReportFields "
                                     "WHERE ReportName = :report AND PassField = :field ORDER BY \"Order\", rowid LIMIT 1)"),
                      {{QStringLiteral(":report"), report}, {QStringLiteral(":field"), field}}, err))
        return false;
    return RenumberRows(kSelectFieldOrder, kUpdateFieldOrder, report, err) && tx.Commit(err);
}

// Replaces all field rows of the report with the given list; an empty list leaves the report
// without fields.
bool RewriteReportFields(const QList<NameValueRec>& fields, const QString& report, bool beforeBom, DbError* err)
{
    QVariantList rows; // order, field, title, ...
    // The orders are taken from SourceName and not from the list position, and text that isn't a
    // number becomes 0. Width 3 in the call below matches the three values added here per field.
    for (const NameValueRec& entry : fields)
        rows << entry.SourceName.toInt() << entry.Name << entry.Value;
    // The places past the rows at hand are Null and add no row: an order is never Null.
    return ReplaceRows(QStringLiteral("DELETE FROM QX_ReportFields WHERE ReportName = :report"),
                       {{QStringLiteral(":report"), report}},
                       QStringLiteral("WITH w (place, o, f, t) AS (VALUES %1) INSERT INTO QX_ReportFields (ReportName, "
                                      "\"Order\", PassField, Title, BeforeBOM) SELECT :report, w.o, w.f, w.t, "
                                      "CAST(:before AS INTEGER) FROM w WHERE w.o IS NOT NULL ORDER BY w.place"),
                       QStringLiteral("(%1, CAST(%2 AS INTEGER), %3, %4)"), 3, rows,
                       {{QStringLiteral(":report"), report}, {QStringLiteral(":before"), beforeBom ? 1 : 0}}, err);
}

bool SaveFieldTitle(const QString& report, const QString& field, const QString& title, DbError* err)
{
    return RunStatement(adoConn(),
                        QStringLiteral("UPDATE QX_ReportFields SET Title = :title WHERE ReportName = :report AND PassField = :field"),
                        {{QStringLiteral(":title"), title}, {QStringLiteral(":report"), report}, {QStringLiteral(":field"), field}},
                        err);
}

// Writes the flag to all field rows of the report, which keeps them in agreement whichever row
// ReadReportFieldRows meets first.
bool SaveBeforeBomFlag(const QString& report, bool beforeBom, DbError* err)
{
    return RunStatement(adoConn(), QStringLiteral("UPDATE QX_ReportFields SET BeforeBOM = :before WHERE ReportName = :report"),
                        {{QStringLiteral(":before"), beforeBom ? 1 : 0}, {QStringLiteral(":report"), report}}, err);
}

} // namespace korvane
