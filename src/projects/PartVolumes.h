#pragma once
// The production volume of each part type derived from the main volumes of the stored versions.

#include "projects/ProjectQueries.h"

#include <QString>

namespace korvane {

// Writes the volume of every part type that qryQtyProj lists (the sum of the main volumes of the
// versions that place it, above 0) into tblPartQtys: updates its row, or inserts one when it has
// none. Part types no longer listed keep their last volume. Runs in one transaction and returns
// "<count> part quantities updated.", or on a failure "Error <n> <description> in function
// 'UpdatePartVols2'." with nothing written.
QString UpdatePartVols2();

// Recomputes tblPartQtys from both saved queries, in one transaction: drops the rows of part types
// in neither view, adds (with Qty 0) every library part type that a stored part or a variant entry
// names and that has no row, and sets each listed row to the main-volume sum plus the installed
// substitute sum. A view that cannot be made (AddQtyQueries has shown its box) gives "" with
// nothing changed. "Update part volumes completed.", or on a failure "Error in updating part
// volumes (<n>: <description>)." with tblPartQtys as it was.
QString RebuildPartVols();

// ---- The volume window's rows ----------------------------------------------------------------

// Gives every variant of version `pid` without a tblProjVarQtys row one (volume 1) and the
// version a tblProjQtys row (volume 1) when it has none, in one transaction; `mainVolume` gets the
// version's main volume. False (nothing written) on a failure.
bool CheckVolumeRows(qint32 pid, QString& mainVolume, DbError* err = nullptr);

// The variants of version `pid` in their Order: Variant, Revision, Qty, qtyvID, avID.
bool VariantVolumeTable(qint32 pid, QueryTable& table, DbError* err = nullptr);

// Writes a variant volume (tblProjVarQtys.vQty of the row qtyvID).
bool SetVariantVolume(qint32 qtyvID, qint32 volume, DbError* err = nullptr);

// Writes the main volume of version `pid`, adding its tblProjQtys row when missing, in one
// transaction.
bool SaveMainVol(qint32 pid, qint32 volume, DbError* err = nullptr);

} // namespace korvane
