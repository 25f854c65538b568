/*
 * Drives two windows: one pairs codes of an outside table with part types, the other shows the
 * stored pairs and removes them. In the first, a table and a project are chosen, the project's
 * unpaired part types are listed, and a part type and a code picked from the grids are joined by
 * cmdPair_Click. In the second, a table brings up its crosslinks, and the chosen one is what
 * cmdUnpair_Click deletes. Handlers keep the choice in members, load grids through the store
 * functions and emit changed() so that a view can draw the new state.
 */
#include "conversions/linked_data/frmCrosslink.h"

#include "browser/frmPartEditor.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/WindowOpeners.h"
#include "conversions/linked_data/CrosslinkStore.h"
#include "conversions/linked_data/LinkedDataStore.h"

#include <algorithm>

namespace korvane {

// Loads the editor by its window name and does nothing when the result is not a frmPartEditor. The
// caller is recorded in the editor before it is filled and shown.
void ShowPartEditorOn(Form* caller, const QString& parttype)
{
    auto* editor = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    if (!editor)
        return;
    editor->frmCaller = caller;
    editor->ShowAttrs(parttype, false, QString());
    editor->Show();
    editor->SetFocus();
}

namespace {

// The two parts are joined without a separator, so where has to begin with a blank: "Error 1 no
// such column: X in command 'cmdSetExtFilter'."
void ShowError(const QString& error, const QString& where)
{
    MsgBox(QStringLiteral("Error 1 ") + error + where);
}

} // namespace

frmCrosslink::frmCrosslink(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmCrosslink"), parent), m_services(services)
{
    lstL.SetColumns({{QString(), 2400}});
    // A single selection fits the handlers below, which work on one table at a time.
    lstL.SetMultiSelect(false);
    lstL.SetLabelEdit(1);
}

void frmCrosslink::Form_Load()
{
    // Comes first because listing and pairing read and write these tblIdxes columns.
    EnsureCrosslinkColumns();
    FillListViewFromArray(lstL, ListUserTables());
    SetProjectFilter(txbFilter);
}

// Selects the remembered table again on each activation, which also reloads its rows and
// registration number.
void frmCrosslink::Form_Activate()
{
    if (!sTblNm.isEmpty())
        SelectTable();
}

// Compares the spelling exactly and stops at the first match. A name that is not in the list
// leaves the window as it was.
void frmCrosslink::SelectTable()
{
    for (int row = 0; row < lstL.Count(); ++row)
        if (lstL.Item(row).Text == sTblNm) {
            lstL_Click(row);
            return;
        }
}

// Makes the row's table current. Its name is set before the project list is refreshed, because
// dgProjects_SelChange reads txbSelectedTable and would otherwise list part types for the table
// shown before. The registration is read into locals first and copied when one was found; without
// one, tID becomes 0 and the number label is emptied.
void frmCrosslink::lstL_Click(int row)
{
    if (!lstL.IsValidRow(row))
        return;
    lstL.SetSelected(row, true);
    sTblNm = txbSelectedTable = lstL.Item(row).Text;
    qint64 id = 0;
    QString idx;
    if (ReadCrosslinkTable(sTblNm, id, idx)) {
        tID = id;
        sIdxFld = idx;
        lblTableNumber = QString::number(tID);
    } else {
        tID = 0;
        lblTableNumber.clear();
    }
    txbExtFilter.clear();
    lblCol = NoFilterColumn();
    // A code picked in the rows of the table shown before is no code of this table.
    txbSelectedCode.clear();
    QString error;
    if (!LoadExternalRows(DataGrid1, sTblNm, QString(), QString(), &error))
        ShowError(error, QStringLiteral(" in Sub 'lstL_Click'."));
    // The part types without a crosslink are listed for the table now shown.
    if (lngProjectID != 0)
        dgProjects_SelChange();
    emit changed();
}

// An empty filter lists all projects. The widths are shares of gridWidth, and adding 0.5 before
// the cast rounds to the nearest whole number: 1001 gives 701 for the name and 150 for the
// version. Column 2 carries the project ID and gets width 0, as it is there for
// dgProjects_SelChange to read.
void frmCrosslink::SetProjectFilter(const QString& filter)
{
    LoadProjects(dgProjects, filter);
    dgProjects.SetColumnWidth(0, static_cast<int>(gridWidth * 0.7 + 0.5));
    dgProjects.SetColumnWidth(1, static_cast<int>(gridWidth * 0.15 + 0.5));
    dgProjects.SetColumnWidth(2, 0);
    emit changed();
}

void frmCrosslink::cmdRemoveFilter_Click()
{
    txbFilter.clear();
    SetProjectFilter(txbFilter);
}

// Remembers the project and lists its unpaired part types for the current table. The project is
// stored before the table is checked, so when the table is picked afterwards, lstL_Click can run
// this again. Without a registration or an index column it stops early and the part-type grid
// keeps its content.
void frmCrosslink::dgProjects_SelChange(int row)
{
    // No project row: nothing to list.
    if (row < 0 || row >= dgProjects.Rows())
        return;
    // Moves the grid's cursor only when it is on another row, and keeps its column; std::max turns
    // a column of -1 into 0.
    if (dgProjects.CurrentRow() != row)
        dgProjects.SetCurrentCell(row, std::max(0, dgProjects.CurrentColumn()));
    lngProjectID = dgProjects.Value(row, 2).toLongLong();
    txbSelectedProject = dgProjects.Text(row, 0);
    if (txbSelectedTable.isEmpty()) {
        MsgBox(QStringLiteral("No table selected. Select one and retry."));
        emit changed();
        return;
    }
    qint64 id = 0;
    QString idx;
    if (!ReadCrosslinkTable(txbSelectedTable, id, idx) || idx.isEmpty()) {
        emit changed();
        return;
    }
    // The part-type query selects from these views by name, so they must exist and carry this
    // registration's number first.
    if (EnsureCrosslinkViews(txbSelectedTable, id)) {
        QString error;
        LoadNonLinkedParttypes(dgNonLinkedParttypes, txbSelectedTable, lngProjectID, chkVariants, &error);
        dgNonLinkedParttypes.SetColumnWidth(0, static_cast<int>(gridWidth * 0.9 + 0.5));
    }
    emit changed();
}

void frmCrosslink::chkVariants_Click(bool ticked)
{
    // Stored before the reload, since dgProjects_SelChange passes it on to choose between part
    // types and substitutes.
    chkVariants = ticked;
    dgProjects_SelChange();
}

// Column 0 holds the part type in the normal list and the substitute in the variants list, so one
// handler serves both. The change is announced before the part editor opens on top.
void frmCrosslink::dgNonLinkedParttypes_RowColChange(int row)
{
    if (row < 0 || row >= dgNonLinkedParttypes.Rows())
        return;
    if (dgNonLinkedParttypes.CurrentRow() != row)
        dgNonLinkedParttypes.SetCurrentCell(row, 0);
    txbSelectedParttype = dgNonLinkedParttypes.Text(row, 0);
    emit changed();
    if (chkActivatePartEditor && !txbSelectedParttype.isEmpty())
        ShowPartEditorOn(this, txbSelectedParttype);
}

// Only remembers the column by name; the rows stay as they are until cmdSetExtFilter_Click applies
// the filter.
void frmCrosslink::DataGrid1_HeadClick(int column)
{
    if (column < 0 || column >= DataGrid1.Columns())
        return;
    sFilterCol = DataGrid1.ColumnNames().at(column);
    lblCol = QStringLiteral("Selected column ") + sFilterCol;
    emit changed();
}

void frmCrosslink::DataGrid1_RowColChange(int row)
{
    if (row < 0 || row >= DataGrid1.Rows() || sIdxFld.isEmpty())
        return;
    if (DataGrid1.CurrentRow() != row)
        DataGrid1.SetCurrentCell(row, 0);
    // A table without the remembered index column leaves the code as it was.
    const int column = static_cast<int>(DataGrid1.ColumnNames().indexOf(sIdxFld));
    if (column < 0)
        return;
    txbSelectedCode = DataGrid1.Text(row, column);
    emit changed();
}

// A column is required, but the text may be empty: LoadExternalRows then returns all rows.
void frmCrosslink::cmdSetExtFilter_Click()
{
    if (sFilterCol.isEmpty()) {
        MsgBox(QStringLiteral("Please select column to filter and retry."));
        return;
    }
    QString error;
    if (!LoadExternalRows(DataGrid1, sTblNm, sFilterCol, txbExtFilter, &error))
        ShowError(error, QStringLiteral(" in command 'cmdSetExtFilter'."));
    emit changed();
}

void frmCrosslink::cmdRemoveExtFilter_Click()
{
    sFilterCol.clear();
    txbExtFilter.clear();
    QString error;
    if (!LoadExternalRows(DataGrid1, sTblNm, QString(), QString(), &error))
        ShowError(error, QStringLiteral(" in command 'cmdRemoveExtFilter'."));
    emit changed();
}

// Saves when both halves are chosen. In either case the project's list is loaded again, after the
// save, so that a part type just paired drops out of it, and both choices are cleared, even when
// the save failed and its message was shown.
void frmCrosslink::cmdPair_Click()
{
    if (!txbSelectedCode.isEmpty() && !txbSelectedParttype.isEmpty()) {
        DbError err;
        if (!SavePair(tID, txbSelectedParttype, txbSelectedCode, &err))
            MsgBox(QStringLiteral("Error %1 %2 in function 'cmdPair'.").arg(err.number).arg(err.description));
    }
    dgProjects_SelChange();
    txbSelectedCode.clear();
    txbSelectedParttype.clear();
    emit changed();
}

namespace {

// Closing a crosslink window unloads it and brings back the window it was opened from.
void CloseCrosslinkWindow(Form& window)
{
    // The caller may have been closed in the meantime, so it is checked before use. It is reached
    // through window, which is why this comes before Unload; nothing touches window afterwards.
    if (IsFormValid(window.frmCaller)) {
        window.frmCaller->Show();
        window.frmCaller->SetFocus();
    }
    Windows().Unload(&window);
}

} // namespace

void frmCrosslink::cmdClose_Click() { CloseCrosslinkWindow(*this); }

// Gives the grid what the window leaves after fixed margins. Sizes below the minimum count as the
// minimum, so shrinking the window further no longer shrinks the grid. A height of 10000, if not
// below kMinHeight, leaves 3500.
void frmCrosslink::Form_Resize(int width, int height)
{
    DataGrid1Height = std::max(height, kMinHeight) - 6500;
    DataGrid1Width = std::max(width, kMinWidth) - 1000;
    emit changed();
}

// ---- maintenance

frmCrosslinkMaintenance::frmCrosslinkMaintenance(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmCrosslinkMaintenance"), parent), m_services(services)
{
    lstL.SetColumns({{QString(), 2400}});
    lstL.SetMultiSelect(false);
    lstL.SetLabelEdit(1);
}

void frmCrosslinkMaintenance::Form_Load()
{
    EnsureCrosslinkColumns();
    FillListViewFromArray(lstL, ListUserTables());
    emit changed();
}

// Switches table, index column and tID together, and only once a registration was read, so the
// three describe the same table. A table without one leaves the window unchanged.
void frmCrosslinkMaintenance::lstL_Click(int row)
{
    if (!lstL.IsValidRow(row))
        return;
    lstL.SetSelected(row, true);
    const QString table = lstL.Item(row).Text;
    qint64 id = 0;
    QString idx;
    if (!ReadCrosslinkTable(table, id, idx))
        return;
    sTable = table;
    sIdxFld = idx;
    tID = id;
    QString error;
    // The second load runs only if the first succeeded, so error holds the message of the one that
    // failed and a single box appears.
    if (!LoadCrosslinks(dgCrosslinks, tID, &error) || !LoadExternalRows(DataGrid1, sTable, QString(), QString(), &error))
        ShowError(error, QStringLiteral(" in Sub 'lstL_Click'."));
    emit changed();
}

// Takes code and part type from the chosen crosslink and narrows the lower grid to the outside
// rows with that code. sCode and sParttype are what cmdUnpair_Click later uses; the txb members
// carry the same text for display.
void frmCrosslinkMaintenance::dgCrosslinks_SelChange(int row)
{
    if (row < 0 || row >= dgCrosslinks.Rows())
        return;
    if (dgCrosslinks.CurrentRow() != row)
        dgCrosslinks.SetCurrentCell(row, 0);
    // The grid comes from SELECT *, so the positions depend on how tblIdxes is laid out and are
    // looked up by name.
    const QStringList columns = dgCrosslinks.ColumnNames();
    sCode = dgCrosslinks.Text(row, static_cast<int>(columns.indexOf(QStringLiteral("exIDstr"))));
    sParttype = dgCrosslinks.Text(row, static_cast<int>(columns.indexOf(QStringLiteral("ptypFld"))));
    txbSelectedCode = sCode;
    txbSelectedParttype = sParttype;
    QString error;
    if (!LoadExternalRowsForCode(DataGrid1, sTable, sIdxFld, sCode, &error))
        ShowError(error, QStringLiteral(" in sub 'dgCrosslinks_SelChange'."));
    emit changed();
    if (chkActivatePartEditor && !sParttype.isEmpty())
        ShowPartEditorOn(this, sParttype);
}

// Needs a pair chosen through dgCrosslinks_SelChange. The list is loaded again after the delete,
// whether or not it succeeded, and the choice is cleared, so a second click asks for a new
// selection instead of repeating the delete.
void frmCrosslinkMaintenance::cmdUnpair_Click()
{
    if (sCode.isEmpty() || sParttype.isEmpty()) {
        MsgBox(QStringLiteral("Select a pair and retry."));
        return;
    }
    DbError err;
    if (!Unpair(tID, sCode, sParttype, &err))
        MsgBox(QStringLiteral("Error %1 %2 in sub 'cmdUnpair_Click'.").arg(err.number).arg(err.description));
    LoadCrosslinks(dgCrosslinks, tID);
    txbSelectedCode.clear();
    txbSelectedParttype.clear();
    sCode.clear();
    sParttype.clear();
    emit changed();
}

void frmCrosslinkMaintenance::cmdClose_Click() { CloseCrosslinkWindow(*this); }

// Works like the pairing window's resize with a smaller height margin: 10000, if not below
// kMinHeight, leaves 5200.
void frmCrosslinkMaintenance::Form_Resize(int width, int height)
{
    DataGrid1Height = std::max(height, kMinHeight) - 4800;
    DataGrid1Width = std::max(width, kMinWidth) - 1000;
    emit changed();
}

} // namespace korvane
