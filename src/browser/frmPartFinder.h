#pragma once
// The part browser frmPartFinder (caption "Part Browser"): finds part types of the library, shows
// their decals, datasheets and the stored projects that use them, opens them in the part editor
// and puts them into the open PADS Logic schematic. The grid shows the part types a search finds,
// with the columns of the logic family's preferences, in the chosen order; the statements are
// built by browser/PartSearchQuery and browser/basPartFinderData. The window keeps the search
// state, the filter bar, the grid's result (a ResultGridModel), the side panel and the menus'
// states; its view is ui/frmPartFinderView.
//
// frmPartFinder.cpp holds the search and the filters, frmPartFinderWindow.cpp the load, the
// activation, the grid's events, the selection, the side panel and the menus, and
// frmPartFinderLogic.cpp adding and replacing parts in PADS Logic and opening the pick list.
//
// Openers set frmCaller and blnNoEnd and show it; the window registers under "frmPartFinder".

#include "browser/PartBrowserOpen.h"
#include "browser/PartBrowserState.h"
#include "browser/PartSearchQuery.h"
#include "common/ListModels.h"
#include "common/ResultGridModel.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QImage>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

class ILogicApplication;
class ILogicDocument;
struct PadsStatus;

class frmPartFinder : public Form, public frmPartFinderApi, public IPartBrowserState {
    Q_OBJECT
public:
    explicit frmPartFinder(const Services& services, QObject* parent = nullptr);
    ~frmPartFinder() override;

    // The design size of the window (twips) and of the controls the layout moves.
    static constexpr int kDesignWidth = 10665;
    static constexpr int kDesignHeight = 7485;
    static constexpr int kDGTop = 1440;

    // The window's own second connection to the back end (opened at load, closed at unload; until
    // the window's load is built, its owner sets it). The grid's statement runs on the shared one.
    QSqlDatabase AdoConnection;

    // Search state.
    QString strFamily = QStringLiteral("default");
    FieldList arrColPrefs;
    bool blnAttrCols = false;
    QStringList strAttrCols;
    QStringList strColNames;
    qint32 lngPtypeColID = 0;
    qint32 lngDecalNmColID = 0;
    qint32 lngRecCount = 0;
    QString strSelectedColumn;
    bool b_OR = false;
    QList<ColFilterRec> arrColFilters;
    bool blnUseVolumes = false;  // the run's UseVolumes as last read

    // Filter state and the filter bar.
    QString sFindPT;
    bool blnPtypFind = false;
    int intSelCol = 0;
    int intApplyCol = 0;
    QString txtSearchValue;
    QString txtPlusMinus;
    QStringList cboFamilyfilterList;
    QString cboFamilyfilter;
    QString lblFilt = QStringLiteral("Type string for");
    QString txbSearchString;
    QString txbPtypFind;
    ListViewModel lstFilters;
    bool lstFiltersVisible = false;

    // The grid and its stored column widths.
    ResultGridModel DG;
    QList<double> dblColWidths;
    bool blnColWidths = false;
    int showSelectedPartCalls = 0;

    // Window state.
    QString Caption = QStringLiteral("Part Browser");
    // The caption while a value search runs with no value attribute set.
    static inline const QString kNoValueAttrCaption =
        QStringLiteral("Part Browser - No value attribute set: name one in General Settings");
    int Left = 0;  // twips, as the view reports its place
    int Top = 0;
    int Width = kDesignWidth;
    int Height = kDesignHeight;
    bool blnOnLoad = false;
    bool blnRefreshOnActivate = false;
    bool bShift = false;
    bool blnFromProjects = false;
    QString strSelP;
    int intSortCol = 0;
    qint64 lngSelProjID = 0;
    QString strSelProject;

    // The side panel: the part type, its first PCB decal, the decal pictures PADS Logic draws
    // (the picture boxes' sizes), the buttons, the check box and the projects grid.
    QString txbPtyp;
    QString txbPCBdecal;
    QImage Picture1D;
    QImage Picture2D;
    // Why a picture is empty when PADS Logic could not draw it (the CAE picture's and the PCB
    // picture's, each on its own); empty after its drawing.
    QString PictureProblem;
    QString PictureProblem2D;
    bool cmdEditEnabled = false;
    bool cmdOpenDataSheetEnabled = false;
    bool mnuExcelReportVolEnabled = false;
    bool chkMinimize = false;
    ResultGridModel dgProjects;
    bool dgProjectsVisible = false;
    // What the layout gives (twips).
    int DGWidth = 6015;
    int DGHeight = 1875;
    int PicturesLeft = 6600;
    int cmdAddLeft = 9000;
    int cmdEditLeft = 7860;
    int dgProjectsWidth = 2295;
    int dgProjectsHeight = 1275;
    static constexpr int kPictureHeight = 2175;
    static constexpr int kCmdAddWidth = 1095;
    // How often the window asked its view to minimize it.
    int minimizeRequests = 0;

