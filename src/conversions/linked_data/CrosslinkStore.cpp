/*
 * Runs the SQL behind pairing outside codes with part types. A caller turns a table name into its
 * registration number with ReadCrosslinkTable, and that number then selects the tblIdxes rows to
 * list, add or delete. EnsureCrosslinkViews has to run before LoadNonLinkedParttypes, which
 * selects from the views by name. Values travel as bound parameters, while table and column names,
 * which SQL cannot bind, go through QuoteIdent. The functions keep no state between calls; each
 * takes the shared connection from adoConn().
 */
#include "conversions/linked_data/CrosslinkStore.h"

#include "database/Backend.h"
#include "database/BackendGrid.h"
#include "database/SavedQueries.h"
#include "database/SqlDialect.h"

#include <QSqlQuery>

#include <utility>

namespace korvane {

namespace {

// The column as the table spells it, or "" when the table has none of that name.
QString TableColumn(const QString& table, const QString& column)
{
    // An empty result serves as the refusal for both an unknown column and a table whose columns
    // cannot be read, so callers test isEmpty() before they put the name into SQL.
    QStringList names;
    if (column.isEmpty() || !ColumnNames(adoConn(), table, names))
        return {};
    for (const QString& name : names)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

} // namespace

// Looks up each column in the catalogue and adds it when absent, so a repeated call changes
// nothing. There is no transaction here: when the second ALTER fails, the function returns false
// at once and the third column is not tried.
bool EnsureCrosslinkColumns(DbError* err)
{
    const QSqlDatabase db = adoConn();
    // The two text columns take the declaration the back end needs for comparing without regard to
    // case; idnmID holds a registration's tID and is a plain integer.
    const QString text = CaseBlindTextDeclaration(db, 255);
    const std::pair<QString, QString> columns[] = {
        {QStringLiteral("idnmID"), QStringLiteral("INTEGER")}, {QStringLiteral("exIDstr"), text}, {QStringLiteral("ptypFld"), text}};
    for (const auto& [name, declaration] : columns) {
        bool found = false;
        DeclaredColumnType(db, QStringLiteral("tblIdxes"), name, &found);
        if (!found
            && !RunStatement(db, QStringLiteral("ALTER TABLE tblIdxes ADD COLUMN ") + name + QLatin1Char(' ') + declaration,
                             {}, err))
            return false;
    }
    return true;
}

// When several registrations share the name, the lowest tID wins, so repeated calls agree on one
// row. Both outputs are assigned after a row was read, which leaves the caller's variables
// untouched on false. A Null IdxFld arrives as an empty string, and true is still returned.
bool ReadCrosslinkTable(const QString& table, qint64& tID, QString& idxFld)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT tID, IdxFld FROM tblLinkedData WHERE TableNm = :t ORDER BY tID LIMIT 1"),
                  {{QStringLiteral(":t"), table}})
        || !q.next())
        return false;
    tID = q.value(0).toLongLong();
    idxFld = q.value(1).toString();
    return true;
}

QString LinkViewName(const QString& table) { return QStringLiteral("qry_vnd_link_") + table; }
QString VariantLinkViewName(const QString& table) { return QStringLiteral("qry_vnd_variantlink_") + table; }

// The number is written into the text because the statement becomes the body of a stored view,
// where a bound parameter has no place. For tID 7 the text ends in "tblIdxes.idnmID = 7".
// EnsureCrosslinkViews reads idnmID by position, so it must stay the third column.
QString LinkViewSql(qint64 tID)
{
    return QStringLiteral("SELECT tblIdxes.exIDstr, tblIdxes.ptypFld, tblIdxes.idnmID FROM tblIdxes WHERE tblIdxes.idnmID = %1").arg(tID);
}

// Takes no tID: the left join looks for the substitute among the crosslinks of all registrations
// and yields Null in ptypFld and idnmID where there is none. The condition <> '' drops Null
// substitutes too, since comparing Null is not true. As in LinkViewSql, idnmID has to stay third.
QString VariantLinkViewSql()
{
    return QStringLiteral("SELECT QX_MG_AV_tbl.Substitute, tblIdxes.ptypFld, tblIdxes.idnmID, QX_MG_AV_tbl.DesID "
                          "FROM QX_MG_AV_tbl LEFT JOIN tblIdxes ON QX_MG_AV_tbl.Substitute = tblIdxes.ptypFld "
                          "WHERE QX_MG_AV_tbl.Substitute <> ''");
}

