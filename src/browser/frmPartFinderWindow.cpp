// The part browser's window: load, activation, layout, the grid's events, the selection with its
// side panel (decal pictures, datasheet, associated projects, the part editor), the menus, the
// volume report and closing.

#include "browser/frmPartFinder.h"

#include "browser/AssociatedProjectsApi.h"
#include "browser/ProjectPartsCheckApi.h"
#include "browser/UrlPaths.h"
#include "browser/basBrowserPrefs.h"
#include "browser/basDatasheets.h"
#include "browser/basDecalEditor.h"
#include "browser/basPartFinderData.h"
#include "browser/frmDataSheets.h"
#include "browser/frmPartEditor.h"
#include "common/ExcelSheets.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "database/Backend.h"
#include "database/BackendGrid.h"
#include "database/Preferences.h"
#include "database/RecordsetHelpers.h"
#include "pads/PadsSessions.h"

#include <QColor>

#include <cmath>

namespace korvane {

namespace {

const QString kPartFinderSize = QStringLiteral("PartFinderSize");
const QString kPartsCheck = QStringLiteral("frmProjectPartsCheck");
// The picture boxes, 2295 x 2175 twips, at 15 twips a pixel.
constexpr int kPicturePixelsW = 2295 / 15;
// The boxes come to 153 x 145 pixels; both divisions leave no remainder.
constexpr int kPicturePixelsH = 2175 / 15;

// A whole number of twips from a text of the size setting; false for anything else.
bool ReadTwips(const QString& text, int& twips)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return false;
    twips = static_cast<int>(std::lround(value));
    return true;
}

// The shell's flag of a window opened by a command-line mode word.
bool CommandLineWindow()
{
    return (MainWindow() && MainWindow()->blnFrCmdline) || CurrentRun().blnCmdLineRun;
}

} // namespace

// The release step's lambda holds `this`, so it must be gone before the object is. Form_Unload
// sets m_releaseStep to 0 when it has removed the step, which keeps it from being removed twice.
frmPartFinder::~frmPartFinder()
{
    if (m_releaseStep)
        Windows().RemoveReleaseStep(m_releaseStep);
    CloseDBConn(AdoConnection);
}

QSqlDatabase frmPartFinder::OwnConnection() const
{
    return OwnOrSharedConnection(AdoConnection);
}

void frmPartFinder::SavePartFinderSize() const
{
    // Stored as width, colon, height, for example "10665:7485" at the design size;
    // RestoreWindowSize splits it at the colon.
    SaveRegSetting(kPartFinderSize, QString::number(Width) + u':' + QString::number(Height));
}

// ---- Life cycle ----

void frmPartFinder::Form_Load()
{
    // Both pictures need their real size from the start: BlankPictures and the drawing only fill
    // or hand over the existing image, and filling a null QImage does nothing.
    Picture1D = QImage(kPicturePixelsW, kPicturePixelsH, QImage::Format_RGB32);
    Picture1D.fill(QColor(0, 128, 128));
    Picture2D = Picture1D;
    // The part browser's result set is released before every window goes at the end of the run.
    m_releaseStep = Windows().AddReleaseStep([this] { ReleaseAdoRs(); });

    RunState& run = CurrentRun();
    // A second connection that cannot be opened has said so; the window then reads through the
    // shared one.
    SetNewDBConn(Backend::strCurDBPath, AdoConnection);
    DbError err;
    // The three preferences share one error: after the first failure the later ones are not read,
    // so the message at the end shows the failure that came first. The records are then not loaded
    // either.
    run.blnUseVolumes = GetPrefBool(QStringLiteral("UseVolumes"), &err);
    if (!err.IsSet())
        run.blnAttrTables = GetPrefBool(QStringLiteral("AttrTables"), &err);
    if (!err.IsSet())
        run.blnDxTables = GetPrefBool(QStringLiteral("DxTables"), &err);
    const bool ok = !err.IsSet();
    blnUseVolumes = run.blnUseVolumes;
    if (ok) {
        run.strDebugLogPath = UserDataFile(QStringLiteral("kRVDebugLog.txt"));
        // Tells the first refreshing Form_Activate that the records were already loaded here, so
        // that it does not run the same search again.
        blnOnLoad = true;
        LoadForm();
        chkMinimize_Click(GetMinimizeOnAdd());
    }
    if (!ok)
        MsgBox(QStringLiteral("Problem in launching the tool: ") + QString::number(err.number) + u' ' + err.description);
    emit changed();
}

