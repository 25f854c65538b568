#pragma once
// The grammar of a PADS PCB decal library file (".d" exports and ".pd9"/".pd07" libraries), shared by
// the back end's decal loader and the simulated session. As with part types, no keyword ends a decal:
// its header line "name units x y attrs labels pieces texts terminals stacks [flag]" counts what
// follows, and the next non-empty line is the next header line. After the header an optional
// "TIMESTAMP" line, then the attribute lines, two lines per label (position, text), each piece as a
// line whose second word counts the coordinate lines after it, two lines per free text, one line per
// terminal, and each pad stack as a line whose third word counts the layer lines after it. Empty lines
// between the lines of a decal are passed over. The reader finds the extent and the lines of one
// decal; what they mean (geometry for the back end, item lines for a session) is the caller's.

#include "common/PadsDecalLineCursor.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// A malformed spot: the 0-based index of the line to name in the message.
struct PcbDecalTextFault {
    enum Kind {
        ShortHeader, // a header line of fewer than ten words
        BadCount,    // a count word that is no whole number or is negative
        CutOff,      // the counts run past the last line (or into "*END*"); the line holds the count
    };
    Kind kind;
    qsizetype lineIndex;
    int word = 0; // the count word (from 1) of a BadCount
};

// One decal as the file holds it, by the 0-based indexes of its lines.
struct PcbDecalText {
    qsizetype headerIndex = 0;
    qsizetype endIndex = 0;        // the index after its last line
    qsizetype timeStampIndex = -1; // -1 without a "TIMESTAMP" line
    QString name;
    QList<qsizetype> attrIndexes;
    QList<qsizetype> labelIndexes; // two per label: its position line and its text line
    QList<PcbDecalBlockText> pieces;
    QList<qsizetype> textIndexes;  // two per free text: its position line and its text line
    QList<qsizetype> terminalIndexes;
    QList<PcbDecalBlockText> stacks;

    // Every line of the decal in file order, header first (empty lines passed over).
    QList<qsizetype> LineIndexes() const;
};

class PcbDecalTextReader {
public:
    // `lines[0, end)` hold the decals (`end` clipped to the list); an "*END*" line
    // (common/PadsFileEnd.h) ends them.
    PcbDecalTextReader(const QStringList& lines, qsizetype end);

    // Moves `pos` over empty lines; false when no line is left or the next is "*END*".
    bool NextHeader(qsizetype& pos) const;
    // Reads the decal whose header line stands at `pos` and moves `pos` past it. Throws
    // PcbDecalTextFault.
    PcbDecalText Read(qsizetype& pos) const;

private:
    void TakeBlocks(qsizetype& pos, qsizetype countLine, qint64 blocks, int countWord,
                    QList<PcbDecalBlockText>& into) const;

    DecalLineCursor<PcbDecalTextFault> m_cursor;
};

} // namespace korvane
