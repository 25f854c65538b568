#pragma once
// The one walk of a PADS Layout board ASCII file that every reader of the format shares: the
// simulated PADS Layout, which keeps and edits every line, and the readers of the exports, which
// pull the parts, their assembly options and their attributes out. The scan finds the decal and
// part-type entries, the part lines with the label lines below each, and in every "*MISC*" section
// the attribute dictionary and the attribute values with their blocks; it refuses a cut-off or
// damaged file at its line: a file without its "*END*" line, a label count that does not read or
// whose labels run past the part section, a dictionary, value section or block that does not open
// with "{" or never closes. Counts are bounded by the lines left before any is walked.
//
// Words of a line are counted from 1 in the comments, as the readers of these exports count them;
// line indexes are 0-based.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

enum class LayoutAttrOwner { Part, Decal, PartType, PcbDefault, Other };

// An entry of the decal or part-type section: a run of lines up to the next empty line.
struct LayoutScanEntry {
    qsizetype first = 0;
    qsizetype last = 0;
    QStringList words; // of its first line
};

// A line of exactly 12 words in the part section, with the lines of its labels below it.
struct LayoutScanPart {
    qsizetype line = 0;
    QStringList words;
    qsizetype labels = 0;     // word 12
    qsizetype labelLines = 0; // LinesPerPartLabel lines per label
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

// Whether the scan asks for the "*END*" line: a whole file does; the lines of a part of one (a
// reader handed the lines up to some section) are scanned as far as they go.
enum class LayoutScanEnd { Required, NotChecked };

LayoutDesignScan ScanLayoutDesign(const QStringList& lines, LayoutScanEnd end = LayoutScanEnd::Required);

} // namespace korvane
