#pragma once
// The seventeen layout settings of the variant table: checked before Save to Logic changes
// anything, then read into the layout record, a missing or empty one stored with its default.

#include "variants/output/table/VarTableRecords.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The stored value of the key; when it is empty (or absent) the default is stored, `added` set and
// the default given. A stored non-empty value is given unchanged.
QString GetTablePref(const QString& key, const QString& defaultValue, bool& added);

// The stored layout values that the table could not use: a number field holding a text that is
// no number by the settings' rule, or a whole number outside its field (16-bit; 32-bit for
// VarTableMarginonPage). One line per key, "<key> = '<value>'"; empty values are not listed (they
// take their defaults).
QStringList InvalidTableSettings();

// Shows the refusal of InvalidTableSettings, when it lists anything, in one box titled "Invalid
// table setting..."; true when nothing is listed.
bool CheckTableSettings();

// Reads the seventeen settings in the table run's order into the settings fields of `layout`
// (the others stay as they are), storing the default of each missing or empty one (`added`).
// Whole-number fields take the nearest whole number, a half to the even neighbour. False when a
// value cannot be taken (CheckTableSettings refuses it first).
bool ReadTableSettings(VarTblLayoutRec& layout, bool& added);

// The message the run shows at its end when a setting was added.
void ShowTableSettingsAdded();

} // namespace korvane
