#include "variants/output/ui/VariantOutputWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "variants/output/settings/frmVariantSettings.h"
#include "variants/output/settings/ui/frmVariantSettingsView.h"

namespace korvane {

void RegisterVariantOutputWindowOpeners(LoadedDesign& design, IVariantPropertiesLink* properties)
{
    // The view deletes itself when its window is unloaded; the opener shows the window and then
    // sets frmCaller, and the registry runs the activation once shown.
    SetWindowOpener(QStringLiteral("frmVariantSettings"), [&design, properties] {
        auto* form = new frmVariantSettings(AppServices(), design, properties);
        Windows().Load(form);
        new frmVariantSettingsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

void UnregisterVariantOutputWindowOpeners() { SetWindowOpener(QStringLiteral("frmVariantSettings"), {}); }

} // namespace korvane
