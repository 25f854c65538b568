#pragma once
// Small helpers the window views share when they build and redraw their widgets.

#include <QLatin1String>
#include <QLineEdit>
#include <QString>

namespace korvane {

// Gives the widget its object name (headless tests find controls by it) and hands it back.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

template <class W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Sets the box's text only when it differs, so the cursor of a box being typed in stays put.
inline void SetTextIfChanged(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace korvane
