#pragma once
// What the main window shows of the current back end beside its name: how many part types,
// decals and libraries it holds, and which design was loaded into it last. All on the shared
// connection.

#include "database/SqlHelpers.h"

#include <QDateTime>
#include <QString>

namespace korvane {

struct BackendCounts {
    qint32 parttypes = 0;
    qint32 decals = 0;
    qint32 libraries = 0; // distinct library names of the part types; a part type without one adds one
};

// The three counts. Part types and decals count 0 when their tables cannot be read; false, with
// `err` filled and `counts` untouched, when the library names cannot be read.
bool ReadBackendCounts(BackendCounts& counts, DbError* err = nullptr);

// The design file and its file date of the newest import (by ImportDate) in QX_MG_design_table;
// false when no design was ever loaded or the table cannot be read.
bool GetLatestLoadedDesign(QString& designFile, QDateTime& fileDate);

} // namespace korvane
