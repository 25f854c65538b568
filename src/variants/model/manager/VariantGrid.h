#pragma once
// The part-by-variant grid of the variant manager: the matrix of texts built from the loaded design
// for a list of variants, the rows' parts, and the painting into the window's GridModel with the
// library colours. Matrix numbering: column 0 the RefDes, columns 1..V the variants; row 0 the
// header line, rows 1..R the parts. The GridModel shows the header line as its column headers,
// matrix row r as model row r - 1, and one empty last row.

#include "common/ListModels.h"
#include "common/Records.h"
#include "common/VariantTexts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// Back colours of the variant cells, 0xRRGGBB.
inline constexpr qint64 kColorNotInstalled = 0xFFD5D5;
inline constexpr qint64 kColorSubstituted = 0xB8BDFE;
inline constexpr qint64 kColorNotInLib = 0xFFFF00;
inline constexpr qint64 kColorDecalMismatch = 0xFFA6FF;

// The width of the RefDes column when the grid is built for the first time (pixels).
inline constexpr int kRefDesColumnWidth = 50;

enum class GridMode { AllParts, VariantPartsOnly, HideNeverInstall };

// The mode of a build: variant parts only wins over the hide option.
GridMode ChooseGridMode(bool variantPartsOnly, bool hideNeverInstall);

struct VariantGridMatrix {
    // cells[column][row]
    QList<QStringList> cells;
    QList<qsizetype> GridRowParts;   // position r - 1: the index of row r's part in the parts
    QStringList GridRowRefDes;       // position r - 1: row r's RefDes

    bool IsEmpty() const { return cells.isEmpty(); }
    int ColumnCount() const { return static_cast<int>(cells.size()); }
    // The highest row (the number of part rows).
    int RowCount() const { return cells.isEmpty() ? 0 : static_cast<int>(cells.first().size()) - 1; }
    QString Cell(int column, int row) const { return cells.value(column).value(row); }
    void Clear()
    {
        cells.clear();
        GridRowParts.clear();
        GridRowRefDes.clear();
    }
};

// Builds the matrix of `parts` against `variants` (the columns, in order) in the mode. No variants
// give the empty matrix.
VariantGridMatrix BuildGridMatrix(const QList<DesignPartRec>& parts, const QList<VariantRec>& variants,
                                  GridMode mode, IProgress* progress = nullptr);

// Clears the grid and shows the matrix: the RefDes column keeps its earlier width (else 50), the
// variant columns keep theirs while they existed (else `variantColumnWidth`), the variant cells are
// centred and coloured by the library (a part type looked up once per paint). The empty matrix
// leaves the grid without columns.
void PaintVariantGrid(const VariantGridMatrix& matrix, const QList<DesignPartRec>& parts, GridModel& grid,
                      int variantColumnWidth, IProgress* progress = nullptr);

// Column 0 of the grid 50 wide, every further column `width` wide; nothing without columns.
void SetVariantColumnWidths(GridModel& grid, int width);

} // namespace korvane
