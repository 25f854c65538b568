#pragma once
// The walk over the lines of a PADS decal library file that the PCB and the CAE decal grammars share,
// and the board's own decal walk. A decal's header line counts what follows it; the walk hands out
// the decal's lines one by one, passing over empty lines, and a count that runs past the last line
// (or into "*END*") is a cut-off file, reported on the line that holds the count. Each grammar throws
// its own fault: `Fault` is an aggregate {kind, lineIndex, word} whose kinds include `BadCount` and
// `CutOff`.

#include "common/PadsFileEnd.h"
#include "common/PadsLineWords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace korvane {

// A line that counts the lines after it (a piece, a pad stack) and those lines.
struct PcbDecalBlockText {
    qsizetype headIndex = 0;
    QList<qsizetype> lineIndexes;
};

// The lines a walk passes over. In a library file only empty lines are: the back end's decal loader
// keeps a line of blanks as a line of its decal, and every reader of the file counts alike. A board
// passes over lines of blanks too, as every walk of a board file does.
enum class DecalPassedLines { Empty, Blank };

template <typename Fault>
class DecalLineCursor {
public:
    // `lines[0, end)` hold the decals (`end` clipped to the list); an "*END*" line
    // (common/PadsFileEnd.h) ends them.
    DecalLineCursor(const QStringList& lines, qsizetype end, DecalPassedLines passed = DecalPassedLines::Empty)
        : m_lines(lines), m_end(std::clamp<qsizetype>(end, 0, lines.size())), m_passed(passed)
    {
    }

    const QStringList& Lines() const { return m_lines; }
    qsizetype End() const { return m_end; }

    // Moves `pos` over the lines passed over; false when no line is left or the next is "*END*".
    bool NextHeader(qsizetype& pos) const
    {
        pos = NextLine(pos);
        return pos < m_end && !IsEnd(pos);
    }

    // The index of the first line from `pos` on that is not passed over; End() when none is left.
    qsizetype NextLine(qsizetype pos) const
    {
        while (pos < m_end && IsPassed(m_lines.at(pos)))
            ++pos;
        return pos;
    }

    // The next line from `pos` on starts with `prefix` (and is not past the end).
    bool NextStartsWith(qsizetype pos, QLatin1String prefix) const
    {
        pos = NextLine(pos);
        return pos < m_end && m_lines.at(pos).startsWith(prefix);
    }

    // The index of the next line of the decal, moving `pos` past it.
    qsizetype Take(qsizetype& pos, qsizetype countLine) const
    {
        pos = NextLine(pos);
        if (pos >= m_end || IsEnd(pos))
            CutOff(countLine);
        return pos++;
    }

    void TakeMany(qsizetype& pos, qsizetype countLine, qint64 count, QList<qsizetype>& into) const
    {
        // Each line of a count is at least one line of the file: a count beyond them is a cut-off file.
        if (count > m_end - pos)
            CutOff(countLine);
        for (qint64 i = 0; i < count; ++i)
            into << Take(pos, countLine);
    }

    // A block line (taken for the count on `countLine`) and the lines that its word `countWord` counts.
    PcbDecalBlockText TakeBlock(qsizetype& pos, qsizetype countLine, int countWord) const
    {
        PcbDecalBlockText block;
        block.headIndex = Take(pos, countLine);
        const qint64 lines = CountOf(SplitToWords(m_lines.at(block.headIndex)), countWord, block.headIndex);
        TakeMany(pos, block.headIndex, lines, block.lineIndexes);
        return block;
    }

    // Word `n` (from 1) of `words` as a count: a whole number, not negative.
    static qint64 CountOf(const QStringList& words, int n, qsizetype lineIndex)
    {
        bool ok = false;
        const qint64 value = n <= words.size() ? words.at(n - 1).toLongLong(&ok) : 0;
        if (!ok || value < 0)
            throw Fault{Fault::BadCount, lineIndex, n};
        return value;
    }

    [[noreturn]] static void CutOff(qsizetype countLine) { throw Fault{Fault::CutOff, countLine}; }

private:
    bool IsEnd(qsizetype index) const { return IsPadsEndLine(m_lines.at(index)); }

    bool IsPassed(const QString& line) const
    {
        if (m_passed == DecalPassedLines::Empty)
            return line.isEmpty();
        return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
    }

    const QStringList& m_lines;
    qsizetype m_end;
    DecalPassedLines m_passed;
};

} // namespace korvane
