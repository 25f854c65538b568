#pragma once
// The statements behind the part browser's windows, kept out of the windows: the stored projects
// that use a part type, the pick list's distinct values of a grid column, the part-type volume
// report, find by any attribute with the browser statement it hands on, and the library of a part
// type. Every value travels bound; column names pass through QuoteIdent.

#include "browser/PartSearchQuery.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

// The versions of the design store that use the part type, once each, as Project, Revision and
// ID: those that place it, and those (with parts) that have a variant deviation naming it as the
// substitute. Ordered by project and revision.
RecordSource AssocProjectsSource(const QString& partType);

// The column the pick list queries for a browser column: the fixed Parttypes columns by the
// names the grid's statement gives them (Parttype, Decal, LogicFamily, Library), "Timest" as
// "QX_TimeStamp", any other column by its own name.
QString PickListColumn(const QString& browserColumn);
// "select distinct <column> from (<grid statement>)" with the grid's bound values; false when the
// column cannot be quoted.
bool PickListSource(const RecordSource& grid, const QString& browserColumn, RecordSource& out);

// The volume report of the grid's result: `table` indexed [column][row], row 0 the field names
// (the QX_ID column left empty), then each record whose Vol is above 0 (a Null counts not), in the
// result's order. `count` is the number of those records; a result without Vol counts none and
// the table holds the header row only. False with `err` when the statement fails.
bool VolumeReportTable(const QSqlDatabase& db, const RecordSource& grid, QList<QStringList>& table, int& count,
                       DbError* err = nullptr);

// Find by any attribute. The user columns of Parttypes (GetParttypesUserFields, names as stored)
// whose text holds the value, as a condition "WHERE ..." on the bound value :v; empty for an empty
// text or no user column.
QString BuildUserFieldCondition(const QStringList& userColumns, const QString& text);
// The part types (Parttype) with an attribute value holding the bound value :v.
QString BuildAttrValueQuery();
// The distinct names of the part types holding the text in an attribute value or a user column,
// in name order. An empty text finds every part type. False with `err` when the statement fails.
bool FindPtypesByAnyAttribute(const QSqlDatabase& db, const QString& text, QStringList& names,
                              DbError* err = nullptr);
// The browser columns for a statement over Parttypes alone: "Parttypes.QX_ID", then each
// Parttypes column of every family's tblBrowserPrefs rows in Order, once, "AS" its display name;
// the four fixed columns when tblBrowserPrefs has no row. Joined with " , ".
QString BuildBrowserColumnList(const QSqlDatabase& db);
// The browser statement for the named part types: the column list, where QX_PTypeName is one of
// the names (bound).
RecordSource BrowserStatementForNames(const QSqlDatabase& db, const QStringList& names);

// "QX_LIBRARY NAME" of the part type's first row; "" without one or on a failure.
QString GetLibraryOfPtype(const QSqlDatabase& db, const QString& partType);

} // namespace korvane
