#pragma once
// The parts of the schematic open in PADS Logic as the design verification reads them: without a
// header, with its own ignored attributes and metric conversion, thinned afterwards by the
// suppressed logic families.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class ILogicApplication;
class IProgress;

// The working file of this export: the temporary folder and "$$$korvanetmp.asc".
QString LogicVerifyExportPath();

// Exports the schematic into "$$$korvanetmp.asc" (the file an earlier export left, of PADS Logic
// or PADS Layout, deleted first) and reads it: one part per designator in natural order, without
// "PCB DECAL" and the attributes `ignoredAttrs` names (exact, or a prefix ending in "*"), values
// ending in "mm" converted when `metric`, part types remapped while blnUseRemapping is set, the
// parts of the variant table left out. Unless `variantTable`, each part's Variants are filled from
// its variant attribute (AVAttrName, VarSubstAttr, VarAttrForOrigVis). True when at least one
// part was read; a failed export gives false without a box of its own (the reader shows its own).
// The file is gone when it returns, whatever the outcome. `unused` is not read; the families are
// handed to the reader, which sets no part aside by them (DropPartsOfLogicFamilies does).
bool LoadLogicPartsForVerify(ILogicApplication& app, bool metric, const QString& unused, bool variantTable,
                             const QStringList& suppressedFamilies, const QStringList& ignoredAttrs,
                             QList<DesignPartRec>& parts, IProgress* progress);

// The parts whose LogicFamily is not in `families` (exact, case counting), in their order. An
// empty family list drops nothing; a list of one empty name drops the parts without a family.
QList<DesignPartRec> DropPartsOfLogicFamilies(const QList<DesignPartRec>& parts, const QStringList& families);

// The logic family of the part type in the library; "" when there is none.
QString GetPtypeLogicFamily(const QString& ptypeName);

} // namespace korvane
