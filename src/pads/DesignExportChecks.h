#pragma once
// Checks that the design readers make of a whole PADS design ASCII export before they read it.

#include <QString>
#include <QStringList>

namespace korvane {

// A design export a reader refuses: the line (0-based) and what is wrong there.
struct DesignExportFault {
    qsizetype line = 0;
    QString description;
};

// The text of the fault of an export that was cut off.
inline QString CutOffExportText()
{
    return QStringLiteral("The file ends before its \"*END*\" line: the export is incomplete");
}

// A complete export ends with its "*END*" line (blank lines may follow it); one without it was cut
// off while it was written. -1 for a complete export; otherwise the line to name, the last line
// that is not blank (0 when there is none).
qsizetype CutOffLine(const QStringList& lines);

} // namespace korvane
