#pragma once
// What the variant outputs share about their working files in the temporary folder.

#include "common/Files.h"

#include <QString>

namespace korvane {

// Why a file at `path` could not be written, as the boxes name it: a missing folder is "76 Path
// not found", a folder that refuses the user the error of the system, else "57 Device I/O error".
FileFailure TempWriteFailure(const QString& path);

} // namespace korvane
