/*
 * Keeps Qt tree, list and table widgets in step with the program's models, in both directions.
 * Each adapter fills its widget through Rebuild, then follows the model's signals and writes the
 * user's selections, and where supported edits or column widths, back to the model. Its m_syncing
 * flag, raised by SyncGuard, keeps a change made by one side from being taken as news from the
 * other. Adapters are children of their widget and die with it; the model is only pointed to and
 * has to live as long as the widget can signal. The remaining functions place widgets in twips and
 * share out spare table width.
 */
#include "common/ui/ListAdapters.h"

#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace korvane {

int TwipsToPixels(const QWidget* widget, int twips)
{
    // 1440 twips make an inch, so at 96 dots per inch 1500 twips are 100 pixels. The
    // multiplication comes first because 96 / 1440 would be 0 in whole numbers.
    return twips * widget->logicalDpiX() / 1440;
}

namespace {
// Marks a model-to-widget update so the widget's change signals are not taken back.
class SyncGuard {
public:
    // Guards nest, as Rebuild calls AddRow and that calls UpdateRow. Each puts back the value it
    // found, so the end of an inner guard does not lower the flag for the outer one.
    explicit SyncGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~SyncGuard() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};
} // namespace

ListViewAdapter::ListViewAdapter(ListViewModel* model, QTreeWidget* view)
    : QObject(view), m_model(model), m_view(view)
{
    m_view->setRootIsDecorated(false);
    connect(m_model, &ListViewModel::reset, this, &ListViewAdapter::Rebuild);
    connect(m_model, &ListViewModel::itemAdded, this, &ListViewAdapter::AddRow);
    connect(m_model, &ListViewModel::itemChanged, this, &ListViewAdapter::UpdateRow);
    connect(m_view, &QTreeWidget::itemSelectionChanged, this, &ListViewAdapter::TakeSelection);
    connect(m_view, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { TakeItemEdit(m_view->indexOfTopLevelItem(item), column); });
    Rebuild();
}

void ListViewAdapter::Rebuild()
{
    SyncGuard guard(m_syncing);
    m_view->clear();
    const auto& columns = m_model->ColumnHeaders();
    // At least one column stays, so that an item's own text has a place even when the model has no
    // headers.
    m_view->setColumnCount(qMax<int>(1, static_cast<int>(columns.size())));
    QStringList headers;
    for (const ListViewColumn& c : columns)
        headers.append(c.Text);
    m_view->setHeaderLabels(headers);
    // A column of width 0 is not drawn at all: the header's least section size would show a sliver.
    for (int i = 0; i < columns.size(); ++i) {
        m_view->setColumnHidden(i, columns[i].Width <= 0);
        if (columns[i].Width > 0)
            m_view->setColumnWidth(i, TwipsToPixels(m_view, columns[i].Width));
    }
    m_view->setSelectionMode(m_model->MultiSelect() ? QAbstractItemView::ExtendedSelection
                                                    : QAbstractItemView::SingleSelection);
    // Rows come after the widths, because UpdateRow may widen a single column beyond the width set
    // above.
    for (int row = 0; row < m_model->Count(); ++row)
        AddRow(row);
}

void ListViewAdapter::AddRow(int row)
{
    SyncGuard guard(m_syncing);
    auto* item = new QTreeWidgetItem(m_view);
    // A new item is appended, so the model has to announce each row at its end and in order;
    // otherwise UpdateRow would fill a different item.
    Q_ASSERT(m_view->indexOfTopLevelItem(item) == row);
    Q_UNUSED(item);
    UpdateRow(row);
}

