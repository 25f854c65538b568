#pragma once
// Who is working: the run-wide identity, the lookups that resolve it from the back end's
// tblUsers and tblGroups, the registration of a user, and the usage log tblLogs.
//
// User and group names are compared by the back end without regard to case (the columns fold
// case). Lookups answer their "nothing found" value and report a back-end failure through `err`
// for the caller to show; AddNewUser shows its own boxes.

#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

// The run-wide identity. Empty until the main window's rights step or the Login window fills it.
struct UserState {
    static inline QString strCurUser;   // the login name
    static inline QString strCurGroup;  // the login's group name
    static inline QString strCurAlias;  // the alias the Login window shows
    static inline qint32 lngCurUserID = 0; // pID of the login's tblUsers row, 0 for none

    // Back to the empty state of a new run (tests).
    static void Reset();
};

// The group every user the system registers by itself belongs to.
inline constexpr char kDefaultGroup[] = "Default";
// Members of this group need the admin password to log in under another name.
inline constexpr char kAdminGroup[] = "Admin";
// Width of tblLogs.Action: longer texts are cut to it.
inline constexpr int kLogActionLength = 50;

// The logon name of the person at the keyboard (the same name GetEnvUserName gives).
QString GetWindowsUserName();

// The alias of the logon user; "" without a row or with a Null alias.
QString GetMyAlias(DbError* err = nullptr);
// The alias of `userName`; the name itself without a row or with a Null alias.
QString GetUserAlias(const QString& userName, DbError* err = nullptr);
// The group name of `userName`; "Default" when the user has no row or the row's group is gone.
// Registers nobody.
QString GetUserGroupName(const QString& userName, DbError* err = nullptr);
// pID of strCurUser's row; 0 without one.
qint32 GetCurrentUserID(DbError* err = nullptr);
// The group of strCurUser. A user without a group row (no row, or a group that was removed) is
// registered in "Default" with the login name as alias; strCurGroup then becomes "Default". An
// empty strCurUser is never registered: it answers "Default" and writes nothing.
QString GetCurrentUserGroup(DbError* err = nullptr);
// gID of strCurUser's group; else the group of the user named "Default"; else 0 (which allows
// every right).
qint32 GetCurrentGroupID(DbError* err = nullptr);

// Registers `userName` in "Default", or moves the first row of that name there; `alias` (or the
// name when empty) becomes its alias. Shows "Problem in finding ID for Group name "Default"." when
// the back end has no such group and the engine's error on a failure; false then. An empty name
// is never registered (false, no box).
bool AddNewUser(const QString& userName, const QString& alias);

// Adds a tblLogs row for the current user (lngCurUserID) with the action text, cut to 50
// characters, stamped with the current time. The caller decides whether usage is logged.
bool WriteLogEntry(const QString& action, DbError* err = nullptr);

// "Error <n> <description>", the way the system's boxes name an engine error.
QString DbErrorText(const DbError& error);

} // namespace korvane
