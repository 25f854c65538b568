#pragma once
// Small operations on the loaded design's parts and variants that the variant windows, the
// variant output, the verification and the reports share: lookups, the clean-up of entries that
// belong to no variant, the order of the variant list and the lines a variant list shows.
// Nothing here reaches the back end or PADS. Walks over a part's entries or attributes stop at
// its count field (VariantCount, AttrCount) or at the end of the list, whichever comes first.

#include "common/Records.h"
#include "variants/model/VariantItems.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The pairs as attribute records: Name from Name, Value from Content.
QList<NameValueRec> PairsToAttrRecs(const QList<StringPairRec>& pairs);

// True at the part's first entry that has a substitute, whose DecalMismatch then goes to
// `decalMismatch`; false, with `decalMismatch` untouched, when no entry substitutes.
bool PartHasSubstitute(const DesignPartRec& part, bool& decalMismatch);

// The index of the first part of that part type (exact), or -1.
qsizetype FindPartIdxByPtype(const QList<DesignPartRec>& parts, const QString& partType);
// The index of the first part with the update's reference designator (exact), or -1.
qsizetype FindPartIdxByRefDes(const QList<DesignPartRec>& parts, const PartVarUpdate& update);
// Every reference designator (part type) with the index of its first part: the two lookups above
// made once for a command that asks them per part or per record.
QHash<QString, qsizetype> FirstPartIdxByRefDes(const QList<DesignPartRec>& parts);
QHash<QString, qsizetype> FirstPartIdxByPtype(const QList<DesignPartRec>& parts);

// For each name in order, the part's first attribute of exactly that name, as (name, value);
// names the part lacks are passed over. An empty name list answers false and leaves `picked`
// alone; otherwise `picked` is replaced and the result says whether anything was found.
bool PickPartAttrsByNames(const DesignPartRec& part, const QStringList& names, QList<NameValueRec>& picked);

// A copy of the part's first attribute of exactly that name; an empty record when none.
NameValueRec GetAttributeFromMGPart(const DesignPartRec& part, const QString& name);

// Drops from every part the entries without a variant name and sets VariantCount to what stays.
void StripNamelessVarEntries(QList<DesignPartRec>& parts);

// Sorts the variants by Order, ascending; variants of equal Order keep their list order.
void SortVariantsByOrder(QList<VariantRec>& variants);

// The index of the last variant; -1 when there is none.
qsizetype GetVariantsUbound(const QList<VariantRec>& variants);

// The lines of a variant list, line k for variant k: "name:revision", or the name alone.
QStringList FillVariantList(const QList<VariantRec>& variants);

} // namespace korvane
