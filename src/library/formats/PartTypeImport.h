#pragma once
// The one entry through which library management loads a PADS part-type library export into the
// back end: read the file, then store the part types with the writer the setting AttrTables
// chooses.

#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// Reads the export at `path` for `library` and hands the part types to the plain writer (with the
// attribute columns `attrColumns`) or, with attribute side tables on, to the side-table writer;
// the report goes to `messages`, the names set to "NotInPadsLib" to `notInLibNames`.
// An export that holds its "*PADS-LIBRARY-" header line and no part type is an empty library:
// "Library <L>: Empty" and every part type of the library is deleted. Any other file that yields
// no part type (a zero-byte or cut-off export, a syntax error) shows "Problem with library..."
// and changes nothing. With `debug` set, progress lines go to the debug log.
// True when the file was read.
bool ImportParttypeAsciiToQX(const QString& path, const QStringList& attrColumns, const QString& library,
                             bool updateOnlyChanged, QStringList& notInLibNames, bool debug, IProgress* progress,
                             QStringList& messages, bool& duplicates);

} // namespace korvane
