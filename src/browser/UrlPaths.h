#pragma once
// The datasheet folders of the part browser and part editor: the `path` values of QX_urlpaths in
// the order they were added. General Settings edits the list.

#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>

namespace korvane {

// Empty when the table has no row or cannot be read (then with `err` filled).
QStringList GetUrlPaths(DbError* err = nullptr);
// Adds the folder (selected) unless it is listed already, in any letter case.
bool AddUrlPath(const QString& folder, DbError* err = nullptr);
// Deletes the first row of the folder; nothing when it is not listed.
bool DeleteUrlPath(const QString& folder, DbError* err = nullptr);

} // namespace korvane
