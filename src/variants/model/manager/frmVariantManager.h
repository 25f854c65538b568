#pragma once
// The Variant Manager frmVariantManager: the window where the assembly variants of one design are
// seen and edited. It loads the design open in PADS Logic or PADS Layout (CallLoadData) or a
// stored project version (LoadDataFrDB) into the loaded design it is given, shows the variant list
// lsbAvs, the part-by-variant grid vbG (manager/VariantGrid.h) and the candidate list, lays out its
// controls in twips (manager/VariantManagerLayout.h), and hands the design to the project window
// to save it. Registered under "frmVariantManager"; the main window drives it through
// frmVariantManagerApi, the General Settings window through IVariantManagerWindow, the project
// browser and the project part list through frmVariantManagerBrowserApi.
//
// Check boxes and option buttons that Form_Load sets do not run their handlers; the handlers run
// for user clicks only (the view sets the box's new state first).

#include "common/ListModels.h"
#include "common/MessageBox.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "projects/ProjectWindowsOpen.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/VariantManagerOpen.h"
#include "variants/model/VariantManagerWindow.h"
#include "variants/model/VariantOutputCommands.h"
#include "variants/model/basCellEdits.h"
#include "variants/model/manager/VariantEdits.h"
#include "variants/model/manager/VariantGrid.h"
#include "variants/model/manager/VariantManagerLayout.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace korvane {

class ILogicDocument;
class frmProject;

