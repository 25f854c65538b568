/*
 * Reads one decal by walking a cursor over its lines and noting indexes instead of copying text.
 * Read takes the counts from the header, then consumes the sections in the order the file holds
 * them; since no section is marked by name, that order is what gives each line its meaning.
 * LineIndexes puts the same sections together again in the same order.
 */
#include "common/PadsPcbDecalText.h"

#include "common/PadsLineWords.h"

namespace korvane {

namespace {

using Cursor = DecalLineCursor<PcbDecalTextFault>;

} // namespace

QList<qsizetype> PcbDecalText::LineIndexes() const
{
    QList<qsizetype> all{headerIndex};
    if (timeStampIndex >= 0)
        all << timeStampIndex;
    all << attrIndexes << labelIndexes;
    for (const PcbDecalBlockText& piece : pieces)
        all << piece.headIndex << piece.lineIndexes;
    all << textIndexes << terminalIndexes;
    for (const PcbDecalBlockText& stack : stacks)
        all << stack.headIndex << stack.lineIndexes;
    return all;
}

PcbDecalTextReader::PcbDecalTextReader(const QStringList& lines, qsizetype end) : m_cursor(lines, end)
{
}

bool PcbDecalTextReader::NextHeader(qsizetype& pos) const
{
    return m_cursor.NextHeader(pos);
}

void PcbDecalTextReader::TakeBlocks(qsizetype& pos, qsizetype countLine, qint64 blocks, int countWord,
                                    QList<PcbDecalBlockText>& into) const
{
    // A block takes at least its head line, so more blocks than lines left can never be met; the
    // count is turned down before the loop starts.
    if (blocks > m_cursor.End() - pos)
        Cursor::CutOff(countLine);
    for (qint64 i = 0; i < blocks; ++i)
        into << m_cursor.TakeBlock(pos, countLine, countWord);
}

PcbDecalText PcbDecalTextReader::Read(qsizetype& pos) const
{
    PcbDecalText decal;
    // Reading moves a copy; the caller's position changes only after the last section, so a fault
    // leaves it at the header.
    qsizetype at = pos;
    decal.headerIndex = m_cursor.Take(at, pos);
    const QStringList words = SplitToWords(m_cursor.Lines().at(decal.headerIndex));
    decal.name = words.value(0);
    if (words.size() < 10)
        throw PcbDecalTextFault{PcbDecalTextFault::ShortHeader, decal.headerIndex};
    const qsizetype h = decal.headerIndex;
    // Word numbers count from 1: attributes are word 5 and stacks word 10, hence the ten words
    // required above.
    const qint64 attrs = Cursor::CountOf(words, 5, h);
    const qint64 labels = Cursor::CountOf(words, 6, h);
    const qint64 pieces = Cursor::CountOf(words, 7, h);
    const qint64 texts = Cursor::CountOf(words, 8, h);
    const qint64 terminals = Cursor::CountOf(words, 9, h);
    const qint64 stacks = Cursor::CountOf(words, 10, h);
    // Two lines a label or a text: a count beyond the lines left is a cut-off file, and is not doubled.
    if (labels > m_cursor.End() || texts > m_cursor.End())
        Cursor::CutOff(h);
    // This must come before the attributes, or the time stamp would be taken as the first of them
    // and shift every later section by one line.
    if (m_cursor.NextStartsWith(at, QLatin1String("TIMESTAMP")))
        decal.timeStampIndex = m_cursor.Take(at, h);
    m_cursor.TakeMany(at, h, attrs, decal.attrIndexes);
    m_cursor.TakeMany(at, h, 2 * labels, decal.labelIndexes);
    TakeBlocks(at, h, pieces, 2, decal.pieces);
    m_cursor.TakeMany(at, h, 2 * texts, decal.textIndexes);
    m_cursor.TakeMany(at, h, terminals, decal.terminalIndexes);
    TakeBlocks(at, h, stacks, 3, decal.stacks);
    decal.endIndex = at;
    pos = at;
    return decal;
}

} // namespace korvane