void frmPartFinder::LoadForm()
{
    // The stored size is read before it is written back, so a missing or partly unreadable setting
    // is replaced by the size in effect. Sort direction and column widths are set ahead of
    // ShowRecordsOnLoad, which fills the grid.
    RestoreWindowSize();
    SavePartFinderSize();
    blnSortAsc = true;
    SetColWidths(kDefaultFamily);
    ShowRecordsOnLoad();
    ClearListViewSelection(lstFilters);
    emit changed();
}

void frmPartFinder::RestoreWindowSize()
{
    const QString text = GetRegSetting(kPartFinderSize);
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(u':');
    int width = 0;
    // The width decides: "abc:7000" changes nothing, while "9000" or "9000:abc" sets the width and
    // keeps the height. The controls are arranged in both of the latter cases.
    if (!ReadTwips(parts.value(0), width))
        return;
    Width = width;
    int height = 0;
    if (parts.size() > 1 && ReadTwips(parts.at(1), height))
        Height = height;
    ArrangeControls();
}

// Runs the grid's present statement again with its bound values, so the user keeps the same search
// and sees the edited data. No error text is asked for; a failed run leaves the grid as it was.
void frmPartFinder::RefreshAfterEdit()
{
    ShowStatement({DG.RecordSource(), DG.RecordSourceValues()}, false, nullptr);
}

void frmPartFinder::Form_Activate()
{
    // Set by dgProjects_SelChange when it opens the parts check for a project. Coming back from
    // there must not search again or reload the projects; the next ShowSelectedPart clears the
    // flag.
    if (blnFromProjects)
        return;
    RunState& run = CurrentRun();
    DbError pending;
    run.strUrlAttributeName = GetPrefValue(QStringLiteral("UrlAttributeName"), &pending);
    DbError pathsError;
    run.strUrlPaths = GetUrlPaths(&pathsError);
    // The first error wins: a failure to read the paths counts only if the attribute name was
    // read. Neither stops the activation, and the message comes at the very end.
    if (!pending.IsSet())
        pending = pathsError;
    m_activated = true;
    if (blnRefreshOnActivate) {
        EraseColFilters();
        lstFilters.Clear();
        CloseRecordsetQuietly();
        // The refresh that follows the load just uses up the flag, as the grid is already filled;
        // later ones search anew.
        if (blnOnLoad)
            blnOnLoad = false;
        else
            ShowRecordsOnLoad();
        ClearListViewSelection(lstFilters);
        // Tested after the search, so the list is hidden only if there are still no filters then.
        if (arrColFilters.isEmpty())
            lstFiltersVisible = false;
        blnRefreshOnActivate = false;
    }
    if (GetShowProjects()) {
        dgProjectsVisible = true;
        if (!strSelP.isEmpty())
            ShowAssocProjects(strSelP);
    } else {
        dgProjectsVisible = false;
    }
    mnuExcelReportVolEnabled = run.blnUseVolumes;
    emit changed();
    if (pending.IsSet())
        MsgBox(QStringLiteral("Problem in launching tool..."));
}

void frmPartFinder::Form_Resize(int width, int height, bool minimized)
{
    // Keeping the last normal size matters beyond the layout: SavePartFinderSize writes Width and
    // Height when the window closes.
    if (minimized)
        return;
    Width = width;
    Height = height;
    ArrangeControls();
}

