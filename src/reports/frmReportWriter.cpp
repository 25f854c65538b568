/*
 * Runs the window in which a report source, a report and its variants are chosen and the report is
 * started. Choosing a source empties the run-wide ReportRun(), and a loader refills it from the
 * design store, Logic or Layout. The variant list, the project boxes and the automatic file name
 * are derived from what the loader left there, so a name built before loading has no project or
 * version to use. ChooseReport keeps the current definition in CurReportDef, and cmdRunnew_Click
 * passes definition, source and selections to RunReport. Handlers change the public fields first
 * and then announce them with changed().
 */
#include "reports/frmReportWriter.h"

#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "pads/DesignPartOrder.h"
#include "pads/LayoutObjects.h"
#include "pads/PadsSessionService.h"
#include "pads/PadsSessions.h"
#include "pads/load/DesignLoader.h"
#include "projects/DesignLoad.h"
#include "projects/frmProject.h"
#include "projects/StoredVersionReads.h"
#include "reports/ReportRunState.h"
#include "reports/basReportDefs.h"
#include "variants/model/basVariantsFrPads.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {

namespace {

// Used both as the list's first entry and as the text selections are compared with, so the two
// uses must share one spelling.
const QString kMasterList = QStringLiteral("Master List");

// Opens a window of another module by name; null when this build has none.
Form* OpenByName(const QString& name)
{
    return CanLoadWindow(name) ? LoadWindow(name) : nullptr;
}

} // namespace

