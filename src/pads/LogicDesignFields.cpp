/*
 * Reads and sets design fields by walking from the application to its active document, then its
 * field collection, then a single field. Any link may be null, and each function stops quietly
 * there. Listing names finds the running application itself, while the other functions work on the
 * one the caller passes.
 */
#include "pads/LogicDesignFields.h"

#include "pads/PadsSessions.h"

namespace korvane {

bool GetActiveLogicFieldNames(QStringList& names)
{
    // Cleared before the application is looked up, so a failed call also leaves no names from an
    // earlier one.
    names.clear();
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicAppObject(app))
        return false;
    const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
    if (!doc)
        return true;
    const std::shared_ptr<IPadsFields> fields = doc->Fields();
    if (!fields)
        return true;
    // Items count from 1. A null item is skipped, so a name's place in the list need not match its
    // field's index.
    for (int i = 1; i <= fields->Count(); ++i)
        if (const std::shared_ptr<IPadsField> field = fields->Item(i))
            names.append(field->Name());
    return true;
}

void SetLogicDocField(const QString& fieldName, const QString& value, ILogicApplication* app)
{
    if (!app)
        return;
    const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
    const std::shared_ptr<IPadsFields> fields = doc ? doc->Fields() : nullptr;
    const std::shared_ptr<IPadsField> field = fields ? fields->Item(fieldName) : nullptr;
    if (field)
        field->SetValue(value); // a field PADS refuses to set stays as it was, unreported
}

QString GetLogicDesignField(ILogicApplication& app, const QString& fieldName)
{
    if (fieldName.isEmpty())
        return QString();
    const std::shared_ptr<ILogicDocument> doc = app.ActiveDocument();
    const std::shared_ptr<IPadsFields> fields = doc ? doc->Fields() : nullptr;
    const std::shared_ptr<IPadsField> field = fields ? fields->Item(fieldName) : nullptr;
    return field ? field->Value() : QString();
}

QString GetLogicDesignFieldLate(ILogicApplication& app, const QString& fieldName)
{
    return GetLogicDesignField(app, fieldName);
}

} // namespace korvane
