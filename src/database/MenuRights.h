#pragma once
// Per-group menu rights: one tblMenuGroups row per group and item, Enabled or not. Windows ask
// whether the current login's group holds a right before they show or enable a command; an item
// without a row is allowed.

#include "database/SqlHelpers.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace korvane {

// The rights every group is given a row for, in the order they are seeded. The texts are the
// keys the windows ask with ("Field  Settings" with two blanks).
const QStringList& MenuRightItems();

// Whether the group holds the right `menuItem`. The INI path and section are accepted for the
// callers' sake and not used. No row: true. A back-end failure shows
// "Error <n> <description> in function 'GetFrINiBool'." and answers false.
bool GetFrINiBool(const QString& iniPath, const QString& section, const QString& menuItem, qint32 groupID);

// Gives every group the rows of MenuRightItems it lacks, enabled. Existing rows, whatever their
// state, and rows of other items stay as they are. One transaction.
bool SeedMenuRights(DbError* err = nullptr);

// The group ID that stands for "no rights at all": a login whose group could not be read and a
// back end whose group "Default" could not be found either. It allows nothing.
inline constexpr qint32 kNoRightsGroupID = -1;

// The rights step of a window: strCurUser is made the logon name when empty, and the group ID of
// the login is looked up. A failed lookup never counts as group 0 (which allows everything): the
// group "Default" stands in, else kNoRightsGroupID; the failure is reported through `err`.
qint32 ResolveRightsGroupID(DbError* err = nullptr);
// The rights of the login for each of `items`. When the login's group or its rights cannot be
// read, one box says so ("Error <n> <description> in function 'ResolveMenuRights'. ...") and only
// what the group "Default" allows is allowed, or nothing when that cannot be read either. With no
// back end connected (or its loss told) nothing is allowed and nothing more is said.
QHash<QString, bool> ResolveMenuRights(const QStringList& items);

} // namespace korvane