void ListViewAdapter::UpdateRow(int row)
{
    QTreeWidgetItem* item = m_view->topLevelItem(row);
    if (!item || !m_model->IsValidRow(row))
        return;
    SyncGuard guard(m_syncing);
    const ListViewItem& data = m_model->Item(row);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_model->LabelEdit() == 0)
        flags |= Qt::ItemIsEditable;
    if (m_model->Checkboxes())
        flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    item->setText(0, data.Text);
    for (int i = 0; i < data.ListSubItems.size(); ++i) {
        // Column 0 holds the item's own text, so sub-item i goes to column i + 1 and needs i + 2
        // columns. Growing here lets a row carry more sub-items than the model has headers.
        if (m_view->columnCount() <= i + 1)
            m_view->setColumnCount(i + 2);
        item->setText(i + 1, data.ListSubItems[i]);
    }
    if (m_model->Checkboxes())
        item->setCheckState(0, data.Checked ? Qt::Checked : Qt::Unchecked);
    QFont font = m_view->font();
    font.setBold(data.Bold);
    font.setItalic(data.Italic);
    // A negative colour means none of its own, and the empty brush leaves the cell to the widget's
    // palette. Otherwise the value is read as 0xRRGGBB, so 0xFF0000 is red.
    const QBrush foreground =
        data.ForeColor < 0 ? QBrush() : QBrush(QColor::fromRgb(static_cast<QRgb>(0xFF000000u | unsigned(data.ForeColor))));
    for (int c = 0; c < m_view->columnCount(); ++c) {
        item->setFont(c, font);
        item->setForeground(c, foreground);
    }
    // A list of names in one column is at least as wide as its longest name (it scrolls sideways
    // beyond the list), so no name is cut; the view keeps a focus-frame margin and a pixel on
    // either side of a cell's text.
    if (m_view->columnCount() == 1 && !m_view->isColumnHidden(0)) {
        const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        // With a margin of 3, a name 120 pixels wide needs 126; a 13-pixel check box adds 13 + 6,
        // making 145. The row's own font is measured, since bold text is wider, and the column
        // grows here but never shrinks.
        int need = QFontMetrics(font).horizontalAdvance(data.Text) + 2 * margin;
        if (m_model->Checkboxes())
            need += m_view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_view) + 2 * margin;
        if (need > m_view->columnWidth(0))
            m_view->setColumnWidth(0, need);
    }
    item->setSelected(data.Selected);
}

void ListViewAdapter::TakeSelection()
{
    // Without this check, a selection made by UpdateRow would be read back into the model while
    // rows are still being filled.
    if (m_syncing)
        return;
    SyncGuard guard(m_syncing);
    for (int row = 0; row < m_view->topLevelItemCount() && row < m_model->Count(); ++row)
        m_model->SetSelected(row, m_view->topLevelItem(row)->isSelected());
}

void ListViewAdapter::TakeItemEdit(int row, int column)
{
    if (m_syncing || !m_model->IsValidRow(row))
        return;
    SyncGuard guard(m_syncing);
    QTreeWidgetItem* item = m_view->topLevelItem(row);
    // The widget sends the same signal for an edited text and a toggled check mark, so both are
    // taken. Changes in other columns are not written back.
    if (column == 0) {
        m_model->SetText(row, item->text(0));
        if (m_model->Checkboxes())
            m_model->SetChecked(row, item->checkState(0) == Qt::Checked);
    }
}

ListBoxAdapter::ListBoxAdapter(ListBoxModel* model, QListWidget* view) : QObject(view), m_model(model), m_view(view)
{
    connect(m_model, &ListBoxModel::reset, this, &ListBoxAdapter::Rebuild);
    connect(m_model, &ListBoxModel::itemAdded, this, &ListBoxAdapter::AddRow);
    connect(m_model, &ListBoxModel::itemChanged, this, &ListBoxAdapter::UpdateRow);
    connect(m_view, &QListWidget::itemSelectionChanged, this, &ListBoxAdapter::TakeSelection);
    Rebuild();
}

void ListBoxAdapter::Rebuild()
{
    SyncGuard guard(m_syncing);
    m_view->clear();
    // MultiSelection lets a plain click toggle a row, unlike the ExtendedSelection of the list
    // view, where Ctrl or Shift is needed to keep the others.
    m_view->setSelectionMode(m_model->MultiSelect() ? QAbstractItemView::MultiSelection
                                                    : QAbstractItemView::SingleSelection);
    for (int i = 0; i < m_model->ListCount(); ++i)
        AddRow(i);
}

