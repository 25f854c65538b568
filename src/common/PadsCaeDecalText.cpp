#include "common/PadsCaeDecalText.h"

#include "common/PadsLineWords.h"

#include <algorithm>

namespace korvane {

namespace {

using Cursor = DecalLineCursor<CaeDecalTextFault>;

// PADS writes two font lines; older versions write none.
constexpr qsizetype kMostFontLines = 2;

bool IsNumberWord(const QString& word)
{
    bool ok = false;
    word.toDouble(&ok);
    return ok;
}

// A piece: its kind in capitals ("OPEN", "CLOSED", "CIRCLE"), its corner count, width and style
// ("OPEN   2   10  255"). The count is the grammar's to read: a damaged one is the piece's fault.
bool IsPieceLine(const QStringList& words)
{
    if (words.size() < 4)
        return false;
    const QString& kind = words[0];
    return std::all_of(kind.cbegin(), kind.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; })
           && IsNumberWord(words[2]) && IsNumberWord(words[3]);
}

// The decal's counts, as its header gives them.
struct CaeDecalCounts {
    qint64 labels = 0;
    qint64 pieces = 0;
    qint64 texts = 0;
    qint64 pins = 0;
};

// Whether the words are those of the line that opens what the header counts first: the position
// line of a label (or, without labels and pieces, of a free text) "x y rotation ...", a piece, a pin
// "T<x> <y> ...". A decal that counts nothing is followed by the next decal's header.
bool OpensCountedLines(const QStringList& words, const CaeDecalCounts& c)
{
    if (c.labels > 0 || (c.pieces == 0 && c.texts > 0))
        return words.size() >= 2 && IsNumberWord(words[0]) && IsNumberWord(words[1]);
    if (c.pieces > 0)
        return IsPieceLine(words);
    if (c.pins > 0)
        return words[0].startsWith(u'T') && IsNumberWord(words[0].mid(1));
    return words.size() >= 11 && IsNumberWord(words[1]);
}

// A font line is told by where it stands, not by what it holds: PADS writes the font's name in
// double quotes ("Default Font"), other programs without them ("<PADS Stroke Font>", "Arial").
// Between the header (and its "TIMESTAMP" line) and what the header counts first stand the font
// lines, so a line there is one unless it opens those counted lines. A line beginning with "*" (a
// section of a design, "*END*") ends the decal and is none.
bool IsFontLine(const Cursor& cursor, qsizetype pos, const CaeDecalCounts& counts)
{
    pos = cursor.NextLine(pos);
    if (pos >= cursor.End())
        return false;
    const QString& line = cursor.Lines().at(pos);
    if (line.trimmed().startsWith(u'*'))
        return false;
    const QStringList words = SplitToWords(line);
    return !words.isEmpty() && !OpensCountedLines(words, counts);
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
    const CaeDecalCounts counts{labels, pieces, texts, pins};
    while (decal.fontIndexes.size() < kMostFontLines && IsFontLine(m_cursor, at, counts))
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
