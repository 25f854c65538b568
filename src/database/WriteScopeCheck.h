#pragma once
// Which tables a statement writes, and whether the locks its transaction holds cover them: the
// one place where every write of the program is matched with the scope it runs under, so that no
// write road can forget the lock of what it writes (WriteLocks.h). The statement layer asks it
// for every statement it sends, on a file as on a server (on a file the scopes take nothing, but
// the transaction names them all the same, so a road that forgets its scope fails there too).
//
// The tables and the locks that cover a write of their rows:
//   - the part types' tables (Parttypes, QX_Attributes, QX_Parttypes_*, the attribute side tables
//     "tbl_..."): every library exclusive, or every library shared with the library's lock of
//     part types or the part type's lock (or the libraries of a list of part types); a new part
//     type (an INSERT into Parttypes) also the names lock of part types unless it is a library's
//     load (which checks its names at its end), a changed name (QX_PTypeName set) the names lock;
//   - the decals' tables (Decals, QX_PCB_Decals*): every library exclusive, or every library
//     shared with the decal library's lock; a new decal or a changed name as above, with the
//     names lock of decals;
//   - the libraries' time stamps (QX_Libraries): every library exclusive, or shared with a
//     library's lock;
//   - the list of attribute side tables (tblAttrList): every library exclusive or the side
//     tables' lock;
//   - every other table: the general lock.
// A row written into a library (the library's column set by an INSERT or an UPDATE: the
// "QX_LIBRARY NAME" of Parttypes and Decals, the LibraryName of QX_PCB_Decals and QX_Libraries)
// needs, beside the above, the lock of that library itself (shared or not) unless every library
// is held exclusive: a part type moved into another library waits for a load of that library.
// The check sees the library where the statement gives it as one value: a quoted text, or a
// named parameter whose value the statement layer hands over with the statement (RunQuery). It
// cannot see it, and asks only for what is written above, where the value comes from a row (INSERT
// ... SELECT, as a copy of a part type keeps its library), from a place "?" or an expression, from
// several rows of values, or is bound after the statement is prepared (PrepareQuery: a load's own
// statements, which run under the lock of the library they load); nor does it see the row's key
// in a WHERE, so it cannot tell which part type a part type's lock was taken for. The inserts of
// the loads (database/RowBatch.h: a row at a time on a file, many in one statement on a server)
// tell it each row's library as the row is added, with the single row's statement and the value
// bound for its library (UncoveredWrite with that value), so every row that goes into a library is
// held to that library's lock before anything of it is sent.
// A declaration (CREATE, ALTER, DROP) of a general table or view takes the general lock, of the
// list or of a side table the side tables' lock, of any other table (or of an index whose table
// the statement does not name) every library exclusive; a temporary one (the session's own)
// takes nothing.

#include "database/WriteLocks.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace korvane {

// What one statement writes.
struct StatementWrites {
    enum class Kind { Nothing, Rows, Declaration };
    Kind kind = Kind::Nothing;
    QStringList tables;       // as the statement names them; empty for a declaration that names no table
    bool temporary = false;   // a declaration of the session's own (CREATE TEMP VIEW ...)
    bool addsRows = false;    // INSERT, REPLACE
    bool deletesRows = false; // DELETE
    bool setsName = false;    // an UPDATE that sets a part type's or a decal's name
    bool setsLibrary = false; // an INSERT or UPDATE that writes the column holding the row's library
    // What it writes there where one token says it: a named parameter (":lib") or a quoted text
    // ("'L1'"), as written; empty otherwise.
    QString libraryValue;

    bool Writes() const { return kind != Kind::Nothing; }
};

// What `sql` (written for the file engine) writes; remembered for statements sent again.
StatementWrites WritesOf(const QString& sql);

// Empty when the locks `held` cover what `writes` writes; else the refusal, naming the table and
// the locks it needs. `values`: the statement's bound values, by parameter, where known. `driver`:
// the connection's, whose server tells library names apart as its locks do (LibraryLockNames);
// without it, or on a file, they are told apart as a file does.
QString UncoveredWrite(const QList<WriteLock>& held, const StatementWrites& writes, const QVariantMap& values = {},
                       const QSqlDriver* driver = nullptr);

// The scope a write outside a transaction takes (it runs in a transaction of its own): the
// general lock for rows of the general tables, every library for anything else.
WriteScope ScopeOfWriteOutsideTransaction(const StatementWrites& writes);

// A breach of the locks' rules: a write whose transaction does not hold the locks of what it
// writes, a lock asked for after a later one. The statement or lock is refused with `text`; the
// handler (the tests' fails the test) is told as well.
void ReportWriteRuleBreach(const QString& text);
// Sets the handler of ReportWriteRuleBreach (none: only the refusal); the previous one.
std::function<void(const QString&)> SetWriteRuleBreachHandler(std::function<void(const QString&)> handler);

} // namespace korvane
