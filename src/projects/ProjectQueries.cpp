/*
 * Reads and changes stored design versions through SQL, for callers that hold no statements of
 * their own. List queries run through ReadQueryTable, which copies a result into a QueryTable, so
 * column aliases in the SQL become the grid's headings. Lookups of one row read it directly and
 * fill their outputs only once the row is found. The two removals open a transaction on the shared
 * connection, pass an ordered list of deletes to RunAll and commit last. Errors travel back
 * through the optional err.
 */
#include "projects/ProjectQueries.h"

#include "database/Backend.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace korvane {

// The result is copied out completely, so the table stays usable after the query object is gone.
// Column names are taken before the first row is fetched: a statement that matches nothing still
// yields its headings with an empty row list.
bool ReadQueryTable(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, QueryTable& table,
                    DbError* err)
{
    // Emptied before the statement runs, so a failure can't leave rows of an earlier call behind.
    table = {};
    QSqlQuery q(db);
    // Qt needs this set before the statement is executed. It spares the driver caching rows, and
    // the loop below only ever moves forward.
    q.setForwardOnly(true);
    if (!RunQuery(q, sql, values, err))
        return false;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        table.columns << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        table.rows << row;
    }
    return true;
}

// ---- Project browser ------------------------------------------------------------------------

bool ProjectNameList(QueryTable& table, DbError* err)
{
    // The table holds one row per version, so a project stored in three revisions would appear
    // three times without DISTINCT.
    return ReadQueryTable(adoConn(),
                          QStringLiteral("SELECT DISTINCT DesignProject_name AS Project FROM QX_MG_design_table "
                                         "ORDER BY DesignProject_name"),
                          {}, table, err);
}

bool SearchProjectNames(const QString& search, QueryTable& table, DbError* err)
{
    // The empty search has its own statement because a LIKE with "%%" would drop rows whose name
    // is Null.
    if (search.isEmpty())
        return ReadQueryTable(adoConn(),
                              QStringLiteral("SELECT DISTINCT DesignProject_name AS Project FROM QX_MG_design_table "
                                             "ORDER BY DesignProject_name"),
                              {}, table, err);
    // The wildcards are joined to the bound value, not to the SQL: "amp" is bound as "%amp%" and
    // finds "Preamp 2". An apostrophe in the search therefore can't end the literal.
    return ReadQueryTable(adoConn(),
                          QStringLiteral("SELECT DISTINCT DesignProject_name AS Project FROM QX_MG_design_table "
                                         "WHERE DesignProject_name LIKE :pattern ORDER BY DesignProject_name"),
                          {{QStringLiteral(":pattern"), QStringLiteral("%") + search + QStringLiteral("%")}}, table,
                          err);
}

bool ProjectRevisionList(const QString& project, QueryTable& table, DbError* err)
{
    // The ID travels with each revision text so that a chosen row can be addressed by its key
    // afterwards.
    return ReadQueryTable(adoConn(),
                          QStringLiteral("SELECT DesignVersion, ID FROM QX_MG_design_table "
                                         "WHERE DesignProject_name = :name ORDER BY DesignVersion DESC"),
                          {{QStringLiteral(":name"), project}}, table, err);
}

bool RevisionListById(qint32 id, QueryTable& table, DbError* err)
{
    // Gives the same columns in the same order as ProjectRevisionList, so one grid can show either
    // result.
    return ReadQueryTable(adoConn(),
                          QStringLiteral("SELECT DesignVersion, ID FROM QX_MG_design_table WHERE ID = :id "
                                         "ORDER BY DesignVersion DESC"),
                          {{QStringLiteral(":id"), id}}, table, err);
}

// Both outputs keep their old values unless a row is found. A Null column arrives as empty text
// here; ReadProjectInfoRecord is the one that keeps the difference.
bool VersionNameById(qint32 id, QString& project, QString& version, DbError* err)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT DesignProject_name, DesignVersion FROM QX_MG_design_table WHERE ID = :id"),
                  {{QStringLiteral(":id"), id}}, err))
        return false;
    if (!q.next())
        return false;
    project = q.value(0).toString();
    version = q.value(1).toString();
    return true;
}