frmReportWriter::frmReportWriter(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmReportWriter"), parent), m_services(services)
{
    lstVariants.SetColumns({{QStringLiteral("Master List and/or Variants"), 2400}});
    // Several entries may be selected, as cmdRunnew_Click makes an output of each selected one.
    // The report list allows a single selection because the run takes one report name.
    lstVariants.SetMultiSelect(true);
    lstReports.SetColumns({{QStringLiteral("Report name"), 2400}});
    lstReports.SetMultiSelect(false);
}

IPadsSession& frmReportWriter::Pads() const { return m_services.pads ? *m_services.pads : PadsSessionInForce(); }

// ---- load and activation

void frmReportWriter::Form_Load()
{
    // While this flag is up, the list clicks, the Logic and Layout choices, RefreshReportList and
    // ChooseReport return at once, so that setting up the list starts no work.
    blnLoading = true;
    lstReports.SetColumnWidth(0, 2400);
    blnLoading = false;
}

void frmReportWriter::Form_Activate()
{
    // Rereading the names also drops the current report. After coming back to the window the user
    // picks one again, unless the list holds exactly one.
    RefreshReportList();
    RunState& run = CurrentRun();
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    // With remapping off the attribute names are left as they were; LoadFrLogic tests the flag
    // before it uses them.
    if (run.blnUseRemapping) {
        run.strRemapAttribute = GetPrefValue(QStringLiteral("RemapAttribute"));
        run.strRemapIdxAttribute = GetPrefValue(QStringLiteral("RemapIdxAttribute"));
    }
    // Keeps the option in step with blnProject, so that "Loaded Project" does not stay chosen when
    // no project is in force.
    if (!blnProject)
        optLoadedProject = false;
    emit changed();
}

void frmReportWriter::RefreshReportList()
{
    if (blnLoading)
        return;
    strCurReport.clear();
    lstReports.Clear();
    QStringList names;
    ReadReportNames(names);
    for (const QString& name : names)
        lstReports.Add(name);
    // A single report leaves nothing to choose: it is selected and its definition read as if it
    // had been clicked.
    if (names.size() == 1) {
        strCurReport = names.first();
        lstReports.SetSelected(0, true);
        ChooseReport(strCurReport);
    }
    if (lstVariants.Count() == 1 && lstReports.Count() == 1)
        cmdRunnewEnabled = true;
    // With several entries no selection is carried over; the user has to choose.
    if (lstVariants.Count() > 1)
        ClearListViewSelection(lstVariants);
    if (lstReports.Count() > 1)
        ClearListViewSelection(lstReports);
    emit changed();
}

// ---- the source

void frmReportWriter::ClearSource()
{
    // Every source choice starts from an empty report source, so that no earlier design is
    // reported under the new choice.
    ReportRun() = ReportRunState{};
    // The save folder and output file boxes keep their text here. ChooseReport and the stored
    // project loader renew them from the next source.
    lstVariants.Clear();
    txbProject.clear();
    txbRevision.clear();
    txbParts.clear();
    lblStat.clear();
    cmdRunnewEnabled = false;
}

void frmReportWriter::ShowProjectBrowser()
{
    Form* browser = OpenByName(QStringLiteral("frmProjectBrowser"));
    if (!browser)
        return;
    browser->Show();
    // The list is refreshed through a separate interface. A window that does not implement it
    // gives a null cast and is still shown, just without the refresh.
    if (auto* api = dynamic_cast<frmProjectBrowserApi*>(browser))
        api->Refreshlist();
    browser->frmCaller = this;
}

void frmReportWriter::optLoadedProject_MouseUp()
{
    cmdRunnewEnabled = false;
    lblStat.clear();
    // The view has already switched the option, so false here means that it was just turned off.
    // The project is then no longer in force, but the loaded source stays.
    if (!optLoadedProject) {
        blnProject = false;
        emit changed();
        return;
    }
    optLogic = optLayout = false;
    ClearSource();
    ClearListViewSelection(lstVariants);
    // Raised before the browser opens: SetProjectText then finds the project source already in
    // force and does not empty everything a second time.
    blnProject = true;
    emit changed();
    ShowProjectBrowser();
}

void frmReportWriter::optLogic_Click()
{
    if (blnLoading)
        return;
    optLogic = true;
    optLoadedProject = optLayout = false;
    blnProject = false;
    ClearSource();
    emit changed();
    // Slots connected to changed() may run before this line, so the option is tested again before
    // Logic is contacted.
    if (optLogic)
        LoadFrLogic();
}

// Selects Layout and empties the source without contacting Layout. The board is read by
// LoadFrLayout when the user clicks Reload.
void frmReportWriter::optLayout_Click()
{
    if (blnLoading)
        return;
    optLayout = true;
    optLoadedProject = optLogic = false;
    blnProject = false;
    ClearSource();
    ChooseReport(strCurReport);
    // Must follow ChooseReport. That call ends in CheckcmdRunnewEnable, which enables Run for an
    // empty variant list, and here there is no board to report on yet.
    cmdRunnewEnabled = false;
    emit changed();
}

void frmReportWriter::cmdReload_Click()
{
    // The list has to be emptied before loading, because UpdVarListFrMem appends its entries to
    // whatever is there.
    lstVariants.Clear();
    lblStat.clear();
    cmdRunnewEnabled = false;
    if (optLoadedProject) {
        // The reset also drops the header's ID. Picking the same version again is then treated by
        // UpdVarList as a new one and its parts are read afresh.
        ReportRun() = ReportRunState{};
        blnProject = true;
        emit changed();
        ShowProjectBrowser();
    } else if (optLogic) {
        ReportRun() = ReportRunState{};
        LoadFrLogic();
    } else if (optLayout) {
        ReportRun() = ReportRunState{};
        LoadFrLayout();
    }
    emit changed();
}

void frmReportWriter::txbProject_Change(const QString& text)
{
    txbProject = text;
    // For the other sources the box only shows the design's name, so a change of its text must not
    // start a lookup in the store.
    if (optLoadedProject)
        UpdVarList();
}

// ---- reports and variants

void frmReportWriter::lstReports_ItemClick(int row)
{
    if (blnLoading || !lstReports.IsValidRow(row))
        return;
    lblStat.clear();
    // Remembered so that LoadFrLogic can apply the same report again once a design has been
    // loaded.
    strCurReport = lstReports.Item(row).Text;
    ChooseReport(strCurReport);
}

// Reads the definition, derives folder and file name from the loaded header and checks the Run
// button again. It is also called after a Logic load, since the name depends on the header as much
// as on the report.
void frmReportWriter::ChooseReport(const QString& report)
{
    if (blnLoading || report.isEmpty())
        return;
    CurReportDef = ReadReportDefinition(report);
    const ProjectHeaderRec& header = ReportRun().ReportHeader;
    // With autonaming off, the folder and its box stay as the user left them.
    if (chkAutonaming) {
        strOutFolder = chkDefaultFolder ? GetPrefValue(QStringLiteral("RWDefOut")) : header.DesignPath;
        txbSaveFolder = strOutFolder;
    }
    // An empty full file name means that no design is loaded; the output file box then keeps its
    // text.
    if (!header.FullFileName.isEmpty()) {
        // With no current entry, or no selection recorded yet, the master list's name.
        QString variant = kMasterList;
        // The recorded selection has ":" replaced by "_", so a first entry "Lite:2" names the file
        // with "Lite_2". If the first entry is the master list, its name stands.
        if (!strSelVariants.isEmpty() && strSelVariants.first() != kMasterList)
            variant = strSelVariants.first();
        const QString path = MakeOutputFileName(variant, strOutFolder, header.ProjectName, header.Version, CurReportDef);
        // With autonaming the folder has its own box and only the file name is shown; otherwise
        // the whole path appears. cmdView_Click accepts both forms.
        txtOutputFile = chkAutonaming ? QFileInfo(path).fileName() : path;
    }
    CheckcmdRunnewEnable();
    emit changed();
}

void frmReportWriter::RecordSelectedVariants()
{
    QStringList selected;
    if (GetSelFrListViewColonSubst(lstVariants, selected))
        strSelVariants = selected;
}

void frmReportWriter::lstVariants_ItemClick(int row)
{
    if (blnLoading)
        return;
    lblStat.clear();
    // Without autonaming a click neither records the selection nor changes the file name; it just
    // checks the Run button.
    if (chkAutonaming) {
        strOutFolder = chkDefaultFolder ? GetPrefValue(QStringLiteral("RWDefOut")) : ReportRun().ReportHeader.DesignPath;
        txbSaveFolder = strOutFolder;
        QStringList selected;
        if (GetSelFrListViewColonSubst(lstVariants, selected)) {
            strSelVariants = selected;
            // Needs the click to be on the first row too. If a click on row 2 deselects a variant
            // and leaves the master list alone, this is false, yet ShowAutoName shows the same
            // name through its single-entry case.
            blnMasterOnly = selected.size() == 1 && selected.first() == kMasterList && row == 0;
            ShowAutoName(blnMasterOnly);
        }
    }
    CheckcmdRunnewEnable();
    emit changed();
}

void frmReportWriter::chkAutonaming_Click()
{
    lblStat.clear();
    // Clicks made while autonaming was off were not recorded, so the selection is read again.
    // Switching off leaves the last name in the box for the user to edit.
    if (chkAutonaming) {
        QStringList selected;
        if (GetSelFrListViewColonSubst(lstVariants, selected)) {
            strSelVariants = selected;
            ShowAutoName(blnMasterOnly);
        }
    }
    emit changed();
}

void frmReportWriter::ShowAutoName(bool masterOnly)
{
    if (!chkAutonaming)
        return;
    const ProjectHeaderRec& header = ReportRun().ReportHeader;
    // Master only and one entry show exactly the file name the run writes.
    if (masterOnly || strSelVariants.size() == 1) {
        const QString entry = masterOnly ? kMasterList : strSelVariants.first();
        txtOutputFile =
            QFileInfo(MakeOutputFileName(entry, strOutFolder, header.ProjectName, header.Version, CurReportDef)).fileName();
    } else if (strSelVariants.isEmpty()) {
        txtOutputFile.clear();
    } else {
        const QString ext = ReportOutputExtension(CurReportDef);
        // Several entries give several files, so a pattern is shown instead of a name. Project Amp
        // with version B reads <Amp>_<B>_<Variant name>_<Variant revision> plus the extension.
        txtOutputFile = QStringLiteral("<") + header.ProjectName + QStringLiteral(">_<") + header.Version +
                        QStringLiteral(">_<Variant name>_<Variant revision>") + ext;
    }
    emit changed();
}

// With exactly one variant entry, Run needs a selected report with a name. Any other count enables
// it, zero included, so a caller that leaves the list empty has to switch the button off
// afterwards, as optLayout_Click does.
void frmReportWriter::CheckcmdRunnewEnable()
{
    if (lstVariants.Count() == 1) {
        QStringList selected;
        // The first name is read only after the helper has returned true; the order of the two
        // tests matters.
        cmdRunnewEnabled = GetSelFrListViewPlain(lstReports, selected) && !selected.first().isEmpty();
    } else {
        cmdRunnewEnabled = true;
    }
    emit changed();
}

// ---- output folder and file

void frmReportWriter::chkDefaultFolder_Click()
{
    if (chkDefaultFolder) {
        const QString folder = GetPrefValue(QStringLiteral("RWDefOut"));
        // With no default folder stored, the box keeps the folder it shows.
        if (folder.isEmpty())
            return;
        if (!FolderExists(folder)) {
            MsgBox(QStringLiteral("Folder '") + folder + QStringLiteral("' does not exist. Please check and retry."));
            return;
        }
        txbSaveFolder = folder;
    } else {
        // Goes back to the design's own folder, which is empty while no design is loaded.
        txbSaveFolder = ReportRun().ReportHeader.DesignPath;
    }
    emit changed();
}

void frmReportWriter::cmdSaveDefaultOutF_Click()
{
    const QString folder = txbSaveFolder;
    if (folder.isEmpty())
        return;
    // Checked before storing, because autonaming later takes this preference as the output folder
    // without testing it.
    if (FolderExists(folder))
        SetPrefValue(QStringLiteral("RWDefOut"), folder);
    else
        MsgBox(QStringLiteral("Folder '") + folder + QStringLiteral("' does not exist. Please check and retry."));
}

void frmReportWriter::cmdView_Click()
{
    if (txtOutputFile.isEmpty() || txbSaveFolder.isEmpty())
        return;
    const QString local = ToLocalPath(txtOutputFile);
    // A relative name such as "parts.txt" is looked up in the save folder; an absolute one stands
    // by itself and the folder does not count.
    const QString path = QDir::isAbsolutePath(local) ? local : QDir(ToLocalPath(txbSaveFolder)).filePath(local);
    if (!FileExists(path))
        return;
    if (IDesktopService* desktop = DesktopService())
        OpenWithDefaultProgramOrSay(desktop, QFileInfo(path).absoluteFilePath());
}

void frmReportWriter::cmdExplore_Click()
{
    // The save folder comes with the source (the design's folder) or is typed: without one there is
    // nothing to open, and the user is told how to get one.
    if (txbSaveFolder.isEmpty()) {
        MsgBox(QStringLiteral("There is no save folder to open yet. Choose what to report from under \"Report From\" "
                              "(Loaded Project, Logic or Layout), or type a save folder, then click Explore."),
               MsgButtons::OK, QStringLiteral("No save folder?"));
        return;
    }
    // The save folder itself, with or without its trailing separator.
    const QString folder = ToLocalPath(txbSaveFolder);
    if (!FolderExists(folder)) {
        MsgBox(QStringLiteral("Folder '") + txbSaveFolder + QStringLiteral("' does not exist. Please check and retry."));
        return;
    }
    if (IDesktopService* desktop = DesktopService())
        OpenWithDefaultProgramOrSay(desktop, QDir(folder).absolutePath());
}

// ---- run

void frmReportWriter::cmdRunnew_Click()
{
    ReportRunRequest request;
    request.SaveFolder = txbSaveFolder;
    request.OutputFile = txtOutputFile;
    // The entries go out with their list text, "Lite:2" and not "Lite_2". The substituted form in
    // strSelVariants serves file names.
    for (const ListViewItem& item : lstVariants.Items()) {
        if (item.Selected)
            request.Outputs << item.Text;
    }
    QStringList reports;
    if (GetSelFrListViewPlain(lstReports, reports))
        request.Report = reports.first();
    request.Autonaming = chkAutonaming;
    request.RevisionHistory = chkRevisionHistory;
    request.SortByRefDes = chkRefdesSort;
    // The project ID keeps the last stored version found even after a switch to Logic or Layout;
    // this flag tells the run whether the project source is chosen.
    request.FromStoredProject = optLoadedProject;
    request.ProjectID = lngProjID;
    ReportRunServices services;
    services.Files = files;
    services.Progress = &prgbar;
    // The run reports its progress in words through these callbacks. Each one emits changed()
    // itself, so a new text is announced while RunReport is still working.
    services.ClearStatus = [this] {
        lblStatus.clear();
        emit changed();
    };
    services.ShowStat = [this](const QString& stat) {
        lblStat = stat;
        emit changed();
    };
    RunReport(request, CurReportDef, ReportRun(), services);
    emit changed();
}

// ---- closing and menus

void frmReportWriter::ShowMainFromApp()
{
    // Set before the main window is shown, so that it is already in place when that window reacts
    // to being shown.
    if (MainWindowApi* main = MainWindow())
        main->blnFrApp = true;
    if (Form* mainForm = Windows().Find(QStringLiteral("Main")))
        mainForm->Show();
}

void frmReportWriter::EndProgram()
{
    ExitProgram();
}

void frmReportWriter::Form_QueryUnload()
{
    const bool commandLine = MainWindow() && MainWindow()->blnFrCmdline;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        // Cleared once used: a later pass through the closing steps does not bring the same caller
        // up again.
        frmCaller.clear();
    } else if (!commandLine) {
        // Outside a command-line run a missing caller shows the main window: nothing ends
        // unasked while other windows may hold unsaved work.
        ShowMainFromApp();
    }
    // A command-line run ends the program even when a caller was found and shown above.
    if (commandLine)
        EndProgram();
}

