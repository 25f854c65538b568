#pragma once
// The geometry of the variant manager in twips: the window's size and each control's left, top,
// width and height, named as the controls are. The window's logic does the arithmetic of its
// layout pass and of the width buttons on it; the view converts to pixels (TwipsToPixels).

#include <QMap>
#include <QString>

namespace korvane {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class VariantManagerLayout {
public:
    // The designed window: 11415 x 9105 twips with every control at its designed place.
    VariantManagerLayout();

    int W = 11415;
    int H = 9105;
    // The candidate list's columns (twips); one in one-column mode.
    int dgCol1 = 1300;
    int dgCol2 = 1300;

    TwipsRect& Ctl(const QString& name) { return m_controls[name]; }
    TwipsRect Ctl(const QString& name) const { return m_controls.value(name); }
    const QMap<QString, TwipsRect>& Controls() const { return m_controls; }

    // Moves the controls under the variant list to follow its bottom edge, so a list that grows
    // with the window never runs under them.
    void FollowVariantList();
    // Keeps the selected part's boxes (part type, decal, designators) over the part list, as wide
    // as it is, so a real part type or decal name shows whole.
    void FollowPartList();

private:
    QMap<QString, TwipsRect> m_controls;
};

// Whole twips, halves away from zero.
int RoundTwips(double value);

} // namespace korvane
