#pragma once
// The statements of the windows on stored projects: the project browser's lists and removals,
// the project information record with its log and file lists, the single-value writer, and the
// project part list. The windows hold no statement; they call these. Every value is bound, so
// names, revisions and search texts with an apostrophe are ordinary text.

#include "database/SqlHelpers.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace korvane {

// The rows of one statement as a grid shows them: the column names, then the values row by row.
struct QueryTable {
    QStringList columns;
    QList<QVariantList> rows;
};

// Runs `sql` with the bound values on `db` and gives its columns and rows. False with `err`
// filled (and `table` emptied) when it fails.
bool ReadQueryTable(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, QueryTable& table,
                    DbError* err = nullptr);

// ---- Project browser ------------------------------------------------------------------------

// Every stored project name once, sorted, in one column headed "Project".
bool ProjectNameList(QueryTable& table, DbError* err = nullptr);
// The project names that contain `search` ignoring case ("%" and "_" keep their wildcard
// meaning), sorted, in one column "DesignProject_name"; an empty search lists all.
bool SearchProjectNames(const QString& search, QueryTable& table, DbError* err = nullptr);
// The revisions of a project in descending text order ("9" before "10"): columns DesignVersion
// and ID.
bool ProjectRevisionList(const QString& project, QueryTable& table, DbError* err = nullptr);
// The revision list of one version alone (columns DesignVersion and ID); no row for 0.
bool RevisionListById(qint32 id, QueryTable& table, DbError* err = nullptr);

// The project name and version of the version `id`; false when it has no row or the read failed
// (`err` tells which).
bool VersionNameById(qint32 id, QString& project, QString& version, DbError* err = nullptr);

// Removes the version `id` in one transaction: its variants' volume rows, deviation rows (by
// variant and by DesID) and property values, its variants, parts, volume row and header row.
// The file and log rows stay. False with `err` filled and every table as it was on a failure.
bool RemoveProjectVersion(qint32 id, DbError* err = nullptr);

// Removes every stored version in one transaction: with variant rows stored also every variant
// volume row, deviation row and the property values of the stored variants; then the variants,
// parts, volume rows and header rows. False with `err` filled and nothing deleted on a failure.
bool UnloadAllProjects(DbError* err = nullptr);

// "Error <n> <description> in function '<function>'."
QString FunctionErrorText(const DbError& e, const QString& function);

// ---- Project information --------------------------------------------------------------------

// The record of a version; a Null column is an empty optional.
struct ProjectInfoRecord {
    std::optional<QString> projectName;
    std::optional<QString> revision;
    std::optional<QString> homeFolder;
    std::optional<QString> bomOrigin;
    std::optional<bool> released;
    std::optional<bool> active;
};

// Reads the record of version `id` through the shared connection; false when it has no row or
// the read failed.
bool ReadProjectInfoRecord(qint32 id, ProjectInfoRecord& record, DbError* err = nullptr);
// The log rows of a version on `db`: columns who, Date, Field, Contents.
bool ProjectLogTable(const QSqlDatabase& db, qint32 id, QueryTable& table, DbError* err = nullptr);
// The file rows of a version on `db`: FileName, Description, Date, In Use, Who.
bool ProjectFileTable(const QSqlDatabase& db, qint32 id, QueryTable& table, DbError* err = nullptr);

// Writes one value into the row `id` (key column ID) of `table`: the Boolean when `useBool`, else
// the text. A missing row writes nothing. False only on a database error.
bool SetColumnValueById(qint32 id, bool boolValue, const QString& textValue, const QString& table,
                        const QString& column, bool useBool, DbError* err = nullptr);

// ---- Project part list ----------------------------------------------------------------------

// The parts of version `id`: every column of QX_MG_parts_table but ID and DesignProjectID, in
// table order; with `partTypesOnly` the distinct part types alone (column Parttype, sorted).
bool ProjectPartTable(qint32 id, bool partTypesOnly, QueryTable& table, DbError* err = nullptr);

} // namespace korvane
