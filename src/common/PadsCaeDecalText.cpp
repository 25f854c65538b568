#include "common/PadsCaeDecalText.h"

#include "common/PadsLineWords.h"

namespace korvane {

namespace {

using Cursor = DecalLineCursor<CaeDecalTextFault>;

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

CaeDecalTextReader::CaeDecalTextReader(const QStringList& lines, qsizetype end) : m_cursor(lines, end)
{
}

bool CaeDecalTextReader::NextHeader(qsizetype& pos) const
{
    return m_cursor.NextHeader(pos);
}

CaeDecalText CaeDecalTextReader::Read(qsizetype& pos) const
{
    CaeDecalText decal;
    qsizetype at = pos;
    decal.headerIndex = m_cursor.Take(at, pos);
    const qsizetype h = decal.headerIndex;
    const qsizetype end = m_cursor.End();
    const QStringList words = SplitToWords(m_cursor.Lines().at(h));
    decal.name = words.value(0);
    if (words.size() < 11)
        throw CaeDecalTextFault{CaeDecalTextFault::ShortHeader, h};
    const qint64 labels = Cursor::CountOf(words, 8, h);
    const qint64 pieces = Cursor::CountOf(words, 9, h);
    const qint64 texts = Cursor::CountOf(words, 10, h);
    const qint64 pins = Cursor::CountOf(words, 11, h);
    // Two lines a label, a text or a pin, one line at least a piece: a count beyond the lines left
    // is a cut-off file, and is not doubled.
    if (labels > end || texts > end || pins > end || pieces > end)
        Cursor::CutOff(h);

    if (m_cursor.NextStartsWith(at, QLatin1String("TIMESTAMP")))
        decal.timeStampIndex = m_cursor.Take(at, h);
    while (m_cursor.NextStartsWith(at, QLatin1String("\"")))
        decal.fontIndexes << m_cursor.Take(at, h);
    m_cursor.TakeMany(at, h, 2 * labels, decal.labelIndexes);
    for (qint64 i = 0; i < pieces; ++i)
        decal.pieces << m_cursor.TakeBlock(at, h, 2);
    m_cursor.TakeMany(at, h, 2 * texts, decal.textIndexes);
    m_cursor.TakeMany(at, h, 2 * pins, decal.pinIndexes);
    decal.endIndex = at;
    pos = at;
    return decal;
}

} // namespace korvane
