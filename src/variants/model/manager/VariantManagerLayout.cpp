#include "variants/model/manager/VariantManagerLayout.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The commands at the bottom right.
const char* const kBottomControls[] = {"fraCands",       "cmdCandSubst",    "cmdCandSubstFrBr",      "chkCreatetable",
                                       "chkUpdVisibility", "prg",           "cmdSaveToLogic",        "cmdSaveToLayout",
                                       "cmdCreateLogicVariant", "chkNew",   "cmdClose"};

} // namespace

VariantManagerLayout::VariantManagerLayout()
{
    auto put = [this](const char* name, int left, int top, int width, int height) {
        m_controls.insert(QString::fromLatin1(name), TwipsRect{left, top, width, height});
    };
    put("lblFile", 120, 120, 1200, 255);
    put("txbOrigFilenm", 1320, 90, 6000, 300);
    put("lblProj", 120, 480, 1200, 255);
    put("txbProj", 1320, 450, 2400, 300);
    put("txbRev", 3840, 450, 900, 300);
    put("lblCompcount", 4860, 480, 900, 255);
    put("txbCompcount", 5760, 450, 800, 300);
    put("cmdColNarrower", 6700, 450, 300, 300);
    put("txbW", 7000, 450, 500, 300);
    put("cmdColWider", 7500, 450, 300, 300);
    put("cmdResetWidths", 7850, 450, 300, 300);
    put("chkShowVariantsOnly", 2100, 780, 2300, 255);
    put("chkHideNE", 4500, 780, 2600, 255);
    put("lblAvs", 120, 900, 1800, 255);
    put("lsbAvs", 120, 1200, 1800, 4105);
    // Under the variant list, in rows that follow its bottom edge (FollowVariantList).
    put("cmdNewVar", 120, 0, 880, 330);
    put("cmdRemove", 1040, 0, 880, 330);
    put("lblSelected", 120, 0, 1800, 255);
    put("txtSelectedAopt", 120, 0, 1800, 600);
    put("chkConnecToLogic", 120, 0, 1950, 255);
    put("chkCrossprobeTo", 120, 0, 1950, 255);
    put("cmdToExcel", 120, 0, 880, 330);
    put("cmdFrExcel", 1040, 0, 880, 330);
    put("cmdNotInstalled", 120, 0, 960, 330);
    put("cmdRemoveFromAssembly", 1120, 0, 800, 330);
    FollowVariantList();
    // The colour legend explains the grid's colours and stands under the grid.
    put("lblExpl", 2100, 7105, 1250, 200);
    put("boxColor1", 3400, 7105, 200, 200);
    put("lbl1", 3650, 7125, 1400, 200);
    put("boxColor2", 3400, 7355, 200, 200);
    put("lbl2", 3650, 7375, 1400, 200);
    put("boxColor3", 3400, 7605, 200, 200);
    put("lbl3", 3650, 7625, 1400, 200);
    put("boxColor4", 3400, 7855, 200, 200);
    put("lbl4", 3650, 7875, 1400, 200);
    put("vbG", 2100, 1100, 5500, 5300);
    // The selected part's boxes stand over the part list, each as wide as the list leaves it:
    // real part types and decal names run to twenty characters and more. FollowPartList keeps
    // them there as the window widens.
    put("txbBasePtype", 7750, 90, 3265, 300);
    put("txbBasedecal", 8250, 450, 2765, 300);
    put("txtSelectedPart", 7750, 780, 3265, 300);
    put("DG", 7750, 1400, 3265, 5000);
    put("Adodc1", 7750, 6435, 3265, 330);
    put("cmdVleft", 7750, 1100, 200, 250);
    put("cmdVRight", 7970, 1100, 200, 250);
    put("cmdSplitLeft", 10775, 1100, 200, 250);
    put("cmdSplitRight", 10995, 1100, 200, 250);
    // Two columns at the bottom right: the candidates' commands and the options of the output,
    // one under the other, then the output's commands; the progress bar under both.
    put("fraCands", 7415, 6850, 2200, 820);
    put("cmdCandSubst", 7415, 7700, 2200, 330);
    put("cmdCandSubstFrBr", 7415, 8050, 2200, 330);
    put("chkCreatetable", 7415, 8400, 2200, 255);
    put("chkUpdVisibility", 7415, 8655, 2200, 255);
    put("prg", 7415, 8925, 3920, 165);
    put("cmdSaveToLogic", 9715, 6850, 1620, 330);
    put("cmdSaveToLayout", 9715, 7200, 1620, 330);
    put("cmdCreateLogicVariant", 9715, 7550, 1620, 330);
    put("chkNew", 9715, 7900, 1620, 255);
    put("cmdClose", 10335, 8250, 1000, 330);
    for (const char* name : kBottomControls)
        m_aboveBottom.insert(QString::fromLatin1(name), H - Ctl(QString::fromLatin1(name)).top);
}

