/*
 * Runs the variant manager window: it restores the stored size and settings, then fills the window
 * with a design read from a running PADS program or from the database. Both loads write into
 * m_design and meet in ShowLoadedDesign, which rebuilds the variant list, the part count and the
 * grid and marks the design as stored. MayReplaceDesign has to agree before a shown design with
 * unsaved changes is given up. LoadingControls holds back the activation while Form_Load is still
 * setting the controls, and controlsChanged announces new values to whoever displays them.
 */
#include "variants/model/manager/frmVariantManager.h"

#include "common/DebugLog.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/UnsavedEdits.h"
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

// Reads a registry setting as a whole number. Missing, non-numeric or overflowing text gives 0, so
// a caller cannot tell these from a stored 0: " 80 " gives 80, "12.5" gives 0.
qint32 SettingNumber(const QString& key)
{
    bool ok = false;
    const qint32 value = GetRegSetting(key).trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Converts by the same rule as SettingNumber, but from text the caller already has.
qint32 GetObjDefaultLng(const QString& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

frmVariantManager::frmVariantManager(const Services& services, LoadedDesign& design, QObject* parent)
    : Form(QStringLiteral("frmVariantManager"), parent), m_services(services), m_design(design),
      m_storedPrint(PrintOfDesign(design))
{
    // A mode word's CallLoadData follows Show() at once: the activation runs then, not later.
    connect(this, &Form::shown, this, [this] {
        // Form_Load calls Show() with LoadingControls set. A showing signalled then is skipped
        // here, because the layout is not ready yet, and Form_Load activates the window itself at
        // its end.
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
        // Has to be set before Show(), otherwise the shown handler would activate the window
        // before its size and settings are restored.
        LoadingControls = true;
        Show();
        DGVisible = false;
        EnsureLoginName();
        // The size the window had when it was closed, then the grid's width in it: every opening
        // lays the window out from these alone.
        if (GetVariantMgW() > 2000)
            layout.W = GetVariantMgW();
        // Only a stored height above 2000 twips counts; anything less, such as 0, keeps the
        // layout's designed 9105. The width is treated alike, with 11415 as its designed value.
        if (GetVariantMgH() > 2000)
            layout.H = GetVariantMgH();
        // A missing or unreadable width counts as 0 and resets the widths. This comes before the
        // column width and the grid width are read further down.
        if (SettingNumber(QStringLiteral("VariantvBGWidth")) == 0)
            ResetGridWidths();
        HideNeverInstall = GetRegBool(QStringLiteral("HideNonElectrical"));
        chkHideNE = HideNeverInstall;
        const QString colW = GetRegSetting(QStringLiteral("vBGColW"));
        VariantColumnWidth = colW.isEmpty() ? 80 : GetObjDefaultLng(colW);
        SavedGridWidth = GetVbGRatio();
        // Placed only after layout.W is restored, because PlaceBesideGrid limits the grid and
        // sizes the candidate list by the window's width.
        if (SavedGridWidth > 1000)
            layout.PlaceBesideGrid(SavedGridWidth);
        chkCrossprobeTo = GetRegBool(QStringLiteral("VMCrossProbe"));
        txbW = QString::number(VariantColumnWidth);
        SetVariantColumnWidths(VariantColumnWidth);
        optMatchingDecal = GetShowCandParts();
        // The two options exclude each other, so the second is derived and not stored separately.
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
    // Repeated outside the try block because an exception above can jump past the earlier reset,
    // and the flag would then still be set when the activation starts.
    LoadingControls = false;
    // The window became visible in the load: its activation follows.
    Activate();
    emit controlsChanged();
}

void frmVariantManager::Form_Activate() { Activate(); }

// Reached from Form_Load, from the shown signal and from Form_Activate, so it may run many times
// for one window. It reads the preferences afresh on every run, which lets changes made while
// another window was in front take effect.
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
        // The grid keeps the width it was given last; the candidate list takes the rest.
        if (SavedGridWidth > 1000) {
            layout.PlaceBesideGrid(SavedGridWidth);
            // PlaceBesideGrid may have limited the width, so the accepted value is read back. In a
            // window 11415 wide with the grid starting at 2100, the widest grid is 11415 - 250 -
            // 1000 - 150 - 2100 = 7915, and a saved 9000 becomes 7915.
            SavedGridWidth = layout.Ctl(VariantManagerLayout::kVbG).width;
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

void frmVariantManager::Form_Unload()
{
    StopFollowingLogic();
    // A command-line run has no window to go back to: all forms are unloaded, and the return skips
    // showing the caller.
    if (CurrentRun().blnCmdLineRun) {
        UnloadAllForms();
        return;
    }
    // The caller may have been closed in the meantime, so it is checked before it is shown.
    // Clearing the pointer afterwards keeps a second unload from showing it again.
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
    }
}

// Discards the shown design without asking, so callers go through MayReplaceDesign first. The
// variant list, the part count and blnProjectFromDB are not touched here and remain the caller's
// task.
void frmVariantManager::EmptyShownDesign()
{
    m_design.Clear();
    // Comes after the clearing, so that the empty design is what counts as stored.
    MarkDesignStored();
    GridMatrix.Clear();
    txbProj.clear();
    txbOrigFilenm.clear();
    txbRev.clear();
    txtSelectedAopt.clear();
    ForgetPartSelection();
    ClearVariantGrid();
}

// Loads the design open in PADS; any word other than "Logic" takes the Layout path. The steps that
// can end the load early, namely the connection, the choice of session, the component count and
// the question about unsaved changes, all come before EmptyShownDesign, so a return from them
// leaves the shown design as it was.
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
        // With several sessions running, the connection may have gone to the wrong one, so the
        // user sees the connected document's name and can stop here.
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
            // A missing document or component collection gives a count of 0 and ends the load with
            // the same message as an empty schematic.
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

        // Asked only once there is a design with components to load, so the user is not questioned
        // about unsaved changes for a load that could not happen.
        if (!MayReplaceDesign(logic ? QStringLiteral("the design open in PADS Logic")
                                    : QStringLiteral("the design open in PADS Layout")))
            return;
        CurrentRun().blnVariantsFromLayout = !logic;
        // The design no longer comes from the database: a save makes a new project or version.
        blnProjectFromDB = false;
        EmptyShownDesign();
        // Fills m_design in place, unlike LoadDataFrDB, which reads into local lists first. The
        // old design is already gone by now.
        const bool loaded =
            LoadDesignFromPads(m_design.vmParts, m_design.vmHeader, m_design.vmVariants, DesignPropertyList,
                               LoadedFromPads, strApp, LoadedDesignFile, VariantTableParts, &prg);
        // A failed load leaves the source empty, so the source of the design shown before does not
        // linger.
        LastLoadSource = !loaded ? QString() : logic ? kLoadSourceLogic : kLoadSourceLayout;
        if (!logic) {
            layoutApp.reset();
            VariantsCleanLayout(m_design.vmParts);
        } else {
            // The variants are read from the fields of the Logic design through the application
            // object, which is why logicApp is released only after this call, while the Layout
            // path lets go of its object first.
            VariantsFound =
                ReadVarsFrLogicFieldsShowProgress(*logicApp, DesignPropertyList, m_design.vmVariants, &prg);
            logicApp.reset();
            chkConnecToLogicEnabled = true;
            chkCrossprobeToEnabled = true;
        }
        ShowLoadedDesign();
        // Turns the list on once parts are there; a load without parts does not hide a list that
        // is already visible.
        DGVisible = DGVisible || !m_design.vmParts.isEmpty();
        txbProj = m_design.vmHeader.ProjectName;
        txbRev = m_design.vmHeader.Version;
        // Sent before the comparison, so that the new design is announced before a message box can
        // hold up the method.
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
    // A newly loaded design starts with all its variants selected, and the grid below is built for
    // the same list.
    SelectedVariants = m_design.vmVariants;
    lsbAvs.Clear();
    for (const QString& line : FillVariantList(m_design.vmVariants))
        lsbAvs.AddItem(line);
    ShowSelectedVariants();
    txbCompcount = QString::number(m_design.vmParts.size());
    txbOrigFilenm = m_design.vmHeader.FullFileName;
    BuildVariantGrid(m_design.vmVariants, chkShowVariantsOnly);
    // Loaded from PADS or the back end: what is shown is kept there.
    MarkDesignStored();
}

// Returns true when the caller may go on and replace the design. On a refusal controlsChanged is
// sent, because the caller returns at once without sending it.
bool frmVariantManager::MayReplaceDesign(const QString& incoming)
{
    const bool kept = !AskBeforeReplacing(this, incoming);
    if (kept)
        emit controlsChanged();
    return !kept;
}

// Loads a stored project version and returns true only when it has been put on show. Parts and
// variants go into local lists first and reach m_design after the last early return, so an
// unreadable version or a refusal by the user changes nothing in the shown design.
bool frmVariantManager::LoadDataFrDB(qint32 lngProjID)
{
    bool loaded = false;
    try {
        DbError err;
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        // A version that cannot be read whole ends the load: the design shown stays as it was.
        const auto read = [&] {
            // This function can run twice in one load, so the error and both lists are reset to
            // keep the second read free of leftovers from the first.
            err = DbError();
            parts.clear();
            variants.clear();
            // Both signs are checked: a read that returns true but has set an error is still
            // treated as failed.
            if (LoadDesignDataFrDB(lngProjID, parts, variants, &prg, &err) && !err.IsSet())
                return true;
            Box(QStringLiteral("Error %1 in loading data from project %2. %3")
                    .arg(err.number)
                    .arg(lngProjID)
                    .arg(err.description));
            emit controlsChanged();
            return false;
        };
        if (!read())
            return false;
        // Changes not stored are asked about once the version is there to take their place; a save
        // of them may have stored this very version, which is then read as stored now.
        if (!UnsavedEdits().isEmpty()) {
            ProjectHeaderRec stored;
            ReadDesignHeaderFrDB(lngProjID, stored);
            // Names the version in the question. Without a stored project name the number has to
            // do: id 12 gives "the stored project version 12".
            const QString incoming =
                stored.ProjectName.isEmpty()
                    ? QStringLiteral("the stored project version %1").arg(lngProjID)
                    : QStringLiteral("the stored project \"%1\" version \"%2\"").arg(stored.ProjectName, stored.Version);
            // The order matters: the second read runs only after the user has agreed, when a save
            // made during the question is already in the database.
            if (!MayReplaceDesign(incoming) || !read())
                return false;
        }
        // From here on the window's own state changes; every early return lies above.
        lngCurProjID = lngProjID;
        // Reorders the local parts before they are handed to m_design, so the grid is built from
        // the final order.
        PutSubstituteCodesFirst(parts, GetPrefValue(QStringLiteral("VarSubstAttr")));
        m_design.vmParts = parts;
        m_design.vmVariants = variants;
        ReadDesignHeaderFrDB(lngProjID, m_design.vmHeader);
        VariantsFound = !m_design.vmVariants.isEmpty();
        // Set before ShowLoadedDesign, as are the header and the variants, which that method reads
        // for the file box, the list and the grid.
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
    // LoadDataFrDB does not set this flag, pID or the two text boxes, so code that calls it
    // directly has to look after them. CallLoadData and mnuNew_Click set the flag back to false.
    blnProjectFromDB = true;
    pID = id;
    txbProj = project;
    txbRev = revision;
    emit controlsChanged();
}

void frmVariantManager::mnuNew_Click()
{
    if (!MayReplaceDesign(QStringLiteral("an empty design")))
        return;
    // Only reached with the user's consent. The lines below reset what EmptyShownDesign leaves
    // alone: the origin of the design, the count and the variant list.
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

// Tells whether the name is a column of the Parttypes table. A failed lookup counts as no and
// shows no message, so callers then treat the attribute as not being a column.
bool frmVariantManager::IsParttypesColumn(const QString& name)
{
    DbError err;
    const bool found = IsFieldInTable(QStringLiteral("Parttypes"), name, &err);
    return !err.IsSet() && found;
}

void frmVariantManager::EnsureLoginName()
{
    // The Windows account name is only a fallback: a user name already set in this run is kept.
    if (UserState::strCurUser.isEmpty())
        UserState::strCurUser = GetWindowsUserName();
}

} // namespace korvane
