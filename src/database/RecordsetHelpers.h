#pragma once
// Small operations around the shared connection that every subsystem uses: run one statement,
// read a field of a result as text or boolean, count part types and decals, test that a
// statement or saved query opens, close a result quietly, and test a table for a column or a row.
// Table and column names are given plain (no brackets) and quoted here.

#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace korvane {

// Runs the statement with its bound values on `conn`. On failure shows "error n description in
// function 'DbExec', processing dxdb" + caller and answers false.
bool DbExec(const QSqlDatabase& conn, const QString& statement, const QString& caller,
            const QVariantMap& values = {});

// A field's value as text; "" for Null.
QString GetFieldText(const QVariant& value);
// A field's value as a boolean: an integer is true when non-zero, a text when it is "y" or
// "yes" in any case; Null and anything else are false.
bool GetFieldBool(const QVariant& value);
// The named column of the result's current row as text. False (and "") when the column is
// missing, the result is not on a row or the value is Null.
bool GetRsFieldText(const QSqlQuery& result, const QString& column, QString& text);
// The same for a field value the caller already holds.
bool TryGetFieldText(const QVariant& value, QString& text);

// The number of part types and of decals; 0 on any failure.
int CountParttypes();
int CountDecals();

// True when the text can be opened read-only: a statement (it begins with SELECT, WITH or
// VALUES) is run as it stands, anything else is taken as the name of a table or saved query.
bool TestOpenSql(const QString& sqlOrName);

// Closes a result; never fails.
void CloseRsSafe(QSqlQuery& result);
// The same, under the name the design side calls it by: harmless on a query that is finished or
// never ran.
void CloseRsQuiet(QSqlQuery& query);

// Column tests on a table of the shared connection: exact name, or the name as the engine finds a
// column (BackEndNameKey: A to Z in any case, every other letter as it stands). A table that
// cannot be read gives false with `err` filled.
bool IsFieldInTable(const QString& table, const QString& column, DbError* err = nullptr);
bool IsFieldInTableNoCase(const QString& table, const QString& column, DbError* err = nullptr);
// True when the table has at least one row.
bool TableHasRecords(const QString& table, DbError* err = nullptr);

} // namespace korvane
