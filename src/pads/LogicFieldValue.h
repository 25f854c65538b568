#pragma once
// One attribute value of a component of the open PADS Logic schematic.

#include <QString>

namespace korvane {

class ILogicComponent;

// The value of the component's attribute of that name (ignoring case, as PADS finds attributes);
// "" when the component has no such attribute, no longer stands, or on any failure.
QString GetLogicFieldValue(ILogicComponent& component, const QString& attrName);

} // namespace korvane
