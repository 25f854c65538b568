/*
 * Turns the part browser's questions into SQL with bound values, and runs those whose results are
 * wanted as lists or tables. The work passes between the functions as statement plus values: a
 * find by attribute yields names, the names become a browser statement, and a grid's statement is
 * wrapped for the pick list or executed for the volume report. No state is held here between
 * calls. Functions that run SQL themselves use the connection they are given, and a list or table
 * result is emptied before its query runs, so a failure leaves no old rows in it.
 */
#include "browser/basPartFinderData.h"

#include "browser/basBrowserPrefs.h"
#include "database/ColumnLists.h"
#include "database/RecordsetHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace korvane {

namespace {

// The union of the versions that place the part type and those with parts whose variant rows name
// it as a substitute: the rows of the right join over design, parts and deviations without
// pairing every part of a version with every deviation row.
const QString kAssocProjects = QStringLiteral(
    "SELECT DISTINCT d.DesignProject_name AS Project, d.DesignVersion AS Revision, d.ID AS ID"
    " FROM QX_MG_design_table d"
    " WHERE d.ID IN (SELECT p.DesignProjectID FROM QX_MG_parts_table p WHERE p.Parttype = :ptype)"
    " OR d.ID IN (SELECT a.DesID FROM QX_MG_AV_tbl a WHERE a.Substitute = :substitute"
    " AND EXISTS (SELECT 1 FROM QX_MG_parts_table q WHERE q.DesignProjectID = a.DesID))"
    " ORDER BY d.DesignProject_name, d.DesignVersion, d.ID");

// Every attribute row is read for its value in any case: the unary + keeps SQLite from walking the
// part types in name order and reaching each one's attribute rows through the index, in no order
// at all, and has it read the attribute rows in their own order and each part type by its key.
const QString kAttrValueQuery = QStringLiteral(
    "SELECT DISTINCT Parttypes.QX_PTypeName AS Parttype FROM Parttypes"
    " INNER JOIN QX_Attributes ON Parttypes.QX_ID = +QX_Attributes.ID_Parttype"
    " WHERE QX_Attributes.AttributeValue LIKE '%' || :v || '%'");

} // namespace

RecordSource AssocProjectsSource(const QString& partType)
{
    // The statement has one placeholder in each branch of its OR, so the same name is bound under
    // both.
    return {kAssocProjects, {{QStringLiteral(":ptype"), partType}, {QStringLiteral(":substitute"), partType}}};
}

QString PickListColumn(const QString& browserColumn)
{
    const QString field = GetFieldColumnName(browserColumn, false);
    // The outer select of the pick list sees only the names the inner statement gives its columns.
    // QX_DECAL has to be asked for by its alias there, while a column outside this list keeps its
    // own name.
    static const QStringList shownByDisplayName = {QStringLiteral("QX_PTypeName"), QStringLiteral("QX_DECAL"),
                                                   QStringLiteral("QX_LogicFamily"), QStringLiteral("QX_LIBRARY NAME")};
    if (shownByDisplayName.contains(field))
        return GetFieldDisplayName(field);
    return field;
}

// On false, out is left as it was. The grid's values go along unchanged because its placeholders
// still stand inside the wrapped statement.
bool PickListSource(const RecordSource& grid, const QString& browserColumn, RecordSource& out)
{
    const QString column = QuoteIdent(PickListColumn(browserColumn));
    if (column.isEmpty() || grid.sql.trimmed().isEmpty())
        return false;
    QString inner = grid.sql.trimmed();
    // A semicolon inside the parentheses would end the statement early and make it a syntax error.
    if (inner.endsWith(u';'))
        inner.chop(1);
    // A server requires the inner statement to be named.
    out = {QStringLiteral("select distinct ") + column + QStringLiteral(" from (") + inner + QStringLiteral(") AS shown"),
           grid.values};
    return true;
}

bool VolumeReportTable(const QSqlDatabase& db, const RecordSource& grid, QList<QStringList>& table, int& count,
                       DbError* err)
{
    table.clear();
    count = 0;
    QSqlQuery query(db);
    // Forward-only has to be set before the query is executed to take effect; rows are then read
    // once, in order.
    query.setForwardOnly(true);
    if (!RunQuery(query, grid.sql, grid.values, err))
        return false;
    // The field names are known even when no row comes back, so the header row is there for an
    // empty result. A column that is missing has index -1, which matches no c below.
    const QSqlRecord record = query.record();
    const int fields = record.count();
    const int idColumn = record.indexOf(QStringLiteral("QX_ID"));
    const int volColumn = record.indexOf(QStringLiteral("Vol"));
    for (int c = 0; c < fields; ++c)
        table.append({c == idColumn ? QString() : record.fieldName(c)});
    while (query.next()) {
        if (volColumn < 0)
            continue;
        // Text that is no number converts to 0 and is left out like a Null. Vol values of 5, Null,
        // 0 and 12 give a count of 2 and three entries per column, header included.
        const QVariant vol = query.value(volColumn);
        if (vol.isNull() || vol.toDouble() <= 0)
            continue;
        ++count;
        for (int c = 0; c < fields; ++c) {
            QString text;
            if (c != idColumn)
                TryGetFieldText(query.value(c), text);
            // Appended for the blanked QX_ID column and for an unreadable value too: every column
            // must stay equally long, or the rows would shift against each other.
            table[c].append(text);
        }
    }
    return true;
}

