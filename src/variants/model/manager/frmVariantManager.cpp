#include "variants/model/manager/frmVariantManager.h"

#include "common/DebugLog.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "database/RecordsetHelpers.h"
#include "database/Users.h"
#include "common/DesktopService.h"
#include "common/StringArrays.h"
#include "common/VariantTexts.h"
#include "pads/DesignOperations.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"
#include "pads/load/DesignLoader.h"
#include "projects/DesignLoad.h"
#include "projects/DesignSet.h"
#include "projects/frmProject.h"
#include "variants/model/GeneralSettingsWindow.h"
#include "variants/model/manager/VariantManagerPeers.h"
#include "variants/model/basVarProperties.h"
#include "variants/model/basVariantModel.h"
#include "variants/model/basVariantsFrPads.h"
#include "variants/model/basCellEdits.h"
#include "variants/model/basSubstChecks.h"
#include "variants/model/basVariantTable.h"
#include "common/ExcelSheets.h"
#include "common/FileDialogs.h"
#include "common/workbook/Workbook.h"
#include "library/formats/PartDataLookups.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <exception>

namespace korvane {

namespace {

const QString kVbG = QStringLiteral("vbG");
const QString kDG = QStringLiteral("DG");
const QString kAdodc1 = QStringLiteral("Adodc1");
const QString kLsbAvs = QStringLiteral("lsbAvs");

qint32 SettingNumber(const QString& key)
{
    bool ok = false;
    const qint32 value = GetRegSetting(key).trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

qint32 GetObjDefaultLng(const QString& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

frmVariantManager::frmVariantManager(const Services& services, LoadedDesign& design, QObject* parent)
    : Form(QStringLiteral("frmVariantManager"), parent), m_services(services), m_design(design)
{
    // A mode word's CallLoadData follows Show() at once: the activation runs then, not later.
    connect(this, &Form::shown, this, [this] {
        if (!LoadingControls)
            Activate();
    });
}

MsgAnswer frmVariantManager::Box(const QString& text, const QString& title, MsgButtons buttons)
{
    if (m_services.messageBox)
        return m_services.messageBox->Show(text, title, buttons, MsgIcon::None);
    return MsgBox(text, buttons, title);
}

// ---------------------------------------------------------------- the spine

void frmVariantManager::Form_Load()
{
    try {
        strCaption = QStringLiteral("Variant Manager ") + ProgramVersion();
        LoadingControls = true;
        Show();
        DGVisible = false;
        EnsureLoginName();
        if (SettingNumber(QStringLiteral("VariantvBGWidth")) == 0)
            ResetGridWidths();
        HideNeverInstall = GetRegBool(QStringLiteral("HideNonElectrical"));
        chkHideNE = HideNeverInstall;
        const QString colW = GetRegSetting(QStringLiteral("vBGColW"));
        VariantColumnWidth = colW.isEmpty() ? 80 : GetObjDefaultLng(colW);
        SavedGridWidth = GetVbGRatio();
        if (SavedGridWidth > 1000)
            layout.Ctl(kVbG).width = SavedGridWidth;
        chkCrossprobeTo = GetRegBool(QStringLiteral("VMCrossProbe"));
        if (GetVariantMgW() > 2000)
            layout.W = GetVariantMgW();
        if (GetVariantMgH() > 2000)
            layout.H = GetVariantMgH();
        txbW = QString::number(VariantColumnWidth);
        SetVariantColumnWidths(VariantColumnWidth);
        optMatchingDecal = GetShowCandParts();
        optAllParts = !optMatchingDecal;
        if (GetUpdVisibility())
            chkUpdVisibility = true;
        chkCreatetable = GetCreateTable();
        cmdCreateLogicVariantEnabled = !chkCreatetable;
        LoadingControls = false;
        SubstAttrName = GetPrefValue(QStringLiteral("VarSubstAttr"));
        if (SubstAttrName.isEmpty())
            SubstAttrIsColumn = false;
        else if (IsParttypesColumn(SubstAttrName))
            SubstAttrIsColumn = true;
        VariantAttrName = GetPrefValue(QStringLiteral("AVAttrName"));
        ArrangeWindow();
    } catch (const std::exception& e) {
        Box(QStringLiteral("Error in loading form Variant Manager: 0 Desc: ") + QString::fromUtf8(e.what()) +
            QLatin1Char('\n'));
    }
    LoadingControls = false;
    // The window became visible in the load: its activation follows.
    Activate();
    emit controlsChanged();
}

void frmVariantManager::Form_Activate() { Activate(); }

void frmVariantManager::Activate()
{
    try {
        CurrentRun().blnDebug = GetDebugMode();
        SubstAttrName = GetPrefValue(QStringLiteral("VarSubstAttr"));
        if (SubstAttrName.isEmpty()) {
            SubstAttrIsColumn = false;
        } else {
            SubstAttrIsColumn = IsParttypesColumn(SubstAttrName);
            cmdSplitVisible = SubstAttrIsColumn;
        }
        const int W = layout.W;
        TwipsRect& grid = layout.Ctl(kVbG);
        TwipsRect& dg = layout.Ctl(kDG);
        const int listWidth = layout.Ctl(kLsbAvs).width;
        if (W - 2100 > SavedGridWidth && SavedGridWidth > 1000) {
            grid.width = SavedGridWidth;
            if (W - SavedGridWidth - listWidth - 500 <= 200) {
                SavedGridWidth -= 200;
                grid.width = SavedGridWidth;
            }
            dg.width = W - SavedGridWidth - listWidth - 500;
            const int L = grid.left + SavedGridWidth + 150;
            dg.left = L;
            layout.Ctl(kAdodc1).left = L;
            layout.Ctl(kAdodc1).width = dg.width;
            FitCandidateColumn();
        }
        VariantAttrName = GetPrefValue(QStringLiteral("AVAttrName"));
        chkHideNECaption = GetPrefValue(QStringLiteral("AttrNmForSMDdata")).isEmpty()
                               ? QStringLiteral("Hide Non-Eco parts")
                               : QStringLiteral("Hide 'Never install' parts");
        LoadingControls = false;
        if (GetDebugMode())
            CurrentRun().strDebugLogPath = UserDataFile(QStringLiteral("krvVMdebugLog.txt"));
        chkNewVisible = GetPrefBool(QStringLiteral("AutoCreateSMDvar"));
    } catch (const std::exception& e) {
        Box(QStringLiteral("Error in Variant Manager - Activate form. 0 Desc: ") + QString::fromUtf8(e.what()) +
            QStringLiteral("\nstrFldForCands collected ok\n"));
    }
    emit controlsChanged();
}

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
    TwipsRect& grid = layout.Ctl(kVbG);
    TwipsRect& dg = layout.Ctl(kDG);
    TwipsRect& adodc = layout.Ctl(kAdodc1);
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
    // Height: never below 5000; setting it runs the pass again.
    if (layout.H < 5000) {
        layout.H = 5000;
        Form_Resize();
    } else {
        const int H = layout.H;
        const int A = H - 3800;
        if (A > 0) {
            const int B = H - 1000;
            grid.height = A;
            dg.height = A - 300;
            // The candidate list's navigation bar sits right under the list.
            adodc.top = dg.top + dg.height + 30;
            if (A > 1200) {
                layout.Ctl(kLsbAvs).height = A - 1200;
                layout.Ctl(QStringLiteral("lblExpl")).top = B - 1000;
                const int offsets[] = {1000, 750, 500, 250};
                for (int i = 0; i < 4; ++i) {
                    layout.Ctl(QStringLiteral("boxColor%1").arg(i + 1)).top = B - offsets[i];
                    layout.Ctl(QStringLiteral("lbl%1").arg(i + 1)).top = B - offsets[i] + 20;
                }
            }
        }
    }
    layout.FollowVariantList();
    // Width: never below 11100; the variant grid takes up the change.
    if (layout.W < 11100) {
        layout.W = 11100;
        Form_Resize();
    } else {
        const int w = layout.W;
        grid.width = w - 400 - dg.width - grid.left;
        SetVbGRatio(grid.width);
        const int L = grid.left + grid.width + 150;
        dg.left = L;
        adodc.left = L;
        adodc.width = dg.width;
        TwipsRect& prgRect = layout.Ctl(QStringLiteral("prg"));
        const TwipsRect saveToLogic = layout.Ctl(QStringLiteral("cmdSaveToLogic"));
        prgRect.left = w - 4000;
        const int prgWidth = (w - 1700 + saveToLogic.width) - prgRect.left;
        if (prgWidth > 0)
            prgRect.width = prgWidth;
        for (const char* name : {"fraCands", "cmdCandSubst", "cmdCandSubstFrBr", "chkCreatetable"})
            layout.Ctl(QString::fromLatin1(name)).left = w - 4000;
        layout.Ctl(QStringLiteral("chkUpdVisibility")).left = w - 4000;
        for (const char* name : {"cmdSaveToLogic", "cmdSaveToLayout", "cmdCreateLogicVariant", "chkNew"})
            layout.Ctl(QString::fromLatin1(name)).left = w - 1700;
        TwipsRect& close = layout.Ctl(QStringLiteral("cmdClose"));
        close.left = w - 1700 + saveToLogic.width - close.width;
        layout.Ctl(QStringLiteral("cmdVleft")).left = L;
        layout.Ctl(QStringLiteral("cmdVRight")).left = L + 220;
        layout.Ctl(QStringLiteral("cmdSplitRight")).left = w - 420;
        layout.Ctl(QStringLiteral("cmdSplitLeft")).left = w - 640;
        layout.FollowPartList();
    }
    SetVariantMgW(layout.W);
    SetVariantMgH(layout.H);
    emit controlsChanged();
}

void frmVariantManager::Form_Unload()
{
    StopFollowingLogic();
    if (CurrentRun().blnCmdLineRun) {
        UnloadAllForms();
        return;
    }
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
    }
}

void frmVariantManager::EmptyShownDesign()
{
    m_design.Clear();
    GridMatrix.Clear();
    txbProj.clear();
    txbOrigFilenm.clear();
    txbRev.clear();
    txtSelectedAopt.clear();
    txtSelectedPart.clear();
    ClearVariantGrid();
}

void frmVariantManager::CallLoadData(const QString& strApp)
{
    const bool logic = strApp == QLatin1String("Logic");
    try {
        QString fullName;
        std::shared_ptr<ILogicApplication> logicApp;
        std::shared_ptr<ILayoutApplication> layoutApp;
        qsizetype componentCount = 0;
        if (logic) {
            if (!GetLogicAppObject(logicApp)) {
                Box(QStringLiteral("No Logic running. Please launch, load a job and retry."),
                    QStringLiteral("No Logic?"));
                return;
            }
        } else if (!GetLayoutApp(layoutApp)) {
            Box(QStringLiteral("No Layout running. Please launch, load a job and retry."), QStringLiteral("No Layout?"));
            return;
        }
        if (IsSeveralPadsSessions(logic ? QStringLiteral("PADS Logic") : QStringLiteral("PADS Layout"))) {
            fullName = logic ? ActiveDocumentFullName(*logicApp) : ActiveDocumentFullName(*layoutApp);
            QString text = logic ? QStringLiteral("Multiple Logic sessions detected:")
                                 : QStringLiteral("Multiple Layout sessions detected:");
            for (const QString& title : PadsRun().strFoundTitles)
                text += QLatin1Char('\n') + title;
            text += QStringLiteral("\n\nCurrently connected to: ") + fullName +
                    QStringLiteral("\nClick 'Ok' if this is the right one or 'Cancel' (close all except the correct "
                                   "one and retry).");
            if (Box(text, QStringLiteral("Multiple sessions?"), MsgButtons::OKCancel) != MsgAnswer::OK)
                return;
        }
        if (logic) {
            const auto doc = logicApp->ActiveDocument();
            const auto components = doc ? doc->Components() : nullptr;
            componentCount = components ? components->Count() : 0;
            if (componentCount == 0) {
                Box(QStringLiteral("No components in the current Logic schematic. Please load the master schematic "
                                   "and retry."));
                return;
            }
        } else {
            const auto doc = layoutApp->ActiveDocument();
            const auto components = doc ? doc->Components() : nullptr;
            componentCount = components ? components->Count() : 0;
            if (componentCount == 0) {
                Box(QStringLiteral("No components in the current Layout schematic. Please load a Layout file and "
                                   "retry."));
                return;
            }
        }

        CurrentRun().blnVariantsFromLayout = !logic;
        // The design no longer comes from the database: a save makes a new project or version.
        blnProjectFromDB = false;
        EmptyShownDesign();
        const bool loaded =
            LoadDesignFromPads(m_design.vmParts, m_design.vmHeader, m_design.vmVariants, DesignPropertyList,
                               LoadedFromPads, strApp, LoadedDesignFile, VariantTableParts, &prg);
        LastLoadSource = !loaded ? QString() : logic ? kLoadSourceLogic : kLoadSourceLayout;
        if (!logic) {
            layoutApp.reset();
            VariantsCleanLayout(m_design.vmParts);
        } else {
            VariantsFound =
                ReadVarsFrLogicFieldsShowProgress(*logicApp, DesignPropertyList, m_design.vmVariants, &prg);
            logicApp.reset();
            chkConnecToLogicEnabled = true;
            chkCrossprobeToEnabled = true;
        }
        ShowLoadedDesign();
        DGVisible = DGVisible || !m_design.vmParts.isEmpty();
        txbProj = m_design.vmHeader.ProjectName;
        txbRev = m_design.vmHeader.Version;
        emit controlsChanged();
        QString difference;
        if (!m_design.vmVariants.isEmpty() && CompareVariantProperties(m_design.vmVariants, difference))
            Box(difference + QStringLiteral("\nPlease open 'Settings-Variant properties' and operate 'Apply names and "
                                            "visibility'."),
                QStringLiteral("Variant Manager"));
    } catch (const std::exception&) {
        Box(QStringLiteral("Error in module 'CallLoadData' from ") + strApp + QLatin1Char('.'), QStringLiteral("Error:"));
    }
    emit controlsChanged();
}

// What both loads show: the selection, the list, the count, the file box and the grid.
void frmVariantManager::ShowLoadedDesign()
{
    SelectedVariants = m_design.vmVariants;
    lsbAvs.Clear();
    for (const QString& line : FillVariantList(m_design.vmVariants))
        lsbAvs.AddItem(line);
    ShowSelectedVariants();
    txbCompcount = QString::number(m_design.vmParts.size());
    txbOrigFilenm = m_design.vmHeader.FullFileName;
    BuildVariantGrid(m_design.vmVariants, chkShowVariantsOnly);
}

void frmVariantManager::LoadDataFrDB(qint32 lngProjID)
{
    try {
        DbError err;
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        // A version that cannot be read whole ends the load: the design shown stays as it was.
        if (!LoadDesignDataFrDB(lngProjID, parts, variants, &prg, &err) || err.IsSet()) {
            Box(QStringLiteral("Error %1 in loading data from project %2. %3")
                    .arg(err.number)
                    .arg(lngProjID)
                    .arg(err.description));
            emit controlsChanged();
            return;
        }
        lngCurProjID = lngProjID;
        PutSubstituteCodesFirst(parts, GetPrefValue(QStringLiteral("VarSubstAttr")));
        m_design.vmParts = parts;
        m_design.vmVariants = variants;
        ReadDesignHeaderFrDB(lngProjID, m_design.vmHeader);
        VariantsFound = !m_design.vmVariants.isEmpty();
        LastLoadSource = kLoadSourceDatabase;
        ShowLoadedDesign();
        bDataFrDB = true;
    } catch (const std::exception& e) {
        Box(QStringLiteral("Error 0 in loading data from project %1. %2").arg(lngProjID).arg(QString::fromUtf8(e.what())));
    }
    emit controlsChanged();
}

void frmVariantManager::OpenStoredVersion(qint32 id, const QString& project, const QString& revision)
{
    blnProjectFromDB = true;
    LoadDataFrDB(id);
    pID = id;
    txbProj = project;
    txbRev = revision;
    emit controlsChanged();
}

void frmVariantManager::mnuNew_Click()
{
    m_design.Clear();
    GridMatrix.Clear();
    blnProjectFromDB = false;
    LastLoadSource.clear();
    txbProj.clear();
    txbOrigFilenm.clear();
    txbRev.clear();
    txtSelectedAopt.clear();
    txtSelectedPart.clear();
    txbCompcount.clear();
    lsbAvs.Clear();
    ClearVariantGrid();
    emit controlsChanged();
}

void frmVariantManager::mnuReload_Click()
{
    txbBasePtype.clear();
    txbBasedecal.clear();
    CallLoadData(QStringLiteral("Logic"));
}

void frmVariantManager::mnuReloadLayout_Click()
{
    txbBasePtype.clear();
    txbBasedecal.clear();
    CallLoadData(QStringLiteral("Layout"));
}

bool frmVariantManager::IsParttypesColumn(const QString& name)
{
    DbError err;
    const bool found = IsFieldInTable(QStringLiteral("Parttypes"), name, &err);
    return !err.IsSet() && found;
}

void frmVariantManager::EnsureLoginName()
{
    if (UserState::strCurUser.isEmpty())
        UserState::strCurUser = GetWindowsUserName();
}

// ---------------------------------------------------------------- the grid

void frmVariantManager::BuildVariantGrid(const QList<VariantRec>& variants, bool variantPartsOnly)
{
    prg.SetValue(0);
    prg.SetVisible(true);
    GridMatrix = BuildGridMatrix(m_design.vmParts, variants, ChooseGridMode(variantPartsOnly, HideNeverInstall), &prg);
    PaintVariantGrid(GridMatrix, m_design.vmParts, vbG, VariantColumnWidth, &prg);
    prg.SetValue(0);
    prg.SetVisible(false);
}

void frmVariantManager::ClearVariantGrid()
{
    PaintVariantGrid(VariantGridMatrix{}, m_design.vmParts, vbG, VariantColumnWidth, &prg);
}

void frmVariantManager::ShowSelectedVariants()
{
    if (SelectedVariants.isEmpty())
        return;
    QStringList labels;
    for (const VariantRec& v : SelectedVariants)
        labels << VariantLabel(v);
    txtSelectedAopt = labels.join(QStringLiteral(", "));
}

void frmVariantManager::ReadVariantListSelection()
{
    QList<VariantRec> selected;
    for (int i = 0; i < lsbAvs.ListCount(); ++i) {
        if (!lsbAvs.Selected(i))
            continue;
        const QStringList pieces = lsbAvs.List(i).split(QLatin1Char(':'));
        VariantRec v;
        v.Name = pieces.value(0);
        if (pieces.size() == 2)
            v.Rev = pieces.at(1);
        selected.append(v);
    }
    if (!selected.isEmpty())
        SelectedVariants = selected;
}

void frmVariantManager::lsbAvs_Click()
{
    const bool any = lsbAvs.SelCount() > 0;
    if (any)
        ReadVariantListSelection();
    ShowSelectedVariants();
    BuildVariantGrid(SelectedVariants, chkShowVariantsOnly);
    chkConnecToLogicEnabled = any;
    chkCrossprobeToEnabled = any;
    emit controlsChanged();
}

void frmVariantManager::chkShowVariantsOnly_Click()
{
    BuildVariantGrid(SelectedVariants, chkShowVariantsOnly);
    emit controlsChanged();
}

void frmVariantManager::chkHideNE_Click()
{
    if (LoadingControls)
        return;
    HideNeverInstall = chkHideNE;
    SaveRegBool(QStringLiteral("HideNonElectrical"), HideNeverInstall);
    BuildVariantGrid(SelectedVariants, chkShowVariantsOnly);
    emit controlsChanged();
}

// ---------------------------------------------------------------- widths

void frmVariantManager::FitCandidateColumn()
{
    const int width = layout.Ctl(kDG).width;
    if (!SubstAttrIsColumn) {
        layout.dgCol1 = width;
        layout.dgCol2 = 0;
    }
    emit controlsChanged();
}

void frmVariantManager::MoveBoundary(bool left, Qt::KeyboardModifiers modifiers)
{
    const int step = (modifiers == Qt::ShiftModifier) ? 1000 : 250;
    int r = 0;
    if (SubstAttrIsColumn && layout.dgCol2 > 0)
        r = static_cast<int>(RoundHalfEven(static_cast<double>(layout.dgCol1) / layout.dgCol2));
    TwipsRect& grid = layout.Ctl(kVbG);
    TwipsRect& dg = layout.Ctl(kDG);
    if (left ? grid.width - step < 0 : dg.width - step < 0)
        return;
    if (left) {
        grid.width -= step;
        dg.left -= step;
        dg.width += step;
    } else {
        grid.width += step;
        dg.left += step;
        dg.width -= step;
    }
    SavedGridWidth = grid.width;
    SetVariantvBGWidth(grid.width);
    SetCandidateDGWidth(dg.width);
    if (!SubstAttrIsColumn) {
        layout.dgCol1 = dg.width;
    } else {
        int first = r >= 1 ? RoundTwips(dg.width / 2.0 * r - 200) : RoundTwips(dg.width / 2.0 - 200);
        first = qBound(0, first, qMax(0, dg.width - 200));
        layout.dgCol1 = first;
        layout.dgCol2 = qMax(0, dg.width - first - 200);
    }
    layout.Ctl(kAdodc1).left = dg.left;
    layout.Ctl(kAdodc1).width = dg.width;
    SetVbGRatio(grid.width);
    emit controlsChanged();
}

void frmVariantManager::cmdVleft_MouseDown(Qt::KeyboardModifiers modifiers) { MoveBoundary(true, modifiers); }

void frmVariantManager::cmdVRight_MouseDown(Qt::KeyboardModifiers modifiers) { MoveBoundary(false, modifiers); }

void frmVariantManager::cmdSplitLeft_Click()
{
    if (!SubstAttrIsColumn)
        return;
    const int w = layout.Ctl(kDG).width;
    const int c = layout.dgCol1;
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
    const int w = layout.Ctl(kDG).width;
    const int c = layout.dgCol1;
    const int first = c + 100;
    const int second = w - c - 100;
    if (!(first < w - 300 && second > 0))
        return;
    layout.dgCol1 = first;
    layout.dgCol2 = second;
    SetCandsLeftW(first);
    emit controlsChanged();
}

void frmVariantManager::ResetGridWidths()
{
    if (VariantColumnWidth < 30 || VariantColumnWidth > 120)
        VariantColumnWidth = 50;
    SetVariantColumnWidths(VariantColumnWidth);
    SaveRegSetting(QStringLiteral("vBGColW"), QString::number(VariantColumnWidth));
    txbW = QString::number(VariantColumnWidth);
    const int W = layout.W;
    TwipsRect& grid = layout.Ctl(kVbG);
    TwipsRect& dg = layout.Ctl(kDG);
    grid.width = RoundTwips((W - grid.left - 400) * 0.7);
    SetVariantvBGWidth(grid.width);
    SetVbGRatio(grid.width);
    SavedGridWidth = GetVariantvBGWidth();
    dg.width = qMax(200, W - grid.left - grid.width - 500);
    SetCandidateDGWidth(dg.width);
    dg.left = grid.left + grid.width + 150;
    if (SubstAttrIsColumn) {
        layout.dgCol1 = RoundTwips(dg.width / 2.0 - 300);
        layout.dgCol2 = layout.dgCol1;
        SetCandidateDGSplit(static_cast<qint16>(layout.dgCol1));
    } else {
        layout.dgCol1 = dg.width;
    }
    layout.Ctl(kAdodc1).width = dg.width;
    layout.Ctl(kAdodc1).left = dg.left;
    emit controlsChanged();
}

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
    const qint32 width = GetObjDefaultLng(txbW) - 10;
    if (width <= 10)
        return;
    ApplyColumnWidth(width);
}

void frmVariantManager::cmdColWider_Click() { ApplyColumnWidth(GetObjDefaultLng(txbW) + 10); }

void frmVariantManager::SetVariantColumnWidths(qint32 width) { korvane::SetVariantColumnWidths(vbG, width); }

// ---------------------------------------------------------------- the variant list

void frmVariantManager::RefillVariantList()
{
    lsbAvs.Clear();
    for (const QString& line : FillVariantList(m_design.vmVariants))
        lsbAvs.AddItem(line);
}

bool frmVariantManager::AddVariantIfNew(const QString& name, const QString& rev)
{
    for (const VariantRec& v : std::as_const(m_design.vmVariants))
        if (v.Name == name && v.Rev == rev)
            return false;
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    v.Order = static_cast<int>(m_design.vmVariants.size());
    m_design.vmVariants.append(v);
    return true;
}

bool frmVariantManager::AddToSelectedVariantsIfNew(const QString& name, const QString& rev)
{
    for (const VariantRec& v : std::as_const(SelectedVariants))
        if (v.Name == name && v.Rev == rev)
            return false;
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    SelectedVariants.append(v);
    return true;
}

void frmVariantManager::cmdNewVar_Click()
{
    prg.SetVisible(true);
    const auto done = qScopeGuard([this] {
        prg.SetVisible(false);
        emit controlsChanged();
    });
    if (m_design.vmParts.isEmpty()) {
        Box(QStringLiteral("No parts loaded. Please load parts and retry"), QStringLiteral("No parts loaded..."));
        return;
    }
    IInputBox* input = m_services.inputBox ? m_services.inputBox : AppServices().inputBox;
    const QString answer =
        input ? input->InputBox(QStringLiteral("Please give new option name \n(with revision, use format 'name:revision')\n"),
                                QStringLiteral("Type name:"), QString())
              : QString();
    if (answer.isEmpty())
        return;
    const QStringList pieces = answer.split(QLatin1Char(':'));
    // A blank, or an empty name (whose entries the next save to PADS would drop), is refused.
    if (answer.contains(QLatin1Char(' ')) || pieces.first().isEmpty()) {
        Box(QStringLiteral("PADS incompatible variant name. Please retry."), QStringLiteral("Illegal Variant name..."));
        chkConnecToLogicEnabled = false;
        return;
    }
    if (pieces.size() > 2) {
        Box(QStringLiteral("More than one name-variant delimiter ':' found. Please check and retry."),
            QStringLiteral("Delimiter problem..."));
        return;
    }
    const QString name = pieces.first();
    const QString rev = pieces.value(1);
    const VariantTextCheck check = CheckVariantTextsAndNames(QStringList(), QStringList{name, rev});
    if (!check.ok()) {
        ShowVariantTextRefusal(check);
        return;
    }
    if (!AddVariantIfNew(name, rev)) {
        Box(QStringLiteral("Variant name & version exists. Please try another name."), QStringLiteral("Duplicate name..."));
        chkConnecToLogicEnabled = false;
        return;
    }
    AddToSelectedVariantsIfNew(name, rev);
    AddVariantProperties(m_design.vmVariants, name, rev);
    ShowSelectedVariants();
    BuildVariantGrid(m_design.vmVariants, chkShowVariantsOnly);
    RefillVariantList();
    chkConnecToLogicEnabled = true;
}

void frmVariantManager::cmdRemove_Click()
{
    if (txtSelectedAopt.isEmpty()) {
        Box(QStringLiteral("No Variants selected."), QStringLiteral("Nothing selected..."));
        return;
    }
    const QStringList labels = txtSelectedAopt.split(QStringLiteral(", "));
    if (Box(QStringLiteral("Deleting variants: \n") + labels.join(QLatin1Char('\n')) + QStringLiteral("\nClick Ok to delete."),
            QStringLiteral("Deleting variants"), MsgButtons::OKCancel) != MsgAnswer::OK)
        return;
    for (const QString& label : labels) {
        const QStringList pieces = label.split(QLatin1Char(':'));
        const QString name = pieces.first();
        const QString rev = pieces.size() > 1 ? pieces.at(1) : QString();
        qsizetype found = -1;
        for (qsizetype i = 0; i < m_design.vmVariants.size() && found < 0; ++i)
            if (m_design.vmVariants.at(i).Name == name && m_design.vmVariants.at(i).Rev == rev)
                found = i;
        if (found < 0)
            continue;
        RemoveVariantFromParts(m_design.vmParts, m_design.vmVariants.at(found), VariantAttrName);
        RemoveVarPropAt(found, m_design.vmVariants);
    }
    SelectedVariants.clear();
    txtSelectedAopt.clear();
    RefillVariantList();
    BuildVariantGrid(m_design.vmVariants, chkShowVariantsOnly);
    emit controlsChanged();
}

void frmVariantManager::RemoveSelectedVariantFromParts()
{
    RemoveVariantFromParts(m_design.vmParts, VariantToRemove, VariantAttrName);
}

void frmVariantManager::mnuVariantProperties_Click()
{
    SelectedVariants.clear();
    SelectedCells.clear();
    SelectedVariantLabels.clear();
    SelectedRefDes.clear();
    txtSelectedAopt.clear();
    BuildVariantGrid(SelectedVariants, false);
    emit controlsChanged();
    Form* form = LoadWindow(QStringLiteral("frmVariantProperties"));
    if (!form)
        return;
    form->frmCaller = this;
    form->Show();
}

// ---------------------------------------------------------------- the table exchange with workbooks

void frmVariantManager::cmdToExcel_Click()
{
    if (m_design.vmParts.isEmpty()) {
        Box(QStringLiteral("No parts?"), QStringLiteral("No parts loaded..."));
        return;
    }
    if (m_design.vmVariants.isEmpty()) {
        Box(QStringLiteral("No Variant definitions."), QStringLiteral("Nothing to export"));
        return;
    }
    const QList<QStringList> table = BuildVariantTable(m_design.vmParts, m_design.vmVariants, VariantTableNIText());
    ArrayToExcelSheet(table, m_design.vmParts.size());
}

void frmVariantManager::cmdFrExcel_Click()
{
    if (m_design.vmParts.isEmpty()) {
        Box(QStringLiteral("No parts?"), QStringLiteral("No parts loaded..."));
        return;
    }
    IFileDialogs* dialogs = m_services.fileDialogs ? m_services.fileDialogs : AppServices().fileDialogs;
    if (!dialogs)
        return;
    const std::optional<QString> chosen = dialogs->OpenFileName(
        QString(), QStringLiteral("Variant table"), {FileFilter{QStringLiteral("Workbooks (*.xlsx)"), QStringLiteral("*.xlsx")}},
        false);
    const QString file = chosen ? SplitFileDlgResult(*chosen).value(0).trimmed() : QString();
    if (file.isEmpty())
        return;
    workbook::Workbook book;
    QString error;
    if (!book.open(file, error)) {
        Box(error);
        return;
    }
    CurrentRun().strExcelSourceWorkbook = file;
    const int lastRow = GetExcelLastRow(&book);
    const QList<QStringList> table = ReadSheetTableToArray(1, lastRow, &book, &prg);
    if (table.isEmpty())
        return;
    if (table.size() == 1) { // the reader's message instead of a table
        Box(table.first().value(0));
        return;
    }
    QStringList legal, illegal;
    for (qsizetype c = 1; c < table.size(); ++c) {
        const QString label = table.at(c).value(0);
        (IsLegalVariantLabel(label) ? legal : illegal).append(label);
    }
    if (!illegal.isEmpty() &&
        Box(QStringLiteral("Press OK to skip following variants due to an illegal variant name: \n") + illegal.join(QLatin1Char('\n')),
            QStringLiteral("Import check:"), MsgButtons::OKCancel) != MsgAnswer::OK)
        return;
    QStringList sorted = legal;
    sorted.sort();
    QStringList duplicates;
    for (qsizetype i = 1; i < sorted.size(); ++i)
        if (sorted.at(i) == sorted.at(i - 1) && !duplicates.contains(sorted.at(i)))
            duplicates.append(sorted.at(i));
    if (!duplicates.isEmpty()) {
        Box(QStringLiteral("Found Duplicate Variant names.\n") + duplicates.join(QLatin1Char('\n')) +
                QStringLiteral("\nPlease check and retry"),
            QStringLiteral("Duplicate Variant names..."));
        return;
    }
    // A cell with a separator would split the variant attribute: stop before anything changes.
    QStringList badCells;
    for (qsizetype c = 1; c < table.size(); ++c) {
        if (!legal.contains(table.at(c).value(0)))
            continue;
        for (qsizetype r = 1; r < table.at(c).size(); ++r) {
            const QString text = table.at(c).at(r);
            if (text.contains(QLatin1Char(':')) || text.contains(QLatin1Char(';')))
                badCells.append(table.at(0).value(r) + QLatin1Char(' ') + table.at(c).value(0) + QStringLiteral(": ") + text);
        }
    }
    if (!badCells.isEmpty()) {
        const VariantTextCheck check = CheckVariantTexts(badCells);
        ShowVariantTextRefusal(check);
        return;
    }
    if (Box(QStringLiteral("Found following variants:\n") + legal.join(QLatin1Char('\n')) +
                QStringLiteral("\nPlease click Ok to Update current data or Cancel."),
            QStringLiteral("Variants:"), MsgButtons::OKCancel) != MsgAnswer::OK)
        return;
    QList<VariantPropertyRec> settings;
    const bool read = CollectVarPropertieslist(settings);
    AddVariantsIfNew(m_design.vmVariants, legal, settings, read);
    const QString niText = VariantTableNIText();
    const QString substAttr = GetPrefValue(QStringLiteral("VarSubstAttr"));
    QHash<QString, qsizetype> rowOf; // each designator of the sheet with its first row
    for (qsizetype r = table.at(0).size() - 1; r >= 1; --r)
        rowOf.insert(table.at(0).at(r), r);
    for (DesignPartRec& part : m_design.vmParts) {
        const qsizetype row = rowOf.value(part.RefDes, -1);
        if (row > 0)
            UpdateMG_PartVar(part, legal, table, static_cast<int>(row), niText, substAttr, VariantAttrName);
    }
    SelectedVariants = m_design.vmVariants;
    ShowSelectedVariants();
    RefillVariantList();
    BuildVariantGrid(m_design.vmVariants, chkShowVariantsOnly);
    emit controlsChanged();
}

// ---------------------------------------------------------------- commands and menus

void frmVariantManager::chkCreatetable_Click()
{
    SetCreateTable(chkCreatetable);
    cmdCreateLogicVariantEnabled = !chkCreatetable;
    emit controlsChanged();
}

void frmVariantManager::chkUpdVisibility_Click() { SetUpdVisibility(chkUpdVisibility); }

void frmVariantManager::chkCrossprobeTo_Click()
{
    if (chkConnecToLogic) {
        chkConnecToLogic = false;
        StopFollowingLogic();
    }
    SaveRegBool(QStringLiteral("VMCrossProbe"), chkCrossprobeTo);
    if (chkCrossprobeTo && !SelectedRefDes.isEmpty())
        CrossProbeToPADS(SelectedRefDes);
    emit controlsChanged();
}

void frmVariantManager::StopFollowingLogic()
{
    FollowLogicSelection = false;
    if (m_logicDoc && m_logicConnection != 0)
        m_logicDoc->DisconnectSelectionChange(m_logicConnection);
    m_logicConnection = 0;
    m_logicDoc.reset();
}

void frmVariantManager::chkConnecToLogic_Click()
{
    StopFollowingLogic();
    FollowLogicSelection = chkConnecToLogic;
    if (chkConnecToLogic && IsLogicRunning()) {
        std::shared_ptr<ILogicApplication> app;
        if (GetLogicApp(app))
            m_logicDoc = app->ActiveDocument();
        if (!m_logicDoc) {
            Box(QStringLiteral("Connect to Logic failed"));
        } else {
            m_logicConnection = m_logicDoc->ConnectSelectionChange([this] { LogicSelectionChanged(); });
            // The two boxes exclude each other: the end state is following Logic, no cross-probe.
            if (chkCrossprobeTo) {
                chkCrossprobeTo = false;
                SaveRegBool(QStringLiteral("VMCrossProbe"), false);
            }
        }
    }
    txtSelectedPart.clear();
    emit controlsChanged();
}

void frmVariantManager::LogicSelectionChanged()
{
    if (!FollowLogicSelection || !m_logicDoc)
        return;
    SelectedCells.clear();
    SelectionFromLogic = true;
    QStringList parts;
    for (const auto& component : m_logicDoc->GetObjects(1, QString(), true))
        if (component)
            parts << component->Name();
    const QStringList labels =
        txtSelectedAopt.isEmpty() ? QStringList() : txtSelectedAopt.split(QStringLiteral(", "));
    SelectedCells = BuildSelectedCells(
        labels, parts, GridRowsByRefDes(),
        [this](const QString& l) { return FindGridColOfVariant(l); });
    txtSelectedPart = parts.join(QLatin1Char(','));
    if (txtSelectedPart.isEmpty()) {
        txbBasePtype.clear();
        txbBasedecal.clear();
    }
    if (parts.size() == 1 && ShowBasePartOfRefDes(parts.first()))
        LoadCandidates(optAllParts);
    emit controlsChanged();
}

void frmVariantManager::mnuOpenOriginalFile_Click()
{
    const QString file = m_design.vmHeader.FullFileName;
    if (file.isEmpty())
        return;
    const QString ending = file.right(4).toLower();
    if (ending == QLatin1String(".sch")) {
        std::shared_ptr<ILogicApplication> app;
        if (GetLogicApp(app))
            app->OpenDocument(file);
        else
            Box(QStringLiteral("No Logic Active. Please launch and retry."));
    } else if (ending == QLatin1String(".pcb")) {
        std::shared_ptr<ILayoutApplication> app;
        if (GetLayoutApp(app))
            app->OpenDocument(file);
        else
            Box(QStringLiteral("No Layout Active. Please launch and retry."));
    } else {
        OpenWithDefaultProgramOrSay(m_services.desktop ? m_services.desktop : DesktopService(), file);
    }
}

void frmVariantManager::optMatchingDecal_Click()
{
    if (LoadingControls)
        return;
    optMatchingDecal = true;
    optAllParts = false;
    SetShowCandParts(true);
    if (!txbBasedecal.isEmpty())
        LoadCandidates(false);
    emit controlsChanged();
}

void frmVariantManager::optAllParts_Click()
{
    if (LoadingControls)
        return;
    optAllParts = true;
    optMatchingDecal = false;
    SetShowCandParts(false);
    LoadCandidates(true);
    emit controlsChanged();
}

void frmVariantManager::DG_ColResize(int column, int twips)
{
    if (DG.ColumnHeaders().size() < 2)
        return;
    if (column == 0)
        layout.dgCol1 = twips;
    else
        layout.dgCol2 = twips;
    SaveRegSetting(QStringLiteral("lstCandsLW"), QString::number(layout.dgCol1));
}

void frmVariantManager::PassToProjectWindow()
{
    Form* form = LoadWindow(QStringLiteral("frmProject"));
    auto* project = dynamic_cast<frmProject*>(form);
    if (!project)
        return;
    project->Show();
    project->fraAppVisible = false;
    project->cmdLoadEnabled = false;
    project->lCID = lngCurProjID;
    project->txbProjectName = m_design.vmHeader.ProjectName;
    project->txbProjectRev = m_design.vmHeader.Version;
    project->txbPartCountL = QString::number(m_design.vmParts.size());
    project->txbVariantCountL = QString::number(m_design.vmVariants.size());
    DesignSet& set = MgDesign();
    set.variants = m_design.vmVariants;
    set.parts = m_design.vmParts;
    set.header = m_design.vmHeader;
    project->blnProjectFromDB = blnProjectFromDB;
    project->cmdSaveToDBEnabled = true;
    emit project->changed();
}

void frmVariantManager::mnuProjectManager_Click()
{
    Form* form = LoadWindow(QStringLiteral("frmProjectBrowser"));
    if (!form)
        return;
    form->Show();
    if (auto* browser = dynamic_cast<frmProjectBrowserApi*>(form))
        browser->Refreshlist();
    form->frmCaller = this;
    form->SetFocus();
}

void frmVariantManager::SetCaption(const QString& caption)
{
    strCaption = caption;
    emit controlsChanged();
}

void frmVariantManager::cmdSaveToLogic_Click()
{
    if (!outputCommands)
        return;
    outputCommands->SaveToLogic(*this);
    emit controlsChanged();
}

void frmVariantManager::cmdSaveToLayout_Click()
{
    if (!outputCommands)
        return;
    outputCommands->SaveToLayout(*this);
    emit controlsChanged();
}

void frmVariantManager::cmdCreateLogicVariant_Click()
{
    if (!outputCommands)
        return;
    outputCommands->CreateLogicVariants(*this);
    emit controlsChanged();
}

void frmVariantManager::mnuRestoreVisibility_Click()
{
    if (!outputCommands)
        return;
    outputCommands->RestoreAttrVisibility(*this);
    emit controlsChanged();
}

void frmVariantManager::mnuClose_Click()
{
    Hide();
    if (MainWindowApi* main = MainWindow())
        main->blnSkip = true;
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
    Windows().Unload(this);
}

void frmVariantManager::mnuExit_Click()
{
    if (MainWindowApi* main = MainWindow())
        main->cmdExit_Click();
}

void frmVariantManager::mnuReportWriter_Click()
{
    Form* form = LoadWindow(QStringLiteral("frmReportWriter"));
    if (!form)
        return;
    form->Show();
    form->frmCaller = this;
    Hide();
}

void frmVariantManager::mnuVariantSettings_Click()
{
    Form* form = LoadWindow(QStringLiteral("frmVariantSettings"));
    if (!form)
        return;
    form->frmCaller = this;
    form->Show();
}

void frmVariantManager::mnuGeneralSettings_Click()
{
    auto* settings = dynamic_cast<IGeneralSettingsWindow*>(LoadWindow(QStringLiteral("frmGeneralSettings")));
    if (settings)
        settings->ShowFromVariantManager(this);
}

// ---------------------------------------------------------------- selection and candidates

int frmVariantManager::CurrentCandidateRow() const
{
    for (int i = 0; i < DG.Count(); ++i)
        if (DG.Item(i).Selected)
            return i;
    return -1;
}

void frmVariantManager::ReadGridSelection()
{
    SelectedCells.clear();
    SelectedVariantLabels.clear();
    SelectedRefDes.clear();
    QString lastText;
    QSet<QString> labelsSeen;
    QSet<QString> refDesSeen;
    for (int r = 0; r < vbG.Rows(); ++r) {
        for (int c = 1; c < vbG.Columns(); ++c) {
            if (!vbG.CellSelected(r, c))
                continue;
            const QString label = vbG.ColumnHeader(c);
            SelectedCellRec cell;
            cell.Row = r + 1;
            cell.Col = c + 1;
            cell.RefDes = vbG.CellText(r, 0);
            SplitVariantLabel(label, cell.VariantName, cell.VariantRev);
            SelectedCells.append(cell);
            if (!labelsSeen.contains(label)) {
                labelsSeen.insert(label);
                SelectedVariantLabels.append(label);
            }
            if (!refDesSeen.contains(cell.RefDes)) {
                refDesSeen.insert(cell.RefDes);
                SelectedRefDes.append(cell.RefDes);
            }
            lastText = vbG.CellText(r, c);
        }
    }
    txtSelectedAopt = SelectedVariantLabels.join(QStringLiteral(", "));
    txtSelectedPart = SelectedRefDes.join(QStringLiteral(", "));
    if (chkCrossprobeTo && !SelectedRefDes.isEmpty())
        CrossProbeToPADS(SelectedRefDes);
    if (!SelectedCells.isEmpty()) {
        const QString first = SelectedCells.first().RefDes;
        auto it = std::find_if(m_design.vmParts.cbegin(), m_design.vmParts.cend(),
                               [&](const DesignPartRec& p) { return p.RefDes == first; });
        if (it != m_design.vmParts.cend()) {
            txbBasePtype = BasePtype = it->Parttype;
            txbBasedecal = BaseDecal = it->Decal;
            if (OpenInEditorOn) {
                // The last selected cell's substitute, else the reference part's own type.
                const QString open = (!lastText.isEmpty() && lastText != QLatin1String("NI") && lastText != BasePtype)
                                         ? lastText
                                         : BasePtype;
                Form* form = LoadWindow(QStringLiteral("frmPartEditor"));
                if (const std::unique_ptr<IPartEditorForVariants> editor = PartEditorOf(form)) {
                    editor->ShowAttrs(open, false, QString());
                    form->frmCaller = this;
                    form->Show();
                    editor->SelectItem(QStringLiteral("Parttype"));
                }
            }
        }
        if (BaseDecal != CandidatesDecal) {
            LoadCandidates(optAllParts);
            CandidatesDecal = BaseDecal;
        }
    }
    emit controlsChanged();
}

void frmVariantManager::vbG_SelChange()
{
    SelectionFromLogic = false;
    ReadGridSelection();
}

void frmVariantManager::vbG_MouseDown()
{
    SelectionFromLogic = false;
    chkConnecToLogic = false;
    chkConnecToLogic_Click();
    ReadGridSelection();
}

int frmVariantManager::FindGridRowOfRefDes(const QString& refDes) const
{
    const qsizetype i = GridMatrix.GridRowRefDes.indexOf(refDes);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

std::function<int(const QString&)> frmVariantManager::GridRowsByRefDes() const
{
    // FindGridRowOfRefDes for a whole selection: each designator's first row, found once.
    auto rows = std::make_shared<QHash<QString, int>>();
    for (qsizetype i = GridMatrix.GridRowRefDes.size() - 1; i >= 0; --i)
        rows->insert(GridMatrix.GridRowRefDes.at(i), static_cast<int>(i) + 1);
    return [rows](const QString& refDes) { return rows->value(refDes, 0); };
}

int frmVariantManager::FindGridColOfVariant(const QString& label) const
{
    QString name, rev;
    const QStringList pieces = label.split(QLatin1Char(':'));
    name = pieces.value(0);
    rev = pieces.value(1);
    for (qsizetype i = 0; i < SelectedVariants.size(); ++i)
        if (SelectedVariants.at(i).Name == name && SelectedVariants.at(i).Rev == rev)
            return static_cast<int>(i) + 2;
    return 0;
}

bool frmVariantManager::ShowBasePartOfRefDes(const QString& refDes)
{
    if (m_design.vmParts.isEmpty())
        return false;
    for (const DesignPartRec& p : std::as_const(m_design.vmParts)) {
        if (p.RefDes == refDes) {
            txbBasePtype = BasePtype = p.Parttype;
            txbBasedecal = BaseDecal = p.Decal;
            return true;
        }
    }
    txbBasePtype.clear();
    txbBasedecal.clear();
    BasePtype.clear();
    BaseDecal.clear();
    return false;
}

void frmVariantManager::LoadCandidates(bool allParts)
{
    QList<CandidateRow> rows;
    bool twoColumns = false;
    if (!LoadCandidateRows(allParts, BasePtype, BaseDecal, SubstAttrIsColumn ? SubstAttrName : QString(), rows,
                           &twoColumns))
        return;
    QList<ListViewColumn> columns{{QStringLiteral("Parttype"), 1440}};
    if (twoColumns)
        columns.append({SubstAttrName, 1440});
    DG.Clear();
    DG.SetColumns(columns);
    for (const CandidateRow& row : rows) {
        const int i = DG.Add(row.Parttype);
        if (twoColumns)
            DG.SetSubItem(i, 1, row.SubstValue);
    }
    SizeCandidateColumns(layout.Ctl(kDG).width, GetCandsLeftW());
}

void frmVariantManager::SizeCandidateColumns(int width, int firstWidth)
{
    if (DG.ColumnHeaders().size() < 2) {
        layout.dgCol1 = width;
        DG.SetColumnWidth(0, width);
    } else {
        if (width - firstWidth > 0) {
            layout.dgCol1 = firstWidth - 250;
            layout.dgCol2 = width - firstWidth - 250;
        } else {
            layout.dgCol1 = layout.dgCol2 = width / 2 - 250;
        }
        DG.SetColumnWidth(0, layout.dgCol1);
        DG.SetColumnWidth(1, layout.dgCol2);
    }
    emit controlsChanged();
}

void frmVariantManager::fraCands_Click() { Box(QStringLiteral("Candidates")); }

// ---------------------------------------------------------------- editing

bool frmVariantManager::GridCell(const SelectedCellRec& cell, int& row, int& column) const
{
    row = cell.Row - 1;
    column = cell.Col - 1;
    return cell.Row > 0 && cell.Col > 0 && row < vbG.Rows() && column < vbG.Columns();
}

void frmVariantManager::cmdNotInstalled_Click()
{
    if (txtSelectedPart.isEmpty() || txtSelectedAopt.isEmpty())
        return;
    if (chkConnecToLogic) {
        const QStringList labels = SplitListText(txtSelectedAopt);
        if (labels.isEmpty()) {
            Box(QStringLiteral("No selected variants. Please select one or more and retry"),
                QStringLiteral("No variants selected..."));
            return;
        }
        const QStringList refDeses = SplitListText(txtSelectedPart);
        if (refDeses.isEmpty()) {
            Box(QStringLiteral("No selected parts in Logic. Please select one or more and retry"),
                QStringLiteral("No parts selected..."));
            return;
        }
        SelectedCells = BuildSelectedCells(
            labels, refDeses, GridRowsByRefDes(),
            [this](const QString& l) { return FindGridColOfVariant(l); });
    }
    if (SelectedCells.isEmpty()) {
        Box(QStringLiteral("No selection?"));
        return;
    }
    SetCellAopts(m_design.vmParts, SelectedCells, false, QString(), {}, VariantAttrName);
    MarkCellsNotInstalled(QStringLiteral("NI"));
    emit controlsChanged();
}

void frmVariantManager::cmdCandSubst_Click()
{
    // The part type of the current row, whichever column was clicked.
    const int row = CurrentCandidateRow();
    SetSubstituteForSelection(row < 0 ? QString() : DG.Item(row).Text);
}

void frmVariantManager::cmdCandSubstFrBr_Click()
{
    Form* browser = Windows().Find(QStringLiteral("frmPartFinder"));
    if (!browser || !browser->Visible()) {
        Box(QStringLiteral("Part Browser not active."), QStringLiteral("No PartBrowser?"));
        return;
    }
    const std::unique_ptr<IPartBrowserPartType> partType = PartBrowserPartTypeOf(browser);
    const QString substitute = partType ? partType->txbPtyp() : QString();
    if (substitute.isEmpty()) {
        Box(QStringLiteral("No part selected in Browser. Please select one and retry."), QStringLiteral("No selection"));
        return;
    }
    SetSubstituteForSelection(substitute);
}

void frmVariantManager::SetSubstituteForSelection(const QString& substitute)
{
    if (substitute.isEmpty())
        return;
    if (txtSelectedPart.isEmpty()) {
        Box(QStringLiteral("No parts selected. Please select and retry."), QStringLiteral("No parts selected?"));
        return;
    }
    if (txtSelectedAopt.isEmpty()) {
        Box(QStringLiteral("No variants selected. Please select and retry."), QStringLiteral("No variant selected?"));
        return;
    }
    VariantAttrName = GetPrefValue(QStringLiteral("AVAttrName"));
    QString decals;
    if (!PtypeExists(substitute)) {
        if (Box(QStringLiteral("Selected part has no decal, set anyway?"), QStringLiteral("Decal conflict..."),
                MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
    } else if (!SelectionFromLogic) {
        if (txbBasedecal.isEmpty()) {
            Box(QStringLiteral("No decal for current part?"), QStringLiteral("No decal?"));
            return;
        }
        GetPtypeFieldValue(substitute, QStringLiteral("QX_DECAL"), decals);
        const QStringList theirs = decals.split(QLatin1Char(':'));
        const QStringList ours = txbBasedecal.split(QLatin1Char(':'));
        const bool match = std::any_of(theirs.cbegin(), theirs.cend(), [&](const QString& d) { return ours.contains(d); });
        if (!match && Box(QStringLiteral("No decal match detected. Set as a substitute anyway?"),
                          QStringLiteral("No decal match?"), MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
    }
    StringPairRec pair;
    pair.Name = GetPrefValue(QStringLiteral("VarSubstAttr"));
    pair.Content = GetPtypeOrAttrValue(substitute, pair.Name);
    if (SelectionFromLogic)
        SelectedCells = BuildSelectedCells(
            SplitListText(txtSelectedAopt), SplitListText(txtSelectedPart),
            GridRowsByRefDes(),
            [this](const QString& l) { return FindGridColOfVariant(l); });
    if (SelectedCells.isEmpty()) {
        Box(QStringLiteral("No selection?"));
        return;
    }
    SetCellAopts(m_design.vmParts, SelectedCells, true, substitute, {pair}, VariantAttrName);
    ShowSubstituteCells(SelectedCells, substitute);
    emit controlsChanged();
}

void frmVariantManager::ShowSubstituteCells(const QList<SelectedCellRec>& cells, const QString& substitute)
{
    if (vbG.Columns() == 0)
        return;
    const bool inLibrary = PtypeExists(substitute);
    // The library is read once per part type and the decal test made once per decal list.
    struct LibraryDecals {
        bool read = false;   // the part type's QX_DECAL was read
        bool exists = false; // asked only when it was not
        QString decals;
    };
    QHash<QString, LibraryDecals> libraryDecals;
    QHash<QString, bool> decalsMatch;
    const QHash<QString, qsizetype> first = FirstPartIdxByRefDes(m_design.vmParts);
    for (const SelectedCellRec& cell : cells) {
        QString decals;
        if (const auto found = first.constFind(cell.RefDes); found != first.cend()) {
            const DesignPartRec& p = m_design.vmParts.at(*found);
            auto known = libraryDecals.find(p.Parttype);
            if (known == libraryDecals.end()) {
                LibraryDecals entry;
                entry.read = GetPtypeFieldValue(p.Parttype, QStringLiteral("QX_DECAL"), entry.decals);
                entry.exists = !entry.read && PtypeExists(p.Parttype);
                known = libraryDecals.insert(p.Parttype, entry);
            }
            decals = known->read || known->exists ? known->decals : p.Decal;
        }
        int row = 0;
        int column = 0;
        if (!GridCell(cell, row, column))
            continue;
        vbG.SetCellText(row, column, substitute);
        // A substitute the library lacks shows as the legend says: "Not in Lib".
        qint64 color = kColorNotInLib;
        if (inLibrary) {
            auto match = decalsMatch.find(decals);
            if (match == decalsMatch.end())
                match = decalsMatch.insert(decals, SubstDecalMatches(substitute, decals));
            color = *match ? kColorSubstituted : kColorDecalMismatch;
        }
        vbG.SetCellBackColor(row, column, color);
    }
}

void frmVariantManager::MarkCellsNotInstalled(const QString& text)
{
    for (const SelectedCellRec& cell : std::as_const(SelectedCells)) {
        int row = 0;
        int column = 0;
        if (!GridCell(cell, row, column))
            continue;
        vbG.SetCellText(row, column, text);
        vbG.SetCellBackColor(row, column, kColorNotInstalled);
    }
}

void frmVariantManager::ClearGridCells(const QList<SelectedCellRec>& cells)
{
    for (const SelectedCellRec& cell : cells) {
        int row = 0;
        int column = 0;
        if (!GridCell(cell, row, column))
            continue;
        vbG.SetCellText(row, column, QString());
        vbG.SetCellBackColor(row, column, GridModel::kNoColor);
    }
}

void frmVariantManager::cmdRemoveFromAssembly_Click()
{
    if (txtSelectedPart.isEmpty() || txtSelectedAopt.isEmpty() || SelectedCells.isEmpty())
        return;
    RemoveAoptsOfCells(m_design.vmParts, SelectedCells, VariantAttrName);
    ClearGridCells(SelectedCells);
    emit controlsChanged();
}

void frmVariantManager::RunSubstCheck(bool fix)
{
    if (GetObjDefaultLng(txbCompcount) <= 0) {
        Box(QStringLiteral("No components loaded."));
        return;
    }
    const QString substAttr = GetPrefValue(QStringLiteral("VarSubstAttr"));
    const QString variantAttr = GetPrefValue(QStringLiteral("AVAttrName"));
    qint32 differences = 0;
    QStringList lines;
    bool found = false;
    const QString designFile = m_design.vmHeader.FullFileName;
    for (DesignPartRec& part : m_design.vmParts) {
        if (part.VariantCount <= 0)
            continue;
        const bool hasSubstitute = std::any_of(part.Variants.cbegin(), part.Variants.cend(), [fix](const PartVariantEntry& e) {
            return fix ? e.HasSubstitute : !e.Substitute.isEmpty();
        });
        if (!hasSubstitute)
            continue;
        QString text = GetAttributeFromMGPart(part, variantAttr).Value;
        if (text.isEmpty()) {
            // A version loaded from the back end brings back the entries only: their text, as a save
            // to Logic writes it, is what the checks read, and the fix rewrites the attribute.
            text = BuildVariantAttrValue(part.Variants.mid(0, qMin(part.VariantCount, part.Variants.size()))).Text;
            if (fix && !text.isEmpty() && !variantAttr.isEmpty())
                RewriteVariantAttribute(part, variantAttr);
        }
        const bool differs = fix ? CheckItemLocalFix(part, text, substAttr, variantAttr, part.RefDes, differences,
                                                     designFile, lines)
                                 : CheckItemLocal(text, substAttr, part.RefDes, differences, designFile, lines);
        found = found || differs;
    }
    if (!found) {
        Box(QStringLiteral("No differences found."));
        return;
    }
    // Without the report its own box was the message.
    if (!SubstCheckToExcel(lines))
        return;
    if (fix)
        Box(QStringLiteral("Loaded data fixed. Please save to Logic."));
    else
        Box(QStringLiteral("Substitute attribute check completed,\r\n%1 differences found. See the Excel report.")
                .arg(differences),
            QStringLiteral("Check completed"));
}

void frmVariantManager::cmdClose_Click()
{
    if (CurrentRun().blnCmdLineRun) {
        UnloadAllForms();
        return;
    }
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
        Hide();
    }
}

} // namespace korvane
