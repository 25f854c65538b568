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
//     part types or the part type's lock; a new part type (an INSERT into Parttypes) also the
//     names lock of part types unless it is a library's load (which checks its names at its end),
//     a changed name (QX_PTypeName set) the names lock;
//   - the decals' tables (Decals, QX_PCB_Decals*): every library exclusive, or every library
//     shared with the decal library's lock; a new decal or a changed name as above, with the
//     names lock of decals;
//   - the libraries' time stamps (QX_Libraries): every library exclusive, or shared with a
//     library's lock;
//   - the list of attribute side tables (tblAttrList): every library exclusive or the side
//     tables' lock;
//   - every other table: the general lock.
// A declaration (CREATE, ALTER, DROP) of a general table or view takes the general lock, of the
// list or of a side table the side tables' lock, of any other table (or of an index whose table
// the statement does not name) every library exclusive; a temporary one (the session's own)
// takes nothing.

#include "database/WriteLocks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// What one statement writes.
struct StatementWrites {
    enum class Kind { Nothing, Rows, Declaration };
    Kind kind = Kind::Nothing;
    QStringList tables;       // as the statement names them; empty for a declaration that names no table
    bool temporary = false;   // a declaration of the session's own (CREATE TEMP VIEW ...)
    bool addsRows = false;    // INSERT, REPLACE
    bool setsName = false;    // an UPDATE that sets a part type's or a decal's name

    bool Writes() const { return kind != Kind::Nothing; }
};

// What `sql` (written for the file engine) writes; remembered for statements sent again.
StatementWrites WritesOf(const QString& sql);

// Empty when the locks `held` cover what `writes` writes; else the refusal, naming the table and
// the locks it needs.
QString UncoveredWrite(const QList<WriteLock>& held, const StatementWrites& writes);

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