void ListBoxAdapter::AddRow(int index)
{
    SyncGuard guard(m_syncing);
    // The widget appends, so index has to be its next row for UpdateRow to reach the new item.
    m_view->addItem(m_model->List(index));
    UpdateRow(index);
}

void ListBoxAdapter::UpdateRow(int index)
{
    QListWidgetItem* item = m_view->item(index);
    if (!item)
        return;
    SyncGuard guard(m_syncing);
    item->setText(m_model->List(index));
    item->setSelected(m_model->Selected(index));
}

void ListBoxAdapter::TakeSelection()
{
    if (m_syncing)
        return;
    SyncGuard guard(m_syncing);
    for (int i = 0; i < m_view->count() && i < m_model->ListCount(); ++i)
        m_model->SetSelected(i, m_view->item(i)->isSelected());
}

GridAdapter::GridAdapter(GridModel* model, QTableWidget* view) : QObject(view), m_model(model), m_view(view)
{
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_model, &GridModel::reset, this, &GridAdapter::Rebuild);
    connect(m_model, &GridModel::cellChanged, this, &GridAdapter::UpdateCell);
    connect(m_view, &QTableWidget::itemSelectionChanged, this, &GridAdapter::TakeSelection);
    connect(m_model, &GridModel::columnWidthSet, this, &GridAdapter::ApplyWidth);
    // Widths travel both ways: a dragged header edge goes to the model here, and a width set in
    // the model comes through ApplyWidth, whose guard keeps it from returning. They are passed on
    // in pixels, not twips.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_syncing)
            m_model->TakeColumnWidth(column, width);
    });
    Rebuild();
}

void GridAdapter::Rebuild()
{
    SyncGuard guard(m_syncing);
    // Clearing drops items and header texts but keeps the table's size. The counts are set before
    // the labels, because QTableWidget labels only columns that exist.
    m_view->clear();
    m_view->setRowCount(m_model->Rows());
    m_view->setColumnCount(m_model->Columns());
    QStringList headers;
    for (int c = 0; c < m_model->Columns(); ++c)
        headers.append(m_model->ColumnHeader(c));
    m_view->setHorizontalHeaderLabels(headers);
    m_view->horizontalHeader()->setVisible(m_model->HeaderVisible());
    for (int c = 0; c < m_model->Columns(); ++c)
        m_view->setColumnWidth(c, m_model->ColumnWidth(c));
    for (int r = 0; r < m_model->Rows(); ++r)
        for (int c = 0; c < m_model->Columns(); ++c)
            UpdateCell(r, c);
}

void GridAdapter::UpdateCell(int row, int column)
{
    if (row >= m_view->rowCount() || column >= m_view->columnCount())
        return;
    SyncGuard guard(m_syncing);
    QTableWidgetItem* item = m_view->item(row, column);
    // Items are made on first use and belong to the table after setItem. The selection is set only
    // after that, since a loose item has no view to be selected in.
    if (!item) {
        item = new QTableWidgetItem;
        m_view->setItem(row, column, item);
    }
    item->setText(m_model->CellText(row, column));
    item->setSelected(m_model->CellSelected(row, column));
    const qint64 rgb = m_model->CellBackColor(row, column);
    item->setBackground(rgb == GridModel::kNoColor ? QBrush() : QBrush(QColor::fromRgb(static_cast<QRgb>(rgb))));
    const int align = m_model->CellAlign(row, column);
    item->setTextAlignment(align == GridModel::kAlignCenter  ? Qt::Alignment(Qt::AlignCenter)
                           : align == GridModel::kAlignRight ? Qt::AlignRight | Qt::AlignVCenter
                                                             : Qt::AlignLeft | Qt::AlignVCenter);
}

