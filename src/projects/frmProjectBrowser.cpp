/*
 * Keeps two lists in step, the project names and the revisions of the chosen project, and passes
 * the chosen version on to other windows. A project row reaches updRevslist and a revision row
 * reaches RevsAction; both set the choice and then run Follow methods, which touch only windows
 * already loaded, while the button handlers load theirs. The choice is held twice, in
 * strSelectedProject, strSelectedRev and lngPID and in the text boxes; the button handlers take
 * the ID from txbPID, so both must be set together. Removals ask first and end in AfterRemoval,
 * which rebuilds both lists with nothing chosen.
 */
#include "projects/frmProjectBrowser.h"

#include "common/MainWindowApi.h"
#include "common/Wait.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "projects/DesignLoad.h"
#include "projects/InventorySheet.h"
#include "projects/PartVolumes.h"
#include "projects/frmProject.h"
#include "projects/frmProjectPartsCheck.h"

namespace korvane {

namespace {

const QString kSelectionText = QStringLiteral("No project and revision properly selected. Please check and retry.");
const QString kSelectionTitle = QStringLiteral("Selection?");
const QString kQuote = QStringLiteral("\"");
constexpr int kDeleteKey = 46;

// A row outside the table and a column the row lacks both give an empty string, so callers need no
// range check of their own.
QString Cell(const QueryTable& table, int row, int column)
{
    if (row < 0 || row >= table.rows.size())
        return {};
    return table.rows.at(row).value(column).toString();
}

// The project window, shown for a new project of the open design; null when it cannot be loaded.
Form* ShowNewProjectWindow()
{
    Form* form = LoadWindow(QStringLiteral("frmProject"));
    if (!form)
        return nullptr;
    // Done before Show, so the window does not appear still set up for a design that another
    // window handed in to be saved.
    if (auto* project = dynamic_cast<frmProject*>(form))
        project->ShowForNewProject();
    form->Show();
    return form;
}

} // namespace

frmProjectBrowser::frmProjectBrowser(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmProjectBrowser"), parent), m_services(services)
{
    // The hooks get their working defaults here. checkSubstAttrsAllProjects gets none, and since
    // any hook may be replaced or emptied, each is tested before it is called.
    updatePartVols = [] { return UpdatePartVols2(); };
    wait = [](double ms) { WaitMilliseconds(ms); };
    Prg.SetVisible(false);
}

MsgAnswer frmProjectBrowser::Box(const QString& text, const QString& title, MsgButtons buttons)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

// Null both when the window is not loaded and when it does not implement Api. The cast goes
// sideways from Form to an interface that need not derive from it, as frmProjectBrowser itself
// inherits both Form and its own Api.
template <class Api> Api* frmProjectBrowser::LoadedWindow(const QString& name) const
{
    if (!isFormLoaded(name))
        return nullptr;
    return dynamic_cast<Api*>(Windows().Find(name));
}

// The report writer counts only when it is this window's caller; one that is merely loaded gets no
// project or revision texts from here.
frmReportWriterBrowserApi* frmProjectBrowser::CallerReportWriter() const
{
    if (!IsFormValid(frmCaller) || frmCaller->Name() != QLatin1String("frmReportWriter"))
        return nullptr;
    return dynamic_cast<frmReportWriterBrowserApi*>(frmCaller.data());
}

// Does not emit changed() itself: both callers do so once, after the rest of their state is set.
void frmProjectBrowser::SetVersionButtons(bool enabled) { versionButtonsEnabled = enabled; }

// ---- activation and lists ----

void frmProjectBrowser::Form_Activate()
{
    mnuInventoryToExcelVisible = GetPrefBool(QStringLiteral("UseInventory"));
    emit changed();
}

void frmProjectBrowser::Refreshlist()
{
    // While this is set, DGProj_RowColChange ignores row changes, so replacing the grid's rows
    // cannot choose a project while the choice is being cleared.
    m_refreshing = true;
    QueryTable names;
    ProjectNameList(names);
    UpdateProjectlist(names);
    // The new list has no chosen project: the one chosen before is not named over an empty
    // revision list.
    strSelectedProject.clear();
    txbSelProj.clear();
    QueryTable none;
    RevisionListById(0, none);
    // updRevslist passes strSelectedProject to a calling report writer, so the name has to be
    // cleared before this call; the writer then gets an empty project and revision.
    updRevslist(none);
    m_refreshing = false;
}

void frmProjectBrowser::UpdateProjectlist(const QueryTable& list)
{
    DGProj = list;
    DGProjFirstColumnWidth = DGProjWidth - 250;
    emit changed();
}

// Only the list of names is narrowed. The chosen project, its revisions and its ID are not touched
// here, even when the search no longer matches that project.
void frmProjectBrowser::txbSearchString_Change()
{
    QueryTable names;
    SearchProjectNames(txbSearchString, names);
    UpdateProjectlist(names);
}

void frmProjectBrowser::cmdClearF_Click()
{
    txbSearchString.clear();
    // The box is a plain string, so clearing it triggers nothing; the handler is called by hand to
    // bring the full list back.
    txbSearchString_Change();
}

void frmProjectBrowser::DGProj_RowColChange(int row)
{
    if (m_refreshing || row < 0 || row >= DGProj.rows.size())
        return;
    // Set before updRevslist runs, because with a single revision that call already hands the
    // project name to the report writer, the volume window and the variant manager.
    strSelectedProject = Cell(DGProj, row, 0);
    txbSelProj = strSelectedProject;
    QueryTable revisions;
    ProjectRevisionList(strSelectedProject, revisions);
    updRevslist(revisions);
}

// Takes over a revision list and settles the choice: a single revision is chosen at once, while
// none or several leave no version chosen until a row is picked. Each row holds the revision name
// in column 0 and the version ID in column 1.
void frmProjectBrowser::updRevslist(const QueryTable& list)
{
    strSelectedRev.clear();
    txbSelRev.clear();
    frmReportWriterBrowserApi* writer = CallerReportWriter();
    if (writer) {
        writer->SetProjectText(strSelectedProject);
        // The old revision is withdrawn first, so the writer never keeps one belonging to another
        // project when the new list has no single revision to put in its place.
        writer->SetRevisionText(QString());
    }
    DGRev = list;
    DGRevFirstColumnWidth = DGRevWidth;
    if (list.rows.size() == 1) {
        // The list carries the ID, so no lookup by name is needed as in RevsAction. One row with
        // "A" and 12 gives lngPID 12, txbPID "12" and strSelectedRev "A".
        lngPID = list.rows.first().value(1).toInt();
        strSelectedRev = Cell(list, 0, 0);
        txbPID = QString::number(lngPID);
        txbSelRev = strSelectedRev;
        SetVersionButtons(true);
        if (writer) {
            writer->SetRevisionText(strSelectedRev);
            writer->UpdVarList();
        }
        // The Follow methods read lngPID, the selected names and the text boxes, so they must come
        // after all of these are set.
        FollowInfo();
        FollowPartList();
        FollowVolumes();
        FollowVariantManager();
    } else {
        SetVersionButtons(false);
        // An empty txbPID is what makes VersionChosen refuse, so the ID number and its box are
        // cleared together.
        lngPID = 0;
        txbPID.clear();
        if (auto* volume = LoadedWindow<frmVolumeBrowserApi>(QStringLiteral("frmVolume"))) {
            Form* form = Windows().Find(QStringLiteral("frmVolume"));
            form->Show();
            form->frmCaller = this;
            volume->ClearVersion();
            volume->ShowMyItemsVariants();
            volume->SetMainVolEnabled(false);
        }
    }
    emit changed();
}

void frmProjectBrowser::DGRev_RowColChange(int row)
{
    if (row < 0 || row >= DGRev.rows.size())
        return;
    RevsAction(Cell(DGRev, row, 0));
}

// Chooses a revision by name. strSelectedProject must already name its project, because the ID is
// looked up from the two names together. An empty revision is ignored and leaves the present
// choice standing.
void frmProjectBrowser::RevsAction(const QString& revision)
{
    if (revision.isEmpty())
        return;
    strSelectedRev = revision;
    txbSelRev = revision;
    lngPID = GetDesignIDFrNameVer(strSelectedProject, revision);
    if (lngPID > 0)
        txbPID = QString::number(lngPID);
    SetVersionButtons(true);
    if (frmReportWriterBrowserApi* writer = CallerReportWriter()) {
        writer->SetProjectText(strSelectedProject);
        writer->SetRevisionText(revision);
        writer->UpdVarList();
    }
    FollowVolumes();
    FollowInfo();
    FollowVariantManager();
    emit changed();
}

// ---- the windows that follow the choice ----

void frmProjectBrowser::FollowInfo()
{
    // The choice never opens the window; cmdProjInfo_Click does that. Setting frmCaller makes the
    // info window's Close come back to this browser.
    if (auto* info = LoadedWindow<frmProjectInfoApi>(QStringLiteral("frmProjectInfo"))) {
        Form* form = Windows().Find(QStringLiteral("frmProjectInfo"));
        form->Show();
        form->frmCaller = this;
        info->SelectProject(lngPID);
    }
}

void frmProjectBrowser::FollowPartList()
{
    if (auto* list = LoadedWindow<frmProjectPartListApi>(QStringLiteral("frmProjectPartList"))) {
        Form* form = Windows().Find(QStringLiteral("frmProjectPartList"));
        form->Show();
        form->frmCaller = this;
        list->LoadFrDB(lngPID);
    }
}

void frmProjectBrowser::FollowVolumes()
{
    if (auto* volume = LoadedWindow<frmVolumeBrowserApi>(QStringLiteral("frmVolume"))) {
        Form* form = Windows().Find(QStringLiteral("frmVolume"));
        form->Show();
        form->frmCaller = this;
        // Runs the same sequence as cmdVolumes_Click and reverses the ClearVersion and the
        // disabling that updRevslist applies when no version is chosen.
        volume->SetVersion(strSelectedProject, strSelectedRev, lngPID);
        volume->CheckMyItemsVariants();
        volume->ShowMyItemsVariants();
        volume->SetMainVolEnabled(true);
    }
}

void frmProjectBrowser::FollowVariantManager()
{
    if (auto* manager = LoadedWindow<frmVariantManagerBrowserApi>(QStringLiteral("frmVariantManager"))) {
        Form* form = Windows().Find(QStringLiteral("frmVariantManager"));
        form->Show();
        form->frmCaller = this;
        manager->OpenStoredVersion(lngPID, txbSelProj, txbSelRev);
    }
}

// ---- opening windows on the chosen version ----

bool frmProjectBrowser::VersionChosen()
{
    // The test goes by the text box and not lngPID, because the handlers that call this convert
    // txbPID to the ID they pass on.
    if (!txbPID.isEmpty())
        return true;
    Box(kSelectionText, kSelectionTitle);
    return false;
}

void frmProjectBrowser::cmdProjInfo_Click()
{
    if (!VersionChosen())
        return;
    Form* form = LoadWindow(QStringLiteral("frmProjectInfo"));
    // A null form casts to null, so the one test below covers both a window that could not be
    // loaded and one without the interface. The other opening handlers rely on the same.
    auto* info = dynamic_cast<frmProjectInfoApi*>(form);
    if (!info)
        return;
    form->frmCaller = this;
    form->Show();
    info->SelectProject(txbPID.toInt());
}

void frmProjectBrowser::cmdOpenProjectPartList_Click()
{
    if (!VersionChosen())
        return;
    Form* form = LoadWindow(QStringLiteral("frmProjectPartList"));
    auto* list = dynamic_cast<frmProjectPartListApi*>(form);
    if (!list)
        return;
    form->Show();
    form->frmCaller = this;
    list->LoadFrDB(txbPID.toInt());
    list->SetProjectTexts(txbSelProj, txbSelRev);
}

void frmProjectBrowser::cmdVariantManager_Click()
{
    if (!VersionChosen())
        return;
    Form* form = LoadWindow(QStringLiteral("frmVariantManager"));
    auto* manager = dynamic_cast<frmVariantManagerBrowserApi*>(form);
    if (!manager)
        return;
    form->Show();
    form->frmCaller = this;
    manager->OpenStoredVersion(txbPID.toInt(), txbSelProj, txbSelRev);
}

void frmProjectBrowser::cmdVolumes_Click()
{
    if (!VersionChosen())
        return;
    Form* form = LoadWindow(QStringLiteral("frmVolume"));
    auto* volume = dynamic_cast<frmVolumeBrowserApi*>(form);
    if (!volume)
        return;
    form->Show();
    form->frmCaller = this;
    volume->SetVersion(strSelectedProject, strSelectedRev, txbPID.toInt());
    volume->CheckMyItemsVariants();
    volume->ShowMyItemsVariants();
    volume->SetMainVolEnabled(true);
}

// Works without a chosen version: the names may be empty, and an empty txbPID converts to ID 0.
// The browser is hidden only once the writer is known to be there, so a failed load leaves it on
// screen.
void frmProjectBrowser::cmdReportWriter_Click()
{
    Form* form = LoadWindow(QStringLiteral("frmReportWriter"));
    auto* writer = dynamic_cast<frmReportWriterBrowserApi*>(form);
    if (!writer)
        return;
    Hide();
    form->Show();
    writer->OpenProject(strSelectedProject, strSelectedRev, txbPID.toInt());
}

void frmProjectBrowser::cmdNewProject_Click()
{
    if (Form* form = ShowNewProjectWindow()) {
        form->SetFocus();
        form->frmCaller = this;
    }
}

// Unlike cmdNewProject_Click, this neither moves the focus nor makes the browser the project
// window's caller.
void frmProjectBrowser::mnuLoadNewProject_Click() { ShowNewProjectWindow(); }

void frmProjectBrowser::mnuBatchLoad_Click()
{
    if (Form* form = LoadWindow(QStringLiteral("frmBatchLoad"))) {
        form->Show();
        form->frmCaller = this;
    }
}

void frmProjectBrowser::mnuPartVsLib_Click()
{
    if (Form* form = LoadWindow(QStringLiteral("frmProjectPartsCheck"))) {
        if (auto* check = dynamic_cast<frmProjectPartsCheck*>(form))
            check->sCaller = QStringLiteral("prob");
        form->Show();
        form->frmCaller = this;
    }
}

void frmProjectBrowser::cmdCheckSubst_Click()
{
    if (checkSubstAttrsAllProjects)
        checkSubstAttrsAllProjects();
}

void frmProjectBrowser::mnuUpdPartVolumes_Click()
{
    // Shows the text the update returns; AfterRemoval runs the same hook but drops the text.
    Box(updatePartVols ? updatePartVols() : QString());
}

void frmProjectBrowser::mnuInventoryToExcel_Click()
{
    const QString caption = m_caption;
    m_caption = caption + QStringLiteral(", exporting inventory to Excel...");
    // Emitted before the question, so the caption already tells of the export while the box is
    // open and the sheet is written. The old caption is put back afterwards.
    emit changed();
    const bool all = Box(QStringLiteral("Click 'Yes' to list all parttypes or 'No' for >0 only."), QStringLiteral("kRV:"),
                         MsgButtons::YesNo) == MsgAnswer::Yes;
    WriteInventoryToExcel(&Prg, all);
    m_caption = caption;
    Prg.SetVisible(false);
    emit changed();
}

// ---- removing ----

void frmProjectBrowser::DGProj_KeyUp(int keyCode)
{
    // Delete in the project grid removes the chosen version, not the whole project, so it does
    // nothing until a revision is chosen. The confirmation is asked by the handler it calls.
    if (keyCode == kDeleteKey && !strSelectedRev.isEmpty())
        cmdRemoveProject_Click();
}

void frmProjectBrowser::cmdRemoveProject_Click()
{
    const QString notSelected = QStringLiteral("Project and version not selected. Please check and retry.");
    const QString notSelectedTitle = QStringLiteral("Remove project:");
    bool isNumber = false;
    const qint32 id = txbPID.toInt(&isNumber);
    // The confirmation names the version the ID stands for, whatever the boxes show.
    QString project;
    QString version;
    // The tests run left to right, so VersionNameById sees only a real number. An ID it cannot
    // name is treated like no selection, and nothing is removed.
    if (txbPID.isEmpty() || !isNumber || !VersionNameById(id, project, version)) {
        Box(notSelected, notSelectedTitle);
        return;
    }
    const QString question = QStringLiteral("Unload Project ") + kQuote + project + kQuote + QStringLiteral(" Version ") +
                             kQuote + version + kQuote + QStringLiteral(". ") + QStringLiteral("\r\n") +
                             QStringLiteral("Click ") + kQuote + QStringLiteral("Ok") + kQuote +
                             QStringLiteral(" to continue.");
    if (Box(question, QStringLiteral("About to unload a project..."), MsgButtons::OKCancel) != MsgAnswer::OK)
        return;
    DbError err;
    // On failure the error is shown and the lists and the choice stay as they were; AfterRemoval
    // runs only after a successful removal.
    if (!RemoveProjectVersion(id, &err)) {
        Box(FunctionErrorText(err, QStringLiteral("cmdRemoveProject_Click")));
        return;
    }
    AfterRemoval();
}

void frmProjectBrowser::mnuUnloadAll_Click()
{
    if (Box(QStringLiteral("You are unloading all project data from the kRV database. Are you sure?"),
            QStringLiteral("Warning!"), MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    DbError err;
    if (!UnloadAllProjects(&err)) {
        Box(FunctionErrorText(err, QStringLiteral("mnuUnloadAll")));
        return;
    }
    AfterRemoval();
}

// Shared end of both removals. Volumes are updated first, then the choice is cleared and both
// lists are read again.
void frmProjectBrowser::AfterRemoval()
{
    if (updatePartVols)
        updatePartVols();
    txbSelRev.clear();
    strSelectedRev.clear();
    txbPID.clear();
    lngPID = 0;
    QueryTable revisions;
    // strSelectedProject is still set here, so this reads what is left of the project. If A and B
    // were stored and B was removed, A is now the only row, and updRevslist chooses it and moves
    // the loaded windows to it before Refreshlist clears the choice.
    ProjectRevisionList(strSelectedProject, revisions);
    updRevslist(revisions);
    txbSelProj.clear();
    txbSelRev.clear();
    if (wait)
        wait(500);
    // Reads the names again, since the removal may have changed them, and drops the project name
    // still held in strSelectedProject.
    Refreshlist();
}

// ---- layout and closing ----

void frmProjectBrowser::Form_Resize(int width, int height)
{
    // Height is tested first, so a window too small both ways has only its height raised in this
    // call. The controls are laid out only when both sizes are large enough.
    if (height < 3000) {
        FormHeight = 3000;
        FormWidth = width;
    } else if (width < 8000) {
        FormWidth = 8000;
        FormHeight = height;
    } else {
        FormWidth = width;
        FormHeight = height;
        // The two grids share the width left after 2800 twips. At width 8685, half is 2942 by
        // integer division and the revision grid takes the remaining 2943, starting at 3942, so no
        // twip is lost.
        const int half = (width - 2800) / 2;
        GridHeight = height - 2800;
        DGProjWidth = half;
        DGProjFirstColumnWidth = half - 250;
        DGRevWidth = width - 2800 - half;
        DGRevLeft = half + 1000;
        DGRevFirstColumnWidth = DGRevWidth;
        Label2Left = half + 1000;
        ButtonsLeft = width - 1600;
    }
    emit changed();
}

void frmProjectBrowser::cmdClose_Click()
{
    // Tells Form_Unload that the next window has been shown already, so it does not bring the
    // caller forward a second time.
    m_closing = true;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller->SetFocus();
        frmCaller = nullptr;
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
        main->SetFocus();
    }
    Windows().Unload(this);
}

void frmProjectBrowser::Form_Unload()
{
    if (m_closing)
        return;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller->SetFocus();
    }
}

void frmProjectBrowser::mnuMain_Click()
{
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
    // Hidden, not unloaded, so the lists and the choice are still there when the window is shown
    // again.
    Hide();
}

void frmProjectBrowser::mnuExit_Click()
{
    if (MainWindow())
        MainWindow()->cmdExit_Click();
}

} // namespace korvane