void frmPartFinder::ArrangeControls()
{
    // At or below these limits the controls stay where they were, since the subtractions below
    // would leave them too small or push them over each other.
    if (Height <= 3000 || Width <= 7000)
        return;
    DGHeight = Height - 2400;
    DGWidth = Width - 2800;
    PicturesLeft = Width - 2500;
    cmdAddLeft = Width - 1400;
    // Sits one Add button's width and a gap of 50 twips left of cmdAdd: at the design width cmdAdd
    // is at 9265 and cmdEdit at 8120.
    cmdEditLeft = Width - kCmdAddWidth - 50 - 1400;
    // What remains in height below the two pictures: 7485 gives 4885 - 4350 = 535. At 6900 the
    // result is -50, and the projects grid keeps its former height.
    const int projects = (Height - 2600) - 2 * kPictureHeight;
    if (projects > 100)
        dgProjectsHeight = projects;
    emit changed();
}

// Saves the size and releases the grid's result first, then takes one of three ways: a
// command-line window closes everything, one opened with blnNoEnd goes back to its caller or the
// main window, and any other closes all windows. Each way closes the window's own connection
// before other windows are shown or unloaded.
void frmPartFinder::Form_Unload()
{
    SavePartFinderSize();
    ReleaseAdoRs();
    // The step calls back into this window, so it goes as soon as the window has released its
    // result itself.
    if (m_releaseStep) {
        Windows().RemoveReleaseStep(m_releaseStep);
        m_releaseStep = 0;
    }
    if (CommandLineWindow()) {
        CloseDBConn(AdoConnection);
        UnloadAllForms();
        return;
    }
    if (blnNoEnd) {
        CloseDBConn(AdoConnection);
        // The window object's end: a live caller is shown again, else the main window.
        if (IsFormValid(frmCaller)) {
            frmCaller->Show();
            frmCaller = nullptr;
        } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
            main->Show();
        }
        return;
    }
    CloseDBConn(AdoConnection);
    UnloadAllForms();
}

// ---- The grid's events ----

void frmPartFinder::DG_ColResize(int column, int twips)
{
    DG.SetColumnWidth(column, twips);
    // The list is rebuilt from all the grid's columns, not just the resized one, so it lines up
    // with the grid even if no widths were stored before. AddColWidthsBefore relies on that.
    dblColWidths.clear();
    for (int c = 0; c < DG.Columns(); ++c)
        dblColWidths << DG.ColumnWidth(c);
    blnColWidths = true;
    if (!strFamily.isEmpty()) {
        const QString file = BrowserWidthsFile(strFamily);
        // Stored per family, so each family keeps its own layout; without a file name the widths
        // last only as long as the window.
        if (!file.isEmpty())
            WritePairsToFile(dblColWidths, file);
    }
}

void frmPartFinder::DG_HeadClick(int column)
{
    strSelectedColumn = strColNames.value(column);
    // With Shift held a click on the heading only chooses the column; order and records stay as
    // they are.
    if (bShift) {
        emit changed();
        return;
    }
    // The same column flips the direction, another one starts ascending. After a load, with column
    // 0 as the sort column and ascending order, a first click on column 0 therefore sorts
    // descending.
    blnSortAsc = column == intSortCol ? !blnSortAsc : true;
    intSortCol = column;
    CollectRecords(true, true);
    emit changed();
}

void frmPartFinder::DG_KeyDown(int shift)
{
    // Shift must be down alone: 1 passes, Shift with Ctrl gives 3 and does not. While it is held,
    // moving in the grid opens the pick list instead of showing the part.
    bShift = (shift & 7) == 1;
}

void frmPartFinder::DG_KeyUp(int shift)
{
    // The same test on the keys still held: letting go of Ctrl while Shift stays down gives 1 and
    // turns the flag on again.
    bShift = (shift & 7) == 1;
}

void frmPartFinder::DG_RowColChange()
{
    // While m_binding is set, neither this handler nor DG_SelChange acts on the grid's events, so
    // no pick list opens and the side panel is not reloaded.
    if (m_binding)
        return;
    if (bShift)
        OpenPickList();
    else
        ShowSelectedPart();
}

