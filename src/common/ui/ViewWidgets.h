#pragma once
// Small helpers the window views share when they build and redraw their widgets.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLatin1String>
#include <QLineEdit>
#include <QSizePolicy>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>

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

// Moves every control a frame holds down by what the frame's title takes beyond `firstRowTop`, the
// pixel top of its first row in the twips layout, so that no control is drawn over the frame's top
// line (the style draws it below the title, lower than the twips layouts allowed for).
inline void ClearFrameTitle(QGroupBox* frame, int firstRowTop)
{
    const int shift = std::max(0, frame->contentsRect().top() + 1 - firstRowTop);
    if (shift == 0)
        return;
    for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->move(control->x(), control->y() + shift);
}

// A caption the window's logic changes while the window is open (a status line, a count, a name
// shown, a button's caption that changes with the mode), standing in a layout: it keeps the width
// its place gives it, at least that of the caption it has now, and asks for no more when its text
// grows, so no control around it moves and the window keeps its size. A longer text is cut at
// the place's edge.
inline void HoldCaptionPlace(QWidget* caption)
{
    caption->setMinimumWidth(std::max(caption->minimumWidth(), caption->sizeHint().width()));
    QSizePolicy policy = caption->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    caption->setSizePolicy(policy);
}

// A caption that takes turns among texts known beforehand (a box that says what it is doing while
// it does it): it keeps the place of the widest of them whichever it shows, and asks for no more,
// so no control around it moves when it changes.
inline void HoldPlaceOfCaptions(QAbstractButton* caption, const QStringList& texts)
{
    const QString shown = caption->text();
    int widest = caption->sizeHint().width();
    for (const QString& text : texts) {
        caption->setText(text);
        widest = std::max(widest, caption->sizeHint().width());
    }
    caption->setText(shown);
    caption->setMinimumWidth(std::max(caption->minimumWidth(), widest));
    HoldCaptionPlace(caption);
}

} // namespace korvane
