#pragma once
// The grammar of a PADS part-type library file (".p" exports and ".pt9"/".pt07" libraries), shared by
// every reader of it. PADS writes no keyword that marks where a part type ends: after its header line
// each part type is consumed by the counts of that line (and of its gate lines), and the next
// non-empty line is the next header line. The reader here finds the extent and the pieces of one
// part type; what a caller makes of them (records for the back end, item lines for a session) is
// the caller's.
//
// A header line is "name decals units family attrs gates sigpins alphapins flags [...]". A part type
// without PCB decal has its decal field empty: the name is followed by two blanks and the header has
// eight words. The time-stamp line follows the header, whatever it holds. An attribute line is
// "\"name\" value", a quoted "name\tvalue" pair, or a line without a double quote (the prefix list).
// A value may run over several lines: a break inside a value is CR CR LF in a CR LF file, LF in an
// LF file (told by the gate line the attribute lines run to). Gate blocks begin "GATE" or, in the
// older form, "G:"; each holds its decal lines and, but for flags 2 and 10, its pin lines. Flag bits
// 1 and 2 make one gate block whatever the gate count says (both or neither: the gate count holds).
// Signal pins are counted; alphanumeric pin lines run to the next empty line. Where the file ends,
// and whether it is whole, is the rule of every PADS ASCII file (common/PadsFileEnd.h).

#include "common/TextFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// A malformed spot: the 0-based index of the line to name in the message.
struct PartTypeTextFault {
    enum Kind {
        ShortHeader, // a header line of fewer than nine words (eight with an empty decal field)
        BadCount,    // a count that is no number, negative, or beyond the lines left
        BadLine,     // an attribute line with one double quote, or no line where one must stand
    };
    Kind kind;
    qsizetype lineIndex;
};

// One attribute as the file holds it.
struct PartTypeAttrText {
    QString text;           // its line; a value over several lines with its inner breaks as written
    qsizetype lineIndex = 0; // its first line
    bool continued = false; // the value runs over several lines
};

// One part type as the file holds it; lines stand as written, trailing blanks included.
struct PartTypeText {
    qsizetype headerIndex = 0;
    qsizetype endIndex = 0;  // the index after its last line
    QString headerLine;
    bool emptyDecal = false; // the decal field is empty (two blanks after the name)
    QString name;
    QString decalList;       // empty with an empty decal field
    QString unitsWord;
    QString logicFamily;
    QString headerRest;      // the words from the fifth (the counts) on, single blanks between them
    qint64 attrCount = 0;
    qint64 gateCount = 0;
    qint64 sigPinCount = 0;
    qint64 alphaPinCount = 0;
    qint64 flags = 0;
    qint64 gateBlocks = 0;   // gate blocks read (the flags may make it one)
    QString timeStampLine;
    QList<PartTypeAttrText> attributes;
    QStringList gateLines;   // every line of every gate block
    QStringList sigPinLines;
    QStringList alphaPinLines;

    // The lines of the part type, header first; a multi-line value is one entry with its breaks.
    QStringList ItemLines() const;
};

class PartTypeTextReader {
public:
    // `lines[0, end)` hold the part types (`end` clipped to the list). `lineEnds`, when given, holds
    // the line end after each line (SplitLinesKeepingEnds): only with them is a CR CR LF break inside
    // a value told from an empty line; without them a value's breaks are read as LF.
    PartTypeTextReader(const QStringList& lines, const QStringList& lineEnds, qsizetype end);

    // Moves `pos` over empty lines; false when no line is left.
    bool NextHeader(qsizetype& pos) const;
    // True when the line at `pos` has the words of a header line (nine, or eight with an empty decal field).
    bool IsHeaderLine(qsizetype pos) const;
    // Reads the part type whose header line stands at `pos` and moves `pos` past it. Throws
    // PartTypeTextFault.
    PartTypeText Read(qsizetype& pos) const;

private:
    const QString& LineAt(qsizetype index, qsizetype faultLine) const;
    PartTypeAttrText ReadAttribute(qsizetype& pos, qsizetype headerIndex, bool lfValues) const;
    bool LfValuesInBlock(qsizetype pos, qint64 attrCount) const;
    bool CrBreakAfter(qsizetype index) const;

    const QStringList& m_lines;
    QStringList m_ends;
    qsizetype m_end;
};

// The words of a part-type header line (of a library file or a board) with the decal field in its
// place: word 1 is empty when the decal field is (the name followed by two blanks, eight words).
QStringList PartTypeHeaderWords(const QString& line);
// The first line of a gate block, in the current form ("GATE ...") or the older one ("G:<decal>...").
bool IsPartTypeGateLine(const QString& line);
// A line that may be the first header line of a file: more than blanks, and five or more items when
// split at single blanks (empty items count). Whatever comes before it is the file's own header.
bool IsFirstPartTypeHeaderCandidate(const QString& line);

// "\n" when the first line end of the text is a lone LF, else "\r\n": the line end a file is written with.
QString LineBreakOfText(const QStringList& lineEnds);

} // namespace korvane
