#pragma once
// The target DxDatabook database: an SQLite file with the back end's conventions, keeping the
// ".mdb" name, reached through the back-end access layer under a connection of its own.

#include "common/Files.h"
#include "common/PathHelpers.h"
#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

// Creates a new, empty databook at `path` (which must not exist); false with `err` filled when it
// cannot be made, and then no file is left.
bool CreateTargetDB(const QString& path, DbError* err = nullptr);

} // namespace korvane
