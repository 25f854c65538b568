#pragma once
// The per-part variant records that the variant output and the design verification work on: one
// PartVarUpdate per part with variant data, holding one VariantItem per variant. Plain values.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The part in one variant.
struct VariantItem {
    QString VariantName;
    QString PartType;              // the substitute part type; "-NI-" not installed; empty as drawn
    QString VariantRev;
    QString SubstAttrValue;        // the substitute attribute's value, the code of the attribute text
    QString DisplayText;           // the not-installed text or the merged display text
    QString Spare;
    bool HasData = false;          // not installed or substituted in this variant
    QList<NameValueRec> Attributes;  // the substitution's attribute pairs
    bool DecalMismatch = false;    // the substitution was dropped: its decal does not match
    qsizetype SplitIndex = 0;      // split items: the split string
    QString Spare2;
    QString Source;                // "Logic", "Layout", "Split", "split" or "Not in Logic"
    bool InBoth = false;
    qsizetype SourceIndex = 0;
    QString SourceVariantName;     // split items: the variant the split variant was made from
};

// One part that has variant data.
struct PartVarUpdate {
    QString RefDes;
    qsizetype PartIndex = 0;       // the part's index in the parts list it was built from
    bool HasSubstitute = false;    // at least one variant substitutes the part
    QString Parttype;              // the part's own part type
    QString Spare;
    QList<NameValueRec> Attributes;
    QStringList VisibleAttrNames;  // attributes to show, kept by the variant output
    QList<VariantItem> Items;      // one per variant, in the order of the variant list
    QList<StringPairRec> Pairs;
    bool DecalMismatch = false;    // DecalMismatch of the first substituting entry
    int Spare2 = 0;
    QString Source;                // "Logic", "Layout", "splitfunc" or "Not in Logic"
    QStringList SheetNames;        // the sheets of the part, filled by Save to Logic
};

} // namespace korvane
