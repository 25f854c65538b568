#pragma once
// Exports of all items of one kind from one library through the running PADS application, into a
// PADS library ASCII file that the library formats read next. Every export first removes its
// target file, and the application writes the file whole or not at all, so a failed export never
// leaves the file of an earlier one behind for its caller to read.

#include "pads/PadsStatus.h"

#include <QString>

namespace korvane {

class IPadsApplication;

// PADS Logic, part types (kind 0) or another kind. On success the value is the library's fullName.
// A failure (a library the application does not list, a target that cannot be removed, an export
// PADS refuses) shows no box: the status carries its number and text for the caller to report.
PadsResult<QString> ExportPartsFromLogic(IPadsApplication& logic, const QString& libName, const QString& target,
                                         int kind);

// PADS Layout. A failure shows "Error <n> <text> in function 'ExportPartsFromPCB'" titled
// "Problem:"; the value is then the fullName when it was read before the failure, else empty,
// and the status tells the failure.
PadsResult<QString> ExportPartsFromPCB(IPadsApplication& layout, const QString& libName, const QString& target,
                                       int kind);

// PADS Layout. True when exported, with `itemCount` the number of items. A failure shows
// "Error <n> <text> in function 'ExportDecalLibFromPCBvAPI'." and gives false.
bool ExportDecalLibFromPCBvAPI(IPadsApplication& layout, const QString& libName, const QString& target, int kind,
                               int& itemCount);

// PADS Logic. True when exported. A failure shows
// "Error <n> <text> in function 'ExportDecalLibFromLogicvAPI'." and gives false.
bool ExportDecalLibFromLogicvAPI(IPadsApplication& logic, const QString& libName, const QString& target, int kind);

} // namespace korvane
