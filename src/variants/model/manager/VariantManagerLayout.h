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
    bool operator==(const TwipsRect&) const = default;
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

    // The names of the controls the layout pass sizes: the variant grid, the candidate list,
    // the list's bar, the available variants.
    static inline const QString kVbG = QStringLiteral("vbG");
    static inline const QString kDG = QStringLiteral("DG");
    static inline const QString kAdodc1 = QStringLiteral("Adodc1");
    static inline const QString kLsbAvs = QStringLiteral("lsbAvs");

    TwipsRect& Ctl(const QString& name) { return m_controls[name]; }
    TwipsRect Ctl(const QString& name) const { return m_controls.value(name); }
    const QMap<QString, TwipsRect>& Controls() const { return m_controls; }

    // Between the variant grid and the candidate list; between the list's right edge and the
    // window's; the narrowest the list and the grid become.
    static constexpr int kGridGap = 150;
    static constexpr int kRightMargin = 250;
    static constexpr int kMinListWidth = 1000;
    static constexpr int kMinGridWidth = 1000;

    // The widest the variant grid may be in this window: the candidate list keeps its least width.
    int MaxGridWidth() const;
    // Gives the variant grid this width (within its least and its widest) and puts everything
    // right of it after it: the candidate list with its navigation bar, the width buttons over
    // the list's two ends, the selected part's boxes (FollowPartList). The one placement of what
    // stands beside the grid, so nothing stays on the grid or its scroll bar when it widens.
    void PlaceBesideGrid(int gridWidth);

    // Moves the controls under the variant list to follow its bottom edge, so a list that grows
    // with the window never runs under them.
    void FollowVariantList();
    // Keeps the commands at the bottom right (the candidates' and the output's, the progress
    // bar) at their designed distance from the window's bottom edge, so a taller window's grid
    // and candidate list never run under them.
    void FollowBottomEdge();
    // Keeps the selected part's boxes (part type, decal, designators) over the part list, as wide
    // as it is, so a real part type or decal name shows whole.
    void FollowPartList();

private:
    QMap<QString, TwipsRect> m_controls;
    QMap<QString, int> m_aboveBottom; // the bottom commands' tops, from the window's bottom edge
};

// Whole twips, halves away from zero.
int RoundTwips(double value);

} // namespace korvane
