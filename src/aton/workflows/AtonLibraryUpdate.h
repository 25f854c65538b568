#pragma once
// The comparison of incoming part records (AtonPartRec: an Aton library file's items, or sheet
// rows) with the library: each record's part type is found in Parttypes by a key column (and by
// its own part-type name and library when the record names them), its attributes are compared
// with the Parttypes columns of the field list and with its QX_Attributes rows, the differences
// are reported and, with the write flag, written. A record that differs is marked Changed.

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// The distinct attribute names of all records (exact), in the order first met; the highest
// position, -1 when there is none.
int GetAtonPartAttrNames(const QList<AtonPartRec>& parts, QStringList& names);
// Sets the part type's QX_Attributes row of that name ("." stored as "__"): the row spelt so, else
// the first of that attribute in another spelling (AttrNameKey, on a server too), adding one when
// there is none. False, without a message, on a failure, which `err` gets when given.
bool SetPtypeAttrValue(qint64 ptypeId, const QString& name, const QString& value, DbError* err = nullptr);

// Compares and (with `write`) updates; the number of differing parts (per record with `debug`,
// per part-type name newly reported without it). `fields` is replaced by the records' attribute
// names with `allFields`, and taken from them when it is empty. Names meet as the back end compares
// them (AttrNameKey: letter case aside, "." as "__"): a field is the Parttypes column of its name in
// any letter case unless the record spells it otherwise than the column and the part type holds a
// row of exactly that spelling (TitleGoesToColumn), an attribute the QX_Attributes row spelt so, else the first of
// its name in another spelling (the comparison and both writes take the same row), and a record's
// attribute that repeats another of its names in other case is passed over. A record whose value
// for the library column moves its part type into another library writes under that library's lock
// too. A key column that is not a Parttypes column, or a failing query, shows "Error <n>
// <description> in function UpdateDBbyAtonParts" and gives 0; records written before stay written.
// A wait the user cancelled (or a lost connection) gives 0 without a box of its own. `stopped`,
// when given, gets what stopped the run (`cancelled` for a Cancel), so that the caller can stop too.
// After a stop with `write`, a record is marked Changed exactly when the back end holds a write of
// it (a record whose writes before the refused one were kept too), so that the caller can bring
// their PADS libraries in step.
qint32 UpdateDBbyAtonParts(const QString& keyColumn, QList<AtonPartRec>& parts, QStringList& fields, QStringList& report,
                           IProgress* progress, qint32& matchCount, bool write, bool debug, QStringList& matching,
                           bool allFields, DbError* stopped = nullptr);

} // namespace korvane
