/*
 * Moves data between plain arrays and the headless list, list box and grid models. The fill
 * functions clear the model and then append in array order, while the selection readers walk the
 * rows from the top and gather into local lists. A caller's text or position list is assigned only
 * once something was found. The models count rows from 0, so functions with 1-based indexes shift
 * by one here.
 */
#include "common/ListHelpers.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/TypedArrays.h"

namespace korvane {

void FillListViewFromArray(ListViewModel& lv, const QStringList& items)
{
    lv.Clear();
    for (const QString& text : items)
        lv.Add(text);
    // Add creates unselected items, so this matters only if a slot selected row 0 during the fill;
    // on an empty list it is ignored.
    DeselectFirstListItem(lv);
}

// The last index is inclusive and counted from 0: 2 adds three items, -1 adds none.
void FillListViewFromArrayN(ListViewModel& lv, const QStringList& items, qint16 lastIndex)
{
    lv.Clear();
    // A last index beyond the array adds what exists.
    for (qsizetype i = 0; i <= lastIndex && i < items.size(); ++i)
        lv.Add(items[i]);
}

void FillListViewFromStrs(ListViewModel& lv, const QStringList& items)
{
    lv.Clear();
    for (const QString& text : items)
        lv.Add(text);
}

void FillListViewFrAttrRecs(ListViewModel& lv, const QList<NameValueRec>& attrs)
{
    lv.Clear();
    if (!IsAttrArrayEmpty(attrs)) {
        // Column 1 is the second column; on a model without columns this creates column 0 too, at
        // its default width.
        lv.SetColumnWidth(1, 860);
        for (const NameValueRec& rec : attrs) {
            const int row = lv.Add(rec.Name);
            lv.SetSubItem(row, 1, rec.Value);
        }
    }
    ClearListViewSelection(lv);
}

void ShowAttrRecsInListView(ListViewModel& lv, const QList<NameValueRec>& attrs)
{
    lv.Clear();
    lv.SetLabelEdit(0);
    lv.SetColumnWidth(1, 860);
    for (const NameValueRec& rec : attrs) {
        const int row = lv.Add(rec.Name);
        lv.SetSubItem(row, 1, rec.Value);
    }
    ClearListViewSelection(lv);
}

bool GetSelIDsFrListView(const ListViewModel& lv, QList<qint32>& positions)
{
    QList<qint32> found;
    for (int row = 0; row < lv.Count(); ++row)
        if (lv.Item(row).Selected)
            found.append(row);
    if (found.isEmpty())
        return false;
    // Assigned, not appended: positions from an earlier call are replaced.
    positions = found;
    return true;
}

bool GetSelFrListViewWithIdx(const ListViewModel& lv, QStringList& texts, QList<qint32>& indexes)
{
    QStringList found;
    QList<qint32> foundIndexes;
    for (int row = 0; row < lv.Count(); ++row) {
        if (lv.Item(row).Selected) {
            found.append(lv.Item(row).Text);
            foundIndexes.append(row + 1);
        }
    }
    // Assigned before the empty test, so stale indexes never outlive a cleared selection, while
    // the texts do stay. Rows 0 and 2 selected give 1 and 3.
    indexes = foundIndexes;
    if (found.isEmpty())
        return false;
    texts = found;
    return true;
}

bool GetSelFrListViewPlain(const ListViewModel& lv, QStringList& texts)
{
    QStringList found;
    for (const ListViewItem& item : lv.Items())
        if (item.Selected)
            found.append(item.Text);
    if (found.isEmpty())
        return false;
    texts = found;
    return true;
}

bool GetSelFrListViewColonSubst(const ListViewModel& lv, QStringList& texts)
{
    QStringList found;
    // The replacement works on a copy, since replace changes its string in place: "a:b" is
    // returned as "a_b" and the item keeps its colon.
    for (const ListViewItem& item : lv.Items())
        if (item.Selected)
            found.append(QString(item.Text).replace(QLatin1Char(':'), QLatin1Char('_')));
    if (found.isEmpty())
        return false;
    texts = found;
    return true;
}

void ClearListViewSelection(ListViewModel& lv)
{
    for (int row = 0; row < lv.Count(); ++row)
        lv.SetSelected(row, false);
}

void DeselectFirstListItem(ListViewModel& lv) { lv.SetSelected(0, false); }

// Index 1 is row 0; index 0 becomes row -1, which the model ignores.
void SetListItemBold(ListViewModel& lv, qint32 index, bool on) { lv.SetBold(index - 1, on); }

void SetListItemItalic(ListViewModel& lv, qint32 index, bool on) { lv.SetItalic(index - 1, on); }

void SetListItemForeColor(ListViewModel& lv, qint32 index, int rgb) { lv.SetForeColor(index - 1, rgb); }

bool IsChecked(CheckValue box) { return box == CheckValue::Checked; }

QStringList GetSelFrListBox(const ListBoxModel& lb)
{
    QStringList selected;
    for (int i = 0; i < lb.ListCount(); ++i)
        if (lb.Selected(i))
            selected.append(lb.List(i));
    return selected;
}

GridCellRec GetSelectedGridCell(const GridModel& grid)
{
    GridCellRec cell;
    for (int row = 0; row < grid.Rows(); ++row) {
        for (int col = 0; col < grid.Columns(); ++col) {
            // The loops run on after a hit, so a later cell overwrites an earlier one. With (0,2)
            // and (1,0) selected, the result is Col 1, Row 2. The text comes from column 0 of the
            // row, whichever column was selected.
            if (grid.CellSelected(row, col)) {
                cell.Col = static_cast<qint16>(col + 1);
                cell.Row = static_cast<qint16>(row + 1);
                cell.Text = grid.CellText(row, 0);
            }
        }
    }
    return cell;
}

namespace detail {
// Called from the catch block of the WriteListView template; being defined here, it spares the
// header the message box includes.
void ReportListFailure(const char* function, const QString& description)
{
    // There is no error number for a failure of the port's own code; 0 keeps the box's shape.
    MsgBox(QStringLiteral("0 ") + description + QStringLiteral(" in function '") + QLatin1String(function) +
               QStringLiteral("'."),
           MsgButtons::OK, ProgramVersionText());
}
} // namespace detail

} // namespace korvane
