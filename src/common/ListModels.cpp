/*
 * Holds the state of the list view, list box and grid and emits a signal after each change so that
 * bound views can follow. The members are written before the signal goes out, so a slot already
 * reads the new value. Changes to a single item or cell name its position, while structural and
 * mode changes emit reset. Setters that take a row or column ignore one out of range, and the
 * selection setters also stay silent when nothing would change.
 */
#include "common/ListModels.h"

namespace korvane {

void ListViewModel::SetColumns(const QList<ListViewColumn>& columns)
{
    m_columns = columns;
    emit reset();
}

void ListViewModel::SetColumnWidth(int column, int twips)
{
    if (column < 0)
        return;
    // Missing columns are filled in with defaults up to the one asked for: on an empty model,
    // column 1 at 860 also creates column 0 at 1440 twips.
    while (m_columns.size() <= column)
        m_columns.append(ListViewColumn{});
    m_columns[column].Width = twips;
    emit reset();
}

void ListViewModel::SetLabelEdit(int labelEdit)
{
    m_labelEdit = labelEdit;
    emit reset();
}

void ListViewModel::SetCheckboxes(bool on)
{
    m_checkboxes = on;
    emit reset();
}

void ListViewModel::SetMultiSelect(bool on)
{
    // Rows already selected stay so; when the mode is switched off, surplus ones are cleared only
    // when SetSelected next selects a row that was not selected.
    m_multiSelect = on;
    emit reset();
}

void ListViewModel::Clear()
{
    m_items.clear();
    emit reset();
}

int ListViewModel::Add(const QString& text)
{
    ListViewItem item;
    item.Text = text;
    m_items.append(item);
    emit itemAdded(Count() - 1);
    return Count() - 1;
}

void ListViewModel::SetSubItem(int row, int column, const QString& text)
{
    // Column 0 is the item's own Text, set by SetText, so sub-items start at column 1.
    if (!IsValidRow(row) || column < 1)
        return;
    QStringList& subs = m_items[row].ListSubItems;
    // Column n is stored at n - 1: setting column 3 on a row without sub-items leaves two empty
    // texts before it.
    while (subs.size() < column)
        subs.append(QString());
    subs[column - 1] = text;
    emit itemChanged(row);
}

void ListViewModel::Remove(int row)
{
    if (!IsValidRow(row))
        return;
    m_items.removeAt(row);
    emit reset();
}

void ListViewModel::SetText(int row, const QString& text)
{
    // Staying silent on an equal text keeps a view that writes its edit back from setting off
    // another round of signals.
    if (!IsValidRow(row) || m_items[row].Text == text)
        return;
    m_items[row].Text = text;
    emit itemChanged(row);
}

void ListViewModel::SetSelected(int row, bool on)
{
    if (!IsValidRow(row) || m_items[row].Selected == on)
        return;
    // With single selection the other rows are cleared first, each with its own signal, so a slot
    // may briefly see no row selected but not two.
    if (on && !m_multiSelect) {
        for (int i = 0; i < Count(); ++i) {
            if (i != row && m_items[i].Selected) {
                m_items[i].Selected = false;
                emit itemChanged(i);
            }
        }
    }
    m_items[row].Selected = on;
    emit itemChanged(row);
}

void ListViewModel::SetBold(int row, bool on)
{
    if (!IsValidRow(row) || m_items[row].Bold == on)
        return;
    m_items[row].Bold = on;
    emit itemChanged(row);
}

void ListViewModel::SetForeColor(int row, int rgb)
{
    if (!IsValidRow(row) || m_items[row].ForeColor == rgb)
        return;
    m_items[row].ForeColor = rgb;
    emit itemChanged(row);
}

void ListViewModel::SetItalic(int row, bool on)
{
    if (!IsValidRow(row) || m_items[row].Italic == on)
        return;
    m_items[row].Italic = on;
    emit itemChanged(row);
}

void ListViewModel::SetChecked(int row, bool on)
{
    if (!IsValidRow(row) || m_items[row].Checked == on)
        return;
    m_items[row].Checked = on;
    emit itemChanged(row);
}

int ListBoxModel::SelCount() const
{
    int n = 0;
    for (const Entry& e : m_entries)
        n += e.selected ? 1 : 0;
    return n;
}

void ListBoxModel::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    emit reset();
}

