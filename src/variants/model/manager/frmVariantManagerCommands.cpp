/*
 * Runs the Variant Manager's commands that reach outside its grid: exchanging the variant table
 * with workbooks, following or cross-probing PADS, storing the design through the project window,
 * and opening other windows. The handlers work on the one loaded design `m_design`, and those that
 * change what is shown end with `controlsChanged` so the view redraws. Saving takes two steps:
 * `HandToProjectWindow` passes the design over and keeps a print of it, and `DesignSaved` later
 * makes that print the stored state that `UnsavedEdits` compares against. Following the Logic
 * selection depends on `m_logicDoc`, `m_logicConnection` and `FollowLogicSelection`, which
 * `StopFollowingLogic` resets together.
 */
#include "variants/model/manager/frmVariantManager.h"

// The Variant Manager's table exchange with workbooks, its check boxes, menus and the output
// commands.

#include "common/MainWindowApi.h"
#include "common/UnsavedEdits.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "common/DesktopService.h"
#include "common/VariantTexts.h"
#include "pads/DesignOperations.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"
#include "projects/DesignSet.h"
#include "projects/frmProject.h"
#include "variants/model/GeneralSettingsWindow.h"
#include "variants/model/manager/VariantManagerPeers.h"
#include "variants/model/basVariantsFrPads.h"
#include "variants/model/basCellEdits.h"
#include "variants/model/basVariantTable.h"
#include "common/ExcelSheets.h"
#include "common/FileDialogs.h"
#include "common/workbook/Workbook.h"

#include <QHash>

namespace korvane {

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

// The table is held column first: `table.at(c).at(r)`, with the designators in column 0 and the
// variant names in row 0. So `table.at(2).at(0)` names the second variant and `table.at(2).at(5)`
// is its cell for the designator in `table.at(0).at(5)`. Each check that can refuse or cancel the
// import runs before the design is touched; keep new checks above `AddVariantsIfNew`, as nothing
// here rolls a partial import back.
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
    // A cancelled dialog and an empty result both end up as an empty name, so one test covers
    // them.
    const QString file = chosen ? SplitFileDlgResult(*chosen).value(0).trimmed() : QString();
    if (file.isEmpty())
        return;
    workbook::Workbook book;
    QString error;
    if (!book.open(file, error)) {
        Box(error);
        return;
    }
    // Set as soon as the workbook opens, so it keeps this file even when a later check ends the
    // import.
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
    // Starts at 1 because column 0 holds the designators, not a variant.
    for (qsizetype c = 1; c < table.size(); ++c) {
        const QString label = table.at(c).value(0);
        (IsLegalVariantLabel(label) ? legal : illegal).append(label);
    }
    // The question appears only when there are illegal names. OK carries on with `legal` alone, so
    // the skipped columns take no part in the checks and updates below.
    if (!illegal.isEmpty() &&
        Box(QStringLiteral("Press OK to skip following variants due to an illegal variant name: \n") + illegal.join(QLatin1Char('\n')),
            QStringLiteral("Import check:"), MsgButtons::OKCancel) != MsgAnswer::OK)
        return;
    // Sorting a copy puts equal names side by side, so comparing neighbours finds them, while
    // `legal` keeps the order of the sheet. For A, B, A the copy is A, A, B and A is reported; a
    // name used three times is still listed once.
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
        // A column skipped for its name is not imported, so a separator in its cells must not stop
        // the import.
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
    // The last way out: up to here the design is unchanged, and after OK the variants and part
    // entries are written.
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
    // Runs from the last row up because `insert` replaces an earlier value. With R5 in rows 2 and
    // 7, row 7 goes in first and row 2 then overwrites it. Row 0 is left out as it holds the
    // heading.
    for (qsizetype r = table.at(0).size() - 1; r >= 1; --r)
        rowOf.insert(table.at(0).at(r), r);
    for (DesignPartRec& part : m_design.vmParts) {
        // A part whose designator is not in the sheet gets -1 and keeps its entries as they are.
        const qsizetype row = rowOf.value(part.RefDes, -1);
        if (row > 0)
            UpdateMG_PartVar(part, legal, table, static_cast<int>(row), niText, substAttr, VariantAttrName);
    }
    // After an import the selection is every variant of the design, including those the sheet did
    // not name. It is set before `ShowSelectedVariants` and the grid are refreshed, so that they
    // show the new state.
    SelectedVariants = m_design.vmVariants;
    ShowSelectedVariants();
    RefillVariantList();
    BuildVariantGrid(m_design.vmVariants, chkShowVariantsOnly);
    emit controlsChanged();
}

