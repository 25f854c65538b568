#pragma once
// The tables that the schema upkeep adds to an older back end when they are missing, and the
// attribute-list table. Each creator leaves a table that is already there as it is; the template
// back end declares the same tables with the same statements.

#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

// The attribute-list table, created by a statement of its own.
inline constexpr const char* kCreateTblAttrList =
    "CREATE TABLE tblAttrList (aID INTEGER PRIMARY KEY AUTOINCREMENT, AttrNm VARCHAR(64) COLLATE NOCASE NOT NULL, "
    "tblNm VARCHAR(64) COLLATE NOCASE NOT NULL)";
// Its index on the attribute name, which the part editor looks each attribute up by.
inline constexpr const char* kCreateTblAttrListIndex = "CREATE INDEX tblAttrList_AttrNm ON tblAttrList (AttrNm)";

// The CREATE TABLE and CREATE INDEX statements of one upkeep table, in the order they run.
QStringList UpkeepTableStatements(const QString& table);
// The upkeep tables in the order the upkeep checks them.
QStringList UpkeepTableNames();

// Creators. True when the table exists or was created whole (with its indexes, and for
// tblPartQtys its two quantity views). On failure: "Problem in adding table '...'" titled
// "Error...", nothing of the table remains, false.
bool AddtblLinkedData(const QSqlDatabase& db);
bool AddtblBrowserPrefs(const QSqlDatabase& db);
bool AddtblGroups(const QSqlDatabase& db);
bool AddtblPartQtys(const QSqlDatabase& db);
bool AddtblProjQtys(const QSqlDatabase& db);
bool AddtblProjVarQtys(const QSqlDatabase& db);
bool AddtblUsers(const QSqlDatabase& db);
bool AddtblMenuGroups(const QSqlDatabase& db);
bool AddtblLogs(const QSqlDatabase& db);
// The library time stamps of library management (one row per library and kind).
bool AddQX_Libraries(const QSqlDatabase& db);
// The report definitions (names, columns, passed design fields) and the field list of their Excel
// templates.
bool AddQX_ReportNames(const QSqlDatabase& db);
bool AddQX_ReportData(const QSqlDatabase& db);
bool AddQX_ReportFields(const QSqlDatabase& db);
bool AddQX_RB_Excel_Prefs_Fields(const QSqlDatabase& db);
// Brings the report templates' table to its full layout: created whole when missing, otherwise
// the missing columns added (rows kept), with its index on ID_Report; in one transaction. On
// failure the "Problem in adding table" box, nothing of it remains, false.
bool CompleteQX_RB_Excel_Prefs_tbl(const QSqlDatabase& db);
// What CompleteQX_RB_Excel_Prefs_tbl would add, read without writing: "table '...'", "column
// 'table.column'" or "index '...'" each; empty when the table is whole or, with `err`, when its
// columns cannot be read.
QStringList MissingOfQX_RB_Excel_Prefs_tbl(const QSqlDatabase& db, DbError* err = nullptr);
// The part editor's stock quantities and unit prices.
bool AddQX_MG_Inventory(const QSqlDatabase& db);
// How each part type stood in the PADS file it was loaded from: its units word, its attribute
// lines' order, names and forms.
bool AddQX_Parttypes_Units(const QSqlDatabase& db);
bool AddQX_Parttypes_AttrPlaces(const QSqlDatabase& db);
// The part types whose new values a write-back left in the back end only.
bool AddQX_Parttypes_BackEndOnly(const QSqlDatabase& db);
// The registry of the workbooks stored as linked-data tables.
bool AddQX_DataOfLoadedExcelfiles(const QSqlDatabase& db);

// Creates tblAttrList without looking for it first (its caller does). On failure:
// "Error <n>, <description> in Function 'AddtblAttrListSQ'." and false.
bool AddtblAttrListSQ(const QSqlDatabase& db);

} // namespace korvane
