#pragma once
// What other windows use of a loaded Variant Properties window ("frmVariantProperties"): the
// variant settings window shows the selected variant's properties again and aligns the property
// lists. The window's logic implements it; callers find it through the window registry.

#include <QtGlobal>

namespace korvane {

class IVariantPropertiesWindow {
public:
    virtual ~IVariantPropertiesWindow() = default;
    // The selected variant's index in the loaded variants; -1 when none.
    virtual qint32 SelectedVariantIndex() const = 0;
    // Fills the property list with the properties of the variant at that index.
    virtual void DisplayVariantProperties(qint32 lngSelVID) = 0;
    // Clears the selection of the property list.
    virtual void ClearPropertySelection() = 0;
    // Aligns every loaded variant's properties with the settings; counts the variants given new ones.
    virtual int SyncProperties(qsizetype& vpsCount) = 0;
};

} // namespace korvane
