/*
 * Keeps the state of the where-used window and announces each change through changed().
 * ShowAssocProjects fills the two upper grids for a part type; choosing a row in either goes
 * through SelectRow, which records the project and has ShowProjParts list its designators. The
 * recorded name and ID are then what cmdOpenProject_Click hands to the project browser.
 */
#include "projects/frmAssociatedProjects.h"

#include "common/WindowOpeners.h"
#include "projects/frmProjectBrowser.h"

namespace korvane {

frmAssociatedProjects::frmAssociatedProjects(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmAssociatedProjects"), parent), m_services(services)
{
}

void frmAssociatedProjects::SetTxbPart(const QString& text)
{
    txbPart = text;
    emit changed();
}

void frmAssociatedProjects::ShowAssocProjects(const QString& partType)
{
    m_partType = partType;
    // A failed read leaves the grid as it was; the window shows no message.
    if (SubstituteEntriesOfPartType(partType, DGSubst)) {
        SubstRows = static_cast<int>(DGSubst.rows.size());
        // With the starting width of 4100 this is 1366 - 200 = 1166 for each visible column; the
        // last two columns get width 0 and stay hidden.
        const int third = DGSubstWidth / 3 - 200;
        DGSubstWidths = {third, third, third, 0, 0};
    }
    if (VersionsPlacingPartType(partType, DG)) {
        MainRows = static_cast<int>(DG.rows.size());
        const int half = DGWidth / 2 - 300;
        DGWidths = {half, half, 0};
        // One version placing it is chosen at once; the boxes change only on a row change.
        if (MainRows == 1)
            lngSelProjID = DG.rows.first().value(2).toInt();
    }
    emit changed();
}

// Shared by both grids, which keep the project ID in different columns: 2 in DG, 3 in DGSubst. A
// row outside the grid changes nothing.
void frmAssociatedProjects::SelectRow(const QueryTable& grid, int row, int idColumn, bool asSubstitute)
{
    if (row < 0 || row >= grid.rows.size())
        return;
    const QVariantList& values = grid.rows.at(row);
    strSelProj = values.value(0).toString();
    txbSelProj = strSelProj;
    bool ok = false;
    const qint32 id = values.value(idColumn).toInt(&ok);
    if (ok) {
        lngSelProjID = id;
        txbProjID = QString::number(id);
    }
    ShowProjParts(asSubstitute, m_partType);
}

void frmAssociatedProjects::DG_RowColChange(int row) { SelectRow(DG, row, 2, false); }

void frmAssociatedProjects::DGSubst_RowColChange(int row) { SelectRow(DGSubst, row, 3, true); }

void frmAssociatedProjects::ShowProjParts(bool asSubstitute, const QString& partType)
{
    // An empty part type empties the list without a query, but only for placed parts; the
    // substitute case always queries.
    if (!asSubstitute && partType.isEmpty())
        DGParts = {};
    else
        ProjPartsOfPartType(asSubstitute, partType, lngSelProjID, DGParts);
    DGPartsWidths = {DGPartsWidth - 200};
    emit changed();
}

void frmAssociatedProjects::cmdOpenProject_Click()
{
    if (lngSelProjID <= 0)
        return;
    auto* browser = dynamic_cast<frmProjectBrowser*>(LoadWindow(QStringLiteral("frmProjectBrowser")));
    if (!browser)
        return;
    browser->Show();
    browser->SetFocus();
    QueryTable names;
    // Names are looked up by ID but revisions by project name, so both values of the selection are
    // needed. A failed lookup leaves that list of the browser alone.
    if (ProjectNameListById(lngSelProjID, names))
        browser->UpdateProjectlist(names);
    QueryTable revisions;
    if (ProjectRevisionList(strSelProj, revisions))
        browser->updRevslist(revisions);
    browser->txbPID = QString::number(lngSelProjID);
    emit browser->changed();
}

void frmAssociatedProjects::Form_Resize(int width, int height)
{
    // Height is tested first and only one dimension is raised per call; the grids keep their
    // arrangement until a size passes both tests.
    if (height < 3000) {
        FormHeight = 3000;
        emit changed();
        return;
    }
    if (width < 8000) {
        FormWidth = 8000;
        emit changed();
        return;
    }
    FormWidth = width;
    FormHeight = height;
    // At a width of 11000, c is 4100, so DGSubst starts at 5100 and is 11000 - 4100 - 2800 = 4100
    // wide.
    const int c = qRound((width - 2800) / 2.0);
    GridHeight = height - 1600;
    DGWidth = c;
    DGWidths = {c / 2 - 300, c / 2 - 300, 0};
    DGSubstWidth = width - c - 2800;
    DGSubstLeft = c + 1000;
    if (SubstRows > 0) {
        const int third = DGSubstWidth / 3 - 200;
        DGSubstWidths = {third, third, third, 0, 0};
    }
    cmdOpenProjectLeft = width - 1400;
    DGPartsLeft = width - 1600;
    emit changed();
}

} // namespace korvane
