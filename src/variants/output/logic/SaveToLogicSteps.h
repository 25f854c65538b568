#pragma once
// Steps of Save to Logic before and around its writing: the temporary library check, the sheet
// names of the update records, and the old variant table removed from the schematic with its
// positions recorded for the new one.

#include "common/Records.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class ILogicApplication;

// The settings a run needs that are empty or unusable, one line each naming the setting, the tab
// and the field of the Variant Settings window where it is set: the design-field prefix, the
// variant information attribute and the temporary library; with `table` also the table's part-type
// prefix and its mode (a number).
QStringList MissingSaveToLogicSettings(bool table);

// True when none is missing; else one box "Missing definition" listing them all, and false.
bool CheckSaveToLogicSettings(bool table);

// The library named `name` (ignoring case) among Logic's libraries, whose part-type and
// logic-decal files (fullName + ".pt"/".ld" + the run's strLibExtension, set to "9" when empty)
// are writable. An empty name: a box naming the setting 'VarTempLib' and its field. Not listed:
// "Temp library '<name>' not included in Logic Library path. Please fix and retry." ("No temp
// lib..."); a file that is not writable: "'<path>' temp library is read-only. Please allow write
// and retry." ("Could not write to temp lib..."); no part-type file: "Failed to check library
// existence '<name>.pt<suffix>'." and a line naming the file missing ("kRV:"). A library without
// CAE decals has no logic-decal file: the table's import makes one, so it passes when its folder
// is writable (else a box naming the file missing and the read-only folder). False after each box;
// the check writes nothing.
bool CheckVarTempLib(ILogicApplication& app, const QString& name);

// Each record gets the sheet names of the first part of its RefDes (exact); a record without a
// part keeps its list.
void CopySheetNamesToUpdates(const QList<DesignPartRec>& parts, QList<PartVarUpdate>& updates);

// The schematic's part types that begin with the upper-cased prefix but do not have the generated
// form of the variant table (a user's own "VTX-1000" under "VT"), with components: one line each,
// "part type: designators". Empty for an empty prefix.
QStringList ListOtherTableParts(ILogicApplication& app, const QString& prefix);

// The question about them, "Variant table parts?" (Save to Logic asks it before anything changes,
// the visibility restore when it removes the table): Yes removes them with the table.
bool AskRemoveOtherTableParts(const QString& prefix, const QStringList& lines);

// Deletes the components of the part types of the generated form (and, with `removeOthers`, of
// the others beginning with the prefix), recording each (RefDes, gate 1's position and sheet) in
// `removed`: restarted as one empty record at the first table part type met. No matching part type
// leaves `removed` as it was; an empty prefix removes nothing. Without `removeOthers` the others'
// components are taken out of `removed` (the design reader lists them by the prefix alone), so
// that no table takes their place. A deletion that fails shows
// "Could not remove a table." and ends the removal (false). With `parts` (the Manager's part list),
// the records of the components deleted from the schematic are dropped from it, so that the table
// parts a run appends never pile up.
bool RemoveVariantTableParts(ILogicApplication& app, const QString& prefix, bool removeOthers,
                             QList<DesignPartRec>& removed, QList<DesignPartRec>* parts = nullptr);

} // namespace korvane
