#pragma once
// The library size check: a library file that has grown far beyond what its number of part types
// needs (17000 bytes of fixed overhead, 1500 bytes per part type, a factor of 2) is worth a rebuild.

#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

class IPadsApplication;

// The size in bytes of the library's full path (as the application reports it) + the extension;
// 0 when the application does not list the library or the file does not exist.
qint64 GetLibFileSize(IPadsApplication& app, const QString& libName, const QString& extension);

// The number of part types of the library in the back end; 0 with *err set on a failed read.
qint64 CountLibPtypes(const QString& libName, DbError* err = nullptr);

// True when size - 17000 > 2 * (count * 1500), in whole numbers without overflow.
bool IsLibFileOversized(qint64 size, qint64 partTypeCount);

} // namespace korvane
