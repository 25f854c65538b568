#pragma once
// The window "Verify Design - New Parts" (frmDesignVerifyNew) without its view: the entry of
// design verification. A run reads the design open in PADS Logic or PADS Layout and lists what the
// library lacks: part types (with, for Logic, the variant substitutes), Logic decals and Layout
// decals. A click on a listed item can cross-probe the parts that use it. Registered under
// "frmDesignVerifyNew"; the command-line word "Verify" opens it without a caller.
// No statement of its own: the lookups are those of verify/VerifyLookups.h.

#include "common/ListModels.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "verify/VerifyLookups.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class ILayoutApplication;

class frmDesignVerifyNew : public Form {
    Q_OBJECT
public:
    explicit frmDesignVerifyNew(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Verify Design - New Parts"); }

    // The list a click came from: what FindPartsByListItem looks at.
    enum ListKind : int { KindLogicDecals = 1, KindParttypes = 2, KindLayoutDecals = 3 };

    // ---- state
    QList<DesignPartRec> DesignParts;
    QList<MissingSubstituteRec> MissingSubstitutes;

    bool optLogic = false;
    bool optLayout = false;
    bool chkCrossProbe = false;
    bool chkPantoSel = false;
    ListViewModel lstDecals;        // "Logic Decals"
    ListViewModel lstNotInLibrary;  // "Parttypes"
    ListViewModel lstLayoutDecals;  // "Layout Decals"
    QString lblTotalNewLD = QStringLiteral("Total:");
    QString lblTotalNewPD = QStringLiteral("Total:");
    QString lblTotalNewLaD = QStringLiteral("Total:");
    // The number of Logic decals the last Logic run listed; -1 before one has listed them. A Layout
    // run keeps that run's list and shows the number as "Earlier Logic run: <n>" under it.
    qsizetype LogicDecalsTotal = -1;
    static inline const QString kEarlierLogicRun = QStringLiteral("Earlier Logic run: ");
    ProgressState prgbar;
    bool prgbarVisible = false;
    bool mnuNewPartsEnabled = false;

    // ---- layout, in twips (the view converts)
    int Width = 7200;
    int Height = 5850;
    int ListTop = 1400;
    int ListHeight = 0;
    int ListWidth = 0;
    int ListColumnWidth = 0;
    int lstDecalsLeft = 120;
    int lstNotInLibraryLeft = 0;
    int lstLayoutDecalsLeft = 0;
    int ButtonsLeft = 0;
    int TotalsTop = 0;
    int prgbarTop = 0;
    int prgbarWidth = 0;
    static constexpr int kMinWidth = 6800;
    static constexpr int kMinHeight = 3800;

    // ---- lifecycle
    void Form_Load();
    // The window's new size in twips; nothing while minimized.
    void Form_Resize(int width, int height, bool minimized = false);
    void Form_Unload() override;
    void ArrangeVerifyNewControls();

    // ---- handlers
    void cmdRun_Click();
    void cmdClose_Click();
    // The view has set the list's selection before.
    void lstDecals_Click();
    void lstNotInLibrary_Click();
    void lstLayoutDecals_Click();
    void mnuMain_Click();
    void mnuExit_Click();
    void mnuAttributes_Click();
    void mnuLocalAttributes_Click();
    void mnuUpdateSelectedAttributes_Click();

    // ---- operations
    // The run; the text to show ("" when there is nothing to say).
    QString doVerify();
    // One record (Parttype, Decal) per component of the board whose decal is neither empty nor
    // "PCBNULL", in component order.
    QList<DesignPartRec> getPTypInfoFrPCB(ILayoutApplication& app, IProgress* progress);
    void CrossProbeListItems(const QStringList& texts, int kind);
    // The RefDes of the parts that use the item, in part order.
    QStringList FindPartsByListItem(const QString& text, int kind, bool& found) const;
    // The same for every item at once: each item's RefDes list, in part order.
    QHash<QString, QStringList> PartsByListItem(int kind) const;

private:
    QString VerifyLogic(const QStringList& suppressed, const QStringList& ignored, const QString& avAttr);
    QString VerifyLayout();
    // Empties the lists a run fills and their totals; the Logic decals only for a Logic run.
    void ClearRunResults(bool logicDecals);
    void ShowTotals(QString& label, ListViewModel& list, const QStringList& items);
    void CrossProbeLogic(const QStringList& texts, int kind);
    void CrossProbeLayout(const QStringList& texts, int kind);
    void ListClick(const ListViewModel& list, int kind);
    void Log(const QString& text) const;

    Services m_services;
    bool m_debug = false;
};

} // namespace korvane
