#include "projects/ui/ProjectGrids.h"

#include "common/ui/ListAdapters.h"

#include <QLineEdit>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace korvane {

namespace {

// A cut column takes what the other columns hold beyond their own shown cells and title, so a
// date beside a description column given room for descriptions it does not hold shows whole in a
// table too narrow for every column's given width. No column is cut for it.
void TakeSpareWidthForCutColumns(QTableWidget* grid)
{
    QHeaderView* header = grid->horizontalHeader();
    const int columns = grid->columnCount();
    QList<int> need(columns, -1);
    for (int c = 0; c < columns; ++c)
        if (!grid->isColumnHidden(c) && grid->columnWidth(c) > 0)
            need[c] = std::max(static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c), header->sectionSizeHint(c));
    for (int c = 0; c < columns; ++c) {
        int missing = need.at(c) - grid->columnWidth(c);
        for (int o = 0; o < columns && missing > 0; ++o) {
            const int spare = o == c || need.at(o) < 0 ? 0 : grid->columnWidth(o) - need.at(o);
            if (spare <= 0)
                continue;
            const int taken = std::min(spare, missing);
            grid->setColumnWidth(o, grid->columnWidth(o) - taken);
            grid->setColumnWidth(c, grid->columnWidth(c) + taken);
            missing -= taken;
        }
    }
}

} // namespace

QTableWidget* MakeGrid(QWidget* parent, const char* name)
{
    auto* grid = Named(new QTableWidget(parent), name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

void FillGrid(QWidget* view, QTableWidget* grid, const QueryTable& table, const QList<int>& widths,
              const QColor& colour)
{
    const int current = grid->currentRow();
    grid->clear();
    grid->setColumnCount(static_cast<int>(table.columns.size()));
    grid->setHorizontalHeaderLabels(table.columns);
    grid->setRowCount(static_cast<int>(table.rows.size()));
    for (int r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c < table.columns.size(); ++c) {
            auto* item = new QTableWidgetItem(table.rows.at(r).value(c).toString());
            if (colour.isValid())
                item->setForeground(colour);
            grid->setItem(r, c, item);
        }
    // A column is never narrower than its title ("Decal Version", "Rotation", "NonCAD" were cut to
    // "Decal Versior", "Rotatio", "onCA"); a width of 0 still hides its column.
    for (int c = 0; c < grid->columnCount(); ++c) {
        const int twips = c < widths.size() ? widths.at(c) : -1;
        if (twips == 0) {
            grid->setColumnWidth(c, 0);
            continue;
        }
        const int given = twips > 0 ? TwipsToPixels(view, twips) : grid->columnWidth(c);
        grid->setColumnWidth(c, std::max(given, grid->horizontalHeader()->sectionSizeHint(c)));
    }
    // A date or a name cut gets the room other columns do not use, then the room beside them.
    if (grid->rowCount() > 0)
        TakeSpareWidthForCutColumns(grid);
    GiveFreeWidthToCutColumns(grid);
    if (current >= 0 && current < grid->rowCount())
        grid->setCurrentCell(current, 0);
}

} // namespace korvane
