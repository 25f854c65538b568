/*
 * Puts back the attribute visibility recorded as text in each part's saving attribute.
 * RestoreAttrVisibilityCommand checks the session, settles the attribute name and hands over to
 * RestoreAttrVisibility, which covers the whole open schematic. PrepareVariantWorkingCopy instead
 * works on a given part list, after first deleting the variant table parts. Both paths end in
 * HideDisplayShowNames, and both change the open schematic directly without saving it.
 */
#include "variants/output/logic/RestoreVisibility.h"

#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "common/VariantTexts.h"
#include "database/Preferences.h"
#include "pads/LogicFieldValue.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"
#include "variants/output/logic/SaveToLogicSteps.h"
#include "variants/output/logic/VariantVisibility.h"
#include "variants/output/settings/VariantOutputSettings.h"

namespace korvane {

namespace {

// On every gate: the display attribute hidden, then each name shown. Refusals are passed over.
void HideDisplayShowNames(ILogicComponent& component, const QString& displayAttr, const QStringList& names)
{
    // A component that is no longer valid gives no gates and is passed over. The collections here
    // count from 1, so the loop runs up to and including Count.
    const std::shared_ptr<ILogicGates> gates = component.IsValid() ? component.Gates() : nullptr;
    for (int i = 1; gates && i <= gates->Count(); ++i) {
        const std::shared_ptr<ILogicGate> gate = gates->Item(i);
        if (!gate)
            continue;
        // Hiding comes before showing, so a display attribute that is itself among the saved names
        // ends up visible.
        SetObjAttrVisibility(*gate, displayAttr, false);
        for (const QString& name : names)
            SetObjAttrVisibility(*gate, name, true);
    }
}

// Stops at the first component that cannot be deleted and returns its status; those deleted before
// it stay deleted. An empty list is a success.
PadsStatus DeleteComponents(const QList<std::shared_ptr<ILogicComponent>>& components)
{
    for (const std::shared_ptr<ILogicComponent>& c : components)
        if (PadsStatus s = c->Delete(); !s)
            return s;
    return PadsStatus::Success();
}

// Copies the components into a list of their own, so that later deletions do not walk a collection
// that could shrink and renumber under the index.
QList<std::shared_ptr<ILogicComponent>> ComponentsOf(ILogicPartType& partType)
{
    QList<std::shared_ptr<ILogicComponent>> list;
    if (const std::shared_ptr<ILogicComponents> components = partType.Components())
        for (int i = 1; i <= components->Count(); ++i)
            if (std::shared_ptr<ILogicComponent> c = components->Item(i))
                list << c;
    return list;
}

} // namespace

void RestoreAttrVisibilityCommand(IProgress* progress)
{
    if (!IsLogicRunning()) {
        MsgBox(QStringLiteral("No Logic Active. Please launch with the schematic file and retry."));
        return;
    }
    std::shared_ptr<ILogicApplication> app;
    // A failed connection, a missing document and an empty schematic all end in the same message
    // below, since each leaves either no components object or a count of 0.
    const std::shared_ptr<ILogicDocument> document = GetLogicApp(app) && app ? app->ActiveDocument() : nullptr;
    const std::shared_ptr<ILogicComponents> components = document ? document->Components() : nullptr;
    if (!components || components->Count() == 0) {
        MsgBox(QStringLiteral("No components in the current Logic schematic. Please load the master schematic and retry."));
        return;
    }
    // Each part keeps its saved visibility in the schematic itself: the schematic open now is the
    // one restored, and one opened while the question below waits gets nothing.
    const DesignWrites writes(PadsDesignApp::Logic, document->FullName());
    QString saving = GetVarAttrForOrigVis();
    const QString display = GetVarDispAttr();
    if (saving.isEmpty()) {
        if (MsgBox(QStringLiteral("Attribute name for saving attribute visibility was not defined.\r\n"
                                  "Press OK to use 'VARATTRVISIBILITY' or Cancel to interrupt"),
                   MsgButtons::OKCancel, QStringLiteral("Ok to use a default parameter?"))
            != MsgAnswer::OK)
            return;
        saving = kDefaultVisibilityAttr;
        // Cancel on the wait for another user's write ends the command before the schematic.
        DbError stored;
        // Only a cancelled write ends the command. If storing the preference fails in another way,
        // the default name is still used for this run.
        if (!SetPrefValue(VarKey::VarAttrForOrigVis, saving, &stored) && stored.cancelled)
            return;
        // The question and the wait for the write leave time for another schematic to be opened.
        // RestoreAttrVisibility fetches the active document afresh, so the check has to come right
        // before it. With a name already defined no box appears and this is not needed.
        if (!NamedDesignStillOpen(writes))
            return;
    }
    RestoreAttrVisibility(*app, saving, display, progress);
}

void RestoreAttrVisibility(ILogicApplication& app, const QString& savingAttr, const QString& displayAttr,
                           IProgress* progress)
{
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    const std::shared_ptr<ILogicComponents> components = document ? document->Components() : nullptr;
    if (!components)
        return;
    if (progress) {
        progress->SetMax(components->Count());
        progress->SetVisible(true);
    }
    for (int i = 1; i <= components->Count(); ++i) {
        if (const std::shared_ptr<ILogicComponent> c = components->Item(i)) {
            // Parts without saved names are skipped entirely, which leaves their display attribute
            // as it is.
            const QStringList names = VisibilityTextNames(GetLogicFieldValue(*c, savingAttr));
            if (!names.isEmpty())
                HideDisplayShowNames(*c, displayAttr, names);
        }
        if (progress)
            progress->SetValue(i);
    }
    if (progress)
        progress->SetValue(0);
    // One refresh after the last part is enough to show the changes of all of them.
    if (const std::shared_ptr<ILogicView> view = document->ActiveView())
        view->Refresh();
}

PadsStatus PrepareVariantWorkingCopy(ILogicApplication& app, const QList<DesignPartRec>& parts)
{
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    if (!document)
        return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("No schematic is open in PADS Logic"));
    const QString prefix = GetVarDisplayParttype();
    const QString upper = prefix.toUpper();
    const std::shared_ptr<ILogicPartTypes> partTypes = document->Parttypes();
    // The empty-prefix test is essential: every name starts with an empty text, so without it each
    // part type in the schematic would become a candidate for deletion.
    if (!upper.isEmpty() && partTypes && partTypes->Count() > 0) {
        QList<std::shared_ptr<ILogicComponent>> generated;
        QList<std::shared_ptr<ILogicComponent>> others;
        QStringList otherLines;
        // This loop only sorts and collects. Deleting starts once it is over, so the part type
        // collection is not changed while it is being indexed.
        for (int i = 1; i <= partTypes->Count(); ++i) {
            const std::shared_ptr<ILogicPartType> partType = partTypes->Item(i);
            // The comparison is case-sensitive against the upper-cased prefix: with "tbl"
            // configured, "TBL1" is considered and "tbl1" is not.
            if (!partType || !partType->Name().startsWith(upper))
                continue;
            const QList<std::shared_ptr<ILogicComponent>> components = ComponentsOf(*partType);
            if (IsGeneratedTableName(partType->Name(), prefix)) {
                generated << components;
            } else if (!components.isEmpty()) {
                // A user's own part type that merely shares the prefix is never deleted unasked.
                QStringList refs;
                for (const auto& c : components)
                    refs << c->Name();
                others << components;
                // One line per part type for the question, for example "TBLX: U1, U2". Part types
                // without components are left out, as there is nothing to delete for them.
                otherLines << partType->Name() + QStringLiteral(": ") + refs.join(QStringLiteral(", "));
            }
        }
        // The generated table parts are gone before the question is asked, so a No keeps just the
        // other parts, and the preparation carries on.
        if (PadsStatus s = DeleteComponents(generated); !s)
            return s;
        if (!others.isEmpty() && AskRemoveOtherTableParts(upper, otherLines))
            if (PadsStatus s = DeleteComponents(others); !s)
                return s;
    }

    const QString display = GetVarDispAttr();
    const QString saving = GetVarAttrForOrigVis();
    const std::shared_ptr<ILogicComponents> components = document->Components();
    for (const DesignPartRec& part : parts) {
        // A part without variant entries is left untouched and may be absent from the schematic
        // without causing a failure.
        if (part.VariantCount <= 0)
            continue;
        const std::shared_ptr<ILogicComponent> c = components ? components->Item(part.RefDes) : nullptr;
        // The check runs part by part, so when one is missing the parts handled before it have
        // already been changed.
        if (!IsComponentUsable(c))
            return PadsStatus::Error(PadsStatus::NotFound,
                                     QStringLiteral("The part %1 is not in the open schematic").arg(part.RefDes));
        if (!display.isEmpty())
            c->DeleteAttribute(display);
        // Unlike RestoreAttrVisibility, this also runs when no names were saved, so the display
        // attribute is hidden on the gates of each part that has entries.
        HideDisplayShowNames(*c, display, VisibilityTextNames(GetLogicFieldValue(*c, saving)));
    }
    return PadsStatus::Success();
}

} // namespace korvane
