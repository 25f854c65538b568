#pragma once
// The tables of the databook: one per Dx table of the map, with the columns of its logic families
// (the main-table columns that hold values, the side-table attribute names, "Part Number",
// "Symbol" and the decal column), DOUBLE where the table's Abs value flag asks for it and the name
// is in dxAbsAttrs, text elsewhere. An existing table is brought in line before it is filled:
// missing columns are added, types changed, no column ever removed. The back end is only read;
// the databook is written through the connection the update hands in.

#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

struct DxTableDefRec {
    QString DxTable;
    QStringList LogicFamilies;
    bool AbsValue = false;  // any of its map rows has Abs value set
    QStringList SideAttrs;
};

// One record per distinct non-empty Dx table of the map, with its families and flag. False, with
// no message, when the map names no table; a table without rows adds "No table definitions found.
// Please check and retry." to `messages` (the result is the last table's outcome).
bool IsTabledefinitionsFound(QList<DxTableDefRec>& defs, QStringList& messages, DbError* err = nullptr);

// True when a part type of the family (the family condition) holds a value other than "---" (Null
// excluded) in the Parttypes column.
bool IsResident(const QString& family, const QString& column, DbError* err = nullptr);
// "ID_Parttype", then the Parttypes attribute columns resident in any of the families, in table
// order.
QStringList CollectMainTblResidentAttributes(const QStringList& families, DbError* err = nullptr);
// The distinct attribute names of the families' part types, ascending ignoring case, without the
// resident names (ignoring case), names beginning "rules__" and "pkg_type" (any case); the exact
// name "Geometry__Height" comes as "Height".
QStringList CollectSideTblAttributes(const QStringList& families, const QStringList& resident, DbError* err = nullptr);
// The source field list of a table: the resident list, the side attributes, then "Symbol",
// "QX_PTypeName" and "PKG_TYPE".
QStringList SourceFieldList(const QStringList& resident, const QStringList& sideAttrs);

// The column name of each source name (ignoring case): QX_PTypeName "Part Number",
// Geometry__Height "Height", PKG_TYPE "Cell Name" (kept "PKG_TYPE" in the netlist flow).
bool MapFieldsToDxNames(const QStringList& source, QStringList& names, bool netlistFlow = false);
// Drops names beginning "Rules__" (exact case), empty names and repeats (exact).
void RemoveRulesAndDupFields(QStringList& names);
// "ID_Parttype" to the end, "Part Number" to the front.
void OrderFieldsForCreate(QStringList& names);
// The columns of the databook table in table order and those declared DOUBLE; false when the table
// does not exist (both lists empty).
bool CollectfieldsFrTbl(const QSqlDatabase& db, const QString& table, QStringList& doubles, QStringList& all,
                        DbError* err = nullptr);
// Drops the column and adds it again as DOUBLE at the table's end, inside a savepoint: a failed add
// brings the column back.
bool AlterFieldtypetoDBL(const QSqlDatabase& db, const QString& table, const QString& column, DbError* err = nullptr);
// Makes the column text (varchar(255) COLLATE NOCASE), keeping its place and values (numbers in
// their shortest form); a column that is not DOUBLE is text already and nothing runs.
bool AlterFieldTypetoText(const QSqlDatabase& db, const QString& table, const QString& column, DbError* err = nullptr);
// Creates or brings in line the table of `def` for the source field list. False with `message`
// (the box to show) when a statement is refused.
bool CheckandFixDxTableNN(const QSqlDatabase& db, const QStringList& source, const DxTableDefRec& def,
                          const QStringList& absList, bool netlistFlow, QString& message);

// The gate decal names of a part type in order of first appearance (the decal name of a connector
// part type's decal line is its first field); `found` false when it has none. A gate header that
// promises lines that are not there fills `message`.
QStringList GetGateForPartbyID(qint64 id, bool& found, QString& message);
// The same from the part type's gate lines as read (ReadGateLinesOf, a chunk of part types at a time).
QStringList GateDecalNamesOf(qint64 id, const QStringList& lines, bool& found, QString& message);
// The message of a failed read of the part type's gate lines.
QString GateReadFailureText(qint64 id, const DbError& err);
QStringList UniqueGateDecalNames(const QStringList& names);

} // namespace korvane