bool EnsureCrosslinkViews(const QString& table, qint64 tID)
{
    // Pairs each view name with its defining SELECT, so that one loop handles both.
    const QList<QPair<QString, QString>> views{{LinkViewName(table), LinkViewSql(tID)},
                                               {VariantLinkViewName(table), VariantLinkViewSql()}};
    for (const auto& [name, sql] : views) {
        if (IsQueryPresent(adoConn(), name)) {
            QSqlQuery q(adoConn());
            if (RunQuery(q, QStringLiteral("SELECT * FROM ") + QuoteIdent(name)) && q.next()) {
                // Column 2 is idnmID in both view definitions. A view built for tID 3 while the
                // table is now registered as 5 shows 3 here and is rebuilt with the new text.
                const QVariant id = q.value(2);
                if ((id.isNull() || id.toLongLong() != tID) && !CreateQueryOverwrite(name, sql))
                    return false;
            }
        } else if (!CreateQueryDao(name, sql)) {
            return false;
        }
    }
    return true;
}

// Puts a backslash before each LIKE wildcard and before the backslash itself, so "50%_a" becomes
// "50\%\_a" and matches those very characters. The text is walked once, character by character, so
// the added backslashes are not escaped again. The query must name the same character in its
// ESCAPE clause.
QString EscapeLike(const QString& text)
{
    QString out;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

// The column order is part of the contract: frmCrosslink reads the name from column 0 and the ID
// from column 2, which it hides. The filter is wrapped in % inside the SQL, outside the escaped
// value, so these two signs still act as wildcards.
bool LoadProjects(ResultGridModel& grid, const QString& filter, QString* error)
{
    if (filter.isEmpty())
        return LoadGridFromBackEnd(grid, adoConn(),
                        QStringLiteral("SELECT DesignProject_name, DesignVersion, ID FROM QX_MG_design_table ORDER BY DesignProject_name"),
                        {}, error);
    return LoadGridFromBackEnd(grid, adoConn(),
                    QStringLiteral("SELECT DesignProject_name, DesignVersion, ID FROM QX_MG_design_table "
                                   "WHERE DesignProject_name LIKE '%' || :f || '%' ESCAPE '\\' ORDER BY DesignProject_name"),
                    {{QStringLiteral(":f"), EscapeLike(filter)}}, error);
}

// Both branches find what is missing by a left join: an unmatched row has Null in ptypFld, and the
// IS NULL condition keeps just those. With variants the view is joined to tblIdxes on the
// substitute; otherwise the parts are joined to the table's own view, so a crosslink under another
// registration does not hide a part type here. DISTINCT folds a part type used by several parts of
// the project into one row.
bool LoadNonLinkedParttypes(ResultGridModel& grid, const QString& table, qint64 projectId, bool variants, QString* error)
{
    const QVariantMap values{{QStringLiteral(":des"), projectId}};
    if (variants) {
        const QString v = QuoteIdent(VariantLinkViewName(table));
        return LoadGridFromBackEnd(grid, adoConn(),
                        QStringLiteral("SELECT ") + v + QStringLiteral(".Substitute, tblIdxes.idnmID FROM ") + v
                            + QStringLiteral(" LEFT JOIN tblIdxes ON ") + v + QStringLiteral(".Substitute = tblIdxes.ptypFld WHERE tblIdxes.ptypFld IS NULL AND ")
                            + v + QStringLiteral(".DesID = :des"),
                        values, error);
    }
    // The left join from the parts gives the rows of the right join from the view.
    const QString l = QuoteIdent(LinkViewName(table));
    return LoadGridFromBackEnd(grid, adoConn(),
                    QStringLiteral("SELECT DISTINCT QX_MG_parts_table.Parttype FROM QX_MG_parts_table LEFT JOIN ") + l + QStringLiteral(" ON ")
                        + l + QStringLiteral(".ptypFld = QX_MG_parts_table.Parttype WHERE ") + l
                        + QStringLiteral(".ptypFld IS NULL AND QX_MG_parts_table.DesignProjectID = :des ORDER BY QX_MG_parts_table.Parttype"),
                    values, error);
}

bool LoadExternalRows(ResultGridModel& grid, const QString& table, const QString& column, const QString& filter, QString* error)
{
    const QString base = QStringLiteral("SELECT * FROM ") + QuoteIdent(table);
    if (column.isEmpty() || filter.isEmpty())
        return LoadGridFromBackEnd(grid, adoConn(), base, {}, error);
    // The column name comes from outside, so it is matched against the table's real columns and
    // replaced by the table's own spelling before it is quoted into the statement.
    const QString col = TableColumn(table, column);
    if (col.isEmpty()) {
        if (error)
            *error = QStringLiteral("no such column: ") + column;
        return false;
    }
    return LoadGridFromBackEnd(grid, adoConn(), base + QStringLiteral(" WHERE ") + QuoteIdent(col) + QStringLiteral(" LIKE '%' || :f || '%' ESCAPE '\\'"),
                    {{QStringLiteral(":f"), EscapeLike(filter)}}, error);
}

// Unlike the filter in LoadExternalRows this is a whole-value comparison, so code "A1" does not
// bring up "A10". An empty or unknown index column is reported through error and the grid is not
// loaded.
bool LoadExternalRowsForCode(ResultGridModel& grid, const QString& table, const QString& idxFld, const QString& code, QString* error)
{
    const QString col = TableColumn(table, idxFld);
    if (col.isEmpty()) {
        if (error)
            *error = QStringLiteral("no such column: ") + idxFld;
        return false;
    }
    return LoadGridFromBackEnd(grid, adoConn(),
                    QStringLiteral("SELECT * FROM ") + QuoteIdent(table) + QStringLiteral(" WHERE ")
                        + CaseBlindEquals(adoConn(), QuoteIdent(col), QStringLiteral(":c")),
                    {{QStringLiteral(":c"), code}}, error);
}

bool LoadCrosslinks(ResultGridModel& grid, qint64 tID, QString* error)
{
    // The query below names idnmID and would fail on a tblIdxes that lacks it.
    EnsureCrosslinkColumns();
    return LoadGridFromBackEnd(grid, adoConn(), QStringLiteral("SELECT * FROM tblIdxes WHERE idnmID = :t"), {{QStringLiteral(":t"), tID}}, error);
}

// Looks for the pair and writes it inside one transaction, so the decision between UPDATE and
// INSERT and the write itself belong together. Every failure returns before Commit.
bool SavePair(qint64 tID, const QString& parttype, const QString& code, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    const QVariantMap values{{QStringLiteral(":t"), tID}, {QStringLiteral(":p"), parttype}, {QStringLiteral(":c"), code}};
    bool found = false;
    const QVariant id = QueryScalar(db,
                                    QStringLiteral("SELECT ID FROM tblIdxes WHERE idnmID = :t AND %1 AND %2 ORDER BY ID LIMIT 1")
                                        .arg(CaseBlindEquals(db, QStringLiteral("ptypFld"), QStringLiteral(":p")),
                                             CaseBlindEquals(db, QStringLiteral("exIDstr"), QStringLiteral(":c"))),
                                    values, &found, err);
    if (err && err->IsSet())
        return false;
    // The match ignores case, so the UPDATE still has an effect: a stored "ab-1" saved again as
    // "AB-1" takes the new spelling instead of becoming a second row.
    if (found) {
        QVariantMap update = values;
        update.insert(QStringLiteral(":id"), id);
        if (!RunStatement(db, QStringLiteral("UPDATE tblIdxes SET ptypFld = :p, exIDstr = :c, idnmID = :t WHERE ID = :id"), update, err))
            return false;
    } else if (!RunStatement(db, QStringLiteral("INSERT INTO tblIdxes (idnmID, ptypFld, exIDstr) VALUES (:t, :p, :c)"), values, err)) {
        return false;
    }
    return tx.Commit(err);
}

// The inner SELECT narrows the match to the row with the lowest ID, so of two equal pairs one
// survives each call. Without a match it yields Null, and ID = Null deletes nothing.
bool Unpair(qint64 tID, const QString& code, const QString& parttype, DbError* err)
{
    const QSqlDatabase db = adoConn();
    return RunStatement(db,
                        QStringLiteral("DELETE FROM tblIdxes WHERE ID = (SELECT ID FROM tblIdxes WHERE idnmID = :t AND "
                                       "%1 AND %2 ORDER BY ID LIMIT 1)")
                            .arg(CaseBlindEquals(db, QStringLiteral("exIDstr"), QStringLiteral(":c")),
                                 CaseBlindEquals(db, QStringLiteral("ptypFld"), QStringLiteral(":p"))),
                        {{QStringLiteral(":t"), tID}, {QStringLiteral(":c"), code}, {QStringLiteral(":p"), parttype}}, err);
}

} // namespace korvane
