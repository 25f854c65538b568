/*
 * Records which attribute labels the gates of a schematic component show, keeps that as one text
 * on the part, and replays it to hide the labels or bring them back. CollectVisibleAttrs reads the
 * gates into a text and matching groups, GetSavedVisibility turns a stored text back into groups,
 * and ApplyGroups sends groups to the gates. The part records are the shared state:
 * SaveOrigVisibility fills them without touching the schematic, and ShowAttrs prefers a readable
 * text found there to a fresh capture. A capture must therefore come before labels are changed, or
 * the changed state would be stored as the original.
 */
#include "variants/output/logic/VariantVisibility.h"

#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "common/VariantTexts.h"
#include "database/Preferences.h"
#include "pads/LogicFieldValue.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "variants/model/basVariantModel.h"
#include "variants/output/settings/VariantOutputSettings.h"

namespace korvane {

namespace {

// With these separators, a component whose gate 1 shows VALUE and TOL and whose gate 2 shows VALUE
// is stored as "1;VALUE:1;TOL:2;VALUE".
const QChar kItemSep = u':';
const QChar kFieldSep = u';';

void SetProgress(IProgress* progress, int value)
{
    if (progress)
        progress->SetValue(value);
}

void SetProgressMax(IProgress* progress, qsizetype max)
{
    if (progress)
        progress->SetMax(static_cast<int>(max));
}

// Searches by gate number, not by list position, and the first match wins. The pointer leads into
// `groups`, so it holds only while that list stays unchanged; null means the gate has no record.
const CodeGroupRec* GroupOfGate(const QList<CodeGroupRec>& groups, int gateNumber)
{
    for (const CodeGroupRec& g : groups)
        if (g.Code == gateNumber)
            return &g;
    return nullptr;
}

// Applies each gate's group to the gate of the same number: every member shown as recorded
// (`force` empty) or set to `force`; then `alsoShow` made visible on every gate when given. A gate
// without group stays as it is, but still shows `alsoShow`. The first refusal is the result.
PadsStatus ApplyGroups(ILogicComponent& component, const QList<CodeGroupRec>& groups, std::optional<bool> force,
                       const QString& alsoShow = QString())
{
    const std::shared_ptr<ILogicGates> gates = component.Gates();
    if (!gates)
        return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("The component has no gates"));
    for (int i = 1; i <= gates->Count(); ++i) {
        const std::shared_ptr<ILogicGate> gate = gates->Item(i);
        if (!gate)
            return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("The gate is gone"));
        if (const CodeGroupRec* group = GroupOfGate(groups, gate->Number())) {
            // A given `force` overrides the recorded flag: a member with IsSet true is hidden when
            // `force` is false and shown when `force` is empty. A refusal returns at once, and
            // labels set before it keep their new state.
            for (const CodeGroupMemberRec& m : group->Members)
                if (PadsStatus s = gate->SetVisibility(m.Text, force.value_or(m.IsSet)); !s)
                    return s;
        }
        // Done after the group, so this attribute ends up visible even if the group lists it and
        // `force` has just hidden it.
        if (!alsoShow.isEmpty())
            if (PadsStatus s = gate->SetVisibility(alsoShow, true); !s)
                return s;
    }
    return PadsStatus::Success();
}

void RemoveThree(ILogicComponent& component, const QString& a, const QString& b, const QString& c)
{
    RemoveComponentAttr(component, a);
    RemoveComponentAttr(component, b);
    RemoveComponentAttr(component, c);
}

NameValueRec Attr(const QString& name, const QString& value)
{
    NameValueRec a;
    a.Name = name;
    a.Value = value;
    return a;
}

// The part's first AttrCount attributes.
QList<NameValueRec> CountedAttrs(const DesignPartRec& part)
{
    return part.Attributes.mid(0, std::min<qsizetype>(part.AttrCount, part.Attributes.size()));
}

} // namespace

bool IsComponentUsable(const std::shared_ptr<ILogicComponent>& component) { return component && component->IsValid(); }

bool IsGateAttrVisible(const ILogicGate& gate, const QString& name) { return gate.Visibility(name); }

