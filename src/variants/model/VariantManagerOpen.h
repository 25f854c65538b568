#pragma once
// The variant manager frmVariantManager as its openers drive it. It registers under
// "frmVariantManager" (common/WindowOpeners.h).

#include <QString>

namespace korvane {

class frmVariantManagerApi {
public:
    virtual ~frmVariantManagerApi() = default;
    // Loads the parts and variants of the design open in "Logic" or "Layout" and shows them.
    virtual void CallLoadData(const QString& strApp) = 0;
};

} // namespace korvane
