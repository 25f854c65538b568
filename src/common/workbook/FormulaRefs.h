#pragma once
// Rewrites the cell references inside formula text when rows move or a formula is copied.
// Strings, function names, defined names and references into other sheets are left alone.

#include <QString>

namespace korvane::workbook {

// Rows at or below `atRow` move down by `count`. Unqualified references count as `sheetName`
// when `unqualifiedIsSheet` is true (a formula on that sheet); qualified ones count when their
// sheet name equals `sheetName` (ignoring case).
QString ShiftFormulaRows(const QString& formula, const QString& sheetName, bool unqualifiedIsSheet,
                         int atRow, int count);

// The formula as it reads when copied `rowOffset` rows down and `colOffset` columns right:
// relative parts move, "$" parts stay.
QString TranslateFormula(const QString& formula, int rowOffset, int colOffset);

} // namespace korvane::workbook
