/*
 * Builds the table's columns in two passes over the variants: the first collects the distinct
 * visible properties and decides the kind of header, the second makes one column per variant. The
 * choice holds for the whole table, so label and property headers never mix.
 */
#include "variants/output/table/VarTableColumns.h"

#include <algorithm>

namespace korvane {

void AddVisiblePropertyCell(QList<VarTblCellRec>& cells, const VariantPropertyRec& property)
{
    // The first variant that shows a property fixes its Order; a different LOrder in a later
    // variant has no effect.
    for (const VarTblCellRec& c : cells)
        if (c.Key == property.Name)
            return;
    VarTblCellRec cell;
    cell.Key = property.Name;
    cell.Order = property.LOrder;
    cells << cell;
}

void SortTableCellsByOrder(QList<VarTblCellRec>& cells)
{
    std::stable_sort(cells.begin(), cells.end(),
                     [](const VarTblCellRec& a, const VarTblCellRec& b) { return a.Order < b.Order; });
}

QList<VarTblColumnRec> BuildVarTableColumns(const QList<VariantRec>& variants)
{
    QList<VarTblCellRec> cells;
    bool someWithout = false;
    for (const VariantRec& v : variants) {
        if (v.Properties.isEmpty())
            someWithout = true;
        for (const VariantPropertyRec& p : v.Properties)
            if (p.Visible)
                AddVisiblePropertyCell(cells, p);
    }
    QList<VarTblColumnRec> columns;
    if (someWithout || cells.isEmpty()) {
        for (const VariantRec& v : variants) {
            VarTblColumnRec column;
            VarTblCellRec label;
            // Name "Basic" with revision "B" gives "Basic:B".
            label.Text = v.Rev.isEmpty() ? v.Name : v.Name + QLatin1Char(':') + v.Rev;
            column.HeaderCells = {label};
            column.HeaderLineCount = 1;
            columns << column;
        }
        return columns;
    }
    SortTableCellsByOrder(cells);
    for (const VariantRec& v : variants) {
        VarTblColumnRec column;
        column.HeaderCells = cells;
        column.HeaderLineCount = static_cast<int>(cells.size());
        // Visible is not tested here: a property hidden in this variant but visible in another
        // still fills its cell. If a name occurs twice, the last value stays.
        for (const VariantPropertyRec& p : v.Properties)
            for (VarTblCellRec& c : column.HeaderCells)
                if (c.Key == p.Name)
                    c.Text = p.Value;
        columns << column;
    }
    return columns;
}

} // namespace korvane
