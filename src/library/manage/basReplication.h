#pragma once
// Replication of PADS libraries into a local sync folder: the excluded list in the back end, the
// replication list and the copy of library files that are newer at their source place. The run
// itself (ReplicateNow) and the path check belong to the Library Paths window (frmLibSettings).

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "pads/PadsLibraryList.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

// The four files of a PADS library that are replicated, in the order they are compared.
QStringList ReplicatedExtensions();

// The stored excluded libraries (QX_Preferences rows "ExcludedReplica"), each a LibPath. Empty on a
// failure, which `err` then tells.
QStringList GetMyExcludedReplicas(const QSqlDatabase& db = adoConn(), DbError* err = nullptr);
// Stores each value once, in one transaction; a value already stored (the column ignores case)
// is not stored again. True for an empty list.
bool AddExcludedReplicas(const QStringList& values, const QSqlDatabase& db = adoConn(), DbError* err = nullptr);
// Deletes every excluded row.
bool ClearExcludedReplicas(const QSqlDatabase& db = adoConn(), DbError* err = nullptr);

// An empty target becomes a copy of the source; otherwise each source record whose LibName is not
// yet in the target (exact comparison) is appended.
void AddToPadsLibArr(const QList<LibraryRec>& source, QList<LibraryRec>& target, const QString& caller);

// `libs` without the records whose LibPath equals an excluded value exactly.
QList<LibraryRec> WithoutExcluded(const QList<LibraryRec>& libs, const QStringList& excluded);

struct CopyPair {
    QString source;
    QString target;
    friend bool operator==(const CopyPair&, const CopyPair&) = default;
};

// The files to copy into the sync folder: for the first library of each name (two libraries of one
// name would share one sync file), for each replicated extension, the pair of LibPath + extension
// and the sync folder joined with LibName + extension, when the source exists and its time (whole
// seconds) is later than the target's or the target is missing.
QList<CopyPair> ListNewerLibFiles(const QList<LibraryRec>& libs, const QString& syncFolder);

// What one copy run did: whether the user cancelled it at the list of files, and the libraries
// (by LibName) of which a file could not be copied.
struct ReplicationCopy {
    bool cancelled = false;
    QSet<QString> failedLibs;
};

// Copies the newer library files into the TWSyncFolder after the user's OK and tells how many were
// copied and which failed. Quiet: "Dates match, no need for replication." is returned instead of
// shown. Returns the lines for the status box (empty when the boxes told everything); `outcome`,
// when given, learns what the run did.
QStringList CopyNewerLibFiles(const QList<LibraryRec>& libs, bool quiet, ReplicationCopy* outcome = nullptr);

// True when the sync folder holds the library's files: at least one of its replicated files lies
// there, and so does every one that exists at the library's own place (LibPath + extension).
// PADS pointed at the sync folder finds such a library whole.
bool LibraryFilesInSyncFolder(const LibraryRec& rec, const QString& syncFolder);

// The list to write into PADS after a replication: `remapped` is `iniLibs` with the replicated
// libraries pointed into the sync folder, position by position. A library is switched only when
// its files lie in the sync folder and none of its copies failed; every other one keeps its INI
// record, so PADS never searches a folder that lacks the library.
struct ReplicaSwitch {
    QList<LibraryRec> libraries;  // what to write
    QStringList switched;         // names whose path now points into the sync folder
    QStringList kept;             // names that were to be switched and keep their own folder
};
ReplicaSwitch SwitchReplicatedLibraries(const QList<LibraryRec>& iniLibs, const QList<LibraryRec>& remapped,
                                        const QString& syncFolder, const QSet<QString>& failedLibs);

} // namespace korvane
