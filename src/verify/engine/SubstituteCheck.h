#pragma once
// The check of variant substitutes: the property a variant stores with a substitute part type
// against the library value of the same name, and the differences put among the verification
// results.

#include "common/Records.h"
#include "database/SqlHelpers.h"
#include "verify/engine/CompareRecords.h"

#include <QList>

namespace korvane {

// One record per substitute: RefDes, Parttype the substitute part type, Attributes[0] (property
// name, stored value), Attributes[1] ("VariantName", variant name). For each record, in order, the
// library value of the property is read for the substitute part type: from its column of Parttypes
// when the property names one, else from its QX_Attributes row. The decision is made per record,
// and the property is looked up in its stored form (a full stop written "__"), while the
// difference keeps the name as the variant gives it.
//   - Found: no difference when the stored value is empty, the library value is "---" (a column
//     that is Null reads so: the part type has no such attribute), or the two are equal exactly
//     (case counts).
//   - Not found (no such part type, column or attribute row): "Missing", unless the stored value is
//     empty.
// `anyFound` becomes true when a difference was found and is left alone otherwise. A failed read
// fills `err` and gives no differences.
QList<VerifyDiffRec> VerifySubstituteAttrs(const QList<DesignPartRec>& records, bool& anyFound, DbError* err = nullptr);

// Appends one result per difference to VerifyResults: FirstKey and SecondKey the part type,
// FirstName "<RefDes>:<VariantName>", SecondName "Parttype", sources "Logic" and "Library", and
// one pair (property, design value) against (property, library value) in the state "differs".
void AppendVerifyDiffsToResults(const QList<VerifyDiffRec>& diffs);
// The same into a set of the caller's (a run that builds its new set apart).
void AppendVerifyDiffsToResults(const QList<VerifyDiffRec>& diffs, CompareResultSet& results);

} // namespace korvane