// ---------------------------------------------------------------- commands and menus

void frmVariantManager::chkCreatetable_Click()
{
    // Creating the table and creating Logic variants exclude each other: ticking this box disables
    // the other command, clearing it enables it again.
    SetCreateTable(chkCreatetable);
    cmdCreateLogicVariantEnabled = !chkCreatetable;
    emit controlsChanged();
}

void frmVariantManager::chkUpdVisibility_Click() { SetUpdVisibility(chkUpdVisibility); }

// Following Logic ends on a click here whichever way the box went, before any cross-probe is sent.
// Otherwise a selection made in PADS by the probe could come back through `LogicSelectionChanged`.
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

// Can be called when nothing is followed: a connection of 0 means none. The disconnect needs the
// document, so it has to come before `m_logicDoc` is released.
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
    // Drops an earlier connection first, so that ticking the box again never leaves two callbacks
    // registered. When the box was cleared, this is all that is needed.
    StopFollowingLogic();
    FollowLogicSelection = chkConnecToLogic;
    if (chkConnecToLogic && IsLogicRunning()) {
        std::shared_ptr<ILogicApplication> app;
        if (GetLogicApp(app))
            m_logicDoc = app->ActiveDocument();
        if (!m_logicDoc) {
            Box(QStringLiteral("Connect to Logic failed"));
        } else {
            // The callback captures this window, so the connection must not outlive it;
            // `StopFollowingLogic` ends it through the number kept here.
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

// Rebuilds the grid selection from the components selected in Logic: their names are paired with
// the selected variant labels, and `BuildSelectedCells` finds rows by designator and columns by
// label.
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
    // Splitting an empty string would give one empty label instead of none, hence the test. "A, B"
    // gives the labels A and B.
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
    // A base part is shown for a single component only. The candidates are then loaded under the
    // option currently chosen, all parts or matching decal.
    if (parts.size() == 1 && ShowBasePartOfRefDes(parts.first()))
        LoadCandidates(optAllParts);
    emit controlsChanged();
}

// The application found for the file decides the way: Logic and Layout files go to the matching
// PADS application, which must be reachable, and any other file goes to the desktop's default
// program.
void frmVariantManager::mnuOpenOriginalFile_Click()
{
    const QString file = m_design.vmHeader.FullFileName;
    if (file.isEmpty())
        return;
    // PADS opens its ASCII designs too (".txt", ".asc"): the file's first line tells whose.
    const std::optional<PadsDesignApp> which = DesignAppOfFile(file);
    if (!which) {
        OpenWithDefaultProgramOrSay(m_services.desktop ? m_services.desktop : DesktopService(), file);
        return;
    }
    PadsStatus opened;
    if (*which == PadsDesignApp::Logic) {
        std::shared_ptr<ILogicApplication> app;
        if (!GetLogicApp(app)) {
            Box(QStringLiteral("No Logic Active. Please launch and retry."));
            return;
        }
        opened = app->OpenDocument(file);
    } else {
        std::shared_ptr<ILayoutApplication> app;
        if (!GetLayoutApp(app)) {
            Box(QStringLiteral("No Layout Active. Please launch and retry."));
            return;
        }
        opened = app->OpenDocument(file);
    }
    // Cancel at PADS's question about the unsaved changes of the design open keeps it open: the
    // user's answer, nothing to add. Any other failure is said, naming the file.
    if (!opened.ok && opened.number != PadsStatus::UnsavedChanges)
        Box(QStringLiteral("Opening file ") + file + QStringLiteral(" failed.") + QStringLiteral("\r\n") +
                opened.description,
            QStringLiteral("Error in opening file..."));
}

void frmVariantManager::optMatchingDecal_Click()
{
    // While the controls are being loaded, a click must not store the preference or load
    // candidates.
    if (LoadingControls)
        return;
    optMatchingDecal = true;
    optAllParts = false;
    SetShowCandParts(true);
    // Without a base decal there is nothing to match, so the candidate list is left as it is until
    // a part is selected.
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
    // Needs no base decal, unlike the matching option, so the list is loaded at once.
    LoadCandidates(true);
    emit controlsChanged();
}

void frmVariantManager::DG_ColResize(int column, int twips)
{
    // With a single column there is no split to remember, so its width must not overwrite the
    // stored one.
    if (DG.ColumnHeaders().size() < 2)
        return;
    if (column == 0)
        layout.dgCol1 = twips;
    else
        layout.dgCol2 = twips;
    // Holds the first column's width whichever column was dragged. Dragging column 0 to 1500
    // stores "1500"; dragging the second one afterwards changes `dgCol2` and writes "1500" again.
    SaveRegSetting(QStringLiteral("lstCandsLW"), QString::number(layout.dgCol1));
}

void frmVariantManager::PassToProjectWindow() { HandToProjectWindow(); }

// Returns null when the window cannot be loaded, is of another type, or declines the design; the
// cast of a null form gives null too, so one test is enough.
frmProject* frmVariantManager::HandToProjectWindow()
{
    Form* form = LoadWindow(QStringLiteral("frmProject"));
    auto* project = dynamic_cast<frmProject*>(form);
    if (!project)
        return nullptr;
    project->Show();
    // This window is the caller: Close brings it back, and a save tells it what was stored. The
    // project window asks first about parts of its own not stored; Cancel there hands nothing over
    // and both windows keep what they hold.
    if (!project->TakeDesignToSave(this, lngCurProjID, m_design.vmHeader, m_design.vmParts, m_design.vmVariants,
                                   blnProjectFromDB))
        return nullptr;
    // Taken only once the design was accepted. `DesignSaved` uses this print rather than a new
    // one, so an edit made between handing over and storing still counts as unsaved.
    m_handedPrint = PrintOfDesign(m_design);
    return project;
}

void frmVariantManager::DesignSaved(qint32 id, const QString& project, const QString& revision)
{
    // The design shown is now stored under the name and revision given in the project window:
    // the boxes show them and the next save proposes that version, not the one read before.
    m_design.vmHeader.ID = id;
    // The header and `lngCurProjID` are what the next `HandToProjectWindow` passes on, so they
    // must change along with the text boxes.
    m_design.vmHeader.ProjectName = project;
    m_design.vmHeader.Version = revision;
    lngCurProjID = id;
    txbProj = project;
    txbRev = revision;
    // What was handed over is stored; a change made since stays a change.
    m_storedPrint = m_handedPrint;
    emit controlsChanged();
}

// An empty result means there is nothing to lose. Otherwise the text names the design by project
// name, then design name, then loaded file, whichever is filled first.
QString frmVariantManager::UnsavedEdits() const
{
    const QStringList changes = DescribeVariantEdits(m_storedPrint, PrintOfDesign(m_design));
    if (changes.isEmpty())
        return {};
    const ProjectHeaderRec& header = m_design.vmHeader;
    const QString design = !header.ProjectName.isEmpty() ? header.ProjectName
                           : !header.DesignName.isEmpty() ? header.DesignName
                                                          : LoadedDesignFile;
    // Both values go into one `arg` call, which replaces the markers in a single pass; with
    // chained calls a "%2" inside a design name would be taken for a marker.
    QString text = QStringLiteral("The Variant Manager holds changes to the variants of \"%1\" that are not stored in "
                                  "the back end: %2.")
                       .arg(design, changes.join(QStringLiteral("; ")));
    // Project "Board" with version "B" adds: Save stores the design as project "Board" version
    // "B". An empty version leaves that part out, and without a project name the whole sentence is
    // dropped.
    if (!header.ProjectName.isEmpty())
        text += QStringLiteral(" Save stores the design as project \"%1\"%2.")
                    .arg(header.ProjectName,
                         header.Version.isEmpty() ? QString() : QStringLiteral(" version \"%1\"").arg(header.Version));
    return text;
}

// False also when the handover did not happen, in which case `SaveToDB` is not called.
bool frmVariantManager::SaveUnsavedEdits()
{
    // The project window's save, with its questions; a save that does not land leaves that window
    // open on the design, where the user can name it and retry.
    frmProject* project = HandToProjectWindow();
    return project && project->SaveToDB();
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
    // The command works on this window through `IVariantManagerHost` and may change the design,
    // caption or progress, so the view is told to redraw once it returns.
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
    // The window unloads: changes not stored are asked about first.
    if (!AskBeforeClosing(this))
        return;
    Hide();
    if (MainWindowApi* main = MainWindow())
        main->blnSkip = true;
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
    // Kept last, after the main window is shown, so that no member is used once the window has
    // been given up for unloading.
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
    // Hidden only after the report window was found and shown, with this window set as its caller;
    // if loading fails, this window stays visible.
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

} // namespace korvane