void frmPartFinder::DG_SelChange()
{
    if (m_binding)
        return;
    ShowSelectedPart();
}

// ---- The selection ----

void frmPartFinder::ShowSelectedPart()
{
    ++showSelectedPartCalls;
    // After a search that left one record the grid has no current cell yet: its first row, in
    // the selected column (else the part-type column).
    int row = DG.CurrentRow();
    int column = DG.CurrentColumn();
    if (row < 0 && DG.Rows() > 0)
        row = 0;
    if (column < 0) {
        // indexOf gives -1 for a column the grid no longer has, which falls back to the part-type
        // column just as an empty name does.
        const qsizetype selected = strSelectedColumn.isEmpty() ? -1 : strColNames.indexOf(strSelectedColumn);
        column = selected >= 0 ? static_cast<int>(selected) : lngPtypeColID;
    }
    intSelCol = column;
    // While the search by part type is on, the filter bar stays on that column and txbSearchString
    // is not overwritten by the cell's text.
    if (blnPtypFind) {
        strSelectedColumn = QStringLiteral("Parttype");
    } else {
        strSelectedColumn = strColNames.value(intSelCol);
        txbSearchString = DG.Text(row, column);
    }
    lblFilt = QStringLiteral("Type string for ") + strSelectedColumn;
    txbPtyp = DG.Text(row, lngPtypeColID);
    const QString decals = DG.Text(row, lngDecalNmColID);
    // The first name of a list separated by colons: "SO8:SOIC8" gives "SO8".
    txbPCBdecal = decals.isEmpty() ? QStringLiteral("No decal") : decals.section(u':', 0, 0);
    // Must be set before the calls below, since the editor, the pictures and the datasheet state
    // all read strSelP.
    strSelP = txbPtyp;
    if (isFormLoaded(QStringLiteral("frmPartEditor")))
        ShowPartInEditor();
    blnFromProjects = false;
    cmdEditEnabled = !strSelP.isEmpty();
    ShowDecalPictures();
    ShowDatasheetState();
    if (GetShowProjects()) {
        // Comes before the parts check is refreshed, because it sets lngSelProjID when exactly one
        // project uses the part; otherwise the id chosen earlier is passed on.
        ShowAssocProjects(strSelP);
        if (isFormLoaded(kPartsCheck)) {
            if (auto* check = dynamic_cast<ProjectPartsCheckApi*>(Windows().Find(kPartsCheck)))
                check->ClearSelectedProject();
            ShowProjectsUsingPart(lngSelProjID, QStringLiteral("pbdg"), QString());
        }
    }
    emit changed();
}

void frmPartFinder::BlankPictures(const QString& problem)
{
    // The boxes keep their size for the next drawing and show nothing of the last part type.
    for (QImage* image : {&Picture1D, &Picture2D})
        image->fill(QColor(0, 128, 128));
    PictureProblem = problem;
    PictureProblem2D = problem;
}

void frmPartFinder::ForgetSelectedPart()
{
    // strSelP is cleared along with the texts, so the Add button and the part editor find nothing
    // to act on. The empty problem text leaves the boxes blank without giving a reason.
    txbPtyp.clear();
    txbPCBdecal.clear();
    strSelP.clear();
    cmdEditEnabled = false;
    cmdOpenDataSheetEnabled = false;
    BlankPictures(QString());
    dgProjects.Clear();
}

