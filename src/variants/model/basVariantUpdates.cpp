/*
 * Turns the per-variant entries of parts into lists of items, one item for each variant.
 * ExtractVariantsFrPartlist reads the preferences once, then BuildVariantItems lays the matching
 * entries over a blank item through ApplyEntry, with one library cache shared by the whole run.
 * StripEmptyLVars can afterwards trim that result by HasData. PickVisibleAttrNames stands apart:
 * it splits a part's saved attribute into names and records on the part whether the attribute had
 * a value.
 */
#include "variants/model/basVariantUpdates.h"

#include "common/MessageBox.h"
#include "common/VariantTexts.h"
#include "database/Preferences.h"
#include "library/formats/PartDataLookups.h"
#include "variants/model/basVariantModel.h"

#include <algorithm>

namespace korvane {

namespace {

// The number the old run-time gave for an index beyond a list's end.
constexpr int kSubscriptOutOfRange = 9;

// The count field and the list can differ, so the smaller one bounds the loops: a count of 3 over
// 2 entries gives 2.
qsizetype EntryLimit(const DesignPartRec& part) { return std::min(part.VariantCount, part.Variants.size()); }
qsizetype AttrLimit(const DesignPartRec& part) { return std::min(part.AttrCount, part.Attributes.size()); }

QString LibraryValue(const QString& ptype, const QString& attr, LibraryValueCache* cache)
{
    if (!cache)
        return GetPtypeAttrValue(ptype, attr);
    // A key that no part-type or attribute name can hold keeps the two parts apart.
    const QString key = ptype + QChar(0) + attr;
    const auto it = cache->constFind(key);
    if (it != cache->constEnd())
        return *it;
    const QString value = GetPtypeAttrValue(ptype, attr);
    // An empty answer is stored too, so a value the library lacks is looked up only once per
    // cache.
    cache->insert(key, value);
    return value;
}

// Writes over what an earlier entry left and resets only the fields its branch names. An entry
// installed as drawn clears HasData but leaves PartType standing, so HasData has to be tested
// before the other fields are used.
void ApplyEntry(VariantItem& item, const PartVariantEntry& entry, const VariantItemOptions& options,
                LibraryValueCache* cache)
{
    switch (EntryInstallState(entry)) {
    case InstallState::NotInstalled:
        item.PartType = kNotInstalled;
        item.DisplayText = options.NotInstalledText;
        item.HasData = true;
        return;
    case InstallState::AsDrawn:
        item.HasData = false;
        return;
    case InstallState::Substituted:
        break;
    }
    if (options.DecalCheck && entry.DecalMismatch) {
        item.DecalMismatch = true;
        item.PartType.clear();
        item.HasData = false;
        return;
    }
    item.PartType = entry.Substitute;
    if (entry.PropertyCount > 0 && !entry.Properties.isEmpty()) {
        // Taken before the completion below, so SubstAttrValue keeps the pair's own content even
        // when the first attribute's value comes from the library.
        item.SubstAttrValue = entry.Properties.first().Content;
        item.Attributes = PairsToAttrRecs(entry.Properties.mid(0, std::min(entry.PropertyCount, entry.Properties.size())));
        if (item.Attributes.first().Value.isEmpty())
            item.Attributes.first().Value = LibraryValue(entry.Substitute, options.SubstAttr, cache);
    }
    item.HasData = true;
}

} // namespace

QList<VariantItem> BuildVariantItems(const DesignPartRec& part, const QList<VariantRec>& variants,
                                     const VariantItemOptions& options, LibraryValueCache* cache)
{
    QList<VariantItem> items;
    if (variants.isEmpty() || part.VariantCount <= 0)
        return items;
    items.reserve(variants.size());
    for (const VariantRec& variant : variants) {
        VariantItem item;
        item.VariantName = variant.Name;
        item.VariantRev = variant.Rev;
        item.Source = variant.Source;
        // There is no break at a match: a later entry of the same variant is applied over the
        // earlier one.
        for (qsizetype e = 0; e < EntryLimit(part); ++e) {
            const PartVariantEntry& entry = part.Variants.at(e);
            if (IsEntryOfVariant(entry, variant))
                ApplyEntry(item, entry, options, cache);
        }
        // Appended even when no entry matched, so item i belongs to variant i.
        items.append(item);
    }
    return items;
}

bool ExtractVariantsFrPartlist(const QList<DesignPartRec>& parts, QList<PartVarUpdate>& updates,
                               const QList<VariantRec>& variants, bool displayTexts, bool decalCheck,
                               const QString& source)
{
    if (parts.isEmpty() || variants.isEmpty())
        return false;

    VariantItemOptions options;
    if (displayTexts) {
        options.NotInstalledText = GetPrefValue(QStringLiteral("VariantNIDispText"));
        if (options.NotInstalledText.isEmpty())
            options.NotInstalledText = kNotInstalled;
    }
    options.SubstAttr = GetPrefValue(QStringLiteral("VarSubstAttr"));
    options.DecalCheck = decalCheck;

    LibraryValueCache cache;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const DesignPartRec& part = parts.at(i);
        if (part.VariantCount <= 0)
            continue;
        PartVarUpdate update;
        update.RefDes = part.RefDes;
        update.Parttype = part.Parttype;
        // The index in `parts`, not in `updates`: parts with counts 0, 2, 0, 1 give two records
        // with PartIndex 1 and 3.
        update.PartIndex = i;
        update.HasSubstitute = PartHasSubstitute(part, update.DecalMismatch);
        update.Source = source;
        update.Items = BuildVariantItems(part, variants, options, &cache);
        updates.append(update);
    }
    return true;
}

