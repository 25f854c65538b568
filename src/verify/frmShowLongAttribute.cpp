/*
 * Derives the viewer's box width and right-hand start from the window's twips: 8610 gives 3905 and
 * 4305.
 */
#include "verify/frmShowLongAttribute.h"

#include <cmath>

namespace korvane {

void frmShowLongAttribute::Form_Resize(int width, int height)
{
    Width = width;
    Height = height;
    BoxWidth = static_cast<int>(std::lround(width / 2.0 - 400));
    LibraryLeft = static_cast<int>(std::lround(width / 2.0));
    BoxHeight = height - 1200;
    emit changed();
}

} // namespace korvane
