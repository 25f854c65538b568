/*
 * Reads variants out of PADS designs. For Logic, ReadLogicVariantFields collects the design fields
 * into a local record, and the two public readers copy it to the caller's lists only after the
 * whole read succeeded; then they attach the property rows to their variants and sort. For Layout,
 * GetCompAssyOptions turns a component's state in the assembly options into entries, and
 * VariantsCleanLayout reduces entries to those that deviate from the drawn state.
 */
#include "variants/model/basVariantsFrPads.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/VariantTexts.h"
#include "database/Preferences.h"
#include "pads/PadsApplications.h"
#include "variants/model/basVariantModel.h"

#include <algorithm>

namespace korvane {

namespace {

// What the design fields gave.
struct LogicFieldsRead {
    // Set only for a list field with a value; an empty list field counts as not found, and the
    // caller's variants then stay as they are.
    bool listFound = false;
    qsizetype propertyFields = 0;
    QList<VariantRec> variants;           // the list field's variants when found
    QList<VariantPropertyRec> rows;       // the rows of the property fields, in field order
};

// Reads every field of the active document first, so that a document that cannot be read
// changes nothing of the caller's lists.
bool ReadLogicVariantFields(ILogicApplication& app, const QString& prefix, IProgress* progress, LogicFieldsRead& read,
                            PadsStatus* status)
{
    // The common way out on failure: reports to `status` when there is one and sets the progress
    // back to 0.
    const auto fail = [&](const QString& what) {
        if (status)
            *status = PadsStatus::Error(PadsStatus::NoDocument, what);
        if (progress)
            progress->SetValue(0);
        return false;
    };
    const std::shared_ptr<ILogicDocument> doc = app.ActiveDocument();
    const std::shared_ptr<IPadsFields> fields = doc ? doc->Fields() : nullptr;
    if (!fields)
        return fail(QStringLiteral("The design fields of the PADS Logic design cannot be read."));
    const int count = fields->Count();
    if (progress) {
        // Without fields the bar gets a maximum of 1 and is not made visible here.
        if (count == 0) {
            progress->SetMax(1);
        } else {
            progress->SetMax(count);
            progress->SetVisible(true);
        }
    }
    const QString listName = prefix + QLatin1Char('V');
    // The fields are counted from 1 to `count` inclusive.
    for (int c = 1; c <= count; ++c) {
        if (progress)
            progress->SetValue(c);
        const std::shared_ptr<IPadsField> field = fields->Item(c);
        if (!field)
            return fail(QStringLiteral("The design field %1 of the PADS Logic design cannot be read.").arg(c));
        const QString name = field->Name();
        const QString value = field->Value();
        // Tested before the prefix, because the list field's name starts with the prefix too and
        // its value would otherwise be parsed as property rows. With the prefix "P", "PV" is the
        // list and "PV1" a property field.
        if (name == listName) {
            if (!value.isEmpty()) {
                int skipped = 0;
                ParseVariantListField(value, read.variants, &skipped);
                read.listFound = true;
                if (skipped > 0 && CurrentRun().blnDebug)
                    AppendToLog(QStringLiteral("Variant list field '%1': %2 item(s) without a name passed over.")
                                    .arg(name)
                                    .arg(skipped),
                                CurrentRun().strDebugLogPath);
            }
        } else if (name.startsWith(prefix) && !value.isEmpty()) {
            ParseVarPropertyField(read.rows, value);
            // Counts fields, not rows: a field with a value counts even if parsing it added no
            // row.
            ++read.propertyFields;
        }
    }
    if (status)
        *status = PadsStatus::Success();
    return true;
}

} // namespace

bool ReadVarsFrLogicFieldsShowProgress(ILogicApplication& app, QList<VariantPropertyRec>& rows,
                                       QList<VariantRec>& variants, IProgress* progress, PadsStatus* status)
{
    const QString prefix = GetPrefValue(QStringLiteral("VarAttrFieldPrefix"));
    if (prefix.isEmpty())
        return false;
    LogicFieldsRead read;
    if (!ReadLogicVariantFields(app, prefix, progress, read, status))
        return false;
    // This happens before the result is decided, so the caller's lists can change although the
    // answer is false.
    if (read.listFound)
        variants = read.variants;
    // Rows the caller already held stay in front and take part in the attaching below.
    rows << read.rows;

    bool result = false;
    if (read.propertyFields > 0 && read.listFound) {
        AttachPropsToVariants(rows, variants, progress);
        SortVariantsByOrder(variants);
        result = true;
    } else if (read.propertyFields > 0) {
        MsgBox(QStringLiteral("Variant field not recognized. Please check settings and retry."), MsgButtons::OK,
               QStringLiteral("Variant field?"));
    }
    if (progress)
        progress->SetValue(0);
    return result;
}

bool ReadVarsFrLogicFields(ILogicApplication& app, QList<VariantPropertyRec>& rows, QList<VariantRec>& variants,
                           IProgress* progress, PadsStatus* status)
{
    const QString prefix = GetPrefValue(QStringLiteral("VarAttrFieldPrefix"));
    if (prefix.isEmpty())
        return false;
    LogicFieldsRead read;
    // The field reading gets no progress object here; `progress` follows only the attaching of the
    // rows.
    if (!ReadLogicVariantFields(app, prefix, nullptr, read, status))
        return false;
    if (read.listFound)
        variants = read.variants;
    rows << read.rows;
    if (read.propertyFields == 0)
        return false;
    AttachPropsToVariants(rows, variants, progress);
    // Has to come before the sort, which goes by Order: orders 0, 5, 0 become 1, 5, 3 and the
    // variants then stand as 1, 3, 5.
    for (qsizetype i = 0; i < variants.size(); ++i)
        if (variants[i].Order == 0)
            variants[i].Order = static_cast<int>(i + 1);
    SortVariantsByOrder(variants);
    return true;
}

// The rows are added to what a variant already has, so a second call with the same rows adds them
// again. PropertyCount is set from the list's length each time, also for a variant that no row
// matched.
void AttachPropsToVariants(const QList<VariantPropertyRec>& rows, QList<VariantRec>& variants, IProgress* progress)
{
    if (variants.isEmpty())
        return;
    if (progress)
        progress->SetMax(static_cast<int>(variants.size()));
    for (qsizetype i = 0; i < variants.size(); ++i) {
        if (progress)
            progress->SetValue(static_cast<int>(i));
        VariantRec& v = variants[i];
        for (const VariantPropertyRec& row : rows)
            if (IsSameVariant(row.VariantName, row.VariantRev, v.Name, v.Rev))
                v.Properties.append(row);
        v.PropertyCount = v.Properties.size();
    }
    if (progress)
        progress->SetValue(0);
}

qsizetype GetCompAssyOptions(const ILayoutComponent& component, QList<PartVariantEntry>& entries,
                             const QString& delimiter)
{
    const std::shared_ptr<ILayoutDocument> doc = component.Parent();
    const std::shared_ptr<ILayoutAssemblyOptions> options = doc ? doc->AssemblyOptions() : nullptr;
    if (!options)
        return 0;
    const QString refDes = component.Name();
    // Collected apart from `entries`, so that a failure halfway through the options leaves the
    // caller's list whole.
    QList<PartVariantEntry> read;
    for (int k = 1; k <= options->Count(); ++k) {
        const std::shared_ptr<ILayoutAssemblyOption> option = options->Item(k);
        if (!option)
            return 0;
        const QString optionName = option->Name();
        if (optionName.isEmpty() || optionName.left(10) == QLatin1String("BaseOption"))
            continue;
        const std::shared_ptr<ILayoutOptionState> state = option->Components(refDes);
        if (!state)
            return 0;
        PartVariantEntry entry;
        entry.VariantName = SplitAssyOptionName(optionName, delimiter, entry.VariantRev);
        if (entry.VariantName.isEmpty())
            continue;
        // Asked before Installed(), so a substituted component is recorded as installed with a
        // substitute whatever Installed() would answer.
        if (state->Substituted()) {
            entry.Installed = true;
            entry.HasSubstitute = true;
            entry.Substitute = state->SubstitutePartType();
        } else if (!state->Installed()) {
            entry.Installed = false;
        } else {
            continue; // installed as drawn needs no entry
        }
        read.append(entry);
    }
    // Also replaces the list when nothing was read, so a component drawn the same in all options
    // ends with an empty list. The returned 0 alone does not tell this from a failure.
    entries = read;
    return entries.size();
}

qsizetype GetCompAssyOptions(const ILayoutComponent& component, QList<PartVariantEntry>& entries)
{
    return GetCompAssyOptions(component, entries, GetPrefValue(QStringLiteral("VarRevDelimiterLayout")));
}

void VariantsCleanLayout(QList<DesignPartRec>& parts)
{
    for (DesignPartRec& part : parts) {
        if (part.VariantCount < 1)
            continue;
        QList<PartVariantEntry> kept;
        // Entries beyond VariantCount are not looked at and drop out when the list is replaced.
        const qsizetype n = std::min(part.VariantCount, part.Variants.size());
        for (qsizetype i = 0; i < n; ++i) {
            const PartVariantEntry& e = part.Variants.at(i);
            if (!e.Installed || e.HasSubstitute)
                kept.append(e);
        }
        if (!kept.isEmpty())
            part.HasVariantData = true;
        // List and count are set together and agree afterwards: not installed, as drawn and
        // substituted leave 2 entries and a count of 2.
        part.Variants = kept;
        part.VariantCount = kept.size();
    }
}

} // namespace korvane
