#pragma once
// The variant columns of the table: one per variant, headed by its label, or by the values of the
// visible properties when every variant has properties and one of them is visible.

#include "common/Records.h"
#include "variants/output/table/VarTableRecords.h"

#include <QList>

namespace korvane {

// Appends a cell for the property (Key its Name, Order its LOrder) unless a cell of that Key is
// there (exact).
void AddVisiblePropertyCell(QList<VarTblCellRec>& cells, const VariantPropertyRec& property);

// Orders the cells by Order, ascending; cells of equal Order keep their order.
void SortTableCellsByOrder(QList<VarTblCellRec>& cells);

// The columns, one per variant in list order. Label header (some variant without properties, or no
// visible property anywhere): one cell, the name or name ":" revision. Property header: the
// distinct visible properties sorted by LOrder, each variant's values in their cells; a property
// the variant lacks leaves its cell empty.
QList<VarTblColumnRec> BuildVarTableColumns(const QList<VariantRec>& variants);

} // namespace korvane
