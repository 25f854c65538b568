/*
 * Checks the settings and the temporary library that Save to Logic depends on, copies sheet names
 * onto the variant updates, and finds, offers and deletes the parts of an old variant table. The
 * checks show their own message box and return false, so a caller only has to stop. Table parts
 * are found by the prefix of their part type name and split into generated ones and others;
 * listing and removal share that split, so what the user is asked about is what the removal treats
 * as "others". The listing has to come before the removal, because its answer becomes the
 * removeOthers flag. Only the removal changes the schematic.
 */
#include "variants/output/logic/SaveToLogicSteps.h"

#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/VariantTexts.h"
#include "database/Preferences.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsLibraries.h"
#include "variants/model/basVariantModel.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace korvane {

namespace {

// Where the user sets a setting: the tab and the field of the Variant Settings window.
QString SetIn(const QString& tab, const QString& field)
{
    return QStringLiteral("Variant Settings, tab '") + tab + QStringLiteral("', field '") + field + QLatin1Char('\'');
}

const QString kAttributesTab = QStringLiteral("Attributes and Fields");
const QString kTableTab = QStringLiteral("Graphical parameters for table");

} // namespace

// Collects one line for each missing setting instead of stopping at the first, so the user can
// correct them all in one go. An empty list means the run may go on. Nothing is shown here;
// CheckSaveToLogicSettings turns the lines into a box.
QStringList MissingSaveToLogicSettings(bool table)
{
    QStringList lines;
    const auto need = [&lines](const QString& value, const QString& what, const QString& key, const QString& where) {
        // A value of blanks only counts as missing, the same rule CheckVarTempLib applies to the
        // library name.
        if (value.trimmed().isEmpty())
            lines << what + QStringLiteral(" (setting '") + key + QStringLiteral("'). Set in ") + where + QLatin1Char('.');
    };
    need(GetVarAttrFieldPrefix(), QStringLiteral("No prefix for the variant design fields"),
         QStringLiteral("VarAttrFieldPrefix"),
         SetIn(kAttributesTab, QStringLiteral("Field prefix to hold Variant Attributes")));
    need(GetAVAttrName(), QStringLiteral("No part attribute name for the variant information"),
         QStringLiteral("AVAttrName"), SetIn(kAttributesTab, QStringLiteral("Part Attribute name to keep Variant information")));
    need(GetVarTempLib(), QStringLiteral("No temporary library"), QStringLiteral("VarTempLib"),
         SetIn(kTableTab, QStringLiteral("Temp lib")));
    // The table prefix and the table mode are demanded only when a table is to be drawn, so a run
    // that writes just attributes is not held up by them.
    if (table) {
        need(GetVarDisplayParttype(), QStringLiteral("No parttypename prefix for the variant table"),
             QStringLiteral("VarDisplayParttype"), SetIn(kTableTab, QStringLiteral("Parttypename prefix for table part")));
        // The mode is tested for having a value, not for which one: a mode of 0 passes. The raw
        // preference text goes into the line so the user sees what was stored.
        if (!GetVarTblDistributed())
            lines << QStringLiteral("The variant table mode (setting 'VarTblDistributed') is '") +
                         GetPrefValue(VarKey::VarTblDistributed) + QStringLiteral("', not a number. Set in ") +
                         QStringLiteral("Variant Settings, tab '") + kTableTab +
                         QStringLiteral("', frame 'Variant table presentation' ('Single table' or 'Distributed table').");
    }
    return lines;
}

bool CheckSaveToLogicSettings(bool table)
{
    const QStringList missing = MissingSaveToLogicSettings(table);
    if (missing.isEmpty())
        return true;
    MsgBox(QStringLiteral("Save to Logic needs these settings:") + QStringLiteral("\r\n") +
               missing.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
               QStringLiteral("Open Variant settings, set them and retry."),
           MsgButtons::OK, QStringLiteral("Missing definition"));
    return false;
}

