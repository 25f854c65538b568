/*
 * Composes the text that each variant item shows for its part, in one of two ways chosen by the
 * options. The plain way needs only the update records; the merged way finds the record's part
 * among the loaded parts by designator, gathers attribute values for what is fitted, and joins
 * them. The settings and the two indexes over the loaded parts are read once ahead of the loop, so
 * a whole run follows the same ones. Gathering and wording are separate steps: an empty value list
 * is what makes the wording fall back to a part type.
 */
#include "variants/output/logic/VariantDisplayTexts.h"

#include "common/VariantTexts.h"
#include "library/formats/PartDataLookups.h"
#include "variants/model/basVariantModel.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <QHash>

namespace korvane {

namespace {

QString Join(const QList<NameValueRec>& values, const QString& delimiter)
{
    QStringList texts;
    for (const NameValueRec& v : values)
        texts << v.Value;
    return texts.join(delimiter);
}

// Substituted in the variant: data and a part type other than "-NI-".
bool IsSubstituted(const VariantItem& item) { return item.HasData && !item.PartType.isEmpty() && item.PartType != kNotInstalled; }
// Looks at the part type alone, so in merged mode an item without data can still count as not
// installed; plain mode has skipped such items before it asks.
bool IsNotInstalled(const VariantItem& item) { return item.PartType == kNotInstalled; }

} // namespace

namespace {

// The part's named attributes that hold a value (not "---"), in the order of the names.
void PickLoadedPartAttrs(const QStringList& names, const DesignPartRec& part, QList<NameValueRec>& values)
{
    for (const QString& name : names) {
        const NameValueRec found = GetAttributeFromMGPart(part, name);
        // A name without a usable value adds no record at all, so the joined text gets no doubled
        // delimiter for it.
        if (found.Name.isEmpty() || found.Value.isEmpty() || found.Value == QLatin1String("---"))
            continue;
        NameValueRec v;
        v.Name = name;
        v.Value = found.Value;
        values << v;
    }
}

} // namespace

QList<NameValueRec> GetPartAttrValuesAsPadsAttrFrLoadedParts(const QStringList& names, const QString& /*unused*/,
                                                             const PartVarUpdate& record,
                                                             const QList<DesignPartRec>& parts)
{
    QList<NameValueRec> values;
    const qsizetype index = FindPartIdxByRefDes(parts, record);
    if (index < 0)
        return values;
    PickLoadedPartAttrs(names, parts.at(index), values);
    return values;
}

void ComposeVariantDisplayTexts(QList<PartVarUpdate>& updates, QList<DesignPartRec>& parts,
                                const DisplayTextOptions& options, const VisibleNamesPicker& pickVisible)
{
    // Asking for visible names is enough to select merged mode, even when showMerged is off.
    const bool merged = options.showMerged || options.visibleNames;
    if (!merged) {
        for (PartVarUpdate& u : updates) {
            for (VariantItem& item : u.Items) {
                if (!item.DisplayText.isEmpty() || !item.HasData)
                    continue;
                if (IsNotInstalled(item))
                    item.DisplayText = options.notInstalledText;
                else
                    item.DisplayText = item.PartType.isEmpty() ? u.Parttype : item.PartType;
            }
        }
        return;
    }

    const QStringList mergeNames = GetVarMergeAttr();
    const bool hide = GetHideAttrsForVariants();
    const bool useInstalled = GetUseInstalledDispTextSetting();
    const QString installedText = useInstalled ? GetVariantInstalledDispText() : QString();
    // False when visible names are off, no picker was given, or the picker finds none; the
    // branches below then use the merge names or another source.
    auto visibleNamesOf = [&](DesignPartRec& part, QStringList& names) {
        return options.visibleNames && pickVisible && pickVisible(part, options.savingAttr, mergeNames, names);
    };

    // Both maps hold positions in `parts`, so the list must keep its order and length while the
    // loop runs.
    const QHash<QString, qsizetype> byRefDes = FirstPartIdxByRefDes(parts);
    const QHash<QString, qsizetype> byPtype = FirstPartIdxByPtype(parts);
    for (PartVarUpdate& u : updates) {
        const qsizetype s = byRefDes.value(u.RefDes, -1);
        if (s < 0)
            continue;
        bool mismatch = false;
        u.HasSubstitute = PartHasSubstitute(parts.at(s), mismatch);
        u.DecalMismatch = mismatch;
        for (VariantItem& item : u.Items) {
            QList<NameValueRec> values;
            if (IsNotInstalled(item)) {
                NameValueRec ni;
                ni.Value = kNotInstalled;
                values << ni;
            } else if (IsSubstituted(item)) {
                QStringList names = mergeNames;
                // The names come from the part drawn at this designator, while the values come
                // from the substitute.
                QStringList visible;
                if (visibleNamesOf(parts[s], visible))
                    names = visible;
                // Any loaded part of the substitute's type can supply the values. If none is
                // loaded, the lookup by part type is tried only with visible names on; otherwise
                // the values stay empty and the part type is shown.
                const qsizetype b = byPtype.value(item.PartType, -1);
                if (b >= 0)
                    PickPartAttrsByNames(parts.at(b), names, values);
                else if (options.visibleNames)
                    values = GetPartAttrValues(names, item.PartType);
            } else {
                QStringList visible;
                if (!options.visibleNames)
                    PickPartAttrsByNames(parts.at(s), mergeNames, values);
                else if (visibleNamesOf(parts[s], visible))
                    PickPartAttrsByNames(parts.at(s), visible, values);
                else if (hide)
                    PickPartAttrsByNames(parts.at(s), mergeNames, values);
                else // the part at s is the update's first part of that designator
                    PickLoadedPartAttrs(mergeNames, parts.at(s), values);
            }

            const bool carries = IsNotInstalled(item) || IsSubstituted(item);
            if (values.isEmpty()) {
                // A not-installed item always holds one value, so `carries` here means a
                // substitute: its part type directly followed by the indicator, with no delimiter
                // between.
                item.DisplayText = carries ? item.PartType + options.indicator : u.Parttype;
            } else if (carries) {
                if (IsNotInstalled(item))
                    item.DisplayText = kNotInstalled;
                else if (!options.indicator.isEmpty())
                    item.DisplayText = Join(values, options.delimiter) + options.delimiter + options.indicator;
                else
                    item.DisplayText = Join(values, options.delimiter);
            } else if (useInstalled && parts.at(s).HasOrigVisAttr && !u.HasSubstitute && !hide) {
                // Reached only when values were found; a fitted part without any shows its own
                // part type even with the installed text switched on.
                item.DisplayText = installedText;
            } else {
                item.DisplayText = Join(values, options.delimiter);
            }
        }
    }
}

} // namespace korvane
