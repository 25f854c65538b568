#pragma once
// The commands of the variant output as the Variant Manager reaches them (IVariantOutputCommands,
// declared with the Manager's side in variants/model/VariantOutputCommands.h).

#include "variants/model/VariantOutputCommands.h"

namespace korvane {

class VariantOutputCommands : public IVariantOutputCommands {
public:
    void SaveToLayout(IVariantManagerHost& manager) override;
    void CreateLogicVariants(IVariantManagerHost& manager) override;
    void RestoreAttrVisibility(IVariantManagerHost& manager) override;
    void SaveToLogic(IVariantManagerHost& manager) override;
};

} // namespace korvane