void frmReportWriter::cmdClose_Click()
{
    Form_QueryUnload();
    // The steps above may have unloaded the window or ended the run, so both are tested before
    // hiding.
    if (IsLoaded() && !Windows().RunEnded())
        Hide();
}

// Goes back to the caller like the Close button, but does not end the program in a command-line
// run.
void frmReportWriter::mnuClose_Click()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller.clear();
    } else {
        ShowMainFromApp();
    }
    Hide();
}

// Leaves frmCaller as it is, so a later Close still finds the window this one was opened from.
void frmReportWriter::mnuMain_Click()
{
    if (Form* mainForm = Windows().Find(QStringLiteral("Main")))
        mainForm->Show();
    Hide();
}

// Ends the program directly, without the closing steps that bring back the caller or the main
// window.
void frmReportWriter::mnuExit_Click() { EndProgram(); }

void frmReportWriter::mnuSaveAsProject_Click()
{
    Form* project = OpenByName(QStringLiteral("frmProject"));
    if (!project)
        return;
    project->Show();
    if (auto* window = qobject_cast<frmProject*>(project))
        window->Readmg();
}

void frmReportWriter::mnuReportBuilder_Click()
{
    Form* builder = OpenByName(QStringLiteral("frmReportBuilder"));
    if (!builder)
        return;
    builder->Show();
    // The builder is told who opened it before this window hides.
    builder->frmCaller = this;
    Hide();
}