QString CollectVisibleAttrs(ILogicGates& gates, const QList<NameValueRec>& attrs, const QString& skip,
                            QList<CodeGroupRec>& groups, bool& anyVisible)
{
    groups.clear();
    anyVisible = false;
    QStringList items;
    for (int i = 1; i <= gates.Count(); ++i) {
        const std::shared_ptr<ILogicGate> gate = gates.Item(i);
        CodeGroupRec group;
        // A gate that cannot be fetched still gets a group, numbered by its position and without
        // members, so `groups` has one entry for each gate counted.
        group.Code = gate ? gate->Number() : i;
        for (qsizetype a = 0; gate && a < attrs.size(); ++a) {
            const QString& name = attrs.at(a).Name;
            if (name == skip || name.isEmpty() || !IsGateAttrVisible(*gate, name))
                continue;
            anyVisible = true;
            group.Members << CodeGroupMemberRec{static_cast<qint32>(a), name, true};
            items << QString::number(group.Code) + kFieldSep + name;
        }
        group.MemberCount = group.Members.size();
        groups << group;
    }
    return items.join(kItemSep);
}

bool GetSavedVisibility(DesignPartRec& part, const QString& savingAttr, QString& text)
{
    // Clearing first lets a caller tell the failures apart: an empty text means nothing was
    // stored, a filled one means the stored text could not be read.
    text.clear();
    const QList<NameValueRec> attrs = CountedAttrs(part);
    const auto it = std::find_if(attrs.cbegin(), attrs.cend(), [&](const NameValueRec& a) { return a.Name == savingAttr; });
    if (savingAttr.isEmpty() || it == attrs.cend() || it->Value.isEmpty())
        return false;
    text = it->Value;
    const CodeGroupRead read = SplitPairList(text);
    if (!read.ok)
        return false;
    // Replaces groups captured earlier. The returns above leave the groups and HasOrigVisAttr as
    // they were, and ShowAttrs builds on that where it ignores the result and tests the flag.
    part.CodeGroups = read.Groups;
    part.HasOrigVisAttr = std::any_of(read.Groups.cbegin(), read.Groups.cend(),
                                      [](const CodeGroupRec& g) { return !g.Members.isEmpty(); });
    return true;
}

QStringList VisibilityTextNames(const QString& text)
{
    // The text "1;VALUE::2;TOL;x:3" gives VALUE and TOL: the empty item is stripped, a third piece
    // is ignored, and "3" carries no name. Repeated names stay repeated.
    QStringList items = text.split(kItemSep);
    StripEmptyStrings(items);
    QStringList names;
    for (const QString& item : items) {
        const QStringList fields = item.split(kFieldSep);
        if (fields.size() >= 2 && !fields.at(1).isEmpty())
            names << fields.at(1);
    }
    return names;
}

// Works by name alone: the gate numbers in the text are dropped, so a label recorded for gate 1 is
// shown on gate 2 as well. ApplyGroups, in contrast, keeps the gates apart.
void ShowSavedVisibleAttrs(ILogicComponent& component, const QString& text, const QString& firstAttr, bool flag)
{
    const QStringList names = VisibilityTextNames(text);
    if (names.isEmpty())
        return;
    const std::shared_ptr<ILogicGates> gates = component.IsValid() ? component.Gates() : nullptr;
    for (int i = 1; gates && i <= gates->Count(); ++i) {
        const std::shared_ptr<ILogicGate> gate = gates->Item(i);
        if (!gate)
            return;
        SetObjAttrVisibility(*gate, firstAttr, flag);
        for (const QString& name : names)
            SetObjAttrVisibility(*gate, name, true);
    }
}

void RemoveVarAttrsOfNonVariantParts(ILogicDocument& document, const QList<DesignPartRec>& parts,
                                     const QString& displayAttr, const QString& savingAttr, const QString& variantAttr,
                                     IProgress* progress)
{
    const std::shared_ptr<ILogicComponents> components = document.Components();
    if (!components)
        return;
    SetProgressMax(progress, parts.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        SetProgress(progress, static_cast<int>(i + 1));
        if (parts.at(i).VariantCount != 0)
            continue;
        const std::shared_ptr<ILogicComponent> component = components->Item(parts.at(i).RefDes);
        if (IsComponentUsable(component))
            RemoveThree(*component, displayAttr, savingAttr, variantAttr);
    }
}

