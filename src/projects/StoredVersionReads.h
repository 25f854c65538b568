#pragma once
// Reads of stored design versions for the reports: the versions of a project, the parts of one
// version with every further column as an attribute, the variants of a version with its part
// count, the deviation rows of one variant, and the log rows of a version. No window; every value
// is bound, and column names come from the table's own column list.

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QHash>
#include <QList>
#include <QString>

namespace korvane {

// One stored version of a project: its design ID and its version text.
struct StoredVersionRec {
    qint32 ID = 0;
    QString Version;            // "" when Null
    bool VersionIsNull = false;
};

// The versions (ID, DesignVersion) of the rows that share the DesignProject_name of the row
// `designId`, in row (ID) order. Empty when there is no such row or its name is Null.
bool ReadProjectVersions(qint32 designId, QList<StoredVersionRec>& versions, DbError* err = nullptr);

// The parts of the version `designId`: PartID, RefDes, Parttype, Decal, Xloc, Yloc, Rotation,
// Layer, SMT and ProjectID, then one attribute per column of GetExtraMGPartFields (name as
// stored, value as text, "" for Null) with AttrCount, and SourceKind 3. A Null reads "", 0 or
// false. In row order, or with `byRefDes` ordered by RefDes as the column compares (without
// case), ties by row.
bool ReadStoredVersionParts(qint32 designId, bool byRefDes, QList<DesignPartRec>& parts, DbError* err = nullptr);

// The variants of the version (Name and Rev, Null read ""), in their Order (ties by avID).
bool ReadStoredVersionVariants(qint32 designId, QList<VariantRec>& variants, DbError* err = nullptr);

// The number of part rows of the version.
bool CountStoredVersionParts(qint32 designId, int& count, DbError* err = nullptr);

// The first deviation row of a part in one variant.
struct StoredDeviationRec {
    bool Installed = false;
    QString Substitute;         // "" when Null
};

// For the first variant (by avID) of the version named `variantName` (compared as the column
// compares, without case): the first deviation row (by row) of each part ID. `variantFound`
// false, and no rows, when the version has no such variant.
bool ReadVariantDeviations(qint32 designId, const QString& variantName, bool& variantFound,
                           QHash<qint32, StoredDeviationRec>& rows, DbError* err = nullptr);

// One log row of a version.
struct StoredLogRec {
    QString Date;               // the stored text ("" for Null)
    QString Log;                // "" for Null
    QString Who;                // "" for Null
};

// The log rows of the version whose Status is the text '4', in row order.
bool ReadVersionLogRows(qint32 designId, QList<StoredLogRec>& rows, DbError* err = nullptr);

} // namespace korvane
