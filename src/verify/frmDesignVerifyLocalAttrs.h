#pragma once
// The window "Local Attributes (not exist in library)" (frmDesignVerifyLocalAttrs) without its
// view: the attributes that parts of the design open in PADS Logic or PADS Layout carry while
// their part types in the library do not. It lists the names and the parts, shows one part's
// local attributes in a grid, cross-probes a part and reports everything to a workbook.
// Registered under "frmDesignVerifyLocalAttrs". No statement of its own: the definition of a local
// attribute is IsLocalDesignAttr of verify/VerifyLookups.h.

#include "common/ListModels.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane::workbook {
class Worksheet;
}

namespace korvane {

class frmDesignVerifyLocalAttrs : public Form {
    Q_OBJECT
public:
    explicit frmDesignVerifyLocalAttrs(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Local Attributes (not exist in library)"); }

    // ---- state
    QList<DesignPartRec> DesignParts;
    // One record per part with local attributes: RefDes, Parttype and only those attributes.
    QList<DesignPartRec> LocalAttrParts;
    qsizetype LocalAttrPartCount = 0;
    QStringList LocalAttrNames;     // in first-found order
    bool GridFilled = false;

    bool optLogic = false;
    bool optLayout = false;
    bool chkCrossProbe = false;
    bool chkPantoSel = false;
    QString lblStat;
    ListViewModel lstAttrs;
    ListViewModel lstParts;
    GridModel vbG;                  // "Attribute name", "Value"
    int vbGWidths[2] = {0, 0};      // twips
    ProgressState prgbar;
    bool prgbarVisible = false;
    bool mnuMeEnabled = false;

    // ---- layout, in twips (the view converts)
    int Width = 8880;
    int Height = 5355;
    int ButtonsLeft = 0;
    int ListTop = 1500;
    int lstAttrsLeft = 120;
    int lstPartsLeft = 2300;
    int ListWidth = 2000;
    int ListHeight = 0;
    int vbGLeft = 4450;
    int vbGTop = 1500;
    int vbGWidth = 0;
    int vbGHeight = 0;
    int prgbarLeft = 4450;
    int prgbarTop = 1200;
    int prgbarWidth = 0;
    static constexpr int kMinWidth = 9500;
    static constexpr int kMinHeight = 4000;

    // ---- lifecycle
    void Form_Load();
    void Form_Resize(int width, int height);
    void Form_Unload() override;

    // ---- handlers
    void cmdRun_Click();
    void cmdShowAll_Click();
    // The view has set the list's selection before; a key release in the list calls the same.
    void lstAttrs_Click();
    void lstParts_Click();
    void cmdReportToExcel_Click();
    void cmdClose_Click();
    void mnuMain_Click();
    void mnuNewParts_Click();
    void mnuAttributes_Click();
    void mnuUpdateSelectedAttributes_Click();

    // ---- operations
    void ShowPartsWithAttr(qsizetype position);
    void ShowPartLocalAttrs(const QString& refDes);
    // A table whose first row holds the column titles.
    void FillLocalAttrGrid(const QList<QStringList>& table);
    void GetLocalAttrGridWidths(int& first, int& second) const;
    void ApplyLocalAttrGridWidths();
    // The report: titles, then per part its row and one row per local attribute.
    void WriteLocalAttrsSheet(workbook::Worksheet& sheet) const;

private:
    void FailRun(int number, const QString& description);

    Services m_services;
};

} // namespace korvane
