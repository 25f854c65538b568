/*
 * Passes property work on to the model functions and display requests to the properties window
 * registered at that moment. The window is looked up afresh on each call, so no pointer to a
 * closed one is kept here. The design is held by reference and must outlive the link.
 */
#include "variants/output/settings/ModelVariantPropertiesLink.h"

#include "common/WindowRegistry.h"
#include "variants/model/VariantPropertiesWindow.h"
#include "variants/model/basVarProperties.h"

namespace korvane {

namespace {

Form* PropertiesForm() { return Windows().Find(QStringLiteral("frmVariantProperties")); }

IVariantPropertiesWindow* PropertiesWindow()
{
    Form* form = PropertiesForm();
    // The cast gives null for a form of another type, so callers need to test just one pointer.
    return form && form->IsLoaded() ? dynamic_cast<IVariantPropertiesWindow*>(form) : nullptr;
}

} // namespace

void ModelVariantPropertiesLink::SyncProperties()
{
    qsizetype changed = 0;
    // The qualifier is needed: inside the class the plain name finds the member, which takes no
    // arguments.
    korvane::SyncProperties(m_design, changed);
}

void ModelVariantPropertiesLink::UpdatevmVariants(const QList<VariantPropertyRec>& order)
{
    korvane::UpdatevmVariants(m_design, order);
}

bool ModelVariantPropertiesLink::IsShown() const
{
    const Form* form = PropertiesForm();
    return form && form->IsLoaded() && form->Visible() && PropertiesWindow();
}

int ModelVariantPropertiesLink::lngSelVID() const
{
    const IVariantPropertiesWindow* window = PropertiesWindow();
    return window ? window->SelectedVariantIndex() : -1;
}

void ModelVariantPropertiesLink::DisplayVariantProperties(int variantIndex)
{
    if (IVariantPropertiesWindow* window = PropertiesWindow())
        window->DisplayVariantProperties(variantIndex);
}

void ModelVariantPropertiesLink::ClearPropertySelection()
{
    if (IVariantPropertiesWindow* window = PropertiesWindow())
        window->ClearPropertySelection();
}

} // namespace korvane
