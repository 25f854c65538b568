#pragma once
// What the Variant Settings window needs of the variant model's property operations and of the
// Variant Properties window: keeping the loaded variants' properties in line with the definitions
// (SyncProperties), re-ordering them (UpdatevmVariants), and redrawing the property list of the
// Variant Properties window when it shows a variant. The owner of those operations implements it
// and hands it to the window; without one the window only changes the definitions.

#include "common/Records.h"

#include <QList>

namespace korvane {

class IVariantPropertiesLink {
public:
    virtual ~IVariantPropertiesLink() = default;
    // Brings the properties of every loaded variant in line with tblVarAttrNms.
    virtual void SyncProperties() = 0;
    // Re-orders the loaded variants' properties: place i takes the property named by entry i,
    // its order set to the entry's LOrder.
    virtual void UpdatevmVariants(const QList<VariantPropertyRec>& order) = 0;
    // The Variant Properties window is loaded and visible.
    virtual bool IsShown() const = 0;
    // The index (from 0) of the variant selected there; -1 when none.
    virtual int lngSelVID() const = 0;
    // Shows the properties of that variant in its list.
    virtual void DisplayVariantProperties(int variantIndex) = 0;
    // Clears the selection of its property list.
    virtual void ClearPropertySelection() = 0;
};

} // namespace korvane
