#pragma once
// Removing one library's rows from a library table.

#include "database/PartTableServices.h"
#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

class IProgress;

// Deletes the rows of `library` from `table`, whose library column is LibraryName (mode 1) or
// "QX_LIBRARY NAME" (any other mode). When side tables are listed, the side-table rows of the
// library's part types go first, one statement per side table; the rows of the table go a chunk
// of rows per statement. Everything runs in one transaction: on failure nothing is deleted and
// `err` says why. A progress bar, when given, gets the row count as its maximum (only when there
// are rows), moves on by the rows of each chunk and ends at 0.
bool DeleteLibraryRows(const QString& library, const QString& table, int mode, IProgress* progress,
                       IPartTableServices& parts, DbError* err = nullptr);

} // namespace korvane