namespace {

// Stops at the first failure and undoes nothing itself, so it must run inside the caller's
// transaction. That transaction has to be on adoConn() too, since the statements run there. The
// same values are bound to each statement.
bool RunAll(const QStringList& statements, const QVariantMap& values, DbError* err)
{
    for (const QString& sql : statements)
        if (!RunStatement(adoConn(), sql, values, err))
            return false;
    return true;
}

} // namespace

// The order of the deletes matters. For version 7 with variants 12 and 13, the subselects find 12
// and 13 only while QX_MG_AVnames still holds them; deleting those rows earlier would leave the
// dependent rows behind with nothing pointing to them. An ID without any rows deletes nothing and
// still succeeds.
bool RemoveProjectVersion(qint32 id, DbError* err)
{
    SqlTransaction tx(adoConn());
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    // The variant rows go first, found through the version's variants; the deviation rows that
    // name no listed variant carry the version in DesID alone.
    const QStringList statements = {
        QStringLiteral("DELETE FROM tblProjVarQtys WHERE avID IN (SELECT avID FROM QX_MG_AVnames WHERE projID = :id)"),
        QStringLiteral("DELETE FROM QX_MG_AV_tbl WHERE avnID IN (SELECT avID FROM QX_MG_AVnames WHERE projID = :id)"),
        QStringLiteral("DELETE FROM QX_MG_AV_tbl WHERE DesID = :id"),
        QStringLiteral("DELETE FROM tblVarAttrs WHERE VarID IN (SELECT avID FROM QX_MG_AVnames WHERE projID = :id)"),
        QStringLiteral("DELETE FROM QX_MG_AVnames WHERE projID = :id"),
        QStringLiteral("DELETE FROM QX_MG_parts_table WHERE DesignProjectID = :id"),
        QStringLiteral("DELETE FROM tblProjQtys WHERE projID = :id"),
        QStringLiteral("DELETE FROM QX_MG_design_table WHERE ID = :id"),
    };
    // Leaving without Commit abandons the deletes already made, which keeps a version from being
    // half removed.
    if (!RunAll(statements, {{QStringLiteral(":id"), id}}, err))
        return false;
    return tx.Commit(err);
}

bool UnloadAllProjects(DbError* err)
{
    SqlTransaction tx(adoConn());
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    // Only the existence of a variant row matters, hence the constant and LIMIT 1. The error goes
    // to a local first because err may be null and must still be tested.
    bool found = false;
    DbError readError;
    QueryScalar(adoConn(), QStringLiteral("SELECT 1 FROM QX_MG_AVnames LIMIT 1"), {}, &found, &readError);
    // A failed read also leaves found false. Without this test it would pass for "no variants" and
    // the variant deletes would be skipped.
    if (readError.IsSet()) {
        SetDbError(err, readError);
        return false;
    }
    QStringList statements;
    // The tblVarAttrs delete selects through QX_MG_AVnames, so it has to stay ahead of the delete
    // that empties that table.
    if (found)
        statements << QStringLiteral("DELETE FROM tblProjVarQtys") << QStringLiteral("DELETE FROM QX_MG_AV_tbl")
                   << QStringLiteral("DELETE FROM tblVarAttrs WHERE VarID IN (SELECT avID FROM QX_MG_AVnames)");
    statements << QStringLiteral("DELETE FROM QX_MG_AVnames") << QStringLiteral("DELETE FROM QX_MG_parts_table")
               << QStringLiteral("DELETE FROM tblProjQtys") << QStringLiteral("DELETE FROM QX_MG_design_table");
    if (!RunAll(statements, {}, err))
        return false;
    return tx.Commit(err);
}

QString FunctionErrorText(const DbError& e, const QString& function)
{
    return QStringLiteral("Error ") + QString::number(e.number) + QLatin1Char(' ') + e.description +
           QStringLiteral(" in function '") + function + QStringLiteral("'.");
}

// ---- Project information --------------------------------------------------------------------

