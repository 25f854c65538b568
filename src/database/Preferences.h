#pragma once
// The preferences store: settings of a back end shared by all its users, kept in QX_Preferences
// and reached through the shared connection. Keys match without regard to case (the column
// folds case). A single setting is one row; a list setting is one row per item with MOrder
// 1..n. With several rows for one key, the row with the lowest ID is "the" row.

#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace korvane {

// Longest text that QX_Preferences.Value takes.
constexpr int kPrefValueMaxLength = 255;

// The value stored under `key`; "" when there is no row or the value is Null.
QString GetPrefValue(const QString& key, DbError* err = nullptr);
// True when the value is exactly "1" or "-1".
bool GetPrefBool(const QString& key, DbError* err = nullptr);
// The non-empty items of a list setting in MOrder order; empty when there are none.
QStringList GetPrefList(const QString& key, DbError* err = nullptr);
// Every item in MOrder order, empty ones included; false (and `items` empty) when there is no
// row or anything fails.
bool GetPrefValueListOrdered(const QString& key, QStringList& items);

// Stores a single setting: updates the key's row, or adds one. A text longer than 255 characters
// is refused and nothing changes.
bool SetPrefValue(const QString& key, const QString& value, DbError* err = nullptr);
// Stores "1" or "0".
bool SetPrefBool(const QString& key, bool value, DbError* err = nullptr);
// Replaces every row of the key (rows of other windows under the same key included) by one row
// per item, empty items included. All or nothing: on failure the old rows stay.
bool SetPrefList(const QString& key, const QStringList& items, DbError* err = nullptr);
// Stores a control's text, without leading and trailing blanks, under `key`. `controlValue` is
// the control's value: a text, or a null QVariant for a control without one. When the value
// cannot be stored, the previous value stays and the result is false.
bool SetPrefFromControl(const QVariant& controlValue, const QString& key);

// The PADS Logic design fields to collect with a project (the "PadsField" rows), ascending as
// the back end sorts them, empty values left out; empty on a failed read (with `err` filled).
QStringList ReadPadsFields(DbError* err = nullptr);
// Replaces the design fields to collect by `list`, all or nothing.
bool SavePadsFields(const QStringList& list, DbError* err = nullptr);

} // namespace korvane
