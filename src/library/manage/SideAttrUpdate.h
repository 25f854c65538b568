#pragma once
// Brings the attribute rows (QX_Attributes) of part types in line with rows of part data from an
// update sheet: for every row matched to a part type, the row's side attributes (the attributes
// that are no Parttypes columns) are compared with the part type's attribute rows and, in update
// mode, written. Rows that differ are listed as changed, each once.

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QStringList>

namespace korvane {

class IProgress;

// `parts`: the sheet rows, each with the QX_ID of its part type in PtypeID; `matchedRows`: the
// positions of the matched rows, the first `matchedCount` of them used (a -1 ends the list
// early); `sideNames`: the side attribute names, found in the first row's attributes and among a
// part type's rows by their spelling, else in another spelling (FindAttrSpelling: of a part type
// holding "Value" and "VALUE" each is its own; a name the first row lacks is skipped); `changedRows`/`changedCount`:
// the changed rows listed so far, to which rows that differ here are appended unless flagged
// already. With `bUpdate` false nothing is written. Runs inside the caller's transaction when one
// is open, else in its own. On failure nothing of the run remains, `err` says what failed and,
// unless the caller's transaction is open, the box "Error <n> <description> Function
// 'UpdParttypesSideTblbyPTdata', item <row>." is shown after the rollback.
bool UpdParttypesSideTblbyPTdata(QList<AtonPartRec>& parts, const QList<qsizetype>& matchedRows,
                                 qsizetype matchedCount, const QStringList& sideNames, QList<qsizetype>& changedRows,
                                 qsizetype& changedCount, bool bUpdate, IProgress* progress = nullptr,
                                 DbError* err = nullptr);

} // namespace korvane
