#pragma once
// The parts-versus-library window "frmProjectPartsCheck" as the part browser drives it: a view of
// the projects that use the selected part type. The window belongs to the projects subsystem,
// above this one: it implements this interface and registers its opener under that name
// (common/WindowOpeners.h). The part browser reaches it by name and never includes it.

#include <QString>

namespace korvane {

class Form;

class ProjectPartsCheckApi {
public:
    virtual ~ProjectPartsCheckApi() = default;
    // Shows the window as "Projects using part" for partType: sCaller := callerTag ("pb" from the
    // browser's project grid, "pbdg" from its selection), sPtyp and txbPart := partType,
    // txbSelectedProject := projectText, lprojID := projectId, cmdOpenProject enabled, DGProjParts
    // hidden, frmCaller := caller; then it lists the projects through PartSelect.
    virtual void ShowProjectsUsingPart(Form* caller, long projectId, const QString& callerTag,
                                       const QString& partType, const QString& projectText) = 0;
    // Empties txbSelectedProject (before a refresh for a newly selected part type).
    virtual void ClearSelectedProject() = 0;
};

} // namespace korvane
