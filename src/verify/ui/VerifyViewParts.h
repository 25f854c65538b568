#pragma once
// What the views of the verification windows share: widgets placed in twips below a menu bar, and
// the window's size handed back to the logic in twips.

#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

namespace korvane {

// Places the widget at twips below the menu bar of `menuHeight` pixels.
void PlaceTwips(QWidget* widget, int menuHeight, int left, int top, int width, int height);
// Twips from pixels at the widget's logical DPI.
int PixelsToTwips(const QWidget* widget, int pixels);
// The object name set on the widget, which tests look the widget up by.
template <class W>
W* NamedWidget(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace korvane
