#pragma once
// The windows of the variant output, loaded by name through the window openers: the Variant
// Settings window "frmVariantSettings", on the loaded design the program hands in, and the options
// window "Save Variants to Layout options" "frmVariantsToLayout". The settings window reaches the
// variant model's property operations and the Variant Properties window through the link given,
// else through ModelVariantPropertiesLink on the same design.

namespace korvane {

struct LoadedDesign;
class IVariantPropertiesLink;

void RegisterVariantOutputWindowOpeners(LoadedDesign& design, IVariantPropertiesLink* properties = nullptr);
void UnregisterVariantOutputWindowOpeners();

} // namespace korvane