// Leaves `index` untouched when nothing matches, so a caller must test the result before using it.
bool FindDesignPartIndex(const QString& refDes, const QList<DesignPartRec>& parts, qsizetype& index)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).RefDes == refDes) {
            index = i;
            return true;
        }
    }
    return false;
}

bool AddComponentAttr(ILogicComponent& component, const QString& name, const QString& value)
{
    const std::shared_ptr<IPadsAttributes> attributes = component.IsValid() ? component.Attributes() : nullptr;
    return attributes && attributes->Add(name, value).ok;
}

void RemoveComponentAttr(ILogicComponent& component, const QString& name)
{
    if (!name.isEmpty())
        component.DeleteAttribute(name);
}

void StripEmptyStrings(QStringList& texts) { texts.removeAll(QString()); }

void SetObjAttrVisibility(ILogicGate& gate, const QString& name, bool visible)
{
    if (!name.isEmpty())
        gate.SetVisibility(name, visible);
}

void AppendPartAttr(QList<DesignPartRec>& parts, qsizetype index, const QString& name, const QString& value)
{
    if (index < 0 || index >= parts.size())
        return;
    DesignPartRec& part = parts[index];
    // Entries past AttrCount do not count as the part's own, so they are cut first; otherwise a
    // new entry would land behind them and the new AttrCount would take them in. With AttrCount 2
    // and four entries, the appended one becomes the third.
    part.Attributes.resize(std::min<qsizetype>(part.AttrCount, part.Attributes.size()));
    for (NameValueRec& a : part.Attributes) {
        if (a.Name == name) {
            a.Value = value;
            return;
        }
    }
    part.Attributes << Attr(name, value);
    part.AttrCount = part.Attributes.size();
}

