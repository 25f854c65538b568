#pragma once
// Writing one part type, as the back end holds it, into a library of the running PADS Logic: the
// part type is exported from the back end into a part-type ASCII file that the library imports,
// and the library item and the back-end row get the same time stamp, and the library's own time
// stamp follows its file. Used by the part editor's "Save PT to PADS" and by the library update
// from Excel.

#include "pads/PadsApplications.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

namespace korvane {

// What became of a part type's write into a PADS library.
enum class PadsLibWrite {
    Written,            // the library imported it and the back end's row has its time stamp
    WrittenNotStamped,  // the library imported it; the row's time stamp was not stored
    NotWritten,         // nothing was written into the library
};

// The part type `ptypeName` of library `libraryName` into that library of `app`. Every result
// but Written has shown its own box, which for WrittenNotStamped says that the library holds the
// part type and why the row's time stamp was not stored. No box is shown while a transaction is
// open.
PadsLibWrite SavePtypeToPadsLib(const QString& ptypeName, IPadsApplication& app, const QString& libraryName);
// The same for a list of part types (name, library), in order, each with its own result and
// boxes; the part types are read from the back end a chunk at a time, not one by one, and each
// library takes a chunk's part types of it with one import of a file holding them all (each alone
// when that import fails). `written` is told of each part type's place in the list once it is
// done, in list order.
QList<PadsLibWrite> SavePtypesToPadsLib(const QList<std::pair<QString, QString>>& ptypes, IPadsApplication& app,
                                        const std::function<void(qsizetype)>& written = {});

// The fixed name of the temporary export in the temporary folder.
QString SavePtypeTempFile();

// The time of the part-type file of the PADS library `libraryName` of `app`, as Library sync reads
// it; null for a library PADS does not list or a file that is not there.
QDateTime PartTypeLibraryFileTime(IPadsApplication& app, const QString& libraryName);
// After a write of the program's own into the part-type file of that library (its time before the
// write `fileBefore`): the library's time stamp in the back end follows the file, so that Library
// sync does not show the library as changed by that write, while a library changed outside the
// program since its load keeps its record (FollowOwnLibraryWrite). A stamp that could not be stored
// is said in a box. Every write-back of part types into a library passes here: each library a
// list's write above took its part types into, and the Aton update's.
void FollowPartTypeLibraryWrite(IPadsApplication& app, const QString& libraryName, const QDateTime& fileBefore);

// A part type another write-back wrote into its PADS library: the back end's row exported (`rowId`)
// under its name and library, and the moment (whole seconds) its library item was stamped with.
struct WrittenPartType {
    qint64 rowId = 0;
    QString ptypeName;
    QString libraryName;
    QDateTime moment;
};
// Gives each row the moment its library item has, as the part types written above get theirs: in
// one transaction under the part types' locks, a row only while it is still the part type exported,
// and one box, after the transaction, for those not stamped and why. The places in `rows` of those
// stamped; a library follows its file (FollowPartTypeLibraryWrite) only when all of its were.
QSet<qsizetype> StampWrittenPartTypes(const QList<WrittenPartType>& rows);

} // namespace korvane
