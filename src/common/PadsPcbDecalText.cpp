#include "common/PadsPcbDecalText.h"

#include "common/PadsLineWords.h"

#include <algorithm>

namespace korvane {

namespace {

const QString kEnd = QStringLiteral("*END*");

// Word `n` (from 1) of `words` as a count: a whole number, not negative.
qint64 CountOf(const QStringList& words, int n, qsizetype lineIndex)
{
    bool ok = false;
    const qint64 value = n <= words.size() ? words.at(n - 1).toLongLong(&ok) : 0;
    if (!ok || value < 0)
        throw PcbDecalTextFault{PcbDecalTextFault::BadCount, lineIndex, n};
    return value;
}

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

PcbDecalTextReader::PcbDecalTextReader(const QStringList& lines, qsizetype end)
    : m_lines(lines), m_end(std::clamp<qsizetype>(end, 0, lines.size()))
{
}

bool PcbDecalTextReader::NextHeader(qsizetype& pos) const
{
    while (pos < m_end && m_lines.at(pos).isEmpty())
        ++pos;
    return pos < m_end && !m_lines.at(pos).startsWith(kEnd);
}

// The index of the next non-empty line of the decal; a count that runs past the last line is
// reported on the line that holds the count.
qsizetype PcbDecalTextReader::Take(qsizetype& pos, qsizetype countLine) const
{
    while (pos < m_end && m_lines.at(pos).isEmpty())
        ++pos;
    if (pos >= m_end || m_lines.at(pos).startsWith(kEnd))
        throw PcbDecalTextFault{PcbDecalTextFault::CutOff, countLine};
    return pos++;
}

void PcbDecalTextReader::TakeMany(qsizetype& pos, qsizetype countLine, qint64 count, QList<qsizetype>& into) const
{
    // Each line of a count is at least one line of the file: a count beyond them is a cut-off file.
    if (count > m_end - pos)
        throw PcbDecalTextFault{PcbDecalTextFault::CutOff, countLine};
    for (qint64 i = 0; i < count; ++i)
        into << Take(pos, countLine);
}

void PcbDecalTextReader::TakeBlocks(qsizetype& pos, qsizetype countLine, qint64 blocks, int countWord,
                                    QList<PcbDecalBlockText>& into) const
{
    if (blocks > m_end - pos)
        throw PcbDecalTextFault{PcbDecalTextFault::CutOff, countLine};
    for (qint64 i = 0; i < blocks; ++i) {
        PcbDecalBlockText block;
        block.headIndex = Take(pos, countLine);
        const qint64 lines = CountOf(SplitToWords(m_lines.at(block.headIndex)), countWord, block.headIndex);
        TakeMany(pos, block.headIndex, lines, block.lineIndexes);
        into << block;
    }
}

PcbDecalText PcbDecalTextReader::Read(qsizetype& pos) const
{
    PcbDecalText decal;
    qsizetype at = pos;
    decal.headerIndex = Take(at, pos);
    const QStringList words = SplitToWords(m_lines.at(decal.headerIndex));
    decal.name = words.value(0);
    if (words.size() < 10)
        throw PcbDecalTextFault{PcbDecalTextFault::ShortHeader, decal.headerIndex};
    const qsizetype h = decal.headerIndex;
    const qint64 attrs = CountOf(words, 5, h);
    const qint64 labels = CountOf(words, 6, h);
    const qint64 pieces = CountOf(words, 7, h);
    const qint64 texts = CountOf(words, 8, h);
    const qint64 terminals = CountOf(words, 9, h);
    const qint64 stacks = CountOf(words, 10, h);
    // Two lines a label or a text: a count beyond the lines left is a cut-off file, and is not doubled.
    if (labels > m_end || texts > m_end)
        throw PcbDecalTextFault{PcbDecalTextFault::CutOff, h};
    qsizetype next = at;
    while (next < m_end && m_lines.at(next).isEmpty())
        ++next;
    if (next < m_end && m_lines.at(next).startsWith(QLatin1String("TIMESTAMP")))
        decal.timeStampIndex = Take(at, h);
    TakeMany(at, h, attrs, decal.attrIndexes);
    TakeMany(at, h, 2 * labels, decal.labelIndexes);
    TakeBlocks(at, h, pieces, 2, decal.pieces);
    TakeMany(at, h, 2 * texts, decal.textIndexes);
    TakeMany(at, h, terminals, decal.terminalIndexes);
    TakeBlocks(at, h, stacks, 3, decal.stacks);
    decal.endIndex = at;
    pos = at;
    return decal;
}

} // namespace korvane
