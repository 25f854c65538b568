/*
 * Places the window's controls and divides its width between the variant grid and the candidate
 * list, in twips. ArrangeWindow handles a new window size: the candidate list keeps its width and
 * the grid takes up the change. The boundary, split and reset commands instead shift the shares
 * inside an unchanged window. They work on the shared layout record, save the new widths for later
 * use and emit controlsChanged.
 */
#include "variants/model/manager/frmVariantManager.h"

// The Variant Manager's layout pass and the widths of its grid, its candidate list and its columns.

#include "common/RegistrySettings.h"
#include "database/Preferences.h"
#include "common/PathHelpers.h"
#include "variants/model/basVariantModel.h"

#include <algorithm>

namespace korvane {

using Names = VariantManagerLayout;

// ---------------------------------------------------------------- the layout pass

void frmVariantManager::Form_Resize()
{
    if (!Minimized && !LoadingControls)
        ArrangeWindow();
}

void frmVariantManager::SetWindowSize(qint32 widthTwips, qint32 heightTwips)
{
    layout.W = widthTwips;
    layout.H = heightTwips;
    Form_Resize();
    emit controlsChanged();
}

void frmVariantManager::ArrangeWindow()
{
    TwipsRect& grid = layout.Ctl(Names::kVbG);
    TwipsRect& dg = layout.Ctl(Names::kDG);
    // Zero means that no width is known yet: the saved setting is tried first, then 8000.
    if (SavedGridWidth == 0) {
        SavedGridWidth = GetVariantvBGWidth();
        if (SavedGridWidth == 0)
            SavedGridWidth = 8000;
    }
    if (m_firstArrange) {
        m_firstArrange = false;
        if (GetCandidateDGWidth() == 0)
            SetCandidateDGSplit(40);
    }
    // Never lower than 5000 nor narrower than 11100: the pass lays the window out at the
    // corrected size at once.
    layout.H = std::max(layout.H, 5000);
    layout.W = std::max(layout.W, 11100);
    // A height of 8000 gives A 4200 and B 7000, so the variant list gets 3000 and the colour boxes
    // start at 6000. At the least height of 5000, A is exactly 1200, which would leave the variant
    // list no height, so that block is skipped.
    const int H = layout.H;
    const int A = H - 3800;
    const int B = H - 1000;
    grid.height = A;
    dg.height = A - 300;
    // The candidate list's navigation bar sits right under the list.
    layout.Ctl(Names::kAdodc1).top = dg.top + dg.height + 30;
    if (A > 1200) {
        layout.Ctl(Names::kLsbAvs).height = A - 1200;
        layout.Ctl(QStringLiteral("lblExpl")).top = B - 1000;
        const int offsets[] = {1000, 750, 500, 250};
        for (int i = 0; i < 4; ++i) {
            layout.Ctl(QStringLiteral("boxColor%1").arg(i + 1)).top = B - offsets[i];
            layout.Ctl(QStringLiteral("lbl%1").arg(i + 1)).top = B - offsets[i] + 20;
        }
    }
    layout.FollowVariantList();
    layout.FollowBottomEdge();
    // The candidate list keeps its width; the variant grid takes up the change of the window's.
    const int w = layout.W;
    layout.PlaceBesideGrid(w - VariantManagerLayout::kRightMargin - dg.width - VariantManagerLayout::kGridGap -
                           grid.left);
    SavedGridWidth = grid.width;
    SetVbGRatio(grid.width);
    TwipsRect& prgRect = layout.Ctl(QStringLiteral("prg"));
    const TwipsRect saveToLogic = layout.Ctl(QStringLiteral("cmdSaveToLogic"));
    prgRect.left = w - 4000;
    // The window width cancels out: the bar is 2300 plus the button's width, so it ends at the
    // right edge of cmdSaveToLogic, where the close button ends too.
    const int prgWidth = (w - 1700 + saveToLogic.width) - prgRect.left;
    if (prgWidth > 0)
        prgRect.width = prgWidth;
    for (const char* name : {"fraCands", "cmdCandSubst", "cmdCandSubstFrBr", "chkCreatetable", "chkUpdVisibility"})
        layout.Ctl(QString::fromLatin1(name)).left = w - 4000;
    for (const char* name : {"cmdSaveToLogic", "cmdSaveToLayout", "cmdCreateLogicVariant", "chkNew"})
        layout.Ctl(QString::fromLatin1(name)).left = w - 1700;
    TwipsRect& close = layout.Ctl(QStringLiteral("cmdClose"));
    close.left = w - 1700 + saveToLogic.width - close.width;
    // Saved after the correction, so the stored size does not fall below the minimum.
    SetVariantMgW(layout.W);
    SetVariantMgH(layout.H);
    emit controlsChanged();
}

// ---------------------------------------------------------------- widths

void frmVariantManager::FitCandidateColumn()
{
    const int width = layout.Ctl(Names::kDG).width;
    if (!SubstAttrIsColumn) {
        layout.dgCol1 = width;
        layout.dgCol2 = 0;
    }
    emit controlsChanged();
}

void frmVariantManager::MoveBoundary(bool left, Qt::KeyboardModifiers modifiers)
{
    const int step = (modifiers == Qt::ShiftModifier) ? 1000 : 250;
    // The ratio must be taken before the list's width changes. It stays 0 for one column or an
    // empty second one, which also avoids a division by zero.
    int r = 0;
    if (SubstAttrIsColumn && layout.dgCol2 > 0)
        r = static_cast<int>(RoundHalfEven(static_cast<double>(layout.dgCol1) / layout.dgCol2));
    TwipsRect& grid = layout.Ctl(Names::kVbG);
    TwipsRect& dg = layout.Ctl(Names::kDG);
    // Neither the grid nor the candidate list goes below its least width.
    const int width = left ? grid.width - step : grid.width + step;
    if (width < VariantManagerLayout::kMinGridWidth || width > layout.MaxGridWidth())
        return;
    layout.PlaceBesideGrid(width);
    SavedGridWidth = grid.width;
    SetVariantvBGWidth(grid.width);
    SetCandidateDGWidth(dg.width);
    if (!SubstAttrIsColumn) {
        layout.dgCol1 = dg.width;
    } else {
        // dg is a reference, so its width is already the new one. A width of 4000 and a ratio of 1
        // give the first column 1800 and the second 2000, with 200 left over. The bounds keep both
        // from going negative.
        int first = r >= 1 ? RoundTwips(dg.width / 2.0 * r - 200) : RoundTwips(dg.width / 2.0 - 200);
        first = qBound(0, first, qMax(0, dg.width - 200));
        layout.dgCol1 = first;
        layout.dgCol2 = qMax(0, dg.width - first - 200);
    }
    SetVbGRatio(grid.width);
    emit controlsChanged();
}

void frmVariantManager::cmdVleft_MouseDown(Qt::KeyboardModifiers modifiers) { MoveBoundary(true, modifiers); }

void frmVariantManager::cmdVRight_MouseDown(Qt::KeyboardModifiers modifiers) { MoveBoundary(false, modifiers); }

void frmVariantManager::cmdSplitLeft_Click()
{
    if (!SubstAttrIsColumn)
        return;
    const int w = layout.Ctl(Names::kDG).width;
    const int c = layout.dgCol1;
    // Moves 100 twips across and keeps the sum: at a width of 4000, a first column of 1500 becomes
    // 1400 beside 2600. LoadCandidates later sizes the columns by the saved first width.
    const int first = c - 100;
    const int second = w - c + 100;
    if (!(first > 0 && second < w))
        return;
    layout.dgCol2 = second;
    layout.dgCol1 = first;
    SetCandsLeftW(first);
    emit controlsChanged();
}

void frmVariantManager::cmdSplitRight_Click()
{
    if (!SubstAttrIsColumn)
        return;
    const int w = layout.Ctl(Names::kDG).width;
    const int c = layout.dgCol1;
    const int first = c + 100;
    const int second = w - c - 100;
    // The second column keeps more than 300: at a width of 4000 the first may grow from 3500 to
    // 3600, but not from 3600 to 3700.
    if (!(first < w - 300 && second > 0))
        return;
    layout.dgCol1 = first;
    layout.dgCol2 = second;
    SetCandsLeftW(first);
    emit controlsChanged();
}

void frmVariantManager::ResetGridWidths()
{
    // Widths from 30 to 120 are kept; others fall back to 50.
    if (VariantColumnWidth < 30 || VariantColumnWidth > 120)
        VariantColumnWidth = 50;
    SetVariantColumnWidths(VariantColumnWidth);
    SaveRegSetting(QStringLiteral("vBGColW"), QString::number(VariantColumnWidth));
    txbW = QString::number(VariantColumnWidth);
    TwipsRect& grid = layout.Ctl(Names::kVbG);
    TwipsRect& dg = layout.Ctl(Names::kDG);
    // The grid seven tenths of the room, the candidate list the rest.
    layout.PlaceBesideGrid(RoundTwips((layout.W - grid.left - 400) * 0.7));
    SetVariantvBGWidth(grid.width);
    SetVbGRatio(grid.width);
    SavedGridWidth = grid.width;
    SetCandidateDGWidth(dg.width);
    if (SubstAttrIsColumn) {
        layout.dgCol1 = RoundTwips(dg.width / 2.0 - 300);
        layout.dgCol2 = layout.dgCol1;
        SetCandidateDGSplit(static_cast<qint16>(layout.dgCol1));
    } else {
        layout.dgCol1 = dg.width;
    }
    emit controlsChanged();
}

// Does no range check of its own. Field, grid, stored setting and text box are updated together so
// that they agree.
void frmVariantManager::ApplyColumnWidth(qint32 width)
{
    VariantColumnWidth = width;
    SetVariantColumnWidths(width);
    SaveRegSetting(QStringLiteral("vBGColW"), QString::number(width));
    txbW = QString::number(width);
    emit controlsChanged();
}

void frmVariantManager::cmdColNarrower_Click()
{
    // Starts from the text box, not the field, so a width typed there counts. 21 becomes 11, but
    // 20 is refused.
    const qint32 width = GetObjDefaultLng(txbW) - 10;
    if (width <= 10)
        return;
    ApplyColumnWidth(width);
}

void frmVariantManager::cmdColWider_Click() { ApplyColumnWidth(GetObjDefaultLng(txbW) + 10); }

// The qualifier is needed: without it the name would find this member, which takes one argument.
void frmVariantManager::SetVariantColumnWidths(qint32 width) { korvane::SetVariantColumnWidths(vbG, width); }

} // namespace korvane
