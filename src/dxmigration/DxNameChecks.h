#pragma once
// The checks the user runs before the migration writes anything: legal Dx table names in the map,
// the attribute "Part Number" that the databook keeps for the part-type name, attribute names that
// hold illegal characters, and the listing of every attribute name. Every statement lives here;
// the migration window shows the boxes.

#include "database/SqlHelpers.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The legal form of a table name: each character judged by its one-byte code in `codePage`, the
// user's ANSI code page when empty, the page the program writes the names in (a blank becomes "_";
// digits, codes 65-122 and 192-255 stay; everything else is dropped, also a character the page
// lacks or holds only in several bytes). A changed name adds "<old> > <new>" to the log once.
QString MakeLegalName(const QString& name, QStringList& log, const QString& codePage = QString());
// "ä", "Ä" become "a", "å", "Å", "ö", "Ö" become "o"; a name holding one adds "Illegal characters
// found in table name: <name>. Fixed." to the log.
void FoldNordicLetters(QString& name, QStringList& log);

// The Dx table of each map row in family order (a Null table as ""), and the families whose table
// is Null. `allHaveTables` false when there is such a family.
bool ReadMapTableNames(QStringList& names, QStringList& missingFamilies, bool& allHaveTables, DbError* err = nullptr);
// The legal name of each table (same index); true when the log is not empty.
bool CheckLegalTableNames(const QStringList& names, QStringList& log, QStringList& newNames);
// Gives every map row of an old name its new one, in one transaction: on failure no name changes.
bool UpdateTableNames(const QStringList& oldNames, const QStringList& newNames, DbError* err = nullptr);

// The reserved attribute name, compared without regard to case.
inline const QString kPartNumber = QStringLiteral("Part Number");
// True when "Part Number" is a main-table attribute column (`inMainTable` true) or an attribute
// name of QX_Attributes (`inMainTable` false); false, `inMainTable` untouched, when neither.
bool HasPartNumberAttribute(bool& inMainTable, DbError* err = nullptr);
// The libraries of the part types that carry the attribute: in the main table, those whose column
// holds a value other than "---"; else one entry per part type with a "Part Number" row.
bool CollectLibsWithPartNumberAttribute(bool inMainTable, QStringList& libraries, DbError* err = nullptr);

// The outcome of a rename of "Part Number"; `message` is the box to show when it is not done.
struct PnumRename {
    bool done = false;
    QString message;
};
// Renames every "Part Number" attribute row (any letter case) to `newName`, in one transaction.
// Refused when the attribute is a main-table column, or when a part type with such a row already
// has an attribute of the new name (ignoring case): then nothing changes.
PnumRename RenamePnumAttribute(const QString& newName);

// The first character of `chars` (list order) that the name holds.
bool FindIllegalAttrChar(const QString& name, const QStringList& chars, QString& found);
// "<library>: " TAB "<part type>" of a part type; for a part type that is gone, an empty library
// and "(ID <n>)".
QString GetPtypeLibAndName(qint64 id, DbError* err = nullptr);
// Tests every distinct attribute name of QX_Attributes (by part type, then name): `checked` the
// rows tested, `report` "<lib>: " TAB "<ptype>" TAB "<attr>" TAB "<char>" per name with a character.
bool ScanAttributeNames(const QStringList& chars, QStringList& report, qint64& checked, DbError* err = nullptr);
// "<name>=" for every main-table attribute column and every distinct QX_Attributes name (a name in
// both stands twice), sorted ignoring case.
bool ListAttributeNames(QStringList& lines, DbError* err = nullptr);

} // namespace korvane
