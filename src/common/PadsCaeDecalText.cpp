#include "common/PadsCaeDecalText.h"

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
        throw CaeDecalTextFault{CaeDecalTextFault::BadCount, lineIndex, n};
    return value;
}

} // namespace

QList<qsizetype> CaeDecalText::LineIndexes() const
{
    QList<qsizetype> all{headerIndex};
    if (timeStampIndex >= 0)
        all << timeStampIndex;
    all << fontIndexes << labelIndexes;
    for (const PcbDecalBlockText& piece : pieces)
        all << piece.headIndex << piece.lineIndexes;
    all << textIndexes << pinIndexes;
    return all;
}

CaeDecalTextReader::CaeDecalTextReader(const QStringList& lines, qsizetype end)
    : m_lines(lines), m_end(std::clamp<qsizetype>(end, 0, lines.size()))
{
}

bool CaeDecalTextReader::NextHeader(qsizetype& pos) const
{
    while (pos < m_end && m_lines.at(pos).isEmpty())
        ++pos;
    return pos < m_end && !m_lines.at(pos).startsWith(kEnd);
}

// The index of the next non-empty line of the decal; a count that runs past the last line is
// reported on the line that holds the count.
qsizetype CaeDecalTextReader::Take(qsizetype& pos, qsizetype countLine) const
{
    while (pos < m_end && m_lines.at(pos).isEmpty())
        ++pos;
    if (pos >= m_end || m_lines.at(pos).startsWith(kEnd))
        throw CaeDecalTextFault{CaeDecalTextFault::CutOff, countLine};
    return pos++;
}

void CaeDecalTextReader::TakeMany(qsizetype& pos, qsizetype countLine, qint64 count, QList<qsizetype>& into) const
{
    // Each line of a count is at least one line of the file: a count beyond them is a cut-off file.
    if (count > m_end - pos)
        throw CaeDecalTextFault{CaeDecalTextFault::CutOff, countLine};
    for (qint64 i = 0; i < count; ++i)
        into << Take(pos, countLine);
}

CaeDecalText CaeDecalTextReader::Read(qsizetype& pos) const
{
    CaeDecalText decal;
    qsizetype at = pos;
    decal.headerIndex = Take(at, pos);
    const qsizetype h = decal.headerIndex;
    const QStringList words = SplitToWords(m_lines.at(h));
    decal.name = words.value(0);
    if (words.size() < 11)
        throw CaeDecalTextFault{CaeDecalTextFault::ShortHeader, h};
    const qint64 labels = CountOf(words, 8, h);
    const qint64 pieces = CountOf(words, 9, h);
    const qint64 texts = CountOf(words, 10, h);
    const qint64 pins = CountOf(words, 11, h);
    // Two lines a label, a text or a pin, one line at least a piece: a count beyond the lines left
    // is a cut-off file, and is not doubled.
    if (labels > m_end || texts > m_end || pins > m_end || pieces > m_end)
        throw CaeDecalTextFault{CaeDecalTextFault::CutOff, h};

    const auto nextLine = [&]() {
        qsizetype next = at;
        while (next < m_end && m_lines.at(next).isEmpty())
            ++next;
        return next;
    };
    if (const qsizetype next = nextLine(); next < m_end && m_lines.at(next).startsWith(QLatin1String("TIMESTAMP")))
        decal.timeStampIndex = Take(at, h);
    for (qsizetype next = nextLine(); next < m_end && m_lines.at(next).startsWith(u'"'); next = nextLine())
        decal.fontIndexes << Take(at, h);
    TakeMany(at, h, 2 * labels, decal.labelIndexes);
    for (qint64 i = 0; i < pieces; ++i) {
        PcbDecalBlockText piece;
        piece.headIndex = Take(at, h);
        const qint64 lines = CountOf(SplitToWords(m_lines.at(piece.headIndex)), 2, piece.headIndex);
        TakeMany(at, piece.headIndex, lines, piece.lineIndexes);
        decal.pieces << piece;
    }
    TakeMany(at, h, 2 * texts, decal.textIndexes);
    TakeMany(at, h, 2 * pins, decal.pinIndexes);
    decal.endIndex = at;
    pos = at;
    return decal;
}

} // namespace korvane