void ShowAttrs(ILogicApplication& app, const QList<PartVarUpdate>& updates, QList<DesignPartRec>& vmParts,
               const QStringList& exVariantRefs, const VisibilityNames& names, IProgress* progress)
{
    const bool hide = GetHideAttrsForVariants();
    // Read as the step has always read it; substituted parts are handled alike either way.
    (void)GetKeepVisForSubstitutes();
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    const std::shared_ptr<ILogicComponents> components = document ? document->Components() : nullptr;
    if (!components) {
        SetProgress(progress, 0);
        return;
    }
    QString lastName;
    auto find = [&](const QString& refDes) {
        std::shared_ptr<ILogicComponent> c = components->Item(refDes);
        if (c)
            lastName = c->Name();
        return c;
    };
    auto fail = [&](const PadsStatus& s) {
        // Description and name go in through one arg call, so a percent sign followed by a digit
        // in the description is not taken for a placeholder.
        MsgBox(QStringLiteral("%1 %2,  Problem in setting the visibility of attributes for ex-variant parts. %3.")
                   .arg(s.number)
                   .arg(s.description, lastName),
               MsgButtons::OK, QStringLiteral("Error in 'ShowAttrs'"));
        SetProgress(progress, 0);
    };
    const QString& saving = names.savingAttr;
    const QString& display = names.displayAttr;
    const QString& variant = names.variantAttr;

    // The two branches exclude each other: as soon as one ex-variant designator is given, the pass
    // over the plain parts below is skipped.
    if (!exVariantRefs.isEmpty()) {
        SetProgressMax(progress, exVariantRefs.size());
        const QHash<QString, qsizetype> firstPart = FirstPartIdxByRefDes(vmParts);
        for (qsizetype i = 0; i < exVariantRefs.size(); ++i) {
            SetProgress(progress, static_cast<int>(i));
            const std::shared_ptr<ILogicComponent> c = find(exVariantRefs.at(i));
            if (!IsComponentUsable(c))
                continue;
            // A part that the loaded design lacks takes its text from its own saving attribute;
            // another part's record is never used.
            DesignPartRec own;
            const qsizetype index = firstPart.value(exVariantRefs.at(i), -1);
            DesignPartRec* part = &own;
            if (index >= 0) {
                part = &vmParts[index];
            } else {
                own.RefDes = exVariantRefs.at(i);
                own.Attributes << Attr(saving, GetLogicFieldValue(*c, saving));
                own.AttrCount = 1;
            }
            QString text;
            GetSavedVisibility(*part, saving, text);
            // The flag decides, not the result of the call above: groups the record already holds
            // are replayed even when its text is missing or cannot be read.
            if (part->HasOrigVisAttr)
                if (PadsStatus s = ApplyGroups(*c, part->CodeGroups, std::nullopt); !s)
                    return fail(s);
            // Comes after the restore, so a refusal above leaves the saved text in the schematic.
            RemoveThree(*c, saving, display, variant);
        }
    } else if (!vmParts.isEmpty()) {
        SetProgressMax(progress, vmParts.size());
        QHash<QString, qsizetype> firstUpdate; // each designator's first record
        // Runs backwards because insert overwrites: for records R1, R2, R1 the entry for R1 is
        // first 2 and finally 0, the index of its first record.
        for (qsizetype i = updates.size() - 1; i >= 0; --i)
            firstUpdate.insert(updates.at(i).RefDes, i);
        for (qsizetype p = 0; p < vmParts.size(); ++p) {
            SetProgress(progress, static_cast<int>(p + 1));
            DesignPartRec& part = vmParts[p];
            const qsizetype u = firstUpdate.value(part.RefDes, -1);
            if (u >= 0) {
                const auto update = updates.cbegin() + u;
                // When no item of the record has data, the part loses its three attributes here.
                // Either way `continue` follows, so the labels of a part with a record are left to
                // the update pass below.
                const bool changes = std::any_of(update->Items.cbegin(), update->Items.cend(),
                                                 [](const VariantItem& it) { return it.HasData; });
                if (!changes)
                    if (const std::shared_ptr<ILogicComponent> c = find(update->RefDes))
                        RemoveThree(*c, saving, display, variant);
                continue;
            }
            const std::shared_ptr<ILogicComponent> c = find(part.RefDes);
            QString text;
            GetSavedVisibility(part, saving, text);
            // A part without an update record but with recorded labels gets them hidden, not
            // restored, because `force` is false.
            if (part.HasOrigVisAttr && IsComponentUsable(c))
                if (PadsStatus s = ApplyGroups(*c, part.CodeGroups, false); !s)
                    return fail(s);
        }
    }

    if (!updates.isEmpty()) {
        SetProgressMax(progress, updates.size());
        const QHash<QString, qsizetype> firstPart = FirstPartIdxByRefDes(vmParts);
        for (qsizetype i = 0; i < updates.size(); ++i) {
            SetProgress(progress, static_cast<int>(i));
            const PartVarUpdate& u = updates.at(i);
            qsizetype index = u.PartIndex;
            // PartIndex is used only while it points at a part with the same designator; if the
            // list has shifted since, the lookup by designator finds the part again.
            if (index < 0 || index >= vmParts.size() || vmParts.at(index).RefDes != u.RefDes)
                index = firstPart.value(u.RefDes, -1);
            if (index < 0)
                continue;
            DesignPartRec& part = vmParts[index];
            const std::shared_ptr<ILogicComponent> c = find(u.RefDes);
            if (!IsComponentUsable(c))
                continue;
            QString text;
            if (GetSavedVisibility(part, saving, text)) {
                // The text may exist only in the part record, where SaveOrigVisibility puts it, so
                // it is written to the component as well.
                AddComponentAttr(*c, saving, text);
            } else {
                const std::shared_ptr<ILogicGates> gates = c->Gates();
                if (!gates)
                    return fail(PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("The component has no gates")));
                QList<CodeGroupRec> groups;
                bool any = false;
                // Without a readable text the gates are read now, before ApplyGroups below changes
                // them. The display attribute is left out because this step itself may show it, so
                // it does not belong to the original look.
                text = CollectVisibleAttrs(*gates, CountedAttrs(part), display, groups, any);
                part.HasOrigVisAttr = any;
                part.CodeGroups = groups;
                if (!text.isEmpty()) {
                    AppendPartAttr(vmParts, index, saving, text);
                    AddComponentAttr(*c, saving, text);
                }
            }
            PadsStatus s;
            // For a part recorded as "1;VALUE", a substitute hides VALUE on gate 1 and shows the
            // display attribute on each gate. Without a substitute, the hide setting decides: on,
            // VALUE is hidden; off, VALUE is shown as recorded.
            if (u.HasSubstitute)
                s = ApplyGroups(*c, part.CodeGroups, false, display);
            else if (hide)
                s = part.HasOrigVisAttr ? ApplyGroups(*c, part.CodeGroups, false) : PadsStatus::Success();
            else
                s = ApplyGroups(*c, part.CodeGroups, std::nullopt);
            if (!s)
                return fail(s);
        }
    }

    if (!names.displayText.isEmpty()) {
        SetProgressMax(progress, vmParts.size());
        SetProgress(progress, 0);
        for (qsizetype i = 0; i < vmParts.size(); ++i) {
            SetProgress(progress, static_cast<int>(i));
            DesignPartRec& part = vmParts[i];
            if (!part.HasVariantData || part.VariantCount != 0)
                continue;
            const std::shared_ptr<ILogicComponent> c = find(part.RefDes);
            QString text;
            if (IsComponentUsable(c) && GetSavedVisibility(part, saving, text))
                ShowSavedVisibleAttrs(*c, text, names.displayText, true);
        }
    }

    // Runs after the update pass because that pass may write the saving attribute to a part whose
    // VariantCount is 0; here it is taken off again. A refused visibility returns earlier and
    // skips this cleanup.
    RemoveVarAttrsOfNonVariantParts(*document, vmParts, display, saving, variant, progress);
    SetProgress(progress, 0);
}

