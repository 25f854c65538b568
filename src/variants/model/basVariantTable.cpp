/*
 * Lays the parts' variant entries out as a table of texts and turns a row of such a table back
 * into a part's entries. The table is held column by column: BuildVariantTable writes the
 * reference designators and then one column per variant, and UpdateMG_PartVar finds the variants
 * again through the column headings. The not-installed text must be the same in both directions,
 * because it is recognised by comparison alone. AddVariantsIfNew extends the variant list itself
 * and gives new variants their properties.
 */
#include "variants/model/basVariantTable.h"

#include "common/MessageBox.h"
#include "common/VariantTexts.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartDataLookups.h"
#include "variants/model/basCellEdits.h"
#include "variants/model/basVarProperties.h"

namespace korvane {

QString VariantTableNIText()
{
    const QString text = GetPrefValue(QStringLiteral("VariantNIDispText"));
    return text.isEmpty() ? kNotInstalled : text;
}

QList<QStringList> BuildVariantTable(const QList<DesignPartRec>& parts, const QList<VariantRec>& variants,
                                     const QString& niText)
{
    // Indexed as table[column][row]: two variants and three parts give 3 columns of 4 rows, with
    // part i in row i + 1.
    QList<QStringList> table(variants.size() + 1);
    table[0].append(QStringLiteral("RefDes"));
    for (qsizetype k = 0; k < variants.size(); ++k)
        table[k + 1].append(VariantLabel(variants.at(k)));
    for (const DesignPartRec& part : parts) {
        table[0].append(part.RefDes);
        for (qsizetype k = 0; k < variants.size(); ++k) {
            QString cell;
            const qsizetype count = qMin(part.VariantCount, part.Variants.size());
            for (qsizetype i = 0; i < count; ++i) {
                const PartVariantEntry& e = part.Variants.at(i);
                // There is no break, so the last matching entry decides the cell. An installed
                // entry with an empty Substitute shows the same blank as a variant without an
                // entry.
                if (e.VariantName == variants.at(k).Name && e.VariantRev == variants.at(k).Rev)
                    cell = e.Installed ? e.Substitute : niText;
            }
            table[k + 1].append(cell);
        }
    }
    return table;
}

bool CollectVarPropertieslist(QList<VariantPropertyRec>& list)
{
    // Emptied before the read, so after a failure the caller holds an empty list, not the previous
    // one.
    list.clear();
    DbError err;
    QList<VariantPropertyRec> read;
    if (!ReadSettingsPropertyList(read, &err)) {
        MsgBox(QStringLiteral("Error %1 %2 in function' CollectVarPropertieslist'.").arg(err.number).arg(err.description));
        return false;
    }
    for (VariantPropertyRec& p : read)
        p.Value.clear();
    list = read;
    return true;
}

bool IsLegalVariantLabel(const QString& label)
{
    // B and B:2 pass; :2 has no name and B:2:1 has one colon too many. A semicolon in a name would
    // also make BuildVariantInfoValue refuse the text.
    return !label.isEmpty() && !label.contains(QLatin1Char(' ')) && !label.contains(QLatin1Char(';')) &&
           label.count(QLatin1Char(':')) <= 1 && !label.startsWith(QLatin1Char(':'));
}

void AddVariantsIfNew(QList<VariantRec>& variants, const QStringList& labels, const QList<VariantPropertyRec>& settings,
                      bool read)
{
    QList<VariantPropertyRec> templ;
    bool haveTemplate = false;
    for (const VariantRec& v : std::as_const(variants)) {
        if (v.PropertyCount > 0) {
            // A copy, so clearing the values does not touch the variant it came from.
            templ = v.Properties;
            for (VariantPropertyRec& p : templ)
                p.Value.clear();
            haveTemplate = true;
            break;
        }
    }
    for (const QString& label : labels) {
        QString name, rev;
        SplitVariantLabel(label, name, rev);
        bool exists = false;
        // The list grows inside the outer loop, so a label given twice is found here the second
        // time and added once.
        for (const VariantRec& v : std::as_const(variants))
            exists = exists || (v.Name == name && v.Rev == rev);
        if (exists)
            continue;
        VariantRec v;
        v.Name = name;
        v.Rev = rev;
        // Taken from the size before the append: with two variants present the new one gets 3.
        v.Order = static_cast<int>(variants.size()) + 1;
        // Properties already in use win over the settings; with neither, the variant starts with
        // an empty list and PropertyCount 0.
        if (haveTemplate)
            v.Properties = templ;
        else if (read)
            v.Properties = settings;
        v.PropertyCount = v.Properties.size();
        variants.append(v);
    }
}

void UpdateMG_PartVar(DesignPartRec& part, const QStringList& labels, const QList<QStringList>& table, int row,
                      const QString& niText, const QString& substAttr, const QString& variantAttrName)
{
    QList<PartVariantEntry> entries;
    for (qsizetype c = 1; c < table.size(); ++c) {
        const QString label = table.at(c).value(0);
        // A column whose label is not in labels yields no entry, and as the whole list is replaced
        // below, the part keeps none for that variant.
        if (!labels.contains(label))
            continue;
        // value() gives an empty string when the column has no such row, which then counts as a
        // blank cell and makes no entry.
        const QString text = table.at(c).value(row);
        if (text.isEmpty())
            continue;
        PartVariantEntry e;
        SplitVariantLabel(label, e.VariantName, e.VariantRev);
        // A cell equal to niText leaves the entry with its name and revision only; any other text
        // is taken as the substitute part type.
        if (text != niText) {
            e.Installed = true;
            e.HasSubstitute = true;
            e.Substitute = text;
            e.Properties = {StringPairRec{substAttr, GetPtypeOrAttrValue(text, substAttr)}};
            e.PropertyCount = 1;
        }
        entries.append(e);
    }
    part.Variants = entries;
    part.VariantCount = entries.size();
    // Comes last because it is given only the part and the attribute name, so the new entries must
    // already be in place.
    RewriteVariantAttribute(part, variantAttrName);
}

} // namespace korvane
