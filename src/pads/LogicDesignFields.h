#pragma once
// The design fields of the document open in PADS Logic, read and set through the running
// application.

#include <QStringList>

namespace korvane {

class ILogicApplication;

// The field names of the active document, first to last; false when PADS Logic cannot be reached.
// A document without fields, or none at all, gives true with no names.
bool GetActiveLogicFieldNames(QStringList& names);

// Sets the design field `fieldName` of the schematic open in `app` to `value`. Without an
// application or a document, or for a field the schematic does not have, nothing changes and
// nothing is reported.
void SetLogicDocField(const QString& fieldName, const QString& value, ILogicApplication* app);

// The value of the design field `fieldName` (matched ignoring case) of the schematic open in
// `app`; "" for an empty name, a field the schematic does not have, no document, or anything
// PADS cannot answer. One reading for both names the callers know it by.
QString GetLogicDesignField(ILogicApplication& app, const QString& fieldName);
QString GetLogicDesignFieldLate(ILogicApplication& app, const QString& fieldName);

} // namespace korvane
