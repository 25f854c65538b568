#pragma once
// The write-back of part types into the PADS libraries: part types as the back end holds them,
// exported into part-type files that their libraries import, the library items and the back-end
// rows stamped with the same moment, each library's own time stamp following its file. Every road
// that writes part types back into PADS comes here through one entry, WritePartTypesBack: the Part
// Editor's "Save PT to PADS", "Update DB and PADS Library" of the library update from a sheet and
// the Aton update. Around the write it keeps the marks of the back end only
// (library/formats/BackEndOnly.h): every part type it is about to send is marked before PADS is
// asked, a stamp drops only the mark read when its row was exported, and what is left marked (or
// is gone from the back end) when it ends is said as the back end holds it then. Here too are the
// checks a road asks before its commit (PADS takes the libraries) and the words of its boxes.

#include "library/formats/PtypeRecords.h"
#include "pads/PadsApplications.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace korvane {

class IProgress;

// What became of a part type's write into a PADS library.
enum class PadsLibWrite {
    Written,            // the library imported it and the back end's row has its time stamp
    WrittenNotStamped,  // the library imported it; the row's time stamp was not stored
    Superseded,         // the library imported it, but newer values were committed on the row meanwhile:
                        // not stamped, and held in the back end only under their mark
    NotWritten,         // nothing was written into the library
};

// How a write-back hands its part types to PADS.
enum class WriteBackFiles {
    // A chunk of the list at a time: each library takes the chunk's part types of it with one import
    // of the temporary file "$$$korvanetmp.p" holding them all (each alone when that import fails,
    // until one alone is refused as that import was: the library's part types of the run after it
    // are then not written without an import each). Each refusal is a box, one a library.
    PartTypeFiles,
    // The Aton update: one file "$$$QX_PtypeExport.p" a library of `libraries`, in their order,
    // with the part types whose library is spelt exactly so (kAtonPtypeExportName). A refusal is a
    // line in `failures`, but for a library the application lacks (its box, "Library missing from
    // Logic path...").
    AtonLibraryFiles,
};

// The temporary file of the Aton update's library files.
inline const QString kAtonPtypeExportName = QStringLiteral("$$$QX_PtypeExport.p");

struct WriteBackRequest {
    // The part types sent, in order: their rows (0 where not known: not marked or stamped), names and
    // libraries as the back end holds them.
    QList<PartTypeRow> ptypes;
    // The application that takes them; none: nothing is written (the Aton update's part types are
    // then all left in the back end only, with no refusal said).
    IPadsApplication* app = nullptr;
    WriteBackFiles files = WriteBackFiles::PartTypeFiles;
    // PartTypeFiles: told of each part type's place once it is done, in list order.
    std::function<void(qsizetype)> written;
    // AtonLibraryFiles: the libraries in the order written, the file named in the failure lines, and
    // the progress bar (shown while the write runs, passing every part type of the list), which counts
    // the caller's records: `progressOf` of them, each part type at its place among them
    // (`progressPlaces`; its place in the list where none is given).
    QStringList libraries;
    QString source;
    IProgress* progress = nullptr;
    qsizetype progressOf = 0;
    QList<qsizetype> progressPlaces;
};

struct WriteBackResult {
    QList<PadsLibWrite> results;                // one a part type of the request
    // Those not written (NotWritten, Superseded) still marked, as the back end holds them when the
    // write ends (a load meanwhile may have replaced one with the user's word, a member renamed or
    // moved one); when the marks cannot be read (a lost connection, said in its own box), each one
    // not written, whose mark was committed before PADS was asked.
    QList<PartTypeRow> left;
    QList<PartTypeRow> gone;                    // those not written whose rows are gone from the back end
    // False when the back end refused the marks before PADS was asked (a lost connection, the user's
    // cancel of a wait for another user's write, an error): nothing was sent, and the refusal is
    // said (in its box, the loss's or by the user's cancel; AtonLibraryFiles: in `failures`).
    bool sent = true;
    QHash<QString, QString> otherCase;          // a library PADS lists only under another spelling: its refusal
    // AtonLibraryFiles: a line a library that did not take its part types (joined by "\n" in the
    // update's failure text); whether any library imported a file; the part types the export did
    // not find; whether a library the application lacks was said in its box.
    QStringList failures;
    bool imported = false;
    QStringList notExported;
    bool missing = false;

