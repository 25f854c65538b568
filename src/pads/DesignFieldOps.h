#pragma once
// The design fields of the document open in PADS Logic: testing, setting or adding, deleting and
// listing them. The application is the caller's (attach with pads/PadsSessions.h). Field names
// match ignoring case, as PADS Logic matches them.

#include "common/Records.h"
#include "pads/PadsApplications.h"

#include <QList>
#include <QString>

namespace korvane {

// True when the active document (or the given one) has a field of that name.
bool HasDesignField(ILogicApplication& app, const QString& fieldName);
bool HasDocField(ILogicDocument& document, const QString& fieldName);

// Sets the field's value when the active document has it, else adds it. The quiet one answers a
// refusal with false alone; SetDesignField shows "Error '<number>'  <description>" titled
// "Problem in field update..." and answers false.
bool SetDesignFieldQuiet(ILogicApplication& app, const QString& fieldName, const QString& value);
bool SetDesignField(ILogicApplication& app, const QString& fieldName, const QString& value);

// Deletes the field of the active document; false, with no box, when there is none of that name
// or PADS refuses.
bool DeleteDesignField(ILogicApplication& app, const QString& fieldName);

// The fields of the active document in collection order, one record (Name, Value) each; the
// count. With no fields the list is left as it was. A failure shows "Error (<number>
// <description>) in reading fields from Logic." titled "kRV:" and gives 0.
int ReadLogicDesignFields(QList<NameValueRec>& list, ILogicApplication& app);

} // namespace korvane
