#pragma once
// The design fields of the document open in PADS Logic, read through the running application.

#include <QStringList>

namespace korvane {

// The field names of the active document, first to last; false when PADS Logic cannot be reached.
// A document without fields, or none at all, gives true with no names.
bool GetActiveLogicFieldNames(QStringList& names);

} // namespace korvane
