#pragma once
// What the project windows' views share beside the common view helpers: showing a table of the store
// in a grid.

#include "common/ui/ViewWidgets.h"
#include "projects/ProjectQueries.h"

#include <QColor>
#include <QList>

class QTableWidget;
class QWidget;

namespace korvane {

// A read-only grid named `name` that selects whole rows, one at a time, without row headers.
QTableWidget* MakeGrid(QWidget* parent, const char* name);

// Shows `table` in `grid`: its column titles, then its rows as text (in `colour` when valid). A
// width in twips is set for each column that has one in `widths` not below 0, widened to the
// column's title where that is wider (0 keeps the column hidden). The current row stays where it
// was while the grid still has it.
void FillGrid(QWidget* view, QTableWidget* grid, const QueryTable& table, const QList<int>& widths,
              const QColor& colour = QColor());

} // namespace korvane
