#pragma once
// Small reads of stored part data that the library readers and many windows share: one value of a
// part type (held as a Parttypes column or as a QX_Attributes row), the values of a list of
// attributes, part-type existence, the attributes of a PCB decal, the local attributes and the
// column names of Parttypes.
//
// Every read runs on the shared connection unless a connection is given. Names travel as bound
// values; a column name that a caller passes is first found among the columns of Parttypes and
// then quoted, so a name that is not a column gives the "no such column" result and never an SQL
// error. Where a read passes database failures on, it fills `err` and gives its empty result.

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

// The value of the part type's column as text. False, with `value` untouched, when there is no
// such part type, no such column, the value is Null or the read fails.
bool GetPtypeFieldValue(const QString& ptypeName, const QString& column, QString& value);

// The values of the named attributes of the part type, in the order of the names. Names meet the
// columns of Parttypes and the part type's QX_Attributes rows by the one rule (AttrNameKey): the
// column of the attribute answers unless the name is spelt exactly as one of the rows and not as
// the column (TitleGoesToColumn); a row is the one spelt as the name, else the first of that
// attribute. A column holding Null or "---" answers "not set" alike. Values that are empty or
// "---" are left out; a part type that does not exist gives an empty list.
QList<NameValueRec> GetPartAttrValues(const QStringList& attrNames, const QString& ptypeName, DbError* err = nullptr);

bool PtypeExists(const QString& ptypeName, DbError* err = nullptr);

// GetPtypeFieldValue and PtypeExists for many part types at once, a chunk of names per statement
// (a statement per part type is a round trip each on a server): the value of `column` of each
// name that has a row and a value there (no entry when GetPtypeFieldValue would answer false), and
// the names Parttypes holds. A failed read gives an empty result with `err` filled.
QHash<QString, QString> GetPtypeFieldValues(const QStringList& ptypeNames, const QString& column, DbError* err = nullptr);
QSet<QString> ExistingPtypes(const QStringList& ptypeNames, DbError* err = nullptr);

// The library and QX_ID of the part type (its first row, the lowest QX_ID): true with both set;
// false, both untouched, when there is no such part type or the read fails (`err` says which).
bool GetLibAndIDOfPtype(const QString& ptypeName, QString& libraryName, qint64& ptypeId, DbError* err = nullptr);

// The ID of the decal in that library (any library when `libraryName` is empty); 0 when none.
qint64 GetDecalIDByName(const QString& decalName, const QString& libraryName, DbError* err = nullptr);

// The decal's attribute rows whose names are not in `skipNames` (exact comparison), followed by
// one record named "Decal" with an empty value, which the caller fills with the decal name.
QList<NameValueRec> GetDecalAttrsFromDb(const QSqlDatabase& db, const QStringList& skipNames, qint64 decalId,
                                        DbError* err = nullptr);
// The same for a list of decals, a chunk of them per statement: each decal's list by its ID (every
// ID asked has one). A failed read gives the empty result with `err`.
QHash<qint64, QList<NameValueRec>> GetDecalsAttrsFromDb(const QSqlDatabase& db, const QStringList& skipNames,
                                                        const QList<qint64>& decalIds, DbError* err = nullptr);

// The decal's attributes without the globally ignored ones. The decal is the one whose ID the
// text gives, or, when the text is empty, the one found by name (and library when given). Empty
// when the decal is not found or has no attributes; an ID text that is not a number is refused.
QList<NameValueRec> GetDecalAttrsFromQX(const QString& decalName, const QString& libraryName,
                                        const QString& decalIdText, DbError* err = nullptr);

// The attributes that belong to designs only (QX_Local_attributes), in stored order.
QStringList GetLocalAttrNames(DbError* err = nullptr);
// True when the name is in the list, ignoring case.
bool IsLocalAttribute(const QStringList& localNames, const QString& name);

// True when the name holds none of ".", "!", "[" and "]".
bool IsLegalFieldName(const QString& name);

// The part type's value of `column`, which counts as a column only when it is a plain identifier
// (letters, digits and "_", not beginning with a digit) naming a column of Parttypes. When it
// does not, or its value is Null, `ptypeId` is set to the part type's QX_ID (left alone when there
// is no such part type) and the result is false. False without touching `ptypeId` when there is no
// such part type.
bool GetPtypeFieldOrID(const QString& ptypeName, const QString& column, QString& value, qint64& ptypeId);

// The value of the part type's QX_Attributes row of that name. False when there is none, its value
// is Null or the read fails.
bool GetAttrValueByID(qint64 ptypeId, const QString& attrName, QString& value);

// The part type's value of the attribute: its column when there is one, else its QX_Attributes
// row, else "".
QString GetPtypeOrAttrValue(const QString& ptypeName, const QString& attrName);

// Every column of Parttypes in column order but QX_ID and QX_ELECTFIELD (exact), replacing
// `names`. False when there is none or the table cannot be read.
bool GetParttypesFieldNames(QStringList& names);

// The column of Parttypes that `name` names, the engine's way (without regard to case); "" when
// there is none.
QString FindPtypeColumn(const QString& name, DbError* err = nullptr);

// The part type's value of the attribute as GetPtypeAttrValue reads it for the variant checks and
// the PADS Fields users: the Parttypes column of that name (any column the engine finds, blanks in
// the name included) when the part type has a row and the column holds a value, even an empty
// one; else its QX_Attributes row of that name; else "". Names are taken as given (no "." to
// "__").
QString GetPtypeAttrValue(const QString& ptypeName, const QString& attrName);

} // namespace korvane
