/*
 * Tells in words how two states of a loaded design differ. PrintOfDesign flattens each variant and
 * each part's entries into one text, keyed by label and by RefDes, and DescribeVariantEdits
 * compares two such prints. The texts are only compared for equality and not parsed back, so a
 * field has to be part of a print for its change to be noticed.
 */
#include "variants/model/manager/VariantEdits.h"

namespace korvane {

namespace {

const QChar kUnit(0x1f); // between the fields of one print: no text of a design holds it

// Name "V1" with revision "A" gives "V1:A"; without a revision the colon is left out.
QString Label(const QString& name, const QString& rev)
{
    return rev.isEmpty() ? name : name + QLatin1Char(':') + rev;
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The fields keep a fixed order, and the pairs follow in list order, so reordering the pairs also
// counts as a change.
QString PrintOfEntry(const PartVariantEntry& e)
{
    QStringList fields{e.VariantName, e.VariantRev, e.Installed ? QStringLiteral("1") : QStringLiteral("0"),
                       e.HasSubstitute ? QStringLiteral("1") : QStringLiteral("0"), e.Substitute};
    for (const StringPairRec& pair : e.Properties)
        fields << pair.Name << pair.Content;
    return fields.join(kUnit);
}

// The variants of `a` that `b` lacks, in `a`'s order.
QStringList Missing(const VariantDesignPrint& a, const VariantDesignPrint& b)
{
    QStringList out;
    // Walks the list and not the hash, because a QHash has no dependable order and the phrase
    // should read the same each time.
    for (const QString& label : a.variantOrder)
        if (!b.variants.contains(label))
            out << label;
    return out;
}

QString Variants(const QStringList& labels)
{
    QStringList quoted;
    for (const QString& label : labels)
        quoted << Quoted(label);
    return (labels.size() == 1 ? QStringLiteral("the variant ") : QStringLiteral("the variants ")) +
           quoted.join(QStringLiteral(", "));
}

} // namespace

VariantDesignPrint PrintOfDesign(const LoadedDesign& design)
{
    VariantDesignPrint print;
    for (const VariantRec& v : design.vmVariants) {
        const QString label = Label(v.Name, v.Rev);
        QStringList fields{QString::number(v.Order), v.Released ? QStringLiteral("1") : QStringLiteral("0")};
        for (const VariantPropertyRec& p : v.Properties)
            fields << p.Name << p.Value << (p.Visible ? QStringLiteral("1") : QStringLiteral("0")) << p.TitleHeader
                   << QString::number(p.LOrder);
        print.variantOrder << label;
        print.variants.insert(label, fields.join(kUnit));
    }
    for (const DesignPartRec& part : design.vmParts) {
        QStringList entries;
        // An entry of no variant is none the store keeps.
        for (const PartVariantEntry& e : part.Variants)
            if (!e.VariantName.isEmpty())
                entries << PrintOfEntry(e);
        // A part without entries gets an empty text. The separator between entries differs from
        // kUnit, so the end of an entry cannot pass for the end of a field.
        print.parts.insert(part.RefDes, entries.join(QChar(0x1e)));
    }
    return print;
}

QStringList DescribeVariantEdits(const VariantDesignPrint& stored, const VariantDesignPrint& now)
{
    QStringList phrases;
    const QStringList added = Missing(now, stored);
    const QStringList removed = Missing(stored, now);
    if (!added.isEmpty())
        phrases << Variants(added) + QStringLiteral(" added");
    if (!removed.isEmpty())
        phrases << Variants(removed) + QStringLiteral(" removed");
    QStringList changed;
    // Only labels present in both prints are compared. A renamed variant has a new label and is
    // told as one added and one removed.
    for (const QString& label : now.variantOrder)
        if (stored.variants.contains(label) && stored.variants.value(label) != now.variants.value(label))
            changed << label;
    if (!changed.isEmpty())
        phrases << Variants(changed) + QStringLiteral(" changed (order or properties)");
    int parts = 0;
    // A RefDes absent from `stored` yields an empty text, so a new part counts only if it has
    // entries.
    for (auto it = now.parts.cbegin(); it != now.parts.cend(); ++it)
        if (stored.parts.value(it.key()) != it.value())
            ++parts;
    // The loop above cannot see parts that are gone; they count only if they had entries.
    for (auto it = stored.parts.cbegin(); it != stored.parts.cend(); ++it)
        if (!now.parts.contains(it.key()) && !it.value().isEmpty())
            ++parts;
    if (parts == 1)
        phrases << QStringLiteral("the entries of 1 part changed");
    else if (parts > 1)
        phrases << QStringLiteral("the entries of %1 parts changed").arg(parts);
    // Only the order of the list changed.
    if (phrases.isEmpty() && stored.variantOrder != now.variantOrder)
        phrases << QStringLiteral("the order of the variants changed");
    return phrases;
}

} // namespace korvane
