#pragma once
// The size of the current back end: the rows its size allowance is reckoned from, and compaction,
// which gives the space of deleted rows back to the file system.

#include "database/SqlHelpers.h"

namespace korvane {

// The rows of Parttypes, QX_Attributes and QX_MG_Parts_table together on the shared connection; a
// table that cannot be read counts 0.
qint64 CountSizeCheckRows();

// Rewrites the back end of the shared connection without its free pages (VACUUM) and folds the
// write-ahead log back into the file, so that the file on disk shrinks. Nothing of the run may
// hold a result set on the file meanwhile. False with `err` filled on failure.
bool CompactBackend(DbError* err = nullptr);

// The size in bytes of the current back end (strCurDBPath): the file's, or the server database's
// as the server counts it; 0 when it cannot be told.
qint64 CurrentBackendSize();

} // namespace korvane
