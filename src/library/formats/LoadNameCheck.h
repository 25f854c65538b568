#pragma once
// The names a library load adds are the back end's alone only when no other load added them at
// the same time. On a file the loads run one after the other (SQLite's one writer). On a server
// two loads of two libraries run at once, and each finds a name the other is adding free (not
// yet committed); so, before it commits, a load takes the lock of the names of its kind (held to
// its commit, so the other's check waits for it) and looks whether a row other than its own holds
// a name it added. When one does, the other load stored it first: the load is rolled back and runs
// once more holding that lock from its start, and drops those names as the duplicates they are,
// as a load run after the other would.

#include "database/WriteLocks.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace korvane {

// A part type or decal a load stored under a name the back end did not hold: the name as stored
// and the key of the row.
struct AddedName {
    QString name;
    qint64 key = 0;
};

// On a server: takes the names lock of `kind` and sets `taken` when a row other than the load's
// own holds one of the names in `added`. False with `err` when the lock or the lookup fails (or
// the user cancelled the wait for it). Nothing on a file (`taken` false).
bool CheckAddedNames(const QSqlDatabase& db, LibraryKind kind, const QList<AddedName>& added, bool& taken,
                     DbError* err = nullptr);

// True when a load of `db` may have to run again after CheckAddedNames: on a server.
bool LoadMayRunAgain(const QSqlDatabase& db);

// The scope of a library load's transaction; the second run of a load holds the names lock of
// its kind from the start.
WriteScope LoadScope(LibraryKind kind, const QString& library, bool secondRun);

} // namespace korvane
