#pragma once
// A1-style cell addresses as they appear in sheet parts: "B12", "$C$3", "A1:D8", "3:5".

#include <QString>

namespace korvane::workbook {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// 1-based row and column of a cell; 0 means "not given" (a whole-column or whole-row reference).
struct CellPos {
    int row = 0;
    int col = 0;
    bool operator==(const CellPos&) const = default;
};

// "A" -> 1, "XFD" -> 16384; 0 for anything that is not a column name in range.
int ColumnFromLetters(QStringView letters);
// 1 -> "A"; empty for a column out of range.
QString ColumnLetters(int column);

// Parses "B12" or "$B$12" (the dollars are ignored); false when the text is not one cell address.
bool ParseCellRef(QStringView text, CellPos& pos);
QString CellRefText(int row, int column);

// Moves every row number at or below `atRow` of a range list ("A1:B4 D7") down by `count`.
// Whole-column parts ("A:A") stay as they are.
QString ShiftRowsInRangeList(const QString& ranges, int atRow, int count);

} // namespace korvane::workbook
