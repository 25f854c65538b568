/*
 * Finds the project versions that use a part type and opens their designs at a chosen part. The
 * window either lists the missing part types itself or is opened through ShowProjectsUsingPart
 * with a part type given. PartSelect then fills the version grid, ProjRowChange fixes the version
 * in lprojID, and DGProjExec lists its reference designators, from which OpenFileByRefdes opens
 * the files. sPtyp and lprojID are shared by all these steps and must be set before them. m_busy
 * and m_suppress hold back handlers while the grids are being filled.
 */
#include "projects/frmProjectPartsCheck.h"

#include "common/Files.h"
#include "common/ListHelpers.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/Lookups.h"
#include "database/Preferences.h"
#include "pads/PadsSessions.h"
#include "projects/ProjectFiles.h"
#include "projects/frmProjectBrowser.h"

namespace korvane {

namespace {

QString Ending(const QString& name) { return name.right(4).toLower(); }

const QString kProblemText = QStringLiteral("Problem in opening the file or highlighting the part.");

// The clearing call of the select-objects operation: every kind of object, no name.
constexpr int kAllObjects = 9999;

} // namespace

frmProjectPartsCheck::frmProjectPartsCheck(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmProjectPartsCheck"), parent), m_services(services)
{
    lstRefdes.SetColumns({{QString(), 1500}});
    // Activation is queued after the show; the original ran it at once, before the opener went on.
    connect(this, &Form::shown, this, [this] { m_callerAtShow = sCaller; });
}

MsgAnswer frmProjectPartsCheck::Box(const QString& text, const QString& title, MsgButtons buttons)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

void frmProjectPartsCheck::Form_Load()
{
    cmdOpenProjectLeft = FormWidth - 1400;
    CurrentRun().blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    DGProj = {{QStringLiteral("Project Name"), QStringLiteral("Rev")}, {}};
    LoadMissingPtypes();
}

void frmProjectPartsCheck::Form_Activate()
{
    // Uses the tag kept when the window was shown, because ProjRowChange may have changed sCaller
    // to "proj" before this runs.
    DGProjPartsVisible = m_callerAtShow != QLatin1String("pb");
    Label3Visible = DGProjPartsVisible;
    emit changed();
}

void frmProjectPartsCheck::LoadMissingPtypes()
{
    // While this is set, DGProjParts_RowColChange does not take a row change for a choice by the
    // user.
    m_busy = true;
    DbError err;
    if (!MissingPartTypes(DGProjParts, &err)) {
        // A failed check leaves a table with its heading and no rows, announced before the box so
        // that the view is already up to date behind it.
        DGProjParts = {{QStringLiteral("Ptype")}, {}};
        emit changed();
        Box(QStringLiteral("Error in checking parts vs library ( ") + QString::number(err.number) + u' ' +
                err.description + QStringLiteral(" )"),
            QStringLiteral("kRV:"));
    }
    m_busy = false;
    emit changed();
}

void frmProjectPartsCheck::DGProjParts_RowColChange(int row)
{
    if (!m_busy && row >= 0 && row < DGProjParts.rows.size()) {
        m_busy = true;
        // -1 stands for no version chosen; cmdOpenProject_Click ignores ids of 0 and below.
        lprojID = -1;
        cmdOpenProjectEnabled = false;
        sPtyp = DGProjParts.rows.at(row).value(0).toString();
        txbPart = sPtyp;
        // Keeps DGProj_RowColChange quiet while the version grid is refilled. PartSelect calls
        // ProjRowChange directly, so its own choice still gets through.
        m_suppress = true;
        PartSelect();
        m_suppress = false;
    }
    m_busy = false;
    Arrange();
}

void frmProjectPartsCheck::PartSelect()
{
    if (!VersionsUsingPartType(sPtyp, DGProj)) {
        emit changed();
        return;
    }
    // A single version is selected as if its row had been clicked. With several, the user has to
    // choose, and with none the grid keeps only its headings.
    if (DGProj.rows.size() == 1) {
        lprojID = DGProj.rows.first().value(2).toInt();
        DGProjExec(lprojID);
        cmdOpenProjectEnabled = true;
        m_busy = true;
        ProjRowChange(0);
    } else {
        cmdOpenProjectEnabled = false;
        if (DGProj.rows.isEmpty())
            DGProj = {{QStringLiteral("ProjNm"), QStringLiteral("Rev")}, {}};
    }
    DGProjWidths = {DGProjWidths.value(0), DGProjWidths.value(1), 0};
    // With several versions or none, lprojID is still what the caller left: -1 from the part type
    // grid, or the id given to ShowProjectsUsingPart.
    DGProjExec(lprojID);
    emit changed();
}

void frmProjectPartsCheck::DGProj_RowColChange(int row)
{
    if (m_suppress)
        return;
    ProjRowChange(row);
}

void frmProjectPartsCheck::ProjRowChange(int row)
{
    m_busy = true;
    // With the tag "pb" the version and its text were handed in, so the row is not read. The tag
    // changes to "proj" below, and from the next call on the row decides.
    if (sCaller != QLatin1String("pb")) {
        if (row < 0 || row >= DGProj.rows.size()) {
            m_busy = false;
            return;
        }
        const QVariantList& values = DGProj.rows.at(row);
        bool ok = false;
        const qint32 id = values.value(2).toInt(&ok);
        // An id that is not a number becomes -1, not 0 taken for an id.
        lprojID = ok ? id : -1;
        txbSelectedProject = values.value(0).toString();
        cmdOpenProjectEnabled = true;
    }
    sCaller = QStringLiteral("proj");
    DGProjExec(lprojID);
    // A loaded, visible project browser follows the choice: that version alone.
    if (isFormLoaded(QStringLiteral("frmProjectBrowser"))) {
        if (auto* browser = dynamic_cast<frmProjectBrowser*>(Windows().Find(QStringLiteral("frmProjectBrowser")))) {
            QueryTable names;
            QueryTable revisions;
            // Both lists must be read before either is passed on, so the browser does not get
            // names and revisions of different versions.
            if (ProjectNameListById(lprojID, names) && RevisionListById(lprojID, revisions)) {
                browser->UpdateProjectlist(names);
                browser->updRevslist(revisions);
            }
        }
    }
    m_busy = false;
    emit changed();
}

void frmProjectPartsCheck::DGProjExec(qint32 projectId)
{
    QStringList own;
    QStringList substituted;
    DbError err;
    // On an error the list keeps its former entries and only the box appears.
    if (!PartTypeRefDes(sPtyp, projectId, own, substituted, &err)) {
        Box(FunctionErrorText(err, QStringLiteral("DGProjExec")));
        return;
    }
    FillListViewFromStrs(lstRefdes, MergeRefDes(own, substituted));
    // Nothing stays selected after a refill, since OpenFileByRefdes acts on the first selected
    // entry.
    ClearListViewSelection(lstRefdes);
    emit changed();
}

void frmProjectPartsCheck::cmdClose_Click() { Windows().Unload(this); }

void frmProjectPartsCheck::cmdOpenProject_Click()
{
    if (lprojID <= 0)
        return;
    QString project;
    QString version;
    if (VersionNameById(lprojID, project, version)) {
        sProjpc = project;
        sProjpv = version;
    }
    auto* browser = dynamic_cast<frmProjectBrowser*>(LoadWindow(QStringLiteral("frmProjectBrowser")));
    if (!browser)
        return;
    browser->Show();
    browser->SetFocus();
    browser->txbSelProj = sProjpc;
    browser->txbSelRev = sProjpv;
    QueryTable names;
    if (ProjectNameListById(lprojID, names))
        browser->UpdateProjectlist(names);
}

void frmProjectPartsCheck::OpenFileByRefdes()
{
    if (m_busy)
        return;
    QStringList selected;
    if (!GetSelFrListViewPlain(lstRefdes, selected) || selected.isEmpty())
        return;
    if (!chkOpenByClick)
        return;
    // The list marker is cut off, so "R12 =V" becomes "R12", the name looked up among the design's
    // components.
    const QString refDes = QString(selected.first()).remove(QStringLiteral(" =V"));
    const QString fileName =
        GetTextFrTableById(QStringLiteral("QX_MG_design_table"), QStringLiteral("ID"), lprojID, QStringLiteral("DesignFilename"));
    const QString folder =
        GetTextFrTableById(QStringLiteral("QX_MG_design_table"), QStringLiteral("ID"), lprojID, QStringLiteral("DesignPath"));
    const QString fullPath = ProjectFilePath(folder, fileName);
    // Tested here as well as in OpenDesAndSelectPart so that the box can name the missing path;
    // that method's false leads only to the general problem text.
    if (FileExists(fullPath)) {
        if (!OpenDesAndSelectPart(fullPath, fileName, refDes))
            Box(kProblemText);
    } else {
        Box(QStringLiteral("File \"") + fullPath + QStringLiteral("\" not available. Could not open."),
            QStringLiteral("No file?"));
    }
    // The companion file is tried even when the first one was missing or failed to open.
    if (!chkOpenBoth)
        return;
    QString companion;
    // The ending of the version's own file decides which companion is looked up; any other ending
    // leaves it empty and the command stops.
    if (Ending(fileName) == QLatin1String(".sch"))
        companion = GetProjFileByExt(false, lprojID);
    else if (Ending(fileName) == QLatin1String(".pcb"))
        companion = GetProjFileByExt(true, lprojID);
    if (companion.isEmpty())
        return;
    if (!OpenDesAndSelectPart(ProjectFilePath(folder, companion), companion, refDes))
        Box(kProblemText);
}

// False makes the caller show kProblemText. True means there is nothing more to report, which
// includes a PADS program that could not be reached, as that has had its own box.
bool frmProjectPartsCheck::OpenDesAndSelectPart(const QString& fullPath, const QString& fileName, const QString& refDes)
{
    if (!FileExists(fullPath))
        return false;
    if (Ending(fileName) == QLatin1String(".sch")) {
        std::shared_ptr<ILogicApplication> logic;
        if (!GetLogicApp(logic)) {
            Box(QStringLiteral("No Logic?"));
            return true;
        }
        if (!logic->OpenDocument(fullPath).ok)
            return false;
        const auto document = logic->ActiveDocument();
        // Clears the selection first, so that only the wanted part ends up highlighted.
        if (!document || !document->SelectObjects(kAllObjects, QString(), false).ok)
            return false;
        const auto components = document->Components();
        const auto component = components ? components->Item(refDes) : nullptr;
        // A design without this part stays open with nothing selected and counts as success.
        if (!component)
            return true;
        if (!component->SetSelected(true).ok)
            return false;
        const auto gates = component->Gates();
        const auto gate = gates ? gates->Item(1) : nullptr;
        const auto sheet = gate ? gate->Sheet() : nullptr;
        // A part whose gate or sheet cannot be had is still selected; only a failed activation
        // counts as a problem.
        return !sheet || sheet->Activate().ok;
    }
    if (Ending(fileName) == QLatin1String(".pcb")) {
        std::shared_ptr<ILayoutApplication> layout;
        if (!GetLayoutApp(layout)) {
            Box(QStringLiteral("No Layout?"));
            return true;
        }
        if (!layout->OpenDocument(fullPath).ok)
            return false;
        const auto document = layout->ActiveDocument();
        if (!document || !document->SelectObjects(kAllObjects, QString(), false).ok)
            return false;
        const auto components = document->Components();
        const auto component = components ? components->Item(refDes) : nullptr;
        return !component || component->SetSelected(true).ok;
    }
    return true;
}

void frmProjectPartsCheck::chkOpenBoth_Click()
{
    // OpenFileByRefdes stops early without chkOpenByClick, so opening both files needs that box as
    // well. Clearing chkOpenBoth leaves it ticked.
    if (chkOpenBoth)
        chkOpenByClick = true;
    emit changed();
}

void frmProjectPartsCheck::Form_Resize(int width, int height)
{
    FormWidth = width;
    FormHeight = height;
    Arrange();
}

void frmProjectPartsCheck::Arrange()
{
    // A size below the minimum is raised and announced, and this pass ends there; the grid sizes
    // are computed in a later call that finds both sizes large enough.
    if (FormHeight < 3000) {
        FormHeight = 3000;
        emit changed();
        return;
    }
    if (FormWidth < 10000) {
        FormWidth = 10000;
        emit changed();
        return;
    }
    const int h = FormHeight;
    const int w = FormWidth;
    GridHeight = h - 2600;
    DGProjWidth = w - 6100;
    // At a width of 10000 the grid gets 3900 and its columns 2920 and 970. The third column holds
    // the version id and is hidden by width 0.
    DGProjWidths = {DGProjWidth * 3 / 4 - 5, DGProjWidth / 4 - 5, 0};
    lstRefdesLeft = w - 1800;
    cmdOpenProjectLeft = w - 1800;
    Label5Left = w - 1800;
    emit changed();
}

void frmProjectPartsCheck::ShowProjectsUsingPart(Form* caller, long projectId, const QString& callerTag,
                                                 const QString& partType, const QString& projectText)
{
    // The tag and the id must be in place before Show, as the shown handler copies sCaller.
    // PartSelect comes last because it may replace the tag.
    sCaller = callerTag;
    sPtyp = partType;
    txbPart = partType;
    txbSelectedProject = projectText;
    cmdOpenProjectEnabled = true;
    lprojID = static_cast<qint32>(projectId);
    Show();
    DGProjPartsVisible = false;
    Label3Visible = false;
    m_caption = QStringLiteral("Projects using part");
    frmCaller = caller;
    SetFocus();
    PartSelect();
}

void frmProjectPartsCheck::ClearSelectedProject()
{
    // Only the text goes; lprojID and the open button keep their state.
    txbSelectedProject.clear();
    emit changed();
}

} // namespace korvane
