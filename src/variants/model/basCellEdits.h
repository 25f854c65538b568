#pragma once
// The edits of the variant manager's grid on the loaded parts, without the window: a part set not
// installed or substituted in the variants of selected cells, variant entries taken out, the
// variant attribute kept in step with the entries, the substitute's decal rule, and the candidate
// part types for a reference part. The variant properties window and the workbook import rewrite
// the variant attribute with the same RewriteVariantAttribute.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// One selected (part, variant) cell of the variant manager's grid; Row and Col are the grid's
// 1-based row and column (column 1 the RefDes), 0 for a part or variant not in the grid.
struct SelectedCellRec {
    int Row = 0;
    int Col = 0;
    QString RefDes;
    QString VariantName;
    QString VariantRev;
};

// The label split at ":": exactly two pieces give name and revision, otherwise the first piece is
// the name and the revision is empty.
void SplitVariantLabel(const QString& label, QString& name, QString& rev);

// Rewrites the part's attribute named `variantAttrName` in any letter case, as PADS and the back end
// compare attribute names, under the part's own spelling (the first of the counted ones; appended
// when there is none) with BuildVariantAttrValue of its entries. A text the codec refuses leaves
// the attribute as it was and gives false.
bool RewriteVariantAttribute(DesignPartRec& part, const QString& variantAttrName);

// For each cell, the first part of its RefDes: every counted entry of the cell's variant (name and
// revision exact) is written; with none, the last nameless entry is reused, else one is appended
// (a part without entries gets one). Written: Installed and HasSubstitute = installed, Substitute,
// a copy of the pairs and their count, an empty Spare2; then the variant attribute is rewritten.
void SetCellAopts(QList<DesignPartRec>& parts, const QList<SelectedCellRec>& cells, bool installed,
                  const QString& substitute, const QList<StringPairRec>& pairs, const QString& variantAttrName);

// The entries without the first one of that name and revision (exact; an empty revision matches
// only an empty one).
QList<PartVariantEntry> RemoveAssOptFromAopts(const QList<PartVariantEntry>& entries, const QString& name,
                                              const QString& rev);

// Takes every entry of each cell's variant out of the parts of its RefDes and rewrites the variant
// attribute of each part whose entries changed (so that it no longer carries the removed items).
void RemoveAoptsOfCells(QList<DesignPartRec>& parts, const QList<SelectedCellRec>& cells,
                        const QString& variantAttrName);

// Removes the first entry of the variant (name and revision exact) from every part that has one
// and rewrites that part's variant attribute.
void RemoveVariantFromParts(QList<DesignPartRec>& parts, const VariantRec& variant, const QString& variantAttrName);

// The cells of every RefDes (outer) against every label (inner), with their grid row and column.
QList<SelectedCellRec> BuildSelectedCells(const QStringList& labels, const QStringList& refDeses,
                                          const std::function<int(const QString&)>& rowOfRefDes,
                                          const std::function<int(const QString&)>& colOfLabel);

// A text split at "," with every blank removed first; no element for a text of blanks only.
QStringList SplitListText(const QString& text);

// True when Parttypes has no row for the substitute; false for an empty decal list `partDecals`;
// otherwise whether any of the substitute's decals equals any piece of `partDecals` (exact).
bool SubstDecalMatches(const QString& substitute, const QString& partDecals);
// The same with the substitute's decal list read (`substituteDecals`, ":"-joined; the substitute is
// in Parttypes): false for an empty `partDecals`, else whether a decal of one equals a piece of the
// other.
bool DecalListsShare(const QString& substituteDecals, const QString& partDecals);

// One candidate: a part type and, in two-column mode, its substitute attribute's value.
struct CandidateRow {
    QString Parttype;
    QString SubstValue;
};

// The part types other than `basePtype` (equality), all of them or those whose decal list is
// exactly `baseDecal`, ends with ":" + it or starts with it + ":" (taken literally), sorted by
// name ignoring case; with `substAttr` naming a Parttypes column, each row's value of it. False
// on a read failure.
bool LoadCandidateRows(bool allParts, const QString& basePtype, const QString& baseDecal, const QString& substAttr,
                       QList<CandidateRow>& rows, bool* twoColumns = nullptr);

} // namespace korvane
