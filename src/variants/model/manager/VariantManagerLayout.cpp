#include "variants/model/manager/VariantManagerLayout.h"

#include <cmath>

namespace korvane {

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
    put("lsbAvs", 120, 1200, 1800, 3600);
    put("lblSelected", 120, 4850, 1800, 255);
    put("txtSelectedAopt", 120, 5100, 1800, 600);
    put("chkConnecToLogic", 120, 5750, 1800, 255);
    put("chkCrossprobeTo", 120, 6000, 1800, 255);
    put("cmdNewVar", 120, 4450, 880, 330);
    put("cmdRemove", 1040, 4450, 880, 330);
    put("cmdToExcel", 120, 6300, 880, 330);
    put("cmdNotInstalled", 120, 6680, 880, 330);
    put("cmdRemoveFromAssembly", 1040, 6680, 880, 330);
    put("cmdFrExcel", 1040, 6300, 880, 330);
    put("lblExpl", 120, 7100, 1300, 200);
    put("boxColor1", 1500, 7100, 200, 200);
    put("lbl1", 1750, 7120, 1300, 200);
    put("boxColor2", 1500, 7350, 200, 200);
    put("lbl2", 1750, 7370, 1300, 200);
    put("boxColor3", 1500, 7600, 200, 200);
    put("lbl3", 1750, 7620, 1300, 200);
    put("boxColor4", 1500, 7850, 200, 200);
    put("lbl4", 1750, 7870, 1300, 200);
    put("vbG", 2100, 1100, 5500, 5300);
    put("txtSelectedPart", 7750, 780, 1500, 300);
    put("txbBasePtype", 7750, 450, 1500, 300);
    put("txbBasedecal", 9300, 450, 1500, 300);
    put("DG", 7750, 1400, 3265, 5000);
    put("Adodc1", 7750, 6450, 3265, 330);
    put("cmdVleft", 7750, 1100, 200, 250);
    put("cmdVRight", 7970, 1100, 200, 250);
    put("cmdSplitLeft", 10775, 1100, 200, 250);
    put("cmdSplitRight", 10995, 1100, 200, 250);
    put("prg", 7415, 8650, 3300, 200);
    put("fraCands", 7415, 6850, 2200, 700);
    put("cmdCandSubst", 7415, 7600, 2200, 330);
    put("cmdCandSubstFrBr", 7415, 7950, 2200, 330);
    put("chkCreatetable", 7415, 8300, 1100, 255);
    put("chkUpdVisibility", 8515, 8300, 1200, 255);
    put("cmdSaveToLogic", 9715, 6850, 1500, 330);
    put("cmdSaveToLayout", 9715, 7200, 1500, 330);
    put("cmdCreateLogicVariant", 9715, 7550, 1500, 330);
    put("chkNew", 9715, 7900, 1500, 255);
    put("cmdClose", 10215, 8250, 1000, 330);
}

int RoundTwips(double value) { return static_cast<int>(std::lround(value)); }

} // namespace korvane
