#pragma once
// Placing one variant table on its sheet: the library text written to the two temporary files and
// imported into the temporary library, then one component per table piece on the target sheet,
// where the old table of that sheet stood, else centred (single table) or at the sheet's top right
// corner (distributed table), each piece below the one before. Placed components are appended to
// the loaded design's parts.

#include "common/Records.h"
#include "pads/PadsStatus.h"
#include "variants/output/table/VarTableRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class ILogicApplication;
class IProgress;

// The position of the first record of `removed` whose first sheet name is `sheet` (exact),
// rounded half to even. False for no match, an empty list, or a record without sheet names met
// first (the walk stops there).
bool FindRemovedTablePos(qint32& x, qint32& y, const QList<DesignPartRec>& removed, const QString& sheet);

// Appends the placed component (RefDes, Parttype and Decal the piece's part type, the position,
// the one sheet) to `parts`.
void AddPlacedTablePart(const QString& partType, qint32 x, qint32 y, const QString& name, QList<DesignPartRec>& parts,
                        const QString& sheet);

// The first piece's position without the view: the old table's position on the sheet; else, for
// the single table (mode 1), x centred on the sheet width and y by the single-piece formula (one
// piece) or the several-pieces formula; else (0, 0), which the caller replaces by the sheet's top
// right corner.
void TableBasePosition(const QList<VarTblLayoutRec>& pieces, int mode, qint32 sheetWidth, qint32 sheetHeight,
                       const QList<DesignPartRec>& removed, const QString& sheet, qint32& x, qint32& y);

// The y of the piece after `previous` placed at `y`: below its drawn height (DrawnHeight: a block
// of rows is lower than the table's Height) and two cell rows.
qint32 NextPieceY(qint32 y, const VarTblLayoutRec& previous);

// Writes the lines (each list with "*END*" appended) to the decal and part-type files, imports
// both into the library `tempLib` and places one component per piece name on `sheet`. "Could not
// use temp file '<path>'." ("Problem with temp file...") when a file cannot be written: nothing is
// imported; "Adding display table part failed. ..." ("No table part?") when a component cannot be
// added: the later pieces are not placed. False after either box, and false with `failure` set
// (no box) when the library, the import, the document or the sheet fails: that ends the whole
// table run. `written`, when given, tells whether both files were written (false: nothing imported).
bool ImportAndPlaceTable(ILogicApplication& app, const QStringList& partTypeLines, const QStringList& decalLines,
                         const QString& decalPath, const QString& partTypePath, const QList<VarTblLayoutRec>& pieces,
                         const QString& tempLib, int mode, qint32 sheetWidth, qint32 sheetHeight, IProgress* progress,
                         const QStringList& pieceNames, const QString& sheet, QList<DesignPartRec>& parts,
                         const QList<DesignPartRec>& removed, PadsStatus* failure = nullptr,
                         bool* written = nullptr);

} // namespace korvane