// ---- the report sources

void frmReportWriter::LoadProjectPartsAndUpdDisp(const QString& project, const QString& revision)
{
    // LoadProjectParts runs UpdVarList, which rewrites this box on its way. The assignment comes
    // last, so the box ends with the number of parts held in memory.
    txbParts = QString::number(LoadProjectParts(project, revision));
    txbSaveFolder = ReportRun().ReportHeader.DesignPath;
    txtOutputFile = ReportRun().ReportHeader.ProjectName;
    emit changed();
}

// Works hand in hand with UpdVarList, which calls it for a version that is not loaded and is
// called back at its end. The header's ID, set before that second call, ends the cycle: the
// version named in the boxes then counts as loaded and just its variants are listed.
int frmReportWriter::LoadProjectParts(const QString& project, const QString& revision)
{
    ReportRunState& source = ReportRun();
    // Emptied before the lookup, so an unknown project or revision leaves no parts and gives the
    // result 0.
    source.ReportParts.clear();
    prgbar.SetVisible(true);
    const qint32 id = GetDesignIDFrNameVer(project, revision);
    if (id != 0) {
        // The version the parts below belong to: UpdVarList tells a hand-over of another one by it.
        source.ReportHeader.ID = id;
        ProjectHeaderRec stored;
        // If the header cannot be read, the ID set above stays and the other header fields keep
        // their former values.
        if (ReadDesignHeaderFrDB(id, stored)) {
            source.ReportHeader.ProjectName = stored.ProjectName;
            source.ReportHeader.Version = revision;
            source.ReportHeader.DesignPath = stored.DesignPath;
            source.ReportHeader.FullFileName = stored.FullFileName;
        }
        QList<DesignPartRec> parts;
        ReadStoredVersionParts(id, true, parts);
        // The store orders designators as text (C10 before C2).
        parts = SortPartsByRefDesStable(parts);
        // The variants are loaded for the sorted list, and the result becomes the shared source
        // only when both steps are done.
        LoadPartsVariantsFrDB(parts, id, &prgbar);
        source.ReportParts = parts;
    }
    prgbar.SetValue(0);
    UpdVarList();
    return int(source.ReportParts.size());
}