// ---- The capture before any change ----

bool CheckAndUpdateForVarDispAttrNm(QString& text, const QString& displayAttr)
{
    if (text.isEmpty())
        return false;
    // With the display attribute "Disp", the text "1;VALUE:1;DISP:7" becomes "1;VALUE" and the
    // result is true, while "1;DISP" becomes empty and the result is false.
    QStringList kept;
    for (const QString& item : text.split(kItemSep)) {
        const QStringList fields = item.split(kFieldSep);
        if (fields.size() >= 2 && fields.at(1).toLower() != displayAttr.toLower())
            kept << item;
    }
    text = kept.join(kItemSep);
    return !kept.isEmpty();
}

bool IsOrigVisAttr(DesignPartRec& part, const QString& savingAttr, const QString& displayAttr)
{
    const qsizetype n = std::min<qsizetype>(part.AttrCount, part.Attributes.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Taken by reference, so the cleaning below changes the part record itself. The first
        // entry with the saving name settles the answer; later ones are not looked at.
        NameValueRec& a = part.Attributes[i];
        if (a.Name != savingAttr)
            continue;
        if (a.Value.isEmpty())
            return false;
        return CheckAndUpdateForVarDispAttrNm(a.Value, displayAttr);
    }
    return false;
}

void AddAttrIfMissing(DesignPartRec& part, const QString& name, const QString& value)
{
    // With no counted attributes the part is left alone, so this never gives a part its first
    // attribute.
    const qsizetype n = std::min<qsizetype>(part.AttrCount, part.Attributes.size());
    if (n == 0)
        return;
    for (qsizetype i = 0; i < n; ++i)
        if (part.Attributes.at(i).Name == name)
            return;
    part.Attributes.resize(n);
    part.Attributes << Attr(name, value);
    part.AttrCount = part.Attributes.size();
}

void SaveOrigVisibility(ILogicApplication& app, QList<DesignPartRec>& parts, const QString& savingAttr,
                        const QString& displayAttr)
{
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    const std::shared_ptr<ILogicComponents> components = document ? document->Components() : nullptr;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        DesignPartRec& part = parts[i];
        // IsOrigVisAttr also cleans the stored text, and the order of the two tests keeps that to
        // parts with variant entries.
        if (part.VariantCount <= 0 || IsOrigVisAttr(part, savingAttr, displayAttr))
            continue;
        const std::shared_ptr<ILogicComponent> c = components ? components->Item(part.RefDes) : nullptr;
        // Stays empty when the component or its gates cannot be reached; the groups then keep
        // their old contents. GetSavedVisibility answers false for an empty text, so ShowAttrs
        // tries the capture again.
        QString text;
        if (IsComponentUsable(c)) {
            if (const std::shared_ptr<ILogicGates> gates = c->Gates()) {
                QList<CodeGroupRec> groups;
                bool any = false;
                text = CollectVisibleAttrs(*gates, CountedAttrs(part), displayAttr, groups, any);
                part.CodeGroups = groups;
                part.HasOrigVisAttr = any;
            }
        }
        // One saving entry per part: an earlier empty one never hides the captured text.
        AppendPartAttr(parts, i, savingAttr, text);
    }
}

} // namespace korvane
