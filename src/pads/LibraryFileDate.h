#pragma once
// The time of a PADS library's file of one kind, named from the library's fullName as the running
// application reports it. Library change detection and the part editor read library file times
// through here, so both name the file alike.

#include "pads/PadsLibraries.h"

#include <QDateTime>
#include <QString>

namespace korvane {

class IPadsApplication;

// The time (whole seconds) of the file fullName + ".pt" (part types) or ".pd" (PCB decals) +
// `versionWord` of the application's library `libName`; null for an unknown library, another kind
// or a missing file. A Layout library's Name is bare, so the name alone would look only in the
// working folder.
QDateTime LibraryFileDate(IPadsApplication& app, const QString& libName, PadsLibraryItemKind kind,
                          const QString& versionWord);
// That file's path; "" for an unknown library or another kind. What the user knows the library by
// in a box about its load (the load reads an export of it, a working file of the program's).
QString LibraryFilePath(IPadsApplication& app, const QString& libName, PadsLibraryItemKind kind,
                        const QString& versionWord);

} // namespace korvane
