/*
 * Every answer here rests on one line test and one backward search, so a stray "*END*" inside an
 * item loses to the last one. The content length and the cut-off line both derive from that
 * search's index.
 */
#include "common/PadsFileEnd.h"

#include "common/TextFiles.h"

namespace korvane {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

bool IsPadsEndLine(const QString& line)
{
    static const QString end = QStringLiteral("*END*");
    qsizetype at = 0;
    while (at < line.size() && IsBlank(line.at(at)))
        ++at;
    // A line shorter than the marker gives a shorter piece, which compares unequal.
    if (QStringView(line).mid(at, end.size()) != end)
        return false;
    at += end.size();
    // The word must stop here: "*END* OF" passes, "*END*X" does not.
    return at == line.size() || IsBlank(line.at(at));
}

qsizetype PadsEndLineIndex(const QStringList& lines)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (IsPadsEndLine(lines.at(i)))
            return i;
    return -1;
}

qsizetype PadsContentEnd(const QStringList& lines)
{
    const qsizetype end = PadsEndLineIndex(lines);
    return end < 0 ? lines.size() : end;
}

qsizetype PadsCutOffLine(const QStringList& lines)
{
    if (PadsEndLineIndex(lines) >= 0)
        return -1;
    const qsizetype last = LastNonBlankLine(lines);
    return last < 0 ? 0 : last;
}

QString CutOffExportText()
{
    return QStringLiteral("The file ends before its \"*END*\" line: the export is incomplete");
}

} // namespace korvane
