#pragma once
// The where-used window "frmAssociatedProjects" (the projects that use a part type) as the part
// editor drives it. The window belongs to the projects subsystem, above this one: it implements
// this interface and registers its opener under that name (common/WindowOpeners.h).

#include <QString>

namespace korvane {

class AssociatedProjectsApi {
public:
    virtual ~AssociatedProjectsApi() = default;
    // The part box txbPart.
    virtual void SetTxbPart(const QString& text) = 0;
    // Lists the projects that use the part type.
    virtual void ShowAssocProjects(const QString& partType) = 0;
};

// The "Affected Projects" menu of the part windows: opens the where-used window on `partType` and
// lists the projects that use it. Nothing without a part type or without the window.
void ShowAffectedProjects(const QString& partType);

} // namespace korvane
