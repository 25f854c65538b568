#pragma once
// The one walk of a PADS Layout board ASCII file that every reader of the format shares: the
// simulated PADS Layout, which keeps and edits every line, and the readers of the exports, which
// pull the parts, their assembly options and their attributes out. The scan finds the decal and
// part-type entries, the part lines with the label lines below each, and in every "*MISC*" section
// the attribute dictionary and the attribute values with their blocks; it refuses a cut-off or
// damaged file at its line: a file without its "*END*" line, a decal whose counts do not read or
// run past its section, a label count that does not read or
// whose labels run past the part section, a dictionary, dictionary entry, value section or block
// that does not open with "{" or never closes (a dictionary entry whose braces do not balance is
// refused at its header line). Counts are bounded by the lines left before any is walked. A file
// whose first line names it something other than a design (a netlist) is refused at that line.
//
// Words of a line are counted from 1 in the comments, as the readers of these exports count them;
// line indexes are 0-based.

#include "pads/LayoutAsciiRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

enum class LayoutAttrOwner { Part, Decal, PartType, PcbDefault, Other };

// An entry of the decal or part-type section, each counted from its header line: a decal by
// LayoutDecalCount, empty lines passed over; a part type by LayoutPartTypeEntryLast.
struct LayoutScanEntry {
    qsizetype first = 0;
    qsizetype last = 0;
    QStringList words; // of its first line
};

// The lines of a decal entry as its header counts them, by index into the lines counted. A board
// writes the header "name units x y pieces terminals stacks texts labels" (nine words), then each
// piece (a line whose word 2 counts its corner lines), each free text and each label (two or three
// lines as LinesPerItemLabel tells them, the terminals, else the pad stacks, following them), one
// line per terminal and each pad stack (a "PAD" line whose word 3 counts its layer lines). A header of ten
// or more words is the library's ("name units x y attrs labels pieces texts terminals stacks
// [flag]") and is counted by the library grammar (common/PadsPcbDecalText.h).
struct LayoutDecalCount {
    qsizetype end = 0; // the index after its last line
    QList<qsizetype> terminals;
    QList<qsizetype> stacks; // the "PAD" line of each
};

// A line of exactly 12 words in the part section, with the lines of its labels below it.
struct LayoutScanPart {
    qsizetype line = 0;
    QStringList words; // as written: words 3 and 4 are the file's numbers, not the position
    LayoutPosition position; // words 3 and 4 in the design's units (LayoutDesignScan::units)
    qsizetype labels = 0;     // word 12
    qsizetype labelLines = 0; // all its labels' lines (LayoutPartLabelLines)
};

// A block of the attribute values: its header ("PART U1", "DECAL SO14", "PARTTYPE 7400",
// "PCB DEFAULT"), "{", its lines and "}".
struct LayoutScanBlock {
    LayoutAttrOwner owner = LayoutAttrOwner::Other;
    QString name; // designator, decal or part type; "" for "PCB DEFAULT"
    qsizetype header = 0;
    qsizetype close = 0;
    QList<qsizetype> lines; // every line between "{" and "}"
};

struct LayoutScanFault {
    qsizetype line = 0;  // the line to name
    QString description; // what is wrong there
    bool cutOff = false;  // the file ends before its "*END*" line
};

struct LayoutDesignScan {
    // The units of the file's numbers and of the design (its first line and the "UNITS" line of
    // its "*PCB*" section), by which every part's position is read.
    LayoutUnits units;
    qsizetype decalsHeader = -1;    // the first "*PARTDECAL*" line
    qsizetype partTypesHeader = -1; // the first "*PARTTYPE*" line
    qsizetype partsHeader = -1;     // the first "*PART*" line
    QList<LayoutScanEntry> decals;
    QList<LayoutScanEntry> partTypes;
    QList<LayoutScanPart> parts;
    // The last dictionary and the last value section found; the blocks of every one in order.
    qsizetype dictLine = -1; // "ATTRIBUTES DICTIONARY"
    qsizetype dictClose = -1;
    QStringList dictNames;
    qsizetype valuesLine = -1; // "ATTRIBUTE VALUES"
    qsizetype valuesClose = -1;
    QList<LayoutScanBlock> blocks;
    // Set when the file is refused; the lists then hold what was read before the fault.
    std::optional<LayoutScanFault> fault;
};