QString frmReportWriter::VariantEntryText(const QString& name, const QString& rev) const
{
    // "Lite" with revision "2" gives "Lite:2"; without a revision the name stands alone, with no
    // trailing colon.
    return rev.isEmpty() ? name : name + QStringLiteral(":") + rev;
}

void frmReportWriter::UpdVarList()
{
    lstVariants.Clear();
    txbParts.clear();
    // The status told of a run on the source listed before: it goes with that list.
    lblStat.clear();
    const qint32 id = GetDesignIDFrNameVer(txbProject, txbRevision);
    // The boxes now name a stored version: the parts reported must be that version's, never those
    // of the one named before.
    if (blnProject) {
        ReportRunState& source = ReportRun();
        // With version 12 loaded and the boxes naming 15, the parts of 15 are loaded. That load
        // calls this method again to fill the list, hence the return, without which the entries
        // would appear twice.
        if (id != 0 && id != source.ReportHeader.ID) {
            LoadProjectPartsAndUpdDisp(txbProject, txbRevision);
            return;
        }
        // The boxes name no stored version: the parts go, and the ID with them, so that naming the
        // former version again loads it anew.
        if (id == 0 && source.ReportHeader.ID != 0) {
            source.ReportParts.clear();
            source.ReportHeader.ID = 0;
        }
    }
    // Comes first for each source; lstVariants_ItemClick relies on row 0 being the master list.
    lstVariants.Add(kMasterList);
    if (id != 0) {
        lngProjID = id;
        QList<VariantRec> variants;
        ReadStoredVersionVariants(id, variants);
        for (const VariantRec& v : variants)
            lstVariants.Add(VariantEntryText(v.Name, v.Rev));
        int count = 0;
        if (CountStoredVersionParts(id, count) && count > 0)
            txbParts = QString::number(count);
    }
    emit changed();
}

