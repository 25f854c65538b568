#pragma once
// The rename table of part types (Tools "Create rename table for Parttype names"): every part type
// of the back end named by the part-type rules, for the user to review in a workbook.

#include "database/SqlHelpers.h"
#include "dxmigration/DxMigrationState.h"

namespace korvane {

// Every part type in name order (case ignored; the order is the tie-break of clashes): OldName the
// name, LogicFamily its family, LibName its library; a Null reads as empty text.
bool ReadRenameTableRows(DxNameMap& map, DbError* err = nullptr);

// The workbook's columns: "OldNm", "NewNm", "LF", "Lib" and one row per entry, as
// values[column][row].
QList<QStringList> RenameTableColumns(const DxNameMap& map);

} // namespace korvane
