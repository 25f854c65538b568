#pragma once
// Which attribute gives a part type its numeric value: the general default (`AbsValAttributeNm`)
// and one attribute per logic family, kept as "PrefAttrForAbsValue" rows of QX_Preferences
// (Value = the attribute, SetV = the family; older rows hold "<family>:<attribute>" in Value, and
// "default:<attribute>" names the default of a whole-library recalculation).

#include "common/StringArrays.h"
#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

// Stores the attribute of one logic family (the family compared without case); an empty name
// removes the family's row. False, with `err`, on a database failure; nothing is then changed.
bool SetAbsValAttrForLF(const QString& attrName, const QString& logicFamily, DbError* err = nullptr);

// The attribute that gives the value of a logic family's part types: the family's own row, else a
// "default:" row, else `AbsValAttributeNm`; "" with `found` false when none applies or the back end
// cannot be read.
QString GetAbsValAttrForLF(const QString& logicFamily, bool& found);

// Every row as a (family, attribute) pair in row order, and the default attribute ("Value" unless a
// "default:<attribute>" row names one). Rows without a value leave empty pairs at the end. True when
// at least one pair was stored; false for no rows and, with `err` set, on a database failure.
// `generalAttr`, when given, gets the general value attribute of General Settings
// ("AbsValAttributeNm", its first row; "" without one), read in the same statement.
bool GetAbsValAttrPairs(PairTable& pairs, QString& defaultAttr, DbError* err = nullptr, QString* generalAttr = nullptr);

} // namespace korvane