bool ExtractVariantsFromPartEntries(const QList<DesignPartRec>& parts, QList<PartVarUpdate>& updates,
                                    const QList<VariantRec>& variants, bool displayTexts, bool decalCheck,
                                    const QString& source)
{
    if (parts.isEmpty())
        return false;
    return ExtractVariantsFrPartlist(parts, updates, variants, displayTexts, decalCheck, source);
}

void StripEmptyLVars(QList<PartVarUpdate>& updates)
{
    // none_of is true for an empty list, so a record without items is removed as well.
    updates.removeIf([](const PartVarUpdate& u) {
        return std::none_of(u.Items.cbegin(), u.Items.cend(), [](const VariantItem& item) { return item.HasData; });
    });
}

bool PickVisibleAttrNames(DesignPartRec& part, QStringList& names, const QString& visAttr,
                          const QStringList& preferred)
{
    const NameValueRec* attr = nullptr;
    for (qsizetype i = 0; i < AttrLimit(part); ++i) {
        if (part.Attributes.at(i).Name == visAttr) {
            attr = &part.Attributes.at(i);
            break;
        }
    }
    if (!attr)
        return false;
    if (attr->Value.isEmpty()) {
        part.HasOrigVisAttr = false;
        return false;
    }
    part.HasOrigVisAttr = true;

    QStringList found;
    // Only the second field of an item is used: "1;Value:0;Tol" gives "Value" and "Tol".
    for (const QString& item : attr->Value.split(QLatin1Char(':'))) {
        const QStringList fields = item.split(QLatin1Char(';'));
        if (fields.size() < 2) {
            MsgBox(QStringLiteral("Error in function 'PickVisibleAttrNames': '%1 Subscript out of range: the item '%2' "
                                  "of the attribute %3 of part %4 has no ';'.")
                       .arg(kSubscriptOutOfRange)
                       .arg(item, visAttr, part.RefDes));
            // HasOrigVisAttr is already set at this point, while `names` still holds the caller's
            // list.
            return false;
        }
        found << fields.at(1);
    }

    // With found A, B, A, C and preferred C, X, B the result starts as C, B; A follows, and one
    // empty text pads it to 4.
    QStringList result;
    for (const QString& name : preferred)
        if (found.contains(name) && !result.contains(name))
            result << name;
    if (result.isEmpty()) {
        // Without a preferred name the found list is kept whole, repeated names included.
        result = found;
    } else {
        for (const QString& name : found)
            if (!result.contains(name))
                result << name;
        while (result.size() < found.size())
            result << QString();
    }
    names = result;
    return !names.isEmpty();
}

} // namespace korvane
