/*
 * Reads, writes and deletes the design fields of the document active in PADS Logic. The functions
 * taking the application fetch the active document anew at each call and keep nothing between
 * calls. Exceptions are caught here and become a false, a 0 or a message: SetDesignField and
 * ReadLogicDesignFields tell the user, the others only answer false.
 */
#include "pads/DesignFieldOps.h"

#include "common/MessageBox.h"
#include "pads/DesignOperations.h"

namespace korvane {

namespace {

std::shared_ptr<IPadsFields> FieldsOf(ILogicDocument* document)
{
    return document ? document->Fields() : nullptr;
}

// Set-or-add on the document's fields; the refusal, or a missing document, as a status.
PadsStatus SetOrAddField(ILogicDocument* document, bool exists, const QString& fieldName, const QString& value)
{
    const std::shared_ptr<IPadsFields> fields = FieldsOf(document);
    if (!fields)
        return MissingPadsObject();
    // `exists` comes from the caller's earlier lookup. A field that can no longer be fetched gives
    // the missing-object status and is not added again.
    if (exists) {
        const std::shared_ptr<IPadsField> field = fields->Item(fieldName);
        return field ? field->SetValue(value) : MissingPadsObject();
    }
    return fields->Add(fieldName, value);
}

} // namespace

// False also covers a lookup that threw, so it means "not found or not readable".
bool HasDocField(ILogicDocument& document, const QString& fieldName)
{
    try {
        const std::shared_ptr<IPadsFields> fields = document.Fields();
        return fields && fields->Item(fieldName) != nullptr;
    } catch (...) {
        return false;
    }
}

bool HasDesignField(ILogicApplication& app, const QString& fieldName)
{
    try {
        const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
        return document && HasDocField(*document, fieldName);
    } catch (...) {
        return false;
    }
}

bool SetDesignFieldQuiet(ILogicApplication& app, const QString& fieldName, const QString& value)
{
    try {
        const bool exists = HasDesignField(app, fieldName);
        const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
        return SetOrAddField(document.get(), exists, fieldName, value).ok;
    } catch (...) {
        return false;
    }
}

// Sets the field or adds it when absent, and shows a message on failure. With no active document
// `exists` is false and SetOrAddField returns the missing-object status, which leads to the same
// message.
bool SetDesignField(ILogicApplication& app, const QString& fieldName, const QString& value)
{
    PadsStatus status;
    try {
        const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
        const bool exists = document && HasDocField(*document, fieldName);
        status = SetOrAddField(document.get(), exists, fieldName, value);
    } catch (...) {
        // An exception is turned into a status so that it reaches the message below like an
        // ordinary refusal.
        status = PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The field could not be written"));
    }
    if (status.ok)
        return true;
    MsgBox(QStringLiteral("Error '") + QString::number(status.number) + QStringLiteral("'  ") + status.description,
           MsgButtons::OK, QStringLiteral("Problem in field update..."));
    return false;
}

// Looks the field up before deleting: no document, no fields or no such field gives false without
// a Delete call.
bool DeleteDesignField(ILogicApplication& app, const QString& fieldName)
{
    try {
        const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
        const std::shared_ptr<IPadsFields> fields = FieldsOf(document.get());
        const std::shared_ptr<IPadsField> field = fields ? fields->Item(fieldName) : nullptr;
        if (!field)
            return false;
        // A field found with an empty name of its own counts as done, and Delete is not called.
        if (field->Name().isEmpty())
            return true;
        return fields->Delete(fieldName).ok;
    } catch (...) {
        return false;
    }
}

// Returns the number of fields read, or 0 both for a design without fields and after a failure;
// only the failure shows a message. `list` is left as it was when there are no fields to read.
int ReadLogicDesignFields(QList<NameValueRec>& list, ILogicApplication& app)
{
    PadsStatus failure;
    try {
        const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
        const std::shared_ptr<IPadsFields> fields = FieldsOf(document.get());
        if (!fields) {
            failure = MissingPadsObject();
        } else {
            const int count = fields->Count();
            if (count <= 0)
                return 0;
            // Sized to the count first, as PADS Logic hands the fields: a field that cannot be
            // read leaves the records after it empty.
            list = QList<NameValueRec>(count);
            // PADS numbers fields from 1 and the list from 0, so field 1 goes to record 0. If
            // field 2 of 3 is missing, the loop stops with record 0 filled, the list still 3 long,
            // and the function returns 0.
            for (int i = 1; i <= count; ++i) {
                const std::shared_ptr<IPadsField> field = fields->Item(i);
                if (!field) {
                    failure = MissingPadsObject();
                    break;
                }
                list[i - 1].Name = field->Name();
                list[i - 1].Value = field->Value();
            }
            if (failure.ok)
                return count;
        }
    } catch (...) {
        failure = PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The fields could not be read"));
    }
    // Both a missing object and an exception end here, after the try block, so one message serves
    // them.
    MsgBox(QStringLiteral("Error (") + QString::number(failure.number) + QLatin1Char(' ') + failure.description +
               QStringLiteral(") in reading fields from Logic."),
           MsgButtons::OK, QStringLiteral("kRV:"));
    return 0;
}

} // namespace korvane
