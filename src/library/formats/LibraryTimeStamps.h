#pragma once
// The time stamps of the back end's libraries in QX_Libraries: per library and kind, the time of the
// library's file as it was when the library was loaded. Library change detection compares them with
// the files; a write of our own into a library file moves its stamp along with it.

#include "database/SqlHelpers.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace korvane {

// The kinds of library a time stamp is kept for; the same codes are QX_Libraries.Type and the item
// kind of the PADS exports.
inline constexpr int kLibKindPartTypes = 0;
inline constexpr int kLibKindDecals = 1;

// The library's time stamp of the kind: its first row by rowid; `found` false and a null time when
// there is none. A database error fills `err`.
QDateTime ReadLibTimeStamp(const QString& libName, int kind, bool& found, DbError* err = nullptr);

// Records the library's time stamp of the kind: one statement that inserts the row or rewrites
// its time. An empty name changes nothing. False with `err` on a database error.
bool SaveLibTimeStamp(const QString& libName, const QDateTime& timeStamp, int kind, DbError* err = nullptr);
// Removes the library's row of that kind only.
bool DeleteLibTimeStamp(const QString& libName, int kind, DbError* err = nullptr);

// After our own write into the library's file of the kind, its stamp follows the file (`fileNow`,
// asked only then) when it equalled the file's time before the write (`fileBefore`), so the library
// does not show as changed by that write. A stamp that differed already (the file changed since its
// load), a missing stamp or file time, or a stamp that cannot be read is left as it is. False with
// `err` only when the new stamp was not written.
bool FollowOwnLibraryWrite(const QString& libName, int kind, const QDateTime& fileBefore,
                           const std::function<QDateTime()>& fileNow, DbError* err = nullptr);

} // namespace korvane
