/*
 * Feeds a table view straight from the result model and carries changes both ways. The view asks
 * for counts, texts and flags as it needs them, and the answers are read from the model at that
 * moment. The model's signals lead to a redraw of one cell or to a full reset with new widths,
 * while the view's selection and current cell go back into the model. The flag m_syncing marks a
 * reset or a selection transfer under way; the handlers of the view's signals do nothing while it
 * is set.
 */
#include "common/ui/ResultGridAdapter.h"

#include "common/ui/ListAdapters.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace korvane {

ResultGridAdapter::ResultGridAdapter(ResultGridModel* model, QTableView* view)
    : QAbstractTableModel(view), m_model(model), m_view(view)
{
    // Must come before the connections to selectionModel(): setModel() gives the view a new
    // selection model, and earlier connections would stay with the old one.
    m_view->setModel(this);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_model, &ResultGridModel::reset, this, &ResultGridAdapter::Rebuild);
    connect(m_model, &ResultGridModel::cellChanged, this, [this](int row, int column) {
        if (column < 0)
            return;
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at);
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultGridAdapter::TakeSelection);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncing)
                    m_model->SetCurrentCell(current.row(), current.column());
            });
    ApplyWidths();
}

int ResultGridAdapter::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_model->Rows();
}

int ResultGridAdapter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_model->Columns();
}

QVariant ResultGridAdapter::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_model->Text(index.row(), index.column());
    return {};
}

QVariant ResultGridAdapter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_model->ColumnNames().value(section);
    return section + 1;
}

Qt::ItemFlags ResultGridAdapter::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == m_model->EditableColumn())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ResultGridAdapter::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return role == Qt::EditRole && m_model->SetValue(index.row(), index.column(), value);
}

void ResultGridAdapter::Rebuild()
{
    m_syncing = true;
    // Nothing stands between the two calls because the adapter holds no rows itself; the pair
    // makes the view ask for everything again. The widths follow, as the columns may have changed.
    beginResetModel();
    endResetModel();
    ApplyWidths();
    m_syncing = false;
}

void ResultGridAdapter::ApplyWidths()
{
    for (int c = 0; c < m_model->Columns(); ++c) {
        m_view->setColumnHidden(c, m_model->ColumnHidden(c));
        if (!m_model->ColumnHidden(c))
            m_view->setColumnWidth(c, TwipsToPixels(m_view, m_model->ColumnWidth(c)));
    }
    GiveFreeWidthToCutColumns(m_view);
}

void ResultGridAdapter::TakeSelection()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // Old marks go before new ones are set: with rows 2 and 5 marked and 5 and 6 now selected, 2
    // and 5 are cleared, then 5 and 6 set.
    for (int r = 0; r < m_model->Rows(); ++r)
        if (m_model->RowSelected(r))
            m_model->SetRowSelected(r, false);
    for (const QModelIndex& row : rows)
        m_model->SetRowSelected(row.row(), true);
    m_syncing = false;
}

} // namespace korvane
