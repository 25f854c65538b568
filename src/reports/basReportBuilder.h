#pragma once
// The stored edits of the Report Builder: every write and read of the report tables that the
// Report Builder makes, one operation each, so the window holds no SQL. Every value is bound (a
// report name with an apostrophe works like any other); names match without regard to case, as
// the tables' columns do. An operation of several statements runs in one transaction: on failure
// nothing of it remains, and it shows no box (the window shows its own message afterwards).

#include "common/Records.h"
#include "database/SqlHelpers.h"
#include "reports/ReportRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One line of the report list: a QX_ReportNames row.
struct ReportListRow {
    QString Name;
    QString Description; // "" for Null
};

// The names rows in name order, without empty names.
bool ReadReportList(QList<ReportListRow>& rows, DbError* err = nullptr);

// What a pick shows of the report's names row.
struct ReportHeaderRow {
    QString Description;
    QString OutputFilename;
    bool DirectToExcel = false;
};
// False when the report has no names row or the read fails.
bool ReadReportHeaderRow(const QString& report, ReportHeaderRow& row, DbError* err = nullptr);

// Stores one column of the report's QX_ReportNames row. The column must be a column of the table
// (looked up in its own column list, never pasted from the caller's text); with asBoolean the
// value must be "True" or "False" (any letter case) and is stored as 1/0, otherwise the text as
// it is. A report without a names row writes nothing and succeeds.
bool SetReportOption(const QString& report, const QString& column, const QString& value, bool asBoolean,
                     DbError* err = nullptr);

// Stores the per-report option row (Setting = the report, SetV = option), adding it when missing.
bool SetReportPref(const QString& report, const QString& option, const QString& value, DbError* err = nullptr);

// True when a names row of that name exists (without regard to case).
bool ReportNameExists(const QString& name, bool& exists, DbError* err = nullptr);
// Adds the names row with that name and an empty description. False with nothing written when
// the name exists (`exists` set) or on failure.
bool CreateReport(const QString& name, bool& exists, DbError* err = nullptr);
// Moves every row of the report to the new name in one transaction: the names row, its columns,
// its design fields, its option rows, its merge rows and its template row (whose field rows hang
// on the template row's ID and follow it).
bool RenameReport(const QString& oldName, const QString& newName, DbError* err = nullptr);
// Removes every row of the report in those same places, in one transaction.
bool DeleteReport(const QString& name, DbError* err = nullptr);

// Rewrites the report's merge rows from the list (MOrder = position), in one transaction.
bool SaveMergeAttrRows(const QString& report, const QList<ReportColumnRec>& merge, DbError* err = nullptr);

// ---- columns (QX_ReportData), addressed by their row ID

// Makes the report's Order values 0, 1, 2 ... in Order order (ties by ID); rows already in their
// place are not written. One transaction.
bool RenumberColumnOrder(const QString& report, DbError* err = nullptr);
// Inserts the column's row with Order = the report's row count; an empty SourceTable is stored
// as Null. The new row's ID goes into column.ID.
bool InsertColumnRow(ReportColumnRec& column, const QString& report, DbError* err = nullptr);
// Deletes the column's row (by ID) and renumbers the report's rows 0..n-1, in one transaction.
bool DeleteColumnRow(const ReportColumnRec& column, const QString& report, DbError* err = nullptr);
// Gives the two rows their exchanged Order values (a gets orderB, b gets orderA), in one
// transaction.
bool SwapColumnOrder(const QString& report, qint64 idA, int orderA, qint64 idB, int orderB, DbError* err = nullptr);
// Sets the Order of the column's row.
bool SetColumnOrder(const ReportColumnRec& column, const QString& report, int order, DbError* err = nullptr);
// Stores the header of the column's row.
bool SaveColumnHeader(const QString& report, const ReportColumnRec& column, const QString& header,
                      DbError* err = nullptr);

// ---- design fields (QX_ReportFields)

// The offered design fields: the Value of every "PadsField" row, in row order, unsorted (unlike
// ReadPadsFields of database/Preferences.h, which sorts and drops empty values).
bool ReadOfferedDesignFields(QStringList& fields, DbError* err = nullptr);
// The report's field rows in Order (ties by row): Name = PassField, Value = Title ("" for Null),
// SourceName = Order as text. `beforeBom` is the first row's BeforeBOM; true when there is no row.
bool ReadReportFieldRows(const QString& report, QList<NameValueRec>& fields, bool& beforeBom,
                         DbError* err = nullptr);
// Adds a row with Title = the field, Order = the report's row count before it.
bool InsertFieldRow(const QString& field, const QString& report, bool beforeBom, DbError* err = nullptr);
// Deletes the first of the report's rows of that field and renumbers the rest 0..n-1; one
// transaction.
bool DeleteFieldRow(const QString& report, const QString& field, DbError* err = nullptr);
// Replaces every field row of the report by the list (Order = each entry's order text), in one
// transaction.
bool RewriteReportFields(const QList<NameValueRec>& fields, const QString& report, bool beforeBom,
                         DbError* err = nullptr);
// Every row of the report with that field takes the title.
bool SaveFieldTitle(const QString& report, const QString& field, const QString& title, DbError* err = nullptr);
// Every row of the report takes the flag.
bool SaveBeforeBomFlag(const QString& report, bool beforeBom, DbError* err = nullptr);

} // namespace korvane
