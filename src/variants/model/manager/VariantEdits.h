#pragma once
// What the Variant Manager's design holds that the user changed since it was last loaded or
// stored: the variants (name, revision, order, properties) and each part's per-variant entries, as
// the store keeps them. A print of the design is taken when it was loaded or stored; the print of
// the design as it is now is compared with it to tell, in words, what would be lost.

#include "variants/model/LoadedDesign.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace korvane {

struct VariantDesignPrint {
    // Each variant's label ("name" or "name:revision") with the text of what the store keeps of it.
    QHash<QString, QString> variants;
    QStringList variantOrder;
    // Each part's per-variant entries as one text, by RefDes.
    QHash<QString, QString> parts;

    bool operator==(const VariantDesignPrint& other) const = default;
};

VariantDesignPrint PrintOfDesign(const LoadedDesign& design);

// The changes from `stored` to `now`, each as a phrase ("the variant "V2" added", "the entries of
// 3 parts changed"); empty when there are none.
QStringList DescribeVariantEdits(const VariantDesignPrint& stored, const VariantDesignPrint& now);

} // namespace korvane