void frmPartFinder::ShowDecalPictures()
{
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic) || !logic) {
        Caption = QStringLiteral("Part Browser - No Logic session detected...");
        // The pictures of the part type before are not this one's.
        BlankPictures(QStringLiteral("No picture: PADS Logic is not running."));
        return;
    }
    // Each picture is drawn on its own: a decal that is missing blanks its own box only.
    const auto draw = [&](QImage* sch, QImage* pcb, QImage& image, QString& problem) {
        // One of the two image pointers is null in each call, so the outcome belongs to a single
        // decal. If only the PCB decal is missing, the CAE picture is still drawn and just
        // PictureProblem2D gets a text.
        const PadsStatus drawn = logic->DrawDecals(strSelP, sch, pcb);
        if (drawn.ok) {
            problem.clear();
            return;
        }
        // The box keeps its size for the next drawing and shows nothing of the last part type.
        image.fill(QColor(0, 128, 128));
        problem = QStringLiteral("No picture: ") + drawn.description;
    };
    draw(&Picture1D, nullptr, Picture1D, PictureProblem);
    draw(nullptr, &Picture2D, Picture2D, PictureProblem2D);
}

void frmPartFinder::ShowDatasheetState()
{
    if (strSelP.isEmpty())
        return;
    RunState& run = CurrentRun();
    QString value;
    bool usable = false;
    if (ReadPtypeAttr(strSelP, run.strUrlAttributeName, value) && !value.isEmpty()) {
        // Kept in the run's state because cmdOpenDataSheet_Click reads it from there. Without an
        // attribute value the link of an earlier part may remain, but the button is disabled.
        run.DatasheetLink = value;
        usable = IsDatasheetAvailable(run.DatasheetLink);
    }
    cmdOpenDataSheetEnabled = usable;
    if (usable)
        if (auto* sheets = dynamic_cast<frmDataSheets*>(LoadWindow(QStringLiteral("frmDataSheets"))))
            sheets->SetLinks(value);
}

// Also called by ShowSelectedPart whenever the editor is loaded, which makes the editor follow the
// grid. The attributes are filled in before the window is shown, and the selected column is picked
// once they are there.
void frmPartFinder::ShowPartInEditor()
{
    if (strSelP.isEmpty())
        return;
    auto* editor = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    if (!editor)
        return;
    editor->frmCaller = this;
    editor->ShowAttrs(strSelP, false, QString());
    editor->Show();
    if (!strSelectedColumn.isEmpty())
        editor->SelectItem(strSelectedColumn);
    editor->SetFocus();
}

void frmPartFinder::cmdOpenDataSheet_Click()
{
    const RunState& run = CurrentRun();
    // With several links the user chooses in the window that ShowDatasheetState prepared; a single
    // one is opened directly.
    if (run.SeveralDatasheetLinks) {
        if (Form* sheets = LoadWindow(QStringLiteral("frmDataSheets"))) {
            sheets->Show();
            sheets->SetFocus();
        }
        return;
    }
    OpenDatasheetTarget(run.DatasheetLink);
}

void frmPartFinder::ShowAssocProjects(const QString& sPtyp)
{
    if (sPtyp.isEmpty()) {
        dgProjectsVisible = false;
        emit changed();
        return;
    }
    dgProjectsVisible = true;
    const RecordSource source = AssocProjectsSource(sPtyp);
    // Errors end it silently: the grid keeps what it showed.
    if (!LoadGridFromBackEnd(dgProjects, adoConn(), source.sql, source.values)) {
        emit changed();
        return;
    }
    // Two equal columns with 300 twips of each half left free: 2295 gives 1147 - 300 = 847. The
    // third column holds the project's id; its width of 0 hides it, yet it can still be read
    // through Value().
    const int half = dgProjectsWidth / 2 - 300;
    dgProjects.SetColumnWidth(0, half);
    dgProjects.SetColumnWidth(1, half);
    dgProjects.SetColumnWidth(2, 0);
    // A single project needs no click to be chosen: its id is taken at once for the parts check.
    if (dgProjects.Rows() == 1)
        lngSelProjID = dgProjects.Value(0, 2).toLongLong();
    emit changed();
}

void frmPartFinder::dgProjects_SelChange(int row)
{
    if (row < 0 || row >= dgProjects.Rows())
        return;
    lngSelProjID = dgProjects.Value(row, 2).toLongLong();
    strSelProject = dgProjects.Text(row, 0);
    // A text that is no number converts to 0, so only a real id opens the parts check. The flag is
    // set before the window opens, so that Form_Activate already sees it when the browser becomes
    // active again.
    if (lngSelProjID > 0) {
        blnFromProjects = true;
        if (!strSelP.isEmpty())
            ShowProjectsUsingPart(lngSelProjID, QStringLiteral("pb"), strSelProject);
    }
    emit changed();
}

