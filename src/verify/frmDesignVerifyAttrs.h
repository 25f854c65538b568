#pragma once
// The window "Verify Design - Attributes" (frmDesignVerifyAttrs) without its view: it runs the
// attribute verification (verify/AttributeVerifyRun.h) and shows VerifyResults: the parts the
// library lacks (lstNL), the parts that differ (lstParts), one part's differences or the list of
// differing attribute names in the grid, the cross-probe, the part editor shortcut, the long-value
// viewer and the difference report. Registered under "frmDesignVerifyAttrs". No statement of its
// own: the presence and library reads are those of verify/VerifyLookups.h and the library formats.
//
// Grid rows and columns are counted from 1 in the handlers, as the window counts them; 0 means no
// selection. Sizes are twips; the view converts them.

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "verify/AttributeVerifyRun.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane::workbook {
class Worksheet;
}

namespace korvane {

class ILogicApplication;

class frmDesignVerifyAttrs : public Form, public IAttrVerifyView {
    Q_OBJECT
public:
    explicit frmDesignVerifyAttrs(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Verify Design - Attributes"); }

    // ---- controls
    bool optLogic = false;
    bool optLayout = false;
    bool chkCrossProbe = false;
    bool chkPantoSel = false;
    bool chkDecal = false;
    bool chkDecalEnabled = true;
    bool chkUseAbsV = false;
    bool chkIgnoreEmptyAttrs = false;
    bool fraDecalCheckEnabled = true;
    bool optDecalAttrs = false;
    bool optInheritedAttrs = false;
    bool cmdUpdateSelectedEnabled = true;
    bool cmdPartEditorEnabled = false;
    bool cmdShowAttributelistEnabled = false;
    ListViewModel lstNL;
    ListViewModel lstParts;
    GridModel vbG;
    int vbGWidths[3] = {0, 0, 0};
    QString txtLastSelected;
    QString txbParttype;
    QString txbDecal;
    QString txbSelAttribute;
    QString lblStat;
    ProgressState prgbar;
    bool prgbarVisible = false;

    // ---- window variables
    QString strDecimalSep;
    int iSel = 0;
    QString strSelPart;
    QStringList strAttrParts;
    QList<qsizetype> iAttrPartRows;
    qsizetype iAttrPartCount = 0;
    bool ShowingAttrList = false;
    int vbGSelRow = 0;     // the grid's selected cell, from 1; 0 none
    int vbGSelCol = 0;
    bool blnLoading = false;
    // The design the differences shown were found in: "Logic" or "Layout" and the document's full
    // name, set by a full run that verified (empty before one). After a run, Update Selected and
    // Verify Selected act only while PADS has that design open.
    QString VerifiedApp;
    QString VerifiedFile;
    // The run and the state it writes (NotInLibraryRefs, RemappedFound).
    AttributeVerifyRun Run{this};

    // ---- layout, in twips
    int Width = 9195;
    int Height = 5850;
    int GridWidth = 0;
    int ListHeight = 0;
    int RunButtonsLeft = 0;   // "Verify", "Update Selected", "Verify Selected"
    int OtherButtonsLeft = 0; // "Part Browser", "Close", "Report to Excel", "Show all"
    int prgbarTop = 0;
    int prgbarWidth = 0;
    static constexpr int kMinWidth = 10600;
    static constexpr int kMinHeight = 4000;

    // ---- lifecycle
    void Form_Load();
    void Form_Resize(int width, int height);
    void Form_Unload() override;

    // ---- handlers
    void optLogic_Click();
    void optLayout_Click();
    void chkIgnoreEmptyAttrs_Click();
    void cmdRun_Click();
    void cmdCheckSelected_Click();
    void cmdPartEditor_Click();
    void cmdShowAttributelist_Click();
    void cmdReportToExcel_Click();
    void cmdClose_Click();
    // The view has set the list's selection before; a key release in lstParts calls the same.
    void lstNL_Click();
    void lstParts_Click();
    // "Update Selected": writes the library value of the selected attribute into the design.
    void cmdUpdateSelected_Click();
    // The grid's selected-cell notification and its cell click (1-based row and column).
    void vbG_SelectionChange(int row, int column);
    void vbG_CellClick(int row, int column);
    void mnuMain_Click();
    void mnuExit_Click();
    void mnuNewParts_Click();
    void mnuLocalAttributes_Click();
    void mnuUpdateSelectedAttributes_Click();

    // ---- writing library values into the design
    // Writes into all candidates or the one at `position`; `emptied` tells whether the row of the
    // last written part lost its last difference. False when a write or a step failed.
    bool UpdateAttrInParts(const QString& attrName, bool all, qsizetype position, bool& emptied);
    QString GetLibValueFrResult(qsizetype row, const QString& attrName) const;
    bool WriteAttrToComponent(ILogicApplication& app, const QString& refDes, const QString& attrName,
                              const QString& value);
    void RemoveAttrFrResult(qsizetype row, const QString& attrName, bool& emptied);
    void CompactVerifyResults();

    // ---- the difference lists and the grid
    void ShowPartsWithDifferences() override;
    void ShowPartDifferences(const QString& partName, bool show);
    void ResultToGridRows(const CompareResultRec& result, const QString& designWord, const QString& libraryWord,
                          bool decalAttrs);
    void ShowDifferingAttributes();
    // "<n> parts not found from library" for the parts of the last full run that the library lacks
    // (in the decal run "<n> parts with a decal not found from library"); "" when it lacks none.
    QString NotFoundText() const;
    // The status line after a run: "Remapped parts detected" and NotFoundText, as they apply.
    QString RunStatusText() const;
    // Rows of cells; the first row holds the column titles.
    void FillVerifyGrid(const QList<QStringList>& table);
    void GetGridColumnWidths(int widths[3]);
    void ArrangeVerifyControls();
    void ListPartsWithAttrDiff(const QString& attrName);
    // The report: headers, then one line per differing attribute.
    void ReportDifferencesToExcel(workbook::Worksheet& sheet) const;

    // ---- what the run asks of the window
    void ClearPartsAndGridRows(bool fullRun) override;
    void FillNotInLibrary(const QStringList& refDeses) override;

private:
    void ApplyVerifyApplication();
    void ClearGridRows();
    void CrossProbe(const QString& refDes);
    QString CellText(int row, int column) const;
    void ShowLongValues(const QString& design, const QString& library);
    // The candidates of the attribute from the current VerifyResults (ListPartsWithAttrDiff's steps).
    // `forUpdate`: without the variant-substitute rows ("<RefDes>:<variant>"), which name no
    // component of the design.
    void CollectAttrParts(const QString& attrName, bool forUpdate = false);
    // False, after saying so, when the application runs with another design open than the one the
    // last run found the differences in; true when it is that one, before a run, or when the
    // application does not run (its own message follows).
    bool OpenDesignIsVerified(bool logic);

    Services m_services;
};

} // namespace korvane
