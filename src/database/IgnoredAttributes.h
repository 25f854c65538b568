#pragma once
// Single entries of the named lists of names the program passes over: attribute names in
// "QX_Global" (which may hold "*" wildcards) and suppressed logic families in "SuppressedLF".
// Texts are stored as given and matched without regard to case.

#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

// Adds the entry to the named list, making the list's row when it does not exist yet. An entry
// already in the list is kept once, spelt as in this call.
bool SetIgnoredAttr(const QString& entry, const QString& listName, DbError* err = nullptr);

// Deletes one stored entry equal to `entry` (any case; "_" and "%" are plain characters): the
// first one stored of the named list, or of any list when `listName` is empty.
bool DeleteIgnoredAttr(const QString& entry, const QString& listName = QString(), DbError* err = nullptr);

// Deletes every stored entry equal to `entry` (any case) of the named list; other lists keep
// theirs.
bool DeleteIgnoredAttrAll(const QString& entry, const QString& listName, DbError* err = nullptr);

} // namespace korvane
