#pragma once
// The gate through which every back-end file passes: it decides whether a file is a usable back
// end and brings its schema up to the program's version.
//
// The check works on a connection of its own to the file it examines. It never changes the
// current back end (strCurDBPath) or the shared connection: a caller that accepts the file makes
// it current itself, as OpenBEdatabase does.

#include <QSqlDatabase>
#include <QString>

namespace korvane {

// True when the file is a usable back end, current or brought up to date. What the file is is
// decided first, on a read-only connection: a file that is no back end of this system
// (IsBackEndOfThisSystem) is refused with no message and stays byte for byte as it was. The
// upkeep of an accepted file runs in one transaction whose boxes are shown once it has ended; a
// stopping step leaves the file's tables and rows as they were.
// `daoOpened` becomes true once the file has been opened for the upkeep and not refused.
// `upkeep` in: false lets a current version mark end the check at once; true runs the whole
// upkeep. Out: true whenever the upkeep ran. The caller tag is not used.
bool checkDB(const QString& path, bool& daoOpened, bool& upkeep, const QString& callerTag = QString());

// How a check ended, for callers that would otherwise say more than the check's own box.
enum class SchemaGateVerdict {
    Accepted,
    Refused,     // no back end of this system, or a step stopped (its box shown)
    NeedsOwner,  // on a server: the back end lacks parts of the schema that only the role owning its
                 // tables may add; one box named the address, the parts and that role, and nothing ran
    Unreachable, // a server that could not be connected (its box shown); a file that cannot be
                 // opened is Refused
    NoRights,    // on a server: a login that may not read the back end's tables (one box named the
                 // login, the address and the owning role); nothing ran
};
// checkDB with its verdict. Before anything is written, the check reads what the back end lacks
// (tables, columns, column types, indexes): the statements that change the schema run only when
// something is missing, so a back end that needs nothing opens for every user who may read and
// write its rows, and one that needs an upgrade stops, untouched, for a user who may not run it.
SchemaGateVerdict CheckBackEnd(const QString& path, bool& daoOpened, bool& upkeep);

// True when the connection's file holds the tables every back end of this system has (the
// preferences, the part types and their attributes) and no "QX_LogicFamilies".
bool IsBackEndOfThisSystem(const QSqlDatabase& db);

// True when the file holds a view or table named "QX_LogicFamilies" (not a back end of this
// system). A failing lookup answers false.
bool HasLogicFamiliesQuery(const QSqlDatabase& db);

// True when the connection has a table or view of that name with at least one column.
bool TableExistsOnConn(const QSqlDatabase& db, const QString& table);

// Gives every variant-deviation row the project of its variant; rows whose variant is unknown
// keep their value. Errors are ignored.
void FillVariantDesIDs(const QSqlDatabase& db);

} // namespace korvane
