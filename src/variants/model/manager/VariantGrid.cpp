/*
 * Builds the part-by-variant matrix and paints it into a grid. BuildGridMatrix chooses the rows by
 * mode and records for each row the index of its part, since filtered rows no longer line up with
 * the part list. PaintVariantGrid follows that index back to the part when it checks a substitute
 * against the library to choose the cell's colour, so it needs the same part list the matrix was
 * built from.
 */
#include "variants/model/manager/VariantGrid.h"

#include "common/UiServices.h"
#include "variants/model/basPtypeChecks.h"

namespace korvane {

// The first flag wins: with both set, only the parts with variant entries are shown.
GridMode ChooseGridMode(bool variantPartsOnly, bool hideNeverInstall)
{
    if (variantPartsOnly)
        return GridMode::VariantPartsOnly;
    return hideNeverInstall ? GridMode::HideNeverInstall : GridMode::AllParts;
}

namespace {

// The first of the part's counted entries of that variant (name and revision exact); nullptr.
const PartVariantEntry* FindEntry(const DesignPartRec& part, const VariantRec& variant)
{
    const qsizetype count = qMin(part.VariantCount, part.Variants.size());
    for (qsizetype i = 0; i < count; ++i) {
        const PartVariantEntry& e = part.Variants.at(i);
        if (e.VariantName == variant.Name && e.VariantRev == variant.Rev)
            return &e;
    }
    return nullptr;
}

// The substitute is asked first, so Installed does not matter for such an entry. No entry and
// installed as drawn both give an empty cell.
QString CellText(const PartVariantEntry* entry)
{
    if (!entry)
        return QString();
    if (entry->HasSubstitute)
        return entry->Substitute;
    return entry->Installed ? QString() : QStringLiteral("NI");
}

bool HasAnyEntry(const DesignPartRec& part, const QList<VariantRec>& variants)
{
    for (const VariantRec& v : variants)
        if (FindEntry(part, v))
            return true;
    return false;
}

// Adds exactly one cell to each column, so the columns stay equally long, and extends both row
// lists in step with them.
void AppendRow(VariantGridMatrix& m, const DesignPartRec& part, qsizetype index, const QList<VariantRec>& variants,
               bool fill)
{
    m.cells[0].append(part.RefDes);
    for (qsizetype j = 0; j < variants.size(); ++j)
        m.cells[j + 1].append(fill ? CellText(FindEntry(part, variants.at(j))) : QString());
    m.GridRowParts.append(index);
    m.GridRowRefDes.append(part.RefDes);
}

} // namespace

VariantGridMatrix BuildGridMatrix(const QList<DesignPartRec>& parts, const QList<VariantRec>& variants,
                                  GridMode mode, IProgress* progress)
{
    VariantGridMatrix m;
    if (variants.isEmpty())
        return m;
    if (progress)
        progress->SetMax(static_cast<int>(parts.size()));
    // One column more than there are variants, for the RefDes: 3 variants give 4 columns, and
    // variant j stands in column j + 1.
    m.cells.resize(variants.size() + 1);
    m.cells[0].append(QStringLiteral("RefDes"));
    for (qsizetype j = 0; j < variants.size(); ++j)
        m.cells[j + 1].append(VariantLabel(variants.at(j)));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const DesignPartRec& part = parts.at(i);
        if (progress)
            progress->SetValue(static_cast<int>(i + 1));
        switch (mode) {
        case GridMode::AllParts:
            AppendRow(m, part, i, variants, part.VariantCount > 0);
            break;
        case GridMode::VariantPartsOnly:
            if (HasAnyEntry(part, variants))
                AppendRow(m, part, i, variants, true);
            break;
        case GridMode::HideNeverInstall:
            // A part marked NeverInstall still gets a row when it has entries, so they are not
            // hidden.
            if (!part.NeverInstall || part.VariantCount > 0)
                AppendRow(m, part, i, variants, true);
            break;
        }
    }
    return m;
}

void PaintVariantGrid(const VariantGridMatrix& matrix, const QList<DesignPartRec>& parts, GridModel& grid,
                      int variantColumnWidth, IProgress* progress)
{
    // Read before the grid is emptied, so that widths the user set survive the repainting.
    QList<int> oldWidths;
    for (int c = 0; c < grid.Columns(); ++c)
        oldWidths.append(grid.ColumnWidth(c));
    grid.SetSize(0, 0);
    if (matrix.IsEmpty()) {
        if (progress)
            progress->SetVisible(false);
        return;
    }
    const int columns = matrix.ColumnCount();
    const int rows = matrix.RowCount();
    if (progress) {
        progress->SetMax(columns);
        progress->SetVisible(true);
    }
    // One row more than is filled: with 5 part rows the grid has 6, and the loop writes rows 0 to
    // 4.
    grid.SetSize(rows + 1, columns);
    for (int k = 0; k < columns; ++k) {
        grid.SetColumnHeader(k, matrix.Cell(k, 0));
        int width = 0;
        // Columns the old grid had keep their width. Going from 3 to 5 columns, columns 1 and 2
        // keep theirs, and 3 and 4 get `variantColumnWidth`.
        if (k == 0)
            width = oldWidths.isEmpty() ? kRefDesColumnWidth : oldWidths.at(0);
        else
            width = (oldWidths.size() > 1 && k < oldWidths.size()) ? oldWidths.at(k) : variantColumnWidth;
        grid.SetColumnWidth(k, width);
    }
    // Lives for one painting, so all cells share it and the next painting starts with a new one.
    PtypeCheckCache library;
    for (int k = 0; k < columns; ++k) {
        if (progress)
            progress->SetValue(k + 1);
        for (int r = 1; r <= rows; ++r) {
            const QString text = matrix.Cell(k, r);
            grid.SetCellText(r - 1, k, text);
            if (k == 0)
                continue;
            grid.SetCellCentered(r - 1, k, true);
            qint64 color = GridModel::kNoColor;
            // Tested before the library, as "NI" is a state and not a part type to look up.
            if (text == QLatin1String("NI")) {
                color = kColorNotInstalled;
            } else if (!text.isEmpty()) {
                if (!library.IsPtypInDB(text)) {
                    color = kColorNotInLib;
                } else {
                    // Matrix row r belongs to entry r - 1, because row 0 holds the headers. An
                    // index that is missing gives -1, and value() then a default part.
                    const qsizetype partIndex = matrix.GridRowParts.value(r - 1, -1);
                    const DesignPartRec part = parts.value(partIndex);
                    bool notFound = false;
                    if (library.IsDecalInPtype(part, text, notFound))
                        color = kColorSubstituted;
                    else
                        color = notFound ? kColorNotInLib : kColorDecalMismatch;
                }
            }
            // Set for empty cells too, with kNoColor.
            grid.SetCellBackColor(r - 1, k, color);
        }
    }
    if (progress)
        progress->SetVisible(false);
}

void SetVariantColumnWidths(GridModel& grid, int width)
{
    if (grid.Columns() <= 0)
        return;
    // The RefDes column keeps its fixed width; `width` applies from column 1 on.
    grid.SetColumnWidth(0, kRefDesColumnWidth);
    for (int c = 1; c < grid.Columns(); ++c)
        grid.SetColumnWidth(c, width);
}

} // namespace korvane
