#pragma once
// Column changes of the back end beyond the schema primitives, and the small second upkeep that
// the main window runs each time a back end has been chosen and connected.

#include <QSqlDatabase>
#include <QString>

namespace korvane {

// Sets a text column of the file at `path` to `size` characters. Without `force` a column at
// least that wide is left alone; the table is rebuilt only when its declared type differs from
// VARCHAR(size). Silent false on failure.
bool SetTextFieldSize(const QString& path, const QString& table, const QString& column, int size, bool force);
bool SetTextFieldSize(const QSqlDatabase& db, const QString& table, const QString& column, int size, bool force);

// Trims the blanks around QX_Preferences values of exactly 255 characters (values that an older
// fixed-width column padded). True when a problem occurred.
bool TrimPaddedPrefValues(const QSqlDatabase& db);

// Makes the column a whole number (INTEGER), converting the stored values. Shows
// "Error <n> <description> in function 'ChangeTypeToLongAdo', processing '<table>, field '<column>'."
// and answers false on failure.
bool ChangeTypeToLongAdo(const QSqlDatabase& db, const QString& table, const QString& column);

// Adds the column when it is missing: "dbBoolean" as a Yes/No column that reads false in every
// existing row, "LONG" as a whole number. `size` is not used. True when the column exists
// afterwards; any other type name fails through the message of ChangeTypeToLongAdo's form.
bool AddFieldAdo(const QSqlDatabase& db, const QString& table, const QString& column, const QString& typeName,
                 int size = 0);

// The same operations on the current back end (the shared connection).
bool TrimPaddedPrefValues();
bool ChangeTypeToLongAdo(const QString& table, const QString& column);
bool AddFieldAdo(const QString& table, const QString& column, const QString& typeName, int size = 0);

// The second upkeep: QX_Preferences.Value set to 255 characters, its padded values trimmed, the
// attribute crosstab made to follow the attribute names, and Parttypes.qxObsolete added when
// missing. False (after "Modification failed..." and with nothing else done) when the width
// cannot be set.
bool UpgradeBEFields(const QString& path);

} // namespace korvane
