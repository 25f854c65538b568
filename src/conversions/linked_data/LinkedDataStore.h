#pragma once
// The back-end side of the linked-data window: the registrations of linked tables
// (tblLinkedData), the workbook rows they came from (QX_DataOfLoadedExcelfiles), the list of user
// tables and views, and the part-browser root query qryPtypes. Every statement of the window is
// here, on the shared connection; names pass QuoteIdent after a check, values are bound.

#include "database/SqlHelpers.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korvane {

// One tblLinkedData row as the window shows it (the first row of the name).
struct LinkedTableReg {
    bool found = false;
    qint64 tID = 0;
    QString IdxFld;
    QString IdxFldPads;
    bool bCL = false;
    bool bPB = false;
    bool bUpd = false;
    QDateTime UpdDate;
};

// One QX_DataOfLoadedExcelfiles row (the first of the table).
struct LoadedFileReg {
    bool found = false;
    QString FullFileName;
    QDateTime FileDate;
    QDateTime LoadDate;
    QVariant Expiration; // Null when not set
};

// True when a statement on tblLinkedData failed with `error` because the back end has no such table
// (asked of the back end's catalogue, whatever words the engine's message uses).
bool IsMissingLinkedDataTable(const DbError& error);

// Removes the registrations without a name (Null or "").
bool DeleteNamelessLinks(DbError* err = nullptr);
// The registered names in row order.
bool ReadCurrentTables(QStringList& names, DbError* err = nullptr);
// The user tables (name order), then the user views (name order), that IsUserTable accepts.
QStringList ListUserTablesAndViews();
// The user tables only, in name order.
QStringList ListUserTables();
// True when tblLinkedData holds a row of that name (compared as the back end compares text).
bool IsLinkedTable(const QString& name);
// The tables and views without a registration, tables first.
QStringList ListNewTables();

LinkedTableReg ReadLinkedTable(const QString& name);
LoadedFileReg ReadLoadedFile(const QString& name);
// The crosslinks of the table's registration (tID 0 without one).
int CountCrosslinks(const QString& name);
// The column names of a table or view, in column order; empty when it cannot be read.
QStringList TableColumns(const QString& name);

// Save: the registration row (added when missing) gets the name, both index fields and bCL, in
// one transaction with the workbook row (added when missing: TableName, lnkInPtyp, lnkMyLink, By).
bool SaveLinkedTable(const QString& name, const QString& idxFld, const QString& idxFldPads, bool crossLinked,
                     const QString& userName, DbError* err = nullptr);
// Stores bPB on the existing row; a table without a registration is refused ("No current record.").
bool StorePartBrowserFlag(const QString& name, bool on, DbError* err = nullptr);
// Stores bUpd, adding the registration when missing.
bool StoreUpdateFlag(const QString& name, bool on, DbError* err = nullptr);

struct PartBrowserTable {
    QString table;
    QString idxFld;
    QString idxFldPads;
};
// The registrations with bPB set (non-zero), in tID order.
bool ReadPartBrowserTables(QList<PartBrowserTable>& tables, DbError* err = nullptr);
// The SELECT of qryPtypes: Parttypes.* and every table's columns, each left-joined on its index
// pair in order. Empty with `error` when a table or column does not exist.
QString PtypesQuerySql(const QList<PartBrowserTable>& tables, QString* error = nullptr);
// Replaces qryPtypes (CreateQueryOverwrite); false keeps the old view.
bool BuildPtypesQuery(const QList<PartBrowserTable>& tables);

// "List new": sets TableName of every crosslink row to the text.
bool SetCrosslinkTableNames(const QString& text, DbError* err = nullptr);

} // namespace korvane