QString BuildUserFieldCondition(const QStringList& userColumns, const QString& text)
{
    if (text.isEmpty() || userColumns.isEmpty())
        return QString();
    QStringList terms;
    for (const QString& column : userColumns) {
        // A name that cannot be quoted is dropped rather than spoiling the statement. If none
        // remains the result is empty, not a bare WHERE.
        const QString quoted = QuoteIdent(column);
        if (!quoted.isEmpty())
            terms << quoted + QStringLiteral(" LIKE '%' || :v || '%'");
    }
    return terms.isEmpty() ? QString() : QStringLiteral("WHERE ") + terms.join(QStringLiteral(" OR "));
}

QString BuildAttrValueQuery()
{
    return kAttrValueQuery;
}

bool FindPtypesByAnyAttribute(const QSqlDatabase& db, const QString& text, QStringList& names, DbError* err)
{
    names.clear();
    QStringList userColumns;
    GetParttypesUserFields(userColumns, false);
    // An empty condition has two meanings. With an empty text the first SELECT runs unfiltered and
    // finds every part type; with a text but no usable column that SELECT must be left out, or it
    // would match everything.
    const QString condition = BuildUserFieldCondition(userColumns, text);
    QString sql;
    // Without a user column a text is looked for in the attribute values alone.
    if (text.isEmpty() || !condition.isEmpty())
        sql = QStringLiteral("SELECT QX_PTypeName AS Parttype FROM Parttypes ") + condition + QStringLiteral(" UNION ");
    // The ORDER BY sorts the whole union, which also removes names found by both halves.
    sql += BuildAttrValueQuery() + QStringLiteral(" ORDER BY Parttype");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!RunQuery(query, sql, {{QStringLiteral(":v"), text}}, err))
        return false;
    while (query.next())
        if (!query.value(0).isNull())
            names << query.value(0).toString();
    return true;
}

QString BuildBrowserColumnList(const QSqlDatabase& db)
{
    QStringList columns;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool anyRow = false;
    if (RunQuery(query, QStringLiteral("SELECT TableNm, FieldNm FROM tblBrowserPrefs ORDER BY \"Order\""))) {
        while (query.next()) {
            if (!anyRow)
                columns << QStringLiteral("Parttypes.QX_ID");
            // Set before the row is checked, so rows for other tables or absent columns still
            // count as preferences and keep the default columns out.
            anyRow = true;
            if (query.value(0).toString() != QLatin1String("Parttypes"))
                continue;
            QString bracketed = GetFieldColumnName(query.value(1).toString(), true);
            bracketed.replace(QStringLiteral("[["), QStringLiteral("[")).replace(QStringLiteral("]]"), QStringLiteral("]"));
            // One column that does not exist would make the whole browser statement fail.
            if (!FldExist(db, QStringLiteral("Parttypes"), bracketed))
                continue;
            const QString plain = StripBrackets(bracketed);
            QString display = GetFieldDisplayName(plain);
            const QString entry = QStringLiteral("Parttypes.") + QuoteIdent(plain) + QStringLiteral(" AS ") + QuoteIdent(display);
            // Several families may name one column: it is shown once.
            if (!columns.contains(entry))
                columns << entry;
        }
    }
    // Also reached when the preferences could not be read.
    if (!anyRow)
        columns = {QStringLiteral("Parttypes.QX_ID"), QStringLiteral("Parttypes.QX_PTypeName AS Parttype"),
                   QStringLiteral("Parttypes.QX_DECAL AS Decal"), QStringLiteral("Parttypes.QX_LogicFamily AS LogicFamily"),
                   QStringLiteral("Parttypes.`QX_LIBRARY NAME` AS Library")};
    return columns.join(QStringLiteral(" , "));
}

RecordSource BrowserStatementForNames(const QSqlDatabase& db, const QStringList& names)
{
    RecordSource source;
    QStringList terms;
    for (int i = 0; i < names.size(); ++i) {
        // Two names give "QX_PTypeName = :n0 OR QX_PTypeName = :n1". Without names the condition
        // is 0, which selects no row and keeps the statement valid.
        const QString key = QStringLiteral(":n%1").arg(i);
        terms << QStringLiteral("QX_PTypeName = ") + key;
        source.values.insert(key, names.at(i));
    }
    source.sql = QStringLiteral("SELECT ") + BuildBrowserColumnList(db) + QStringLiteral(" FROM Parttypes WHERE ") +
                 (terms.isEmpty() ? QStringLiteral("0") : terms.join(QStringLiteral(" OR ")));
    return source;
}

QString GetLibraryOfPtype(const QSqlDatabase& db, const QString& partType)
{
    const QVariant value = QueryScalar(db, QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_PTypeName = :ptype"),
                                       {{QStringLiteral(":ptype"), partType}});
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace korvane