class frmVariantManager : public Form,
                          public frmVariantManagerApi,
                          public IVariantManagerWindow,
                          public frmVariantManagerBrowserApi,
                          public IVariantManagerHost,
                          public IVariantManagerOptions,
                          public frmProjectSaveCallerApi {
    Q_OBJECT
public:
    frmVariantManager(const Services& services, LoadedDesign& design, QObject* parent = nullptr);

    // ---- what the variant output's commands read and change (IVariantManagerHost)
    LoadedDesign& Design() override { return m_design; }
    bool UseNewMerge() const override { return chkNew; }
    QList<VariantPropertyRec> VariantProperties() const override { return DesignPropertyList; }
    IProgress* Progress() override { return &prg; }
    QString Caption() const override { return strCaption; }
    void SetCaption(const QString& caption) override;
    QString SelectedVariantsText() const override { return txtSelectedAopt; }
    bool CreateTableChecked() const override { return chkCreatetable; }
    bool UpdateVisibilityChecked() const override { return chkUpdVisibility; }
    QString LoadedFile() const override { return LoadedDesignFile; }
    QString LoadSource() const override { return LastLoadSource; }
    QList<DesignPartRec>* VariantTablePartList() override { return &VariantTableParts; }
    std::unique_ptr<IVariantOutputState>* OutputStateSlot() override { return &m_outputState; }

    // ---- window state (Part of the spine)
    QString strCaption;
    qint32 lngCurProjID = 0;        // the project of the last LoadDataFrDB; the save hands it on
    bool bDataFrDB = false;         // set by LoadDataFrDB, never cleared
    bool blnProjectFromDB = false;  // the shown design is a stored version (cleared by PADS loads and New)
    qint32 pID = 0;                 // the stored version, set by the project browser's way in
    bool VariantsFound = false;
    bool LoadingControls = false;
    QString SubstAttrName;
    bool SubstAttrIsColumn = false;
    QString VariantAttrName;
    qint32 SavedGridWidth = 0;
    qint32 VariantColumnWidth = 0;  // pixels; 0 until the load reads it
    bool HideNeverInstall = false;
    QList<VariantRec> SelectedVariants;
    QList<VariantPropertyRec> DesignPropertyList;
    bool LoadedFromPads = false;
    QString LoadedDesignFile;
    QList<DesignPartRec> VariantTableParts;
    // Where the shown parts were last loaded from: "Logic" or "Layout" (CallLoadData, with
    // LoadedDesignFile), "Database" (LoadDataFrDB), "" (nothing loaded, a failed load, "New").
    QString LastLoadSource;
    QList<bool> SavedLayoutOptions; // Setpms: kept, read by nothing here
    VariantGridMatrix GridMatrix;

    // ---- controls
    QString txbProj, txbRev, txbOrigFilenm, txbCompcount;
    QString txtSelectedAopt, txtSelectedPart;
    QString txbBasePtype, txbBasedecal;
    QString txbW;
    bool chkHideNE = false;
    QString chkHideNECaption = QStringLiteral("Hide 'Never install' parts");
    bool chkShowVariantsOnly = false;
    bool chkConnecToLogic = false;
    bool chkConnecToLogicEnabled = false;
    bool chkCrossprobeTo = false;
    bool chkCrossprobeToEnabled = false;
    bool chkCreatetable = false;
    bool chkUpdVisibility = false;
    bool cmdCreateLogicVariantEnabled = true;
    bool chkNew = false;
    bool chkNewVisible = false;
    bool optMatchingDecal = false;  // candidates: "Matching decal"
    bool optAllParts = true;        // candidates: "All parts"
    bool DGVisible = false;         // the candidate list DG with Adodc1
    bool cmdSplitVisible = false;   // cmdSplitLeft and cmdSplitRight
    bool Minimized = false;
    ListBoxModel lsbAvs;
    GridModel vbG;
    ListViewModel DG;
    ProgressState prg;
    VariantManagerLayout layout;

    // ---- the spine
    void Form_Load();
    // Runs at once when the window protocol shows the window (a mode word's CallLoadData follows
    // Show() directly), and again from the registry's queued activation.
    void Form_Activate() override;
    void Activate();
    void Form_Resize();
    void ArrangeWindow();
    void Form_Unload() override;
    void CallLoadData(const QString& strApp) override;
    // False when the version could not be read, or the user kept the changes not stored that it
    // would replace (MayReplaceDesign; CallLoadData and New ask the same): the design shown stays
    // as it was.
    bool LoadDataFrDB(qint32 lngProjID);
    void mnuNew_Click();
    void mnuReload_Click();
    void mnuReloadLayout_Click();
    static bool IsParttypesColumn(const QString& name);
    static void EnsureLoginName();

    // ---- ways in
    void SetWindowSize(qint32 widthTwips, qint32 heightTwips) override;
    void OpenStoredVersion(qint32 id, const QString& project, const QString& revision) override;

    // ---- the grid
    void BuildVariantGrid(const QList<VariantRec>& variants, bool variantPartsOnly);
    void ClearVariantGrid();
    void ShowSelectedVariants();
    void ReadVariantListSelection();
    void lsbAvs_Click();
    void chkShowVariantsOnly_Click();
    void chkHideNE_Click();

    // ---- widths
    void cmdVleft_MouseDown(Qt::KeyboardModifiers modifiers);
    void cmdVRight_MouseDown(Qt::KeyboardModifiers modifiers);
    void cmdSplitLeft_Click();
    void cmdSplitRight_Click();
    void ResetGridWidths();
    void cmdResetWidths_Click() { ResetGridWidths(); }
    void cmdColNarrower_Click();
    void cmdColWider_Click();
    void SetVariantColumnWidths(qint32 width);

    // ---- selection and candidates
    QList<SelectedCellRec> SelectedCells;
    QStringList SelectedVariantLabels;
    QStringList SelectedRefDes;
    bool SelectionFromLogic = false;
    QString BasePtype, BaseDecal, CandidatesDecal;
    // The candidate list's current row: its first selected item.
    int CurrentCandidateRow() const;
    void ReadGridSelection();
    // The grid's selection changed / a mouse press on it (which also ends following Logic).
    void vbG_SelChange();
    void vbG_MouseDown();
    int FindGridRowOfRefDes(const QString& refDes) const;
    std::function<int(const QString&)> GridRowsByRefDes() const;
    int FindGridColOfVariant(const QString& label) const;
    bool ShowBasePartOfRefDes(const QString& refDes);
    void LoadCandidates(bool allParts);
    void SizeCandidateColumns(int width, int firstWidth);
    void fraCands_Click();
    // A column of the candidate list was resized (twips); in two-column mode lstCandsLW keeps the first.
    void DG_ColResize(int column, int twips);

    // ---- editing
    void cmdNotInstalled_Click();
    void cmdCandSubst_Click();
    void cmdCandSubstFrBr_Click();
    // "Open selected part in Editor" (its check mark).
    bool OpenInEditorOn = false;
    void mnuOpenInEditor_Click() { OpenInEditorOn = !OpenInEditorOn; emit controlsChanged(); }
    void SetSubstituteForSelection(const QString& substitute);
    void cmdRemoveFromAssembly_Click();
    void mnuSubstCheck_Click() { RunSubstCheck(false); }
    void mnuCheckAndFixSubstAttr_Click() { RunSubstCheck(true); }
    void cmdClose_Click();
    void ShowSubstituteCells(const QList<SelectedCellRec>& cells, const QString& substitute);
    void MarkCellsNotInstalled(const QString& text);
    void ClearGridCells(const QList<SelectedCellRec>& cells);

    // ---- the variant list
    void cmdNewVar_Click();
    void cmdRemove_Click();
    bool AddVariantIfNew(const QString& name, const QString& rev);
    bool AddToSelectedVariantsIfNew(const QString& name, const QString& rev);
    // The variant the Variant Properties window removed, taken out of the parts' entries only.
    VariantRec VariantToRemove;
    void RemoveSelectedVariantFromParts();
    // The list lsbAvs filled again from the loaded variants.
    void RefillVariantList();
    void mnuVariantProperties_Click();

    // ---- the table exchange with workbooks
    void cmdToExcel_Click();
    void cmdFrExcel_Click();

    // ---- commands and menus
    void chkCreatetable_Click();
    void chkUpdVisibility_Click();
    void chkCrossprobeTo_Click();
    // "Select in Logic": follows the selection of the active PADS Logic document while ticked.
    void chkConnecToLogic_Click();
    // The followed document's selection changed.
    void LogicSelectionChanged();
    bool FollowLogicSelection = false;
    bool IsFollowingLogic() const { return m_logicConnection != 0; }
    void mnuOpenOriginalFile_Click();
    void txbOrigFilenm_LostFocus() { txbOrigFilenm = m_design.vmHeader.FullFileName; }
    void optMatchingDecal_Click();
    void optAllParts_Click();
    void mnuSave_Click() { PassToProjectWindow(); }
    void mnuSaveAs_Click() { PassToProjectWindow(); }
    // The project window opened with this window as its caller, holding copies of the design.
    void PassToProjectWindow();
    // The project window stored the design handed over as this version.
    void DesignSaved(qint32 id, const QString& project, const QString& revision) override;
    void mnuProjectManager_Click();
    void mnuClose_Click();
    void mnuExit_Click();
    void mnuReportWriter_Click();
    void mnuVariantSettings_Click();

    // The variants and entries changed since the design was loaded or stored (the Variant
    // Properties and Variant Settings windows change this design too). Save stores the design
    // through the project window under the project name and revision shown.
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;
    void mnuGeneralSettings_Click();
    void Setpms(const QList<bool>& bR) override { SavedLayoutOptions = bR; }

    // The variant output's commands, handed in by the opener registration; null, the output
    // buttons and menu items do nothing and the view shows them disabled.
    IVariantOutputCommands* outputCommands = nullptr;
    bool HasOutputCommands() const { return outputCommands != nullptr; }
    void cmdSaveToLogic_Click();
    void cmdSaveToLayout_Click();
    void cmdCreateLogicVariant_Click();
    void mnuRestoreVisibility_Click();

signals:
    // Controls other than the list models changed: the view redraws them.
    void controlsChanged();

private:
    MsgAnswer Box(const QString& text, const QString& title = QString(), MsgButtons buttons = MsgButtons::OK);
    void ShowLoadedDesign();
    void EmptyShownDesign();
    // No part selected: no selected cells or designators, no base part type or decal (their boxes
    // emptied). A design replaced takes its selection with it.
    void ForgetPartSelection();
    void MoveBoundary(bool left, Qt::KeyboardModifiers modifiers);
    void ApplyColumnWidth(qint32 width);
    void FitCandidateColumn();
    void RunSubstCheck(bool fix);
    // The model cell of a grid cell (1-based row and column); false when it is not in the grid.
    bool GridCell(const SelectedCellRec& cell, int& row, int& column) const;

    void StopFollowingLogic();
    // The design as it is now is the one loaded or stored: nothing of it would be lost.
    void MarkDesignStored() { m_storedPrint = PrintOfDesign(m_design); }
    // The project window, loaded and shown with this window's design; null without one, or when
    // the project window kept parts of its own that the user did not let go.
    frmProject* HandToProjectWindow();
    // Before a load replaces the design shown: changes not stored are asked about
    // (AskBeforeReplacing, `incoming` naming what comes in their place). False when the user kept
    // them: the load does nothing.
    bool MayReplaceDesign(const QString& incoming);

    Services m_services;
    LoadedDesign& m_design;
    std::shared_ptr<ILogicDocument> m_logicDoc;
    std::unique_ptr<IVariantOutputState> m_outputState;
    int m_logicConnection = 0;
    bool m_firstArrange = true;
    // The design as last loaded or stored, and as last handed to the project window to be saved.
    VariantDesignPrint m_storedPrint;
    VariantDesignPrint m_handedPrint;
};

// 0 when the text is no whole number (the default value of a text box as a number).
qint32 GetObjDefaultLng(const QString& text);

} // namespace korvane
