#include "projects/ui/ProjectGrids.h"

#include "common/ui/ListAdapters.h"

#include <QLineEdit>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace korvane {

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
    // A date or a name cut beside free room gets that room.
    GiveFreeWidthToCutColumns(grid);
    if (current >= 0 && current < grid->rowCount())
        grid->setCurrentCell(current, 0);
}

} // namespace korvane
