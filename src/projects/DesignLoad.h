#pragma once
// Loading a stored design version back into the records: its ID from project name and version,
// its header, its variants with their property values, and its parts with their per-variant
// entries. The loaders catch nothing: a failing statement ends the load with `err` filled and the
// lists partly filled, for the caller to tell.

#include "common/Records.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QString>

namespace korvane {

// The ID of the first version (lowest ID) with that project name and version; 0 for none.
qint32 GetDesignIDFrNameVer(const QString& projectName, const QString& version, DbError* err = nullptr);

// Fills DesignName, FileDateText, Active, ProjectName, Version, DesignPath, FullFileName,
// ImportDateText, Description and ImportApp from the row `id`: a Null project name gives the
// design file name, a Null active mark reads active, a Null description is empty. False with the
// header untouched when there is no such row.
bool ReadDesignHeaderFrDB(qint32 id, ProjectHeaderRec& header, DbError* err = nullptr);

// The version's variants in their Order, each with its property values, and its parts in ID
// order (NonCAD set from the row), each with its per-variant entries. The progress, when given,
// runs to the part count.
bool LoadDesignDataFrDB(qint32 projectId, QList<DesignPartRec>& parts, QList<VariantRec>& variants,
                        IProgress* progress = nullptr, DbError* err = nullptr);

// The part's per-variant entries from the deviation rows of its reference designator (ignoring
// case) in that version, in the Order of their variants. An entry whose variant is gone has an
// empty name, counts as installed and has no properties.
bool LoadPartVariantsFrDB(DesignPartRec& part, qint32 projectId, DbError* err = nullptr);

// The same for every part of `parts` (a part without deviation rows gets no entries), in one
// statement for the version's rows and one per variant for its values, whatever the part count.
// The progress, when given, counts the parts.
bool LoadPartsVariantsFrDB(QList<DesignPartRec>& parts, qint32 projectId, IProgress* progress = nullptr,
                           DbError* err = nullptr);

// The entry's property pairs: the values of the variant avID in the order of their definitions.
// Without values the pairs stay as they were.
bool LoadVariantPropsFrDB(PartVariantEntry& entry, qint32 avID, DbError* err = nullptr);

} // namespace korvane