// Resolves the library name through Logic's own library list, then tests the files behind it on
// disk. Each refusal shows one box and returns false; true means the part-type file is there and
// writable, and the CAE decal file is either writable or can be created in its folder.
bool CheckVarTempLib(ILogicApplication& app, const QString& name)
{
    if (name.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("No temporary library is set (setting 'VarTempLib'). Set in ") +
                   SetIn(kTableTab, QStringLiteral("Temp lib")) + QStringLiteral(". Please set it and retry."),
               MsgButtons::OK, QStringLiteral("No temp lib..."));
        return false;
    }
    QString libraryPath;
    bool found = false;
    if (const std::shared_ptr<IPadsLibraries> libraries = app.Libraries()) {
        // Logic's collections count from 1. The search ends at the first name that matches without
        // regard to case, so with duplicates the earlier library in the list decides.
        for (int i = 1; i <= libraries->Count() && !found; ++i) {
            const std::shared_ptr<IPadsLibrary> library = libraries->Item(i);
            if (library && library->Name().compare(name, Qt::CaseInsensitive) == 0) {
                libraryPath = library->fullName();
                found = true;
            }
        }
    }
    if (!found) {
        MsgBox(QStringLiteral("Temp library '") + name +
                   QStringLiteral("' not included in Logic Library path. Please fix and retry."),
               MsgButtons::OK, QStringLiteral("No temp lib..."));
        return false;
    }
    // This is a reference into the run's shared state, so the default "9" set below stays there
    // for later users of the extension and not just for this check.
    QString& suffix = CurrentRun().strLibExtension;
    if (suffix.isEmpty())
        suffix = QStringLiteral("9");
    // The read-only attribute: no write permission for the owner (root passes a write test).
    const auto readOnly = [](const QFileInfo& info) { return !(info.permissions() & QFileDevice::WriteOwner); };
    const auto refuseReadOnly = [](const QString& path) {
        MsgBox(QStringLiteral("'") + path + QStringLiteral("' temp library is read-only. Please allow write and retry."),
               MsgButtons::OK, QStringLiteral("Could not write to temp lib..."));
        return false;
    };
    // The part-type file is tested first because its absence means the library path itself is
    // wrong, which makes the decal test pointless. With a library path of "C:/lib/temp" and the
    // suffix "9", the files tested are "C:/lib/temp.pt9" and then "C:/lib/temp.ld9".
    for (const QString& kind : {QStringLiteral(".pt"), QStringLiteral(".ld")}) {
        const QString file = libraryPath + kind + suffix;
        const QFileInfo info(file);
        if (info.isFile()) {
            if (readOnly(info))
                return refuseReadOnly(file);
            continue;
        }
        if (kind == QLatin1String(".pt")) {
            // No part-type file: the library is not where Logic's list says.
            MsgBox(QStringLiteral("Failed to check library existence '") + name + kind + suffix + QStringLiteral("'.") +
                       QStringLiteral("\r\n") + QStringLiteral("No part-type file '") + file +
                       QStringLiteral("': the library is not in the folder Logic's library list names. Please check "
                                      "the library list and retry."),
                   MsgButtons::OK, QStringLiteral("kRV:"));
            return false;
        }
        // A library without CAE decals has no CAE decal file: the table's import makes it, in a
        // folder it may write into.
        const QFileInfo folder(info.absolutePath());
        // Only the decal file gets this far, since a missing part-type file has already returned.
        // A folder that does not exist is refused with the same box as a read-only one.
        if (folder.isDir() && !readOnly(folder))
            continue;
        MsgBox(QStringLiteral("Temp library '") + name + QStringLiteral("' has no CAE decal file '") + file +
                   QStringLiteral("', and its folder '") + info.absolutePath() +
                   QStringLiteral("' is read-only, so the table's decals cannot be stored. Please allow write and retry."),
               MsgButtons::OK, QStringLiteral("Could not write to temp lib..."));
        return false;
    }
    return true;
}

// Matches by reference designator, and the first part with that designator supplies the sheets. An
// update with no matching part keeps the sheet names it already had.
void CopySheetNamesToUpdates(const QList<DesignPartRec>& parts, QList<PartVarUpdate>& updates)
{
    const QHash<QString, qsizetype> first = FirstPartIdxByRefDes(parts);
    for (PartVarUpdate& update : updates)
        if (const auto found = first.constFind(update.RefDes); found != first.cend())
            update.SheetNames = parts.at(*found).SheetNames;
}

namespace {

// Returns a list of its own rather than the live collection, so RemoveVariantTableParts can delete
// components while looping without shifting the indexes it still has to visit. Null items are left
// out.
QList<std::shared_ptr<ILogicComponent>> ComponentsOf(ILogicPartType& partType)
{
    QList<std::shared_ptr<ILogicComponent>> list;
    if (const std::shared_ptr<ILogicComponents> components = partType.Components())
        for (int i = 1; i <= components->Count(); ++i)
            if (std::shared_ptr<ILogicComponent> c = components->Item(i))
                list << c;
    return list;
}

// The part types beginning with the upper-cased prefix, split into the generated ones and others.
void TablePartTypes(ILogicApplication& app, const QString& prefix, QList<std::shared_ptr<ILogicPartType>>& generated,
                    QList<std::shared_ptr<ILogicPartType>>& others)
{
    const QString upper = prefix.toUpper();
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    const std::shared_ptr<ILogicPartTypes> partTypes = document ? document->Parttypes() : nullptr;
    // An empty prefix must end here: every name starts with an empty string, so all part types of
    // the schematic would otherwise count as table parts.
    if (upper.isEmpty() || !partTypes)
        return;
    for (int i = 1; i <= partTypes->Count(); ++i) {
        const std::shared_ptr<ILogicPartType> partType = partTypes->Item(i);
        // The comparison is case-sensitive against the upper-cased prefix. With the prefix
        // "vartbl", a type "VARTBL1" is taken and "vartbl1" is passed over.
        if (!partType || !partType->Name().startsWith(upper))
            continue;
        (IsGeneratedTableName(partType->Name(), prefix) ? generated : others) << partType;
    }
}

} // namespace