void ListBoxModel::Clear()
{
    m_entries.clear();
    emit reset();
}

int ListBoxModel::AddItem(const QString& text)
{
    m_entries.append({text, false});
    emit itemAdded(ListCount() - 1);
    return ListCount() - 1;
}

void ListBoxModel::RemoveItem(int index)
{
    if (index < 0 || index >= ListCount())
        return;
    // Later entries move up by one, so indexes a view has kept no longer fit; hence the full
    // reset.
    m_entries.removeAt(index);
    emit reset();
}

void ListBoxModel::SetSelected(int index, bool on)
{
    if (index < 0 || index >= ListCount() || m_entries[index].selected == on)
        return;
    // Same order as in the list view: the old selection is cleared and announced before the new
    // one is set.
    if (on && !m_multiSelect) {
        for (int i = 0; i < ListCount(); ++i) {
            if (i != index && m_entries[i].selected) {
                m_entries[i].selected = false;
                emit itemChanged(i);
            }
        }
    }
    m_entries[index].selected = on;
    emit itemChanged(index);
}

void GridModel::SetSize(int rows, int columns)
{
    // Negative sizes count as 0, which gives an empty grid.
    rows = qMax(0, rows);
    columns = qMax(0, columns);
    QList<Cell> cells(static_cast<qsizetype>(rows) * columns);
    // Cells lie row after row in one flat list, so a new column count moves them: going from 2 to
    // 3 columns, cell (1,0) moves from position 2 to 3. Index() still uses the old m_columns here,
    // so the copy must be done before the members change.
    for (int r = 0; r < qMin(rows, m_rows); ++r)
        for (int c = 0; c < qMin(columns, m_columns); ++c)
            cells[r * columns + c] = m_cells[Index(r, c)];
    m_cells = cells;
    m_rows = rows;
    m_columns = columns;
    emit reset();
}

void GridModel::SetCellText(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    m_cells[Index(row, column)].text = text;
    emit cellChanged(row, column);
}

void GridModel::SetCellSelected(int row, int column, bool on)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    Cell& cell = m_cells[Index(row, column)];
    if (cell.selected == on)
        return;
    cell.selected = on;
    emit cellChanged(row, column);
}

void GridModel::ClearSelection()
{
    // Going through SetCellSelected means that only cells that were selected emit a signal.
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            SetCellSelected(r, c, false);
}


void GridModel::SetHeaderVisible(bool on)
{
    m_headerVisible = on;
    emit reset();
}

void GridModel::SetColumnHeader(int column, const QString& text)
{
    if (column < 0)
        return;
    // Titles are kept apart from the cells and not checked against the column count, so they can
    // be set before SetSize and survive it.
    while (m_headers.size() <= column)
        m_headers.append(QString());
    m_headers[column] = text;
    emit reset();
}

void GridModel::SetCellBackColor(int row, int column, qint64 rgb)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    m_cells[Index(row, column)].backColor = rgb;
    emit cellChanged(row, column);
}

void GridModel::SetCellAlign(int row, int column, int align)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    m_cells[Index(row, column)].align = align;
    emit cellChanged(row, column);
}

void GridModel::SetColumnWidth(int column, int pixels)
{
    if (column < 0)
        return;
    while (m_widths.size() <= column)
        m_widths.append(kDefaultWidth);
    // A negative width is stored as 0, which hides the column.
    m_widths[column] = qMax(0, pixels);
    emit columnWidthSet(column);
}

void GridModel::TakeColumnWidth(int column, int pixels)
{
    if (column < 0)
        return;
    while (m_widths.size() <= column)
        m_widths.append(kDefaultWidth);
    m_widths[column] = qMax(0, pixels);
    // Stores like SetColumnWidth but emits the other signal: columnWidthSet would ask the view to
    // apply a width that it has just reported itself.
    emit columnWidthChanged(column, pixels);
}

} // namespace korvane
