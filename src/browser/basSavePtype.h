#pragma once
// Writing one part type, as the back end holds it, into a library of the running PADS Logic: the
// part type is exported from the back end into a part-type ASCII file that the library imports,
// and the library item and the back-end row get the same time stamp, and the library's own time
// stamp follows its file. Used by the part editor's "Save PT to PADS" and by the library update
// from Excel.

#include "library/formats/PtypeRecords.h"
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
// when that import fails, until one alone is refused as that import was: the library's part types
// of the run after it are then NotWritten without an import each, and its one box says so). A
// library PADS lists only under another spelling takes none of them (LibraryListedInOtherCase).
// `written` is told of each part type's place in the list once it is done, in list order. A chunk
// whose time stamps the back end refused (out of lock space, a wait cancelled, an error) ends the
// list: no later chunk goes to PADS, its part types are NotWritten, and the one box of that refusal
// says so. The stamp of a row written drops its mark of the back end only (BackEndOnly.h); the
// rows not written keep the marks their write-back gave them.
QList<PadsLibWrite> SavePtypesToPadsLib(const QList<std::pair<QString, QString>>& ptypes, IPadsApplication& app,
                                        const std::function<void(qsizetype)>& written = {});

// Before a write-back's first write to the back end: whether `app` (null when no PADS answers)
// can take the part types `ptypes` (name, library) into their libraries. Empty when it can; else
// the refusal naming the first part type in no library (NoLibraryText), or else the first library
// it cannot take them into: "<app> does not answer: the PADS library '<L>' cannot be written.",
// "The PADS library '<L>' is not found in <app>.", "The PADS library '<L>' cannot be written: its
// file '<path>' is read-only." or "... its folder '<folder>' is read-only." (the import replaces
// the file). Every road that changes the back end and then writes its part types into PADS asks
// this first, and writes nothing on a refusal.
QString PadsLibraryWriteRefusal(IPadsApplication* app, const QList<std::pair<QString, QString>>& ptypes);
// The same through the running PADS Logic, else PADS Layout, as the Aton update writes into them;
// empty when neither runs (that update then writes into no library, and its report says so), but
// for a part type in no library. A library the application does not list is the update's own
// refusal: `unlisted` gets the first such (the result is then empty), `forLogic` whether Logic is
// the application asked.
QString RunningPadsLibraryWriteRefusal(const QList<std::pair<QString, QString>>& ptypes, QString& unlisted,
                                       bool& forLogic);
// The refusal of the library `libraryName` that `app` lists only under another spelling: "The PADS
// library '<L>' is listed in <app> as '<l>', whose name differs only in letter case."; empty when
// it lists that spelling or none.
QString LibraryListedInOtherCase(IPadsApplication& app, const QString& libraryName);
// "The part type '<P>' is in no library, so it cannot be written to a PADS library."
QString NoLibraryText(const QString& ptypeName);

// After a write-back whose back-end writes marked the part types they changed (WriteBack,
// library/formats/BackEndOnly.h): those of `ptypes` (the rows the write-back committed, with their
// names and libraries) whose write `results` says did not reach their library (NotWritten; one
// result short of the list counts as not written), as the back end holds them now: still marked,
// under the name and library the row has now (a load meanwhile may have replaced one with the
// user's word, which drops its mark). When the marks cannot be read (a lost connection, said in
// its own box) each one not written is named, as its mark went with its values. Nothing is written.
QList<std::pair<QString, QString>> LeftInBackEndOnly(const QList<PartTypeRow>& ptypes,
                                                     const QList<PadsLibWrite>& results);
// The sentences that name them in a box, "" for none: "The part type '<P>' (library '<L>') holds
// its new values in the back end only: ..." or "<n> part types hold their new values in the back
// end only: ..." with the first 20 named; `writtenBy` says which command writes them into PADS.
QString BackEndOnlyText(const QList<std::pair<QString, QString>>& backEndOnly, const QString& writtenBy);

// The words for `written` part types that an earlier write-back left in the back end only and a
// write-back wrote now ("" for none): "1 part type that an earlier update left in the back end only
// was written into its PADS library." or "<n> part types ... were written into their PADS
// libraries."
QString HeldBeforeWrittenText(qsizetype written);

// The fixed name of the temporary export in the temporary folder.
QString SavePtypeTempFile();

// The time of the part-type file of the PADS library `libraryName` of `app`, as Library sync reads
// it; null for a library PADS does not list or a file that is not there.
QDateTime PartTypeLibraryFileTime(IPadsApplication& app, const QString& libraryName);
// After a write of the program's own into the part-type file of that library (its time before the
// write `fileBefore`, and `fileAfter` taken right after it, so that a change saved in PADS since is
// not taken for the program's own): the library's time stamp in the back end follows the file, so
// that Library sync does not show the library as changed by that write, while a library changed
// outside the program since its load keeps its record (FollowOwnLibraryWrite). A stamp that could
// not be stored is said in a box. Every write-back of part types into a library passes here: each
// library a list's write above took its part types into, and the Aton update's.
void FollowPartTypeLibraryWrite(const QString& libraryName, const QDateTime& fileBefore, const QDateTime& fileAfter);

// A part type written into its PADS library: the back end's row exported (`rowId`) under its name
// and library, and the moment (whole seconds) its library item was stamped with.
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
// `refused` is set when the back end refused the stamps (nothing of them stored): the caller then
// sends nothing more to PADS, and the box says that the `notSent` part types after them were not
// written.
QSet<qsizetype> StampWrittenPartTypes(const QList<WrittenPartType>& rows, qsizetype notSent, bool& refused);

} // namespace korvane