void frmPartFinder::ShowProjectsUsingPart(qint64 projectId, const QString& callerTag, const QString& projectText)
{
    Form* window = LoadWindow(kPartsCheck);
    if (auto* check = dynamic_cast<ProjectPartsCheckApi*>(window))
        check->ShowProjectsUsingPart(this, static_cast<long>(projectId), callerTag, strSelP, projectText);
}

QString frmPartFinder::GetLibraryOfPtype(const QString& partType) const
{
    // The namespace is needed: inside the class the plain name finds this member and hides the
    // free function.
    return korvane::GetLibraryOfPtype(OwnConnection(), partType);
}

void frmPartFinder::Picture2D_Click()
{
    std::shared_ptr<ILayoutApplication> layout;
    if (!GetLayoutApp2(layout) || !layout)
        return;
    const QString decal = txbPCBdecal;
    const QString library = GetLibraryOfPtype(txbPtyp);
    if (decal.isEmpty() || library.isEmpty())
        return;
    OpenDecalInDecalEditor(*layout, decal, library, GetTempFolder());
}

// ---- Menus ----

void frmPartFinder::mnuMain_Click()
{
    // The main window is looked up before the unload, and afterwards only that local pointer is
    // used, none of this window's members.
    Hide();
    if (MainWindow())
        MainWindow()->blnSkip = true;
    Form* main = Windows().Find(QStringLiteral("Main"));
    if (main)
        main->SetFocus();
    Windows().Unload(this);
    // Without blnNoEnd, Form_Unload unloads all windows, the main one included, so it is shown
    // only if it is still loaded.
    if (main && main->IsLoaded())
        main->Show();
}

void frmPartFinder::mnuSetup_Click()
{
    if (CountParttypes() == 0) {
        MsgBox(QStringLiteral("No parts loaded in current database. Please load parts and retry."), MsgButtons::OK,
               QStringLiteral("No parts?"));
        return;
    }
    if (Form* settings = LoadWindow(QStringLiteral("frmPartBrowserSettings"))) {
        settings->frmCaller = this;
        settings->Show();
        // Hidden only once the settings window is there, so a failed load does not leave the user
        // without a window.
        Hide();
    }
}

void frmPartFinder::mnuFindByAny_Click()
{
    if (Form* finder = LoadWindow(QStringLiteral("frmFindByAnyAttribute")))
        finder->Show();
}

void frmPartFinder::mnuDecalFnd_Click()
{
    if (Form* decals = LoadWindow(QStringLiteral("frmDecalFinder"))) {
        decals->frmCaller = this;
        decals->Show();
        decals->SetFocus();
    }
}

void frmPartFinder::mnuAffectedProjects_Click()
{
    ShowAffectedProjects(txbPtyp);
}

void frmPartFinder::mnuExcelReportVol_Click()
{
    QList<QStringList> table;
    int count = 0;
    DbError err;
    // Built from the grid's own statement and values, so the report covers the parts the current
    // search found, not the whole library.
    if (!VolumeReportTable(adoConn(), {DG.RecordSource(), DG.RecordSourceValues()}, table, count, &err)) {
        MsgBox(err.description);
        return;
    }
    const MsgAnswer answer = MsgBox(QString::number(count) + QStringLiteral(" parttypes with volume. Do you want the listing in Excel?"),
                                    MsgButtons::YesNo, QStringLiteral("Parttype volume report"));
    if (answer != MsgAnswer::Yes || table.isEmpty())
        return;
    // Passes the number of columns less one, 4 for a table of five; the test for an empty table
    // above is what allows first().
    ArrayToExcelSheet(table, table.first().size() - 1);
}

} // namespace korvane
