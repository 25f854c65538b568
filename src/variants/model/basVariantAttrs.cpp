/*
 * Turns the variant text stored as a part attribute into entries on the loaded parts, and turns
 * variant items back into such text. The load path goes over all parts in one walk, gathers what
 * it could not read and reports it only at the end, so one bad part does not stop the rest. The
 * verification path reads strictly: one bad item discards that part's whole text. Both paths
 * replace a part's Variants and set VariantCount with them, and both need the part's Attributes
 * filled beforehand.
 */
#include "variants/model/basVariantAttrs.h"

#include "common/MessageBox.h"
#include "database/Preferences.h"
#include "library/formats/PtypeRecords.h"
#include "pads/ListProbes.h"

namespace korvane {

namespace {

// What PADS-side failures without a number of their own report: a bad argument.
constexpr int kBadArgument = 5;

// A kind of problem that did not occur gets no box, so a load without problems stays quiet.
void ShowProblems(const VariantAttrProblems& problems)
{
    if (!problems.CodeGroupErrors.isEmpty())
        MsgBox(problems.CodeGroupErrors.join(QLatin1Char('\n')), MsgButtons::OK);
    if (!problems.MalformedItems.isEmpty())
        MsgBox(QStringLiteral("These items of the variant attribute are not name:revision:part type:code. They were "
                              "read as entries of no variant, which a save drops:\n")
                   + problems.MalformedItems.join(QLatin1Char('\n')),
               MsgButtons::OK, kVariantContentTitle);
}

} // namespace

void UpdateAoptsFrAttributes(QList<DesignPartRec>& parts, const QString& variantAttr, const QString& substAttr,
                             const QString& visAttr, VariantAttrProblems* collect)
{
    // Read once for the whole walk; whether this name is empty picks the NeverInstall rule for all
    // parts.
    const QString splitAttr = GetPrefValue(QStringLiteral("AttrNmForSMDdata"));
    QStringList neverList;
    if (!splitAttr.isEmpty())
        GetPrefValueListOrdered(QStringLiteral("VarSplitInstallNever"), neverList);

    VariantAttrProblems problems;
    for (DesignPartRec& part : parts) {
        if (!splitAttr.isEmpty()) {
            if (IsStrInArr(FindAttrByName(part.Attributes, splitAttr).Value, neverList))
                part.NeverInstall = true;
        } else {
            // Here the mark is assigned both ways, so a repeated call can clear it, while the
            // branch with the preference can only set it.
            part.NeverInstall = !part.ECORegistered;
        }

        // A fresh list per part, so that each item is prefixed below with the RefDes it came from.
        QStringList malformed;
        qsizetype count = 0;
        part.Variants = VariantEntriesFrAttrValue(FindAttrByName(part.Attributes, variantAttr).Value, count, substAttr,
                                                  &malformed);
        part.VariantCount = count;
        for (const QString& item : malformed)
            problems.MalformedItems << part.RefDes + QStringLiteral(": ") + item;

        // CodeGroups is touched only for a part with attributes and at least one entry; other
        // parts keep what they held.
        if (part.AttrCount > 0 && count > 0) {
            const CodeGroupRead groups = CodeGroupsFrAttribute(part.Attributes, visAttr);
            if (groups.ok) {
                part.CodeGroups = groups.Groups;
            } else {
                const QString text = FindAttrByName(part.Attributes, visAttr).Value;
                problems.CodeGroupErrors
                    << QStringLiteral("Error in function 'UpdateAoptsFrAttributes', error %1 part %2: the code-group "
                                      "text '%3' of the attribute %4 cannot be read (%5); the part keeps its code groups.")
                           .arg(kBadArgument)
                           .arg(part.RefDes, text, visAttr, groups.Problem);
            }
        }
        if (count > 0)
            part.HasVariantData = true;
    }

    // The texts are appended, so a caller may pass the same record to several calls and keep the
    // earlier problems.
    if (collect) {
        collect->MalformedItems << problems.MalformedItems;
        collect->CodeGroupErrors << problems.CodeGroupErrors;
    } else {
        ShowProblems(problems);
    }
}

PartVarUpdate ParseVariantAttrValue(const QString& text, qsizetype& count, const QString& propertyName)
{
    QList<VariantAttrItem> items;
    // The text is taken whole or not at all: when the read fails, whatever stands in items is
    // ignored.
    if (!ReadVariantAttrItems(text, items)) {
        count = 0;
        MsgBox(QStringLiteral("Variant string syntax problem in '") + text + QStringLiteral("'. Press OK to continue."),
               MsgButtons::OK, kVariantContentTitle);
        return {};
    }
    PartVarUpdate update;
    // For example B:2:R0805:10K becomes VariantName B, VariantRev 2, PartType R0805 and the single
    // attribute (propertyName, 10K). PartType takes the install field, so it can also hold
    // kNotInstalled, which ExtractVariantsFromAttributes tests for.
    for (const VariantAttrItem& read : items) {
        VariantItem item;
        item.VariantName = read.VariantName;
        item.VariantRev = read.VariantRev;
        item.PartType = read.Install;
        NameValueRec code;
        code.Name = propertyName;
        code.Value = read.Code;
        item.Attributes = {code};
        update.Items.append(item);
    }
    count = update.Items.size();
    return update;
}

void ExtractVariantsFromAttributes(QList<DesignPartRec>& parts, QList<PartVarUpdate>& updates,
                                   const QString& variantAttr, const QString& propertyName)
{
    // Without parts, updates is left as it was, since the clearing comes after this return.
    if (parts.isEmpty())
        return;
    updates.clear();
    for (DesignPartRec& part : parts) {
        // The part's list starts again from this one entry, so entries of an earlier call or of
        // the load do not pile up. It is also all that stays for a part whose attribute is
        // missing, empty or unreadable.
        PartVariantEntry asDrawn;
        asDrawn.Installed = true;
        part.Variants = {asDrawn};
        part.VariantCount = 1;

        const NameValueRec attr = FindAttrByName(part.Attributes, variantAttr);
        if (attr.Name.isEmpty() || attr.Value.isEmpty())
            continue;
        qsizetype count = 0;
        PartVarUpdate update = ParseVariantAttrValue(attr.Value, count, propertyName);
        // Zero covers both a syntax error, already shown by ParseVariantAttrValue, and a text
        // without entries; either way the part gets no record in updates.
        if (count < 1)
            continue;
        // The parser sees only the text, so the part's identity is added here.
        update.RefDes = part.RefDes;
        update.Parttype = part.Parttype;
        for (const VariantItem& item : update.Items) {
            PartVariantEntry entry;
            entry.VariantName = item.VariantName;
            entry.VariantRev = item.VariantRev;
            // The call of first() below needs a non-empty list, which holds because
            // ParseVariantAttrValue gives each item exactly one attribute.
            if (item.PartType != kNotInstalled) {
                entry.Installed = true;
                entry.Substitute = item.PartType;
                entry.HasSubstitute = true;
                const NameValueRec& first = item.Attributes.first();
                entry.Properties = {StringPairRec{first.Name, first.Value}};
                entry.PropertyCount = 1;
            }
            part.Variants.append(entry);
        }
        // Entry 0 counts too: a text with two items gives 3.
        part.VariantCount = part.Variants.size();
        updates.append(update);
    }
}

VariantText BuildVariantInfoValue(const QList<VariantItem>& items)
{
    QList<VariantInfoSegment> segments;
    segments.reserve(items.size());
    // Items without data are passed on as well, so segment k stays item k.
    for (const VariantItem& item : items) {
        VariantInfoSegment s;
        s.HasData = item.HasData;
        s.VariantName = item.VariantName;
        s.VariantRev = item.VariantRev;
        s.PartType = item.PartType;
        s.Code = item.Attributes.isEmpty() ? item.SubstAttrValue : item.Attributes.first().Value;
        segments.append(s);
    }
    // The list of segments selects the overload from common/VariantTexts, so this is not a
    // recursion.
    return BuildVariantInfoValue(segments);
}

} // namespace korvane
