#pragma once
// The linked-data store: a loaded sheet kept as a table of the back end and registered as linked
// data, so that the linked-data window can join it to the part types. The table holds an
// auto-increment key exID and one text column per loaded title in sheet order, the index column
// under its title; one row per keyed sheet row. Every store (replacing the rows, rebuilding the
// table, or creating and registering it) is one transaction on the shared connection.

#include "conversions/library_update/SheetLoad.h"
#include "database/SqlHelpers.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// What the update window hands over.
struct LinkedTableInput {
    LoadedSheet sheet;     // row 0 the titles
    int indexColumn = 0;   // 1-based, the key column
    QString tableName;     // txbTblNm
    QString indexTitle;    // txbEIndex
    QString libIndexAttr;  // txbCurrentIndex
    bool crosslinked = false;
    QString workbookName;
    QString workbookPath;
    QDateTime workbookSaved;
    QString sIdxFld;       // the linked-data window's index fields
    QString sIdxFldPads;
};

// Stores the sheet. Refusals (each before anything is written): no keyed rows ("No data loaded.
// Please load and retry."), a table name that IsValidTableName refuses or that names a table
// tblLinkedData does not register, or a new name that IsReservedTableName refuses or that names a
// view ("Please define a valid tablename and retry.", "No valid tablename..."), and titles that
// coincide ignoring case (or with exID). An existing registered table of the same columns gets the
// loaded rows in place of its own; one of other columns is rebuilt after the question "Warning:
// There are differences ..." (Cancel: nothing). A new table is created and registered in
// tblLinkedData and QX_DataOfLoadedExcelfiles, a visible linked-data window showing it gets the
// new index pair, and an open linked-data window lists it among the current tables. Ends with "Processing completed." ("Report:"). True when stored.
bool SaveSheetAsLinkedTable(const LinkedTableInput& input);

// Not empty, no ":" or ",", only letters, digits, blanks, "_" and "-", no leading or trailing blank.
bool IsValidTableName(const QString& name);
// A new linked table may not begin with "QX_", "tbl" or "sqlite_" (any case).
bool IsReservedTableName(const QString& name);
// The table's columns other than exID and the titles are the same set (exact).
bool SameTableColumns(const QString& table, const QStringList& titles);
// Drops a table of that name (it must be a linked one), creates it with the titles and fills it
// with the keyed rows; within the caller's transaction.
bool CreateLinkedTable(const QString& table, const LinkedTableInput& input, DbError* err);

namespace detail {
// Tests make a chosen statement fail: called with each statement before it runs; true fails it.
inline std::function<bool(const QString&)> g_failLinkedStatement;
} // namespace detail

} // namespace korvane
