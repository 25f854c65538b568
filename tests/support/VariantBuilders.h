#pragma once
// Small builders of the variant records for tests: variants, per-part update records and their
// items.

#include "common/Records.h"
#include "common/VariantTexts.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>

namespace korvane::test {

inline VariantRec MakeVariant(const QString& name, const QString& rev = QString(), bool split = false)
{
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    v.SplitCreated = split;
    return v;
}

// The part in a variant: "" fitted as is, "-NI-" not installed, else substituted by that part type.
inline VariantItem MakeItem(const VariantRec& variant, const QString& state = QString())
{
    VariantItem item;
    item.VariantName = variant.Name;
    item.VariantRev = variant.Rev;
    item.PartType = state;
    item.HasData = !state.isEmpty();
    return item;
}

// One record with one item per variant, states in variant order.
inline PartVarUpdate MakeUpdate(const QString& refDes, const QList<VariantRec>& variants, const QStringList& states)
{
    PartVarUpdate p;
    p.RefDes = refDes;
    for (qsizetype i = 0; i < variants.size(); ++i)
        p.Items << MakeItem(variants.at(i), i < states.size() ? states.at(i) : QString());
    p.HasSubstitute = std::any_of(p.Items.cbegin(), p.Items.cend(),
                                  [](const VariantItem& it) { return it.HasData && it.PartType != kNotInstalled; });
    return p;
}

} // namespace korvane::test
