#pragma once
// Back ends on a server: making one in an empty database, and moving a file back end onto one.

#include "database/SqlHelpers.h"

#include <QList>
#include <QString>

#include <functional>

namespace korvane {

// The schema script a new back end is made from, built into the program (the template "qxdb.1"
// is made from the same script).
QString SchemaScriptResource();

// Makes a new back end in the empty database named by `address`: the schema script runs in one
// transaction. False, with `err` naming the address, when the database cannot be reached, is
// not empty, or the script fails (nothing of it is then left).
bool CreateServerBackEnd(const QString& address, DbError* err = nullptr);

// What the copy of one table found.
struct CopiedTable {
    QString name;
    qint64 fileRows = 0;
    qint64 serverRows = 0;
    QByteArray fileHash;     // of every row's values in row order
    QByteArray serverHash;
    bool Equal() const { return fileRows == serverRows && fileHash == serverHash; }
};

// Called before each table is copied: the table's number (from 0), the number of tables, its name.
using CopyProgress = std::function<void(int done, int total, const QString& table)>;

// Copies the back-end file `file` into the empty database named by `address`: every table (as
// the file declares it, its counter keys and row order kept), index and view of the file, table
// by table in one transaction on the server, then compares each table's row count and content
// hash on both sides. False, with `err` naming the table and the file or address, when anything
// fails or differs; the server's database is then left empty. `tables` gets the comparison.
bool CopyBackEndToServer(const QString& file, const QString& address, const CopyProgress& progress = {},
                         QList<CopiedTable>* tables = nullptr, DbError* err = nullptr);

// The content hash of a table as CopyBackEndToServer compares it: its rows in row order, each
// value in one form for both engines (numbers as numbers, texts as texts, Null apart).
QByteArray TableContentHash(const QSqlDatabase& db, const QString& table, qint64* rows = nullptr, DbError* err = nullptr);

} // namespace korvane
