#pragma once
// What a write to a server back end changes, and the locks that follow from it, so that the users
// of one back end write at once where they change different things: two loads of two libraries,
// a part type saved while another library loads. A write waits for another only where both
// change the same thing, and waits as long as that write takes (WriteWait.h: with the notice
// and its Cancel). A file back end has one writer at a time whatever the scope (SQLite's write
// lock), so there the scopes take nothing.
//
// The locks are transaction-level advisory locks of the back end's database, shared or
// exclusive, in one order (the general lock, every library, one library, one part type, the side
// tables of attributes, the names of part types or decals), each scope's at the start of its
// transaction (the names lock may come last, at a load's end). A transaction never waits for a
// lock while it holds one that comes after it: a scope waits for its busy lock alone, holding
// nothing of the scope meanwhile (so every library's change waits for the loads before it takes
// the general lock), and a scope nested in a transaction may ask only for locks after those the
// transaction holds (an earlier one is refused as a fault of the program, WriteScopeCheck.h); so
// two writers never wait for each other in a ring:
//   - the general lock: every write that names no scope of its own (a setting, a project, a
//     report, a user, the upkeep) takes it exclusive, so those writes run one at a time and each
//     step of theirs that reads and then writes sees the others' work, as before;
//   - every library: shared by the writers of one library or part type, exclusive by the writes
//     that change part types of every library (the library update, the absolute values, a column
//     of Parttypes), which therefore wait for the loads and saves and these for them;
//   - one library: exclusive by its load, unload and time stamp, shared by a save of one of its
//     part types (which waits for the library's load, whose part types it may replace);
//   - one part type: exclusive by a save, a copy or a delete of it; a write of more than a few part
//     types in one transaction (the write-back's time stamps, a chunk of the library update) takes
//     the libraries that hold them exclusive instead, so that the number of locks it holds stays
//     small whatever the number of part types (the server keeps every session's locks in one
//     table of fixed size);
//   - the side tables of attributes: exclusive by the side-table load, which adds tables and
//     their entries in tblAttrList;
//   - the names of part types or of decals: a load takes it for the check at its end that no other
//     library has stored one of its new names meanwhile (the load runs again, holding it, when one
//     has: its names are dropped as the duplicates they are), a copy of a part type for its new
//     name.

#include "database/SqlHelpers.h"

#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>

namespace korvane {

enum class LibraryKind { PartTypes, Decals };

// One lock of a server back end.
struct WriteLock {
    enum class Of {
        General,
        EveryLibrary,
        Library,
        PartTypeLibrary,
        PartTypeLibraries,
        PartType,
        AttrSideTables,
        PartTypeNames,
        DecalNames
    };
    Of of = Of::General;
    bool shared = false;
    LibraryKind kind = LibraryKind::PartTypes;
    QString name;        // Library: the library
    qint64 id = 0;       // PartType, PartTypeLibrary: the part type's QX_ID
    QList<qint64> ids;   // PartTypeLibraries: the part types' QX_IDs, ascending, each once

    static WriteLock General() { return {}; }
    static WriteLock EveryLibraryShared() { return Make(Of::EveryLibrary, true); }
    static WriteLock EveryLibraryExclusive() { return Make(Of::EveryLibrary, false); }
    static WriteLock Library(LibraryKind kind, const QString& name, bool shared = false)
    {
        return Make(Of::Library, shared, kind, name);
    }
    // The library of the part type with that QX_ID, shared (found by the server when it is taken).
    static WriteLock LibraryOfPartType(qint64 qxId) { return Make(Of::PartTypeLibrary, true, LibraryKind::PartTypes, {}, qxId); }
    static WriteLock PartType(qint64 qxId) { return Make(Of::PartType, false, LibraryKind::PartTypes, {}, qxId); }
    // The library of every part type in no library, exclusive: the lock that LibraryOfPartType of
    // each of them is, so that a save of any of them waits for it. A scope of many part types
    // nested in a transaction takes it in place of locking more than a few such part types one
    // by one. (No part type has a negative QX_ID.)
    static constexpr qint64 kInNoLibrary = -1;
    static WriteLock PartTypesInNoLibrary()
    {
        return Make(Of::PartTypeLibrary, false, LibraryKind::PartTypes, {}, kInNoLibrary);
    }
    // The libraries that hold the part types with these QX_IDs, each exclusive: a fixed number of
    // locks for any number of part types. The server names the libraries when the locks are
    // taken (one lock of each library, as a change of the library takes), and once they are held
    // the part types are looked for again: one that was moved meanwhile into another library
    // brings that library's lock too. More libraries than a transaction keeps locks of take every
    // library exclusive instead, as does a part type in no library; a scope nested in a
    // transaction, which cannot take every library after the locks it holds, locks such a part
    // type itself, or above kPartTypesLockedEach of them PartTypesInNoLibrary. On a file, where nothing is taken, it covers the writes of those part types'
    // rows as the part type's lock does.
    static WriteLock PartTypeLibraries(QList<qint64> qxIds);
    static WriteLock Names(LibraryKind kind)
    {
        return Make(kind == LibraryKind::Decals ? Of::DecalNames : Of::PartTypeNames, false, kind);
    }
    static WriteLock AttrSideTables() { return Make(Of::AttrSideTables, false); }

