#pragma once
// Recalculation of the numeric part values (QX_Abs_value) of one logic family or of the whole
// library, from the attribute that the value settings name: a Parttypes column named exactly like
// the attribute, else the part type's QX_Attributes row. Texts that cannot be read get -999999
// and a line in the message list; an empty or missing text gets -999999 without a line.
//
// Part types are walked in rising QX_ID in batches of at most 2000, each batch a query of its own
// (with the attribute rows it reads) and its values written a chunk at a time, so that the
// statements grow with the batches, not with the part types; the progress bar restarts for every
// batch (maximum 2001, value the part types handled in the batch). The whole recalculation is one
// transaction: a failure leaves every value as it was.

#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The most part types one batch of the walk reads.
inline constexpr int kRecalcBatchSize = 2000;

// With `allFamilies` false: the part types of `logicFamily` from `attrName`; with it true: the
// whole library, each family from its own attribute and the others from the default one. Returns
// the number of part types written. A database failure gives 0 with `err` filled and changes
// nothing.
int RecalcAbsValues(bool allFamilies, const QString& attrName, const QString& logicFamily, IProgress* progress,
                    QStringList& messages, DbError* err = nullptr);

// The steps of the recalculation; each returns the number of part types it counts and leaves a
// database failure in `err` (the values it wrote stay until the caller's transaction ends).
// From a column, every part type of the family.
int CalcFrPtypetblByLF(const QString& column, const QString& logicFamily, IProgress* progress, QStringList& messages,
                       DbError* err = nullptr);
// From QX_Attributes, every part type of the family. A failure shows "Error in function
// 'CalcFrAttrsByLF': <n> <description>." and gives 0 with nothing of this step written.
int CalcFrAttrsByLF(const QString& attrName, const QString& logicFamily, IProgress* progress, QStringList& messages);
// From a column, the part types whose family has no pair of its own.
int CalcDefault(const QString& column, const PairTable& pairs, IProgress* progress, QStringList& messages,
                DbError* err = nullptr);
// From QX_Attributes, the part types whose family has no pair of its own.
int CalcFrAttrs(const QString& attrName, const PairTable& pairs, IProgress* progress, QStringList& messages,
                DbError* err = nullptr);

// Deletes one "PrefAttrForAbsValue" row naming the default attribute for each pair whose attribute
// equals it (ignoring case). A failure shows "Error in function 'RemoveDupAbsValAttrnms': <n>
// <description>." and deletes nothing.
void RemoveDupAbsValAttrnms();

// The value of the part type's QX_Attributes row of that name (a Null value as ""); false when the
// part type has no such row.
bool GetAttrValueForPtypeID(const QString& attrName, QString& value, qint64 ptypeId, DbError* err = nullptr);

} // namespace korvane
