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

#include <functional>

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

// The back end compares library names without case, so it holds one library per name: a library
// whose name differs only in letter case from one it holds would take over that library's rows and
// time stamp. Such a load is refused, nothing of it written.
extern const DbRefusalCause kLibraryInOtherCase;
// The line that refuses such a load of the library `loaded`, the back end holding `held`.
QString LibraryInOtherCaseText(const QString& loaded, const QString& held);
// The refusal of a move of a part type into the library `library`, the back end holding `held`: a
// second spelling of one library would make its loads refused.
QString MoveInOtherCaseText(const QString& library, const QString& held);
// `held` the spelling of the library of `kind` the back end holds that equals `library` without
// case and is spelt otherwise, empty for none; false with `err` when the lookup fails.
bool LibraryHeldInOtherCase(const QSqlDatabase& db, LibraryKind kind, const QString& library, QString& held,
                            DbError* err = nullptr);

// False with `err` the refusal "Library '<library>' not loaded: the database holds the library
// '<held>', whose name differs only in letter case." (cause kLibraryInOtherCase) when `db` holds
// rows of a library of `kind` whose name equals `library` without case and is spelt otherwise;
// false with the database's error when the lookup fails; true else. A write of the library asks it
// in its transaction, under the library's lock and before it writes, so that two loads of two
// spellings at once meet it as two loads one after the other do.
bool RefuseLibraryInOtherCase(const QSqlDatabase& db, LibraryKind kind, const QString& library, DbError* err = nullptr);

// A library load of `library` of `kind` in one transaction of `scope` (which holds the library's
// lock): a library held in another letter case is refused first (RefuseLibraryInOtherCase, `err`
// its refusal), then `write` fills the open transaction (false with `err` when it failed) and `added` gives the names it added. Before the commit CheckAddedNames
// looks at those names; when another library's load stored one of them meanwhile, the transaction
// is rolled back, `again` puts the load back as it was before its first run (the records as read,
// empty counts, no boxes) and the load runs once more, holding the names lock of `kind` from its
// start (after the locks of `scope`), so that it drops those names as the duplicates they are. True
// once committed; false with `err` when a run could not begin, write, check or commit (nothing of
// the load is stored then).
bool RunLibraryLoad(const QSqlDatabase& db, LibraryKind kind, const QString& library, const WriteScope& scope,
                    const std::function<bool(DbError* err)>& write, const std::function<QList<AddedName>()>& added,
                    const std::function<void()>& again, DbError* err = nullptr);

} // namespace korvane
