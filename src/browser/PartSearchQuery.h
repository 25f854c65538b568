#pragma once
// The part browser's search: the columns of the grid for a logic family (tblBrowserPrefs), the
// conditions from the search inputs (numeric value with tolerance, family, column filters), the
// sort, and the one statement that feeds the grid. A statement is a record source: its text and
// its bound values. Values are always bound; names that come from the preferences, the filters and
// the sort column are checked (a Parttypes column, an attribute name or Vol) and quoted.
//
// Attribute columns come from a crosstab the statement carries at its head under the name
// qryAttrsCrosstab: one column per attribute the statement uses, the value of the part type's last
// QX_Attributes row of that name (highest rowid; names compared without case). It reads
// QX_Attributes directly and computes nothing for attributes the grid does not show.

#include "browser/basBrowserPrefs.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace korvane {

// A statement and its bound values; the pick list and the volume report run it again.
struct RecordSource {
    QString sql;
    QVariantMap values;
};

// One column filter of the browser: the column's display name and the text searched in it.
struct ColFilterRec {
    QString Column;
    QString Text;
};

// The search inputs of the browser window.
struct PartSearchInputs {
    QString txtSearchValue;       // numeric value ("10k")
    QString txtPlusMinus;         // tolerance in percent
    QString cboFamilyfilter;      // the family chosen in the combo; empty: any
    QList<ColFilterRec> arrColFilters;
    bool b_OR = false;            // conditions joined with OR
    QString strSelectedColumn;    // the sort column; empty: part type
    bool blnSortAsc = true;
    bool blnUseVolumes = false;
};

// The columns of one statement, by grid position (position 0 is the hidden QX_ID).
struct PartColumnSet {
    QStringList columns;          // select-list expressions
    FieldList arrColPrefs;        // the configured column at each position (empty entries elsewhere)
    bool blnAttrCols = false;     // the family's rows name attributes
    QStringList strAttrCols;      // the attribute column's name at each position, else empty
    QStringList crosstabNames;    // the attributes the crosstab computes, each once (ignoring case)
};

// Why a search cannot run: the box to show; the grid stays as it was.
struct SearchRefusal {
    QString text;
    QString title;
    bool IsSet() const { return !text.isEmpty(); }
};

inline const QString kCrosstabName = QStringLiteral("qryAttrsCrosstab");

// True when `field` is a column of Parttypes ("Parttypes" or "[Parttypes]"; ignoring case, brackets
// allowed), an attribute name (table qryAttrsCrosstab, ignoring case), or a column of another table
// of the schema. Any failure gives false.
bool FldExist(const QSqlDatabase& db, const QString& table, const QString& field);
// The logic family of the part type, "" when there is none or on any failure.
QString GetLogicFamilyOfPtype(const QSqlDatabase& db, const QString& ptype);

// The number a value search looks for: the value box's text as the numeric parser reads it; -1
// for an empty or unreadable text. Only a number above 0 makes a condition.
double SearchValue(const QString& text);
// Whether any part type (of the family; of every family when empty) holds a value for the value
// search to find: QX_Abs_value 0 or more. False, with `err`, when the back end cannot be read.
bool PartTypesHaveValues(const QSqlDatabase& db, const QString& family, DbError* err = nullptr);

// The columns for the family: its own rows in Order (attribute rows as crosstab columns), else the
// 'default' rows without their attribute rows, else Parttype, Decal, LogicFamily and Library; rows
// naming a column or attribute that does not exist, and rows of other tables, are skipped. With
// volumes Vol is last. `err` on a failed read of the preferences.
PartColumnSet BuildPartColumns(const QSqlDatabase& db, const QString& family, bool useVolumes, DbError* err = nullptr);

// The table a filter on the column is taken from: TableNm of the first arrColPrefs entry with that
// field name (exact), QX_Attributes as qryAttrsCrosstab; empty without one.
QString GetFilterTable(const QString& column, const FieldList& arrColPrefs);

// The search itself: the conditions (value, family, filters, with the filter tables taken from
// `previous`, the column set shown last), the columns for the family (the combo's family when one
// is chosen, which then becomes `family`), the sort and the statement. False with `refusal` when a
// filter names a column the statement cannot take or a Vol filter is no whole number; false with
// `err` when the preferences cannot be read.
bool BuildSearchStatement(const QSqlDatabase& db, const PartSearchInputs& inputs, const PartColumnSet& previous,
                          QString& family, PartColumnSet& columns, RecordSource& source, SearchRefusal& refusal,
                          DbError* err = nullptr);

// The distinct logic families of the part types, ascending (Null left out); false with `err` on a
// failed read.
bool GetPartFamilyList(const QSqlDatabase& db, QStringList& families, DbError* err = nullptr);

// The statement of the first list: every part type with the columns of the 'default' rows
// (attribute rows included), no condition, and the given sort.
bool BuildLoadStatement(const QSqlDatabase& db, const QString& selectedColumn, bool sortAscending, bool useVolumes,
                        PartColumnSet& columns, RecordSource& source, DbError* err = nullptr);

// The 15-significant-digit form of a bound value, as the value's text form always was.
double RoundTo15Digits(double value);

} // namespace korvane
