#pragma once
// The part types of the variant table pieces, and the splitting of a table that does not fit the
// sheet: its variant columns into pieces that fit the width (every piece repeats the reference
// designator column), then pieces that are too high into blocks of rows.

#include "variants/model/VariantItems.h"
#include "variants/output/table/VarTableRecords.h"

#include <QList>
#include <QStringList>

namespace korvane {

// One part type per piece: an empty line, "<base><k> PCBNULL I <family> 1 1 0 0 4", the fixed
// time stamp, the table attribute ("\"<VarTblAttrNm or CompType>\" <VarTblAttrVal or TblPart>"),
// "GATE 1 0 0", "<decal base><k>"; one more empty line after the last. No pieces give no lines.
QStringList BuildVarTablePartTypes(const QList<VarTblLayoutRec>& pieces, const QString& partTypeBase,
                                   const QString& decalBase, const QString& logicFamily);

// The sum of the widths.
qint32 SumColumnWidths(const QList<qint32>& widths);

// The column groups of a table on a sheet `sheetWidth` wide: lists of column numbers, 0 the
// reference designator column, j the column of variant j - 1. Empty for a table without variant
// columns.
QList<QList<int>> VarTableColumnGroups(const QList<qint32>& widths, qint32 sheetWidth);
// Cuts the variant columns into pieces that fit the sheet width: `pieces` gets one record per
// group; the result is the piece part lists.
QList<QList<PartVarUpdate>> SplitPageVarTbl(const VarTblLayoutRec& table, QList<VarTblLayoutRec>& pieces,
                                            const QList<PartVarUpdate>& parts, qint32 sheetWidth, qint32 sheetHeight,
                                            const QList<qint32>& widths);
// For each piece (group), a copy of the parts holding the items of the piece's variant columns.
QList<QList<PartVarUpdate>> BuildPiecePartLists(const QList<QList<int>>& groups, const QList<PartVarUpdate>& parts);

// Cuts every piece higher than the sheet into blocks of rows; both lists are replaced by the
// blocks. A sheet too low for any block leaves both as they were.
void SplitVarTableRows(QList<QList<PartVarUpdate>>& pieceParts, QList<VarTblLayoutRec>& pieces, qint32 sheetHeight);
// Blocks of r + 1 parts, r = (sheet height - header lines x TitleRowHeight - 2 x CellRowHeight) /
// CellRowHeight rounded down; the last block takes the rest. Each block gets a copy of the piece's
// record. r below 0: the box "Error in function SplitSingleTblVert, ..." and no blocks.
QList<QList<PartVarUpdate>> SplitSingleTblVert(const QList<PartVarUpdate>& parts, int& blockCount,
                                               const VarTblLayoutRec& piece, QList<VarTblLayoutRec>& blocks,
                                               qint32 sheetHeight);

} // namespace korvane
