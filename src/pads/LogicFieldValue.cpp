/*
 * Walks from the component to its attribute collection to the attribute, asking IsValid first and
 * testing both pointers, so a gap at any step yields an empty string.
 */
#include "pads/LogicFieldValue.h"

#include "pads/LogicObjects.h"

namespace korvane {

QString GetLogicFieldValue(ILogicComponent& component, const QString& attrName)
{
    if (attrName.isEmpty() || !component.IsValid())
        return {};
    const std::shared_ptr<IPadsAttributes> attributes = component.Attributes();
    const std::shared_ptr<IPadsAttribute> attribute = attributes ? attributes->Item(attrName) : nullptr;
    return attribute ? attribute->Value() : QString();
}

} // namespace korvane
