#pragma once
// The part editor's inventory: the stock quantity and unit price of a part type in
// QX_MG_Inventory (one row per part code is used, the first one found), and the reading of the
// two boxes that edit them.

#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

// The first row's quantity and price for the part code; without a row both are left as they
// were. False on a database error.
bool GetInventoryQtyPrice(const QString& partCode, qint32& qty, double& unitPrice, DbError* err = nullptr);

// The "Inventory" box: empty counts as 0; otherwise a number in the default locale (or with a
// full stop), a fraction rounded to the nearest whole number, within 32 bits. False otherwise.
bool ParseInventoryQty(const QString& text, qint32& qty);

// The "Unit price" box: empty counts as 0; otherwise the component-value reader's value (2k reads
// as 2000). False when that reader cannot read it (a text without digits).
bool ParseUnitPrice(const QString& text, double& unitPrice);

// Writes the two numbers into the part code's first row, or adds a row for it. False on a
// database error, nothing written.
bool SaveInventoryRow(const QString& partCode, qint32 qty, double unitPrice, DbError* err = nullptr);

} // namespace korvane
