// The Report Builder's column tabs: the merge attributes, the report's columns (candidates, add,
// remove, order, titles, the item count of a collected list) and its design fields.

#include "reports/frmReportBuilder.h"
#include "browser/basBrowserPrefs.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "common/WindowOpeners.h"
#include "database/ColumnLists.h"
#include "database/WriteWait.h"
#include "reports/ReportRunState.h"
#include "reports/basReportBuilder.h"
#include "reports/basReportDefs.h"
#include "reports/basTemplateSettings.h"
#include "reports/frmTemplateSettings.h"

namespace korvane {

namespace {

// Both the Attribute and the Header of the item count column. EnsureItemCountColumn and
// cmdAttrRemove_Click find that column by comparing Attribute with this exact text, so a changed
// spelling would no longer match columns already stored.
const QString kItemCount = QStringLiteral("Item Count");
// More than a display word: CandidateColumn copies the label of the candidate line into
// SourceTable, so this text is also what InsertColumnRow is handed.
const QString kLibrary = QStringLiteral("Library");
const QString kDesign = QStringLiteral("Design");
const QString kFailTitle = QStringLiteral("Fail...");
constexpr int kDeleteKey = 46;

// Turns each double underscore into a dot, working on a copy because replace changes the string in
// place: "Part__Value" gives "Part.Value". Pairs are taken from the left, so "a___b" gives "a._b";
// single underscores stay.
QString DotHeader(const QString& attribute)
{
    QString header = attribute;
    return header.replace(QStringLiteral("__"), QStringLiteral("."));
}

// The source label a column shows: the tables a stored "Library" or "Design" reads from show
// those words again.
QString SourceLabel(const QString& sourceTable)
{
    if (sourceTable == QLatin1String("Parttypes") || sourceTable == QLatin1String("QX_Attributes"))
        return kLibrary;
    if (sourceTable == QLatin1String("QX_MG_parts_table"))
        return kDesign;
    // A column just added still carries the label "Library" or "Design" itself and passes through
    // here unchanged, so it looks the same before and after the definition is read again.
    return sourceTable;
}

} // namespace

// ---- merge attributes

void frmReportBuilder::FillMergeList()
{
    // One line per entry, in the order of MergeAttrs. lstMerge_KeyDown relies on this when it uses
    // the selected row as an index into that list.
    lstMerge.Clear();
    for (const ReportColumnRec& entry : EditReportDef().MergeAttrs)
        lstMerge.Add(entry.Attribute);
}

// Appends the first selected candidate to the merge attributes; further selected lines are not
// used. A name already present is added again, as nothing here looks for duplicates.
void frmReportBuilder::cmdMerge_Click()
{
    QList<ItemTripleRec> candidates;
    if (!CollectSelectedCandidates(lstAttrCands, candidates))
        return;
    ReportColumnRec entry;
    entry.Attribute = candidates.first().Item1;
    entry.Header = DotHeader(entry.Attribute);
    // A copy: the working definition keeps its old entries until StoreMergeAttrs has the new list
    // stored.
    QList<ReportColumnRec> merge = EditReportDef().MergeAttrs;
    merge.append(entry);
    StoreMergeAttrs(merge);
}

bool frmReportBuilder::SaveMergeAttrs(const QList<ReportColumnRec>& merge)
{
    // Without a current report nothing is written and no box is shown; the false result keeps
    // StoreMergeAttrs from changing the definition.
    if (strCurrentReport.isEmpty())
        return false;
    DbError err;
    if (SaveMergeAttrRows(strCurrentReport, merge, &err))
        return true;
    // A wait the user cancelled in this command gets no failure box, but the result is still
    // false.
    if (!WaitCancelledInThisCommand())
        ShowFailedWrite(err, QStringLiteral("SaveMergeAttrs"));
    return false;
}

void frmReportBuilder::StoreMergeAttrs(const QList<ReportColumnRec>& merge)
{
    // The list takes the entries once they are stored: a failed write leaves it as stored.
    if (SaveMergeAttrs(merge)) {
        // The definition must change before the list is filled, because FillMergeList reads its
        // entries from there.
        EditReportDef().MergeAttrs = merge;
        FillMergeList();
    }
    emit changed();
}

void frmReportBuilder::lstMerge_KeyDown(int keyCode)
{
    if (keyCode != kDeleteKey)
        return;
    const int row = SelectedRow(lstMerge);
    QList<ReportColumnRec> merge = EditReportDef().MergeAttrs;
    // The row is checked against the definition's list, since it is that list's copy which
    // removeAt indexes.
    if (row < 0 || row >= merge.size())
        return;
    // By position: a name listed twice loses the selected line's entry.
    merge.removeAt(row);
    StoreMergeAttrs(merge);
}

bool frmReportBuilder::CollectSelectedCandidates(const ListViewModel& list, QList<ItemTripleRec>& candidates)
{
    candidates.clear();
    for (const ListViewItem& item : list.Items()) {
        // Sub-item 0 here is the one SetSubItem numbers 1: SetSubItem counts from the item's own
        // text, ListSubItems starts after it. For a candidate line that is the field name, and the
        // text is its source label.
        if (item.Selected)
            candidates.append({item.ListSubItems.value(0), item.Text, QString(), 0});
    }
    return !candidates.isEmpty();
}

// ---- columns

void frmReportBuilder::FillFieldCandidates()
{
    FieldList fields;
    // A failed read leaves before the list is cleared, so the candidates shown earlier remain.
    if (!CollectFieldsAllTables(fields)) {
        MsgBox(QStringLiteral("Could not find fields"), MsgButtons::OK, QStringLiteral("problem..."));
        return;
    }
    int count = 0;
    const QStringList design = GetDesignPartsFields(count);
    lstAttrCands.Clear();
    const auto add = [this](const QString& label, const QString& name) {
        const int row = lstAttrCands.Add(label);
        lstAttrCands.SetSubItem(row, 1, name);
    };
    // Design fields come first under their own label, then the fields of the tables in the order
    // they were collected.
    if (count > 0) {
        for (const QString& name : design)
            add(kDesign, name);
    }
    for (const ItemTripleRec& entry : fields) {
        if (entry.Item1.isEmpty())
            continue;
        // The two library tables share one label. The part types table is compared with its
        // brackets here, while SourceLabel tests the name without them, so the two spellings are
        // not interchangeable.
        const bool library = entry.Item2 == QLatin1String("QX_Attributes") || entry.Item2 == QLatin1String("[Parttypes]");
        add(library ? kLibrary : entry.Item2, entry.Item1);
    }
    ClearListViewSelection(lstAttrCands);
}

void frmReportBuilder::RefreshColumnList()
{
    // Rebuilds the list from the working definition, one line per column, so a row number is also
    // an index into Columns. The selection is dropped at the end; a caller that wants a row
    // selected must do so after this call, as the move handlers do.
    lstSelected.Clear();
    for (const ReportColumnRec& column : EditReportDef().Columns) {
        const int row = lstSelected.Add(column.Attribute);
        lstSelected.SetSubItem(row, 1, column.Header);
        lstSelected.SetSubItem(row, 2, SourceLabel(column.SourceTable));
    }
    ClearListViewSelection(lstSelected);
    emit changed();
}

void frmReportBuilder::ColumnOrderNotStored()
{
    SayFailedWrite(QStringLiteral("Failed to update reportdata in backend database."),
                   QStringLiteral("Record update failed..."));
    // The list shows the order stored: the move was not.
    EditReportDef() = readReportDefinitionForEdit(strCurrentReport);
    RefreshColumnList();
}

// The header starts as the field name with dots for double underscores, until cmdEditTitle_Click
// gives it another title. The order and the row's ID are not set here.
ReportColumnRec frmReportBuilder::CandidateColumn(const ItemTripleRec& candidate)
{
    ReportColumnRec column;
    column.Attribute = candidate.Item1;
    column.Header = DotHeader(column.Attribute);
    column.SourceTable = candidate.Item2;
    return column;
}

bool frmReportBuilder::InsertColumn(ReportColumnRec& column)
{
    DbError err;
    if (InsertColumnRow(column, strCurrentReport, &err))
        return true;
    // A cancelled wait or a lost connection has been said.
    if (!err.alreadySaid)
        MsgBox(QString::number(err.number) + QLatin1Char(' ') + err.description + QStringLiteral(" InsertColumnRow"));
    SayFailedWrite(QStringLiteral("Failed to add a column for report ") + strCurrentReport + QLatin1Char('.'), kFailTitle);
    return false;
}

void frmReportBuilder::cmdAttrAdd_Click()
{
    QList<ItemTripleRec> candidates;
    if (strCurrentReport.isEmpty() || !CollectSelectedCandidates(lstAttrCands, candidates))
        return;
    // Only the first selected candidate becomes a column, even though the list allows several to
    // be selected.
    ReportColumnRec column = CandidateColumn(candidates.first());
    AddStoredColumn(column);
    emit changed();
}

bool frmReportBuilder::AddStoredColumn(ReportColumnRec& column)
{
    // The window's copy takes the column once its row is stored: after a failed write or a
    // cancelled wait the list, and every later refresh of it, shows what the back end holds.
    if (!InsertColumn(column))
        return false;
    EditReportDef().Columns.append(column);
    RefreshColumnList();
    return true;
}

// Adds a column that comes from no candidate line: it has a fixed attribute name and no source.
// Repeated clicks add further columns, since existing ones are not checked.
void frmReportBuilder::AddSpecialColumn(const QString& attribute, const QString& header)
{
    if (strCurrentReport.isEmpty())
        return;
    ReportColumnRec column{attribute, header, QString(), 0};
    AddStoredColumn(column);
}

void frmReportBuilder::cmdEmptyCol_Click() { AddSpecialColumn(QStringLiteral("Empty column"), QStringLiteral(" ")); }

void frmReportBuilder::cmdPositionNumber_Click()
{
    AddSpecialColumn(QStringLiteral("Position number"), QStringLiteral("Position number"));
}

bool frmReportBuilder::EnsureItemCountColumn()
{
    // False means that no column was added, either because one was there already or because its
    // row could not be stored.
    for (const ReportColumnRec& column : EditReportDef().Columns) {
        if (column.Attribute == kItemCount)
            return false;
    }
    ReportColumnRec column{kItemCount, kItemCount, QString(), 0};
    return AddStoredColumn(column);
}

void frmReportBuilder::chkCollectedList_Click(bool on)
{
    chkCollectedList = on;
    txbRefdesDelimEnabled = on;
    // The working definition takes the flag before the write, whatever the outcome of that write.
    EditReportDef().CollectByPartCode = on;
    // A collected report needs its "Item Count" column; the flag not stored (a refusal, a cancelled
    // wait) ends the command there.
    if (SetReportOption(QStringLiteral("CollectByPartCode"), TrueFalse(on), true) && on)
        EnsureItemCountColumn();
    emit changed();
}

void frmReportBuilder::cmdAttrRemove_Click()
{
    const int p = SelectedRow(lstSelected);
    ReportDefRec& def = EditReportDef();
    if (p < 0 || p >= def.ColumnCount())
        return;
    // While the box is ticked the item count column stays, as a collected report needs it.
    // Unticking it does not remove the column; it only lets this handler do so.
    if (chkCollectedList && def.Columns[p].Attribute == kItemCount) {
        MsgBox(QStringLiteral("Collected type report, \"Item Count\" column required.\r\nTo remove please uncheck "
                              "\"Collect\" and retry."),
               MsgButtons::OK, QStringLiteral("Required column..."));
        return;
    }
    if (!DeleteColumnRow(def.Columns[p], strCurrentReport)) {
        SayFailedWrite(QStringLiteral("Failed to remove column. The report might be edited by somebody else"), kFailTitle);
        return;
    }
    // def refers to the shared working definition, so this assignment replaces it for its other
    // users too. After the delete the list is rebuilt from what was read back.
    def = readReportDefinitionForEdit(strCurrentReport);
    RefreshColumnList();
}

void frmReportBuilder::cmdUpAttr_Click()
{
    const int p = SelectedRow(lstSelected);
    QList<ReportColumnRec>& columns = EditReportDef().Columns;
    // Row 0 has nothing above it and a negative row means no selection; both end here.
    if (p < 1 || p >= columns.size())
        return;
    columns.swapItemsAt(p - 1, p);
    RefreshColumnList();
    lstSelected.SetSelected(p - 1, true);
    // columns[p] is the row that held p - 1; it takes p, the moved one p - 1.
    if (!SwapColumnOrder(strCurrentReport, columns[p].ID, p - 1, columns[p - 1].ID, p))
        ColumnOrderNotStored();
    emit changed();
}

void frmReportBuilder::cmdDownAttr_Click()
{
    const int p = SelectedRow(lstSelected);
    QList<ReportColumnRec>& columns = EditReportDef().Columns;
    if (p < 0 || p + 1 >= columns.size())
        return;
    columns.swapItemsAt(p, p + 1);
    RefreshColumnList();
    lstSelected.SetSelected(p + 1, true);
    // Each ID goes with the place its row held before the move. With p = 1, A B C becomes A C B: C
    // is passed with 2 and B with 1. SetColumnOrder then writes place 1 for C, and runs only if
    // the swap succeeded; a failure of either brings back the stored order.
    const bool ok = SwapColumnOrder(strCurrentReport, columns[p].ID, p + 1, columns[p + 1].ID, p) &&
                    SetColumnOrder(columns[p], strCurrentReport, p);
    if (!ok)
        ColumnOrderNotStored();
    emit changed();
}

void frmReportBuilder::cmdEditTitle_Click()
{
    if (strCurrentReport.isEmpty()) {
        MsgBox(QStringLiteral("Current report selection lost. Please reselect and retry."), MsgButtons::OK,
               QStringLiteral("Problem..."));
        return;
    }
    const int p = SelectedRow(lstSelected);
    QList<ReportColumnRec>& columns = EditReportDef().Columns;
    if (p < 0 || p >= columns.size())
        return;
    const ListViewItem& line = lstSelected.Item(p);
    const std::optional<QString> title = AskTitle(line.Text, line.ListSubItems.value(0));
    // Tests whether a title was given at all, not whether it has text: an empty string inside the
    // optional would go on to be stored.
    if (!title)
        return;
    // The selected line's own row: columns that share an Attribute stay apart. The line shows the
    // title once it is stored.
    if (!SaveColumnHeader(strCurrentReport, columns[p], *title)) {
        SayFailedWrite(QStringLiteral("Failed to save title for field"), QString());
        return;
    }
    lstSelected.SetSubItem(p, 1, *title);
    columns[p].Header = *title;
    emit changed();
}

// ---- design fields

void frmReportBuilder::RefreshDesignFields()
{
    QStringList offered;
    ReadOfferedDesignFields(offered);
    if (!strCurrentReport.isEmpty()) {
        bool before = true;
        QList<NameValueRec> fields;
        // The rows are read into a local list, so a failed read leaves DesignFields and
        // blnBeforeBom as they were and the list is filled from those.
        if (ReadReportFieldRows(strCurrentReport, fields, before)) {
            DesignFields = fields;
            blnBeforeBom = before;
            // Goes through the click handler, which sets the box and also writes the flag back to
            // the report. The comparison avoids that write when the box already agrees.
            if (chkFldsBeforeParts != before)
                chkFldsBeforeParts_Click(before);
        }
    }
    FillListViewFromArray(lstDesignfields, offered);
    lstDesignFieldsToReport.Clear();
    for (const NameValueRec& field : DesignFields) {
        const int row = lstDesignFieldsToReport.Add(field.Name);
        lstDesignFieldsToReport.SetSubItem(row, 1, field.Value);
    }
    emit changed();
}

void frmReportBuilder::cmdFieldAdd_Click()
{
    if (strCurrentReport.isEmpty())
        return;
    QStringList names;
    GetSelFrListViewPlain(lstDesignfields, names);
    for (const QString& name : names) {
        // Each name is its own write. If the second of three fails, the first stays stored and the
        // third is not tried; the refresh then shows the first among the report's fields.
        if (!InsertFieldRow(name, strCurrentReport, blnBeforeBom)) {
            SayFailedWrite(QStringLiteral("Failed to update fields data in database."), kFailTitle);
            RefreshDesignFields();
            return;
        }
    }
    RefreshDesignFields();
}

void frmReportBuilder::cmdFieldRemove_Click()
{
    QStringList names;
    if (strCurrentReport.isEmpty() || !GetSelFrListViewPlain(lstDesignFieldsToReport, names))
        return;
    for (const QString& name : names) {
        // As with adding, fields removed before a failure stay removed, and the refresh shows what
        // is left.
        if (!DeleteFieldRow(strCurrentReport, name)) {
            SayFailedWrite(QStringLiteral("Failed to remove field from report definition."), kFailTitle);
            RefreshDesignFields();
            return;
        }
    }
    RefreshDesignFields();
}

void frmReportBuilder::cmdUp_Click()
{
    const int p = SelectedRow(lstDesignFieldsToReport);
    if (p < 1 || p >= DesignFields.size())
        return;
    DesignFields.swapItemsAt(p - 1, p);
    // The order is kept as text in SourceName and must match the position. With p = 2, X Y Z
    // becomes X Z Y, Z gets "1" and Y gets "2"; then the whole list is rewritten, not just these
    // two rows.
    DesignFields[p - 1].SourceName = QString::number(p - 1);
    DesignFields[p].SourceName = QString::number(p);
    if (!RewriteReportFields(DesignFields, strCurrentReport, blnBeforeBom)) {
        SayFailedWrite(QStringLiteral("Could not update fields list in database. Please try again"),
                       QStringLiteral("Fail in saving parameters..."));
        // The list shows what is stored: the move was not.
        RefreshDesignFields();
        return;
    }
    // Filling the list anew replaces its lines, so the moved field is selected afterwards and a
    // further click moves the same field on.
    FillListViewFrAttrRecs(lstDesignFieldsToReport, DesignFields);
    lstDesignFieldsToReport.SetSelected(p - 1, true);
    emit changed();
}

void frmReportBuilder::cmdDown_Click()
{
    const int p = SelectedRow(lstDesignFieldsToReport);
    if (p < 0 || p + 1 >= DesignFields.size())
        return;
    DesignFields.swapItemsAt(p, p + 1);
    // Both swapped entries get their new positions before the rewrite. With p = 0, X Y becomes Y
    // X, X gets "1" and Y gets "0".
    DesignFields[p + 1].SourceName = QString::number(p + 1);
    DesignFields[p].SourceName = QString::number(p);
    if (!RewriteReportFields(DesignFields, strCurrentReport, blnBeforeBom)) {
        SayFailedWrite(QStringLiteral("Could not update fields list in database. Please try again"),
                       QStringLiteral("Fail in saving parameters..."));
        // The list shows what is stored: the move was not.
        RefreshDesignFields();
        return;
    }
    FillListViewFrAttrRecs(lstDesignFieldsToReport, DesignFields);
    lstDesignFieldsToReport.SetSelected(p + 1, true);
    emit changed();
}

void frmReportBuilder::cmdEditFieldTitle_Click()
{
    if (strCurrentReport.isEmpty()) {
        MsgBox(QStringLiteral("Current report selection lost. Please reselect and retry."), MsgButtons::OK,
               QStringLiteral("Problem..."));
        return;
    }
    const int p = SelectedRow(lstDesignFieldsToReport);
    if (p < 0)
        return;
    const QString name = lstDesignFieldsToReport.Item(p).Text;
    const std::optional<QString> title = AskTitle(name, lstDesignFieldsToReport.Item(p).ListSubItems.value(0));
    if (!title)
        return;
    // The title is stored by field name, unlike a column title, which goes by the selected row.
    // The loop below follows suit and updates every entry of that name.
    if (!SaveFieldTitle(strCurrentReport, name, *title)) {
        SayFailedWrite(QStringLiteral("Failed to save title for field"), QString());
        return;
    }
    lstDesignFieldsToReport.SetSubItem(p, 1, *title);
    // DesignFields must take the title as well: the move handlers rewrite the stored rows from it
    // and would otherwise put the old title back.
    for (NameValueRec& field : DesignFields) {
        if (field.Name == name)
            field.Value = *title;
    }
    emit changed();
}

void frmReportBuilder::chkFldsBeforeParts_Click(bool on)
{
    // The box takes the new state at once, but blnBeforeBom, which the field writes pass along,
    // follows only when the flag was stored.
    chkFldsBeforeParts = on;
    if (SaveBeforeBomFlag(strCurrentReport, on))
        blnBeforeBom = on;
    else
        SayFailedWrite(QStringLiteral("Failed to save parameter."), kFailTitle);
    emit changed();
}

} // namespace korvane
