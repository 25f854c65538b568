#pragma once
// The windows of the variant output, loaded by name through the window openers: the Variant
// Settings window "frmVariantSettings", on the loaded design the program hands in and, when given,
// the variant model's property operations and the Variant Properties window.

namespace korvane {

struct LoadedDesign;
class IVariantPropertiesLink;

void RegisterVariantOutputWindowOpeners(LoadedDesign& design, IVariantPropertiesLink* properties = nullptr);
void UnregisterVariantOutputWindowOpeners();

} // namespace korvane