namespace {

// Keeps Null apart from a stored empty text, which toString alone would merge.
std::optional<QString> TextOrNull(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

// Any nonzero number counts as set, so 1 and -1 both give true and 0 gives false; Null gives no
// value at all.
std::optional<bool> FlagOrNull(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong() != 0;
}

} // namespace

// The values are read by position, so the SELECT list and the indexes 0 to 5 must change together.
// DesignPath fills homeFolder and DesignFilename fills bomOrigin. The record is untouched when the
// result is false.
bool ReadProjectInfoRecord(qint32 id, ProjectInfoRecord& record, DbError* err)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT DesignProject_name, DesignVersion, DesignPath, DesignFilename, Released, Active "
                                 "FROM QX_MG_design_table WHERE ID = :id"),
                  {{QStringLiteral(":id"), id}}, err))
        return false;
    if (!q.next())
        return false;
    record.projectName = TextOrNull(q.value(0));
    record.revision = TextOrNull(q.value(1));
    record.homeFolder = TextOrNull(q.value(2));
    record.bomOrigin = TextOrNull(q.value(3));
    record.released = FlagOrNull(q.value(4));
    record.active = FlagOrNull(q.value(5));
    return true;
}

// Runs on the connection passed in, unlike the project lists, so a caller can read inside its own
// transaction. ORDER BY ID fixes the sequence of the entries.
bool ProjectLogTable(const QSqlDatabase& db, qint32 id, QueryTable& table, DbError* err)
{
    return ReadQueryTable(db,
                          QStringLiteral("SELECT who, \"Date\", FieldName AS Field, log AS Contents "
                                         "FROM QX_MG_Project_log_table WHERE ProjectID = :id ORDER BY ID"),
                          {{QStringLiteral(":id"), id}}, table, err);
}

// Ordering by rowid gives the list a stable order, the same one by which the first row of a
// repeated file name is chosen. The alias with a space needs its quoting.
bool ProjectFileTable(const QSqlDatabase& db, qint32 id, QueryTable& table, DbError* err)
{
    return ReadQueryTable(db,
                          QStringLiteral("SELECT FileName, Description, \"Date\", CheckedOut AS `In Use`, "
                                         "ByWhom AS Who FROM QX_MG_Project_files_tbl WHERE DesignID = :id ORDER BY rowid"),
                          {{QStringLiteral(":id"), id}}, table, err);
}

// Identifiers can't be bound as parameters, so table and column are quoted into the text while the
// value and the ID are bound. The table must have an ID column.
bool SetColumnValueById(qint32 id, bool boolValue, const QString& textValue, const QString& table,
                        const QString& column, bool useBool, DbError* err)
{
    // A Boolean is stored as the number 1 or 0, the form FlagOrNull reads back. The argument not
    // selected by useBool is ignored.
    const QVariant value = useBool ? QVariant(boolValue ? 1 : 0) : QVariant(textValue);
    return RunStatement(adoConn(),
                        QStringLiteral("UPDATE ") + QuoteIdent(table) + QStringLiteral(" SET ") + QuoteIdent(column) +
                            QStringLiteral(" = :value WHERE ID = :id"),
                        {{QStringLiteral(":value"), value}, {QStringLiteral(":id"), id}}, err);
}

// ---- Project part list ----------------------------------------------------------------------

bool ProjectPartTable(qint32 id, bool partTypesOnly, QueryTable& table, DbError* err)
{
    // Grouping yields each type once, and MIN(rowid) places it where its first part stands: parts
    // typed R, C, R give R, C.
    if (partTypesOnly)
        return ReadQueryTable(adoConn(),
                              QStringLiteral("SELECT Parttype FROM QX_MG_parts_table WHERE DesignProjectID = :id "
                                             "GROUP BY Parttype ORDER BY MIN(rowid)"),
                              {{QStringLiteral(":id"), id}}, table, err);
    // The columns are looked up at run time, so one added to the parts table appears in the list
    // without a change here.
    QStringList names;
    if (!ColumnNames(adoConn(), QStringLiteral("QX_MG_parts_table"), names, err))
        return false;
    QStringList quoted;
    for (const QString& name : names)
        if (name != QLatin1String("ID") && name != QLatin1String("DesignProjectID"))
            quoted << QuoteIdent(name);
    // Sorting by ID works although ID is not among the selected columns.
    return ReadQueryTable(adoConn(),
                          QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM QX_MG_parts_table WHERE DesignProjectID = :id ORDER BY ID"),
                          {{QStringLiteral(":id"), id}}, table, err);
}

} // namespace korvane
