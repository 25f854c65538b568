#pragma once
// The design store: a design read from PADS saved as a stored project version. One header row
// per version in QX_MG_design_table (found by project name and version), its placed parts in
// QX_MG_parts_table, its assembly variants in QX_MG_AVnames with the parts that deviate in them
// (QX_MG_AV_tbl) and their property values (tblVarAttrs), and the design file recorded in
// QX_MG_Project_files_tbl.
//
// Every value is bound, so names, versions, designators, part types and attribute values holding
// an apostrophe are stored and found like any other. Attribute columns are the part table's own
// columns beyond the fixed ones, quoted by QuoteIdent. The per-variant entries, attributes and
// properties of the records are read from their lists (the counts beside them are not consulted).
//
// A version is saved whole or not at all: SaveDesignVersion runs the header row and the parts
// and variants in one transaction and shows no box while it is open.

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// Writes the header row of a version and gives its ID in `id` and the header's ID.
// - byId: rewrites the row knownId; the design file is not recorded. A knownId without a row
//   shows "Error <n> <description> in function 'SaveDesignDataToDB'." and writes nothing.
// - otherwise the first row (lowest ID) of the header's ProjectName and Version is rewritten
//   when overwrite is set, a new row is inserted when there is none, and when it exists without
//   overwrite nothing is written: `exists` is set, `id` is that row's ID, the result is false.
//   In all three cases the design file is then recorded under `id` with the header's folder.
// The folder is stored without a trailing separator (a root keeps its own). Author is the
// user's name (GetEnvUserName). True when a row was written. Runs in its own transaction (a
// savepoint inside a caller's) and shows its boxes when that has ended.
bool SaveDesignDataToDB(ProjectHeaderRec& header, qint32& id, bool overwrite, bool& exists, bool byId = false,
                        qint32 knownId = 0);

// Writes the parts and variants of the version projectId, in its own transaction (a savepoint
// inside a caller's): drops the variants no longer listed, finds or inserts the listed ones and
// rewrites their property values, replaces the version's part rows (rows with NonCAD set stay,
// parts carrying NonCAD are not written again) and writes one deviation row per per-variant
// entry. Each written part's PartID receives its new row's ID. False, with nothing of it left
// and `err` filled, when a statement failed. Shows nothing.
bool SaveDesignPartsAndVariants(QList<DesignPartRec>& parts, const QList<VariantRec>& variants, qint32 projectId,
                                DbError* err = nullptr);

// What SaveDesignVersion did.
enum class VersionSave {
    Saved,   // header, parts and variants written
    Exists,  // the version is stored and overwrite was not set: nothing written but its file row
    Failed,  // nothing written; a header failure has shown its box, a parts failure is the caller's to tell
};

// The save of a version as the save-as-project window and the batch load run it: the header row
// (SaveDesignDataToDB) and the parts and variants (SaveDesignPartsAndVariants) in one
// transaction, committed only when both succeeded. A version that exists without overwrite gets
// its design-file row committed at once, and the result Exists with its ID in `id`, so that the
// caller can ask the user and call again with overwrite set. `err` tells a failed parts save.
// With `byId` the header row knownId is rewritten (as SaveDesignDataToDB does by ID): a knownId
// without a row fails with the header's box and writes nothing.
VersionSave SaveDesignVersion(ProjectHeaderRec& header, QList<DesignPartRec>& parts, const QList<VariantRec>& variants,
                              bool overwrite, qint32& id, DbError* err = nullptr, bool byId = false,
                              qint32 knownId = 0);

// The steps of SaveDesignPartsAndVariants, on the shared connection, without a transaction of
// their own. False with `err` filled when a statement failed.
bool DeleteDroppedVariants(const QList<VariantRec>& variants, qint32 projectId, DbError* err = nullptr);
bool SaveVariantsAndProperties(const QList<VariantRec>& variants, QList<qint32>& avIDs, qint32 projectId,
                               DbError* err = nullptr);
bool SaveDesignParts(QList<DesignPartRec>& parts, qint32 projectId, DbError* err = nullptr);
bool SaveVariantPartRows(const QList<DesignPartRec>& parts, const QList<VariantRec>& variants,
                         const QList<qint32>& avIDs, qint32 projectId, DbError* err = nullptr);

// True when a variant of the list has exactly that name and revision (case-sensitive).
bool IsVariantInList(const QString& name, const QString& rev, const QList<VariantRec>& variants);
// avIDs[i] of the first variant whose name and revision equal the entry's (case-sensitive); 0
// when there is none or the lists do not match in length.
qint32 GetAvIDForPartVariant(const PartVariantEntry& entry, const QList<VariantRec>& variants,
                             const QList<qint32>& avIDs);
// True with the index of the first attribute whose name, every "." written "__", equals the column
// name ignoring case.
bool FindAttrForColumn(const QString& column, const QList<NameValueRec>& attributes, qsizetype& index);

// The columns of QX_MG_parts_table beyond ID, DesignProjectID, RefDes, Parttype, Decal, Xloc,
// Yloc, Rotation, Layer and SMT, in table order and spelled as stored. False (names untouched)
// when there is none.
bool GetExtraMGPartFields(QStringList& names);

} // namespace korvane
