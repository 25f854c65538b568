#pragma once
// The illegal characters of item names: three lists stored as rows of QX_Preferences (Setting the
// list's name, Value one character, MOrder its place), each with built-in defaults that serve
// while the back end holds no row for it, and the fixed list of attribute names. Characters
// compare exactly, letter case included; an empty stored value is never a character.

#include "database/SqlHelpers.h"
#include "dxmigration/DxMigrationState.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

inline const QString kPtypeChars = QStringLiteral("PtypeChars");
inline const QString kDecalChars = QStringLiteral("DecalChars");
inline const QString kGateChars = QStringLiteral("GateChars");

QStringList PtypeCharDefaults();
QStringList DecalCharDefaults();
QStringList GateCharDefaults();
QStringList AttrCharList();

// The stored characters of the list in MOrder order; false (the list untouched) when there is
// none or the read fails.
bool ReadIllegalCharList(const QString& listName, QStringList& list);

// The loaders of the migration window's load: the stored list, else its defaults.
void SetPtypeCharDefaults(DxMigrationState& state);
void SetDecalCharDefaults(DxMigrationState& state);
void SetGateCharDefaults(DxMigrationState& state);
void SetAttrCharList(DxMigrationState& state);

// True when the list's rows hold the character.
bool IllegalCharStored(const QString& listName, const QString& character, DbError* err = nullptr);
// The highest MOrder of the list's rows, 0 when there is none; false when the read fails.
bool MaxMOrder(const QString& listName, qint64& order, DbError* err = nullptr);
// True when the list has rows; false when it has none or the read fails (`err` then filled).
bool HasRows(const QString& listName, DbError* err = nullptr);
// Stores the characters as the list's rows, MOrder 0 upward, in one transaction.
bool AddDefaultChars(const QStringList& list, const QString& listName, DbError* err = nullptr);
// Adds the character after the list's last one (MOrder highest + 1).
bool AddIllegalChar(const QString& listName, const QString& character, DbError* err = nullptr);
// Removes every row of the list that holds the character.
bool RemoveIllegalChar(const QString& listName, const QString& character, DbError* err = nullptr);

// A row of a list as its grid shows it.
struct IllegalCharRow {
    QString Value;
    qint64 ID = 0;
};
bool ReadIllegalCharRows(const QString& listName, QList<IllegalCharRow>& rows, DbError* err = nullptr);

} // namespace korvane
