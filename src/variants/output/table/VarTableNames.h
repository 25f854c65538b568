#pragma once
// The names of the variant table's part types and decals, and the sheets the table goes on. The
// names have the form IsGeneratedTableName (common/VariantTexts.h) recognises: the upper-cased
// prefix VarDisplayParttype, the stamp of the run, "_0" and the piece number (the sheet index
// before it on a distributed table).

#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// Month, day, hour, minute and second of Now(), each with two digits (MMddHHmmss), so that two
// moments never give the same stamp within a year.
QString MakeTableNameStamp();

// The base of one table's part type and decal: prefix (upper case) + stamp + "_0", with the sheet
// index after it on a distributed table (sheetIndex >= 0).
QString TableNameBase(const QString& prefix, const QString& stamp, int sheetIndex = -1);

// Every sheet name of the records, in record order and each record's order, each once (exact).
QStringList CollectVarPartSheets(const QList<PartVarUpdate>& parts);

} // namespace korvane
