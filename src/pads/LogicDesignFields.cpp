#include "pads/LogicDesignFields.h"

#include "pads/PadsSessions.h"

namespace korvane {

bool GetActiveLogicFieldNames(QStringList& names)
{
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
    for (int i = 1; i <= fields->Count(); ++i)
        if (const std::shared_ptr<IPadsField> field = fields->Item(i))
            names.append(field->Name());
    return true;
}

} // namespace korvane
