/*
 * Finds where an export without its end mark stops.
 */
#include "pads/DesignExportChecks.h"

namespace korvane {

// Trailing blank lines are skipped. Gives -1 when "*END*" starts the last filled line, 0 when no
// line is filled, otherwise that line's index.
qsizetype CutOffLine(const QStringList& lines)
{
    qsizetype last = lines.size() - 1;
    while (last >= 0 && lines.at(last).trimmed().isEmpty())
        --last;
    if (last >= 0 && lines.at(last).startsWith(QLatin1String("*END*")))
        return -1;
    return last < 0 ? 0 : last;
}

} // namespace korvane