    // What a user waits for when another holds it: "the library 'CAP'".
    QString Describe() const;

private:
    static WriteLock Make(Of of, bool shared, LibraryKind kind = LibraryKind::PartTypes, const QString& name = {},
                          qint64 id = 0)
    {
        WriteLock lock;
        lock.of = of;
        lock.shared = shared;
        lock.kind = kind;
        lock.name = name;
        lock.id = id;
        return lock;
    }
};

// What one transaction changes: its locks and the words that tell another user what it does.
class WriteScope {
public:
    // The most part types a scope of several part types locks one by one.
    static constexpr qsizetype kPartTypesLockedEach = 8;

    // Anything of the back end: the general lock. What a transaction that names nothing takes.
    WriteScope();
    WriteScope(QList<WriteLock> locks, QString what);

    // The load of a library: its rows, and the names it adds (checked at its end).
    static WriteScope LibraryLoad(LibraryKind kind, const QString& library);
    // Another change of one library as a whole: an unload, its time stamp.
    static WriteScope LibraryChange(LibraryKind kind, const QString& library);
    // A save, copy or delete of one part type (and its rows), waiting for a load of its library.
    static WriteScope PartTypeEdit(qint64 qxId);
    // The same for several part types in one transaction (each key's locks once): what a write of a
    // chunk of part types takes. Above kPartTypesLockedEach part types, every library shared and
    // the libraries of the part types exclusive (WriteLock::PartTypeLibraries).
    static WriteScope PartTypeEdits(const QList<qint64>& qxIds);
    // A change of the part types of every library, with whatever else the general lock guards.
    static WriteScope EveryLibrary(const QString& what);

    // Another lock to take with the scope's, after them (keep the order above).
    WriteScope& Plus(const WriteLock& lock);

    const QList<WriteLock>& Locks() const { return m_locks; }
    const QString& What() const { return m_what; }
    // True for the default: the general lock alone.
    bool IsGeneral() const;

private:
    QList<WriteLock> m_locks;
    QString m_what;
};

// The most libraries a transaction of several part types locks one by one; one of more libraries
// takes every library exclusive instead.
inline constexpr qsizetype kMostLibrariesLockedEach = 32;

// Takes `locks` in the open transaction on a server connection, in the order of the locks,
// waiting for other users' writes with the notice (WriteWait.h: it says who holds what, and
// `what` is what other users are told of this write while it holds them; a scope nested in
// another tells what the outer one told). In a transaction of ours (SqlTransaction) the locks it
// holds already are not asked again, and the ones taken are remembered in the connection's state
// object (on a file too, where nothing is taken: WriteScopeCheck.h matches every write with them);
// a lock that comes before one it holds is refused (a breach of the order). True at once on a
// read-only session. False with `err` when the user cancelled, or without a notice after the busy
// time ("Another user is writing to the back end: ..."), on a breach or a failure; the
// transaction is still open then, holding the locks it held before.
bool TakeWriteLocks(const QSqlDatabase& db, const QList<WriteLock>& locks, const QString& what, DbError* err = nullptr);

// The locks that this program's transaction holds on `db` (remembered by TakeWriteLocks): how
// many, and forgetting all but the first `keep` (the rest went with a savepoint rolled back, or
// the whole transaction ended); and
// whether another connection of this program to the same back end holds one of `locks` in a way
// that a write of `db` would have to wait for: a write that would wait for this program's own
// open transaction waits for nothing that can end meanwhile.
// While it lives (and `held`), a transaction of ours begun on `db` counts the locks of its scope as
// held without asking the server for them: its write belongs to the command whose transaction on
// another connection of this program holds them (HeldByAnotherConnectionOfThisProgram), and a wait
// for them would wait for that command itself. The transaction is still one of its own, which holds
// file text to the back end's code page (BackendCodePageScopes.h) and the write to its scope.
class LocksHeldByThisProgram {
public:
    LocksHeldByThisProgram(const QSqlDatabase& db, bool held);
    ~LocksHeldByThisProgram();
    LocksHeldByThisProgram(const LocksHeldByThisProgram&) = delete;
    LocksHeldByThisProgram& operator=(const LocksHeldByThisProgram&) = delete;

private:
    QPointer<QSqlDriver> m_driver; // none when nothing was set (or the connection is gone)
    bool m_previous = false;
};

// For tests: while it lives, the lookup of who holds what a wait waits for (the notice's "The user
// '<login>' is ...") sends `sql` instead of its own: a statement the server refuses stands for a
// lookup that fails, as one naming a column an older server lacks did.
class HolderLookupStandIn {
public:
    explicit HolderLookupStandIn(const QString& sql);
    ~HolderLookupStandIn();
    HolderLookupStandIn(const HolderLookupStandIn&) = delete;
    HolderLookupStandIn& operator=(const HolderLookupStandIn&) = delete;

private:
    QString m_previous;
};

qsizetype HeldWriteLockCount(const QSqlDatabase& db);
void ForgetHeldWriteLocks(const QSqlDatabase& db, qsizetype keep = 0);
bool HeldByAnotherConnectionOfThisProgram(const QSqlDatabase& db, const QList<WriteLock>& locks);

} // namespace korvane
