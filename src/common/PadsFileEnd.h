#pragma once
// Where a PADS ASCII file ends: one rule for every reader of every kind (part-type, PCB decal, CAE
// decal and line-item libraries and their exports, Logic and Layout design exports, ECO files).
//
// A file is whole when it holds its "*END*" line: a line whose first word is "*END*" (a design
// export writes more words after it, "*END*     OF ASCII OUTPUT FILE"). The file's content ends
// there; what follows that line is no content: library generators write a "*REMARK*" line naming
// themselves and a data line of their own after it, and PADS reads up to "*END*". A file without
// it was cut off while it was written, and whatever had not been written yet must not pass for a
// file that holds less: it is refused, naming its last line that is not blank.
//
// The other questions every reader answers alike: lines end at CR LF, a lone CR or a lone LF, and a
// last line without a line end is read (common/TextFiles.h); empty lines between items carry no
// meaning, each item being consumed by the counts of its header line (common/PadsPartTypeText.h,
// PadsPcbDecalText.h, PadsCaeDecalText.h).

#include <QString>
#include <QStringList>

namespace korvane {

// True for a line whose first word, blanks before it passed over, is "*END*".
bool IsPadsEndLine(const QString& line);

// The index of the file's "*END*" line, -1 when it has none. It is the last such line: the lines
// an item holds before it are the item's, whatever they read.
qsizetype PadsEndLineIndex(const QStringList& lines);

// Where the file's content ends: the index of its "*END*" line, or the line count when it has none
// (the lines a reader is handed may be a part of a file).
qsizetype PadsContentEnd(const QStringList& lines);

// -1 for a whole file; for one without its "*END*" line the line to name, its last line that is
// not blank (0 when every line is blank).
qsizetype PadsCutOffLine(const QStringList& lines);

// The text of the fault of a file cut off before its "*END*" line.
QString CutOffExportText();

} // namespace korvane
