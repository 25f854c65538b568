#pragma once
// The stores of the three editable lists of the Variant Settings window and the statements of its
// reloads and commands:
//   - list settings of QX_Preferences, one row per entry with MOrder 1..n: the merged attributes
//     (VarMergeAttr) and the three split lists (VarSplitString, VarSplitInstallAlways,
//     VarSplitInstallNever);
//   - the variant property definitions, rows of tblVarAttrNms with LOrder 1..n.
// Texts are bound, so any text (an apostrophe included) is stored and found like any other.
// Look-ups by text follow the back end's case rule (the columns fold case); when several rows
// match, the first by row order is the one changed. Remove compares exactly, in C++. Every write
// of several statements runs in one transaction: a failure leaves the list as it was.

#include "database/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One entry of a list setting.
struct PrefListEntry {
    qint64 ID = 0;
    QString Value;
    int MOrder = 0;
};

// The rows of the list in position order (MOrder, then row order).
QList<PrefListEntry> ReadPrefListEntries(const QString& key, DbError* err = nullptr);
// The first row of the list whose value is the text (ignoring case); ID 0 when there is none.
PrefListEntry FindPrefListEntry(const QString& key, const QString& text, DbError* err = nullptr);
// Appends the text at position n + 1; `position` receives it. One transaction.
bool AddPrefListEntry(const QString& key, const QString& text, int* position = nullptr, DbError* err = nullptr);
// Adds the text as AddPrefListEntry does unless the list holds it already (as FindPrefListEntry
// finds it): the look-up and the add are one transaction, so two users adding one text at once
// add one row. `duplicate` true, nothing written, when the text is there.
bool AddPrefListEntryIfNew(const QString& key, const QString& text, bool* duplicate, int* position = nullptr,
                           DbError* err = nullptr);
// The row gets the new text; its position stays.
bool SetPrefListEntryValue(qint64 id, const QString& text, DbError* err = nullptr);
// Deletes every row whose value equals the text exactly (case counting) and numbers the others
// 1, 2, 3 ... in their order. One transaction.
bool RemovePrefListEntry(const QString& key, const QString& text, DbError* err = nullptr);
// The two rows exchange places: `moved` gets position `to`, `neighbour` position `from`. One
// transaction; only these two rows change.
bool SwapPrefListEntries(qint64 moved, int to, qint64 neighbour, int from, DbError* err = nullptr);

// The key of the split list shown: 1 VarSplitString, 2 VarSplitInstallAlways, 3
// VarSplitInstallNever; "" for any other number.
QString SplitSettingName(int shownList);
// Whether the text is an entry of any of the three split lists (ignoring case). When it is,
// `message` is "Item '<stored text>' exists in <list>" (lists "Variant split strings", "Install
// Always", "Install Never"); otherwise `message` stays.
bool IsDupParam(const QString& text, QString& message, DbError* err = nullptr);
// Adds the text to the split list `key` unless one of the three split lists holds it (IsDupParam,
// which fills `message`): the look-up and the add are one transaction. `duplicate` true, nothing
// written, when a list holds it.
bool AddSplitStringIfNew(const QString& key, const QString& text, bool* duplicate, QString& message,
                         int* position = nullptr, DbError* err = nullptr);

// One variant property definition.
struct VarPropertyDef {
    qint64 nmID = 0;
    QString AttrName;
    bool Visible = false;  // Attrtype "Y"
    int LOrder = 0;
    QString Title;         // AttrTitleHeader; empty when missing
};

// Deletes the rows whose name is missing or empty, then gives the others in LOrder order (then
// row order). One transaction for the deletion.
QList<VarPropertyDef> ReadVarPropertyDefs(DbError* err = nullptr);
// The first definition of that name (ignoring case); nmID 0 when there is none.
VarPropertyDef FindVarPropertyDef(const QString& name, DbError* err = nullptr);
// Appends a visible definition at position n + 1. One transaction.
bool AddVarPropertyDef(const QString& name, const QString& title, int* position = nullptr, DbError* err = nullptr);
// Adds the definition as AddVarPropertyDef does unless one of that name is there (as
// FindVarPropertyDef finds it), in one transaction. `duplicate` true, nothing written, when it is.
bool AddVarPropertyDefIfNew(const QString& name, const QString& title, bool* duplicate, int* position = nullptr,
                            DbError* err = nullptr);
// The row gets the name and title; nmID, Attrtype and LOrder stay.
bool SetVarPropertyNameTitle(qint64 nmID, const QString& name, const QString& title, DbError* err = nullptr);
// Attrtype "Y" or "N" of the first row of that name; *found false (nothing written) without one.
bool SetVarPropertyVisible(const QString& name, bool visible, bool* found = nullptr, DbError* err = nullptr);
// Deletes the definitions whose name equals the text exactly and numbers the others 1, 2, 3 ...;
// stored values in tblVarAttrs stay. One transaction.
bool RemoveVarPropertyDef(const QString& name, DbError* err = nullptr);
// The first row of each name gets LOrder = its 1-based place in `names`. One transaction.
bool SetVarPropertyOrders(const QStringList& names, DbError* err = nullptr);

// "name, title" as typed: split at every comma; the name is the first piece, the title the second,
// both without blanks around; further pieces are ignored. Without a comma the title is empty.
void ParseNameAndTitle(const QString& answer, QString& name, QString& title);

} // namespace korvane
