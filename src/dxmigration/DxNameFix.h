#pragma once
// New names for what a part type names: its own name, the PCB decals of its decal list and the
// decals of its gate lines, looked up in the run's name maps. A decal or gate that its map lacks
// gets a legal name and a new map entry, so the maps grow during a migration (their files are not
// written again).

#include "dxmigration/DxMigrationState.h"
#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The caller tags that decide what happens to a name the map lacks.
inline const QString kTagPtypenames = QStringLiteral("CheckandfixNamesInPtypeItems for Ptypenames");
inline const QString kTagDecals = QStringLiteral("CheckandfixNamesInPtypeItems for Decals");
inline const QString kTagGates = QStringLiteral("CheckandFixGateNamesInPtypeItem");

// The new names of the ":"-joined pieces of `names`, joined by ":". A piece is looked up by its
// blank-trimmed OldName (exact; the lowest position wins) and takes the trimmed NewName. A piece
// the map lacks: under a tag containing "for Decals" (decal map) or equal to
// "CheckandFixGateNamesInPtypeItem" (gate map) it gets a new entry with a legal name and a
// message line; under any other tag its slot stays empty.
QString FindNewName(const QString& names, DxNameMap& map, DxMigrationState& state, QStringList& messages,
                    const QString& callerTag);

// Replaces the decal names of one part type's gate lines (the connector form keeps the fields
// after the name) and adds "GateFix <old> > <new>" to `gateFixes` for each name that changed.
// True when at least one decal line was handled. A header whose counts are missing or promise
// more lines than there are shows the error box (OK and Cancel; Cancel ends the program) and the
// lines after it stay as they were.
bool CheckandFixGateNamesInPtypeItem(QStringList& gateLines, const QString& itemName, DxMigrationState& state,
                                     QStringList& messages, QStringList* gateFixes = nullptr);

// Fixes the names in the records in place: the part-type name when `legalize`, the decal list and
// the gate lines always. Appends to `report` the missing-name, PtypeNmFix and DecalFix lines, the
// new-decal lines, the new-gate lines and the GateFix lines, in this order.
void CheckandfixNamesInPtypeItems(QList<PtypeItemRec>& items, DxMigrationState& state, QStringList& report,
                                  bool legalize);

} // namespace korvane
