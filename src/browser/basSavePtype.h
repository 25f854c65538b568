#pragma once
// Writing one part type, as the back end holds it, into a library of the running PADS Logic: the
// part type is exported from the back end into a part-type ASCII file that the library imports,
// and the library item and the back-end row get the same time stamp. Used by the part editor's
// "Save PT to PADS" and by the library update from Excel.

#include "pads/PadsApplications.h"

#include <QString>

namespace korvane {

// The part type `ptypeName` of library `libraryName` into that library of `app`. True when the
// library imported it and the row was stamped; every false result has shown its own box.
bool SavePtypeToPadsLib(const QString& ptypeName, IPadsApplication& app, const QString& libraryName);

// The fixed name of the temporary export in the temporary folder.
QString SavePtypeTempFile();

} // namespace korvane