    // frmPartFinderApi.
    void ShowRecordsOnLoad() override;
    void LoadForm() override;
    void RefreshAfterEdit() override;
    // IPartBrowserState.
    bool blnIsActivated() const override { return m_activated; }
    void ReleaseAdoRs() override { DG.Clear(); }

    // Life cycle.
    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;
    // The new size (twips); nothing while minimized.
    void Form_Resize(int width, int height, bool minimized = false);
    void ArrangeControls();
    void RestoreWindowSize();

    // The grid's events. The view hands over the current cell and selection first (in DG).
    void DG_ColResize(int column, int twips);
    void DG_HeadClick(int column);
    // The Shift argument's bits: 1 Shift, 2 Ctrl, 4 Alt.
    void DG_KeyDown(int shift);
    void DG_KeyUp(int shift);
    void DG_RowColChange();
    void DG_SelChange();
    void dgProjects_SelChange(int row);

    // The side panel and its buttons.
    void ShowPartInEditor();
    void cmdEdit_Click() { ShowPartInEditor(); }
    void cmdOpenDataSheet_Click();
    void ShowAssocProjects(const QString& sPtyp);
    void ShowProjectsUsingPart(qint64 projectId, const QString& callerTag, const QString& projectText);
    void Picture2D_Click();
    QString GetLibraryOfPtype(const QString& partType) const;

    // Menus.
    void mnuMain_Click();
    void mnuSetup_Click();
    void mnuFindByAny_Click();
    void mnuDecalFnd_Click();
    void mnuAffectedProjects_Click();
    void mnuExcelReportVol_Click();

    // PADS Logic.
    // True when Logic returned a part with a name; otherwise `why` (when given) says what failed.
    static bool AddpartToLogic(ILogicApplication& Lapp, const QString& strSelP, QString& strCompname,
                               PadsStatus* why = nullptr);
    static void ClearLogicSelection(ILogicDocument& doc);
    void AddSelectedPartToLogic();
    void cmdAdd_Click() { AddSelectedPartToLogic(); }
    void Picture1D_Click() { AddSelectedPartToLogic(); }
    void chkMinimize_Click(bool on);
    void cmdReplace_Click();

    // The pick list: opened for the current column; the left edge moves right by the stored
    // widths of the columns before it.
    void OpenPickList();
    int AddColWidthsBefore(int column) const;

    // Search operations.
    void CollectRecords(bool blnChkFlds = true, bool blnShowAll = true);
    // The caption names the missing value attribute while a value search runs without one.
    void ShowValueAttrHint();
    void ShowbySQL(const QString& strSQ);
    // A statement with bound values (find by any attribute's).
    void ShowbySQL(const RecordSource& source);
    bool FldExist(const QString& strTblNm, const QString& strFldNm) const;
    QString GetLogicFamilyOfPtype(const QString& strPTyp) const;
    // The family's widths from "<family>.whs", else "default.whs", in the per-user data folder.
    void SetColWidths(const QString& family);
    // The selection: the side panel follows the grid's current row (counts its calls).
    void ShowSelectedPart();

    // Filters.
    void ApplyCommand();
    void cmdApply_Click() { ApplyCommand(); }
    void cmdClearF_Click();
    void SetFilt(const QString& strS);
    void AddfiltToFiltArray(const QString& strColName, const QString& strfilt);
    static void WriteListViewFilter(ListViewModel& lv, const QList<ColFilterRec>& filters);
    void EraseColFilters() { arrColFilters.clear(); }
    void RemoveColFilter(const QString& column);
    void CloseRecordsetQuietly() {}

    // Handlers of the filter bar (key codes as the keyboard gives them: 13 Enter, 46 Delete).
    void txtSearchValue_KeyUp(int keyCode);
    void txtPlusMinus_KeyUp(int keyCode);
    void txbPtypFind_KeyPress(int keyAscii);
    void txbSearchString_KeyUp(int keyCode);
    void cmdStrSet_Click();
    void cboFamilyfilter_Click();
    void lstFilters_Click();
    void lstFilters_KeyUp(int keyCode);

private:
    // Shows the statement in the grid; false (the grid as it was) when it fails.
    bool ShowStatement(const RecordSource& source, bool onLoad, QString* error);
    void TakeColumns(const PartColumnSet& columns);
    void ApplyWidths(bool onLoad);
    bool GridListsPartType(const QString& partType) const;
    void NoColumnBox();
    QSqlDatabase OwnConnection() const;
    void SavePartFinderSize() const;
    void ShowDatasheetState();

public:
    // The selected part type's decals as PADS Logic draws them, or why it could not.
    void ShowDecalPictures();

private:
    // Both pictures empty, each saying `problem` ("" shows the empty picture).
    void BlankPictures(const QString& problem);
    // The side panel shows no part type: no name, decal, pictures or projects, its buttons disabled.
    void ForgetSelectedPart();

signals:
    // The window asks its view to minimize it (Add to Logic with "Minimize on Add").
    void minimizeRequested();

private:
    Services m_services;
    PartColumnSet m_columns;
    bool m_activated = false;
    bool m_binding = false;
    int m_releaseStep = 0;
};

} // namespace korvane