    // The part types of the request not written, in its order.
    QList<qsizetype> NotWrittenPlaces() const;
    // The rows the write did not take: those left marked and those gone.
    QSet<qint64> NotTaken() const;
};

// The one entry of the write-back. Before PADS is asked, every part type of the request with a row
// is marked as held in the back end only in a transaction of its own (MarkBeforeSending; a mark
// there stays as it is), so that a refusal, a crash or a lost connection leaves it marked,
// whatever the user clicked before; marks the back end refused send nothing (one box or failure
// line). Each row is exported with the mark read with its values, and its stamp drops that mark
// only: newer values committed on it meanwhile keep theirs and make it Superseded. No box is shown
// while a transaction is open.
WriteBackResult WritePartTypesBack(const WriteBackRequest& request);

// The part type `ptype` (its row, name and library) into that library of `app` through the entry, as
// the Part Editor's "Save PT to PADS" writes it; every result but Written has shown its own box.
WriteBackResult SavePtypeToPadsLib(const PartTypeRow& ptype, IPadsApplication& app);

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
// The running PADS Logic, else PADS Layout, as the Aton update writes into them; null when neither
// runs. `forLogic` whether it is Logic; `hold` keeps the application while it is used.
IPadsApplication* RunningPadsApplication(std::shared_ptr<IPadsApplication>& hold, bool& forLogic);
// The refusal of the library `libraryName` that `app` lists only under another spelling: "The PADS
// library '<L>' is listed in <app> as '<l>', whose name differs only in letter case."; empty when
// it lists that spelling or none.
QString LibraryListedInOtherCase(IPadsApplication& app, const QString& libraryName);
// What the user must do about such a library before a write-back takes its part types: "A run again
// refuses it the same way: give the PADS library the back end's spelling '<L>' (its files and its
// entry in the PADS library list), then run it again."
QString OtherCaseAdvice(const QString& libraryName);
// "The part type '<P>' is in no library, so it cannot be written to a PADS library."
QString NoLibraryText(const QString& ptypeName);
// "Library '<L>' not available for Logic." (or "... for Layout."): a library the running PADS
// application does not list, as the Aton update's box ("Library missing from Logic path...") and its
// report say it.
QString AtonLibraryNotAvailableText(const QString& library, bool forLogic);

// The sentences that name part types held in the back end only in a box, "" for none: "The part
// type '<P>' (library '<L>') is held in the back end only: PADS may not have taken its values. ..."
// or "<n> part types are held in the back end only: ..." with the first 20 named; `writtenBy` says
// which command writes them into PADS. A library of `otherCase` (a write-back's result) is named
// with its refusal and what the user must do, in place of that command.
QString BackEndOnlyText(const QList<PartTypeRow>& backEndOnly, const QString& writtenBy,
                        const QHash<QString, QString>& otherCase = {});
// The sentence that names part types of a write-back gone from the back end when it ended, ""
// for none: "The part type '<P>' (library '<L>') was deleted from the back end meanwhile: it was
// not written to its PADS library." or "<n> part types ... were deleted ...".
QString GoneText(const QList<PartTypeRow>& gone);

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
// not be stored is said in a box.
void FollowPartTypeLibraryWrite(const QString& libraryName, const QDateTime& fileBefore, const QDateTime& fileAfter);

// A part type written into its PADS library: the back end's row exported (`rowId`) under its name
// and library with the mark read with its values (`mark`, 0 for none), and the moment (whole
// seconds) its library item was stamped with.
struct WrittenPartType {
    qint64 rowId = 0;
    QString ptypeName;
    QString libraryName;
    QDateTime moment;
    qint64 mark = 0;
};
// Gives each row the moment its library item has: in one transaction under the part types' locks,
// a row only while it is still the part type exported and carries no mark but the one read with
// it, whose mark then goes; one box, after the transaction, for those not stamped and why. The
// places in `rows` of those stamped; `superseded` gets those not stamped because newer values were
// committed on them meanwhile (the box does not name them: they are held in the back end only).
// `refused` is set when the back end refused the stamps (nothing of them stored): the caller then
// sends nothing more to PADS, and the box says that the `notSent` part types after them were not
// written.
QSet<qsizetype> StampWrittenPartTypes(const QList<WrittenPartType>& rows, qsizetype notSent, bool& refused,
                                      QSet<qsizetype>* superseded = nullptr);

} // namespace korvane
