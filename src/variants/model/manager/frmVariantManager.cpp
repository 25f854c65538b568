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
#include "common/StringArrays.h"
#include "common/VariantTexts.h"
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

#include <QScopeGuard>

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
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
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
    ForgetPartSelection();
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
    // Nothing selected in the design shown before stays named beside this one.
    txtSelectedAopt.clear();
    SelectedVariantLabels.clear();
    ForgetPartSelection();
    SelectedVariants = m_design.vmVariants;
    lsbAvs.Clear();
    for (const QString& line : FillVariantList(m_design.vmVariants))
        lsbAvs.AddItem(line);
    ShowSelectedVariants();
    txbCompcount = QString::number(m_design.vmParts.size());
    txbOrigFilenm = m_design.vmHeader.FullFileName;
    BuildVariantGrid(m_design.vmVariants, chkShowVariantsOnly);
}

bool frmVariantManager::LoadDataFrDB(qint32 lngProjID)
{
    bool loaded = false;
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
            return false;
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
        loaded = true;
    } catch (const std::exception& e) {
        Box(QStringLiteral("Error 0 in loading data from project %1. %2").arg(lngProjID).arg(QString::fromUtf8(e.what())));
    }
    emit controlsChanged();
    return loaded;
}

void frmVariantManager::OpenStoredVersion(qint32 id, const QString& project, const QString& revision)
{
    // A version that cannot be read leaves the design shown, and with it the name, revision and
    // stored flag that belong to it: the window never names one version over another's parts.
    if (!LoadDataFrDB(id))
        return;
    blnProjectFromDB = true;
    pID = id;
    txbProj = project;
    txbRev = revision;
    emit controlsChanged();
}

void frmVariantManager::mnuNew_Click()
{
    EmptyShownDesign();
    blnProjectFromDB = false;
    LastLoadSource.clear();
    txbCompcount.clear();
    lsbAvs.Clear();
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

} // namespace korvane
