/*
 * Converts between twips and a widget's pixels, to place children and to report window sizes.
 */
#include "verify/ui/VerifyViewParts.h"

#include "common/ui/ListAdapters.h"

#include <QWidget>

#include <cmath>

namespace korvane {

void PlaceTwips(QWidget* widget, int menuHeight, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(widget, left), menuHeight + TwipsToPixels(widget, top),
                        TwipsToPixels(widget, qMax(width, 0)), TwipsToPixels(widget, qMax(height, 0)));
}

int PixelsToTwips(const QWidget* widget, int pixels)
{
    const int perInch = TwipsToPixels(widget, 1440);
    // At 96 pixels per inch, 200 pixels give 3000 twips, as does the fallback of 15.
    return perInch > 0 ? static_cast<int>(std::lround(pixels * 1440.0 / perInch)) : pixels * 15;
}

} // namespace korvane
