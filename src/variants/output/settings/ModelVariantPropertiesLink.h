#pragma once
// The Variant Settings window's link to the variant model: SyncProperties and UpdatevmVariants of
// basVarProperties on the loaded design, and the Variant Properties window reached by its window
// name "frmVariantProperties" (IVariantPropertiesWindow). While that window is not loaded, or does
// not take the requests, it counts as not shown and nothing is redrawn.

#include "variants/output/settings/VariantPropertiesLink.h"

namespace korvane {

struct LoadedDesign;
class IVariantPropertiesWindow;

class ModelVariantPropertiesLink : public IVariantPropertiesLink {
public:
    explicit ModelVariantPropertiesLink(LoadedDesign& design) : m_design(design) {}

    void SyncProperties() override;
    void UpdatevmVariants(const QList<VariantPropertyRec>& order) override;
    bool IsShown() const override;
    int lngSelVID() const override;
    void DisplayVariantProperties(int variantIndex) override;
    void ClearPropertySelection() override;

private:
    LoadedDesign& m_design;
};

} // namespace korvane
