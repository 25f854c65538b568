#pragma once
// The one walk of a PADS Logic design ASCII file that every reader of the format shares: the
// simulated PADS Logic, which keeps and edits every line, and the design readers, which pull the
// parts out. The scan finds the sections (user fields, sheets, and each sheet's CAE decals, part
// types and part sections) and their entries with the lines each takes, and refuses a cut-off or damaged file at
// its line: a file without its "*END*" line, a part line of fewer than 14 words, a count or
// coordinate that does not read, a gate block of a part type that does not read, an entry whose
// counts run past the lines it may take. Counts are bounded by the lines left before any is
// walked, and positions are 64-bit, so no count of a damaged file overflows or runs long.
//
// Words of a line are counted from 0 here, as SplitToWords gives them. Line indexes are 0-based.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

struct LogicGateDef {
    QStringList decals; // the gate's CAE decals
    int pinCount = 0;
};

// The gates of a part type read from its lines after the header (and time stamp). PADS writes a
// gate in one of two forms: "GATE <decals> <pins> <swap>" with a line for each CAE decal and one
// for each pin, or, in exports of older versions, "G:<decal>[:<alternate>...] <swap> <pins>" with
// the pin entries ("1.0.U.AN 2.0.U.CATH") several to a line. Other lines (signal pins) are passed
// over; a gate's decals and pins end with the lines (some part types count pins their gate block
// does not list). A gate whose counts are no counts (a negative number, no number, more than
// 100,000 pins) or that names no decal stops the reading: `badLine` is then its index in the
// lines.
struct LogicGateBlocks {
    QList<LogicGateDef> gates;
    int badLine = -1;
};
LogicGateBlocks ReadLogicGates(const QStringList& lines);

// What is wrong with a file the scan refuses; the readers word their messages by it.
enum class LogicScanFaultKind {
    CutOff,     // no "*END*" line: the file names its last line that is not blank
    ShortLine,  // a part line of fewer than 14 words
    NotANumber, // a count or coordinate that does not read, a gate block that does not read
    RunsPast,   // an entry whose counts run past the lines it may take
};

struct LogicScanFault {
    LogicScanFaultKind kind = LogicScanFaultKind::CutOff;
    qsizetype line = 0;  // the line to name
    QString description; // what is wrong there
    QString partType;    // word 1 of a part line at fault; "" otherwise
};

struct LogicScanSheet {
    qsizetype line = 0;
    QString number; // word 1 of the "*SHT*" line
    QString name;   // word 2, or "Sheet " + word 1 when word 2 holds "$$$NONE"
};

// A part type runs from its first line to the next empty line or header.
struct LogicScanPartType {
    qsizetype first = 0;
    qsizetype count = 0;
    QString name;   // word 0
    QString family; // word 1
    QList<LogicGateDef> gates;
    int section = -1; // index into the part-type sections
};

struct LogicScanCaeDecal {
    qsizetype first = 0;
    qsizetype count = 0;
    QString name;
    int section = -1; // index into the CAE decal sections
};

// A "*CAEDECAL*" or "*PARTTYPE*" section. PADS writes one of each on every sheet, listing the
// decals and part types of that sheet's parts: a part type used on two sheets is listed twice.
struct LogicScanEntrySection {
    qsizetype header = 0; // the header line
    qsizetype end = 0;    // the line of the next header, or the line count
    int sheet = -1;       // index into the sheets; -1 before the first
};

// One item of a part section: the header line's words and counts and the lines they lay out. A
// part (kind 0, 2 or 32) is its header, two font lines, two lines per label, its attribute lines
// (one at least) and a line per pin; any other item is its header, its pins and six lines more.
// The offsets below are the one statement of that layout; every reader and edit of part items
// slices an item's lines by them.
struct LogicScanItem {
    qsizetype first = 0;
    qsizetype count = 0;
    QStringList words; // of the header line
    double x = 0;      // words 2 and 3, with "." or "," as the decimal mark
    double y = 0;
    int kind = 0;             // word 13
    qsizetype labels = 0;     // word 10
    qsizetype attrLines = 0;  // word 11 as written (0 or more)
    qsizetype pins = 0;       // word 12
    int sheet = -1;           // index into the sheets; -1 before the first
    int section = -1;         // index into the part sections

    bool isPart() const { return kind == 0 || kind == 2 || kind == 32; }
    // Offsets from the header line of a part's pieces.
    static constexpr qsizetype kFontOffset = 1;
    static constexpr qsizetype kFontLines = 2;
    qsizetype labelOffset() const { return kFontOffset + kFontLines; }
    qsizetype attrOffset() const { return labelOffset() + 2 * labels; }
    qsizetype pinOffset() const { return attrOffset() + attrLineCount(); }
    qsizetype firstAttrLine() const { return first + attrOffset(); }
    qsizetype attrLineCount() const { return attrLines > 1 ? attrLines : 1; }
};

struct LogicScanPartSection {
    qsizetype header = 0; // the "*PART*" line
    qsizetype end = 0;    // the line of the next header, or the line count
    int sheet = -1;
};

struct LogicDesignScan {
    qsizetype fieldsHeader = -1; // the last "*FIELDS*" line
    QList<qsizetype> fieldLines; // the lines of user fields: a quoted name and its value
    QList<LogicScanSheet> sheets;
    QList<LogicScanEntrySection> caeDecalSections; // in file order, one per sheet in an export
    QList<LogicScanEntrySection> partTypeSections;
    QList<LogicScanCaeDecal> caeDecals;  // the entries of every section, in file order
    QList<LogicScanPartType> partTypes;
    QList<LogicScanPartSection> partSections;
    QList<LogicScanItem> items;
    // Set when the file is refused; the lists then hold what was read before the fault.
    std::optional<LogicScanFault> fault;
};

// "*BUSSES*", "*OFFPAGE REFS*", "*SHT*": a keyword between asterisks opens a section. A lone "*"
// (an unnamed label) does not.
bool IsLogicSectionHeader(const QString& line);

// Walks the lines of a design file. A header opens a section only where an entry could begin, so
// the lines an entry takes are never read as headers.
LogicDesignScan ScanLogicDesign(const QStringList& lines);

// Reads the part item whose header is `lines[first]` with the scan's checks: the item may take the
// lines up to `end` (the next header). The fault the scan refuses it for, or none with `item` set
// (its sheet and section left at -1).
std::optional<LogicScanFault> ScanLogicPartItem(const QStringList& lines, qsizetype first, qsizetype end,
                                                LogicScanItem& item);

// The listing of its part type (or CAE decal) a part takes. PADS lists a part type in the
// "*PARTTYPE*" section of every sheet its parts stand on: a part on `sheet` takes the listing of
// its own sheet, else the first in the file. There are `count` listings; `sheetOf(i)` gives the
// sheet of listing i and `lists(i)` whether it lists the name, which is compared ignoring case, as
// PADS and the back end compare names (LogicNameKey). -1 when no listing does.
template <typename SheetOf, typename Lists>
qsizetype OwnSheetListingFirst(qsizetype count, int sheet, const SheetOf& sheetOf, const Lists& lists)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < count; ++i) {
        if (!lists(i))
            continue;
        if (sheetOf(i) == sheet)
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

// A name of the design (part type, decal) as a key that any letter case of it finds.
inline QString LogicNameKey(const QString& name) { return name.toCaseFolded(); }

} // namespace korvane
