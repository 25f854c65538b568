#pragma once
// The back-end questions of the new-items and local-attributes windows: which part types, PCB
// decals, gate decals and variant substitutes of a design the library lacks, and whether a design
// attribute is local (the part carries it, its part type does not). Every read runs on the shared
// connection with bound values; part-type names are looked up in their stored form
// (EncodePtypeName), attribute names with each "." written "__". The lists keep the design's
// spelling. A failed read fills the DbError and ends the lookup; it never counts as "no row".

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane {

// A substitute part type the library lacks, with the first part that names it.
struct MissingSubstituteRec {
    QString RefDes;
    QString Substitute;
};

// True when Parttypes holds at least one row.
bool LibraryHasParttypes(DbError* err = nullptr);

// True when the part type (as the design spells it) is stored.
bool IsPtypeStored(const QString& designName, DbError* err = nullptr);

// The part types of the parts that the library lacks, each once, sorted by binary comparison.
QStringList FindMissingPtypes(const QList<DesignPartRec>& parts, DbError* err = nullptr);
// The whole Decal texts of the parts that Decals lacks, each once, sorted; empty decals skipped.
QStringList FindMissingPcbDecals(const QList<DesignPartRec>& parts, DbError* err = nullptr);
// The gate decals (GateDecals split at ":") that no QX_Parttypes_Gates.GateLine holds, each once,
// sorted. Parts with empty GateDecals add nothing.
QStringList FindMissingGateDecals(const QList<DesignPartRec>& parts, DbError* err = nullptr);
// For every part with variant entries, each non-empty Substitute that the library lacks and that
// is not listed yet, with the part's RefDes; in discovery order, not sorted. The names of each list
// are asked a chunk at a time, not one per statement. On a failed read, none.
QList<MissingSubstituteRec> FindMissingSubstitutes(const QList<DesignPartRec>& parts, DbError* err = nullptr);
// Of the part types `designNames` (as the design spells them), those the library holds; of the PCB
// decals `decals`, those Decals holds. Each is asked once, a chunk of names per statement. An empty
// set with `err` filled when a read failed.
QSet<QString> StoredPtypeNames(const QStringList& designNames, DbError* err = nullptr);
QSet<QString> StoredPcbDecals(const QStringList& decals, DbError* err = nullptr);
// The missing part types, then "RefDes:Substitute" for each missing substitute.
QStringList MergeMissingPtypeLists(const QStringList& missingPtypes, const QList<MissingSubstituteRec>& substitutes);

// True when QX_Attributes holds a row of that part type with that stored name (any letter case).
bool AttrInQXAttributes(qint64 ptypeId, const QString& storedName, DbError* err = nullptr);

// Whether the design attribute `attrName` of a part of the stored part type (`ptypeName` as the
// design spells it, `ptypeId` its QX_ID) is local: a user column of Parttypes that the stored
// name meets in any letter case is local when the part type's value there says it has no such
// attribute ("---" or Null, IsNoAttrInColumn; an empty text counts as present); any other name is
// local when QX_Attributes has no row of it. `userColumns`
// are the stored column names (GetParttypesUserFields without dot names). False with `err` filled
// when a read failed.
bool IsLocalDesignAttr(const QString& ptypeName, qint64 ptypeId, const QString& attrName,
                       const QStringList& userColumns, bool& local, DbError* err = nullptr);

// IsLocalDesignAttr for every attribute of every part at once, a chunk of part types and of
// attribute rows per statement (a statement per part and attribute is a round trip each on a
// server): for each part, whether its part type is stored (`found`) and, when it is, whether each
// of its attributes is local (`local`, in the order of its attributes). False with `err` filled
// when a read failed.
struct PartLocalAttrs {
    bool found = false;
    QList<bool> local;
};
bool FindLocalDesignAttrs(const QList<DesignPartRec>& parts, const QStringList& userColumns,
                          QList<PartLocalAttrs>& result, DbError* err = nullptr);

} // namespace korvane
