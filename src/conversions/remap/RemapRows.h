#pragma once
// The BOM rows of the remap window and how their reference-designator cells are unpacked: a cell
// may list designators split by " ", "," or ";" and ranges such as "R1-R4" or "C10-12".

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One BOM row, before or after unpacking.
struct RemapRec {
    QString RefDes;
    QString SchematicPtype;
    QString Status;
    QString IndexValue;
    bool NeedsRemap = false;
};

inline const QString kRemapTooShort = QStringLiteral("Too short");
inline const QString kRemapNotFound = QStringLiteral("Not found in lib");

// A range that would give more designators than this is kept as one literal designator.
inline constexpr int kMaxRangeDesignators = 10000;

// The separator of a cell: of " ", "," and ";", tested in this order, the last that occurs; ""
// when none does.
QString RefDesSeparator(const QString& text);
// The designators of one range piece. A piece without "-" is itself. "R1-R4" gives R1..R4, "C10-12"
// C10..C12, "R01-R03" R1..R3; a start not below the end gives none. A piece whose start is empty,
// holds digits only or does not end in digits, or whose end does not end in digits, is kept as it
// is; so is a range of more than kMaxRangeDesignators, which sets `tooLong`.
QStringList ExpandRefDesRange(const QString& piece, bool* tooLong = nullptr);
// The designators of a cell, each trimmed; fewer than two mean the cell is not unpacked (the row
// stays as it is). `tooLong` is set when a range of the cell was kept as text.
QStringList UnpackRefDesCell(const QString& text, bool* tooLong = nullptr);
// True when a row's RefDes splits at its separator into two or more pieces (a trailing separator
// counts); a lone range is not packed.
bool AnyRefDesPacked(const QList<RemapRec>& rows);
// One row per designator of every unpacked cell, the other rows as they are, in order. The texts
// of cells whose range was kept as text go to `longCells`.
QList<RemapRec> UnpackAllRows(const QList<RemapRec>& rows, QStringList* longCells = nullptr);

} // namespace korvane
