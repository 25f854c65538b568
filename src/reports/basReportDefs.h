#pragma once
// Reading a whole report definition from the back end: its names row (QX_ReportNames), its
// columns (QX_ReportData), its option rows and merge rows (QX_Preferences) and its Excel template
// (basTemplateSettings). Nothing here stores a whole definition: the Report Builder stores each
// edit as it is made. Every statement runs on the shared connection with the report name bound,
// so a name with an apostrophe reads like any other; names match without regard to case.

#include "database/SqlHelpers.h"
#include "reports/ReportRecords.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The whole definition of the report, for a run: the empty record when the report has no column
// rows or no names row. A database error gives the empty record with `err` filled. The run fields
// stay empty or 0.
ReportDefRec ReadReportDefinition(const QString& name, DbError* err = nullptr);

// The same for the Report Builder and the Template Settings window: a report that has its names
// row reads with its stored header, options, merge list and template even before it has a
// column, so that an edit of a new report never stores the empty record's defaults over its own
// values. Without a names row: the empty record.
ReportDefRec readReportDefinitionForEdit(const QString& name, DbError* err = nullptr);

// Fills RefdesDelim, ReportExt and UseFilename from the option rows of the report the record
// names. Each option is read on its own; a missing row or a Null value gives its default:
// RefdesDelim double quote, blank, double quote; ReportExt ""; UseFilename false ("True" reads
// true in any letter case, any other text false).
void ReadReportOptions(ReportDefRec& def);

// The Value of the report's option row of that name (compared exactly), "" when there is none
// or it is Null.
QString GetReportOption(const ReportDefRec& def, const QString& option);

// Fills MergeAttrs (in MOrder) and MergeAttrDelim. A database failure shows "Error <n> <text> in
// function 'GetMergeAttrsPrefs'." and leaves what was filled before it.
void GetMergeAttrsPrefs(ReportDefRec& def);

// The table a column is read from, for its stored source word: "Design" -> QX_MG_parts_table;
// "Library" -> Parttypes when the column's Attribute is a Parttypes column of exactly that
// spelling, else QX_Attributes; any other word unchanged. Both words compare exactly.
QString ResolveSourceTable(const ReportColumnRec& column, const QString& word);

// The PassField values of the report's QX_ReportFields rows in their Order (ties by row), the
// name bound. A failure shows "Error in module 'GetFieldNamesForReport' :" + number + " " +
// description, titled "Error in module:", and returns what was gathered.
QStringList GetFieldNamesForReport(const QString& report);

// The names of QX_ReportNames in name order, without empty names; false with `err` on failure.
bool ReadReportNames(QStringList& names, DbError* err = nullptr);

} // namespace korvane
