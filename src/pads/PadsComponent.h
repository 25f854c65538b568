#pragma once
// A component (part) of the design open in the PADS session, as the rest of the system reaches it.

#include <QString>

namespace korvane {

class PadsComponent {
public:
    virtual ~PadsComponent() = default;
    // Removes the component's attribute of that name; false when it has none of that name or the
    // session refused.
    virtual bool DeleteAttribute(const QString& name) = 0;
};

// Removes a component's attribute when it has one; a missing attribute, a refusing session or no
// component at all is no failure to the callers that clean attributes up.
inline void DeletePadsAttr(PadsComponent* component, const QString& attrName)
{
    if (!component)
        return;
    try {
        component->DeleteAttribute(attrName);
    } catch (...) {
    }
}

} // namespace korvane
