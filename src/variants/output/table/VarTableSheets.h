#pragma once
// The parts one variant table lists, and the usable size of the active schematic sheet.

#include "variants/model/VariantItems.h"

#include <QHash>
#include <QList>
#include <QString>

namespace korvane {

class ILogicApplication;

// Distributed mode: a copy of each part once for every time its sheet names list the sheet
// (exact); a sheet that no part lists, or single mode, gives every part.
QList<PartVarUpdate> GetVarpartsOnPage(const QString& sheetName, const QList<PartVarUpdate>& parts, bool distributed);
// The positions in `parts` of the parts each sheet name lists, in the parts' order, a part once
// for every time its sheet names list the sheet: built once for the tables of all sheets.
using VarpartsByPage = QHash<QString, QList<qsizetype>>;
VarpartsByPage IndexVarpartsByPage(const QList<PartVarUpdate>& parts);
// GetVarpartsOnPage through that index (`byPage` made from `parts`).
QList<PartVarUpdate> GetVarpartsOnPage(const QString& sheetName, const QList<PartVarUpdate>& parts,
                                       const VarpartsByPage& byPage, bool distributed);

// The usable area of a sheet of those edges: never wider than 1.41 times its height. A sheet wider
// than that keeps its height (rounded, halves to even) and gets floor(h x 1.41); any other keeps
// floor(w) and gets floor(w / 1.41).
void SheetExtentsFromEdges(double left, double top, double right, double bottom, qint32& width, qint32& height);
// Sets the active view to the sheet and measures it (view coordinates of unit argument 2).
void GetSheetExtents(ILogicApplication& app, qint32& width, qint32& height);

} // namespace korvane
