#pragma once
// The one entry through which library management loads a PADS part-type library export into the
// back end: read the file, then store the part types with the writer the setting AttrTables
// chooses.

#include "library/formats/LibraryLoadStatus.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// The outcome of one part-type library load.
struct PartTypeLoadResult {
    LibraryLoadStatus status = LibraryLoadStatus::Failed;
    qsizetype partTypesRead = 0;   // part types read from the file (Loaded)
    qsizetype notInLib = 0;        // part types of the library set to "NotInPadsLib" (Loaded)

    bool Loaded() const { return status == LibraryLoadStatus::Loaded; }
};

// Reads the export at `path` for `library` and hands the part types to the plain writer (with the
// attribute columns `attrColumns`) or, with attribute side tables on, to the side-table writer;
// the report goes to `messages`, the names set to "NotInPadsLib" to `notInLibNames`.
// An export that holds its "*PADS-LIBRARY-" header line, no part type and its "*END*" line is an
// empty library: "Library <L>: Empty" and every part type of the library is deleted (status
// Empty). Any other file that yields no part type (a zero-byte export, one cut off before its
// "*END*", a syntax error) shows "Problem with library..." naming the file and changes nothing.
// With `debug` set, progress lines go to the debug log.
// Loaded when the part types were read and stored; Failed when the file was refused, or the
// writer or the deletion of an empty library failed and rolled back (its box has been shown);
// Refused when the back end holds the library under a name differing only in letter case, found
// under the library's lock before anything was written: nothing changed, and `messages` gets the
// line "Library '<L>' not loaded: the database holds the library '<held>', whose name differs
// only in letter case." (no box).
// `libraryFile`: the PADS library file that `path` is an export of (a working file of the load's,
// gone when it ends); every box and refusal names the library file in its place, a faulty line as
// "<library file> (its ASCII export), line <n>". Empty: `path` is the user's own file.
// `replaceBackEndOnly`: the rows of the library's part types held in the back end only that the
// user let the load replace with the library's values; every other such part type is kept as the
// back end holds it (BackEndOnly.h), and a library holding one is not emptied (status Refused, with
// a line in `messages`).
PartTypeLoadResult ImportParttypeAsciiToQX(const QString& path, const QStringList& attrColumns, const QString& library,
                             bool updateOnlyChanged, QStringList& notInLibNames, bool debug, IProgress* progress,
                             QStringList& messages, bool& duplicates, const QString& libraryFile = QString(),
                             const QSet<qint64>& replaceBackEndOnly = {});

} // namespace korvane