void frmReportWriter::LoadFrLogic()
{
    ReportRunState& source = ReportRun();
    std::shared_ptr<ILogicApplication> app;
    // A failed connection also empties the shared source, so no earlier design can be reported as
    // if it came from Logic.
    if (!GetLogicApp(app)) {
        source = ReportRunState{};
        MsgBox(QStringLiteral("Could not connect to Logic. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Logic connection?"));
        emit changed();
        return;
    }
    bool fromApp = false;
    QString designFile;
    QList<DesignPartRec> variantTableParts;
    LoadDesignFromPads(source.ReportParts, source.ReportHeader, LoadedVariants, LoadedVariantProps, fromApp,
                       QStringLiteral("Logic"), designFile, variantTableParts, &prgbar);
    // Remapping changes the loaded parts in place, so it has to come after the load and before a
    // report uses them.
    if (CurrentRun().blnUseRemapping) {
        QStringList messages;
        if (!SetRemapPtypes(source.ReportParts, messages) && !messages.isEmpty())
            MsgBox(messages.join(QStringLiteral("\r\n")));
    }
    ReadVarsFrLogicFields(*app, LoadedVariantProps, LoadedVariants, nullptr);
    const ProjectHeaderRec& header = source.ReportHeader;
    // A design without a project name is shown by its design name, with the file's date text in
    // place of a revision.
    const bool named = !header.ProjectName.isEmpty();
    txbProject = named ? header.ProjectName : header.DesignName;
    txbRevision = named ? header.Version : header.FileDateText;
    txbParts = QString::number(source.ReportParts.size());
    // A report that goes straight to Excel has no output file to view or explore, so both buttons
    // are hidden.
    if (CurReportDef.DirectToExcel) {
        cmdViewVisible = cmdExploreVisible = false;
    } else if (!strCurReport.isEmpty()) {
        SetFixedOutputName(CurReportDef, header.FullFileName, QString());
        cmdViewVisible = cmdExploreVisible = true;
        txtOutputFile = CurReportDef.OutputFilename;
    }
    // Gives up this method's hold on Logic as soon as the last field has been read.
    app.reset();
    UpdVarListFrMem();
    // Needs the header filled above: project name, version and folder all go into the output name.
    ChooseReport(strCurReport);
    emit changed();
}

