#pragma once
// The per-part variant attribute of a PADS Logic design applied to the loaded parts: at load
// (UpdateAoptsFrAttributes, leniently, with the never-install mark and the code groups) and for
// the design verification (ExtractVariantsFromAttributes, strictly). The texts themselves are read
// and written by common/VariantTexts.

#include "common/Records.h"
#include "common/VariantTexts.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

inline const QString kVariantContentTitle = QStringLiteral("Variant attribute content problem...");

// What UpdateAoptsFrAttributes met on the way that the user must hear of.
struct VariantAttrProblems {
    // "R5: B:2": a part's items with fewer than four fields, kept as entries of no variant.
    QStringList MalformedItems;
    // One message per part whose code-group text could not be read (its groups were kept).
    QStringList CodeGroupErrors;
    bool isEmpty() const { return MalformedItems.isEmpty() && CodeGroupErrors.isEmpty(); }
};

// Applies the variant attribute of every part. For each part, in order:
//   - NeverInstall: with the preference AttrNmForSMDdata set, true when the part's attribute of
//     that name holds one of the list VarSplitInstallNever exactly (else left as it was); with it
//     empty, true exactly when the part type is not ECO-registered;
//   - Variants and VariantCount are replaced by the entries of the attribute `variantAttr` (none
//     when the part lacks it), each installed entry with the pair (`substAttr`, code);
//   - a part with attributes and entries gets the code groups of `visAttr`; a code-group text
//     that cannot be read leaves the part's CodeGroups as they were and the walk goes on;
//   - HasVariantData is set when entries were found, and never cleared here.
// After the walk the problems are shown, one box for the code groups and one listing the
// malformed items by reference designator; a caller that must stay quiet passes `collect` and
// gets them there instead.
void UpdateAoptsFrAttributes(QList<DesignPartRec>& parts, const QString& variantAttr, const QString& substAttr,
                             const QString& visAttr, VariantAttrProblems* collect = nullptr);

// The strict reader: one item per non-empty entry of the text, with PartType the install field
// and one attribute (propertyName, code). An item that has not exactly four fields shows
// "Variant string syntax problem in '<text>'. Press OK to continue." and gives count 0 and an
// empty result.
PartVarUpdate ParseVariantAttrValue(const QString& text, qsizetype& count, const QString& propertyName);

// The design verification's reading: every part gets entry 0, installed as drawn, followed by one
// entry per item of its variant attribute; `updates` is replaced by one record per part with
// items, in part order, carrying the part's RefDes and Parttype.
void ExtractVariantsFromAttributes(QList<DesignPartRec>& parts, QList<PartVarUpdate>& updates,
                                   const QString& variantAttr, const QString& propertyName);

// The variant information value of a part's items: an empty segment for an item without data,
// otherwise name:revision:part type:code, the code being the first attribute's value, else
// SubstAttrValue. Refused (no text) when one of those texts holds ":" or ";".
VariantText BuildVariantInfoValue(const QList<VariantItem>& items);

} // namespace korvane
