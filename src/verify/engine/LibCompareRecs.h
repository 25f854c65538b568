#pragma once
// The library side of design verification: compare records of stored part types and PCB decals,
// and the two single-value reads of a part type that the substitute check uses (and other
// subsystems may).
//
// Part-type names come as the design spells them; the reads look up the stored form
// (EncodePtypeName: a double quote stored as "__", an apostrophe as "_/_"), while Key and every
// name shown keep the design's spelling. Attribute names ignored by 'QX_Global' are matched as
// IsAttrIgnored matches them, on decals as on part types, so both sides of a comparison drop the
// same names. Everything reads the shared connection with bound values; a failed read fills `err`
// and ends the operation.

#include "common/Records.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "verify/engine/CompareRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The library item of one part type: Key the name as passed, ItemName "Parttype", the attributes
// of GetAttrsFromQX (QX_Attributes rows with "__" shown as ".", without globally ignored and local
// names, then the user columns that are neither Null nor "---"; only the names of a non-empty
// `attrFilter`; "<n>mm" values as numbers with `metric`), AttrCount their number, and the key
// pairs ("parttype", stored name) and ("decal", QX_DECAL). With `addDecal` a last entry ("Decal",
// the whole ":"-joined QX_DECAL) follows, which AttrCount leaves out. A part type that is not
// stored gives an empty Key (and with `addDecal` only an empty "Decal" entry).
CompareRec GetLibItemFrPtype(const QString& name, const QStringList& attrFilter, bool metric, bool addDecal,
                             DbError* err = nullptr);

// The library items of the stored part types among `names`, in the order of the names, each with
// Source "Library"; names not stored are dropped, and when none is stored the list holds one empty
// item. An empty name list gives an empty list. The names are read a chunk per statement, then
// made into items: the progress maximum is the number of names, the value each name's index while
// its item is made, and 0 at the end. A failed read shows "Internal error in converting parttypes
// to compareobjects <n> <description>" titled "Error:" and gives no item.
QList<CompareRec> PtypesToCompareObjects(const QStringList& names, const QStringList& attrFilter, bool metric,
                                         IProgress* progress, bool addDecal);
// The same without a box: a failed read fills `err` and gives the items built until then.
QList<CompareRec> PtypesToCompareObjects(const QStringList& names, const QStringList& attrFilter, bool metric,
                                         IProgress* progress, bool addDecal, DbError* err);

// The library items of the named PCB decals: one slot per name, the stored decals filling them from
// the first, an empty item for each name not stored at the end. An item holds the decal's
// attribute rows without globally ignored names, then ("Decal", the decal name); AttrCount counts
// all of them. The names and the attribute rows are read a chunk per statement. A failed read
// fills `err` and gives no item.
QList<CompareRec> GetLibDecalCompareRecs(const QStringList& decals, DbError* err = nullptr);

// One column of the part type's Parttypes row: true with `value` the column's text (Null gives "").
// False, `value` untouched, when there is no such part type or `column` names no column of
// Parttypes (found without regard to case).
bool ReadPtypeFieldValue(const QString& ptypeName, const QString& column, QString& value, DbError* err = nullptr);
// The same column as stored: Null stays Null, so that a caller can tell a part type without the
// attribute (IsNoAttrInColumn) from one with an empty value.
bool ReadPtypeColumnValue(const QString& ptypeName, const QString& column, QVariant& value, DbError* err = nullptr);

// The value of the part type's QX_Attributes row named `attrName`, the name taken as given (the
// caller writes a full stop as "__"): true with `value` its text (Null gives ""). False, `value`
// untouched, when there is no such part type or row.
bool ReadPtypeAttrValue(const QString& ptypeName, const QString& attrName, QString& value, DbError* err = nullptr);

} // namespace korvane
