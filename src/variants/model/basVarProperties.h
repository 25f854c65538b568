#pragma once
// The variant property lists of the loaded variants kept in line with the property settings, the
// table tblVarAttrNms: the list a new variant receives, the alignment of every list with the
// settings, the re-ordering after a property moved, the check at load and the column titles of the
// variant table.
//
// Every reader of tblVarAttrNms goes through ReadVarAttrNameRows, which passes over rows whose
// AttrName is Null or empty (they name no property; nothing deletes them). Each caller keeps its
// own rule for the visibility text. Name comparisons made here are exact, except in
// CompareVariantProperties, which ignores case.

#include "common/Records.h"
#include "database/SqlHelpers.h"
#include "variants/model/LoadedDesign.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korvane {

// One named row of tblVarAttrNms, in the order "select * from tblVarAttrNms order by Lorder".
struct VarAttrNameRow {
    qint64 NmID = 0;
    QString Name;            // AttrName, never empty
    QVariant LOrder;         // as stored; Null possible
    QVariant Attrtype;       // as stored; each caller reads its visibility its own way
    QString TitleHeader;     // AttrTitleHeader; "" for Null
};

// The rows of tblVarAttrNms that have a name, in LOrder order. False with `err` when the table
// cannot be read; `rows` is replaced only on success.
bool ReadVarAttrNameRows(QList<VarAttrNameRow>& rows, DbError* err = nullptr);

// The settings property list: one entry per named row, Name, LOrder, TitleHeader and Visible
// (Attrtype "Y" exactly); Value, VariantName and VariantRev empty. A row whose LOrder is Null or
// not a number is a failure (`err` names the table, the column and the row's nmID); `list` is
// replaced only on success.
bool ReadSettingsPropertyList(QList<VariantPropertyRec>& list, DbError* err = nullptr);

// Gives the variant (name, rev) its property list, right after it was appended to `variants`: the
// settings list when it is the only variant or when the first variant's names are the settings
// names (in any order, exact); otherwise the question "The variant property list differs from
// Settings...", Yes the settings list, No the first variant's list with empty values. Nothing is
// stored when no variant has that name and revision. False, with a box and no variant changed,
// when the settings cannot be read; true otherwise.
bool AddVariantProperties(QList<VariantRec>& variants, const QString& name, const QString& rev);

// Brings the variant's list in line with the settings list `settings`: exactly the settings
// properties in settings order, with their visibility, order and title, keeping the variant's
// values of properties of the same name (exact). An empty settings list empties the list; a
// variant without properties receives the settings list. True when properties were added to a
// variant that had some.
bool AlignVariantProperties(VariantRec& variant, const QList<VariantPropertyRec>& settings);

// AlignVariantProperties of every loaded variant against the settings list, counting in
// `vpsCount` the variants that were given new properties. The settings list is read before any
// variant is touched; when it cannot be read a box "Error <n> <description> in function
// 'SyncProperties'." is shown and nothing changes. Always 0.
int SyncProperties(LoadedDesign& design, qsizetype& vpsCount);

// Re-orders the list of every loaded variant with properties after `order` (only Name and LOrder
// are read): the properties that `order` names first, in its order and with its LOrder, then the
// variant's other properties in their order.
void UpdatevmVariants(LoadedDesign& design, const QList<VariantPropertyRec>& order);

// Compares the first variant's properties with the named settings rows, names ignoring case,
// visibility the GetFieldBool way. A different count is a list difference and nothing else is
// compared. On a difference `message` becomes its text and the result is true; otherwise
// `message` stays as it was. A read failure shows its box and answers false.
bool CompareVariantProperties(const QList<VariantRec>& variants, QString& message);

// The column titles of the variant table: the TitleHeader (else the Name) of every visible
// property of every variant, each title once, in first-seen order; when no property has a value,
// the one title "Name".
QStringList CollectVarTableAttrHeaders(const QList<VariantRec>& variants);

} // namespace korvane
