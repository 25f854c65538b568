#include "verify/engine/SubstituteCheck.h"

#include "database/ColumnLists.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeRecords.h"
#include "verify/engine/LibCompareRecs.h"
#include "verify/engine/VerifyRunState.h"

namespace korvane {

namespace {

const QString kMissing = QStringLiteral("Missing");

// The library value of one property in its stored form: a column of Parttypes when it names one,
// else an attribute row. Decided for this property alone, so that a column property before an
// attribute property never sends the attribute to the column read.
bool ReadLibraryValue(const QString& ptypeName, const QString& property, QString& value, DbError* err)
{
    const QString stored = EncodeAttrName(property);
    DbError failure;
    const bool isColumn = !FindPtypeColumn(stored, &failure).isEmpty();
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return false;
    }
    if (!isColumn)
        return ReadPtypeAttrValue(ptypeName, stored, value, err);
    // A column that says the part type has no such attribute ("---", or Null where the move to
    // the main table left it) is not filled.
    QVariant held;
    if (!ReadPtypeColumnValue(ptypeName, stored, held, err))
        return false;
    value = IsNoAttrInColumn(held) ? kNoAttrInColumn : held.toString();
    return true;
}

} // namespace

QList<VerifyDiffRec> VerifySubstituteAttrs(const QList<DesignPartRec>& records, bool& anyFound, DbError* err)
{
    QList<VerifyDiffRec> diffs;
    for (const DesignPartRec& record : records) {
        const NameValueRec property = record.Attributes.value(0);
        const QString variantName = record.Attributes.value(1).Value;
        // An empty stored value is never a difference, found or not.
        if (property.Value.isEmpty())
            continue;
        QString library;
        DbError failure;
        const bool found = ReadLibraryValue(record.Parttype, property.Name, library, &failure);
        if (failure.IsSet()) {
            SetDbError(err, failure);
            return {};
        }
        if (found && (library == kNoAttrInColumn || library == property.Value))
            continue;
        diffs.append(VerifyDiffRec{record.RefDes, record.Parttype, variantName, property.Name, property.Value,
                                   found ? library : kMissing});
    }
    if (!diffs.isEmpty())
        anyFound = true;
    return diffs;
}

void AppendVerifyDiffsToResults(const QList<VerifyDiffRec>& diffs) { AppendVerifyDiffsToResults(diffs, VerifyRun().VerifyResults); }

void AppendVerifyDiffsToResults(const QList<VerifyDiffRec>& diffs, CompareResultSet& results)
{
    for (const VerifyDiffRec& diff : diffs) {
        CompareResultRec result;
        result.FirstKey = diff.PartType;
        result.SecondKey = diff.PartType;
        result.FirstName = diff.RefDes + QLatin1Char(':') + diff.VariantName;
        result.SecondName = QStringLiteral("Parttype");
        result.FirstSource = QStringLiteral("Logic");
        result.SecondSource = QStringLiteral("Library");
        AttrPairRec pair;
        pair.First.Name = diff.AttrName;
        pair.First.Value = diff.DesignValue;
        pair.Second.Name = diff.AttrName;
        pair.Second.Value = diff.LibraryValue;
        pair.State = kPairDiffers;
        result.Pairs.append(pair);
        result.PairCount = 1;
        result.AnyDifference = true;
        // Count and Results stay one length, whatever state the set was left in.
        results.Results.resize(results.Count);
        results.Results.append(result);
        results.Count = results.Results.size();
    }
}

} // namespace korvane
