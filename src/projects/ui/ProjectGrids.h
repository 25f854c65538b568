#pragma once
// What the project windows' views share: naming a widget for the tests, renewing a box's text, and
// showing a table of the store in a grid.

#include "projects/ProjectQueries.h"

#include <QColor>
#include <QList>

class QLineEdit;
class QTableWidget;
class QWidget;

namespace korvane {

template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Sets the box's text only when it differs, so the cursor of a box being typed in stays put.
void SetText(QLineEdit* box, const QString& text);

// Shows `table` in `grid`: its column titles, then its rows as text (in `colour` when valid). A
// width in twips is set for each column that has one in `widths` not below 0. The current row
// stays where it was while the grid still has it.
void FillGrid(QWidget* view, QTableWidget* grid, const QueryTable& table, const QList<int>& widths,
              const QColor& colour = QColor());

} // namespace korvane
