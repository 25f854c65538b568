/*
 * Answers lookups on the loaded parts and variants by plain walks over the lists, and tidies those
 * lists in place. Lookups by name, part type or reference designator compare exactly and take the
 * first match. EntryLimit and AttrLimit bound the indexed walks over a part's entries and
 * attributes, so a count field that is out of step with its list cannot lead past the end. Nothing
 * is remembered between calls.
 */
#include "variants/model/basVariantModel.h"

#include "common/VariantTexts.h"

#include <algorithm>

namespace korvane {

namespace {

// With VariantCount 3 and two entries the limit is 2; a negative count makes the loops run zero
// times.
qsizetype EntryLimit(const DesignPartRec& part) { return std::min(part.VariantCount, part.Variants.size()); }
qsizetype AttrLimit(const DesignPartRec& part) { return std::min(part.AttrCount, part.Attributes.size()); }

} // namespace

QList<NameValueRec> PairsToAttrRecs(const QList<StringPairRec>& pairs)
{
    QList<NameValueRec> attrs;
    attrs.reserve(pairs.size());
    for (const StringPairRec& p : pairs) {
        NameValueRec a;
        a.Name = p.Name;
        a.Value = p.Content;
        attrs.append(a);
    }
    return attrs;
}

bool PartHasSubstitute(const DesignPartRec& part, bool& decalMismatch)
{
    for (qsizetype i = 0; i < EntryLimit(part); ++i) {
        if (part.Variants.at(i).HasSubstitute) {
            // This entry alone decides: a mismatch on a later substitute is not looked at.
            decalMismatch = part.Variants.at(i).DecalMismatch;
            return true;
        }
    }
    return false;
}

qsizetype FindPartIdxByPtype(const QList<DesignPartRec>& parts, const QString& partType)
{
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (parts.at(i).Parttype == partType)
            return i;
    return -1;
}

qsizetype FindPartIdxByRefDes(const QList<DesignPartRec>& parts, const PartVarUpdate& update)
{
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (parts.at(i).RefDes == update.RefDes)
            return i;
    return -1;
}

// A designator without a part shows only as a missing key. QHash::value(key) would then give 0,
// which is also a real index, so look up with contains() or with -1 as the default.
QHash<QString, qsizetype> FirstPartIdxByRefDes(const QList<DesignPartRec>& parts)
{
    QHash<QString, qsizetype> first;
    first.reserve(parts.size());
    for (qsizetype i = parts.size() - 1; i >= 0; --i) // the last insert of a key is its first part
        first.insert(parts.at(i).RefDes, i);
    return first;
}

QHash<QString, qsizetype> FirstPartIdxByPtype(const QList<DesignPartRec>& parts)
{
    QHash<QString, qsizetype> first;
    // insert() replaces the index of a key already there, so a part type at 1 and 4 is first
    // stored as 4 and ends as 1.
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        first.insert(parts.at(i).Parttype, i);
    return first;
}

bool PickPartAttrsByNames(const DesignPartRec& part, const QStringList& names, QList<NameValueRec>& picked)
{
    if (names.isEmpty())
        return false;
    picked.clear();
    // A name listed twice is picked twice, while the break keeps a repeated attribute of the part
    // from adding a second record.
    for (const QString& name : names) {
        for (qsizetype i = 0; i < AttrLimit(part); ++i) {
            if (part.Attributes.at(i).Name == name) {
                NameValueRec a;
                a.Name = name;
                a.Value = part.Attributes.at(i).Value;
                picked.append(a);
                break;
            }
        }
    }
    return !picked.isEmpty();
}

NameValueRec GetAttributeFromMGPart(const DesignPartRec& part, const QString& name)
{
    for (qsizetype i = 0; i < AttrLimit(part); ++i)
        if (part.Attributes.at(i).Name == name)
            return part.Attributes.at(i);
    return {};
}

void StripNamelessVarEntries(QList<DesignPartRec>& parts)
{
    for (DesignPartRec& part : parts) {
        if (part.VariantCount <= 0)
            continue;
        // Runs over the whole list, not only its first VariantCount entries, which is why the
        // count is then taken from the list's size.
        part.Variants.removeIf([](const PartVariantEntry& e) { return e.VariantName.isEmpty(); });
        part.VariantCount = part.Variants.size();
    }
}

void SortVariantsByOrder(QList<VariantRec>& variants)
{
    std::stable_sort(variants.begin(), variants.end(),
                     [](const VariantRec& a, const VariantRec& b) { return a.Order < b.Order; });
}

// qsizetype is signed, so an empty list gives -1 and does not wrap round.
qsizetype GetVariantsUbound(const QList<VariantRec>& variants) { return variants.size() - 1; }

QStringList FillVariantList(const QList<VariantRec>& variants)
{
    QStringList lines;
    // No variant is skipped, so a line's number can serve as the index into variants.
    for (const VariantRec& v : variants)
        lines << VariantLabel(v);
    return lines;
}

} // namespace korvane
