#pragma once
// The part browser's field preferences: which fields the browser shows for each logic family
// (tblBrowserPrefs, with the "default" rows every family without rows of its own falls back to),
// the list of fields that can be chosen, the display names of the fixed Parttypes columns, and the
// searched-field rows of QX_Preferences. A field travels as an ItemTripleRec: Item1 the field
// name, Item2 the table, Item3 the alias ("Vol" for the volume entry), Kind -1 for a marked entry.
//
// Everything runs on the shared connection. Family names compare without regard to case (the
// LogicFamily column is NOCASE), so "default" and "Default" rows are one family.

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

using FieldList = QList<ItemTripleRec>;

// The pseudo-family whose rows every family without rows of its own uses.
inline const QString kDefaultFamily = QStringLiteral("default");
// The longest family name, and table or field name, a preference row takes.
inline constexpr int kMaxFamilyLength = 10;
inline constexpr int kMaxPrefNameLength = 50;

// "QX_PTypeName" or "[QX_PTypeName]" -> "Parttype", and so for the other fixed columns; any other
// text comes back unchanged (exact comparison, brackets kept).
QString GetFieldDisplayName(const QString& name);
// The inverse: "Library" -> "QX_LIBRARY NAME", "Parttypes" -> "Parttypes"; with `bracketed` the
// result is enclosed in square brackets ("[QX_LIBRARY NAME]", "[Vol]"). Any other text comes back
// unchanged (or bracketed).
QString GetFieldColumnName(const QString& name, bool bracketed);
// True for QX_ELECTFIELD and QX_Abs_value, bare or bracketed (exact).
bool IsInternalPTColumn(const QString& name);
// The name with every square bracket removed.
QString StripBrackets(const QString& name);

// Every column of Parttypes in schema order but the key and internal columns atID, QX_ID,
// QX_ELECTFIELD, QX_Abs_value and exID (exact names). Unlike GetParttypesUserFields
// (database/ColumnLists.h), which leaves out all nine fixed columns, it keeps the fixed columns
// the user sees (QX_PTypeName, QX_DECAL, QX_LogicFamily, QX_LIBRARY NAME, QX_TimeStamp,
// qxObsolete); unlike GetParttypesFieldNames (library/formats/PartDataLookups.h) it leaves out
// QX_ID and QX_ELECTFIELD. Empty when Parttypes cannot be read.
QStringList GetParttypesUserFieldNames();

// Every field a report or the browser can draw on, unfiltered: the Parttypes columns (table text
// "[Parttypes]"), the distinct attribute names ascending (table text "QX_Attributes"), then the
// columns of each table tblLinkedData names that exists in the schema (table text as stored; a
// missing table adds nothing). Key and internal columns are left out as above. `fields` is
// replaced; true when it is not empty. A failure gives false with what was collected.
bool CollectFieldsAllTables(FieldList& fields);
// The fields the browser can show, in display form: Parttypes columns under their display names
// with table "Parttypes" (internal columns left out), attributes and linked columns unchanged,
// and, when the run's UseVolumes flag is on, the marked volume entry Qty / tblPartQtys / "Vol".
// `fields` is cleared first; false (and empty) when CollectFieldsAllTables fails.
bool GetSelectableFields(FieldList& fields);

// The family's stored fields in their Order, each marked (Kind -1); a field whose trimmed name is
// a Parttypes user column (ignoring case) reads with table "Parttypes". False with the list empty
// for a family without rows, and with `err` filled on a database failure.
bool GetBrowserPrefsForLF(const QString& family, FieldList& fields, DbError* err = nullptr);
// Replaces the family's rows by the list in one transaction: entry i gets Order i; entries with
// an empty table or field name are left out and leave a gap. An empty list deletes every row. A
// family longer than kMaxFamilyLength or a name longer than kMaxPrefNameLength is refused with
// `err` and nothing changes.
bool SaveBrowserPrefsForLF(const FieldList& fields, const QString& family, DbError* err = nullptr);

// Deletes every row of the family (any letter case); nothing for an empty family.
bool DeleteBrowserPrefsForLF(const QString& family, DbError* err = nullptr);
// The four rows a back end without "default" rows gets (Parttype, Decal, Library, LogicFamily of
// Parttypes, Order 0 to 3), written in one transaction; `fields` gets them marked.
bool WriteDefaultBrowserPrefs(FieldList& fields, DbError* err = nullptr);
// The file of the part browser's column widths for the family: "<family>.whs" in the per-user
// data folder. Empty for an empty family and for one that holds a path separator or "..", which
// would name a file outside that folder.
QString BrowserWidthsFile(const QString& family);

} // namespace korvane
