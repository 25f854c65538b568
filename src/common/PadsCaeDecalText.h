#pragma once
// The grammar of a PADS CAE decal library file (".c" exports and ".ld9"/".ld07" libraries), shared by
// every reader of it. As with the other library files no keyword ends a decal: its header line
// "name x y w1 w2 w3 w4 labels pieces texts pins [...]" counts what follows, and the next non-empty
// line is the next header line. After the header an optional "TIMESTAMP" line, then the font lines
// (two, or none in older versions; told by where they stand, before the line that opens what the
// header counts, not by the double quotes PADS puts around a font's name and other programs leave
// out), two lines per label (position, text), each piece as a line whose second word counts the
// coordinate lines after it, two lines per free text and two per pin (its "T" line and its "P"
// line). Empty lines between the lines of a decal are passed over. The reader finds the extent and
// the lines of one decal; what they mean is the caller's.

#include "common/PadsDecalLineCursor.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// A malformed spot: the 0-based index of the line to name in the message.
struct CaeDecalTextFault {
    enum Kind {
        ShortHeader, // a header line of fewer than eleven words
        BadCount,    // a count word that is no whole number or is negative
        CutOff,      // the counts run past the last line (or into "*END*"); the line holds the count
    };
    Kind kind;
    qsizetype lineIndex;
    int word = 0; // the count word (from 1) of a BadCount
};

// One CAE decal as the file holds it, by the 0-based indexes of its lines. A piece is a line that
// counts the lines after it, as in a PCB decal.
struct CaeDecalText {
    qsizetype headerIndex = 0;
    qsizetype endIndex = 0;        // the index after its last line
    qsizetype timeStampIndex = -1; // -1 without a "TIMESTAMP" line
    QString name;
    QList<qsizetype> fontIndexes;  // none, one or two
    QList<qsizetype> labelIndexes; // two per label: its position line and its text line
    QList<PcbDecalBlockText> pieces;
    QList<qsizetype> textIndexes;  // two per free text: its position line and its text line
    QList<qsizetype> pinIndexes;   // two per pin: its "T" line and its "P" line

    // Every line of the decal in file order, header first (empty lines passed over).
    QList<qsizetype> LineIndexes() const;
};

class CaeDecalTextReader {
public:
    // `lines[0, end)` hold the decals (`end` clipped to the list); an "*END*" line
    // (common/PadsFileEnd.h) ends them.
    CaeDecalTextReader(const QStringList& lines, qsizetype end);

    // Moves `pos` over empty lines; false when no line is left or the next is "*END*".
    bool NextHeader(qsizetype& pos) const;
    // Reads the decal whose header line stands at `pos` and moves `pos` past it. Throws
    // CaeDecalTextFault.
    CaeDecalText Read(qsizetype& pos) const;

private:
    DecalLineCursor<CaeDecalTextFault> m_cursor;
};

} // namespace korvane
