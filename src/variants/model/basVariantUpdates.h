#pragma once
// The per-part view of the loaded design that the variant output writes: one PartVarUpdate per
// part with per-variant entries, holding one VariantItem per variant in variant order; the trim
// to the parts that differ somewhere, and the attribute names to show for a part from its
// saved-visibility attribute. Save to Logic, Save to Layout and the merged display attribute call
// these; none of them changes the loaded variants.

#include "common/Records.h"
#include "variants/model/VariantItems.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// What BuildVariantItems needs besides the part and the variants.
struct VariantItemOptions {
    QString NotInstalledText;  // put into DisplayText of a not-installed item; empty for none
    QString SubstAttr;         // the substitute attribute (preference VarSubstAttr)
    bool DecalCheck = false;   // a substitution flagged DecalMismatch gives no data
};

// Library values of (part type, attribute) read once for the length of one build.
using LibraryValueCache = QHash<QString, QString>;

// The items of one part, one per variant in variant order, with VariantName, VariantRev and
// Source of the variant. Each entry of the part (up to VariantCount) that matches a variant
// exactly by name and revision is applied over the item in entry order:
//   - not installed: PartType "-NI-", DisplayText the not-installed text, HasData;
//   - installed as drawn: HasData false;
//   - substituted (Installed and HasSubstitute, also with an empty Substitute): with the decal
//     check on and the entry's DecalMismatch, an empty PartType, DecalMismatch and no data;
//     otherwise PartType the Substitute, and with pairs SubstAttrValue the first pair's content and
//     Attributes the pairs, whose empty first value is completed with the substitute's library
//     value of the substitute attribute (GetPtypeAttrValue); HasData.
// Empty for no variants or a part without entries. `cache` may be null.
QList<VariantItem> BuildVariantItems(const DesignPartRec& part, const QList<VariantRec>& variants,
                                     const VariantItemOptions& options, LibraryValueCache* cache = nullptr);

// One PartVarUpdate per part with VariantCount above 0, appended to `updates` in part order:
// RefDes, Parttype, PartIndex, HasSubstitute with DecalMismatch (PartHasSubstitute), Source the
// given word, Items from BuildVariantItems. The not-installed text is the preference
// VariantNIDispText ("-NI-" when empty) when `displayTexts`, else empty; the substitute attribute
// is the preference VarSubstAttr. False, with `updates` untouched, for no parts or no variants;
// true otherwise, also when no part had entries.
bool ExtractVariantsFrPartlist(const QList<DesignPartRec>& parts, QList<PartVarUpdate>& updates,
                               const QList<VariantRec>& variants, bool displayTexts, bool decalCheck,
                               const QString& source);

// The entry the verification loader calls: false at once, changing nothing, for an empty parts
// list; otherwise ExtractVariantsFrPartlist.
bool ExtractVariantsFromPartEntries(const QList<DesignPartRec>& parts, QList<PartVarUpdate>& updates,
                                    const QList<VariantRec>& variants, bool displayTexts, bool decalCheck,
                                    const QString& source);

// Keeps the records that have an item with HasData, in order; none left empties the list.
void StripEmptyLVars(QList<PartVarUpdate>& updates);

// The attribute names of the part's saved-visibility attribute `visAttr` (items "code;name"
// joined with ":"), ordered by `preferred`: with preferred names found, those first in preferred
// order, then the other names in found order, each name once, the list padded with empty texts
// to the number of items; otherwise the found names as they stand.
//   - No attribute of that name (exact): false, part and `names` untouched.
//   - An empty value: the part's HasOrigVisAttr cleared, false.
//   - Otherwise HasOrigVisAttr set; `names` replaced; true when it is not empty. An item without
//     ";" shows "Error in function 'PickVisibleAttrNames': '9 ..." and answers false.
bool PickVisibleAttrNames(DesignPartRec& part, QStringList& names, const QString& visAttr,
                          const QStringList& preferred);

} // namespace korvane