// A line beginning with "*" opens a section, except the "*REMARK*" lines within one.
bool IsLayoutSectionHeader(const QString& line);
// "*PART*" of "*PART*       ITEMS".
QString LayoutSectionName(const QString& line);

// An entry of the attribute dictionary is "ATTRIBUTE <name>", then its block: "{", its lines and
// "}", where a line may open a nested block of its own ("TYPE LIST N", "{", the values, "}"),
// nested to any depth.
bool IsLayoutDictEntryHeader(const QString& line);
// The name of an entry header, double quotes taken out.
QString LayoutDictEntryName(const QString& header);
// The line of the "}" that closes the entry whose header stands at `head` (its "{" on the next
// line), the braces of nested blocks balanced; -1 when the entry is not closed before `end` or a
// section header, or when the next entry's header (opening a block) comes inside it.
qsizetype LayoutDictEntryClose(const QStringList& lines, qsizetype head, qsizetype end);

// Counts the decal whose header line is lines[header], within lines[0, end); `fileHeader` is the
// file's first line (the version tells the lines of a label). A count that is no number or runs past
// `end` is the fault, at the line that holds the count.
std::optional<LayoutScanFault> CountLayoutDecal(const QStringList& lines, qsizetype header, qsizetype end,
                                                const QString& fileHeader, LayoutDecalCount& decal);

// The lines below the part line lines[part] that its `labels` labels take, in a part section that
// ends before lines[end]: LinesPerItemLabel, the next part line (12 words), an empty line or the
// section's end following the labels, none of whose lines is empty.
qint64 LayoutPartLabelLines(const QStringList& lines, qsizetype part, qint64 labels, qsizetype end);

// The last line of the part-type entry whose header is lines[header], within lines[0, end): the
// header's counts (ReadLayoutPartTypeCounts) walked over its gate blocks (a "G" or "S" line whose
// word 3 counts the pins after it, several to a line), its signal-pin lines and its pin names
// (several to a line), so that an entry needs no empty line after it. An empty line, a section
// header, or a line where a gate line must stand ends the walk sooner. The next entry begins at a
// header (IsLayoutPartTypeHeader): lines after the walk that do not read as one, up to an empty
// line or a section header, are this entry's (a header whose counts do not read runs so too).
qsizetype LayoutPartTypeEntryLast(const QStringList& lines, qsizetype header, qsizetype end);
// A line of seven words or more whose counts read (ReadLayoutPartTypeCounts): the header of a
// part-type entry ("name decals [units] family gates signal-pins pin-names flags ECO"; a part type
// without decals has one word less).
bool IsLayoutPartTypeHeader(const QString& line);

// Whether the scan asks for the "*END*" line: a whole file does; the lines of a part of one (a
// reader handed the lines up to some section) are scanned as far as they go.
enum class LayoutScanEnd { Required, NotChecked };

LayoutDesignScan ScanLayoutDesign(const QStringList& lines, LayoutScanEnd end = LayoutScanEnd::Required);

// Why a file whose first line bears the "!PADS-...!" mark is no board: "Not a PADS Layout design:
// the file is a "<what the line says>"" when the words after the mark name something other than a
// design (the netlist PADS Logic writes for PADS Layout, "NETLIST FILE FROM PADS LOGIC V9.5"); ""
// when they name a design ("DESIGN DATABASE ...") or nothing, as other programs write the line.
QString LayoutFirstLineRefusal(const QString& firstLine);

} // namespace korvane
