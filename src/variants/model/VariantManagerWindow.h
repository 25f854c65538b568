#pragma once
// What other windows may change of a loaded variant manager (window "frmVariantManager"): its
// size. The window's logic implements this interface; callers find it through the window registry.

#include <QtGlobal>

namespace korvane {

class IVariantManagerWindow {
public:
    virtual ~IVariantManagerWindow() = default;
    virtual void SetWindowSize(qint32 widthTwips, qint32 heightTwips) = 0;
};

} // namespace korvane
