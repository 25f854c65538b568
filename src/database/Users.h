#pragma once
// Who is working: the run-wide identity, the lookups that resolve it from the back end's
// tblUsers and tblGroups, the registration of a user, the users, groups and menu rights as the
// Users and Groups window edits them, and the usage log tblLogs.
//
// User and group names are compared by the back end without regard to case (the columns fold
// case). Where a name was stored twice, its first row (lowest pID) counts. Lookups answer their
// "nothing found" value and report a back-end failure through `err` for the caller to show;
// AddNewUser shows its own boxes, never while its transaction is open.

#include "database/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// ---- Users, groups and their menu rights, as the Users and Groups window edits them ----

// A user as the user list shows it; a Null alias reads "".
struct UserListRow {
    QString name;
    QString alias;
};
// Every user in the order of registration.
QList<UserListRow> GetUserList(DbError* err = nullptr);
// Every group name, ascending.
QStringList GetGroupNames(DbError* err = nullptr);

// The group of the user (the first row among the user's rows whose group exists); false when
// there is none.
bool FindUserGroupName(const QString& userName, QString& groupName, DbError* err = nullptr);
// The group of the user's first row, when that row names a group that exists; false otherwise.
bool FindGroupOfFirstUserRow(const QString& userName, QString& groupName, DbError* err = nullptr);
// gID of the group of that name (the lowest of them); false without one.
bool FindGroupID(const QString& groupName, qint32& groupID, DbError* err = nullptr);
// The name of group `groupID`; false without one.
bool FindGroupName(qint32 groupID, QString& groupName, DbError* err = nullptr);
// The names of the group's users, ascending.
QStringList GetGroupMembers(qint32 groupID, DbError* err = nullptr);

// Stores the user with its alias in the group: the user's first row is rewritten (its name
// spelt as given), a name not stored yet gets a row. One transaction.
bool SaveUser(const QString& userName, const QString& alias, qint32 groupID, DbError* err = nullptr);
// Deletes the user's first row.
bool DeleteUser(const QString& userName, DbError* err = nullptr);
// Adds a group of that name (the caller makes sure the name is new).
bool AddGroup(const QString& groupName, DbError* err = nullptr);
// Deletes the group's row; its users and its rights rows are left alone.
bool DeleteGroup(qint32 groupID, DbError* err = nullptr);

// One menu right of a group: the menu item and whether the group may use it.
struct GroupRight {
    QString item;
    bool enabled = false;
};
// The group's rights in the order they were stored.
QList<GroupRight> GetGroupRights(qint32 groupID, DbError* err = nullptr);
// Stores one right of the group: the group's first row of the item carries it; without one, the
// right gets a row, so what the window shows is what is stored. One transaction.
bool SetGroupRight(qint32 groupID, const QString& item, bool enabled, DbError* err = nullptr);

// Adds a tblLogs row for the current user (lngCurUserID) with the action text, cut to 50
// characters, stamped with the current time. The caller decides whether usage is logged.
bool WriteLogEntry(const QString& action, DbError* err = nullptr);

// "Error <n> <description>", the way the system's boxes name an engine error.
QString DbErrorText(const DbError& error);

} // namespace korvane