void GridAdapter::ApplyWidth(int column)
{
    if (column >= m_view->columnCount() || m_model->ColumnWidth(column) < 0)
        return;
    SyncGuard guard(m_syncing);
    m_view->setColumnWidth(column, m_model->ColumnWidth(column));
}

void GridAdapter::TakeSelection()
{
    if (m_syncing)
        return;
    SyncGuard guard(m_syncing);
    for (int r = 0; r < m_model->Rows() && r < m_view->rowCount(); ++r)
        for (int c = 0; c < m_model->Columns() && c < m_view->columnCount(); ++c)
            if (QTableWidgetItem* item = m_view->item(r, c))
                m_model->SetCellSelected(r, c, item->isSelected());
}

ListViewAdapter* BindListCountingSync(ListViewModel* model, QTreeWidget* view, QObject* context, int& syncDepth)
{
    // The counter goes up before the adapter's own slot runs and down after it: the adapter connects
    // between the two sets of connections, and Qt calls slots in the order they were connected.
    int* depth = &syncDepth;
    // Both lambdas keep the address of syncDepth, which therefore has to outlive context and its
    // connections.
    const auto enter = [depth] { ++*depth; };
    const auto leave = [depth] { --*depth; };
    QObject::connect(model, &ListViewModel::reset, context, enter);
    QObject::connect(model, &ListViewModel::itemAdded, context, enter);
    QObject::connect(model, &ListViewModel::itemChanged, context, enter);
    // The adapter's constructor fills the widget by calling Rebuild directly, without a signal, so
    // the counter is raised and lowered by hand around it.
    ++syncDepth;
    auto* adapter = new ListViewAdapter(model, view);
    --syncDepth;
    QObject::connect(model, &ListViewModel::reset, context, leave);
    QObject::connect(model, &ListViewModel::itemAdded, context, leave);
    QObject::connect(model, &ListViewModel::itemChanged, context, leave);
    return adapter;
}

void PlaceInTwips(QWidget* widget, int left, int top, int width, int height)
{
    // At 96 dots per inch (1440, 720, 2880, 360) becomes (96, 48, 192, 24).
    widget->setGeometry(TwipsToPixels(widget, left), TwipsToPixels(widget, top), TwipsToPixels(widget, width),
                        TwipsToPixels(widget, height));
}

namespace {

// Widens the cut columns of its table again each time the table's viewport is resized.
class FreeWidthFollower : public QObject {
public:
    explicit FreeWidthFollower(QTableView* view) : QObject(view), m_view(view) { view->viewport()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_view->viewport())
            GiveFreeWidthToCutColumns(m_view);
        return false;
    }

private:
    QTableView* m_view;
};

} // namespace

void GiveFreeWidthToCutColumns(QTableView* view)
{
    // The property marks the viewport, so a repeated call, such as the follower's own, installs no
    // second follower. This comes before the model check, so a table that gets its model later
    // still reacts to resizes.
    if (!view->viewport()->property("widensCutColumns").toBool()) {
        view->viewport()->setProperty("widensCutColumns", true);
        new FreeWidthFollower(view);
    }
    QHeaderView* header = view->horizontalHeader();
    if (!view->model())
        return;
    // A viewport 400 wide with 300 taken by columns has 100 free: a column lacking 70 gets all 70,
    // and the next, lacking 50, gets the last 30. Columns further left are served first, and none
    // is ever narrowed.
    int free = view->viewport()->width() - header->length();
    for (int c = 0; c < view->model()->columnCount() && free > 0; ++c) {
        if (view->isColumnHidden(c) || view->columnWidth(c) <= 0)
            continue;
        // Through the item view: the table keeps its override protected.
        const int need = std::max(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(c), header->sectionSizeHint(c));
        const int more = std::min(free, need - view->columnWidth(c));
        if (more <= 0)
            continue;
        view->setColumnWidth(c, view->columnWidth(c) + more);
        free -= more;
    }
}

} // namespace korvane
