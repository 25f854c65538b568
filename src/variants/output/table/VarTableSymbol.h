#pragma once
// The schematic decal library text of the variant table: one decal per table piece holding the
// grid, the header texts and the cell texts. The decal's origin is the left end of the line under
// the header: the header lies above y = 0, the rows below.

#include "variants/model/VariantItems.h"
#include "variants/output/table/VarTableRecords.h"

#include <QList>
#include <QStringList>

namespace korvane {

// Sizes the table (Height, Width, ColumnCount, ColumnWidths), splits it when `split` is set and it
// does not fit the sheet (the record and the parts then hold the first piece's values), and writes
// the decals of all pieces; `itemNames` gets "<decal base><k>" per piece.
QStringList GenerateSymbolAscii(VarTblLayoutRec& table, QList<VarTblLayoutRec>& pieces, QList<PartVarUpdate>& parts,
                                const QString& decalBase, bool split, qint32 sheetWidth, qint32 sheetHeight,
                                QStringList& itemNames, const QStringList& columnTitles);

// The width of every column, the reference designator column first, stored in ColumnWidths too.
QList<qint32> ComputeVarTableColumnWidths(VarTblLayoutRec& table, const QList<PartVarUpdate>& parts,
                                          const QStringList& columnTitles);

// The decal lines of all pieces (an empty line first, one after each decal and one more at the
// end); `itemNames` gets each decal's name.
QStringList WriteVarTableDecals(const QList<QList<PartVarUpdate>>& pieceParts, const QList<VarTblLayoutRec>& pieces,
                                const QString& decalBase, QStringList& itemNames, const QStringList& columnTitles);

} // namespace korvane
