#include "variants/output/ui/VariantOutputWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "variants/output/layout/frmVariantsToLayout.h"
#include "variants/output/layout/ui/frmVariantsToLayoutView.h"
#include "variants/output/settings/ModelVariantPropertiesLink.h"
#include "variants/output/settings/frmVariantSettings.h"
#include "variants/output/settings/ui/frmVariantSettingsView.h"

#include <memory>

namespace korvane {

namespace {

// The link made for a registration without one; kept until the openers are registered again.
std::unique_ptr<ModelVariantPropertiesLink>& OwnLink()
{
    static std::unique_ptr<ModelVariantPropertiesLink> link;
    return link;
}

} // namespace

void RegisterVariantOutputWindowOpeners(LoadedDesign& design, IVariantPropertiesLink* properties)
{
    if (!properties) {
        OwnLink() = std::make_unique<ModelVariantPropertiesLink>(design);
        properties = OwnLink().get();
    }
    // The view deletes itself when its window is unloaded; the opener shows the window and then
    // sets frmCaller, and the registry runs the activation once shown.
    SetWindowOpener(QStringLiteral("frmVariantSettings"), [&design, properties] {
        auto* form = new frmVariantSettings(AppServices(), design, properties);
        Windows().Load(form);
        new frmVariantSettingsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmVariantsToLayout"), [] {
        auto* form = new frmVariantsToLayout;
        Windows().Load(form);
        new frmVariantsToLayoutView(form);
        return static_cast<Form*>(form);
    });
}

void UnregisterVariantOutputWindowOpeners()
{
    SetWindowOpener(QStringLiteral("frmVariantSettings"), {});
    SetWindowOpener(QStringLiteral("frmVariantsToLayout"), {});
}

} // namespace korvane
