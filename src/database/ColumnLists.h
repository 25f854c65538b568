#pragma once
// Lists of table columns and of names that come from the data, read from the shared connection.
// Column lists are in column order. Attribute and field names hold "__" where the name shown to
// the user has a full stop; with the dot flag each "__" is turned into ".".

#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace korvane {

// Every column of the table except `excluded` (exact). Shows "Error n description in function
// 'GetFieldNamesFrTbl'." and gives the empty list when the table cannot be read.
QStringList GetFieldNamesFrTbl(const QString& table, const QString& excluded);
// The attribute columns of Parttypes: every non-empty column but the nine fixed ones (exact).
QStringList GetPtypeAttrColumns(DbError* err = nullptr);
// The text an attribute column of Parttypes holds for a part type without that attribute, as the
// library loads and the part editor write it.
inline const QString kNoAttrInColumn = QStringLiteral("---");
// True when a part type's value in an attribute column of Parttypes says that it has no such
// attribute: "---", or Null (a column added by a move to the main table stays Null for every part
// type that had no row of the attribute). An empty text is an attribute with an empty value.
bool IsNoAttrInColumn(const QVariant& value);
// The same with the fixed columns left out in any letter case. `names` is replaced only when at
// least one name qualifies; the result says whether one did.
bool GetParttypesUserFields(QStringList& names, bool dotNames);
// Every column of QX_MG_parts_table but ID and DesignProjectID; `count` is their number.
QStringList GetDesignPartsFields(int& count, DbError* err = nullptr);
// The user fields of design parts: every column of QX_MG_parts_table beyond the eleven fixed
// ones, exactly `count` names.
QStringList GetDesignPartsUserFields(int& count, bool dotNames, DbError* err = nullptr);
// The distinct attribute names in ascending order (Null names left out), as the back end tells
// names apart: "Rating" and "RATING" once, "HÖHE" and "Höhe" twice, on both engines. Replaces
// `names` and returns their count, or leaves `names` alone and returns -1 when there is none.
int GetAttrNamesList(QStringList& names, bool dotNames, DbError* err = nullptr);
// The statement every list of distinct attribute names runs: one row per name of QX_Attributes
// among the rows `where` keeps (empty: every row), as the back end tells names apart
// (SameNameKey), in the spelling first stored; by name without case (`byName`), else in the order
// first stored. A Null name is a row of its own.
QString DistinctAttrNamesSql(const QSqlDatabase& db, const QString& where = QString(), bool byName = true);
// The logic families with part-browser preferences of their own (all but "Default"), ascending.
// Replaces `families` and returns their count, or leaves them and returns 0 when there is none.
int GetBrowserPrefLogicFamilies(QStringList& families);
// The distinct logic families of the part types, ascending, without those in `leaveOut` (exact
// comparison) and without Null.
QStringList GetLogicFamiliesNotIn(const QStringList& leaveOut, DbError* err = nullptr);

// "__" turned into "." when `dotNames` is set.
QString DisplayFieldName(const QString& storedName, bool dotNames);

} // namespace korvane