void frmReportWriter::LoadFrLayout()
{
    ReportRunState& source = ReportRun();
    std::shared_ptr<ILayoutApplication> app;
    // Null stands for three cases alike: no connection, no application object, or no open
    // document. All of them end in the same message.
    const std::shared_ptr<ILayoutDocument> doc = GetLayoutApp(app) && app ? app->ActiveDocument() : nullptr;
    if (!doc) {
        source = ReportRunState{};
        MsgBox(QStringLiteral("Could not connect to Layout. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Layout connection?"));
        emit changed();
        return;
    }
    const std::shared_ptr<ILayoutComponents> components = doc->Components();
    // Checked before loading, so that an empty board is refused with its own message and not
    // listed with zero parts.
    if (!components || components->Count() < 1) {
        source = ReportRunState{};
        MsgBox(QStringLiteral("No components in the current Layout schematic. Please load a Layout file and retry."));
        emit changed();
        return;
    }
    bool fromApp = false;
    QString designFile;
    QList<DesignPartRec> variantTableParts;
    LoadDesignFromPads(source.ReportParts, source.ReportHeader, LoadedVariants, LoadedVariantProps, fromApp,
                       QStringLiteral("Layout"), designFile, variantTableParts, &prgbar);
    // A board's components come in the board's order.
    source.ReportParts = SortPartsByRefDesStable(source.ReportParts);
    const ProjectHeaderRec& header = source.ReportHeader;
    const bool named = !header.ProjectName.isEmpty();
    txbProject = named ? header.ProjectName : header.DesignName;
    txbRevision = named ? header.Version : header.FileDateText;
    txbParts = QString::number(source.ReportParts.size());
    UpdVarListFrMem();
    emit changed();
}

// Appends to the list without emptying it. Both loaders reach it after ClearSource or
// cmdReload_Click has cleared the entries.
void frmReportWriter::UpdVarListFrMem()
{
    lstVariants.Add(kMasterList);
    for (const VariantRec& v : LoadedVariants)
        lstVariants.Add(VariantEntryText(v.Name, v.Rev));
    // No variant and one variant both give 1, so the selection is cleared from two variants up;
    // below that, a current report is enough to enable Run.
    const qsizetype n = LoadedVariants.isEmpty() ? 1 : LoadedVariants.size();
    CheckcmdRunnewEnable();
    if (n > 1)
        ClearListViewSelection(lstVariants);
    else if (!strCurReport.isEmpty())
        cmdRunnewEnabled = true;
    emit changed();
}

bool frmReportWriter::SetRemapPtypes(QList<DesignPartRec>& parts, QStringList& messages)
{
    Q_UNUSED(messages)
    const QString attribute = CurrentRun().strRemapAttribute.toLower();
    for (DesignPartRec& part : parts) {
        // The smaller of the recorded count and the list's size, so that a count larger than the
        // list cannot lead past its end.
        const qsizetype count = std::min<qsizetype>(part.AttrCount, part.Attributes.size());
        for (qsizetype i = 0; i < count; ++i) {
            if (part.Attributes[i].Name.toLower() != attribute)
                continue;
            if (!part.Attributes[i].Value.isEmpty())
                part.Parttype = part.Attributes[i].Value;
            // The first attribute of that name decides. If its value is empty the part type stays,
            // and a later attribute of the same name is not looked at.
            break;
        }
    }
    return true;
}

void frmReportWriter::SetFixedOutputName(ReportDefRec& def, const QString& designFile, const QString& suffix)
{
    if (!def.UseFilename)
        return;
    QString ext = def.ReportExt;
    // An empty extension is left empty, so no lone dot ends the name. With extension "txt" and
    // suffix "_A", design amp.sch gives amp_A.txt.
    if (!ext.isEmpty() && !ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    def.OutputFilename = StripFileExtension(designFile) + suffix + ext;
}

// ---- the project browser's hand-over

void frmReportWriter::SetProjectText(const QString& project)
{
    // A project chosen in the browser opened for this window is the source from now on, whatever
    // was loaded before: the window never names it over another design's parts.
    if (!blnProject) {
        optLoadedProject = true;
        optLogic = optLayout = false;
        ClearSource();
        blnProject = true;
    }
    // Takes the same way as typing in the box, so the variant list and the parts follow the new
    // name.
    txbProject_Change(project);
    emit changed();
}

void frmReportWriter::SetRevisionText(const QString& revision)
{
    // Stores the text without a lookup. It has to come after SetProjectText, which may empty this
    // box when it changes the source; a following UpdVarList then looks up name and revision
    // together.
    txbRevision = revision;
    emit changed();
}

// Sets the options directly instead of calling their handlers, so the browser does not open again.
// Boxes and flags are filled before the load because its closing UpdVarList looks the version up
// by them.
void frmReportWriter::OpenProject(const QString& project, const QString& revision, qint32 id)
{
    blnProject = true;
    optLoadedProject = true;
    optLogic = optLayout = false;
    txbProject = project;
    txbRevision = revision;
    lngProjID = id;
    LoadProjectPartsAndUpdDisp(project, revision);
}

} // namespace korvane
