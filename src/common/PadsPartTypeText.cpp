#include "common/PadsPartTypeText.h"

#include "common/PadsLineWords.h"
#include "common/PathHelpers.h"

namespace korvane {

namespace {

// A number the header or a gate line announces: a plain decimal integer.
qint64 CountOf(const QString& word, qsizetype lineIndex)
{
    bool ok = false;
    const qint64 value = word.toLongLong(&ok, 10);
    if (!ok)
        throw PartTypeTextFault{PartTypeTextFault::BadCount, lineIndex};
    return value;
}

// A number of lines (or of items of at least one line each) that must still be in the file: a
// negative count or one beyond the lines left is a malformed file, never a loop or an overflow.
qint64 LineCountOf(const QString& word, qsizetype lineIndex, qsizetype linesLeft)
{
    const qint64 value = CountOf(word, lineIndex);
    if (value < 0 || value > linesLeft)
        throw PartTypeTextFault{PartTypeTextFault::BadCount, lineIndex};
    return value;
}

// The name is followed by two blanks: the decal field is empty.
bool HasEmptyDecalField(const QString& header)
{
    const QStringList fields = header.split(u' ');
    return fields.size() > 2 && !fields.at(0).isEmpty() && fields.at(1).isEmpty();
}

bool HeaderWords(const QString& line, bool& emptyDecal)
{
    const qsizetype words = SplitToWords(line).size();
    emptyDecal = words == 8 && HasEmptyDecalField(line);
    return words >= 9 || emptyDecal;
}

} // namespace

QStringList PartTypeText::ItemLines() const
{
    QStringList lines{headerLine, timeStampLine};
    for (const PartTypeAttrText& attr : attributes)
        lines << attr.text;
    lines << gateLines << sigPinLines << alphaPinLines;
    return lines;
}

PartTypeTextReader::PartTypeTextReader(const QStringList& lines, const QStringList& lineEnds, qsizetype end)
    : m_lines(lines), m_ends(lineEnds), m_end(qBound<qsizetype>(0, end, lines.size()))
{
    if (m_ends.size() != m_lines.size())
        m_ends.clear();
}

bool PartTypeTextReader::NextHeader(qsizetype& pos) const
{
    while (pos < m_end && m_lines.at(pos).isEmpty())
        ++pos;
    return pos < m_end;
}

bool PartTypeTextReader::IsHeaderLine(qsizetype pos) const
{
    bool emptyDecal = false;
    return pos >= 0 && pos < m_end && HeaderWords(m_lines.at(pos), emptyDecal);
}

const QString& PartTypeTextReader::LineAt(qsizetype index, qsizetype faultLine) const
{
    if (index < 0 || index >= m_end)
        throw PartTypeTextFault{PartTypeTextFault::BadCount, faultLine};
    return m_lines.at(index);
}

PartTypeText PartTypeTextReader::Read(qsizetype& pos) const
{
    PartTypeText item;
    const qsizetype headerIndex = pos;
    item.headerIndex = headerIndex;
    item.headerLine = LineAt(pos, headerIndex);
    if (!HeaderWords(item.headerLine, item.emptyDecal))
        throw PartTypeTextFault{PartTypeTextFault::ShortHeader, headerIndex};
    const QStringList words = CollapseSpaces(item.headerLine).split(u' ');
    if (item.emptyDecal) {
        // The fields after the empty decal field move up by one word.
        item.name = words.value(0);
        item.unitsWord = words.value(1);
        item.logicFamily = words.value(2);
        item.headerRest = TrimBlanks(words.mid(3).join(u' '));
    } else {
        item.name = words.value(0);
        item.decalList = words.value(1);
        item.unitsWord = words.value(2);
        item.logicFamily = words.value(3);
        item.headerRest = TrimBlanks(words.mid(4).join(u' '));
    }

    // Every count but the flags number is a number of lines still to come (a gate block and an
    // alphanumeric pin take one line at least).
    const qsizetype left = m_end - (headerIndex + 1);
    const QStringList counts = item.headerRest.split(u' ');
    item.attrCount = LineCountOf(counts.value(0), headerIndex, left);
    item.gateCount = LineCountOf(counts.value(1), headerIndex, left);
    item.sigPinCount = LineCountOf(counts.value(2), headerIndex, left);
    item.alphaPinCount = CountOf(counts.value(3), headerIndex);
    if (item.alphaPinCount < 0)
        throw PartTypeTextFault{PartTypeTextFault::BadCount, headerIndex};
    item.flags = CountOf(counts.value(4), headerIndex);

    ++pos;
    item.timeStampLine = LineAt(pos, headerIndex);
    ++pos;

    const bool oneBlock = ((item.flags & 1) != 0) != ((item.flags & 2) != 0);
    item.gateBlocks = oneBlock ? 1 : item.gateCount;
    const bool pinsNotCounted = item.flags == 2 || item.flags == 10;

    // Values spanning lines in LF form are told by the gate line after them: only a part type with
    // a gate block has one of its own.
    const bool lfValues = item.gateBlocks > 0 && LfValuesInBlock(pos, item.attrCount);
    for (qint64 n = 0; n < item.attrCount; ++n)
        item.attributes.append(ReadAttribute(pos, headerIndex, lfValues));

    for (qint64 b = 0; b < item.gateBlocks; ++b) {
        const qsizetype blockIndex = pos;
        const QString& first = LineAt(pos, headerIndex);
        const qsizetype blockLeft = m_end - (pos + 1);
        const QStringList gateWords = first.split(u' ');
        const qint64 decals = LineCountOf(gateWords.value(1), blockIndex, blockLeft);
        const qint64 pins = pinsNotCounted ? 0 : LineCountOf(gateWords.value(2), blockIndex, blockLeft - decals);
        item.gateLines.append(first);
        ++pos;
        for (qint64 n = 0; n < decals + pins; ++n, ++pos)
            item.gateLines.append(LineAt(pos, blockIndex));
    }

    for (qint64 n = 0; n < item.sigPinCount; ++n, ++pos)
        item.sigPinLines.append(LineAt(pos, headerIndex));

    if (item.alphaPinCount >= 1) {
        while (pos < m_end && !m_lines.at(pos).isEmpty()) {
            item.alphaPinLines.append(m_lines.at(pos));
            ++pos;
        }
    }
    item.endIndex = pos;
    return item;
}

// One attribute from the line at `pos` on; `pos` moves past its last line. A value that spans
// lines (a long Description) keeps its inner line breaks as the file has them, so it is written
// back byte for byte: CR CR LF in a CR LF file (the value's own line end inside the file's), LF in
// an LF file (`lfValues`: the block holds more lines than attributes before its gate line).
PartTypeAttrText PartTypeTextReader::ReadAttribute(qsizetype& pos, qsizetype headerIndex, bool lfValues) const
{
    PartTypeAttrText attr;
    attr.lineIndex = pos;
    const QString& line = LineAt(pos, headerIndex);
    if (line.count(u'"') == 1)
        throw PartTypeTextFault{PartTypeTextFault::BadLine, pos};
    attr.text = line;
    const qsizetype open = line.indexOf(u'"');
    const qsizetype close = open < 0 ? -1 : line.indexOf(u'"', open + 1);
    // A line without a name in quotes, or a quoted name-and-value pair, is one line.
    if (open < 0 || line.mid(open + 1, close - open - 1).contains(u'\t')) {
        ++pos;
        return attr;
    }
    for (;;) {
        if (CrBreakAfter(pos)) {
            attr.text += QStringLiteral("\r\r\n") + m_lines.at(pos + 2);
            pos += 2;
            attr.continued = true;
            continue;
        }
        const qsizetype next = pos + 1;
        const bool lfBreak = m_ends.isEmpty() || m_ends.at(pos) == QLatin1String("\n");
        if (lfValues && lfBreak && next < m_end && !m_lines.at(next).isEmpty() && !m_lines.at(next).startsWith(u'"')
            && !IsPartTypeGateLine(m_lines.at(next))) {
            attr.text += u'\n' + m_lines.at(next);
            pos = next;
            attr.continued = true;
            continue;
        }
        break;
    }
    ++pos;
    return attr;
}

// True when the attribute lines that start at `pos` run, without an empty line, to a gate line
// and are more than the attributes announced: the extra lines continue values.
bool PartTypeTextReader::LfValuesInBlock(qsizetype pos, qint64 attrCount) const
{
    qsizetype i = pos;
    while (i < m_end && !m_lines.at(i).isEmpty() && !IsPartTypeGateLine(m_lines.at(i)))
        ++i;
    return i < m_end && IsPartTypeGateLine(m_lines.at(i)) && i - pos > attrCount;
}

// The line at `index` ends in a lone CR and the empty line after it in CR LF: a line break inside
// a value, and the value goes on at index + 2.
bool PartTypeTextReader::CrBreakAfter(qsizetype index) const
{
    return !m_ends.isEmpty() && index + 2 < m_end && m_ends.at(index) == QLatin1String("\r")
           && m_lines.at(index + 1).isEmpty() && m_ends.at(index + 1) == QLatin1String("\r\n");
}

QStringList PartTypeHeaderWords(const QString& line)
{
    QStringList words = SplitToWords(line);
    if (words.size() == 8 && HasEmptyDecalField(line))
        words.insert(1, QString());
    return words;
}

bool IsPartTypeGateLine(const QString& line)
{
    return line.startsWith(QLatin1String("GATE ")) || line == QLatin1String("GATE") || line.startsWith(QLatin1String("G:"));
}

bool IsFirstPartTypeHeaderCandidate(const QString& line)
{
    return !TrimBlanks(line).isEmpty() && line.split(u' ').size() >= 5;
}

QString LineBreakOfText(const QStringList& lineEnds)
{
    return !lineEnds.isEmpty() && lineEnds.first() == QLatin1String("\n") ? QStringLiteral("\n")
                                                                          : QStringLiteral("\r\n");
}

} // namespace korvane
