#pragma once
// The PADS ASCII text of library items, read and written for the whole program (the simulated session
// and the product code alike): the four kinds of library file (part types, PCB decals,
// CAE decals, lines), their headers and extensions, and the split of a file into items. PADS
// writes no keyword that marks where an item ends, so each item is consumed by the counts of its
// header line (and of its gate, piece and pad-stack lines); empty lines between items carry no
// meaning. Item lines are kept as they stand, trailing blanks and foreign bytes included.

#include "common/PadsCaeDecalText.h"
#include "common/PadsPartTypeText.h"
#include "common/PadsPcbDecalText.h"
#include "pads/PadsLibraries.h"
#include "pads/PadsStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

// One item of a library file as it stands in the file.
struct PadsLibraryItemText {
    QString name;        // the first word of its header line
    QStringList lines;   // header line first, no empty lines; a value over several lines is one entry
    QDateTime timeStamp; // from its "TIMESTAMP" line; invalid when it has none
    int firstLine = 0;   // 1-based line of the header in the file read
};

// The items of one library file with what its header says.
struct PadsLibraryFileText {
    PadsLibraryItemKind kind = PadsLibraryItemKind::PartTypes;
    QString headerLine;
    QList<PadsLibraryItemText> items;
    bool endLine = false;  // the file holds its "*END*" line (common/PadsFileEnd.h): it was written whole
    int lastLine = 0;      // the 1-based number of the file's last non-empty line (0: none)
    int lineCount = 0;     // lines of the file, empty ones included
    QString lineBreak = QStringLiteral("\r\n"); // the line end the file is written with ("\n" in an LF file)
    PadsLibraryFileEnd end; // how the file ends after its last item, as read
};

// "07" for PADS 2007 (a version text beginning "2007"), else "9".
QString LibraryVersionWord(const QString& padsVersion);
// ".pt9", ".pd9", ".ld9", ".ln9" or the "07" forms: the files of a library.
QString LibraryFileExtension(PadsLibraryItemKind kind, const QString& versionWord);
// ".p", ".d", ".c", ".l": the files an export writes and an import reads.
QString ExportFileExtension(PadsLibraryItemKind kind);
// "*PADS-LIBRARY-PART-TYPES-V9*" and the other kinds; "V2007" for the version word "07".
QString LibraryHeaderLine(PadsLibraryItemKind kind, const QString& versionWord);
// The kind a "*PADS-LIBRARY-...*" header line names; none for any other line.
std::optional<PadsLibraryItemKind> KindOfHeaderLine(const QString& line);
// A kind number as PADS numbers them (0 to 3); none for any other number.
std::optional<PadsLibraryItemKind> KindOfNumber(int number);

// Splits the lines that follow a file's header line, up to the file's "*END*" line (what follows it
// is no item), into items of the kind. `firstLineNumber` is
// the file line of lines[0], `path` only names the file in messages. A header line with too few
// words, a count that is no number or one that runs past the end is status 5 naming the file and
// the line that holds it; nothing is returned then. Part types, PCB decals and CAE decals follow
// the shared grammars (common/PadsPartTypeText.h, PadsPcbDecalText.h, PadsCaeDecalText.h); for
// part types `lineEnds`, when given, tell a CR CR LF break inside a value, and a
// value over several lines is one entry of the item's lines, its breaks in it.
PadsResult<QList<PadsLibraryItemText>> SplitLibraryItems(const QStringList& lines, PadsLibraryItemKind kind,
                                                         const QString& path, int firstLineNumber,
                                                         const QStringList& lineEnds = {});

// One item, header line first (an item's lines as SplitLibraryItems gives them, or a decal of a
// design), read by its file's grammar; `firstLineNumber` is the file line of lines[0]. A header
// with too few words or a count that is no number or runs past the lines is status 5 naming
// `path` and the line, worded as SplitLibraryItems words it.
PadsResult<PartTypeText> ReadPartTypeItem(const QStringList& lines, const QString& path, int firstLineNumber);
PadsResult<PcbDecalText> ReadPcbDecalItem(const QStringList& lines, const QString& path, int firstLineNumber);
PadsResult<CaeDecalText> ReadCaeDecalItem(const QStringList& lines, const QString& path, int firstLineNumber);

// Reads a library or export file: its first line must be a "*PADS-LIBRARY-" header, its items end
// at its "*END*" line. 53 when the file is missing, 70 when it cannot be read, 5 when it is malformed.
PadsResult<PadsLibraryFileText> ReadLibraryFileText(const QString& path);
// An export as ReadLibraryFileText reads it, refused (5, naming the file and its last line) when
// it has no "*END*" line: PADS was stopped while writing it, and what it had not written yet must
// not pass for a library that holds less. The back end's loader refuses such a file alike, and the
// simulated library store a library file it would write back.
PadsResult<PadsLibraryFileText> ReadWholeExportText(const QString& path);

// The whole text of a library file or export: the header, then per item an empty line and its
// lines, then the end (`end.gap` empty lines, then "*END*" and what follows it as `end.lines` has
// them). PADS leaves two empty lines after the last item, one in a file without items, and writes
// "*END*" last: that is what the default end gives.
QStringList LibraryFileLines(const QString& headerLine, const QList<QStringList>& itemLines,
                             const PadsLibraryFileEnd& end = {});

// True when the file holds more than blank lines after its "*END*" line: a library generator wrote
// it, with a remark and a data line of its own there.
bool HasLinesAfterEnd(const PadsLibraryFileEnd& end);

// Writes the lines, each ended by `lineBreak` (CR LF as PADS writes them; the last one without it
// when `endLastLine` is false), through a temporary file renamed over the target, so the file is
// written whole or not at all. 70 when the file is read-only or cannot be written.
PadsStatus WriteLibraryFileLines(const QString& path, const QStringList& lines,
                                 const QString& lineBreak = QStringLiteral("\r\n"), bool endLastLine = true);

} // namespace korvane
