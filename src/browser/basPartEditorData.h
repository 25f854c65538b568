#pragma once
// The part editor's reads and writes of one part type: its entries (the fixed columns shown, the
// further Parttypes columns, the attribute rows) and the save and removal of one entry. The part
// type is always addressed by its QX_ID. Column names come from the entries and are checked
// against the Parttypes columns (exact letter case) before they are quoted into a statement.

#include "common/Records.h"
#include "database/SqlHelpers.h"

#include <QList>
#include <QString>

namespace korvane {

// What the editor lists for one part type.
struct PtypeEntries {
    bool found = false;   // the name has a Parttypes row
    qint64 qxId = 0;      // its QX_ID (the first row of the name)
    int columnCount = 0;  // the columns of the Parttypes row
    // "Parttype", "Decal", "LogicFamily", "Library", the further columns in column order, then
    // the attribute rows (QX_Attributes in stored order, then the attribute side tables, whose
    // entries carry their tblAttrList aID in AttrTableIdx; -1 for every other entry). Nulls read
    // as "".
    QList<NameValueRec> entries;
    int mainCount = 0;    // entries taken from the Parttypes row
};

// The Parttypes column behind a main-table entry: the four fixed entries by their position, any
// other by its own name.
QString PtypeEntryColumn(int index, const QString& entryName);

// Reads the part type of that name (the first row, in QX_ID order). False only for a failed read.
bool ReadPtypeEntries(const QString& name, PtypeEntries& out, DbError* err = nullptr);
// Reads the part type whose QX_ID that is (`found` false when it has no row).
bool ReadPtypeEntriesById(qint64 qxId, PtypeEntries& out, DbError* err = nullptr);
// The QX_ID of the first part type of that name in that library (compared as the back end
// compares them), 0 when there is none or the read failed (`err`). What a part type the editor
// showed is now, after a load or update of its library deleted its row and stored it anew.
qint64 FindPtypeRow(const QString& name, const QString& library, DbError* err = nullptr);

// Whether the part type of that QX_ID has its row (read now; true when the read fails, which the
// write that follows meets too).
bool IsPtypeRowThere(qint64 qxId);

// The refusal text of a save whose part type another user has deleted.
extern const QString kPtypeGoneText;
// The refusal text of a save of an attribute row the editor loaded and another user's write
// renamed or deleted meanwhile.
QString AttrGoneText(const QString& name);
// The causes of those two refusals (DbError::Refuses), and whether `err` is the one or the other.
extern const DbRefusalCause kPtypeGone;
extern const DbRefusalCause kAttrGone;
bool IsPtypeGone(const DbError& err);
bool IsAttrGone(const DbError& err);

// Every write below runs in the part type's turn (WriteScope::PartTypeEdit: it waits for a load
// of the part type's library, which may replace it) and refuses a part type whose row is gone by
// then with kPtypeGoneText, writing nothing. The saves of a value (column, attribute row, side
// table) made in a write-back (Save PT to PADS: WriteBack, library/formats/BackEndOnly.h) mark the
// part type as held in the back end only in their own transaction.
//
// Writes `value` into the column of the part type. False with `err` when the column is not a
// Parttypes column, the part type is gone or the write failed. A new name (QX_PTypeName) is looked
// at and stored under the names lock of part types and refused when another part type holds it
// (compared without case). A new library ("QX_LIBRARY NAME") is written holding that library's
// lock too: the move waits for a load of the library it goes into. A number column of a server
// takes "---" or a blank value as Null and refuses a text that is no number in NumberColumnValue's
// words, writing nothing.
bool SavePtypeColumn(qint64 qxId, const QString& column, const QString& value, DbError* err = nullptr);
// Writes the attribute row of the part type named `name` (the row spelt so, else the first in another
// spelling: FindAttrSpelling): its name is rewritten when the letters differ, its value set; a new
// row when there is none. One transaction.
bool SavePtypeAttr(qint64 qxId, const QString& name, const QString& value, DbError* err = nullptr);
// The same for a row the editor loaded, found by the name it was loaded under (`heldAs`, the name
// when empty): a row of that name that is gone (another user renamed or deleted it meanwhile) is
// refused with AttrGoneText, and no row is added.
bool SaveLoadedPtypeAttr(qint64 qxId, const QString& name, const QString& value, DbError* err = nullptr,
                         const QString& heldAs = QString());

// Marks a main-table entry as having no value ("---"). False without `err` when the name is no
// Parttypes column (the four fixed entries are not).
bool ClearPtypeColumn(qint64 qxId, const QString& column, DbError* err = nullptr);
// Deletes the part type's attribute row of that name: the one spelt so, else the first in another
// spelling (FindAttrSpelling); nothing when there is none.
bool DeletePtypeAttr(qint64 qxId, const QString& name, DbError* err = nullptr);

// The same for an attribute a side table holds (`aID` its tblAttrList entry): the value is
// written into the part type's row of that table, or the row deleted. The editor lists only the
// rows the part type has: a row gone meanwhile is refused with AttrGoneText, not added again.
bool SavePtypeSideAttr(qint64 qxId, qint64 aID, const QString& value, DbError* err = nullptr);
bool DeletePtypeSideAttr(qint64 qxId, qint64 aID, DbError* err = nullptr);

} // namespace korvane