QStringList ListOtherTableParts(ILogicApplication& app, const QString& prefix)
{
    QList<std::shared_ptr<ILogicPartType>> generated;
    QList<std::shared_ptr<ILogicPartType>> others;
    TablePartTypes(app, prefix, generated, others);
    QStringList lines;
    for (const auto& partType : others) {
        QStringList refs;
        for (const auto& c : ComponentsOf(*partType))
            refs << c->Name();
        // A part type no component uses gives no line, so the user is not asked about types with
        // nothing on the schematic to remove.
        if (!refs.isEmpty())
            lines << partType->Name() + QStringLiteral(": ") + refs.join(QStringLiteral(", "));
    }
    return lines;
}

bool AskRemoveOtherTableParts(const QString& prefix, const QStringList& lines)
{
    // Both values go through one arg call, which fills the places in a single pass, so a "%1"
    // inside a part name is not replaced. Any answer other than Yes keeps the parts.
    return MsgBox(QStringLiteral("These parts begin with the variant table prefix '%1' but were not drawn as variant "
                                 "tables:\n%2\nRemove them too?")
                      .arg(prefix.toUpper(), lines.join(QLatin1Char('\n'))),
                  MsgButtons::YesNo, QStringLiteral("Variant table parts?")) == MsgAnswer::Yes;
}

// Deletes the components of the generated table types, and of the others when removeOthers is set,
// recording in removed where each one stood so a new table can take over the position. If no part
// type qualifies, removed keeps the entries the caller passed in. Returns false at the first
// component Logic refuses to delete.
bool RemoveVariantTableParts(ILogicApplication& app, const QString& prefix, bool removeOthers,
                             QList<DesignPartRec>& removed, QList<DesignPartRec>* parts)
{
    QStringList deleted;
    // The Manager's records of deleted components go with them, whatever ends the removal.
    const auto dropDeleted = [&] {
        if (parts && !deleted.isEmpty())
            parts->removeIf([&](const DesignPartRec& p) { return deleted.contains(p.RefDes); });
    };
    QList<std::shared_ptr<ILogicPartType>> generated;
    QList<std::shared_ptr<ILogicPartType>> others;
    TablePartTypes(app, prefix, generated, others);
    QList<std::shared_ptr<ILogicPartType>> doomed = generated;
    if (removeOthers)
        doomed << others;
    bool recording = false;
    for (const auto& partType : doomed) {
        if (!recording) {
            // The caller's list is replaced only once there is a part type to remove, and it then
            // starts with one blank record. That record stays blank if the types turn out to have
            // no components.
            removed = {DesignPartRec{}};
            recording = true;
        }
        for (const auto& component : ComponentsOf(*partType)) {
            // The first component fills the empty record the list started with.
            DesignPartRec* record = &removed.last();
            // A blank RefDes marks the record as unused. For components T1 and T2, T1 fills the
            // starting record and T2 gets a new one appended.
            if (!record->RefDes.isEmpty()) {
                removed << DesignPartRec{};
                record = &removed.last();
            }
            record->RefDes = component->Name();
            const std::shared_ptr<ILogicGates> gates = component->Gates();
            const std::shared_ptr<ILogicGate> gate = gates ? gates->Item(1) : nullptr;
            // The position and sheet come from the first gate. Without a gate the record holds the
            // name alone and its other fields keep their defaults.
            if (gate) {
                record->Xloc = gate->PositionX();
                record->Yloc = gate->PositionY();
                const std::shared_ptr<ILogicSheet> sheet = gate->Sheet();
                record->SheetCount = 1;
                record->SheetNames = {sheet ? sheet->Name() : QString()};
            }
            // The name is read before the delete, since the component can't be relied on to answer
            // afterwards.
            const QString name = component->Name();
            if (!component->Delete().ok) {
                // Components deleted before the failure stay deleted, so their records have to
                // leave parts on this path too; the one that failed was never added to deleted and
                // keeps its record.
                dropDeleted();
                MsgBox(QStringLiteral("Could not remove a table."));
                return false;
            }
            deleted << name;
        }
    }
    if (!removeOthers) {
        // The parts kept on the schematic are no old table: no position is taken from them.
        QSet<QString> kept;
        for (const auto& partType : others)
            for (const auto& component : ComponentsOf(*partType))
                kept.insert(component->Name());
        // This matters mainly when no generated type was found and removed still holds the
        // caller's entries, which can include the kept parts. Blank records are left in place.
        removed.removeIf([&kept](const DesignPartRec& r) { return !r.RefDes.isEmpty() && kept.contains(r.RefDes); });
    }
    dropDeleted();
    return true;
}

} // namespace korvane