void VariantManagerLayout::FollowVariantList()
{
    // Offsets from the list's bottom edge; rows of two buttons share a top.
    struct Row {
        const char* names[2];
        int offset;
    };
    static const Row rows[] = {
        {{"cmdNewVar", "cmdRemove"}, 60},      {{"lblSelected", nullptr}, 420},
        {{"txtSelectedAopt", nullptr}, 680},   {{"chkConnecToLogic", nullptr}, 1320},
        {{"chkCrossprobeTo", nullptr}, 1580},  {{"cmdToExcel", "cmdFrExcel"}, 1880},
        {{"cmdNotInstalled", "cmdRemoveFromAssembly"}, 2250},
    };
    const TwipsRect list = Ctl(kLsbAvs);
    for (const Row& row : rows)
        for (const char* name : row.names)
            if (name)
                Ctl(QString::fromLatin1(name)).top = list.top + list.height + row.offset;
}

void VariantManagerLayout::FollowBottomEdge()
{
    for (const char* name : kBottomControls)
        Ctl(QString::fromLatin1(name)).top = H - m_aboveBottom.value(QString::fromLatin1(name));
}

int VariantManagerLayout::MaxGridWidth() const
{
    return W - kRightMargin - kMinListWidth - kGridGap - Ctl(kVbG).left;
}

void VariantManagerLayout::PlaceBesideGrid(int gridWidth)
{
    TwipsRect& grid = Ctl(kVbG);
    grid.width = std::max(kMinGridWidth, std::min(gridWidth, MaxGridWidth()));
    TwipsRect& dg = Ctl(kDG);
    dg.left = grid.left + grid.width + kGridGap;
    dg.width = std::max(kMinListWidth, W - kRightMargin - dg.left);
    TwipsRect& bar = Ctl(kAdodc1);
    bar.left = dg.left;
    bar.width = dg.width;
    // "<" ">" that move the boundary stand over the list's left end, those that split its two
    // columns over its right end.
    TwipsRect& left = Ctl(QStringLiteral("cmdVleft"));
    left.left = dg.left;
    Ctl(QStringLiteral("cmdVRight")).left = left.left + left.width + 20;
    TwipsRect& splitRight = Ctl(QStringLiteral("cmdSplitRight"));
    splitRight.left = dg.left + dg.width - splitRight.width;
    TwipsRect& splitLeft = Ctl(QStringLiteral("cmdSplitLeft"));
    splitLeft.left = splitRight.left - 20 - splitLeft.width;
    FollowPartList();
}

void VariantManagerLayout::FollowPartList()
{
    const TwipsRect dg = Ctl(kDG);
    const int right = dg.left + dg.width;
    // The decal box starts after the column-width buttons of its row.
    const TwipsRect reset = Ctl(QStringLiteral("cmdResetWidths"));
    const int decalLeft = std::max(dg.left, reset.left + reset.width + 100);
    for (const char* name : {"txbBasePtype", "txtSelectedPart"}) {
        TwipsRect& box = Ctl(QString::fromLatin1(name));
        box.left = dg.left;
        box.width = dg.width;
    }
    TwipsRect& decal = Ctl(QStringLiteral("txbBasedecal"));
    decal.left = decalLeft;
    decal.width = right - decalLeft;
}

int RoundTwips(double value) { return static_cast<int>(std::lround(value)); }

} // namespace korvane
