/*
 * Makes both variant windows work on one shared design, by registering for each a function that
 * creates the form, loads it and attaches its view.
 */
#include "variants/model/manager/ui/VariantManagerOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/manager/ui/frmVariantManagerView.h"
#include "variants/model/manager/ui/frmVariantPropertiesView.h"

namespace korvane {

LoadedDesign& RunLoadedDesign()
{
    // Built on the first call; later calls return the same object.
    static LoadedDesign design;
    return design;
}

void RegisterVariantManagerOpeners(IVariantOutputCommands* outputCommands)
{
    // The view deletes itself when its window is unloaded.
    SetWindowOpener(QStringLiteral("frmVariantManager"), [outputCommands] {
        auto* form = new frmVariantManager(AppServices(), RunLoadedDesign());
        // Set before the view exists, because the view's constructor already redraws from
        // HasOutputCommands().
        form->outputCommands = outputCommands;
        Windows().Load(form);
        new frmVariantManagerView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmVariantProperties"), [] {
        auto* form = new frmVariantProperties(AppServices(), RunLoadedDesign());
        Windows().Load(form);
        new frmVariantPropertiesView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

void UnregisterVariantManagerOpeners()
{
    // Uses the same names as the registration, so a renamed window must be changed in both
    // functions.
    SetWindowOpener(QStringLiteral("frmVariantManager"), {});
    SetWindowOpener(QStringLiteral("frmVariantProperties"), {});
}

} // namespace korvane
